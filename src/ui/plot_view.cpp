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

// The rounding of a difference of two floats near `a` and `b`: a few units in
// the last place of the larger.
double RoundingOf(double a, double b) {
    const double larger = std::max(std::abs(a), std::abs(b));
    return 4.0 * (std::nextafter(larger, std::numeric_limits<double>::infinity()) - larger);
}

// An extent from `low` to `high` against the limits for a default extent of
// `homeExtent`, with the rounding of its ends allowed for.
bool ExtentWithinLimits(double low, double high, double homeExtent) {
    const double extent = high - low;
    const double slack = RoundingOf(low, high) + 1e-12 * extent;
    return std::isfinite(extent) && std::isfinite(homeExtent) && homeExtent > 0.0 &&
           extent + slack >= NarrowestView * homeExtent &&
           extent - slack <= WidestView * homeExtent;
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
    if (home != nullptr && (!ExtentWithinLimits(view.x0, view.x1, home->Width()) ||
                            !ExtentWithinLimits(view.y0, view.y1, home->Height()))) {
        return std::nullopt;
    }
    return view;
}

}  // namespace

namespace {

// The factor that scales `extent` by `factor` but no further than the limits for
// a default extent of `homeExtent`: a last step that would pass one stops at it.
double WithinLimitsFactor(double extent, double homeExtent, double factor) {
    const double narrowest = NarrowestView * homeExtent;
    const double widest = WidestView * homeExtent;
    if (factor > 1.0 && extent * factor > widest && extent < widest) {
        return widest / extent;
    }
    if (factor < 1.0 && extent * factor < narrowest && extent > narrowest) {
        return narrowest / extent;
    }
    return factor;
}

}  // namespace

std::optional<PlotView> Zoomed(const PlotView& view, const PlotView& home, double ax, double ay,
                               double fx, double fy) {
    fx = WithinLimitsFactor(view.Width(), home.Width(), fx);
    fy = WithinLimitsFactor(view.Height(), home.Height(), fy);
    PlotView zoomed;
    zoomed.x0 = ax + (view.x0 - ax) * fx;
    zoomed.x1 = ax + (view.x1 - ax) * fx;
    zoomed.y0 = ay + (view.y0 - ay) * fy;
    zoomed.y1 = ay + (view.y1 - ay) * fy;
    if (zoomed == view) {
        return std::nullopt;
    }
    return Checked(zoomed, &home);
}

bool WidthWithinLimits(double x0, double x1, double homeWidth) {
    return ExtentWithinLimits(x0, x1, homeWidth);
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
