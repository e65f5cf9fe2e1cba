#include "render/plot_curves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace kurvix {

namespace {

// Where points may be drawn: the plot area's scale and as much again 64 times on
// every side, in the surface's coordinates, worked out in 64 bits. Whatever lies
// beyond is far outside the area; a segment reaching out there is cut at its
// edge, so that its visible part is drawn with positions a 32-bit float holds.
struct DrawableBox {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;

    explicit DrawableBox(const PlotSurface& plotArea) {
        constexpr double Margin = 64.0;
        const double x0 = static_cast<double>(plotArea.ScaleLeft());
        const double y0 = static_cast<double>(plotArea.ScaleTop());
        const double width = std::abs(static_cast<double>(plotArea.ScaleWidth()));
        const double height = std::abs(static_cast<double>(plotArea.ScaleHeight()));
        const double x1 = x0 + static_cast<double>(plotArea.ScaleWidth());
        const double y1 = y0 + static_cast<double>(plotArea.ScaleHeight());
        left = std::min(x0, x1) - Margin * width;
        right = std::max(x0, x1) + Margin * width;
        bottom = std::min(y0, y1) - Margin * height;
        top = std::max(y0, y1) + Margin * height;
    }

    bool Holds(double x, double y) const {
        return x >= left && x <= right && y >= bottom && y <= top;
    }

    // Cuts the segment from (x1, y1) to (x2, y2) to the box (Liang-Barsky); false
    // when nothing of it is inside. An end inside stays exactly as it was.
    bool Cut(double& x1, double& y1, double& x2, double& y2) const {
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
            return false;
        }
        if (Holds(x1, y1) && Holds(x2, y2)) {
            return true;
        }
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        // The segment's parameters where it enters and leaves the box, and the edge
        // each lies on: 0 left, 1 right, 2 bottom, 3 top, -1 none.
        double enter = 0.0;
        double leave = 1.0;
        int enterEdge = -1;
        int leaveEdge = -1;
        const auto edge = [&](double p, double q, int which) {
            if (p == 0.0) {
                return q >= 0.0;
            }
            const double t = q / p;
            if (p < 0.0 && t > enter) {
                enter = t;
                enterEdge = which;
            } else if (p > 0.0 && t < leave) {
                leave = t;
                leaveEdge = which;
            }
            return enter <= leave;
        };
        if (!edge(-dx, x1 - left, 0) || !edge(dx, right - x1, 1) || !edge(-dy, y1 - bottom, 2) ||
            !edge(dy, top - y1, 3)) {
            return false;
        }
        // A point on an edge lies on it exactly: far out, x1 + dx * t would lose
        // the edge's own value in the rounding of the huge coordinate.
        const auto onEdge = [&](double t, int which, double& x, double& y) {
            x = x1 + dx * t;
            y = y1 + dy * t;
            switch (which) {
                case 0:
                    x = left;
                    break;
                case 1:
                    x = right;
                    break;
                case 2:
                    y = bottom;
                    break;
                case 3:
                    y = top;
                    break;
                default:
                    break;
            }
        };
        double startX = x1;
        double startY = y1;
        if (enterEdge >= 0) {
            onEdge(enter, enterEdge, startX, startY);
        }
        if (leaveEdge >= 0) {
            onEdge(leave, leaveEdge, x2, y2);
        }
        x1 = startX;
        y1 = startY;
        return true;
    }
};

// Dots at the points (x, y) = at(i) for i = 0 .. last, where they lie.
template <typename PointAt>
void PlotDots(PlotSurface& plotArea, int last, PointAt at, const ViewFrame& frame) {
    const DrawableBox box(plotArea);
    for (int i = 0; i <= last; ++i) {
        const SamplePoint point = at(i);
        const double x = frame.SurfaceX(point.x);
        const double y = frame.SurfaceY(point.y);
        if (box.Holds(x, y)) {
            plotArea.PSet(static_cast<float>(x), static_cast<float>(y));
        }
    }
}

// One polyline through the points (x, y) = at(i) for i = 0 .. segments. A point
// with no value lifts the pen: no segment goes into or out of it. A segment
// reaching far outside the area is drawn up to the box's edge.
template <typename PointAt, typename Broken>
void PlotPolyline(PlotSurface& plotArea, int segments, PointAt at, Broken broken,
                  const ViewFrame& frame) {
    const DrawableBox box(plotArea);
    const SamplePoint first = at(0);
    double fromX = frame.SurfaceX(first.x);
    double fromY = frame.SurfaceY(first.y);
    // The pen stands at (fromX, fromY) on the surface.
    bool penDown = box.Holds(fromX, fromY);
    if (penDown) {
        plotArea.SetCurrentPoint(static_cast<float>(fromX), static_cast<float>(fromY));
    }
    for (int i = 1; i <= segments; ++i) {
        const SamplePoint next = at(i);
        const double toX = frame.SurfaceX(next.x);
        const double toY = frame.SurfaceY(next.y);
        double x1 = fromX;
        double y1 = fromY;
        double x2 = toX;
        double y2 = toY;
        if (broken(i - 1) || !box.Cut(x1, y1, x2, y2)) {
            penDown = false;
        } else {
            if (!penDown || x1 != fromX || y1 != fromY) {
                plotArea.SetCurrentPoint(static_cast<float>(x1), static_cast<float>(y1));
            }
            plotArea.LineTo(static_cast<float>(x2), static_cast<float>(y2));
            penDown = x2 == toX && y2 == toY;
        }
        fromX = toX;
        fromY = toY;
    }
}

// The pixel columns a stored series is drawn over, and how its points find theirs.
struct DeviceColumns {
    std::int64_t first = 0;
    std::int64_t last = 0;
    ColumnOf column;
};

// Rounded down as the surface rounds a position to its pixel, within a range no
// view reaches.
std::int64_t PixelOf(double device) {
    constexpr double Far = 4.0e15;
    if (std::isnan(device)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::floor(std::clamp(device, -Far, Far)));
}

DeviceColumns PixelColumns(const PlotSurface& plotArea, const ViewFrame& frame) {
    DeviceColumns columns;
    const float left = plotArea.ScaleLeft();
    const float right = plotArea.ScaleLeft() + plotArea.ScaleWidth();
    const std::int64_t a = PixelOf(plotArea.DeviceX(left));
    const std::int64_t b = PixelOf(plotArea.DeviceX(right));
    // A column either side, for a line's end rounded onto the edge.
    columns.first = std::min(a, b) - 2;
    columns.last = std::max(a, b) + 2;
    columns.column = [&plotArea, frame](double x) {
        return PixelOf(plotArea.DeviceX(static_cast<float>(frame.SurfaceX(x))));
    };
    return columns;
}

// Whether thinning a series of `rows` points pays at `columns` pixel columns.
bool Thinned(Thinning thinning, std::size_t rows, std::int64_t columns) {
    return thinning == Thinning::Always ||
           (thinning == Thinning::Auto &&
            rows > 4 * static_cast<std::size_t>(std::max<std::int64_t>(columns, 1)));
}

// Stored points as dots: the first of those that fall on each dot's place,
// where there are many; a dot drawn again over itself changes nothing. Points
// far outside the area are left out.
std::vector<SamplePoint> DotsToDraw(const SeriesToDraw& one, const PlotSurface& plotArea,
                                    const ViewFrame& frame, const DeviceColumns& columns,
                                    std::int16_t width) {
    const std::int64_t top = PixelOf(plotArea.DeviceY(plotArea.ScaleTop()));
    const std::int64_t bottom =
        PixelOf(plotArea.DeviceY(plotArea.ScaleTop() + plotArea.ScaleHeight()));
    const std::int64_t rowFirst = std::min(top, bottom) - width - 2;
    const std::int64_t rowLast = std::max(top, bottom) + width + 2;
    const std::int64_t columnFirst = columns.first - width;
    const std::int64_t across = columns.last + width - columnFirst + 1;
    const std::int64_t down = rowLast - rowFirst + 1;
    std::vector<bool> taken(static_cast<std::size_t>(across * down), false);
    const double offset = -width / 2.0 + 0.5;
    std::vector<SamplePoint> dots;
    for (std::size_t row = 0; row < one.columns.Size(); ++row) {
        const SamplePoint point = one.columns.OnAxes(row, one.logX, one.logY);
        const std::int64_t x =
            PixelOf(plotArea.DeviceX(static_cast<float>(frame.SurfaceX(point.x))) + offset) -
            columnFirst;
        const std::int64_t y =
            PixelOf(plotArea.DeviceY(static_cast<float>(frame.SurfaceY(point.y))) + offset) -
            rowFirst;
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || x < 0 || x >= across || y < 0 ||
            y >= down) {
            continue;
        }
        const auto cell = static_cast<std::size_t>(y * across + x);
        if (!taken[cell]) {
            taken[cell] = true;
            dots.push_back(point);
        }
    }
    return dots;
}

}  // namespace

void PlotSeries(PlotContext& context, std::span<const SeriesToDraw> series, double xMin,
                double xMax, Count stepCount) {
    if (stepCount < 1) {
        return;
    }
    PlotSurface& plotArea = context.plotArea;
    plotArea.SetAutoRedraw(true);
    const double dx = (xMax - xMin) / static_cast<double>(stepCount);

    // Dots are drawn 4 pixels wide and lines 1: the width is set where it changes,
    // after a dot's colour and before a line's, and the pen is left thin.
    constexpr std::int16_t Dot = 4;
    constexpr std::int16_t Thin = 1;
    std::int16_t width = 0;
    const auto setWidth = [&](std::int16_t wanted) {
        if (width != wanted) {
            plotArea.SetDrawWidth(wanted);
            width = wanted;
        }
    };
    const auto never = [](int) { return false; };
    for (const SeriesToDraw& one : series) {
        const bool stored = !one.columns.Empty();
        // A sampled series' points are its values at the x steps; the built-in
        // samples are themselves.
        const bool sampled = !one.values.empty();
        const int last = stored    ? static_cast<int>(one.columns.Size()) - 1
                         : sampled ? std::min(one.segments, static_cast<int>(one.values.size()) - 1)
                                   : static_cast<int>(one.points.size()) - 1;
        const bool line = one.style != SeriesStyle::Points && last >= 0;
        const bool dots = one.style != SeriesStyle::Line;
        if (line) {
            setWidth(Thin);
        }
        plotArea.SetForeColor(one.colour);
        if (stored) {
            // Stored points, at their places on the axes; thinned where there are
            // many, to the same pixels.
            const PointColumns& columns = one.columns;
            const auto at = [&](int i) {
                return columns.OnAxes(static_cast<std::size_t>(i), one.logX, one.logY);
            };
            const DeviceColumns pixels = PixelColumns(plotArea, context.frame);
            const bool thin =
                Thinned(context.thinning, columns.Size(), pixels.last - pixels.first + 1);
            if (line) {
                std::optional<std::vector<SamplePoint>> thinned;
                if (thin && one.extrema != nullptr) {
                    thinned = ThinnedLine(columns, *one.extrema, one.logX, one.logY, pixels.column,
                                          pixels.first, pixels.last);
                }
                if (thinned && !thinned->empty()) {
                    PlotPolyline(
                        plotArea, static_cast<int>(thinned->size()) - 1,
                        [&](int i) { return (*thinned)[static_cast<std::size_t>(i)]; }, never,
                        context.frame);
                } else if (!thinned) {
                    PlotPolyline(plotArea, last, at, never, context.frame);
                }
            }
            if (dots) {
                setWidth(Dot);
                if (thin) {
                    const std::vector<SamplePoint> shown =
                        DotsToDraw(one, plotArea, context.frame, pixels, Dot);
                    PlotDots(
                        plotArea, static_cast<int>(shown.size()) - 1,
                        [&](int i) { return shown[static_cast<std::size_t>(i)]; }, context.frame);
                } else {
                    PlotDots(plotArea, last, at, context.frame);
                }
            }
            continue;
        }
        const auto at = [&](int i) {
            if (sampled) {
                return SamplePoint{i == 0 ? xMin : xMin + dx * static_cast<double>(i),
                                   one.values[static_cast<std::size_t>(i)]};
            }
            return one.points[static_cast<std::size_t>(i)];
        };
        if (line) {
            const auto broken = [&](int i) {
                return i < static_cast<int>(one.breaks.size()) &&
                       one.breaks[static_cast<std::size_t>(i)] != 0;
            };
            PlotPolyline(plotArea, last, at, broken, context.frame);
        }
        if (dots) {
            setWidth(Dot);
            PlotDots(plotArea, last, at, context.frame);
        }
    }
    if (width != Thin) {
        plotArea.SetDrawWidth(Thin);
    }
}

void PlotCurves(PlotContext& context, double xMin, double xMax, Count stepCount) {
    if (stepCount < 1) {
        return;
    }
    const std::vector<SeriesToDraw> builtin =
        BuiltinSeries(context.state, context.curves, xMin, xMax, stepCount);
    PlotSeries(context, builtin, xMin, xMax, stepCount);
}

}  // namespace kurvix
