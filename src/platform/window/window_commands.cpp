/*
 * Takes the picture out of the window by clipboard, file and printer. Each action hangs on the
 * host window, for its keys, and on the context menu, and runs a method that fetches the picture
 * anew from the host. Questions and failure messages go through Prompts(), so what SetPrompts is
 * given answers in place of the dialogs. An event filter on the client area opens the menu.
 * lastPath_ carries the name from one save to the next, and the host has to outlive this object,
 * whose destructor still calls it.
 */
#include "platform/window/window_commands.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <string>

#include "module/module.h"
#include "platform/picture/picture_documents.h"
#include "platform/print/print_job.h"

namespace kurvix {

namespace {

// The real dialogs, each modal over the window.
class DialogPrompts final : public CommandPrompts {
public:
    std::optional<SaveChoice> AskSaveFile(QWidget* parent, const QString& suggested) override {
        QStringList filters;
        for (const PictureFormat format : PictureFormats) {
            filters << FilterOf(format);
        }
        QString chosenFilter = filters.front();
        // The filter shown first matches the suggested name's extension; a name without a known
        // one leaves the first filter of the list.
        if (const std::optional<PictureFormat> known = FormatOfPath(suggested)) {
            chosenFilter = FilterOf(*known);
        }
        const QString path =
            QFileDialog::getSaveFileName(parent, QStringLiteral("Save picture"), suggested,
                                         filters.join(QStringLiteral(";;")), &chosenFilter);
        if (path.isEmpty()) {
            return std::nullopt;
        }
        // The dialog reports its filter as text, so the format is found by building each filter's
        // text again and comparing. With no match PNG stands.
        SaveChoice choice{path, PictureFormat::Png};
        for (const PictureFormat format : PictureFormats) {
            if (FilterOf(format) == chosenFilter) {
                choice.filterFormat = format;
            }
        }
        return choice;
    }

    bool AskPrint(QWidget* parent, QPrinter& printer) override {
        // The print module is loaded by then: the dialog is its to show.
        std::string missing;
        // A symbol that cannot be found gives false, which the caller takes as a cancelled dialog.
        const auto ask =
            reinterpret_cast<AskPrinter>(ModuleSymbol(PrintingModule, AskPrinterEntry, missing));
        return ask != nullptr && ask(parent, printer);
    }

    void ShowFailure(QWidget* parent, const QString& message) override {
        QMessageBox::warning(parent, QStringLiteral("Kurvix"), message);
    }

    // No is the default button, so that pressing Enter by habit keeps the existing file.
    bool ConfirmReplace(QWidget* parent, const QString& path) override {
        return QMessageBox::question(parent, QStringLiteral("Save picture"),
                                     QStringLiteral("\u201c%1\u201d already exists. Replace it?")
                                         .arg(QFileInfo(path).fileName()),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
};

}  // namespace

// The menu is both a child of the host window and held by menu_, so this object must go before the
// window deletes its children. As a member of Form1 it does: members are destroyed before the
// QMainWindow base.
WindowCommands::WindowCommands(PictureHost& host)
    : host_(host), menu_(std::make_unique<QMenu>(&host.HostWindow())), dialogs_(new DialogPrompts) {
    menu_->setObjectName(QStringLiteral("PictureMenu"));

    QAction* copy = AddAction(Command::CopyPicture, QStringLiteral("Copy picture"), "CopyPicture");
    // The standard key stands for all of the platform's bindings of it, so there may be more than
    // one shortcut here.
    copy->setShortcuts(QKeySequence::Copy);
    copy->setStatusTip(QStringLiteral("Copy the picture to the clipboard as an image"));
    connect(copy, &QAction::triggered, this, &WindowCommands::CopyPicture);

    QAction* data = AddAction(Command::CopyData, QStringLiteral("Copy data"), "CopyData");
    data->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    data->setStatusTip(QStringLiteral("Copy the samples and curve values as tab-separated text"));
    connect(data, &QAction::triggered, this, &WindowCommands::CopyData);

    QAction* save =
        AddAction(Command::SavePicture, QStringLiteral("Save picture\u2026"), "SavePicture");
    save->setShortcuts(QKeySequence::Save);
    save->setStatusTip(QStringLiteral("Save the picture as PNG, SVG or PDF, or the data as CSV"));
    connect(save, &QAction::triggered, this, &WindowCommands::SavePicture);

    QAction* print = AddAction(Command::Print, QStringLiteral("Print\u2026"), "PrintPicture");
    print->setShortcuts(QKeySequence::Print);
    print->setStatusTip(QStringLiteral("Print the picture on one page"));
    connect(print, &QAction::triggered, this, &WindowCommands::Print);

    // A context menu event that a child of the client area leaves unaccepted climbs to the client
    // area, and is caught here too.
    host_.ClientArea().installEventFilter(this);
}

WindowCommands::~WindowCommands() {
    host_.ClientArea().removeEventFilter(this);
}

// The order of the calls is the order in the menu. The command's value is the index in actions_,
// so a new command needs a larger CommandCount as well, and a call in the constructor before
// Action() may be asked for it.
QAction* WindowCommands::AddAction(Command command, const QString& text, const char* name) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    // On the window, so that the keys work; on the context menu, not the menu bar.
    host_.HostWindow().addAction(action);
    menu_->addAction(action);
    actions_[static_cast<std::size_t>(command)] = action;
    return action;
}

QAction& WindowCommands::Action(Command command) {
    return *actions_[static_cast<std::size_t>(command)];
}

QMenu& WindowCommands::ContextMenu() {
    return *menu_;
}

// The pointer is not owned: the prompts must live until they are replaced or this object is gone.
void WindowCommands::SetPrompts(CommandPrompts* prompts) {
    prompts_ = prompts;
}

CommandPrompts& WindowCommands::Prompts() {
    return prompts_ != nullptr ? *prompts_ : *dialogs_;
}

bool WindowCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu) {
        return QObject::eventFilter(watched, event);
    }
    // Mid-drag the menu would take the mouse, and the release with it.
    if (!host_.DragInProgress()) {
        // popup returns at once, so the event is finished before the user chooses.
        menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    }
    // Consumed during a drag too, when no menu opens, so that the client area does not handle the
    // click in its own way.
    event->accept();
    return true;
}

void WindowCommands::CopyPicture() {
    QString reason;
    const QImage image = PictureImage(host_.CurrentPicture(), reason);
    // A null image is the sign of failure; the clipboard then keeps what it had.
    if (image.isNull()) {
        Prompts().ShowFailure(&host_.HostWindow(),
                              QStringLiteral("Could not copy the picture: %1.").arg(reason));
        return;
    }
    QGuiApplication::clipboard()->setImage(image);
}

void WindowCommands::CopyData() {
    const std::string table = PictureData(host_.CurrentPicture(), '\t');
    QGuiApplication::clipboard()->setText(QString::fromStdString(table));
}

// Asks again until a save is tried or the dialog is cancelled. Declining to replace a file reopens
// the dialog at that file's full name, so that the user can change it.
void WindowCommands::SavePicture() {
    const QString suggested =
        lastPath_.isEmpty() ? QDir::home().filePath(QStringLiteral("kurvix.png")) : lastPath_;
    QString start = suggested;
    for (;;) {
        const std::optional<CommandPrompts::SaveChoice> choice =
            Prompts().AskSaveFile(&host_.HostWindow(), start);
        if (!choice) {
            return;
        }
        // The dialog asked before replacing the file of the name typed; a file the
        // added extension names it never saw.
        const SaveTarget target = TargetOf(choice->path, choice->filterFormat);
        // For example, "plot" with a filter whose extension is pdf becomes "plot.pdf", which the
        // dialog did not check. A name left unchanged is not asked about twice.
        if (target.path != choice->path && QFileInfo::exists(target.path) &&
            !Prompts().ConfirmReplace(&host_.HostWindow(), target.path)) {
            start = target.path;
            continue;
        }
        // The target comes out the same again from the same choice. A failure needs no handling
        // here, as SaveAs has shown it.
        SaveAs(choice->path, choice->filterFormat);
        return;
    }
}

WindowCommands::SaveTarget WindowCommands::TargetOf(const QString& path,
                                                    PictureFormat filterFormat) {
    if (const std::optional<PictureFormat> named = FormatOfPath(path)) {
        return {path, *named};
    }
    // An extension that names no format is kept and added to: "plot.v2" with the PNG filter
    // becomes "plot.v2.png".
    return {path + QLatin1Char('.') + ExtensionOf(filterFormat), filterFormat};
}

bool WindowCommands::SaveAs(const QString& path, PictureFormat filterFormat) {
    const auto [target, format] = TargetOf(path, filterFormat);
    // Qualified, because the member SavePicture hides the function of the same name. An empty
    // reason means success.
    const QString reason = kurvix::SavePicture(host_.CurrentPicture(), target, format);
    if (reason.isEmpty()) {
        lastPath_ = target;
        return true;
    }
    // The next dialog keeps the name but not a folder that took no file: such a
    // folder may be one whose files block a reader (/proc), which the dialog would
    // read as it lists it.
    const QString folder = lastPath_.isEmpty() ? QDir::homePath() : QFileInfo(lastPath_).path();
    // After a save to /home/me/a.png, a failed one to /proc/b.png makes the next suggestion
    // /home/me/b.png.
    lastPath_ = QDir(folder).filePath(QFileInfo(target).fileName());
    const QString what =
        format == PictureFormat::Csv ? QStringLiteral("the data") : QStringLiteral("the picture");
    Prompts().ShowFailure(&host_.HostWindow(),
                          QStringLiteral("Could not save %1 to \u201c%2\u201d: %3.")
                              .arg(what, QDir::toNativeSeparators(target), reason));
    return false;
}

void WindowCommands::Print() {
    std::string missing;
    const auto run =
        reinterpret_cast<RunPrintJob>(ModuleSymbol(PrintingModule, RunPrintJobEntry, missing));
    // Looked up before anything else, so that without the print module the user gets the reason
    // and no dialog.
    if (run == nullptr) {
        Prompts().ShowFailure(
            &host_.HostWindow(),
            QStringLiteral("Could not print: %1.").arg(QString::fromStdString(missing)));
        return;
    }
    // Needed for the document's title alone; the page is painted from the picture as it stands
    // when the job calls paint.
    const Picture picture = host_.CurrentPicture();
    PrintJob job;
    job.document = QString::fromStdString(picture.scene.state.GraphTitle);
    job.ask = [this](QPrinter& printer) {
        return Prompts().AskPrint(&host_.HostWindow(), printer);
    };
    job.paint = [this](QPaintDevice& printer, QSize printable) {
        return PrintPicture(host_.CurrentPicture(), printer, printable);
    };
    // Other outcomes end without a message.
    if (run(job) == PrintOutcome::Failed) {
        Prompts().ShowFailure(&host_.HostWindow(),
                              QStringLiteral("Could not print: the printer could not be started."));
    }
}

}  // namespace kurvix
