// The floors: what a plain Qt program needs for the picture each real benchmark
// produces, drawn the ordinary QPainter way (plain_picture.h, the code of the plain
// Qt peer), with everything that is not drawing computed beforehand unless the real
// benchmark computes it too.

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "geometry.h"
#include "model/curves.h"
#include "model/plot_state.h"
#include "model/random_source.h"
#include "model/startup.h"
#include "plain_picture.h"

namespace kurvix::bench {

namespace {

PlotState DefaultState() {
    PlotState state;
    DefaultRandomSource random;
    StartUp(state, random);
    return state;
}

PlainLayout LayoutFor(const WindowGeometry& g) {
    // Offscreen, the window has no frame: its outer width is the client width.
    return LayoutForClient(QSize(g.clientWidth, g.clientHeight), g.clientWidth);
}

// An RGB32 image of one colour whose pixels start on a page boundary. Where two
// images sit relative to each other matters: glibc copies each 1920-pixel line with
// "rep movsb", which on AMD machines runs ten times slower when destination and
// source differ by a few bytes modulo 4096, as two malloc'd heap blocks do. A
// floor must not depend on the allocator's history, so its lasting images are
// aligned.
QImage AlignedImage(int width, int height, const QColor& colour) {
    const qsizetype bytesPerLine = static_cast<qsizetype>(width) * 4;
    const std::size_t bytes =
        static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height);
    constexpr std::size_t Page = 4096;
    void* pixels = std::aligned_alloc(Page, (bytes + Page - 1) / Page * Page);
    QImage image(
        static_cast<uchar*>(pixels), width, height, bytesPerLine, QImage::Format_RGB32,
        [](void* data) { std::free(data); }, pixels);
    image.fill(colour);
    return image;
}

// The boxes the texts take on the window, as the plain program hands them to
// update().
std::vector<QRect> TextBoxes(const PlainPicture& picture) {
    std::vector<QRect> boxes;
    const QFontMetricsF metrics(picture.windowFont);
    for (const PlacedText& text : picture.texts) {
        boxes.push_back(metrics.boundingRect(text.text).translated(text.baseline).toAlignedRect());
    }
    const QFontMetricsF titleMetrics(picture.titleFont);
    boxes.push_back(titleMetrics.boundingRect(picture.graphTitle.text)
                        .translated(picture.graphTitle.baseline)
                        .toAlignedRect());
    return boxes;
}

// "Plotta" on the screen: the dots and curves into the plot-area image, then on
// the window (the backing store) the texts' boxes filled with the surface colour,
// the texts drawn with drawText in the window font at this size, and the plot area
// copied in, as the plain program's repaint does.
void PaintFrame(QImage& plot, QImage& window, const PlainPicture& picture,
                const std::vector<QRect>& boxes) {
    QPainter plotPainter(&plot);
    PaintPlot(plotPainter, picture);
    plotPainter.end();
    QPainter windowPainter(&window);
    for (const QRect& box : boxes) {
        windowPainter.fillRect(box, PlainSurfaceColour);
    }
    PaintTexts(windowPainter, picture);
    windowPainter.drawImage(picture.layout.plot.topLeft(), plot);
    windowPainter.end();
}

void FloorPlot(benchmark::State& state) {
    const WindowGeometry g = GeometryForPlotWidth(static_cast<int>(state.range(0)));
    const PlainPicture picture = ComposePicture(DefaultState(), LayoutFor(g));
    const std::vector<QRect> boxes = TextBoxes(picture);
    QImage plot = AlignedImage(g.plotWidth, g.plotHeight, Qt::white);
    QImage window = AlignedImage(g.clientWidth, g.clientHeight, PlainSurfaceColour);
    for (auto _ : state) {
        PaintFrame(plot, window, picture, boxes);
    }
    state.counters["segments"] =
        static_cast<double>(picture.curve1.size() - 1 + picture.curve2.size() - 1);
}

// FloorPlot's parts, to show where its time goes.
void FloorPlotCurves(benchmark::State& state) {
    const WindowGeometry g = GeometryForPlotWidth(static_cast<int>(state.range(0)));
    const PlainPicture picture = ComposePicture(DefaultState(), LayoutFor(g));
    QImage plot = AlignedImage(g.plotWidth, g.plotHeight, Qt::white);
    for (auto _ : state) {
        QPainter painter(&plot);
        PaintPlot(painter, picture);
        painter.end();
    }
}

void FloorPlotTexts(benchmark::State& state) {
    const WindowGeometry g = GeometryForPlotWidth(static_cast<int>(state.range(0)));
    const PlainPicture picture = ComposePicture(DefaultState(), LayoutFor(g));
    QImage window = AlignedImage(g.clientWidth, g.clientHeight, PlainSurfaceColour);
    for (auto _ : state) {
        QPainter painter(&window);
        PaintTexts(painter, picture);
        painter.end();
    }
}

// The curve arithmetic alone, each curve once per pixel column: what a cold plot
// computes and a repeated one no longer does.
void CurveMath(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    std::vector<double> values(2 * static_cast<std::size_t>(steps) + 1);
    for (auto _ : state) {
        const double dx = 4.0 / steps;
        for (int i = 0; i <= steps; ++i) {
            values[static_cast<std::size_t>(i)] = Curve1(dx * i);
        }
        for (int i = 0; i < steps; ++i) {
            values[static_cast<std::size_t>(steps + 1 + i)] = Curve2(dx * i);
        }
        benchmark::DoNotOptimize(values.data());
    }
}

// A new size, then the first plot, nothing warmed, as the plain program does it:
// each iteration a window size not used before in this process (its plot area
// a few pixels wider or narrower than W, so that its fonts are new too), the plot
// image made and cleared and the backing store made anew at that size, the curves
// computed, the texts laid out in fonts of that size, then the whole window painted
// (surface, plot area, texts). The offsets continue from one run to the next.
class ColdFloor : public benchmark::Fixture {
protected:
    FreshSizes sizes_;
};

BENCHMARK_DEFINE_F(ColdFloor, FloorPlotCold)(benchmark::State& state) {
    const PlotState plotState = DefaultState();
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const WindowGeometry g = GeometryForPlotWidth(width + sizes_.NextOffset());
        const PlainLayout layout = LayoutFor(g);
        QImage window(layout.client, QImage::Format_RGB32);
        QImage plot(layout.plot.size(), QImage::Format_RGB32);
        plot.fill(Qt::white);
        const PlainPicture picture = ComposePicture(plotState, layout);
        QPainter plotPainter(&plot);
        PaintPlot(plotPainter, picture);
        plotPainter.end();
        QPainter windowPainter(&window);
        windowPainter.fillRect(window.rect(), PlainSurfaceColour);
        PaintTexts(windowPainter, picture);
        windowPainter.drawImage(layout.plot.topLeft(), plot);
        windowPainter.end();
        benchmark::DoNotOptimize(window.constBits());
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
// the screen image's pixels, the caption set to the position, and only the four
// 1-pixel strips copied into a window-sized image, as a repaint of the dirty strips
// into a backing store does.
void FloorCrosshair(benchmark::State& state) {
    const WindowGeometry g = GeometryForPlotWidth(static_cast<int>(state.range(0)));
    QImage screen = AlignedImage(g.plotWidth, g.plotHeight, Qt::white);
    QImage window = AlignedImage(g.clientWidth, g.clientHeight, PlainSurfaceColour);
    QWidget titled;
    titled.show();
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
        titled.setWindowTitle(QStringLiteral("X: %1  Y: %2")
                                  .arg(QString::number(4.0 * now.x() / g.plotWidth, 'g', 8),
                                       QString::number(21.0 * now.y() / g.plotHeight, 'g', 8)));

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

// A repaint of the plot area with the grid on, the plain way: the persistent image
// copied whole into the backing store and the grid drawn over it with QPainter.
void FloorRepaint(benchmark::State& state) {
    const WindowGeometry g = GeometryForPlotWidth(static_cast<int>(state.range(0)));
    const PlotState plotState = DefaultState();
    QImage persistent = AlignedImage(g.plotWidth, g.plotHeight, Qt::white);
    QImage window = AlignedImage(g.clientWidth, g.clientHeight, PlainSurfaceColour);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.drawImage(g.plotLeft, g.plotTop, persistent);
        painter.translate(g.plotLeft, g.plotTop);
        PaintGrid(painter, persistent.size(), plotState);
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
BENCHMARK_REGISTER_F(ColdFloor, FloorPlotCold)
    ->Name("FloorPlotCold")
    ->Apply(PlotSizes)
    ->Iterations(ColdIterations);
BENCHMARK(FloorPlotCurves)->Apply(PlotSizes);
BENCHMARK(FloorPlotTexts)->Apply(PlotSizes);
BENCHMARK(CurveMath)->Apply(PlotSizes);
BENCHMARK(FloorCrosshair)->Apply(PlotSizes);
BENCHMARK(FloorRepaint)->Apply(PlotSizes);

}  // namespace

}  // namespace kurvix::bench
