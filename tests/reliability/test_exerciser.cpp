// A seeded random-event exerciser on the real window: menu commands, resizes,
// mouse presses, moves and releases with any buttons anywhere, repaints and
// exposes, with the window's invariants checked after every event.
//
// Replay a failure with the seed and step it prints:
//   KURVIX_EXERCISER_SEED=<seed> KURVIX_EXERCISER_STEPS=<step + 1> test_exerciser

#include <QApplication>
#include <QTest>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>

#include "window_rig.h"

namespace kurvix::reliability {
namespace {

constexpr std::uint64_t DefaultSeed = 1;
constexpr int DefaultSteps = 5000;
// How many of the last steps a failure report lists.
constexpr std::size_t HistoryLength = 24;
// A plot area of more pixels than this is left again after a few steps: every step
// reads both images through.
constexpr long LargeArea = 1'000'000;
// Big enough that a plot shows both curves and a grid shows its lines.
constexpr int VisibleSide = 16;

enum class CaptionState { Initial, Readout, Idle };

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

std::uint64_t SeedFromEnvironment() {
    bool ok = false;
    const std::uint64_t seed = qEnvironmentVariable("KURVIX_EXERCISER_SEED").toULongLong(&ok);
    return ok ? seed : DefaultSeed;
}

int StepsFromEnvironment() {
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("KURVIX_EXERCISER_STEPS", &ok);
    return ok && steps >= 0 ? steps : DefaultSteps;
}

// Drives one window from one seed and knows what every event it sends should do.
class Exerciser {
public:
    Exerciser(Form1& form, std::uint64_t seed) : form_(form), random_(seed) {}

    ~Exerciser() {
        // Leave no button held for whatever runs next.
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (held_ & button) {
                held_ &= ~Qt::MouseButtons(button);
                SendMouse(Picture(), QEvent::MouseButtonRelease, last_, button, held_);
            }
        }
    }

    // Sends one event or command; returns what it did.
    QString Step();

    // Empty when every invariant holds after the last step.
    QString Check();

    // How much the run exercised, so that a passing run shows it checked something.
    QString Summary() const {
        return QStringLiteral(
                   "%1 drags compared whole, %2 single-crosshair checks, %3 plots checked, "
                   "%4 steps with no plot area pixels, %5 with over a million")
            .arg(cleanDrags_)
            .arg(crosshairChecks_)
            .arg(plotsChecked_)
            .arg(emptySteps_)
            .arg(largeSteps_);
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
    QString Resize();
    // A step that is no mouse event: a drag in progress is no longer one the
    // exerciser can predict pixel for pixel.
    void Interrupt() { dragClean_ = false; }
    // Runs the event loop. A repaint a resize asked for may come only now, and
    // redraws the screen layer under a drag in progress.
    void Settle() {
        QCoreApplication::processEvents();
        if (repaintPending_) {
            repaintPending_ = false;
            Interrupt();
        }
    }
    // A menu command (by its shortcut), or hiding the window, ends a drag in
    // progress: the crosshair goes and the caption returns to the name; the button
    // is still held, but moves with it draw nothing until the next press.
    void EndDragByCommand() {
        Interrupt();
        if (pressed_) {
            pressed_ = false;
            tracking_ = false;
            caption_ = CaptionState::Idle;
        }
    }

    QString CheckAfterPlot();

    Form1& form_;
    std::mt19937_64 random_;

    // What the exerciser has sent, and so what the window should show.
    Qt::MouseButtons held_;
    QPointF last_;
    bool gridOn_ = false;
    bool pressed_ = false;   // a left press not yet released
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
};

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
    QString what = Chance(commandShare) ? CommandStep() : MouseStep();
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

QString Exerciser::Press(Qt::MouseButton button, bool doubleClick) {
    const QPointF at = AnyPosition();
    last_ = at;
    held_ |= button;
    if (button == Qt::LeftButton) {
        pressed_ = true;
        tracking_ = false;
        dragClean_ = true;
        screenAtPress_ = Screen();
        persistentAtPress_ = Persistent();
        caption_ = CaptionState::Readout;
        readout_ = UserPosition(Picture(), at);
    }
    // A double-click arrives as its own event type, in place of the second press.
    SendMouse(Picture(), doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at,
              button, held_, AnyModifiers());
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
    SendMouse(Picture(), QEvent::MouseButtonRelease, at, button, held_, AnyModifiers());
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
        readout_ = UserPosition(Picture(), at);
    }
    SendMouse(Picture(), QEvent::MouseMove, at, Qt::NoButton, held_, AnyModifiers());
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

QString Exerciser::CheckAfterPlot() {
    PictureBox& picture = Picture();
    if (picture.width() < 1 || picture.height() < 1) {
        if (!Screen().isNull() || !Persistent().isNull()) {
            return QStringLiteral("a plot area without pixels holds an image");
        }
        return {};
    }
    const PlotState& state = form_.Handlers().State();
    const auto near = [](float value, double expected) {
        return std::fabs(static_cast<double>(value) - expected) <=
               1e-6 * std::max(1.0, std::fabs(expected));
    };
    if (!near(picture.ScaleLeft(), state.XMin) ||
        !near(picture.ScaleWidth(), state.XMax - state.XMin)) {
        return QStringLiteral(
                   "after Plotta the scale runs from %1 over %2, not from XMin %3 over %4")
            .arg(static_cast<double>(picture.ScaleLeft()))
            .arg(static_cast<double>(picture.ScaleWidth()))
            .arg(state.XMin)
            .arg(state.XMax - state.XMin);
    }
    const float height = picture.ScaleHeight();
    if (!std::isfinite(height) || height == 0.0f || !std::isfinite(picture.ScaleTop())) {
        return QStringLiteral("after Plotta ScaleTop %1 ScaleHeight %2")
            .arg(static_cast<double>(picture.ScaleTop()))
            .arg(static_cast<double>(height));
    }
    if (picture.width() >= VisibleSide && picture.height() >= VisibleSide) {
        const QImage& persistent = Persistent();
        if (!Contains(persistent, Red) || !Contains(persistent, Green)) {
            return QStringLiteral("after Plotta the plot area lacks a red or a green curve");
        }
    }
    return {};
}

QString Exerciser::Check() {
    // The grid item: exactly one of its two captions, the grid state, shown as is.
    const std::string gridCaption = form_.MenuCaption(MenuItem::GridOnOff);
    if (gridCaption != "Grid On" && gridCaption != "Grid Off") {
        return QStringLiteral("grid item reads \"%1\"").arg(QString::fromStdString(gridCaption));
    }
    if ((gridCaption == "Grid Off") != gridOn_ || form_.Handlers().GridIsOn() != gridOn_) {
        return QStringLiteral("grid item reads \"%1\" after the grid was turned %2")
            .arg(QString::fromStdString(gridCaption))
            .arg(gridOn_ ? QStringLiteral("on") : QStringLiteral("off"));
    }
    if (form_.MenuAction(MenuItem::GridOnOff).text() != QString::fromStdString(gridCaption)) {
        return QStringLiteral("grid item shows \"%1\" but reads \"%2\"")
            .arg(form_.MenuAction(MenuItem::GridOnOff).text(), QString::fromStdString(gridCaption));
    }

    // The window caption.
    const std::string caption = form_.Caption();
    if (!IsCaption(caption)) {
        return QStringLiteral("caption \"%1\"").arg(QString::fromStdString(caption));
    }
    if (form_.windowTitle() != QString::fromStdString(caption)) {
        return QStringLiteral("window title \"%1\" for caption \"%2\"")
            .arg(form_.windowTitle(), QString::fromStdString(caption));
    }
    switch (caption_) {
        case CaptionState::Initial:
            if (caption != "Kurvixx") {
                return QStringLiteral("caption \"%1\" before any press")
                    .arg(QString::fromStdString(caption));
            }
            break;
        case CaptionState::Idle:
            if (caption != "Kurvix") {
                return QStringLiteral("caption \"%1\" after a release")
                    .arg(QString::fromStdString(caption));
            }
            break;
        case CaptionState::Readout:
            if (QString problem = ReadoutMismatch(caption, readout_); !problem.isEmpty()) {
                return problem;
            }
            break;
    }

    // The persistent image holds the curves on white and nothing else; the screen
    // adds at most the grid, its ticks and a crosshair over them.
    const QImage& persistent = Persistent();
    const QImage& screen = Screen();
    emptySteps_ += Area() == 0 ? 1 : 0;
    largeSteps_ += Area() > LargeArea ? 1 : 0;
    if (persistent.size() != screen.size()) {
        return QStringLiteral("the layers differ in size");
    }
    if (QString problem = FirstPixelFailing(
            persistent, [](QRgb p) { return IsCurveColour(p); }, "persistent");
        !problem.isEmpty()) {
        return problem;
    }
    if (QString problem = FirstPixelFailing(
            screen, [](QRgb p) { return IsScreenColour(p); }, "screen");
        !problem.isEmpty()) {
        return problem;
    }

    if (!pressed_) {
        // No crosshair anywhere: where the screen differs from the persistent image
        // it shows the grid, and with the grid off it does not differ at all.
        const int width = screen.width();
        const int height = screen.height();
        for (int y = 0; y < height; ++y) {
            const auto* s = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
            const auto* p = reinterpret_cast<const QRgb*>(persistent.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (s[x] != p[x] && (!gridOn_ || !IsGridColour(s[x]))) {
                    return QStringLiteral("no button held, yet screen pixel (%1, %2) is %3 over %4")
                        .arg(x)
                        .arg(y)
                        .arg(Hex(s[x]))
                        .arg(Hex(p[x]));
                }
            }
        }
    }

    if (pressed_ && dragClean_) {
        // Crosshair moves draw on the screen only, one crosshair at a time.
        if (QString problem =
                FirstDifference(persistent, persistentAtPress_, "during a drag, persistent");
            !problem.isEmpty()) {
            return problem;
        }
        crosshairChecks_ += tracking_ ? 1 : 0;
        const QString problem =
            tracking_ ? OneCrosshairAt(screen, screenAtPress_, crosshairAt_)
                      : FirstDifference(screen, screenAtPress_, "after a press, screen");
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    if (releasedClean_) {
        ++cleanDrags_;
        if (QString problem = FirstDifference(screen, screenAtPress_, "after the drag, screen");
            !problem.isEmpty()) {
            return problem;
        }
        if (QString problem =
                FirstDifference(persistent, persistentAtPress_, "after the drag, persistent");
            !problem.isEmpty()) {
            return problem;
        }
    }

    if (plotted_) {
        ++plotsChecked_;
        if (QString problem = CheckAfterPlot(); !problem.isEmpty()) {
            return problem;
        }
    }
    const bool roomForGrid = Picture().width() >= VisibleSide && Picture().height() >= VisibleSide;
    if ((gridTurnedOn_ || (plotted_ && gridOn_)) && !pressed_ && roomForGrid &&
        !Contains(screen, GridGrey)) {
        return QStringLiteral("the grid is on but not on the screen");
    }
    if (noOp_) {
        if (QString problem = FirstDifference(screen, screenBefore_, "after an inert item, screen");
            !problem.isEmpty()) {
            return problem;
        }
        if (QString problem =
                FirstDifference(persistent, persistentBefore_, "after an inert item, persistent");
            !problem.isEmpty()) {
            return problem;
        }
        if (caption != captionBefore_) {
            return QStringLiteral("an inert item changed the caption");
        }
    }
    return {};
}

}  // namespace
}  // namespace kurvix::reliability

using kurvix::Form1;
using kurvix::reliability::Exerciser;

class TestExerciser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void randomEvents();
};

void TestExerciser::randomEvents() {
    const std::uint64_t seed = kurvix::reliability::SeedFromEnvironment();
    const int steps = kurvix::reliability::StepsFromEnvironment();
    qInfo("seed %llu, %d steps", static_cast<unsigned long long>(seed), steps);

    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    Exerciser exerciser(form, seed);
    std::deque<QString> history;
    QString problem = exerciser.Check();
    QVERIFY2(problem.isEmpty(),
             qPrintable(QStringLiteral("seed %1, at start: %2").arg(seed).arg(problem)));
    for (int step = 0; step < steps; ++step) {
        history.push_back(QStringLiteral("%1: %2").arg(step).arg(exerciser.Step()));
        if (history.size() > kurvix::reliability::HistoryLength) {
            history.pop_front();
        }
        problem = exerciser.Check();
        if (!problem.isEmpty()) {
            QStringList report;
            report
                << QStringLiteral("seed %1, step %2: %3").arg(seed).arg(step).arg(problem)
                << QStringLiteral(
                       "replay: KURVIX_EXERCISER_SEED=%1 KURVIX_EXERCISER_STEPS=%2 test_exerciser")
                       .arg(seed)
                       .arg(step + 1)
                << QStringLiteral("last steps:");
            for (const QString& line : history) {
                report << QStringLiteral("  ") + line;
            }
            QFAIL(qPrintable(report.join(QLatin1Char('\n'))));
        }
    }
    qInfo("%s", qPrintable(exerciser.Summary()));
}

QTEST_MAIN(TestExerciser)
#include "test_exerciser.moc"
