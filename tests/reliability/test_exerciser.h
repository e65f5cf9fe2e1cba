// The seeded random-event exerciser: one window driven from one seed, with what
// every event it sends should do. Its steps are in test_exerciser_steps.cpp, the
// invariants checked after each step in test_exerciser_checks.cpp.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <random>
#include <string>

#include "platform/plotarea/picture_box.h"
#include "platform/window/form1.h"
#include "platform/window/surface_widget.h"

namespace kurvix::reliability {

// A plot area of more pixels than this is left again after a few steps: every step
// reads both images through.
constexpr long LargeArea = 1'000'000;
// Big enough that a plot shows both curves and a grid shows its lines.
constexpr int VisibleSide = 16;

enum class CaptionState { Initial, Readout, Idle };

// Drives one window from one seed and knows what every event it sends should do.
class Exerciser {
public:
    Exerciser(Form1& form, std::uint64_t seed) : form_(form), random_(seed) {
        // Each layout of the client area ends a middle-button drag: the picture it
        // began on is gone. A resize to the same size, or of a window taken off the
        // screen, lays out nothing.
        layouts_ = QObject::connect(&form.Canvas(), &SurfaceWidget::Resized,
                                    [this] { viewDrag_ = Form1Handlers::ViewDrag::None; });
    }

    // Leaves no button held for whatever runs next.
    ~Exerciser();
    Exerciser(const Exerciser&) = delete;
    Exerciser& operator=(const Exerciser&) = delete;

    // Sends one event or command; returns what it did.
    QString Step();

    // Empty when every invariant holds after the last step.
    QString Check();

    // How much the run exercised, so that a passing run shows it checked something.
    QString Summary() const {
        return QStringLiteral(
                   "%1 drags compared whole, %2 single-crosshair checks, %3 plots checked, "
                   "%4 steps with no plot area pixels, %5 with over a million, %6 in a pan "
                   "and %7 drawing a box")
            .arg(cleanDrags_)
            .arg(crosshairChecks_)
            .arg(plotsChecked_)
            .arg(emptySteps_)
            .arg(largeSteps_)
            .arg(panSteps_)
            .arg(boxSteps_);
    }

private:
    PictureBox& Picture() { return form_.Picture1(); }
    const QImage& Screen() { return form_.Picture1().ScreenImage(); }
    const QImage& Persistent() { return form_.Picture1().PersistentImage(); }
    long Area() { return static_cast<long>(Picture().width()) * Picture().height(); }

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

    QPointF AnyPosition();
    Qt::KeyboardModifiers AnyModifiers();
    // One of the buttons held, or of those not held; NoButton if there is none.
    Qt::MouseButton AnyButton(bool held);
    QSize AnyClientSize();

    QString MouseStep();
    QString Press(Qt::MouseButton button, bool doubleClick);
    QString Release(Qt::MouseButton button);
    QString Move();
    QString CommandStep();
    // The wheel over the plot area, or a key that zooms, pans or goes through the
    // views: a new drawing when a plot is shown and no drag is in progress,
    // nothing at all otherwise.
    QString ViewStep();
    QString Resize();
    // Notes that the view changed since `before`: a new drawing to check, and a
    // crosshair drag no longer predictable pixel for pixel.
    void NoteViewChange(const std::optional<PlotView>& before);
    // A step that is no mouse event: a drag in progress is no longer one the
    // exerciser can predict pixel for pixel.
    void Interrupt() { dragClean_ = false; }
    // Runs the event loop. A repaint a resize asked for may come only now, and
    // redraws the screen layer under a drag in progress.
    void Settle();
    // A menu command (by its shortcut), or hiding the window, ends a drag in
    // progress: the crosshair goes and the caption returns to the name; the button
    // is still held, but moves with it draw nothing until the next press.
    void EndDragByCommand();

    QString CheckAfterPlot();
    // What the readout should name for the pointer at `at`: in a zoomed view the
    // view's own range in 64 bits, as the surface's 32-bit scale is a rounding of
    // it that a pointer far outside the area would multiply.
    QPointF ReadoutAt(QPointF at);
    // How far a zoomed view's readout may stray: its positions go to the surface
    // as 32-bit floats relative to the view's centre. 0 in the default view.
    double ViewExtent() const {
        const ViewFrame& frame = form_.Handlers().Frame();
        if (frame.IsPlain()) {
            return 0.0;
        }
        const PlotView view = form_.Handlers().Scene().scale.view;
        return std::max(view.Width(), view.Height()) +
               std::max(std::abs(frame.originX), std::abs(frame.originY));
    }

    Form1& form_;
    std::mt19937_64 random_;
    QMetaObject::Connection layouts_;

    // What the exerciser has sent, and so what the window should show.
    Qt::MouseButtons held_;
    QPointF last_;
    bool gridOn_ = false;
    bool pressed_ = false;  // a left press not yet released
    // A middle press not yet released that pans, or with Shift draws a box.
    Form1Handlers::ViewDrag viewDrag_ = Form1Handlers::ViewDrag::None;
    bool tracking_ = false;  // a left-only move since that press
    bool dragClean_ = false;
    bool repaintPending_ = false;
    QPointF crosshairAt_;
    QImage screenAtPress_;
    QImage persistentAtPress_;
    CaptionState caption_ = CaptionState::Initial;
    QPointF readout_;

    // Checks that belong to the step just taken.
    bool releasedClean_ = false;
    bool plotted_ = false;
    bool gridTurnedOn_ = false;
    bool noOp_ = false;
    QImage screenBefore_;
    QImage persistentBefore_;
    std::string captionBefore_;

    int cleanDrags_ = 0;
    int crosshairChecks_ = 0;
    int plotsChecked_ = 0;
    int emptySteps_ = 0;
    int largeSteps_ = 0;
    int panSteps_ = 0;
    int boxSteps_ = 0;
};

}  // namespace kurvix::reliability
