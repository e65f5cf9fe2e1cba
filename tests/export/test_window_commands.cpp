// The window's copy, save and print commands as a user reaches them: their keys,
// the right button's menu (which never touches the crosshair), the clipboard, and
// a failure always shown, never a silent success. The dialogs are answered by a
// stand-in, so no modal dialog waits.

#include <sys/resource.h>
#include <unistd.h>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QtTest>
#include <csignal>
#include <functional>

#include "export_rig.h"
#include "model/data_table.h"
#include "platform/picture/picture_documents.h"
#include "platform/picture/picture_scene.h"
#include "platform/window/window_commands.h"

using namespace export_test;
using kurvix::CommandPrompts;
using kurvix::PictureFormat;
using kurvix::WindowCommands;
using Command = kurvix::WindowCommands::Command;

namespace {

// Answers what the commands would ask the user and records what they asked. A test sets save,
// print and replaceAnswers before it runs a command, then reads the counters, paths and failures
// afterwards. The answers hold until they are changed, apart from replaceAnswers, which is used
// up, and init() puts a fresh object's values in before each test.
class StandInPrompts final : public CommandPrompts {
public:
    std::optional<SaveChoice> AskSaveFile(QWidget* /*parent*/, const QString& start) override {
        ++saveAsked;
        suggested = start;
        // The choice is handed out as a copy and stays set, so a command that opens the dialog
        // twice gets the same answer twice. An unset choice is a cancelled dialog.
        return save;
    }
    bool AskPrint(QWidget* /*parent*/, QPrinter& printer) override {
        ++printAsked;
        // With no function set the dialog counts as cancelled. One that is set changes the printer
        // in place, as the dialog would, and its result says whether to print.
        return print ? print(printer) : false;
    }
    void ShowFailure(QWidget* /*parent*/, const QString& message) override { failures << message; }
    bool ConfirmReplace(QWidget* /*parent*/, const QString& path) override {
        replaceAsked << path;
        // With no answers queued the reply is yes, so a save goes through even when a question was
        // not expected. A test that wants no question must look at replaceAsked, since the file
        // alone would not show it.
        if (replaceAnswers.isEmpty()) {
            return true;
        }
        return replaceAnswers.takeFirst();
    }

    std::optional<SaveChoice> save;
    std::function<bool(QPrinter&)> print;
    int saveAsked = 0;
    int printAsked = 0;
    QStringList replaceAsked;
    // Taken from the front, one for each question.
    QList<bool> replaceAnswers;
    // The start path of the latest dialog; an earlier one is overwritten.
    QString suggested;
    QStringList failures;
};

// Hidden entries are listed too, so a temporary file left beside the target makes a comparison
// fail even if its name starts with a dot. Sorting by name lets the tests compare with a fixed
// list.
QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A file that cannot be opened gives the same empty array as an empty file. The checks on the
// first bytes then fail rather than read anything invalid.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files may grow to `bytes` while it lives, as on a disk that is nearly full.
class FileSizeLimit {
public:
    // The limit holds for the whole process, not just for the file under test. SIGXFSZ has to be
    // ignored before the limit is lowered, because its default action ends the process; ignored,
    // it lets the write fail with EFBIG, which the code being tested can report. The hard limit is
    // left as it was, so the soft one can be raised again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first and the signal's handling second, so there is no moment when the
    // low limit is in force and the signal could end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would put the saved limit and handler back a second time, and the first of the two to
    // be destroyed would end the limit early.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace

class TestWindowCommands : public QObject {
    Q_OBJECT

private slots:
    // Each test destroys its window, and the application must not take the last one closing as a
    // reason to quit while later tests are still to run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();

    void CommandsAreOnKeysAndTheContextMenuNotTheMenuBar();
    void KeysRunTheCommands();
    void CopyPictureIsTheClientAreaWithoutACrosshair();
    void CopyDataIsTheTableAndTheSamplesWhileEmpty();
    void RightButtonOpensTheMenuAndLeavesTheCrosshairAlone();
    void SaveWritesTheFormatByExtensionOrFilter_data();
    void SaveWritesTheFormatByExtensionOrFilter();
    void SaveAsksBeforeReplacingWhatTheAddedExtensionNames();
    void SaveFailuresAreShownAndLoseNothing_data();
    void SaveFailuresAreShownAndLoseNothing();
    void PrintGoesWhereTheDialogSaysOrSaysWhyNot();
    void PrintIsTheWindowsPictureAtEveryResolution_data();
    void PrintIsTheWindowsPictureAtEveryResolution();
    void AFailedSaveReopensWhereTheLastOneSucceeded();

private:
    // Goes through window_, so it may be called only between init() and cleanup(), and a reference
    // kept from it is good for one test.
    WindowCommands& Commands() { return window_->Form().Commands(); }
    void ShowAndActivate();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Window> window_;
    StandInPrompts prompts_;
};

// Runs before each test and before each data row, so every one gets an empty folder, a new window
// and no recorded questions.
void TestWindowCommands::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    window_ = std::make_unique<Window>();
    QVERIFY(window_->Show());
    // Assigned in place, so the object keeps its address from test to test, and the pointer passed
    // on the next line stays good for as long as the test object lives.
    prompts_ = StandInPrompts();
    Commands().SetPrompts(&prompts_);
    // Otherwise a copy that did nothing could pass on what the test before it left there.
    QGuiApplication::clipboard()->clear();
}

void TestWindowCommands::cleanup() {
    // A test that fails early returns with its menu still open. An open popup takes the mouse and
    // keyboard input, so it is closed before the window goes.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    window_.reset();
    dir_.reset();
}

// Key shortcuts work in the active window, so the tests that send keys call this first. Activation
// is up to the window system and takes time, hence the wait.
void TestWindowCommands::ShowAndActivate() {
    window_->Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window_->Form()));
}

// Checks the layout by position and by identity: the action on the menu must be the very QAction
// the window holds, not another with the same text. Being among the window's actions is what makes
// its keys work while the menu is closed.
void TestWindowCommands::CommandsAreOnKeysAndTheContextMenuNotTheMenuBar() {
    const struct {
        Command command;
        const char* text;
        QList<QKeySequence> keys;
    } expected[] = {
        {Command::CopyPicture, "Copy picture", QKeySequence::keyBindings(QKeySequence::Copy)},
        {Command::CopyData, "Copy data", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}},
        {Command::SavePicture, "Save picture\u2026", QKeySequence::keyBindings(QKeySequence::Save)},
        {Command::Print, "Print\u2026", QKeySequence::keyBindings(QKeySequence::Print)},
    };
    QList<QAction*> onMenu = Commands().ContextMenu().actions();
    // "Open data…" on Ctrl+O; after a separator "Add function…" on Ctrl+F and the
    // log axes on Shift+L and L; the four commands, then, after a separator, the
    // view's.
    QCOMPARE(onMenu.size(), 6 + 4 + 1 + 4);
    QCOMPARE(onMenu[0]->text(), QStringLiteral("Open data\u2026"));
    QCOMPARE(onMenu[0]->shortcuts(), QKeySequence::keyBindings(QKeySequence::Open));
    QVERIFY(onMenu[1]->isSeparator());
    QCOMPARE(onMenu[2]->text(), QStringLiteral("Add function\u2026"));
    QCOMPARE(onMenu[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(onMenu[3]->text(), QStringLiteral("Log x axis"));
    QCOMPARE(onMenu[3]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_L));
    QCOMPARE(onMenu[4]->text(), QStringLiteral("Log y axis"));
    QCOMPARE(onMenu[4]->shortcut(), QKeySequence(Qt::Key_L));
    QVERIFY(onMenu[5]->isSeparator());
    // The shortcut is shown beside the text only if the action allows it. The separators at 1 and
    // 5 are passed over.
    for (const int i : {0, 2, 3, 4}) {
        QVERIFY(onMenu[i]->isShortcutVisibleInContextMenu());
    }
    // Drops the first six entries, so the commands are now at 0 to 3, as in the expected table,
    // the separator at 4 and the view's four at 5 to 8.
    onMenu = onMenu.mid(6);
    QVERIFY(onMenu[4]->isSeparator());
    QStringList view;
    for (qsizetype i = 5; i < onMenu.size(); ++i) {
        view << onMenu[i]->text();
        QVERIFY(!window_->Form().menuBar()->actions().contains(onMenu[i]));
    }
    QCOMPARE(view, (QStringList{"Zoom out", "Back", "Forward", "Home"}));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        QAction& action = Commands().Action(expected[i].command);
        QCOMPARE(action.text(), QString::fromUtf8(expected[i].text));
        // Whole lists are compared, since a platform may bind several key sequences to one
        // standard command.
        QCOMPARE(action.shortcuts(), expected[i].keys);
        QCOMPARE(onMenu[static_cast<qsizetype>(i)], &action);
        QVERIFY(window_->Form().actions().contains(&action));
        QVERIFY(!window_->Form().menuBar()->actions().contains(&action));
    }
    QStringList bar;
    for (QAction* action : window_->Form().menuBar()->actions()) {
        bar << action->text();
    }
    QCOMPARE(bar, (QStringList{"Plotta", "Grid On", "Exit", "             ", "", ""}));
}

void TestWindowCommands::KeysRunTheCommands() {
    ShowAndActivate();
    window_->Plot();
    QTest::keyClick(&window_->Form(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(SamePixels(QGuiApplication::clipboard()->image(), ClientAreaOnScreen(window_->Form())));
    QTest::keyClick(&window_->Form(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("x\tCurve1\t")));

    // The name and the filter disagree on purpose: the extension must win, so the file starts as a
    // PDF although the filter says PNG.
    prompts_.save =
        CommandPrompts::SaveChoice{dir_->filePath(QStringLiteral("keys.pdf")), PictureFormat::Png};
    QTest::keyClick(&window_->Form(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompts_.saveAsked, 1);
    QVERIFY(Contents(dir_->filePath(QStringLiteral("keys.pdf"))).startsWith("%PDF"));
    // The next dialog starts where the last one saved.
    QTest::keyClick(&window_->Form(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompts_.suggested, dir_->filePath(QStringLiteral("keys.pdf")));

    QTest::keyClick(&window_->Form(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(prompts_.printAsked, 1);
    QVERIFY(prompts_.failures.isEmpty());
}

void TestWindowCommands::CopyPictureIsTheClientAreaWithoutACrosshair() {
    // Empty, then plotted with the grid, then in the middle of a drag.
    Commands().CopyPicture();
    const QImage empty = ClientAreaOnScreen(window_->Form());
    QVERIFY(SamePixels(QGuiApplication::clipboard()->image(), empty));
    // The two pictures could also match by both being wrong, so the empty one is checked by
    // itself: its teal and white pixels together make up the whole area.
    QCOMPARE(Count(empty, Teal) + Count(empty, White), empty.width() * empty.height());

    window_->Plot();
    window_->ToggleGrid();
    // Taken before the drag begins, to be the picture that a copy made during the drag has to
    // equal.
    const QImage plotted = ClientAreaOnScreen(window_->Form());
    Commands().CopyPicture();
    QVERIFY(SamePixels(QGuiApplication::clipboard()->image(), plotted));

    const QPoint at(window_->PlotRect().width() / 3, window_->PlotRect().height() / 2);
    window_->Press(at);
    window_->Move(at + QPoint(4, 4));
    window_->Settle();
    // Makes sure that the crosshair really is on the screen; without it the comparison below would
    // prove nothing.
    QVERIFY(Count(window_->Screen(), Blue) > 0);
    const std::string caption = window_->Caption();
    Commands().CopyPicture();
    QVERIFY(SamePixels(QGuiApplication::clipboard()->image(), plotted));
    QCOMPARE(window_->Caption(), caption);
    window_->Release(at + QPoint(4, 4));
}

void TestWindowCommands::CopyDataIsTheTableAndTheSamplesWhileEmpty() {
    Commands().CopyData();
    const QString empty = QGuiApplication::clipboard()->text();
    QVERIFY(empty.startsWith(QStringLiteral("Samples1 x\tSamples1 y\tSamples2 x\tSamples2 y\n")));
    // One header line and twenty rows of samples, each ended by a line break: 21.
    QCOMPARE(empty.count(QLatin1Char('\n')), 1 + 20);

    window_->Plot();
    Commands().CopyData();
    const kurvix::PlotState& state = window_->Form().Handlers().State();
    // The expected text comes from the same function that makes tables, so this comparison checks
    // what the command passes to it: the state, the plot's width in pixels and the tab.
    const std::string table =
        kurvix::DataTable(state, static_cast<kurvix::Count>(window_->PlotRect().width()), '\t');
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(table));
    // Counted apart from the function above: a header, then one row more than the plot is wide. A
    // plot 480 pixels wide gives 1 + 480 + 1 = 482 line breaks.
    QCOMPARE(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')),
             1 + window_->PlotRect().width() + 1);
}

void TestWindowCommands::RightButtonOpensTheMenuAndLeavesTheCrosshairAlone() {
    window_->Plot();
    QWindow* handle = window_->Form().windowHandle();
    // The press goes to the top-level window, so the point has to be in the form's coordinates
    // rather than the picture's.
    const QPoint inPlot = window_->Picture().mapTo(&window_->Form(), QPoint(100, 60));
    const QImage idle = window_->Screen();

    // Through the window system's path, as a real click comes.
    QTest::mousePress(handle, Qt::RightButton, Qt::NoModifier, inPlot);
    // The menu comes up through the event loop and not within the press itself, so the test
    // retries until it is there.
    QTRY_COMPARE(QApplication::activePopupWidget(), &Commands().ContextMenu());
    QTest::mouseRelease(handle, Qt::RightButton, Qt::NoModifier, inPlot);
    QVERIFY(SamePixels(window_->Screen(), idle));
    QCOMPARE(window_->Caption(), std::string("Kurvixx"));
    Commands().ContextMenu().close();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    // In a drag with the left button the right one does nothing at all.
    const QPoint at(200, 120);
    window_->Press(at);
    window_->Move(at + QPoint(5, -3));
    window_->Settle();
    const QImage dragging = window_->Screen();
    const std::string caption = window_->Caption();
    QVERIFY(Count(dragging, Blue) > 0);
    window_->Press(at + QPoint(5, -3), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    // Both ways to ask for a menu are tried during the drag: a mouse event sent to the picture and
    // a keyboard event sent to the canvas. Neither may open a popup or change the screen or the
    // caption.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at + QPoint(5, -3),
                                window_->Picture().mapToGlobal(at + QPoint(5, -3)));
    QApplication::sendEvent(&window_->Picture(), &menuEvent);
    window_->Release(at + QPoint(5, -3), Qt::RightButton, Qt::LeftButton);
    QContextMenuEvent keyEvent(QContextMenuEvent::Keyboard, QPoint(10, 10),
                               window_->Canvas().mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&window_->Canvas(), &keyEvent);
    window_->Settle();
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY(SamePixels(window_->Screen(), dragging));
    QCOMPARE(window_->Caption(), caption);

    // The drag goes on and ends as it would have.
    window_->Move(at + QPoint(9, 9));
    window_->Release(at + QPoint(9, 9));
    window_->Settle();
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    // The crosshair is gone and left nothing behind: the screen is the one from before the first
    // click.
    QVERIFY(SamePixels(window_->Screen(), idle));
}

// Each row gives the name typed, the filter picked, the name expected on disk and the first bytes
// of that format. The filter travels as an int and is cast back in the test.
void TestWindowCommands::SaveWritesTheFormatByExtensionOrFilter_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("extension over filter")
        << "a.svg" << int(PictureFormat::Png) << "a.svg" << QByteArray("<?xml");
    QTest::newRow("no extension: the filter's")
        << "b" << int(PictureFormat::Pdf) << "b.pdf" << QByteArray("%PDF");
    // The extension is matched whatever its case, and the name is kept as typed. In the expected
    // bytes the hex escape ends at the P, which is not a hex digit, so the string is the byte 0x89
    // followed by PNG.
    QTest::newRow("capital extension")
        << "C.PNG" << int(PictureFormat::Csv) << "C.PNG" << QByteArray("\x89PNG");
    QTest::newRow("data") << "d.csv" << int(PictureFormat::Svg) << "d.csv"
                          << QByteArray("x,Curve1,Curve2,");
    // An extension that names none of the formats counts as part of the name: the filter's is
    // added after it and does not take its place.
    QTest::newRow("unknown extension: the filter's added")
        << "e.jpg" << int(PictureFormat::Png) << "e.jpg.png" << QByteArray("\x89PNG");
}

void TestWindowCommands::SaveWritesTheFormatByExtensionOrFilter() {
    QFETCH(QString, chosen);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    window_->Plot();
    prompts_.save =
        CommandPrompts::SaveChoice{dir_->filePath(chosen), static_cast<PictureFormat>(filter)};
    Commands().SavePicture();
    QVERIFY(prompts_.failures.isEmpty());
    // The whole folder is compared, so a second file, under the name as typed or a temporary one,
    // would fail here too.
    QCOMPARE(Listing(dir_->path()), QStringList{written});
    QVERIFY(Contents(dir_->filePath(written)).startsWith(start));
    // Cancelled: nothing.
    prompts_.save.reset();
    Commands().SavePicture();
    QCOMPARE(Listing(dir_->path()), QStringList{written});
}

// "test1" with the PNG filter where test1.png exists: asked, as for "test1.png"
// itself, which the dialog asks about; a No opens the dialog again at that name.
void TestWindowCommands::SaveAsksBeforeReplacingWhatTheAddedExtensionNames() {
    window_->Plot();
    const QString existing = dir_->filePath(QStringLiteral("test1.png"));
    {
        // The inner block closes the file, so its three bytes are on disk before the save looks
        // for it.
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    prompts_.save =
        CommandPrompts::SaveChoice{dir_->filePath(QStringLiteral("test1")), PictureFormat::Png};
    prompts_.replaceAnswers = {false, true};
    Commands().SavePicture();
    QCOMPARE(prompts_.replaceAsked, (QStringList{existing, existing}));
    QCOMPARE(prompts_.saveAsked, 2);
    QCOMPARE(prompts_.suggested, existing);
    QVERIFY(Contents(existing).startsWith("\x89PNG"));
    QCOMPARE(Listing(dir_->path()), QStringList{QStringLiteral("test1.png")});

    // Typed with its extension, or naming a new file: the dialog's own question, or
    // none, is enough.
    prompts_.replaceAsked.clear();
    prompts_.save = CommandPrompts::SaveChoice{existing, PictureFormat::Png};
    Commands().SavePicture();
    prompts_.save =
        CommandPrompts::SaveChoice{dir_->filePath(QStringLiteral("test2")), PictureFormat::Svg};
    Commands().SavePicture();
    // No answers are left in the queue, so a question would have been answered yes and the files
    // would look the same. The empty list is what shows that none was asked.
    QCOMPARE(prompts_.replaceAsked, QStringList());
    QCOMPARE(Listing(dir_->path()),
             (QStringList{QStringLiteral("test1.png"), QStringLiteral("test2.svg")}));
}

// The reasons are parts of the system's own error texts, looked for inside the message shown to
// the user.
void TestWindowCommands::SaveFailuresAreShownAndLoseNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in the way") << "folder"
                                         << "directory";
    QTest::newRow("no such folder") << "missing"
                                    << "No such file or directory";
    QTest::newRow("a full disk, an old file of that name") << "full"
                                                           << "File too large";
    // Root may write to a folder whatever its permissions say, so for root that save would succeed
    // and the row is left out.
    if (geteuid() != 0) {
        QTest::newRow("a read-only folder") << "read-only"
                                            << "Permission denied";
    }
}

void TestWindowCommands::SaveFailuresAreShownAndLoseNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    window_->Plot();
    const QString folder = dir_->filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    QString path = QDir(folder).filePath(QStringLiteral("picture.png"));
    std::unique_ptr<FileSizeLimit> limit;
    if (kind == QLatin1String("folder")) {
        // Makes a folder with the picture's own name, so the target exists but cannot be replaced
        // by a file.
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("missing")) {
        path = QDir(folder).filePath(QStringLiteral("gone/picture.png"));
    } else if (kind == QLatin1String("full")) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old picture") == 11);
        // Closed before the limit begins, so that the old contents are written in full and the
        // limit meets only the saves.
        old.close();
        // The output has to be longer than 1,024 bytes in each of the four formats, or the save
        // would fit and succeed. The data or window used here must not shrink below that.
        limit = std::make_unique<FileSizeLimit>(1024);
    } else {
        // The owner can still list and enter the folder but not create, rename or remove anything
        // in it. Listing() needs those two rights.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Taken after the setup, so the old file or the folder in the way belongs to what must be
    // unchanged after each failed save.
    const QStringList before = Listing(folder);

    for (const PictureFormat format :
         {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::Csv}) {
        prompts_.failures.clear();
        QVERIFY(!Commands().SaveAs(path, format));
        QCOMPARE(prompts_.failures.size(), 1);
        // The message has to name the file as well as the cause, so that the user knows which save
        // failed.
        QVERIFY2(prompts_.failures.front().contains(path), qPrintable(prompts_.failures.front()));
        QVERIFY2(prompts_.failures.front().contains(reason), qPrintable(prompts_.failures.front()));
        QCOMPARE(Listing(folder), before);
    }
    // Lifted before the rest of the test, so that nothing later in the process runs under the
    // small limit. On an early return the pointer's destructor does it.
    limit.reset();
    if (kind == QLatin1String("full")) {
        // The old picture has outlived four failed saves: a save that emptied the file before
        // writing would show here, though not in the listing, which holds names only.
        QCOMPARE(Contents(path), QByteArray("old picture"));
    }
    // The temporary folder is deleted in cleanup(), which needs the right to write here again.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// /proc takes no file, and reading some of its files blocks: a dialog opened
// there again would freeze the window while it sniffs them.
void TestWindowCommands::AFailedSaveReopensWhereTheLastOneSucceeded() {
    window_->Plot();
    WindowCommands& commands = window_->Form().Commands();
    QVERIFY(!commands.SaveAs(QStringLiteral("/proc/kurvix.png"), PictureFormat::Png));
    QCOMPARE(prompts_.failures.size(), 1);
    // The dialogs that follow are cancelled; what matters is the start path they are given.
    prompts_.save = std::nullopt;
    commands.SavePicture();
    // Nothing has been saved yet in this window, so the folder falls back to the user's home,
    // while the name is still the one that failed.
    QCOMPARE(prompts_.suggested, QDir::home().filePath(QStringLiteral("kurvix.png")));

    QVERIFY(commands.SaveAs(dir_->filePath(QStringLiteral("good.png")), PictureFormat::Png));
    QVERIFY(!commands.SaveAs(QStringLiteral("/proc/again.svg"), PictureFormat::Png));
    commands.SavePicture();
    // The two parts come from different saves: the folder from good.png, the last to succeed, and
    // the name from again.svg, the last one tried.
    QCOMPARE(prompts_.suggested, dir_->filePath(QStringLiteral("again.svg")));
}

void TestWindowCommands::PrintGoesWhereTheDialogSaysOrSaysWhyNot() {
    window_->Plot();
    const QString printed = dir_->filePath(QStringLiteral("printed.pdf"));
    // Sets the printer up as a user would in the dialog. The function refers to this test's local
    // variables and remains in prompts_ after the test returns, so it must not be called later;
    // init() discards it before the next test.
    prompts_.print = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    Commands().Print();
    QVERIFY(prompts_.failures.isEmpty());
    QVERIFY(PdfText(printed).contains(QStringLiteral("X Axel Titel")));

    prompts_.print = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder was never made, so the printer cannot open its file and the command has to
        // report that once.
        printer.setOutputFileName(dir_->filePath(QStringLiteral("gone/printed.pdf")));
        return true;
    };
    Commands().Print();
    QCOMPARE(prompts_.failures.size(), 1);

    // Cancelled: nothing, and nothing to report.
    prompts_.failures.clear();
    prompts_.print = [](QPrinter&) { return false; };
    Commands().Print();
    // All three runs reached the dialog, including the one that failed and the one that was
    // cancelled.
    QCOMPARE(prompts_.printAsked, 3);
    QVERIFY(prompts_.failures.isEmpty());
}

void TestWindowCommands::PrintIsTheWindowsPictureAtEveryResolution_data() {
    QTest::addColumn<int>("dpi");
    for (const int dpi : {300, 600, 1200}) {
        QTest::addRow("%d dpi", dpi) << dpi;
    }
}

// Printed to a PDF file at the printer's resolution, the page drawn by poppler at
// the resolution that makes one window pixel one pixel again: the plot area's
// edges lie within a pixel of the window's, and the curves' pixels within a pixel
// of the exported PDF's, drawn by poppler the same way.
void TestWindowCommands::PrintIsTheWindowsPictureAtEveryResolution() {
    QFETCH(int, dpi);
    window_->Plot();
    QString reason;
    const QImage shown = kurvix::PictureImage(window_->Form().CurrentPicture(), reason);
    QVERIFY2(!shown.isNull(), qPrintable(reason));
    const QString printed = dir_->filePath(QStringLiteral("printed.pdf"));
    // Stays 0 if the dialog is never reached, which the check after Print() catches before
    // anything is divided by it.
    double factor = 0.0;
    prompts_.print = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(dpi);
        printer.setOutputFileName(printed);
        // The picture fills the printable area as far as its aspect allows.
        const QSizeF area = printer.pageLayout().paintRectPixels(printer.resolution()).size();
        // Printer pixels for one window pixel. The smaller ratio wins so that the picture fits
        // both ways: a 600 x 400 picture on a 4800 x 6400 area gives min(8, 16) = 8.
        factor = std::min(area.width() / shown.width(), area.height() / shown.height());
        return true;
    };
    Commands().Print();
    QVERIFY(prompts_.failures.isEmpty());
    QVERIFY(factor > 0.0);
    const QString base = dir_->filePath(QStringLiteral("page"));
    // Undoes the enlargement: at 600 dpi with a factor of 8 the page is drawn at 75 dpi, and eight
    // printer pixels become one again.
    const QString resolution = QString::number(dpi / factor, 'f', 6);
    // Smoothing is off so that the pixels keep the plain colours which the checks below look for.
    // With -singlefile the result is named page.png, without a page number.
    const ToolRun run = RunTool(
        QStringLiteral("pdftoppm"),
        {"-png", "-singlefile", "-aa", "no", "-aaVector", "no", "-r", resolution, printed, base});
    QCOMPARE(run.status, 0);
    const QImage page = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!page.isNull());

    // The picture on the page starts where its teal does.
    const std::vector<QPoint> teal = Where(page, [](QRgb c) { return Near(c, Teal, 8); });
    QVERIFY(!teal.empty());
    // The smallest x and the smallest y are taken separately, which gives the corner of the teal's
    // bounding box even if the corner pixel itself is not teal.
    QPoint origin = teal.front();
    for (const QPoint& p : teal) {
        origin = QPoint(std::min(origin.x(), p.x()), std::min(origin.y(), p.y()));
    }
    // The plot area: the white inside the picture (around it is the paper's).
    const auto plotArea = [](const QImage& image, QPoint at, QSize size) {
        // Grows by each white pixel found and ends as their bounding box, so curves, grid or text
        // inside the plot do not matter as long as white reaches its edges. The box is relative to
        // the given point, which lets a page and a window picture be compared directly.
        QRect box;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QPoint p = at + QPoint(x, y);
                if (image.rect().contains(p) && Near(At(image, p.x(), p.y()), White, 8)) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    };
    const QRect plot = window_->PlotRect();
    // Tries the search on the window's own picture first, where the answer is known and must be
    // exact. The printed page is then allowed one pixel of rounding.
    QVERIFY(BoxesNear(plotArea(shown, QPoint(0, 0), shown.size()), plot, 0));
    const kurvix::Picture picture = window_->Form().CurrentPicture();
    const QString exported = dir_->filePath(QStringLiteral("exported.pdf"));
    {
        // The block closes the file, so the whole document is on disk before the tool reads it.
        QFile file(exported);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kurvix::PdfDocument(picture));
    }
    // Drawn at the window's own resolution, so one pixel of the reference is one of the window's,
    // as the size check confirms. It overwrites page.png, which has already been loaded into
    // memory.
    const ToolRun drawn = RunTool(QStringLiteral("pdftoppm"),
                                  {"-png", "-singlefile", "-aa", "no", "-aaVector", "no", "-r",
                                   QString::number(picture.window.dpiX), exported, base});
    QCOMPARE(drawn.status, 0);
    const QImage reference =
        QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(reference.size(), shown.size());
    const QRect printedPlot = plotArea(page, origin, shown.size());
    QVERIFY2(BoxesNear(printedPlot, plot, 1),
             qPrintable(QStringLiteral("the printed plot area is at %1,%2 %3x%4, the window's at "
                                       "%5,%6 %7x%8")
                            .arg(printedPlot.x())
                            .arg(printedPlot.y())
                            .arg(printedPlot.width())
                            .arg(printedPlot.height())
                            .arg(plot.x())
                            .arg(plot.y())
                            .arg(plot.width())
                            .arg(plot.height())));

    // The sample points are drawn as the page's renderer rounds a dot, which is not
    // the window's square: the pixels near them are left out.
    const kurvix::PlotState& state = window_->Form().CurrentPicture().scene.state;
    const YRange range = DefaultCurveRange(plot.width());
    const auto nearSample = [&](int x, int y) {
        for (const kurvix::SampleSet* set : {&state.Samples1, &state.Samples2}) {
            for (int i = 1; i <= 20; ++i) {
                // The plot spans x from 0 to 4: with its left edge at 40 and a width of 480, a
                // sample at x = 1 falls on 40 + 0.25 * 480 = 160. Rows count downwards, so y is
                // measured from the top of the range.
                const double column = plot.left() + (*set)[i].x / 4.0 * plot.width();
                const double row =
                    plot.top() + (range.hi - (*set)[i].y) / (range.hi - range.lo) * plot.height();
                if (std::abs(x - column) < 4.0 && std::abs(y - row) < 4.0) {
                    return true;
                }
            }
        }
        return false;
    };
    // Every curve pixel of either has one of its colour within a pixel in the other.
    const auto misses = [&](const QImage& from, QPoint fromAt, const QImage& to, QPoint toAt) {
        int missed = 0;
        int checked = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QRgb c = At(from, fromAt.x() + x, fromAt.y() + y);
                const bool red = Reddish(c);
                if ((!red && !Greenish(c)) || nearSample(x, y)) {
                    continue;
                }
                ++checked;
                // Where the curves cross, either may cover the other: next to the
                // other curve's colour, that colour will do.
                const auto neighbours = [&](const QImage& image, QPoint at, auto colour) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const QPoint p = at + QPoint(x + dx, y + dy);
                            // The bounds are checked before the pixel is read, since the
                            // neighbourhood of a pixel at the edge can reach outside the picture.
                            if (image.rect().contains(p) && colour(At(image, p.x(), p.y()))) {
                                return true;
                            }
                        }
                    }
                    return false;
                };
                const auto other = [red](QRgb pixel) {
                    return red ? Greenish(pixel) : Reddish(pixel);
                };
                // The exception needs the other colour close by in both pictures. Otherwise a
                // curve missing from one of them could be excused by a crossing that only the
                // other shows.
                bool found = neighbours(from, fromAt, other) && neighbours(to, toAt, other);
                for (int dy = -1; dy <= 1 && !found; ++dy) {
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const QPoint p(toAt.x() + x + dx, toAt.y() + y + dy);
                        found = to.rect().contains(p) && (red ? Reddish(At(to, p.x(), p.y()))
                                                              : Greenish(At(to, p.x(), p.y())));
                    }
                }
                missed += found ? 0 : 1;
            }
        }
        // Finding no curve pixels at all gives -1, not 0, so a picture without curves fails the
        // comparison instead of passing with nothing missed.
        return checked == 0 ? -1 : missed;
    };
    // Both directions are needed: the first finds parts of a curve missing from the printed page,
    // the second finds curve pixels on the page that the exported document does not have.
    QCOMPARE(misses(reference, QPoint(0, 0), page, origin), 0);
    QCOMPARE(misses(page, origin, reference, QPoint(0, 0)), 0);
}

// Makes the application object that the widgets and the clipboard need, then runs the private
// slots, with init() and cleanup() around each test and each data row.
QTEST_MAIN(TestWindowCommands)
#include "test_window_commands.moc"
