#pragma once

#include <optional>
#include <vector>

#include "render/plot_context.h"

namespace kurvix {

// A range of the plot's coordinates to draw: x from x0 at the left edge to x1 at
// the right, y from y0 at the bottom edge to y1 at the top.
struct PlotView {
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;

    bool operator==(const PlotView&) const = default;
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
};

// How far a view may go, as a fraction of the default view's width and height:
// in to a billionth, out to a million times (for the built-in curves' x range of
// 4: from 4e-9 to 4e6 wide).
inline constexpr double NarrowestView = 1e-9;
inline constexpr double WidestView = 1e6;

// Whether x from x0 to x1 is within those limits against the default view's width:
// the width as written, give or take the few units in the last place that
// rounding its ends may have cost.
bool WidthWithinLimits(double x0, double x1, double homeWidth);

// The view scaled by fx across and fy down (below 1 zooms in) about the point
// (ax, ay), which stays where it is on the screen; a step that would pass a limit
// against `home`, the default view, stops at it. Nothing when the view is at that
// limit already or the result is not a range of finite numbers.
std::optional<PlotView> Zoomed(const PlotView& view, const PlotView& home, double ax, double ay,
                               double fx, double fy);
// The view moved by dx across and dy up, in plot coordinates; nothing when the
// result is not a range of finite numbers whose pixels stay apart.
std::optional<PlotView> Shifted(const PlotView& view, double dx, double dy);
// The view moved by a fraction of its own width and height.
std::optional<PlotView> Panned(const PlotView& view, double fractionX, double fractionY);
// The range between two corners (xa, ya) and (xb, yb), in either order, as a view;
// nothing past the limits against `home`, as for Zoomed.
std::optional<PlotView> Boxed(const PlotView& home, double xa, double ya, double xb, double yb);

// The frame a view is drawn in: measured from its centre, in units near its
// extent, with its edges for the labels.
ViewFrame FrameOf(const PlotView& view);
// The readout's decimals for a view over this many pixel columns and rows: as many
// as neighbouring pixels need to read differently, and at least the default's 7.
int ReadoutDecimals(const PlotView& view, int columns, int rows);

// The views left behind, to go back to, and those gone back from, to go forward to.
class ViewHistory {
public:
    // Moving on from `from` to a new view: nothing is ahead any longer.
    void Leave(const std::optional<PlotView>& from);
    // The view before `current`, which goes ahead; nothing when there is none.
    std::optional<std::optional<PlotView>> Back(const std::optional<PlotView>& current);
    std::optional<std::optional<PlotView>> Forward(const std::optional<PlotView>& current);
    bool CanGoBack() const { return !back_.empty(); }
    bool CanGoForward() const { return !forward_.empty(); }

private:
    // A view left behind; nothing stands for the default view.
    std::vector<std::optional<PlotView>> back_;
    std::vector<std::optional<PlotView>> forward_;
};

}  // namespace kurvix
