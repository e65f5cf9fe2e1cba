#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "platform/picture/picture_file.h"
#include "platform/window/picture_host.h"

class QAction;
class QMenu;
class QPrinter;
class QWidget;

namespace kurvix {

// The parts of the window's commands that wait for the user: the file and print
// dialogs and the message box that reports a failure. Apart, so that tests can
// answer them without a modal dialog.
class CommandPrompts {
public:
    virtual ~CommandPrompts() = default;

    struct SaveChoice {
        QString path;
        // The format of the filter chosen in the dialog.
        PictureFormat filterFormat = PictureFormat::Png;
    };
    // The file chosen to save to, starting at `suggested`; nothing when cancelled.
    virtual std::optional<SaveChoice> AskSaveFile(QWidget* parent, const QString& suggested) = 0;
    // Lets the user set up the printer; true to print.
    virtual bool AskPrint(QWidget* parent, QPrinter& printer) = 0;
    virtual void ShowFailure(QWidget* parent, const QString& message) = 0;
    // Whether the existing file may be replaced; true to replace it.
    virtual bool ConfirmReplace(QWidget* parent, const QString& path) = 0;
};

// The commands that take the picture out of the window: Copy picture, Copy data,
// Save picture… and Print…, on the platform's standard keys and on a context menu
// of the client area. They leave the menu bar alone.
//
// The right button only opens the menu, and not during a drag with the left
// button, which it would cut short; the crosshair never sees it.
class WindowCommands final : public QObject {
    Q_OBJECT

public:
    enum class Command { CopyPicture, CopyData, SavePicture, Print };
    static constexpr std::size_t CommandCount = 4;

    explicit WindowCommands(PictureHost& host);
    ~WindowCommands() override;
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    // The client area, as shown without a crosshair, on the clipboard as an image.
    void CopyPicture();
    // The data as tab-separated text on the clipboard.
    void CopyData();
    // Asks for a file and saves the picture, or the data, to it.
    void SavePicture();
    // Asks for a printer and prints the picture on one page.
    void Print();

    // Saves as the dialog does once a file is chosen: in the format the name's
    // extension gives, or else in the filter's, whose extension is then added.
    // A failure is shown; false then.
    bool SaveAs(const QString& path, PictureFormat filterFormat);
    // The file SaveAs writes for that choice, and its format.
    struct SaveTarget {
        QString path;
        PictureFormat format = PictureFormat::Png;
    };
    static SaveTarget TargetOf(const QString& path, PictureFormat filterFormat);

    QAction& Action(Command command);
    QMenu& ContextMenu();
    // The prompts to ask; nullptr gives back the real dialogs.
    void SetPrompts(CommandPrompts* prompts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddAction(Command command, const QString& text, const char* name);
    CommandPrompts& Prompts();

    PictureHost& host_;
    std::array<QAction*, CommandCount> actions_{};
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<CommandPrompts> dialogs_;
    CommandPrompts* prompts_ = nullptr;
    QString lastPath_;
};

}  // namespace kurvix
