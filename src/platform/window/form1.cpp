#include "platform/window/form1.h"

#include <QColor>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHideEvent>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QShowEvent>
#include <QString>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/picture/window_look.h"
#include "platform/text/text_units.h"
#include "platform/window/window_commands.h"

// The resources live in a static library, whose registration the linker would
// drop unless something calls it; the macro must stand outside any namespace.
static void InitResources() {
    Q_INIT_RESOURCE(kurvix);
}

namespace kurvix {
namespace {

// The plot area's place and size until the first layout, in twips.
constexpr float PictureStartLeft = 1200.0f;
constexpr float PictureStartTop = 375.0f;
constexpr float PictureStartWidth = 4455.0f;
constexpr float PictureStartHeight = 2415.0f;

}  // namespace

Form1::Form1(QWidget* parent)
    : QMainWindow(parent),
      canvas_(new SurfaceWidget(this)),
      picture_(new PictureBox(canvas_)),
      text_(*this, *canvas_),
      handlers_(state_, *picture_, *this, random_) {
    setObjectName(QStringLiteral("Form1"));
    canvas_->setObjectName(QStringLiteral("Form1Surface"));
    canvas_->setAccessibleName(QStringLiteral("Kurvix window surface"));
    canvas_->SetBackground(SurfaceColour());
    canvas_->SetTextColour(TextColour());
    canvas_->SetTextFont(WindowFont());
    setCentralWidget(canvas_);

    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->Move(PictureStartLeft, PictureStartTop, PictureStartWidth, PictureStartHeight);
    picture_->SetEventSink(&handlers_);

    connect(canvas_, &SurfaceWidget::Painted, this, &Form1::PrepareBusyPointer,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));

    CreateMenu();
    SetCaption(InitialCaption);
    InitResources();
    setWindowIcon(QIcon(QStringLiteral(":/icons/kurvix.png")));
    SizeClientArea(static_cast<int>(std::lround(StartClientWidth / canvas_->TwipsPerPixelX())),
                   static_cast<int>(std::lround(StartClientHeight / canvas_->TwipsPerPixelY())));

    // Every resize of the client area lays the window out again, the first one
    // included, which comes when the window is shown.
    connect(canvas_, &SurfaceWidget::Resized, this, [this] {
        if (loaded_) {
            const PictureBox::UpdateBatch batch(*picture_);
            // Qt may deliver the resize of a move to another screen just before
            // telling of the move: what it cleared is remembered until the events
            // of this turn are done.
            if (handlers_.Plotted() && !clearedByResize_) {
                clearedByResize_ = true;
                clearedClient_ = laidOutClient_;
                QMetaObject::invokeMethod(
                    this, [this] { clearedByResize_ = false; }, Qt::QueuedConnection);
            }
            handlers_.FormResize();
            laidOutClient_ = canvas_->size();
            fontOuterWidth_ = frameGeometry().width();
            // A resize Qt makes for a move to a screen of another density is part
            // of that move, which keeps the picture.
            if (screenMove_.pending && screenMove_.plotted) {
                handlers_.PlotCommand();
            }
        }
    });

    handlers_.FormLoad();
    loaded_ = true;
    pixelRatio_ = devicePixelRatioF();
    commands_ = std::make_unique<WindowCommands>(*this);
    CreateViewActions();
    CreateOpenAction();
}

Form1::~Form1() {
    commands_.reset();
    // Qt tears down the widgets after the handlers are gone: no event may reach them.
    loaded_ = false;
    disconnect(canvas_, nullptr, this, nullptr);
    for (MenuEntry& entry : menu_) {
        disconnect(entry.action, nullptr, this, nullptr);
    }
    picture_->SetEventSink(nullptr);
    SetMousePointer(MousePointer::Default);
}

bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) {
        if (!screenMove_.pending) {
            screenMove_ = clearedByResize_
                              ? ScreenMove{true, true, clearedClient_, 0}
                              : ScreenMove{true, handlers_.Plotted(), canvas_->size(), 0};
        }
        // Qt updates the widgets' resolution after telling them; follow once it has.
        QMetaObject::invokeMethod(this, &Form1::FollowScreen, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

// Some Qt versions first keep the window's size in device pixels on the new
// screen and only then give it back its size in pixels, one resize after the
// other: the move lasts until the client area has its size again, or a few turns
// of the event loop.
void Form1::FollowScreen() {
    const double ratio = devicePixelRatioF();
    if (loaded_ && ratio != pixelRatio_) {
        pixelRatio_ = ratio;
        const PictureBox::UpdateBatch batch(*picture_);
        picture_->SyncResolution();
        handlers_.ScreenChanged();
        if (screenMove_.plotted && !handlers_.Plotted()) {
            handlers_.PlotCommand();
        }
    }
    constexpr int MoveTurns = 3;
    if (screenMove_.pending && canvas_->size() != screenMove_.client &&
        ++screenMove_.turns < MoveTurns) {
        QMetaObject::invokeMethod(this, &Form1::FollowScreen, Qt::QueuedConnection);
        return;
    }
    screenMove_ = ScreenMove{};
}

// A window manager frames the window after it is shown: the frame moves the client
// area, and widens the window without resizing its client area.
void Form1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (loaded_ && fontOuterWidth_ != 0 && frameGeometry().width() != fontOuterWidth_) {
        fontOuterWidth_ = frameGeometry().width();
        handlers_.FrameChanged();
    }
}

void Form1::PointerLost() {
    if (loaded_) {
        const PictureBox::UpdateBatch batch(*picture_);
        handlers_.PointerLost();
    }
}

// Minimised, or another window took the focus (and with it, on most desktops, the
// pointer): a held button's release goes elsewhere.
void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    const bool deactivated = event->type() == QEvent::ActivationChange && !isActiveWindow();
    const bool minimised = event->type() == QEvent::WindowStateChange && isMinimized();
    if (deactivated || minimised) {
        PointerLost();
    }
}

// The first busy pointer costs the first "Plotta" several milliseconds: the
// platform looks the cursor up in the desktop's cursor themes, or has the X
// server open its cursor font, and keeps it from then on. Made on a native window
// that is never shown, it is ready when "Plotta" wants it and nothing on the
// screen changes; made once the first frame is painted, it does not delay it.
void Form1::PrepareBusyPointer() {
    QWindow stand(windowHandle() != nullptr ? windowHandle()->screen() : nullptr);
    stand.create();
    stand.setCursor(QCursor(Qt::WaitCursor));
}

void Form1::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    PointerLost();
}

void Form1::SizeClientArea(int width, int height) {
    resize(width, height + MenuBarHeight(*menuBar(), width));
}

float WindowTextCursor::Width() const {
    return form_.Width();
}

float WindowTextCursor::Height() const {
    return form_.Height();
}

float WindowTextCursor::ScaleWidth() const {
    return form_.ScaleWidth();
}

float WindowTextCursor::ScaleHeight() const {
    return form_.ScaleHeight();
}

void WindowTextCursor::Changed(const QRect& pixels) {
    canvas_.update(pixels);
}

void WindowTextCursor::Cleared() {
    canvas_.EraseRemovedLater();
}

WindowGeometry Form1::Geometry() const {
    WindowGeometry window;
    window.client = canvas_->size();
    window.outer = frameGeometry().size();
    window.dpiX = canvas_->logicalDpiX();
    window.dpiY = canvas_->logicalDpiY();
    window.pixelRatio = canvas_->devicePixelRatioF();
    return window;
}

Picture Form1::CurrentPicture() const {
    return Picture{handlers_.Scene(), Geometry()};
}

void Form1::SetCaption(std::string_view text) {
    caption_ = text;
    // "[*]" in a window title is Qt's placeholder for the modified mark; doubled
    // it shows as written.
    QString title = FromUtf8(text);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title);
}

std::string Form1::Caption() const {
    return caption_;
}

// In twips, as every picture of the window reads them (SizesOf).
float Form1::Width() const {
    return SizesOf(Geometry()).width;
}

float Form1::Height() const {
    return SizesOf(Geometry()).height;
}

float Form1::ScaleWidth() const {
    return SizesOf(Geometry()).scaleWidth;
}

float Form1::ScaleHeight() const {
    return SizesOf(Geometry()).scaleHeight;
}

void Form1::SetMousePointer(MousePointer pointer) {
    if (pointer == MousePointer::Hourglass) {
        if (overrideCursorSet_) {
            QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
        } else {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            overrideCursorSet_ = true;
        }
        return;
    }
    // The arrow, and the default, are whatever the widgets show without us.
    if (overrideCursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        overrideCursorSet_ = false;
    }
}

void Form1::Unload() {
    close();
}

}  // namespace kurvix
