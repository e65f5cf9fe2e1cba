#include "ui/form1_handlers.h"

#include <algorithm>
#include <cmath>

#include "model/startup.h"
#include "render/grid.h"
#include "ui/crosshair.h"
#include "ui/picture.h"

namespace kurvix {

Form1Handlers::Form1Handlers(PlotState& state, PlotSurface& picture, WindowServices& form,
                             RandomSource& random)
    : context_{state, curves_, picture, form}, form_(form), random_(random) {}

void Form1Handlers::FormLoad() {
    // The sample sets are generated once per run, so every plot shows the same
    // points.
    if (started_) {
        return;
    }
    StartUp(context_.state, random_);
    started_ = true;
}

void Form1Handlers::FormResize() {
    Layout();
    // The picture a middle-button drag began on is gone.
    EndViewDrag();
}

void Form1Handlers::Layout() {
    plotted_ = false;
    LayoutForm(context_);
    // The layout erased the plot area, and with it any crosshair or box.
    crosshairShown_ = false;
    boxShown_ = false;
}

void Form1Handlers::MenuClick(MenuItem item) {
    switch (item) {
        case MenuItem::Plot:
            PlotCommand();
            break;
        case MenuItem::GridOnOff:
            GridToggle();
            break;
        case MenuItem::EndProgram:
            EndProgram();
            break;
        case MenuItem::Space1:
        case MenuItem::XCoord:
        case MenuItem::YCoord:
            break;
    }
}

void Form1Handlers::PlotCommand() {
    // A command given mid-drag (by its key) would otherwise draw with the
    // crosshair's exclusive-or pen, into the persistent image too.
    EndDrag();
    EndViewDrag();
    Plot();
}

void Form1Handlers::Plot() {
    WindowServices& form = form_;
    const Count stepCount = BeginPlot(context_.picture);
    pixelRows_ = context_.picture.ScaleHeight();
    form.SetMousePointer(MousePointer::Hourglass);
    plotted_ = true;
    scale_ = DrawPlot(context_, stepCount, GridIsOn(), view_);
    form.SetMousePointer(MousePointer::Arrow);
}

void Form1Handlers::GridToggle() {
    EndDrag();
    EndViewDrag();
    WindowServices& form = form_;
    if (!GridIsOn()) {
        form.SetMenuCaption(MenuItem::GridOnOff, GridOffCaption);
        DrawGrid(context_);
    } else {
        // The repaint shows the persistent image, which holds no grid.
        form.SetMenuCaption(MenuItem::GridOnOff, GridOnCaption);
        context_.picture.Refresh();
    }
}

void Form1Handlers::EndProgram() {
    form_.Unload();
}

PictureScene Form1Handlers::Scene() const {
    return PictureScene{context_.state, plotted_, GridIsOn(), scale_, view_};
}

bool Form1Handlers::GridIsOn() const {
    return form_.MenuCaption(MenuItem::GridOnOff) == GridOffCaption;
}

void Form1Handlers::PicturePaint() {
    // A repaint discards the screen layer, crosshair and box included.
    crosshairShown_ = false;
    boxShown_ = false;
    if (!GridIsOn()) {
        return;
    }
    if (!pressed_ && viewDrag_ != ViewDrag::Box) {
        DrawGrid(context_);
        return;
    }
    // Mid-drag the pen is set up for the crosshair or the box: lay the grid with a copying pen,
    // then give the crosshair its pen back.
    PlotSurface& picture = context_.picture;
    const DrawMode mode = picture.GetDrawMode();
    picture.SetDrawMode(DrawMode::Copy);
    DrawGrid(context_);
    picture.SetDrawMode(mode);
    picture.SetForeColor(context_.state.CrosshairColor);
}

void Form1Handlers::PictureMouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
    switch (button) {
        case MouseButton::Middle:
            BeginViewDrag(shift, x, y);
            return;
        case MouseButton::Back:
            GoBack();
            return;
        case MouseButton::Forward:
            GoForward();
            return;
        default:
            break;
    }
    if (button != MouseButton::Left) {
        return;
    }
    // The crosshair takes over from a middle-button drag.
    EndViewDrag();
    // A press with no release since the last one: that release was lost.
    EndDrag();
    PlotState& state = context_.state;
    PlotSurface& picture = context_.picture;

    pressed_ = true;
    crosshairShown_ = false;
    picture.SetAutoRedraw(false);
    state.CrossX = NoCross;
    state.CrossY = NoCross;
    picture.SetForeColor(state.CrosshairColor);
    form_.SetCaption(Readout(x, y));
}

void Form1Handlers::PictureMouseMove(std::int16_t buttons, std::int16_t /*shift*/, float x,
                                     float y) {
    if (viewDrag_ != ViewDrag::None) {
        MoveViewDrag(buttons, x, y);
        return;
    }
    if (!pressed_) {
        return;
    }
    // The left button is up, yet no release came: end the drag as the release would.
    if ((buttons & MouseButton::Left) == 0) {
        EndCrosshair();
        return;
    }
    // Only the left button alone.
    if (buttons != MouseButton::Left) {
        return;
    }
    PlotState& state = context_.state;
    PlotSurface& picture = context_.picture;

    picture.SetDrawMode(DrawMode::Xor);
    if (crosshairShown_ && state.CrossX != NoCross && state.CrossY != NoCross) {
        DrawCrosshair(picture, state.CrossX, state.CrossY);
    }
    DrawCrosshair(picture, x, y);
    state.CrossY = y;
    state.CrossX = x;
    crosshairShown_ = true;
    form_.SetCaption(Readout(x, y));
}

void Form1Handlers::PictureMouseUp(std::int16_t button, std::int16_t /*shift*/, float x, float y) {
    if (button == MouseButton::Middle) {
        EndViewDrag(true, x, y);
        return;
    }
    if (button != MouseButton::Left || !pressed_) {
        return;
    }
    EndCrosshair();
}

// What the window showed, drawn afresh at the new resolution: laid out as after a
// resize, then plotted again if it was (the grid follows from its caption).
void Form1Handlers::ScreenChanged() {
    const bool plotted = plotted_;
    EndDrag();
    EndViewDrag();
    FormResize();
    if (plotted) {
        PlotCommand();
    }
}

// The frame a window manager adds is part of the outer width the font follows; it
// is often known only after the first layout. What is printed stays as it is.
void Form1Handlers::FrameChanged() {
    SizeWindowFont(form_);
}

void Form1Handlers::PointerLost() {
    EndDrag();
    EndViewDrag();
}

std::string Form1Handlers::Readout(float x, float y) {
    if (!view_ || scale_.kind != PlotAreaScale::Kind::View) {
        return CoordinateCaption(form_, x, y);
    }
    return CoordinateCaption(
        form_, x, y, context_.frame,
        ReadoutDecimals(scale_.view, scale_.stepCount, static_cast<int>(pixelRows_)));
}

// --- Exploring the curves -------------------------------------------------------

bool Form1Handlers::CanExplore() const {
    return plotted_ && !pressed_ && viewDrag_ == ViewDrag::None && scale_.stepCount >= 1 &&
           (scale_.kind == PlotAreaScale::Kind::Curves || scale_.kind == PlotAreaScale::Kind::View);
}

PlotView Form1Handlers::CurrentView() {
    return view_ ? *view_ : DefaultView(context_.state, curves_, scale_.stepCount);
}

void Form1Handlers::ShowView(const std::optional<PlotView>& next) {
    history_.Leave(view_);
    view_ = next;
    DrawView();
}

// A new drawing of the view's range, not the old picture scaled.
void Form1Handlers::DrawView() {
    Layout();
    Plot();
}

void Form1Handlers::PictureWheel(double notches, std::int16_t shift, float x, float y) {
    if (!CanExplore() || !std::isfinite(notches) || notches == 0.0) {
        return;
    }
    // A notch zooms in by a quarter; a touchpad's small steps by their share of it.
    const double factor = std::pow(0.8, std::clamp(notches, -10.0, 10.0));
    const bool xOnly = (shift & ShiftKey::Ctrl) != 0;
    const bool yOnly = (shift & ShiftKey::Shift) != 0 && !xOnly;
    ZoomAbout(context_.frame.PlotX(static_cast<double>(x)),
              context_.frame.PlotY(static_cast<double>(y)), yOnly ? 1.0 : factor,
              xOnly ? 1.0 : factor);
}

void Form1Handlers::ZoomAroundCentre(double factor) {
    if (!CanExplore()) {
        return;
    }
    const PlotView current = CurrentView();
    ZoomAbout(current.x0 + current.Width() / 2.0, current.y0 + current.Height() / 2.0, factor,
              factor);
}

void Form1Handlers::ZoomAbout(double ax, double ay, double fx, double fy) {
    const PlotView home = DefaultView(context_.state, curves_, scale_.stepCount);
    if (const std::optional<PlotView> next = Zoomed(CurrentView(), home, ax, ay, fx, fy)) {
        ShowView(*next);
    }
}

void Form1Handlers::Pan(double fractionX, double fractionY) {
    if (!CanExplore()) {
        return;
    }
    if (const std::optional<PlotView> next = Panned(CurrentView(), fractionX, fractionY)) {
        ShowView(*next);
    }
}

void Form1Handlers::GoHome() {
    if (!CanExplore() || !view_) {
        return;
    }
    ShowView(std::nullopt);
}

void Form1Handlers::GoBack() {
    if (!CanExplore()) {
        return;
    }
    if (const auto previous = history_.Back(view_)) {
        view_ = *previous;
        DrawView();
    }
}

void Form1Handlers::GoForward() {
    if (!CanExplore()) {
        return;
    }
    if (const auto next = history_.Forward(view_)) {
        view_ = *next;
        DrawView();
    }
}

void Form1Handlers::PictureDoubleClick(std::int16_t button, std::int16_t shift, float x, float y) {
    if (button != MouseButton::Middle) {
        PictureMouseDown(button, shift, x, y);
        return;
    }
    EndViewDrag();
    GoHome();
}

void Form1Handlers::BeginViewDrag(std::int16_t shift, float x, float y) {
    // A press with no release since the last one: that release was lost.
    EndViewDrag();
    if (!CanExplore()) {
        return;
    }
    if ((shift & ShiftKey::Shift) == 0) {
        viewDrag_ = ViewDrag::Pan;
        grabX_ = context_.frame.PlotX(static_cast<double>(x));
        grabY_ = context_.frame.PlotY(static_cast<double>(y));
        panMoved_ = false;
        return;
    }
    // The box is drawn as the crosshair is: on the screen layer, by exclusive-or.
    viewDrag_ = ViewDrag::Box;
    boxX_ = boxFarX_ = x;
    boxY_ = boxFarY_ = y;
    boxShown_ = false;
    context_.picture.SetAutoRedraw(false);
    context_.picture.SetForeColor(context_.state.CrosshairColor);
}

void Form1Handlers::MoveViewDrag(std::int16_t buttons, float x, float y) {
    // The middle button is up, yet no release came: a pan stays, a box is dropped.
    if ((buttons & MouseButton::Middle) == 0) {
        EndViewDrag();
        return;
    }
    if (buttons != MouseButton::Middle) {
        return;
    }
    if (viewDrag_ == ViewDrag::Pan) {
        PanTo(x, y);
        return;
    }
    PlotSurface& picture = context_.picture;
    picture.SetDrawMode(DrawMode::Xor);
    if (boxShown_) {
        DrawBox(boxFarX_, boxFarY_);
    }
    DrawBox(x, y);
    boxFarX_ = x;
    boxFarY_ = y;
    boxShown_ = true;
}

void Form1Handlers::PanTo(float x, float y) {
    const double dx = grabX_ - (context_.frame.PlotX(static_cast<double>(x)));
    const double dy = grabY_ - (context_.frame.PlotY(static_cast<double>(y)));
    if (dx == 0.0 && dy == 0.0) {
        return;
    }
    const std::optional<PlotView> next = Shifted(CurrentView(), dx, dy);
    if (!next) {
        return;
    }
    // The whole drag is one step back.
    if (!panMoved_) {
        history_.Leave(view_);
        panMoved_ = true;
    }
    view_ = *next;
    DrawView();
}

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
std::optional<BoxOnScreen> BoxBetween(const PlotSurface& picture, Count columns, float rows,
                                      float xa, float ya, float xb, float yb) {
    if (columns < 1 || !(rows >= 1.0f)) {
        return std::nullopt;
    }
    const double pixelX = static_cast<double>(picture.ScaleWidth()) / columns;
    const double pixelY = static_cast<double>(picture.ScaleHeight()) / static_cast<double>(rows);
    const SnappedPixel left = SnapToPixel(xa, picture.ScaleLeft(), pixelX);
    const SnappedPixel right = SnapToPixel(xb, picture.ScaleLeft(), pixelX);
    const SnappedPixel top = SnapToPixel(ya, picture.ScaleTop(), pixelY);
    const SnappedPixel bottom = SnapToPixel(yb, picture.ScaleTop(), pixelY);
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

void Form1Handlers::DrawBox(float x, float y) {
    PlotSurface& picture = context_.picture;
    const auto box = BoxBetween(picture, scale_.stepCount, pixelRows_, boxX_, boxY_, x, y);
    if (!box) {
        return;
    }
    // The sides stop a pixel short of the top and bottom lines: by exclusive-or a
    // pixel drawn twice would vanish.
    picture.Line(box->left, box->top, box->right, box->top);
    picture.Line(box->left, box->bottom, box->right, box->bottom);
    picture.Line(box->left, box->top + box->inward, box->left, box->bottom - box->inward);
    picture.Line(box->right, box->top + box->inward, box->right, box->bottom - box->inward);
}

void Form1Handlers::EndViewDrag(bool take, float x, float y) {
    if (viewDrag_ == ViewDrag::Pan) {
        if (take) {
            PanTo(x, y);
        }
        viewDrag_ = ViewDrag::None;
        return;
    }
    if (viewDrag_ != ViewDrag::Box) {
        return;
    }
    viewDrag_ = ViewDrag::None;
    PlotSurface& picture = context_.picture;
    picture.SetDrawMode(DrawMode::Xor);
    if (boxShown_) {
        DrawBox(boxFarX_, boxFarY_);
    }
    boxShown_ = false;
    picture.SetDrawMode(DrawMode::Copy);
    picture.SetAutoRedraw(true);
    if (!take || !BoxBetween(picture, scale_.stepCount, pixelRows_, boxX_, boxY_, x, y)) {
        return;
    }
    // The view is the range between the two positions the pointer named.
    const ViewFrame& frame = context_.frame;
    const PlotView home = DefaultView(context_.state, curves_, scale_.stepCount);
    if (const std::optional<PlotView> next = Boxed(
            home, frame.PlotX(static_cast<double>(boxX_)), frame.PlotY(static_cast<double>(boxY_)),
            frame.PlotX(static_cast<double>(x)), frame.PlotY(static_cast<double>(y)))) {
        ShowView(*next);
    }
}

void Form1Handlers::EndDrag() {
    if (pressed_) {
        EndCrosshair();
    }
}

void Form1Handlers::EndCrosshair() {
    PlotState& state = context_.state;
    PlotSurface& picture = context_.picture;

    pressed_ = false;
    picture.SetDrawMode(DrawMode::Xor);
    // Only a crosshair that is still on the screen is erased; drawing one that a
    // repaint already removed would leave it behind.
    if (crosshairShown_) {
        DrawCrosshair(picture, state.CrossX, state.CrossY);
    }
    crosshairShown_ = false;
    picture.SetDrawMode(DrawMode::Copy);
    picture.SetAutoRedraw(true);
    form_.SetCaption(IdleCaption);
}

}  // namespace kurvix
