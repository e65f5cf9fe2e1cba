// The real handlers through the real Form1 and PictureBox, offscreen.

#include <benchmark/benchmark.h>

#include <optional>

#include <QPoint>
#include <chrono>

#include "alloc_counter.h"
#include "geometry.h"
#include "model/scale_to_curves.h"
#include "real_window.h"
#include "render/grid.h"
#include "render/plot_context.h"
#include "render/plot_curves.h"
#include "ui/crosshair.h"

namespace kurvix::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Time spent in the untimed part of each iteration, reported beside the timed one.
class SideTimer {
public:
    void Start() { started_ = Clock::now(); }
    void Stop() { total_ += Clock::now() - started_; }
    double Microseconds() const {
        return std::chrono::duration<double, std::micro>(total_).count();
    }

private:
    Clock::time_point started_;
    Clock::duration total_{};
};

void ReportAllocations(benchmark::State& state, const AllocationMeter& meter) {
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(meter.Total()), benchmark::Counter::kAvgIterations);
}

// "Plotta" through Form1Handlers::PlotCommand. The timed part is the handler; the
// repaints it queues are processed after it, untimed, and reported as paint_us.
void RunPlotCommand(benchmark::State& state, bool gridOn) {
    RealWindow window(static_cast<int>(state.range(0)));
    if (gridOn) {
        window.Handlers().GridToggle();
    }
    window.Handlers().PlotCommand();
    RealWindow::ProcessPending();
    if (window.Handlers().GridIsOn() != gridOn) {
        state.SkipWithError("grid state not as wanted");
        return;
    }
    AllocationMeter allocations;
    SideTimer paint;
    for (auto _ : state) {
        allocations.Start();
        window.Handlers().PlotCommand();
        allocations.Stop();
        state.PauseTiming();
        paint.Start();
        RealWindow::ProcessPending();
        paint.Stop();
        state.ResumeTiming();
    }
    ReportAllocations(state, allocations);
    state.counters["paint_us"] =
        benchmark::Counter(paint.Microseconds(), benchmark::Counter::kAvgIterations);
}

void PlotCommand(benchmark::State& state) {
    RunPlotCommand(state, false);
}

// "Plotta" until it is on the screen: the handler and the repaints it causes, all
// timed. The plot handler leaves the labels and titles to the window's repaint, so
// this is the run to hold against a floor that draws them.
void PlotCommandFrame(benchmark::State& state) {
    RealWindow window(static_cast<int>(state.range(0)));
    window.Handlers().PlotCommand();
    RealWindow::ProcessPending();
    AllocationMeter allocations;
    for (auto _ : state) {
        allocations.Start();
        window.Handlers().PlotCommand();
        RealWindow::ProcessPending();
        allocations.Stop();
    }
    ReportAllocations(state, allocations);
}

// A new size, then the first "Plotta", nothing warmed: each iteration resizes the
// window to a size not used before in this process (its plot area a few pixels
// wider or narrower than W, so that its fonts are new too) and chooses "Plotta",
// both processed until on the screen and both timed, as in FloorPlotCold: a plain
// program makes its image in the resize, Kurvix its layers in the first drawing.
// The window has plotted once before, at W. The offsets continue from one run to
// the next.
class ColdPlot : public benchmark::Fixture {
protected:
    FreshSizes sizes_;
};

BENCHMARK_DEFINE_F(ColdPlot, PlotCommandCold)(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    RealWindow window(width);
    window.Handlers().PlotCommand();
    RealWindow::ProcessPending();
    AllocationMeter allocations;
    for (auto _ : state) {
        allocations.Start();
        window.ResizeForPlotWidth(width + sizes_.NextOffset());
        window.Handlers().PlotCommand();
        RealWindow::ProcessPending();
        allocations.Stop();
    }
    ReportAllocations(state, allocations);
}

void PlotCommandGrid(benchmark::State& state) {
    RunPlotCommand(state, true);
}

// One held-button move: the handler erases the old crosshair, draws the new one and
// sets the caption; the repaint it causes is processed inside the timing.
void CrosshairMove(benchmark::State& state) {
    RealWindow window(static_cast<int>(state.range(0)));
    window.Handlers().PlotCommand();
    RealWindow::ProcessPending();
    const WindowGeometry& g = window.Geometry();
    const QPoint positions[2] = {QPoint(g.plotWidth / 3, g.plotHeight / 3),
                                 QPoint(2 * g.plotWidth / 3, 2 * g.plotHeight / 3)};
    int current = 0;
    window.Press(positions[current]);
    window.MoveHeld(positions[current]);
    RealWindow::ProcessPending();

    const PaintCounter paints(&window.Picture());
    const long long paintsBefore = paints.Count();
    AllocationMeter allocations;
    for (auto _ : state) {
        current ^= 1;
        allocations.Start();
        window.MoveHeld(positions[current]);
        RealWindow::ProcessPending();
        allocations.Stop();
    }
    window.Release(positions[current]);
    RealWindow::ProcessPending();
    ReportAllocations(state, allocations);
    state.counters["paints_per_iter"] = benchmark::Counter(
        static_cast<double>(paints.Count() - paintsBefore), benchmark::Counter::kAvgIterations);
}

// PictureBox::Refresh() with the grid on, processed: the repaint shows the
// persistent image and the Paint handler lays the grid again.
void Repaint(benchmark::State& state) {
    RealWindow window(static_cast<int>(state.range(0)));
    window.Handlers().GridToggle();
    window.Handlers().PlotCommand();
    RealWindow::ProcessPending();
    AllocationMeter allocations;
    for (auto _ : state) {
        allocations.Start();
        window.Picture().Refresh();
        RealWindow::ProcessPending();
        allocations.Stop();
    }
    ReportAllocations(state, allocations);
}

// The whole plot area repainted by Qt, as when the window is uncovered.
void RepaintExposed(benchmark::State& state) {
    RealWindow window(static_cast<int>(state.range(0)));
    window.Handlers().GridToggle();
    window.Handlers().PlotCommand();
    RealWindow::ProcessPending();
    AllocationMeter allocations;
    for (auto _ : state) {
        allocations.Start();
        window.Picture().repaint();
        allocations.Stop();
    }
    ReportAllocations(state, allocations);
}

// --- Heap allocations of the drawing routines, called directly on the real plot
// area. The queued flushes each call leaves are processed between calls, untimed
// and uncounted.

struct RoutineRig {
    explicit RoutineRig(int plotWidth)
        : window(plotWidth),
          state(window.Handlers().State()),
          context{state, curves, window.Picture(), window.Form()} {
        window.Handlers().PlotCommand();
        RealWindow::ProcessPending();
        // The table is filled once per width, as the window's own is by its first plot.
        const auto steps = static_cast<Count>(plotWidth);
        for (int curve = 1; curve <= 3; ++curve) {
            curves.Values(curve, state.XMin, state.XMax, steps);
        }
    }
    RealWindow window;
    PlotState state;
    CurveTable curves;
    PlotContext context;
};

template <typename Routine>
void RunRoutine(benchmark::State& state, PictureBox& picture, Routine routine) {
    // Once before counting: the first call may make what later ones reuse (the
    // screen layer, made by the first drawing on it).
    {
        const PictureBox::UpdateBatch batch(picture);
        routine();
    }
    RealWindow::ProcessPending();
    AllocationMeter allocations;
    for (auto _ : state) {
        // As inside the window's event handlers: the drawing collects what changed
        // and the batch's end hands it to Qt, outside the count.
        std::optional<PictureBox::UpdateBatch> batch(std::in_place, picture);
        allocations.Start();
        routine();
        allocations.Stop();
        batch.reset();
        state.PauseTiming();
        RealWindow::ProcessPending();
        state.ResumeTiming();
    }
    ReportAllocations(state, allocations);
}

void AllocScaleToCurves(benchmark::State& state) {
    RoutineRig rig(static_cast<int>(state.range(0)));
    const auto steps = static_cast<Count>(state.range(0));
    RunRoutine(state, rig.window.Picture(), [&rig, steps] {
        ScaleToCurves(rig.state, rig.curves, rig.window.Picture(), rig.state.XMin, rig.state.XMax,
                      steps);
    });
}

void AllocPlotCurves(benchmark::State& state) {
    RoutineRig rig(static_cast<int>(state.range(0)));
    const auto steps = static_cast<Count>(state.range(0));
    RunRoutine(state, rig.window.Picture(),
               [&rig, steps] { PlotCurves(rig.context, rig.state.XMin, rig.state.XMax, steps); });
}

void AllocDrawGrid(benchmark::State& state) {
    RoutineRig rig(static_cast<int>(state.range(0)));
    RunRoutine(state, rig.window.Picture(), [&rig] { DrawGrid(rig.context); });
}

// The crosshair's drawing as a move does it: the old one erased, the new one drawn,
// with the exclusive-or pen a press sets up.
void AllocCrosshair(benchmark::State& state) {
    RoutineRig rig(static_cast<int>(state.range(0)));
    PictureBox& picture = rig.window.Picture();
    const float left = picture.ScaleLeft();
    const float top = picture.ScaleTop();
    const float width = picture.ScaleWidth();
    const float height = picture.ScaleHeight();
    const float xs[2] = {left + width / 3, left + 2 * width / 3};
    const float ys[2] = {top + height / 3, top + 2 * height / 3};
    rig.window.Press(QPoint(1, 1));
    picture.SetDrawMode(DrawMode::Xor);
    int current = 0;
    DrawCrosshair(picture, xs[current], ys[current]);
    RunRoutine(state, picture, [&picture, &xs, &ys, &current] {
        DrawCrosshair(picture, xs[current], ys[current]);
        current ^= 1;
        DrawCrosshair(picture, xs[current], ys[current]);
    });
    rig.window.Release(QPoint(1, 1));
}

void PlotSizes(benchmark::internal::Benchmark* b) {
    for (const int width : PlotWidths) {
        b->Arg(width);
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(PlotCommand)->Apply(PlotSizes);
BENCHMARK(PlotCommandGrid)->Apply(PlotSizes);
BENCHMARK(PlotCommandFrame)->Apply(PlotSizes);
BENCHMARK_REGISTER_F(ColdPlot, PlotCommandCold)
    ->Name("PlotCommandCold")
    ->Apply(PlotSizes)
    ->Iterations(ColdIterations);
BENCHMARK(CrosshairMove)->Apply(PlotSizes);
BENCHMARK(Repaint)->Apply(PlotSizes);
BENCHMARK(RepaintExposed)->Apply(PlotSizes);
BENCHMARK(AllocScaleToCurves)->Name("Alloc/ScaleToCurves")->Apply(PlotSizes);
BENCHMARK(AllocPlotCurves)->Name("Alloc/PlotCurves")->Apply(PlotSizes);
BENCHMARK(AllocDrawGrid)->Name("Alloc/DrawGrid")->Apply(PlotSizes);
BENCHMARK(AllocCrosshair)->Name("Alloc/Crosshair")->Apply(PlotSizes);

}  // namespace

}  // namespace kurvix::bench
