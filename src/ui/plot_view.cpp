#include "ui/plot_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kurvix {

namespace {

// Past this many views the oldest is dropped: a wheel storm must not grow the
// history without end.
constexpr std::size_t MaxHistory = 256;

bool Finite(const PlotView& view) {
    return std::isfinite(view.x0) && std::isfinite(view.x1) && std::isfinite(view.y0) &&
           std::isfinite(view.y1);
}

// A view narrower than this share of its distance from 0 has pixels only a few
// 64-bit floats apart: far from the origin the depth is bounded by the numbers.
constexpr double NarrowestForItsPlace = 1e-10;

bool Resolvable(const PlotView& view) {
    const double far = std::max({std::abs(view.x0), std::abs(view.x1)});
    const double high = std::max({std::abs(view.y0), std::abs(view.y1)});
    return view.Width() >= far * NarrowestForItsPlace &&
           view.Height() >= high * NarrowestForItsPlace;
}

// A view at a limit is still within it: at a billionth of the width its ends
// are rounded to a few parts in 10^8 of that width.
constexpr double LimitSlack = 1e-6;

bool WithinLimits(double extent, double homeExtent) {
    const double ratio = extent / homeExtent;
    return std::isfinite(ratio) && ratio >= NarrowestView * (1.0 - LimitSlack) &&
           ratio <= WidestView * (1.0 + LimitSlack);
}

// Decimals that tell apart two values `step` apart.
int DecimalsFor(double step) {
    if (!(step > 0.0) || !std::isfinite(step)) {
        return 0;
    }
    return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

// The view when it is a range of finite numbers whose pixels stay apart, and,
// against `home`, the default view, within the zoom limits.
std::optional<PlotView> Checked(const PlotView& view, const PlotView* home) {
    if (!Finite(view) || !(view.Width() > 0.0) || !(view.Height() > 0.0) || !Resolvable(view)) {
        return std::nullopt;
    }
    if (home != nullptr && (!WithinLimits(view.Width(), home->Width()) ||
                            !WithinLimits(view.Height(), home->Height()))) {
        return std::nullopt;
    }
    return view;
}

}  // namespace

std::optional<PlotView> Zoomed(const PlotView& view, const PlotView& home, double ax, double ay,
                               double fx, double fy) {
    PlotView zoomed;
    zoomed.x0 = ax + (view.x0 - ax) * fx;
    zoomed.x1 = ax + (view.x1 - ax) * fx;
    zoomed.y0 = ay + (view.y0 - ay) * fy;
    zoomed.y1 = ay + (view.y1 - ay) * fy;
    return Checked(zoomed, &home);
}

std::optional<PlotView> Shifted(const PlotView& view, double dx, double dy) {
    // Far out a pan may not move the view by a whole unit of its last place.
    return Checked(PlotView{view.x0 + dx, view.x1 + dx, view.y0 + dy, view.y1 + dy}, nullptr);
}

std::optional<PlotView> Panned(const PlotView& view, double fractionX, double fractionY) {
    return Shifted(view, view.Width() * fractionX, view.Height() * fractionY);
}

std::optional<PlotView> Boxed(const PlotView& home, double xa, double ya, double xb, double yb) {
    return Checked(PlotView{std::min(xa, xb), std::max(xa, xb), std::min(ya, yb), std::max(ya, yb)},
                   &home);
}

namespace {

// The power of two nearest below the extent: positions in it lie within a few
// units of 0, where 32-bit floats are fine.
double UnitFor(double extent) {
    if (!(extent > 0.0) || !std::isfinite(extent)) {
        return 1.0;
    }
    return std::ldexp(1.0, std::max(std::ilogb(extent), std::numeric_limits<double>::min_exponent));
}

}  // namespace

ViewFrame FrameOf(const PlotView& view) {
    ViewFrame frame;
    frame.originX = view.x0 + view.Width() / 2.0;
    frame.originY = view.y0 + view.Height() / 2.0;
    frame.unitX = UnitFor(view.Width());
    frame.unitY = UnitFor(view.Height());
    frame.left = view.x0;
    frame.right = view.x1;
    frame.bottom = view.y0;
    frame.top = view.y1;
    return frame;
}

int ReadoutDecimals(const PlotView& view, int columns, int rows) {
    const int decimals = std::max(DecimalsFor(view.Width() / std::max(columns, 1)),
                                  DecimalsFor(view.Height() / std::max(rows, 1)));
    return std::clamp(decimals, 7, 17);
}

void ViewHistory::Leave(const std::optional<PlotView>& from) {
    back_.push_back(from);
    if (back_.size() > MaxHistory) {
        back_.erase(back_.begin());
    }
    forward_.clear();
}

std::optional<std::optional<PlotView>> ViewHistory::Back(const std::optional<PlotView>& current) {
    if (back_.empty()) {
        return std::nullopt;
    }
    const std::optional<PlotView> previous = back_.back();
    back_.pop_back();
    forward_.push_back(current);
    return previous;
}

std::optional<std::optional<PlotView>> ViewHistory::Forward(
    const std::optional<PlotView>& current) {
    if (forward_.empty()) {
        return std::nullopt;
    }
    const std::optional<PlotView> next = forward_.back();
    forward_.pop_back();
    back_.push_back(current);
    return next;
}

}  // namespace kurvix
