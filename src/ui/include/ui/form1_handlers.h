#pragma once

#include <string>

#include "model/curve_table.h"
#include "model/plot_state.h"
#include "model/random_source.h"
#include "render/plot_context.h"
#include "render/plot_surface.h"
#include "ui/picture.h"
#include "ui/window_services.h"

namespace kurvix {

inline constexpr const char* InitialCaption = "Kurvixx";
inline constexpr const char* IdleCaption = "Kurvix";
inline constexpr const char* GridOnCaption = "Grid On";    // grid is off
inline constexpr const char* GridOffCaption = "Grid Off";  // grid is on

// Everything the main window does in answer to its events, written against the
// surfaces only. The window forwards its Load, Resize, menu, Paint and mouse
// events here.
class Form1Handlers final : public WindowEvents, public PlotAreaEvents {
public:
    Form1Handlers(PlotState& state, PlotSurface& picture, WindowServices& form,
                  RandomSource& random);

    // WindowEvents
    void FormLoad() override;
    void FormResize() override;
    void MenuClick(MenuItem item) override;
    void PointerLost() override;
    void ScreenChanged() override;
    void FrameChanged() override;

    // PlotAreaEvents
    void PicturePaint() override;
    void PictureMouseDown(std::int16_t button, std::int16_t shift, float x, float y) override;
    void PictureMouseMove(std::int16_t buttons, std::int16_t shift, float x, float y) override;
    void PictureMouseUp(std::int16_t button, std::int16_t shift, float x, float y) override;
    void PictureWheel(double notches, std::int16_t shift, float x, float y) override;
    void PictureDoubleClick(std::int16_t button, std::int16_t shift, float x, float y) override;

    // The menu commands.
    void PlotCommand();
    void GridToggle();
    void EndProgram();

    // Exploring the curves: each changes the view and draws it afresh, when a plot
    // is shown and no drag is in progress; past the zoom limits nothing happens.
    // A factor below 1 zooms in; the pan goes by fractions of the view.
    void ZoomAroundCentre(double factor);
    void Pan(double fractionX, double fractionY);
    void GoHome();
    void GoBack();
    void GoForward();
    bool CanExplore() const;
    bool AtHome() const { return !view_.has_value(); }
    bool CanGoBack() const { return history_.CanGoBack(); }
    bool CanGoForward() const { return history_.CanGoForward(); }
    // The view drawn now (the default view resolved); meaningful while CanExplore().
    PlotView CurrentView();
    const std::optional<PlotView>& View() const { return view_; }
    // The frame of the view drawn last; the default's before any view.
    const ViewFrame& Frame() const { return context_.frame; }

    // The grid is on exactly when the grid item's caption reads "Grid Off".
    bool GridIsOn() const;
    // "Plotta" has drawn since the last layout: the plot area and the window
    // surface show a graph.
    bool Plotted() const { return plotted_; }
    // A left press in the plot area has not been released yet.
    bool Dragging() const { return pressed_; }
    // A middle-button drag: the view following the pointer, or, with Shift, a box
    // that becomes the view on release.
    enum class ViewDrag { None, Pan, Box };
    ViewDrag ViewDragging() const { return viewDrag_; }

    const PlotState& State() const { return context_.state; }
    // What a copy of the picture is drawn from.
    PictureScene Scene() const;
    const CurveTable& Curves() const { return curves_; }

private:
    // Ends a left drag in progress as its release would; nothing without one.
    void EndDrag();
    // Erases the crosshair and hands the plot area back to its persistent layer
    // with a copying pen, as a release does.
    void EndCrosshair();
    // Makes `next` the view, remembering the one left, and draws it.
    void ShowView(const std::optional<PlotView>& next);
    // The current view scaled about (ax, ay) in plot coordinates, if the limits allow.
    void ZoomAbout(double ax, double ay, double fx, double fy);
    void DrawView();
    // A resize's layout and "Plotta"'s drawing, without ending the drags in progress.
    void Layout();
    void Plot();
    void BeginViewDrag(std::int16_t shift, float x, float y);
    void MoveViewDrag(std::int16_t buttons, float x, float y);
    // Ends a middle-button drag: a pan stays where it is, a box is erased and, when
    // `take` is set, becomes the view.
    void EndViewDrag(bool take, float x, float y);
    void EndViewDrag() { EndViewDrag(false, 0.0f, 0.0f); }
    // The view shifted so that the plot point held by a pan is under (x, y).
    void PanTo(float x, float y);
    // Draws the box from the pressed corner to (x, y) by exclusive-or.
    void DrawBox(float x, float y);
    // The caption for a pointer at (x, y) in the plot area's coordinates.
    std::string Readout(float x, float y);

    // The curve values of the last plot's steps, kept with the window's plot state.
    CurveTable curves_;
    PlotContext context_;
    WindowServices& form_;
    RandomSource& random_;
    bool started_ = false;
    // "Plotta" has drawn since the last layout.
    bool plotted_ = false;
    // The coordinates the last "Plotta" gave the plot area.
    PlotAreaScale scale_;
    // The view "Plotta" draws; nothing: the default view.
    std::optional<PlotView> view_;
    ViewHistory history_;
    // The plot area's height in pixels at the last "Plotta".
    float pixelRows_ = 0.0f;
    // A left press in the plot area that has not been released yet.
    bool pressed_ = false;
    ViewDrag viewDrag_ = ViewDrag::None;
    // A pan: the plot point (in the plot's own coordinates) kept under the pointer,
    // and whether the view has moved since the press.
    double grabX_ = 0.0;
    double grabY_ = 0.0;
    bool panMoved_ = false;
    // A box: the pressed corner and the far corner on the screen, in the plot
    // area's coordinates.
    float boxX_ = 0.0f;
    float boxY_ = 0.0f;
    float boxFarX_ = 0.0f;
    float boxFarY_ = 0.0f;
    bool boxShown_ = false;
    // A crosshair is on the screen at (CrossX, CrossY); a repaint or a layout
    // removes it.
    bool crosshairShown_ = false;
};

}  // namespace kurvix
