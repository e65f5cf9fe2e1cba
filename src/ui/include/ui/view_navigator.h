#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/plot_view.h"

namespace kurvix {

// The view the plot shows, the views left behind and gone back from, the default
// view, and every step that changes the view: the wheel's and the keys' zooms,
// the keys' pans, a drag's shifts, a box, Home, Back and Forward. Each step gives
// true when the view changed, and so must be drawn afresh; past the limits, or
// with nothing to go to, nothing changes.
class ViewNavigator {
public:
    // `home` gives the default view at the plot's present step count.
    explicit ViewNavigator(std::function<PlotView()> home) : home_(std::move(home)) {}

    // The user's view; nothing while the default view is shown.
    const std::optional<PlotView>& View() const { return view_; }
    bool AtHome() const { return !view_.has_value(); }
    bool CanGoBack() const { return history_.CanGoBack(); }
    bool CanGoForward() const { return history_.CanGoForward(); }
    // The view shown, the default view resolved.
    PlotView Current() const { return view_ ? *view_ : home_(); }
    PlotView Home() const { return home_(); }

    // Scales by fx across and fy up (below 1 zooms in) about (ax, ay).
    bool ZoomAbout(double ax, double ay, double fx, double fy);
    bool ZoomAroundCentre(double factor);
    // The wheel turned by `notches` (positive zooms in by a quarter each) about
    // (ax, ay); with Ctrl across only, with Shift up and down only.
    bool Wheel(double notches, std::int16_t shift, double ax, double ay);
    // Moves by a fraction of the view's width and height.
    bool Pan(double fractionX, double fractionY);
    // Moves by (dx, dy) in plot coordinates, for a drag: its first move leaves the
    // view it started from to go back to, the later ones do not.
    bool Shift(double dx, double dy, bool firstOfDrag);
    // The range between two corners becomes the view.
    bool Box(double xa, double ya, double xb, double yb);
    bool GoHome();
    bool GoBack();
    bool GoForward();
    // The default view as it stands now made a view of its own, so that it stays
    // when the default changes (a series hidden), and Home goes to the new one.
    void HoldHome() {
        if (!view_) {
            Show(home_());
        }
    }
    // Back to the default view with no history: new content.
    void Forget() {
        view_.reset();
        history_ = ViewHistory();
    }

private:
    // Makes `next` the view, remembering the one left.
    void Show(const std::optional<PlotView>& next);

    std::function<PlotView()> home_;
    std::optional<PlotView> view_;
    ViewHistory history_;
};

}  // namespace kurvix
