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
    plotted_ = false;
    LayoutForm(context_);
    // The layout erased the plot area, and with it any crosshair.
    crosshairShown_ = false;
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
    WindowServices& form = form_;
    const Count stepCount = BeginPlot(context_.picture);
    form.SetMousePointer(MousePointer::Hourglass);
    plotted_ = true;
    scale_ = DrawPlot(context_, stepCount, GridIsOn(), view_);
    form.SetMousePointer(MousePointer::Arrow);
}

void Form1Handlers::GridToggle() {
    EndDrag();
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
    // A repaint discards the screen layer, crosshair included.
    crosshairShown_ = false;
    if (!GridIsOn()) {
        return;
    }
    if (!pressed_) {
        DrawGrid(context_);
        return;
    }
    // Mid-drag the pen is set up for the crosshair: lay the grid with a copying pen,
    // then give the crosshair its pen back.
    PlotSurface& picture = context_.picture;
    const DrawMode mode = picture.GetDrawMode();
    picture.SetDrawMode(DrawMode::Copy);
    DrawGrid(context_);
    picture.SetDrawMode(mode);
    picture.SetForeColor(context_.state.CrosshairColor);
}

void Form1Handlers::PictureMouseDown(std::int16_t button, std::int16_t /*shift*/, float x,
                                     float y) {
    if (button != MouseButton::Left) {
        return;
    }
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

void Form1Handlers::PictureMouseUp(std::int16_t button, std::int16_t /*shift*/, float /*x*/,
                                   float /*y*/) {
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
}

std::string Form1Handlers::Readout(float x, float y) {
    if (!view_ || scale_.kind != PlotAreaScale::Kind::View) {
        return CoordinateCaption(form_, x, y);
    }
    const PlotSurface& picture = context_.picture;
    const int columns = scale_.stepCount;
    const float width = picture.Width();
    const int rows = width > 0.0f ? static_cast<int>(static_cast<double>(picture.Height()) /
                                                     static_cast<double>(width) * columns)
                                  : columns;
    return CoordinateCaption(form_, x, y, context_.frame,
                             ReadoutDecimals(scale_.view, columns, rows));
}

// --- Exploring the curves -------------------------------------------------------

bool Form1Handlers::CanExplore() const {
    return plotted_ && !pressed_ && scale_.stepCount >= 1 &&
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
    FormResize();
    PlotCommand();
}

void Form1Handlers::PictureWheel(double notches, std::int16_t shift, float x, float y) {
    if (!CanExplore() || !std::isfinite(notches) || notches == 0.0) {
        return;
    }
    // A notch zooms in by a quarter; a touchpad's small steps by their share of it.
    const double factor = std::pow(0.8, std::clamp(notches, -10.0, 10.0));
    const bool xOnly = (shift & ShiftKey::Ctrl) != 0;
    const bool yOnly = (shift & ShiftKey::Shift) != 0 && !xOnly;
    ZoomAbout(context_.frame.originX + static_cast<double>(x),
              context_.frame.originY + static_cast<double>(y), yOnly ? 1.0 : factor,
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
