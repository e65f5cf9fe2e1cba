/*
 * Changes the view a plot is seen in and keeps the trail of views left behind. Each move asks the
 * view functions for a candidate; when none comes back, the move returns false and view_ and
 * history_ stay as they were. Show records the old view before replacing it, while back and
 * forward trade view_ with the history. An empty view_ is the default view.
 */
#include "ui/view_navigator.h"

#include <algorithm>
#include <cmath>

#include "render/plot_surface.h"

namespace kurvix {

void ViewNavigator::Show(const std::optional<PlotView>& next) {
    // The order matters: Leave must get the old view. It also empties the forward list, so a new
    // move ends what could be redone.
    history_.Leave(view_);
    view_ = next;
}

bool ViewNavigator::ZoomAbout(double ax, double ay, double fx, double fy) {
    const std::optional<PlotView> next = Zoomed(Current(), home_(), ax, ay, fx, fy);
    if (!next) {
        return false;
    }
    Show(*next);
    return true;
}

bool ViewNavigator::ZoomAroundCentre(double factor) {
    const PlotView current = Current();
    return ZoomAbout(current.x0 + current.Width() / 2.0, current.y0 + current.Height() / 2.0,
                     factor, factor);
}

bool ViewNavigator::Wheel(double notches, std::int16_t shift, double ax, double ay) {
    if (!std::isfinite(notches) || notches == 0.0) {
        return false;
    }
    // A notch zooms in by a quarter; a touchpad's small steps by their share of it.
    const double factor = std::pow(0.8, std::clamp(notches, -10.0, 10.0));
    // Ctrl wins when both keys are held. The other axis gets factor 1: one notch with Ctrl takes a
    // width of 10 to 8 and leaves the height.
    const bool xOnly = (shift & ShiftKey::Ctrl) != 0;
    const bool yOnly = (shift & ShiftKey::Shift) != 0 && !xOnly;
    return ZoomAbout(ax, ay, yOnly ? 1.0 : factor, xOnly ? 1.0 : factor);
}

bool ViewNavigator::Pan(double fractionX, double fractionY) {
    const std::optional<PlotView> next = Panned(Current(), fractionX, fractionY);
    if (!next) {
        return false;
    }
    Show(*next);
    return true;
}

bool ViewNavigator::Shift(double dx, double dy, bool firstOfDrag) {
    if (dx == 0.0 && dy == 0.0) {
        return false;
    }
    const std::optional<PlotView> next = Shifted(Current(), dx, dy);
    if (!next) {
        return false;
    }
    // The whole drag is one step back.
    if (firstOfDrag) {
        history_.Leave(view_);
    }
    view_ = *next;
    return true;
}

bool ViewNavigator::Box(double xa, double ya, double xb, double yb) {
    const std::optional<PlotView> next = Boxed(home_(), xa, ya, xb, yb);
    if (!next) {
        return false;
    }
    Show(*next);
    return true;
}

bool ViewNavigator::GoHome() {
    if (!view_) {
        return false;
    }
    Show(std::nullopt);
    return true;
}

bool ViewNavigator::GoBack() {
    if (const auto previous = history_.Back(view_)) {
        // The outer optional says whether there was a step; the inner one may be empty, which
        // takes the view home.
        view_ = *previous;
        return true;
    }
    return false;
}

bool ViewNavigator::GoForward() {
    if (const auto next = history_.Forward(view_)) {
        view_ = *next;
        return true;
    }
    return false;
}

}  // namespace kurvix
