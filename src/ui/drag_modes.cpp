#include "ui/drag_modes.h"

#include <cmath>
#include <optional>

#include "ui/crosshair.h"
#include "ui/window_services.h"

namespace kurvix {

// --- The crosshair ----------------------------------------------------------------

CrosshairMode::CrosshairMode(DragModeHost& host, float x, float y) : host_(host) {
    PlotState& state = host_.MutableState();
    PlotSurface& plotArea = host_.Picture();
    plotArea.SetAutoRedraw(false);
    state.CrossX = NoCross;
    state.CrossY = NoCross;
    plotArea.SetForeColor(state.CrosshairColor);
    host_.SetCaption(host_.Readout(x, y));
}

bool CrosshairMode::Move(std::int16_t buttons, float x, float y) {
    // The left button is up, yet no release came: end the drag as the release would.
    if ((buttons & MouseButton::Left) == 0) {
        End(x, y);
        return false;
    }
    // Only the left button alone.
    if (buttons != MouseButton::Left) {
        return true;
    }
    PlotState& state = host_.MutableState();
    PlotSurface& plotArea = host_.Picture();
    plotArea.SetDrawMode(DrawMode::Xor);
    if (shown_ && state.CrossX != NoCross && state.CrossY != NoCross) {
        Draw(state.CrossX, state.CrossY);
    }
    const std::string caption = host_.Readout(x, y);
    mark_ = host_.Mark();
    Draw(x, y);
    state.CrossY = y;
    state.CrossX = x;
    shown_ = true;
    host_.SetCaption(caption);
    return true;
}

void CrosshairMode::Draw(float x, float y) const {
    PlotSurface& plotArea = host_.Picture();
    DrawCrosshair(plotArea, x, y);
    if (mark_ && host_.Columns() >= 1 && host_.Rows() >= 1.0f) {
        // A square 7 pixels a side about the point; each side leaves its end to
        // the next, so no corner is drawn twice.
        const float dx = 3.0f * plotArea.ScaleWidth() / static_cast<float>(host_.Columns());
        const float dy = 3.0f * plotArea.ScaleHeight() / host_.Rows();
        const auto [mx, my] = *mark_;
        plotArea.Line(mx - dx, my - dy, mx + dx, my - dy);
        plotArea.Line(mx + dx, my - dy, mx + dx, my + dy);
        plotArea.Line(mx + dx, my + dy, mx - dx, my + dy);
        plotArea.Line(mx - dx, my + dy, mx - dx, my - dy);
    }
}

void CrosshairMode::End(float /*x*/, float /*y*/) {
    PlotState& state = host_.MutableState();
    PlotSurface& plotArea = host_.Picture();
    plotArea.SetDrawMode(DrawMode::Xor);
    // Only a crosshair that is still on the screen is erased; drawing one that a
    // repaint already removed would leave it behind.
    if (shown_) {
        Draw(state.CrossX, state.CrossY);
    }
    shown_ = false;
    mark_.reset();
    plotArea.SetDrawMode(DrawMode::Copy);
    plotArea.SetAutoRedraw(true);
    host_.SetCaption(IdleCaption);
}

void CrosshairMode::Cancel() {
    End(0.0f, 0.0f);
}

// --- The pan ----------------------------------------------------------------------

PanMode::PanMode(DragModeHost& host, float x, float y)
    : host_(host),
      grabX_(host.Frame().PlotX(static_cast<double>(x))),
      grabY_(host.Frame().PlotY(static_cast<double>(y))) {}

bool PanMode::Move(std::int16_t buttons, float x, float y) {
    // The middle button is up, yet no release came: the pan stays where it is.
    if ((buttons & MouseButton::Middle) == 0) {
        return false;
    }
    if (buttons == MouseButton::Middle) {
        PanTo(x, y);
    }
    return true;
}

void PanMode::PanTo(float x, float y) {
    const ViewFrame& frame = host_.Frame();
    const double dx = grabX_ - frame.PlotX(static_cast<double>(x));
    const double dy = grabY_ - frame.PlotY(static_cast<double>(y));
    if (host_.Views().Shift(dx, dy, !moved_)) {
        moved_ = true;
        host_.DrawView();
    }
}

// --- The box ----------------------------------------------------------------------

namespace {

// A box on the pixel grid: its lines through the centres of the pixels its
// corners fall in, so that they meet without overlapping.
struct BoxOnScreen {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    // A pixel's height, signed from the top line towards the bottom one.
    float inward = 0.0f;
};

struct SnappedPixel {
    double index = 0.0;
    float centre = 0.0f;
};

// The pointer names a pixel by its near edge, as the crosshair does; rounded, so
// that a position a hair short of the edge still names that pixel.
SnappedPixel SnapToPixel(float position, float start, double pixel) {
    const double index = std::floor(static_cast<double>(position - start) / pixel + 0.5);
    return {index, static_cast<float>(static_cast<double>(start) + (index + 0.5) * pixel)};
}

// The box from (xa, ya) to (xb, yb) over a plot area of this many pixel columns and
// rows; nothing under three pixels either way, which is no box and zooms nothing.
std::optional<BoxOnScreen> BoxBetween(const PlotSurface& plotArea, Count columns, float rows,
                                      float xa, float ya, float xb, float yb) {
    if (columns < 1 || !(rows >= 1.0f)) {
        return std::nullopt;
    }
    const double pixelX = static_cast<double>(plotArea.ScaleWidth()) / columns;
    const double pixelY = static_cast<double>(plotArea.ScaleHeight()) / static_cast<double>(rows);
    const SnappedPixel left = SnapToPixel(xa, plotArea.ScaleLeft(), pixelX);
    const SnappedPixel right = SnapToPixel(xb, plotArea.ScaleLeft(), pixelX);
    const SnappedPixel top = SnapToPixel(ya, plotArea.ScaleTop(), pixelY);
    const SnappedPixel bottom = SnapToPixel(yb, plotArea.ScaleTop(), pixelY);
    // The drag's own extent in pixels, not the pixels its outline would cover
    // (one more).
    if (!(std::abs(right.index - left.index) >= 3.0) ||
        !(std::abs(bottom.index - top.index) >= 3.0)) {
        return std::nullopt;
    }
    const float inward = static_cast<float>(bottom.index > top.index ? pixelY : -pixelY);
    return BoxOnScreen{left.centre, right.centre, top.centre, bottom.centre, inward};
}

}  // namespace

BoxMode::BoxMode(DragModeHost& host, float x, float y)
    : host_(host), x_(x), y_(y), farX_(x), farY_(y) {
    // Drawn as the crosshair is: on the screen layer, by exclusive-or.
    host_.Picture().SetAutoRedraw(false);
    host_.Picture().SetForeColor(host_.MutableState().CrosshairColor);
}

bool BoxMode::Move(std::int16_t buttons, float x, float y) {
    // The middle button is up, yet no release came: the box is dropped.
    if ((buttons & MouseButton::Middle) == 0) {
        Cancel();
        return false;
    }
    if (buttons != MouseButton::Middle) {
        return true;
    }
    host_.Picture().SetDrawMode(DrawMode::Xor);
    if (shown_) {
        Draw(farX_, farY_);
    }
    Draw(x, y);
    farX_ = x;
    farY_ = y;
    shown_ = true;
    return true;
}

void BoxMode::Draw(float x, float y) {
    PlotSurface& plotArea = host_.Picture();
    const auto box = BoxBetween(plotArea, host_.Columns(), host_.Rows(), x_, y_, x, y);
    if (!box) {
        return;
    }
    // The sides stop a pixel short of the top and bottom lines: by exclusive-or a
    // pixel drawn twice would vanish.
    plotArea.Line(box->left, box->top, box->right, box->top);
    plotArea.Line(box->left, box->bottom, box->right, box->bottom);
    plotArea.Line(box->left, box->top + box->inward, box->left, box->bottom - box->inward);
    plotArea.Line(box->right, box->top + box->inward, box->right, box->bottom - box->inward);
}

void BoxMode::Erase() {
    PlotSurface& plotArea = host_.Picture();
    plotArea.SetDrawMode(DrawMode::Xor);
    if (shown_) {
        Draw(farX_, farY_);
    }
    shown_ = false;
    plotArea.SetDrawMode(DrawMode::Copy);
    plotArea.SetAutoRedraw(true);
}

void BoxMode::Cancel() {
    Erase();
}

void BoxMode::End(float x, float y) {
    Erase();
    if (!BoxBetween(host_.Picture(), host_.Columns(), host_.Rows(), x_, y_, x, y)) {
        return;
    }
    // The view is the range between the two positions the pointer named.
    const ViewFrame& frame = host_.Frame();
    if (host_.Views().Box(frame.PlotX(static_cast<double>(x_)),
                          frame.PlotY(static_cast<double>(y_)), frame.PlotX(static_cast<double>(x)),
                          frame.PlotY(static_cast<double>(y)))) {
        host_.DrawView();
    }
}

}  // namespace kurvix
