#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/point_index.h"
#include "model/curve_table.h"
#include "model/plot_state.h"
#include "model/random_source.h"
#include "model/series.h"
#include "render/plot_context.h"
#include "render/plot_surface.h"
#include "ui/drag_modes.h"
#include "ui/scene.h"
#include "ui/view_navigator.h"
#include "ui/window_services.h"

namespace kurvix {

// Everything the main window does in answer to its events, written against the
// surfaces only: the window forwards its Load, Resize, menu, Paint and mouse events
// here, and these hand them on to the commands, the one drag in progress and the
// view navigator.
class Form1Handlers final : public WindowEvents, public PlotAreaEvents, private DragModeHost {
public:
    Form1Handlers(PlotState& state, PlotSurface& plotArea, WindowServices& form,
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
    bool AtHome() const { return views_.AtHome(); }
    bool CanGoBack() const { return views_.CanGoBack(); }
    bool CanGoForward() const { return views_.CanGoForward(); }
    // The view drawn now (the default view resolved); meaningful while CanExplore().
    PlotView CurrentView() const { return views_.Current(); }
    const std::optional<PlotView>& View() const { return views_.View(); }
    // The frame of the view drawn last; the default's before any view.
    const ViewFrame& Frame() const override { return context_.frame; }

    // The plot's content: the built-in samples and curves while the list is empty.
    void SetSeries(SeriesList series);
    // The user's data as the content, with its titles, x range and axes, drawn at
    // once in the default view when the window is up.
    void SetData(std::shared_ptr<const DataPlot> data);
    const std::shared_ptr<const DataPlot>& Data() const { return data_; }
    // One line at the bottom of the window about the data (gaps, a file that
    // could not be read); empty: none. Only with data.
    void SetMessage(std::string message);
    const std::string& Message() const { return message_; }
    // The data of a followed file, grown: drawn at once in the view the user
    // chose, or, while none is chosen, in the default view of all that arrived.
    // Series keep whether they are shown.
    void UpdateData(std::shared_ptr<const DataPlot> data);
    // The name of the file followed (empty: none): the message line tells
    // whether the view follows its newest data or stands where the user put it.
    void SetFollowing(std::string name);
    // What the message line shows.
    std::string MessageLine() const;
    // Where the legend was drawn last.
    const LegendPlace& Legend() const { return legend_; }
    // Shows or hides a series of the data, drawn again in the same view; the y
    // range follows on Home (and on "Plotta" from the default view: Back).
    void ToggleSeries(std::size_t index);
    // The legend entry the last right press was on, for its own menu.
    std::optional<std::size_t> RightPressedEntry() const { return rightEntry_; }
    // Takes a series of the data out of the plot and its legend.
    void RemoveSeries(std::size_t index);
    // A series (a function of x) beside what is shown; in place of the built-in
    // content, over x from 0 to 4. Drawn in the default view.
    void AddSeries(Series series);
    // Turns the data's x or y axis logarithmic, or linear again, in the default view.
    void ToggleLog(bool acrossX);

    // The grid is on exactly when the grid item's caption reads "Grid Off".
    bool GridIsOn() const;
    // "Plotta" has drawn since the last layout: the plot area and the window
    // surface show a graph.
    bool Plotted() const { return plotted_; }
    // A left press in the plot area has not been released yet.
    bool Dragging() const { return drag_ && drag_->Is() == DragMode::Kind::Crosshair; }
    // A middle-button drag: the view following the pointer, or, with Shift, a box
    // that becomes the view on release.
    enum class ViewDrag { None, Pan, Box };
    ViewDrag ViewDragging() const;

    const PlotState& State() const { return context_.state; }
    // What a copy of the picture is drawn from.
    PictureScene Scene() const;
    const CurveTable& Curves() const { return curves_; }

private:
    // DragModeHost, which only the drags see.
    DragModeHost& Host() { return *this; }
    PlotSurface& Picture() override { return context_.plotArea; }
    PlotState& MutableState() override { return context_.state; }
    void SetCaption(const std::string& caption) override { form_.SetCaption(caption); }
    std::string Readout(float x, float y) override;
    ViewNavigator& Views() override { return views_; }
    void DrawView() override;
    Count Columns() const override { return scale_.stepCount; }
    float Rows() const override { return pixelRows_; }
    std::optional<std::pair<float, float>> Mark() const override { return mark_; }
    // The readout's parts: the pointer's position, and the nearest data point
    // within reach of it (which it marks).
    std::string Position(float x, float y, int decimals) const;
    std::string Nearest(float x, float y);
    // The message line, printed after a layout.
    void PrintMessage();

    // Ends the drag in progress: a crosshair as its release would, a pan where it
    // is, a box dropped.
    void EndDrag();
    // Ends a middle-button drag in progress, leaving a crosshair alone.
    void EndViewDrag();
    // A resize's layout and "Plotta"'s drawing, without ending the drag in progress.
    void Layout();
    void Plot();
    // Draws the view afresh when a step of the navigator changed it.
    void Explore(bool changed);
    void BeginViewDrag(std::int16_t shift, float x, float y);

    // The curve values of the last plot's steps, kept with the window's plot state.
    CurveTable curves_;
    PlotContext context_;
    WindowServices& form_;
    RandomSource& random_;
    SeriesList series_;
    std::shared_ptr<const DataPlot> data_;
    DataLook look_;
    std::string message_;
    std::string following_;
    // The plot area shows a picture of other data or another view than the
    // handlers hold: the next plot clears it first.
    bool stale_ = false;
    // Plots the data that came during a drag, once it is over.
    void DrawIfStale();
    LegendPlace legend_;
    // The data's points by series, indexed when the readout first needs them.
    std::vector<std::unique_ptr<PointIndex>> indices_;
    // A point of a series where the axes have it: at its logarithms on log axes.
    SamplePoint OnAxes(std::size_t series, std::size_t row) const;
    // An unsorted series' points so, made when the readout first needs them.
    std::vector<std::vector<SamplePoint>> unsorted_;
    const std::vector<SamplePoint>& Unsorted(std::size_t series);
    std::optional<std::pair<float, float>> mark_;
    // The default view a legend click kept as a view of its own.
    std::optional<PlotView> held_;
    // The data to change, with the series shown as they are now (without data:
    // a plot of functions alone, with none yet).
    std::shared_ptr<DataPlot> ShownCopy() const;
    std::optional<std::size_t> rightEntry_;
    // The default view of the user's series, at homeSteps_ columns.
    PlotView Home();
    std::optional<PlotView> home_;
    Count homeSteps_ = 0;
    // The plot state's titles and x range from the data, once the state exists.
    void ApplyData();
    bool started_ = false;
    // "Plotta" has drawn since the last layout.
    bool plotted_ = false;
    // The coordinates the last "Plotta" gave the plot area.
    PlotAreaScale scale_;
    ViewNavigator views_;
    // The plot area's height in pixels at the last "Plotta".
    float pixelRows_ = 0.0f;
    std::unique_ptr<DragMode> drag_;
};

}  // namespace kurvix
