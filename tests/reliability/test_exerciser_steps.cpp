// The exerciser's steps: random mouse events, menu commands, resizes, repaints
// and exposes, each noting what the window should show afterwards.

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStringList>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "test_exerciser.h"
#include "window_rig.h"

namespace kurvix::reliability {
namespace {

QString ButtonName(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return QStringLiteral("left");
        case Qt::RightButton:
            return QStringLiteral("right");
        case Qt::MiddleButton:
            return QStringLiteral("middle");
        default:
            return QStringLiteral("none");
    }
}

QString ButtonsName(Qt::MouseButtons buttons) {
    QStringList names;
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (buttons & button) {
            names << ButtonName(button);
        }
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char('+'));
}

QString PointName(QPointF at) {
    return QStringLiteral("(%1, %2)").arg(at.x(), 0, 'g', 10).arg(at.y(), 0, 'g', 10);
}

}  // namespace

Exerciser::~Exerciser() {
    QObject::disconnect(layouts_);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (held_ & button) {
            held_ &= ~Qt::MouseButtons(button);
            SendMouse(Picture(), QEvent::MouseButtonRelease, last_, button, held_);
        }
    }
}

void Exerciser::Settle() {
    QCoreApplication::processEvents();
    if (repaintPending_) {
        repaintPending_ = false;
        Interrupt();
    }
}

QPointF Exerciser::ReadoutAt(QPointF at) {
    // The plot area is in a view's frame only once that view is drawn.
    const ViewFrame& frame = form_.Handlers().Frame();
    if (frame.IsPlain()) {
        return UserPosition(Picture(), at);
    }
    if (Picture().width() < 1 || Picture().height() < 1) {
        const QPointF position = UserPosition(Picture(), at);
        return QPointF(frame.PlotX(position.x()), frame.PlotY(position.y()));
    }
    const PlotView view = form_.Handlers().Scene().scale.view;
    return QPointF(view.x0 + at.x() / Picture().width() * view.Width(),
                   view.y1 - at.y() / Picture().height() * view.Height());
}

void Exerciser::EndDragByCommand() {
    Interrupt();
    viewDrag_ = Form1Handlers::ViewDrag::None;
    if (pressed_) {
        pressed_ = false;
        tracking_ = false;
        caption_ = CaptionState::Idle;
    }
}

QPointF Exerciser::AnyPosition() {
    const double width = Picture().width();
    const double height = Picture().height();
    if (held_ != Qt::NoButton && Chance(0.6)) {
        // Dragging: mostly a short way on from the last position.
        return last_ + QPointF(Uniform(-25.0, 25.0), Uniform(-25.0, 25.0));
    }
    const double kind = Uniform(0.0, 1.0);
    QPointF at;
    if (kind < 0.5 && width >= 1.0 && height >= 1.0) {
        at = QPointF(Uniform(0.0, width), Uniform(0.0, height));
    } else if (kind < 0.7) {
        at = QPointF(Uniform(-3.0, width + 3.0), Uniform(-3.0, height + 3.0));
    } else if (kind < 0.9) {
        at = QPointF(Uniform(-2.0 * width - 50.0, 3.0 * width + 50.0),
                     Uniform(-2.0 * height - 50.0, 3.0 * height + 50.0));
    } else {
        auto far = [this] {
            return (Chance(0.5) ? -1.0 : 1.0) * std::pow(10.0, Uniform(4.0, 7.0));
        };
        at = QPointF(far(), Chance(0.5) ? far() : Uniform(0.0, height));
    }
    if (Chance(0.6)) {
        // Whole pixels, as most pointers report.
        at = QPointF(std::floor(at.x()), std::floor(at.y()));
    }
    return at;
}

Qt::KeyboardModifiers Exerciser::AnyModifiers() {
    const double kind = Uniform(0.0, 1.0);
    if (kind < 0.8) {
        return Qt::NoModifier;
    }
    if (kind < 0.88) {
        return Qt::ShiftModifier;
    }
    if (kind < 0.94) {
        return Qt::ControlModifier;
    }
    return Qt::ShiftModifier | Qt::AltModifier;
}

Qt::MouseButton Exerciser::AnyButton(bool held) {
    std::vector<Qt::MouseButton> buttons;
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (static_cast<bool>(held_ & button) == held) {
            buttons.push_back(button);
        }
    }
    if (buttons.empty()) {
        return Qt::NoButton;
    }
    return buttons[static_cast<std::size_t>(Between(0, static_cast<int>(buttons.size()) - 1))];
}

QSize Exerciser::AnyClientSize() {
    const double kind = Uniform(0.0, 1.0);
    if (kind < 0.08) {
        return {0, 0};
    }
    if (kind < 0.16) {
        return {1, 1};
    }
    if (kind < 0.24) {
        return {1, 400};
    }
    if (kind < 0.28) {
        return {3000, 2000};
    }
    if (kind < 0.40) {
        return {564, 341};  // the window's size at start
    }
    if (kind < 0.52) {
        // A sliver one way or the other.
        return Chance(0.5) ? QSize(Between(1, 6), Between(1, 900))
                           : QSize(Between(1, 1400), Between(1, 6));
    }
    if (kind < 0.55) {
        return {Between(1500, 3200), Between(1000, 2100)};
    }
    return {Between(2, 1400), Between(2, 1000)};
}

QString Exerciser::Step() {
    releasedClean_ = false;
    plotted_ = false;
    gridTurnedOn_ = false;
    noOp_ = false;

    // Commands now and then, mouse events otherwise; a huge plot area is left soon.
    const double commandShare = Area() > LargeArea ? 0.25 : 0.11;
    QString what = Chance(0.06) ? ViewStep() : Chance(commandShare) ? CommandStep() : MouseStep();
    what += QStringLiteral(" [plot area %1x%2, caption \"%3\"]")
                .arg(Picture().width())
                .arg(Picture().height())
                .arg(QString::fromStdString(form_.Caption()));
    return what;
}

QString Exerciser::MouseStep() {
    const double kind = Uniform(0.0, 1.0);
    QString what;
    if (held_ == Qt::NoButton) {
        if (kind < 0.25) {
            what = Move();
        } else {
            const double which = Uniform(0.0, 1.0);
            const Qt::MouseButton button = which < 0.6   ? Qt::LeftButton
                                           : which < 0.8 ? Qt::RightButton
                                                         : Qt::MiddleButton;
            what = Press(button, Chance(0.08));
        }
    } else if (kind < 0.72) {
        what = Move();
    } else if (kind < 0.78) {
        // Another button as well, if one is free.
        const Qt::MouseButton button = AnyButton(false);
        what = button == Qt::NoButton ? Move() : Press(button, false);
    } else {
        what = Release(AnyButton(true));
    }
    // Most events are followed by the event loop; some come in a burst.
    if (Chance(0.7)) {
        Settle();
    }
    return what;
}

void Exerciser::NoteViewChange(const std::optional<PlotView>& before) {
    if (form_.Handlers().View() != before) {
        plotted_ = true;
        Interrupt();
    }
}

QString Exerciser::Press(Qt::MouseButton button, bool doubleClick) {
    const QPointF at = AnyPosition();
    last_ = at;
    held_ |= button;
    const Qt::KeyboardModifiers modifiers = AnyModifiers();
    const std::optional<PlotView> viewBefore = form_.Handlers().View();
    // The crosshair takes over from a box, which goes from the screen.
    const bool boxGoes = button == Qt::LeftButton && viewDrag_ == Form1Handlers::ViewDrag::Box;
    if (button == Qt::LeftButton) {
        viewDrag_ = Form1Handlers::ViewDrag::None;
    }
    if (button == Qt::MiddleButton && !doubleClick && form_.Handlers().CanExplore()) {
        viewDrag_ = (modifiers & Qt::ShiftModifier) ? Form1Handlers::ViewDrag::Box
                                                    : Form1Handlers::ViewDrag::Pan;
    }
    if (button == Qt::LeftButton) {
        pressed_ = true;
        tracking_ = false;
        dragClean_ = true;
        screenAtPress_ = Screen();
        persistentAtPress_ = Persistent();
        caption_ = CaptionState::Readout;
        readout_ = ReadoutAt(at);
    }
    // A double-click arrives as its own event type, in place of the second press.
    SendMouse(Picture(), doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at,
              button, held_, modifiers);
    if (boxGoes) {
        screenAtPress_ = Screen();
    }
    // A middle double click goes home.
    NoteViewChange(viewBefore);
    return QStringLiteral("%1 %2 at %3 (holding %4)")
        .arg(doubleClick ? QStringLiteral("double-click") : QStringLiteral("press"))
        .arg(ButtonName(button))
        .arg(PointName(at))
        .arg(ButtonsName(held_));
}

QString Exerciser::Release(Qt::MouseButton button) {
    const QPointF at = Chance(0.7) ? last_ : AnyPosition();
    last_ = at;
    held_ &= ~Qt::MouseButtons(button);
    if (button == Qt::LeftButton && pressed_) {
        pressed_ = false;
        tracking_ = false;
        releasedClean_ = dragClean_;
        caption_ = CaptionState::Idle;
    }
    const std::optional<PlotView> viewBefore = form_.Handlers().View();
    if (button == Qt::MiddleButton) {
        // A pan ends where the pointer is, a box becomes the view.
        viewDrag_ = Form1Handlers::ViewDrag::None;
    }
    SendMouse(Picture(), QEvent::MouseButtonRelease, at, button, held_, AnyModifiers());
    NoteViewChange(viewBefore);
    return QStringLiteral("release %1 at %2 (holding %3)")
        .arg(ButtonName(button))
        .arg(PointName(at))
        .arg(ButtonsName(held_));
}

QString Exerciser::Move() {
    const QPointF at = AnyPosition();
    last_ = at;
    // A move without the left button after a left press: its release was lost, and
    // the window ends the drag as the release would have.
    if (pressed_ && !(held_ & Qt::LeftButton)) {
        pressed_ = false;
        tracking_ = false;
        releasedClean_ = dragClean_;
        caption_ = CaptionState::Idle;
    }
    if (held_ == Qt::LeftButton && pressed_) {
        tracking_ = true;
        crosshairAt_ = at;
        readout_ = ReadoutAt(at);
    }
    // Likewise a middle-button drag.
    if (!(held_ & Qt::MiddleButton)) {
        viewDrag_ = Form1Handlers::ViewDrag::None;
    }
    const std::optional<PlotView> viewBefore = form_.Handlers().View();
    SendMouse(Picture(), QEvent::MouseMove, at, Qt::NoButton, held_, AnyModifiers());
    // A pan draws the view that keeps the point held under the pointer.
    NoteViewChange(viewBefore);
    return QStringLiteral("move to %1 holding %2").arg(PointName(at)).arg(ButtonsName(held_));
}

QString Exerciser::Resize() {
    const QSize size = AnyClientSize();
    Interrupt();
    // Qt takes a window without width off the screen, and an active one loses the
    // focus: it sees no release, and ends a drag.
    const bool deactivates = size.width() == 0 && form_.isActiveWindow();
    form_.resize(size.width(), size.height() + form_.menuBar()->height());
    if (deactivates) {
        EndDragByCommand();
    }
    // Sometimes the next events come before the repaint the resize asks for.
    const bool settle = Chance(0.7);
    if (settle) {
        Settle();
    } else {
        repaintPending_ = true;
    }
    return QStringLiteral("resize the client area to %1x%2%3")
        .arg(size.width())
        .arg(size.height())
        .arg(settle ? QString() : QStringLiteral(" (no wait)"));
}

QString Exerciser::ViewStep() {
    Settle();
    screenBefore_ = Screen();
    persistentBefore_ = Persistent();
    captionBefore_ = form_.Caption();
    const std::optional<PlotView> viewBefore = form_.Handlers().View();
    QString what;
    if (Chance(0.1)) {
        // The mouse's side buttons, a click each.
        const Qt::MouseButton button = Chance(0.5) ? Qt::BackButton : Qt::ForwardButton;
        const QPointF at = AnyPosition();
        SendMouse(Picture(), QEvent::MouseButtonPress, at, button, held_ | button, {});
        SendMouse(Picture(), QEvent::MouseButtonRelease, at, button, held_, {});
        what =
            QStringLiteral("click %1 at %2")
                .arg(button == Qt::BackButton ? QStringLiteral("back") : QStringLiteral("forward"))
                .arg(PointName(at));
    } else if (Chance(0.55)) {
        // Notches, a touchpad's small steps, now and then a storm of them.
        static constexpr int Angles[] = {120, -120, 15, -15, 1, 240, -360, 1200, -1200};
        const int angle = Angles[Between(0, 8)];
        const int repeat = Chance(0.1) ? Between(5, 40) : 1;
        const QPointF at = AnyPosition();
        const Qt::KeyboardModifiers modifiers = AnyModifiers();
        for (int i = 0; i < repeat; ++i) {
            QWheelEvent event(at, Picture().mapToGlobal(at), QPoint(), QPoint(0, angle), held_,
                              modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&Picture(), &event);
        }
        what = QStringLiteral("wheel %1 x %2 at %3").arg(angle).arg(repeat).arg(PointName(at));
    } else {
        static constexpr const char* Actions[] = {"ZoomIn",   "ZoomOut",  "PanLeft",
                                                  "PanRight", "PanUp",    "PanDown",
                                                  "ViewHome", "ViewBack", "ViewForward"};
        const char* name = Actions[Between(0, 8)];
        auto* action = form_.findChild<QAction*>(QString::fromLatin1(name));
        if (action != nullptr) {
            action->trigger();
        }
        what = QStringLiteral("the view's %1").arg(QString::fromLatin1(name));
    }
    if (form_.Handlers().View() != viewBefore) {
        // What a plot shows, of whatever view: a drag no longer pixel for pixel.
        plotted_ = true;
        Interrupt();
    } else {
        // No plot, a drag in progress, past the limits: nothing at all.
        noOp_ = true;
    }
    Settle();
    return what;
}

QString Exerciser::CommandStep() {
    const double kind = Uniform(0.0, 1.0);
    if (Area() > LargeArea && kind < 0.5) {
        return Resize();
    }
    if (kind < 0.22) {
        EndDragByCommand();
        plotted_ = true;
        Click(form_, MenuItem::Plot);
        repaintPending_ = false;
        return QStringLiteral("Plotta");
    }
    if (kind < 0.44) {
        EndDragByCommand();
        gridOn_ = !gridOn_;
        gridTurnedOn_ = gridOn_;
        Click(form_, MenuItem::GridOnOff);
        repaintPending_ = false;
        return gridOn_ ? QStringLiteral("Grid On") : QStringLiteral("Grid Off");
    }
    if (kind < 0.48) {
        // The items that carry no command change nothing.
        static constexpr MenuItem Inert[] = {MenuItem::Space1, MenuItem::XCoord, MenuItem::YCoord};
        const MenuItem item = Inert[Between(0, 2)];
        noOp_ = true;
        Settle();
        screenBefore_ = Screen();
        persistentBefore_ = Persistent();
        captionBefore_ = form_.Caption();
        Click(form_, item);
        return QStringLiteral("click the inert menu item %1")
            .arg(form_.MenuAction(item).objectName());
    }
    if (kind < 0.60) {
        Interrupt();
        Picture().Refresh();
        Settle();
        return QStringLiteral("Refresh the plot area");
    }
    if (kind < 0.72) {
        // Only shows again what the screen layer holds.
        Picture().update();
        form_.update();
        Settle();
        return QStringLiteral("expose");
    }
    if (kind < 0.75) {
        // A hidden window sees no release: it ends a drag at once.
        EndDragByCommand();
        form_.hide();
        Settle();
        form_.show();
        Settle();
        return QStringLiteral("hide and show the window");
    }
    if (kind < 0.93) {
        return Resize();
    }
    // Plot-area sizes the window's own layout never gives.
    static constexpr QSize Hostile[] = {{0, 0},   {0, 200}, {300, 0}, {1, 1},
                                        {1, 400}, {400, 1}, {2, 2}};
    const QSize size = Hostile[Between(0, 6)];
    Interrupt();
    PlacePlotArea(form_, Picture().x(), Picture().y(), size.width(), size.height());
    repaintPending_ = false;
    return QStringLiteral("place the plot area at %1x%2").arg(size.width()).arg(size.height());
}

}  // namespace kurvix::reliability
