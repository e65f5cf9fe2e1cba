#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/followed_file.h"
#include "model/plot_state.h"
#include "model/random_source.h"
#include "platform/datafile/data_load.h"
#include "platform/plotarea/picture_box.h"
#include "platform/text/text_layer.h"
#include "platform/window/picture_host.h"
#include "platform/window/surface_widget.h"
#include "ui/form1_handlers.h"
#include "ui/window_services.h"

namespace kurvix {

class WindowCommands;
class Form1;

// The window's text surface as the drawing routines see it: printed on the
// window's canvas, with the window's sizes.
class WindowTextCursor final : public TextCursor {
public:
    WindowTextCursor(Form1& form, SurfaceWidget& canvas)
        : TextCursor(canvas.Text()), form_(form), canvas_(canvas) {}

    float Width() const override;
    float Height() const override;
    float ScaleWidth() const override;
    float ScaleHeight() const override;

protected:
    void Changed(const QRect& pixels) override;
    void Cleared() override;

private:
    Form1& form_;
    SurfaceWidget& canvas_;
};

// The program's one window: the menu bar, the teal window surface and the white
// plot area Picture1 on it. It owns the plot state and hands every event to
// Form1Handlers; as WindowServices it gives the handlers the caption, sizes,
// text printing, menu captions, the pointer and number formatting, all in twips.
class Form1 final : public QMainWindow, public WindowServices, public PictureHost {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // WindowServices
    void SetCaption(std::string_view text) override;
    std::string Caption() const override;
    float Width() const override;
    float Height() const override;
    float ScaleWidth() const override;
    float ScaleHeight() const override;
    float FontSize() const override { return text_.FontSize(); }
    void SetFontSize(float points) override { text_.SetFontSize(points); }
    void SetCurrentX(float x) override { text_.SetCurrentX(x); }
    void SetCurrentY(float y) override { text_.SetCurrentY(y); }
    float CurrentX() const override { return text_.CurrentX(); }
    float CurrentY() const override { return text_.CurrentY(); }
    void Print(std::string_view text) override { text_.Print(text); }
    void PrintUpwards(std::string_view text) override { text_.PrintUpwards(text); }
    float TextWidth(std::string_view text) const override { return text_.TextWidth(text); }
    float TextHeight(std::string_view text) const override { return text_.TextHeight(text); }
    void Cls() override { text_.Cls(); }
    std::string MenuCaption(MenuItem item) const override;
    void SetMenuCaption(MenuItem item, std::string_view caption) override;
    void SetMousePointer(MousePointer pointer) override;
    std::string Format(double value, std::string_view pattern) const override {
        return text_.Format(value, pattern);
    }
    void Unload() override;

    // PictureHost
    Picture CurrentPicture() const override;
    bool DragInProgress() const override { return handlers_.Dragging(); }
    QWidget& HostWindow() override { return *this; }
    QWidget& ClientArea() override { return *canvas_; }
    // What the layout reads of the window now.
    WindowGeometry Geometry() const;

    // Shows the file's data in place of what is shown; a file that cannot be read
    // leaves the picture as it was, and says why: on the message line with data,
    // in a message box without. True when it was read.
    bool OpenData(const QString& path);
    // "Open data…": a file dialog, then OpenData.
    void AskOpenData();
    // Goes on with a read that lasts: its progress on the message line over an
    // empty plot titled by the file, Esc to stop it, and its data, or why there
    // is none, once it ends.
    void FollowLoad(std::shared_ptr<DataLoad> load);
    bool Loading() const { return load_ != nullptr; }
    // Follows the request's one file (or standard input) as it grows: rows drawn
    // as they arrive, at most once a display frame, in the view the user chose or
    // else the default view of all that arrived; End or Home follows again.
    void Follow(DataRequest request);
    // "Add function…": a line to type a function of x in, its fault shown and
    // marked as it is typed; the function is drawn beside what is shown.
    void AskFunction();

    // For tests.
    SurfaceWidget& Canvas() { return *canvas_; }
    PictureBox& Picture1() { return *picture_; }
    QAction& MenuAction(MenuItem item);
    Form1Handlers& Handlers() { return handlers_; }
    WindowCommands& Commands() { return *commands_; }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A right click on a legend entry opens the entry's own menu.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static constexpr std::size_t MenuItemCount = 6;

    // A drag ends when the window can no longer see its release.
    void PointerLost();
    // Makes the busy pointer's cursor ahead of the first "Plotta".
    void PrepareBusyPointer();
    // After a move to another screen: the picture again at the screen's resolution.
    void FollowScreen();

    struct MenuEntry {
        QAction* action = nullptr;
        // Exactly as set: what MenuCaption gives back.
        std::string caption;
    };

    void CreateMenu();
    // The keys that explore the curves, and their entries on the context menu.
    void CreateViewActions();
    // "Open data…" at the context menu's top, on Ctrl+O.
    void CreateOpenAction();
    QAction* AddViewAction(const QString& text, const char* name, QList<QKeySequence> keys,
                           std::function<void(Form1Handlers&)> run);
    void AddMenuItem(MenuItem item, const char* objectName, std::string_view caption);
    void SizeClientArea(int width, int height);
    static std::size_t Index(MenuItem item) { return static_cast<std::size_t>(item); }

    // Declared in the order they are built: the handlers need all the others.
    PlotState state_;
    DefaultRandomSource random_;
    // Both owned by Qt's parent chain: the canvas is the central widget and the
    // plot area its child.
    SurfaceWidget* canvas_;
    PictureBox* picture_;
    WindowTextCursor text_;
    Form1Handlers handlers_;
    // Copy, save and print, on their keys and the client area's context menu.
    std::unique_ptr<WindowCommands> commands_;

    std::array<MenuEntry, MenuItemCount> menu_{};
    QAction* zoomOut_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* home_ = nullptr;
    std::string caption_;
    // Whether the busy pointer is ours to take back.
    bool overrideCursorSet_ = false;
    bool loaded_ = false;
    double pixelRatio_ = 1.0;
    // A move to another screen in progress: whether the window showed a plot
    // before it, and the client area's size then.
    struct ScreenMove {
        bool pending = false;
        bool plotted = false;
        QSize client;
        int turns = 0;
    };
    ScreenMove screenMove_;
    // A read going on, looked at on a timer; Esc stops it.
    std::shared_ptr<DataLoad> load_;
    QTimer* loadTimer_ = nullptr;
    QAction* cancelLoad_ = nullptr;
    void LookAtLoad();
    void CancelLoad();
    // A file followed: watched by its name (and its folder, for a rotation), or
    // its pipe by a notifier; what arrived is drawn on the next frame.
    std::unique_ptr<FollowedFile> followed_;
    DataRequest followRequest_;
    QTimer* frame_ = nullptr;
    // Since the followed data was last drawn: new rows a display frame later are
    // drawn at once, sooner ones when the frame is up.
    QElapsedTimer shown_;
    // What tells of new rows: a watcher, a notifier or a timer; and End.
    QObject* followSource_ = nullptr;
    QAction* followAgain_ = nullptr;
    std::string followNote_;
    void ReadFollowed();
    void ShowFollowed();
    void StopFollowing();
    // Shows a read's outcome as OpenData does; true when it gave data.
    bool ShowOutcome(const DataOutcome& outcome);
    // A resize in this turn of the event loop cleared a plot, laid out for a
    // client area of clearedClient_.
    bool clearedByResize_ = false;
    QSize clearedClient_;
    // The client area the last layout was for.
    QSize laidOutClient_;
    // The outer width the window font last followed.
    int fontOuterWidth_ = 0;
};

}  // namespace kurvix
