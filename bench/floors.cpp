// The floors: the least work Qt needs for the picture each real benchmark produces,
// written straight against QImage and QPainter with everything that is not drawing
// computed beforehand.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "floor_scene.h"
#include "geometry.h"

namespace kurvix::bench {

namespace {

// A white RGB32 image whose pixels start on a page boundary. Where two images sit
// relative to each other matters here: glibc copies each 1920-pixel line with
// "rep movsb", which on this AMD machine runs ten times slower when destination
// and source differ by a few bytes modulo 4096, as two malloc'd heap blocks do. A
// floor must not depend on the allocator's history, so its images are aligned.
QImage WhiteImage(int width, int height) {
    const qsizetype bytesPerLine = static_cast<qsizetype>(width) * 4;
    const std::size_t bytes =
        static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height);
    constexpr std::size_t Page = 4096;
    void* pixels = std::aligned_alloc(Page, (bytes + Page - 1) / Page * Page);
    QImage image(
        static_cast<uchar*>(pixels), width, height, bytesPerLine, QImage::Format_RGB32,
        [](void* data) { std::free(data); }, pixels);
    image.fill(Qt::white);
    return image;
}

void DrawPlotLayer(QPainter& painter, const FloorScene& scene) {
    for (const QRect& dot : scene.dots1) {
        painter.fillRect(dot, scene.colour1);
    }
    for (const QRect& dot : scene.dots2) {
        painter.fillRect(dot, scene.colour2);
    }
    painter.setPen(QPen(scene.colour1, 1));
    painter.drawPolyline(scene.curve1.data(), static_cast<int>(scene.curve1.size()));
    painter.setPen(QPen(scene.colour2, 1));
    painter.drawPolyline(scene.curve2.data(), static_cast<int>(scene.curve2.size()));
}

void DrawWindowTexts(QPainter& painter, const FloorScene& scene) {
    painter.setPen(scene.textColour);
    painter.setFont(scene.windowFont);
    for (const PlacedText& text : scene.windowTexts) {
        painter.drawText(text.baseline, text.text);
    }
    painter.setFont(scene.titleFont);
    painter.drawText(scene.graphTitle.baseline, scene.graphTitle.text);
}

// The plot: dots and both curves with one painter into the plot-area image, the
// labels and titles with one painter into the window-surface image, which is where
// the real window prints them.
void FloorPlot(benchmark::State& state) {
    const FloorScene scene = MakeFloorScene(static_cast<int>(state.range(0)));
    const WindowGeometry& g = scene.geometry;
    QImage plot = WhiteImage(g.plotWidth, g.plotHeight);
    QImage window = WhiteImage(g.clientWidth, g.clientHeight);
    for (auto _ : state) {
        QPainter plotPainter(&plot);
        DrawPlotLayer(plotPainter, scene);
        plotPainter.end();
        QPainter textPainter(&window);
        DrawWindowTexts(textPainter, scene);
        textPainter.end();
    }
    state.counters["segments"] =
        static_cast<double>(scene.curve1.size() - 1 + scene.curve2.size() - 1);
}

// FloorPlot's two halves, to show where its time goes.
void FloorPlotCurves(benchmark::State& state) {
    const FloorScene scene = MakeFloorScene(static_cast<int>(state.range(0)));
    QImage plot = WhiteImage(scene.geometry.plotWidth, scene.geometry.plotHeight);
    for (auto _ : state) {
        QPainter painter(&plot);
        DrawPlotLayer(painter, scene);
        painter.end();
    }
}

void FloorPlotTexts(benchmark::State& state) {
    const FloorScene scene = MakeFloorScene(static_cast<int>(state.range(0)));
    QImage window = WhiteImage(scene.geometry.clientWidth, scene.geometry.clientHeight);
    for (auto _ : state) {
        QPainter painter(&window);
        DrawWindowTexts(painter, scene);
        painter.end();
    }
}

// The curve arithmetic alone, once per pixel column per curve, mapped to pixels:
// what FloorPlot takes as given.
void CurveMath(benchmark::State& state) {
    FloorScene scene = MakeFloorScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.ComputeCurves();
        benchmark::DoNotOptimize(scene.curve1.data());
        benchmark::DoNotOptimize(scene.curve2.data());
    }
}

constexpr std::uint32_t CrosshairXor = 0x00ffff00;  // RGB(255, 255, 0)

void XorColumn(QImage& image, int x) {
    auto* pixel = reinterpret_cast<std::uint32_t*>(image.bits()) + x;
    const auto stride = static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4);
    for (int y = 0; y < image.height(); ++y, pixel += stride) {
        *pixel ^= CrosshairXor;
    }
}

void XorRow(QImage& image, int y) {
    auto* pixel = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        pixel[x] ^= CrosshairXor;
    }
}

// One crosshair move: the old two lines erased and the new two drawn by XOR into
// the screen image's pixels, then only those four 1-pixel strips copied into a
// window-sized image, as a repaint of the dirty strips into a backing store does.
void FloorCrosshair(benchmark::State& state) {
    const WindowGeometry g = GeometryForPlotWidth(static_cast<int>(state.range(0)));
    QImage screen = WhiteImage(g.plotWidth, g.plotHeight);
    QImage window = WhiteImage(g.clientWidth, g.clientHeight);
    const QPoint positions[2] = {QPoint(g.plotWidth / 3, g.plotHeight / 3),
                                 QPoint(2 * g.plotWidth / 3, 2 * g.plotHeight / 3)};
    int current = 0;
    XorColumn(screen, positions[current].x());
    XorRow(screen, positions[current].y());
    const QPoint offset(g.plotLeft, g.plotTop);
    for (auto _ : state) {
        const QPoint old = positions[current];
        current ^= 1;
        const QPoint now = positions[current];
        XorColumn(screen, old.x());
        XorRow(screen, old.y());
        XorColumn(screen, now.x());
        XorRow(screen, now.y());

        QPainter painter(&window);
        for (const QPoint& p : {old, now}) {
            const QRect column(p.x(), 0, 1, g.plotHeight);
            const QRect row(0, p.y(), g.plotWidth, 1);
            painter.drawImage(column.translated(offset), screen, column);
            painter.drawImage(row.translated(offset), screen, row);
        }
        painter.end();
    }
}

// One copy of the persistent image, the least a repaint of the whole area can do.
void FloorRepaint(benchmark::State& state) {
    const WindowGeometry g = GeometryForPlotWidth(static_cast<int>(state.range(0)));
    QImage persistent = WhiteImage(g.plotWidth, g.plotHeight);
    QImage target = WhiteImage(g.plotWidth, g.plotHeight);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(0, 0, persistent);
        painter.end();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            persistent.sizeInBytes());
}

void PlotSizes(benchmark::internal::Benchmark* b) {
    for (const int width : PlotWidths) {
        b->Arg(width);
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(FloorPlot)->Apply(PlotSizes);
BENCHMARK(FloorPlotCurves)->Apply(PlotSizes);
BENCHMARK(FloorPlotTexts)->Apply(PlotSizes);
BENCHMARK(CurveMath)->Apply(PlotSizes);
BENCHMARK(FloorCrosshair)->Apply(PlotSizes);
BENCHMARK(FloorRepaint)->Apply(PlotSizes);

}  // namespace

}  // namespace kurvix::bench
