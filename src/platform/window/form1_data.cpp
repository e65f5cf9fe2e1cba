/*
 * Brings data and functions into the plot, from the open dialog, a dropped file, a typed
 * expression or a source that is followed as it grows, and hands the results to handlers_. A
 * single read goes from OpenData through a DataLoad to ShowOutcome, directly when it is quick and
 * otherwise through a timer that looks at load_. A followed source wakes ReadFollowed, which takes
 * in new rows and schedules ShowFollowed to draw them. OpenData ends a following first, and Follow
 * ends both kinds of reading. CreateOpenAction has to run before a slow load starts, because it
 * makes the cancelLoad_ action that FollowLoad enables.
 */
#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSocketNotifier>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "function/function.h"
#include "platform/datafile/data_files.h"
#include "platform/window/form1.h"
#include "platform/window/window_commands.h"

namespace kurvix {

namespace {

// The first local file of a drag, if it carries one.
QString DroppedFile(const QMimeData* mime) {
    // An empty string means that there is no file to take; both drag handlers test for it.
    if (mime == nullptr || !mime->hasUrls()) {
        return {};
    }
    // Links to the web are passed over, so a link followed by a file still gives the file. Of
    // several files the first is taken and the rest are ignored.
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

// A file's title over an empty plot, while its rows are still to come; the
// message line tells of them.
std::shared_ptr<const DataPlot> Awaited(const std::string& name) {
    auto waiting = std::make_shared<DataPlot>(FunctionsPlot(PlotRequest{}));
    waiting->title = name;
    waiting->xTitle.clear();
    return waiting;
}

}  // namespace

// Returns whether there was a plot to show. On failure the plot on screen is left as it is, and
// the reason goes to the message line if there is data, or else into a box.
bool Form1::ShowOutcome(const DataOutcome& outcome) {
    // Lives to the end of the function, so the changes to data and message below fall into one
    // batch.
    const PictureBox::UpdateBatch batch(*picture_);
    if (!outcome.plot) {
        const std::string why = "cannot open " + outcome.error;
        if (handlers_.Data()) {
            handlers_.SetMessage(why);
        } else {
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kurvix"),
                                        QString::fromStdString(why), QMessageBox::Ok, this);
            // open() returns at once, so the box has to outlive this function; it deletes itself
            // when it is closed.
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
        return false;
    }
    std::string message;
    // Notes "a" and "b" become "a; b".
    for (const std::string& note : outcome.notes) {
        message += (message.empty() ? "" : "; ") + note;
    }
    handlers_.SetData(outcome.plot);
    // Set even when there are no notes, so that a progress text from LookAtLoad does not stay
    // under the finished plot.
    handlers_.SetMessage(message);
    return true;
}

// True means shown or still being read. A slow file that fails later has already returned true
// here, and LookAtLoad passes its failure to ShowOutcome.
bool Form1::OpenData(const QString& path) {
    // Done before the read, so rows of the old source cannot draw over the new file. The following
    // is over even if the new file cannot be opened.
    StopFollowing();
    DataRequest request;
    request.files = QStringList{path};
    auto load = std::make_shared<DataLoad>(request);
    // A read that lasts goes on while the window stays at the user's service.
    if (!load->Finished(std::chrono::milliseconds(300))) {
        FollowLoad(std::move(load));
        return true;
    }
    return ShowOutcome(load->Outcome());
}

// Takes over a load that is still running. load_ holds one at a time, so an earlier one is
// cancelled first.
void Form1::FollowLoad(std::shared_ptr<DataLoad> load) {
    CancelLoad();
    load_ = std::move(load);
    handlers_.SetData(Awaited(load_->Name()));
    // Made at the first slow read and kept for later ones; it is stopped whenever no load is left
    // to look at.
    if (loadTimer_ == nullptr) {
        loadTimer_ = new QTimer(this);
        loadTimer_->setInterval(100);
        connect(loadTimer_, &QTimer::timeout, this, &Form1::LookAtLoad);
    }
    cancelLoad_->setEnabled(true);
    loadTimer_->start();
    // The first look comes now, so the progress text does not wait 100 ms for the timer.
    LookAtLoad();
}

void Form1::LookAtLoad() {
    if (!load_) {
        return;
    }
    if (load_->Finished()) {
        // Moving empties load_ before the outcome is shown, so from here on no load counts as
        // running, while the local pointer keeps the finished one alive for Outcome().
        const std::shared_ptr<DataLoad> ended = std::move(load_);
        loadTimer_->stop();
        cancelLoad_->setEnabled(false);
        ShowOutcome(ended->Outcome());
        return;
    }
    // Only the first letter changes: "abc" becomes "Abc; Esc stops it". The text must not be
    // empty, since substr(1) would throw. The cast is needed because toupper is undefined for
    // negative values, which bytes outside ASCII are where char is signed.
    const std::string text = ProgressText(load_->Name(), load_->Done(), load_->Total());
    handlers_.SetMessage(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))) +
                         text.substr(1) + "; Esc stops it");
}

// Does nothing without a load, so FollowLoad and Follow can call it unconditionally. The empty
// plot put up by Awaited stays; just the message changes.
void Form1::CancelLoad() {
    if (!load_) {
        return;
    }
    load_->Cancel();
    // Taken before load_ is let go, because the message needs it afterwards.
    const std::string name = load_->Name();
    load_.reset();
    loadTimer_->stop();
    cancelLoad_->setEnabled(false);
    handlers_.SetMessage(name + ": reading stopped");
}

// Follow makes frame_ and followAgain_ in the same call that sets followed_, which is why they are
// used here without a null check.
void Form1::StopFollowing() {
    if (!followed_) {
        return;
    }
    // The source of wake-ups goes before followed_, whose pipe descriptor it may be watching, and
    // no later signal can reach ReadFollowed through it.
    delete followSource_;
    followSource_ = nullptr;
    followed_.reset();
    // Drops a drawing that was already due for the old source.
    frame_->stop();
    followAgain_->setEnabled(false);
    followNote_.clear();
    handlers_.SetFollowing({});
}

// Sets up a following in a fixed order: end earlier reads, open the source, show an empty plot,
// make the timer and action if needed, read what is there, then arrange to be woken for more.
void Form1::Follow(DataRequest request) {
    CancelLoad();
    StopFollowing();
    followRequest_ = std::move(request);
    // value(0) gives an empty string for an empty list, where indexing would fail. Further files
    // in the request are not followed.
    const QString file = followRequest_.files.value(0);
    // encodeName turns the name into the bytes the file system uses; "-" stands for standard input
    // and is passed on as it is.
    const std::string path =
        file == QLatin1String("-") ? std::string("-") : QFile::encodeName(file).toStdString();
    followed_ = std::make_unique<FollowedFile>(path, ReadOptionsOf(followRequest_));
    // Without --last, the oldest rows go when the numbers reach half the memory
    // that was free.
    GrowingTable::Keeping keep = followRequest_.keep;
    // With 8,000,000,000 bytes free the limit is 4,000,000,000; if the free amount is unknown it
    // is 0. The other settings of the request are kept.
    keep.memory = static_cast<std::size_t>(AvailableMemory().value_or(0) / 2);
    followed_->SetKeeping(keep);
    const std::string name = SourceName(path);
    handlers_.SetFollowing(name);
    handlers_.SetData(Awaited(name));
    if (frame_ == nullptr) {
        frame_ = new QTimer(this);
        // Single shot, so a drawing happens only when ReadFollowed asks for one and a quiet source
        // costs none.
        frame_->setSingleShot(true);
        connect(frame_, &QTimer::timeout, this, &Form1::ShowFollowed);
    }
    // Made once and kept. StopFollowing disables it, which leaves the End key free while nothing
    // is followed.
    if (followAgain_ == nullptr) {
        followAgain_ = new QAction(QStringLiteral("Follow the newest data"), this);
        followAgain_->setObjectName(QStringLiteral("FollowAgain"));
        followAgain_->setShortcut(QKeySequence(Qt::Key_End));
        followAgain_->setShortcutContext(Qt::WindowShortcut);
        addAction(followAgain_);
        connect(followAgain_, &QAction::triggered, this, [this] { handlers_.GoHome(); });
    }
    followAgain_->setEnabled(true);
    // Rows already there are read now, since a file watcher tells only of later changes.
    ReadFollowed();
    // Zero is a valid descriptor, so the test is for 0 or more. Whichever of the three wake-up
    // objects is made, followSource_ keeps it for StopFollowing to delete.
    if (const int fd = followed_->PipeDescriptor(); fd >= 0) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        followSource_ = notifier;
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
            ReadFollowed();
            // A pipe at its end stays readable, so the notifier would fire without pause if it
            // were left on.
            if (followed_ && followed_->Ended()) {
                notifier->setEnabled(false);
            }
        });
    } else if (path == "-") {
        // Standard input from a regular file: no name to watch it by.
        auto* poll = new QTimer(this);
        followSource_ = poll;
        connect(poll, &QTimer::timeout, this, &Form1::ReadFollowed);
        poll->start(250);
    } else {
        auto* watcher = new QFileSystemWatcher(this);
        followSource_ = watcher;
        const QString folder = QFileInfo(file).absolutePath();
        // The folder is watched as well, because a file that does not exist yet, or was deleted,
        // cannot be; its appearance shows as a change of the folder.
        watcher->addPath(folder);
        if (QFile::exists(file)) {
            watcher->addPath(file);
        }
        // Serves both signals and ignores the path they carry. It captures by value because it
        // outlives this call.
        const auto changed = [this, watcher, file] {
            // A rotated file is watched again under its name.
            if (!watcher->files().contains(file) && QFile::exists(file)) {
                watcher->addPath(file);
            }
            ReadFollowed();
        };
        connect(watcher, &QFileSystemWatcher::fileChanged, this, changed);
        connect(watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    }
}

// Takes in what is new and schedules the drawing, but draws no rows itself. Every kind of source
// ends up here.
void Form1::ReadFollowed() {
    if (!followed_) {
        return;
    }
    const FollowedFile::Change change = followed_->Poll();
    // The note waits in followNote_ until ShowFollowed puts it on the message line.
    if (change.restarted) {
        followNote_ = SourceName(followed_->Path()) + " read again from its start";
    }
    // An error is shown at once and nothing is drawn. followed_ stays set, so the next wake-up
    // polls again.
    if (!followed_->Error().empty()) {
        followNote_ = followed_->Error();
        handlers_.SetMessage(followNote_);
        return;
    }
    // If a drawing is already due, it will take these rows along, and its time is not pushed back.
    if ((change.rows || change.restarted) && !frame_->isActive()) {
        // One drawing a display frame, however fast the rows come; at the next
        // turn of the event loop when the last was a frame ago, so that what
        // else has arrived goes with it.
        constexpr qint64 Frame = 16;
        // Drawn 5 ms ago, it waits 16 - 5 = 11 ms; drawn 40 ms ago, the difference is -24 and the
        // wait is 0. Before the first drawing the full frame counts as passed, so the wait is 0
        // too.
        const qint64 since = shown_.isValid() ? shown_.elapsed() : Frame;
        frame_->start(static_cast<int>(std::max<qint64>(0, Frame - since)));
    }
}

void Form1::ShowFollowed() {
    // Started before the work, so the frame is measured from start to start and the time spent
    // drawing counts towards it.
    shown_.start();
    // Old rows go before the table is fetched, so the plot is made from what remains.
    if (followed_ && followed_->KeepNewest()) {
        followNote_ = "the oldest rows of " + SourceName(followed_->Path()) +
                      " were let go at the memory limit";
    }
    // Without a table the plot on screen stays, such as the empty one from Awaited.
    const std::shared_ptr<const Table> table = followed_ ? followed_->Current() : nullptr;
    if (!table) {
        return;
    }
    std::string error;
    bool usage = false;
    // The plot shown is of the same file: what held for its rows still holds.
    std::optional<DataPlot> plot =
        MakeDataPlot({table}, followRequest_.plot, error, &usage, handlers_.Data().get());
    const PictureBox::UpdateBatch batch(*picture_);
    // Rows that cannot be plotted leave the last good plot in place, with the reason beneath it.
    if (!plot) {
        handlers_.SetMessage(error);
        return;
    }
    // The note first: each of these draws the picture, the data once.
    if (handlers_.Message() != followNote_ && handlers_.Data()) {
        handlers_.SetMessage(followNote_);
    }
    handlers_.UpdateData(std::make_shared<const DataPlot>(std::move(*plot)));
}

// A running following goes on behind the dialog and ends only in OpenData, once a file is chosen.
// The result of OpenData can be ignored because failures are reported on the way.
void Form1::AskOpenData() {
    QFileDialog dialog(this, QStringLiteral("Open data"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Data (*.csv *.tsv *.txt *.dat)"), QStringLiteral("All files (*)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        OpenData(dialog.selectedFiles().front());
    }
}

// The text is parsed at each change, so OK is enabled only while it is a valid function, and the
// last parse is what gets added.
void Form1::AskFunction() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Add function"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* line = new QLineEdit(&dialog);
    line->setObjectName(QStringLiteral("FunctionLine"));
    line->setPlaceholderText(QStringLiteral("sin(x)*exp(-x/4), or name=expression"));
    auto* fault = new QLabel(&dialog);
    fault->setObjectName(QStringLiteral("FunctionFault"));
    fault->setTextFormat(Qt::RichText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(line);
    layout->addWidget(fault);
    layout->addWidget(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // check holds these locals by reference, which works because exec() returns before they go out
    // of scope.
    std::optional<Function> parsed;
    const auto check = [&](const QString& text) {
        std::string error;
        int place = 0;
        parsed = Function::Parse(text.toStdString(), error, &place);
        ok->setEnabled(parsed.has_value());
        // An empty line shows no fault, so the dialog does not open with a complaint.
        if (parsed || text.isEmpty()) {
            fault->clear();
            return;
        }
        // The text again with the place of the fault marked.
        QString marked = text.toHtmlEscaped();
        // Places count from 1, and one past the end is allowed. For "2+*3" with place 3 the parts
        // are "2+", "*" and "3"; for "sin(" with place 5 the middle is empty and a space is
        // underlined instead. Each part is escaped after cutting, so no entity such as &lt; is
        // split.
        if (place > 0 && place <= text.size() + 1) {
            const QString before = text.left(place - 1).toHtmlEscaped();
            const QString at = text.mid(place - 1, 1).toHtmlEscaped();
            const QString after = text.mid(place).toHtmlEscaped();
            marked = before + QStringLiteral("<u style=\"color:#c00\">") +
                     (at.isEmpty() ? QStringLiteral("&nbsp;") : at) + QStringLiteral("</u>") +
                     after;
        }
        // Both texts go in through one arg call, so a %2 typed by the user is not taken for the
        // second slot.
        fault->setText(QStringLiteral("<tt>%1</tt><br>%2")
                           .arg(marked, QString::fromStdString(error).toHtmlEscaped()));
    };
    connect(line, &QLineEdit::textChanged, &dialog, check);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // textChanged does not fire for the line's initial empty text, so the state of OK is set by
    // hand.
    check(QString());
    if (dialog.exec() != QDialog::Accepted || !parsed) {
        return;
    }
    const PictureBox::UpdateBatch batch(*picture_);
    handlers_.AddSeries(SeriesOf(*parsed));
}

// Needs picture_ and commands_ to exist, since it filters the one's events and extends the other's
// menu.
void Form1::CreateOpenAction() {
    auto* open = new QAction(QStringLiteral("Open data\u2026"), this);
    open->setObjectName(QStringLiteral("OpenData"));
    open->setShortcuts(QKeySequence::Open);
    open->setShortcutContext(Qt::WindowShortcut);
    open->setShortcutVisibleInContextMenu(true);
    open->setStatusTip(QStringLiteral("Show the data of a CSV, TSV or text file"));
    addAction(open);
    QMenu& menu = commands_->ContextMenu();
    // New entries go before the one that was first, giving: open, separator, function, log x, log
    // y, separator, then the earlier entries. In an empty menu first is null, and inserting before
    // null appends.
    QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().front();
    menu.insertAction(first, open);
    menu.insertSeparator(first);
    connect(open, &QAction::triggered, this, &Form1::AskOpenData);

    // Esc stops a read going on; it is free for other uses the rest of the time.
    cancelLoad_ = new QAction(QStringLiteral("Stop reading"), this);
    cancelLoad_->setObjectName(QStringLiteral("StopReading"));
    cancelLoad_->setShortcut(QKeySequence(Qt::Key_Escape));
    cancelLoad_->setShortcutContext(Qt::WindowShortcut);
    cancelLoad_->setEnabled(false);
    addAction(cancelLoad_);
    connect(cancelLoad_, &QAction::triggered, this, &Form1::CancelLoad);
    setAcceptDrops(true);
    // Lets eventFilter see the picture's context menu events before the picture does.
    picture_->installEventFilter(this);

    auto* function = new QAction(QStringLiteral("Add function\u2026"), this);
    function->setObjectName(QStringLiteral("AddFunction"));
    function->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    function->setShortcutContext(Qt::WindowShortcut);
    function->setShortcutVisibleInContextMenu(true);
    function->setStatusTip(QStringLiteral("Draw a function of x beside what is shown"));
    addAction(function);
    menu.insertAction(first, function);
    connect(function, &QAction::triggered, this, &Form1::AskFunction);

    // The data's axes, logarithmic or linear: L for y, Shift+L for x.
    const auto addLog = [&](const QString& text, const char* name, const QKeySequence& key,
                            bool acrossX) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
        menu.insertAction(first, action);
        // Connected to triggered, not toggled: setChecked, used below when the menu opens, does
        // not emit triggered and so cannot switch an axis. acrossX is copied because the
        // connection outlives addLog.
        connect(action, &QAction::triggered, this, [this, acrossX] {
            const PictureBox::UpdateBatch batch(*picture_);
            handlers_.ToggleLog(acrossX);
        });
        return action;
    };
    QAction* logX =
        addLog(QStringLiteral("Log x axis"), "LogX", QKeySequence(Qt::SHIFT | Qt::Key_L), true);
    QAction* logY = addLog(QStringLiteral("Log y axis"), "LogY", QKeySequence(Qt::Key_L), false);
    menu.insertSeparator(first);
    // Checked as the data's axes are; only with data.
    connect(&menu, &QMenu::aboutToShow, this, [this, logX, logY] {
        // Qt flips the check mark at each trigger, whatever the data does, so the marks are set
        // afresh from the plot.
        const auto& shown = handlers_.Data();
        for (QAction* action : {logX, logY}) {
            action->setEnabled(shown != nullptr);
        }
        logX->setChecked(shown && shown->scales.logX);
        logY->setChecked(shown && shown->scales.logY);
    });
    // A disabled action's shortcut does not fire, so both are enabled again for the keys.
    connect(&menu, &QMenu::aboutToHide, this, [logX, logY] {
        logX->setEnabled(true);
        logY->setEnabled(true);
    });
}

// Replaces the picture's context menu with one for a legend entry when that entry was
// right-clicked; returning true keeps the event from the picture.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<std::size_t> entry = handlers_.RightPressedEntry();
    // From the mouse only: the keyboard's menu key opens the picture's menu.
    if (watched != picture_ || event->type() != QEvent::ContextMenu || !entry ||
        handlers_.Dragging() ||
        static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse) {
        return QMainWindow::eventFilter(watched, event);
    }
    // Copied, because the menu's commands run after this function has returned.
    const std::size_t index = *entry;
    const bool shown = handlers_.Scene().series.at(index).visible;
    // popup() does not wait for a choice, so the menu lives on the heap and deletes itself on
    // closing.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("LegendEntryMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(shown ? QStringLiteral("Hide") : QStringLiteral("Show"), this, [this, index] {
        const PictureBox::UpdateBatch batch(*picture_);
        handlers_.ToggleSeries(index);
    });
    menu->addAction(QStringLiteral("Remove"), this, [this, index] {
        const PictureBox::UpdateBatch batch(*picture_);
        handlers_.RemoveSeries(index);
    });
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    event->accept();
    return true;
}

// Accepting here is what allows the drop to follow; a drag without a local file is left
// unaccepted.
void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void Form1::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        OpenData(path);
    }
}

}  // namespace kurvix
