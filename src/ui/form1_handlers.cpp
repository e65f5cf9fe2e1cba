#include "ui/form1_handlers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model/calendar.h"
#include "model/startup.h"
#include "render/grid.h"
#include "render/titles.h"

namespace kurvix {

Form1Handlers::Form1Handlers(PlotState& state, PlotSurface& plotArea, WindowServices& form,
                             RandomSource& random)
    : context_{state, curves_, plotArea, form},
      form_(form),
      random_(random),
      views_([this] { return Home(); }) {}

PlotView Form1Handlers::Home() {
    // The user's series are worked out afresh for every view, so their default
    // view is kept until the content or the step count changes, rather than
    // worked out again for every wheel notch's limits.
    if (!data_) {
        return DefaultView(context_, scale_.stepCount);
    }
    if (!home_ || homeSteps_ != scale_.stepCount) {
        home_ = DefaultView(context_, scale_.stepCount);
        homeSteps_ = scale_.stepCount;
    }
    return *home_;
}

void Form1Handlers::FormLoad() {
    // The sample sets are generated once per run, so every plot shows the same
    // points.
    if (started_) {
        return;
    }
    StartUp(context_.state, random_);
    started_ = true;
    ApplyData();
}

void Form1Handlers::FormResize() {
    if (data_) {
        // The user's data is drawn again at the new size, in the same view.
        EndDrag();
        Layout();
        Plot();
        return;
    }
    Layout();
    // The picture a middle-button drag began on is gone.
    EndViewDrag();
}

void Form1Handlers::Layout() {
    plotted_ = false;
    stale_ = false;
    LayoutForm(context_);
    PrintMessage();
    // The layout erased the plot area, and with it any crosshair or box.
    if (drag_) {
        drag_->Repaint();
    }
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
    // The default view a legend click held is worked out again.
    if (held_ && views_.View() == held_ && views_.GoHome()) {
        // The picture shown is of the view before: drawn afresh, not over it.
        stale_ = true;
    }
    held_.reset();
    Plot();
}

void Form1Handlers::Plot() {
    // A picture left stale (data that changed during a drag, a view changed
    // before this) is drawn on a cleared plot area, not over the old one.
    if (stale_) {
        Layout();
    }
    WindowServices& form = form_;
    const Count stepCount = BeginPlot(context_.plotArea);
    pixelRows_ = context_.plotArea.ScaleHeight();
    form.SetMousePointer(MousePointer::Hourglass);
    plotted_ = true;
    scale_ = DrawPlot(context_, stepCount, GridIsOn(), views_.View());
    form.SetMousePointer(MousePointer::Arrow);
}

void Form1Handlers::PrintMessage() {
    if (!data_) {
        return;
    }
    WindowText& form = form_;
    // In the line the layout keeps, cut to the window's width.
    const float line = form.TextHeight("0");
    const float margin = form.TextWidth("0");
    form.SetCurrentX(margin);
    form.SetCurrentY(std::max(form.ScaleHeight() - line, 0.0f));
    const std::string text = MessageLine();
    if (!text.empty()) {
        form.Print(
            ShortenedText(form, text, static_cast<double>(form.ScaleWidth() - 2.0f * margin)));
    }
}

std::string Form1Handlers::MessageLine() const {
    if (following_.empty()) {
        return message_;
    }
    const std::string state = views_.View()
                                  ? "Standing; Home or End follows " + following_ + " again"
                                  : "Following " + following_;
    return message_.empty() ? state : state + "; " + message_;
}

void Form1Handlers::SetFollowing(std::string name) {
    following_ = std::move(name);
}

void Form1Handlers::UpdateData(std::shared_ptr<const DataPlot> data) {
    if (!data_ || !data || data_->series.size() != data->series.size()) {
        SetData(std::move(data));
        return;
    }
    // The series as they are shown, and the view, stay.
    SeriesList series = data->series;
    for (std::size_t k = 0; k < series.size() && k < series_.size(); ++k) {
        series[k].visible = series_[k].visible;
    }
    data_ = std::move(data);
    SetSeries(std::move(series));
    if (started_) {
        ApplyData();
        if (!drag_) {
            Layout();
            Plot();
        } else {
            // Drawn when the drag is over: the picture shown is of the rows before.
            stale_ = true;
        }
    }
}

void Form1Handlers::SetMessage(std::string message) {
    message_ = std::move(message);
    if (started_ && data_) {
        EndDrag();
        Layout();
        Plot();
    }
}

SamplePoint Form1Handlers::OnAxes(std::size_t series, std::size_t row) const {
    return series_[series].points.OnAxes(row, data_->scales.logX, data_->scales.logY);
}

const std::vector<SamplePoint>& Form1Handlers::Unsorted(std::size_t series) {
    unsorted_.resize(series_.size());
    std::vector<SamplePoint>& points = unsorted_[series];
    if (points.empty()) {
        points.resize(series_[series].points.Size());
        for (std::size_t row = 0; row < points.size(); ++row) {
            points[row] = OnAxes(series, row);
        }
    }
    return points;
}

std::shared_ptr<DataPlot> Form1Handlers::ShownCopy() const {
    auto copy = data_ ? std::make_shared<DataPlot>(*data_)
                      : std::make_shared<DataPlot>(FunctionsPlot(PlotRequest{}));
    // The series keep whether they are shown.
    for (std::size_t k = 0; k < copy->series.size() && k < series_.size(); ++k) {
        copy->series[k].visible = series_[k].visible;
    }
    return copy;
}

void Form1Handlers::RemoveSeries(std::size_t index) {
    if (!data_ || index >= series_.size()) {
        return;
    }
    const std::shared_ptr<DataPlot> changed = ShownCopy();
    changed->series.erase(changed->series.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < changed->origins.size()) {
        changed->origins.erase(changed->origins.begin() + static_cast<std::ptrdiff_t>(index));
    }
    rightEntry_.reset();
    SetData(changed);
}

void Form1Handlers::AddSeries(Series series) {
    const std::shared_ptr<DataPlot> changed = ShownCopy();
    AppendSeries(*changed, std::move(series));
    SetData(changed);
}

void Form1Handlers::ToggleLog(bool acrossX) {
    if (!data_) {
        return;
    }
    const std::shared_ptr<DataPlot> changed = ShownCopy();
    (acrossX ? changed->scales.logX : changed->scales.logY) ^= true;
    SetData(changed);
}

void Form1Handlers::ToggleSeries(std::size_t index) {
    if (index >= series_.size() || !plotted_) {
        return;
    }
    EndDrag();
    // The view stays as it is drawn, and Home or "Plotta" go to the new default.
    if (views_.AtHome()) {
        views_.HoldHome();
        held_ = views_.View();
    }
    series_[index].visible = !series_[index].visible;
    home_.reset();
    Layout();
    Plot();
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
        context_.plotArea.Refresh();
    }
}

void Form1Handlers::EndProgram() {
    form_.Unload();
}

void Form1Handlers::SetSeries(SeriesList series) {
    home_.reset();
    series_ = std::move(series);
    // A plot of data with no series left draws none, not the built-in content.
    context_.series = series_.empty() && !data_ ? nullptr : &series_;
    // The readout's indices are of the series shown.
    indices_.clear();
    indices_.resize(series_.size());
    unsorted_.clear();
}

void Form1Handlers::SetData(std::shared_ptr<const DataPlot> data) {
    EndDrag();
    data_ = std::move(data);
    SetSeries(data_ ? data_->series : SeriesList{});
    context_.look = nullptr;
    context_.legend = nullptr;
    legend_ = LegendPlace{};
    views_.Forget();
    held_.reset();
    if (data_) {
        look_ = DataLook{data_->timeX, data_->legend, data_->scales};
        context_.look = &look_;
        context_.legend = &legend_;
    }
    if (started_) {
        ApplyData();
        if (data_) {
            Layout();
            Plot();
        }
    }
}

void Form1Handlers::ApplyData() {
    if (!data_) {
        return;
    }
    AdoptTitlesAndRange(context_.state, *data_);
}

PictureScene Form1Handlers::Scene() const {
    return PictureScene{context_.state, plotted_, GridIsOn(), scale_,
                        views_.View(),  series_,  data_};
}

bool Form1Handlers::GridIsOn() const {
    return form_.MenuCaption(MenuItem::GridOnOff) == GridOffCaption;
}

Form1Handlers::ViewDrag Form1Handlers::ViewDragging() const {
    if (!drag_) {
        return ViewDrag::None;
    }
    switch (drag_->Is()) {
        case DragMode::Kind::Pan:
            return ViewDrag::Pan;
        case DragMode::Kind::Box:
            return ViewDrag::Box;
        case DragMode::Kind::Crosshair:
            break;
    }
    return ViewDrag::None;
}

void Form1Handlers::PicturePaint() {
    // A repaint discards the screen layer, crosshair and box included.
    if (drag_) {
        drag_->Repaint();
    }
    if (!GridIsOn()) {
        return;
    }
    if (!drag_ || !drag_->DrawsOnScreen()) {
        DrawGrid(context_);
        return;
    }
    // Mid-drag the pen is set up for the crosshair or the box: lay the grid with a
    // copying pen, then give the drag its pen back.
    PlotSurface& plotArea = context_.plotArea;
    const DrawMode mode = plotArea.GetDrawMode();
    plotArea.SetDrawMode(DrawMode::Copy);
    DrawGrid(context_);
    plotArea.SetDrawMode(mode);
    plotArea.SetForeColor(context_.state.CrosshairColor);
}

void Form1Handlers::PictureMouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
    if (button == MouseButton::Right) {
        rightEntry_ = data_ && plotted_ && !drag_ ? legend_.EntryAt(x, y) : std::nullopt;
    }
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
    // A click on a legend entry shows or hides its series.
    if (const auto entry = legend_.EntryAt(x, y); entry && data_ && plotted_ && !drag_) {
        ToggleSeries(*entry);
        return;
    }
    // The crosshair takes over from a middle-button drag; a press with no release
    // since the last one: that release was lost.
    EndDrag();
    drag_ = std::make_unique<CrosshairMode>(Host(), x, y);
}

void Form1Handlers::PictureMouseMove(std::int16_t buttons, std::int16_t /*shift*/, float x,
                                     float y) {
    if (drag_ && !drag_->Move(buttons, x, y)) {
        drag_.reset();
        DrawIfStale();
    }
}

void Form1Handlers::PictureMouseUp(std::int16_t button, std::int16_t /*shift*/, float x, float y) {
    if (!drag_) {
        return;
    }
    const bool middle = drag_->Is() != DragMode::Kind::Crosshair;
    if (button != (middle ? MouseButton::Middle : MouseButton::Left)) {
        return;
    }
    // The drag is over before what its release does is drawn.
    const std::unique_ptr<DragMode> ended = std::move(drag_);
    ended->End(x, y);
    DrawIfStale();
}

void Form1Handlers::DrawIfStale() {
    if (stale_ && !drag_ && data_) {
        Plot();
    }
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
    if (scale_.kind != PlotAreaScale::Kind::View) {
        return CoordinateCaption(form_, x, y);
    }
    const int decimals =
        ReadoutDecimals(scale_.view, scale_.stepCount, static_cast<int>(pixelRows_));
    mark_.reset();
    if (data_) {
        return Position(x, y, decimals) + Nearest(x, y);
    }
    return CoordinateCaption(form_, x, y, context_.frame, decimals);
}

std::string Form1Handlers::Position(float x, float y, int decimals) const {
    if (data_ && data_->timeX) {
        // A time axis reads as a date and time, to the decimals of a second that
        // tell neighbouring pixels apart.
        const double pixel = scale_.view.Width() / std::max<double>(scale_.stepCount, 1.0);
        const int secondDecimals =
            std::clamp(static_cast<int>(std::ceil(-std::log10(pixel))), 0, 6);
        const std::string pattern = "0." + std::string(static_cast<std::size_t>(decimals), '#');
        return "X: " + IsoText(context_.frame.PlotX(static_cast<double>(x)), secondDecimals) +
               "  Y: " + form_.Format(context_.frame.PlotY(static_cast<double>(y)), pattern);
    }
    if (data_ && !data_->scales.Linear()) {
        // A log axis reads as its values, to seven significant digits.
        const auto text = [&](double position, bool log) {
            const double value = log ? std::pow(10.0, position) : position;
            const int digits =
                log && value != 0.0
                    ? std::max(0, 6 - static_cast<int>(std::floor(std::log10(std::abs(value)))))
                    : decimals;
            return form_.Format(value, "0." + std::string(static_cast<std::size_t>(digits), '#'));
        };
        return "X: " + text(context_.frame.PlotX(static_cast<double>(x)), data_->scales.logX) +
               "  Y: " + text(context_.frame.PlotY(static_cast<double>(y)), data_->scales.logY);
    }
    return CoordinateCaption(form_, x, y, context_.frame, decimals);
}

std::string Form1Handlers::Nearest(float x, float y) {
    // Within 10 pixels, measured on the screen.
    constexpr double Reach = 10.0;
    const PlotView& view = scale_.view;
    if (scale_.stepCount < 1 || pixelRows_ < 1.0f || !(view.Width() > 0.0) ||
        !(view.Height() > 0.0)) {
        return {};
    }
    const double scaleX = scale_.stepCount / view.Width();
    const double scaleY = static_cast<double>(pixelRows_) / view.Height();
    const double px = context_.frame.PlotX(static_cast<double>(x));
    const double py = context_.frame.PlotY(static_cast<double>(y));
    double best = Reach;
    std::optional<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t k = 0; k < series_.size(); ++k) {
        const Series& one = series_[k];
        if (!one.visible || !one.Stored()) {
            continue;
        }
        // Measured where the points are drawn: at their logarithms on log axes.
        // A sorted series' candidates lie within reach of x; another's are found
        // in a tree of its points.
        const PointColumns& points = one.points;
        const bool logX = data_->scales.logX;
        const ExtremaIndex* extrema =
            one.sorted && one.index ? &one.index->For(points, data_->scales.logY) : nullptr;
        const std::optional<std::size_t> from =
            extrema != nullptr ? FirstRowFrom(points, logX, px - best / scaleX, extrema)
                               : std::nullopt;
        const std::optional<std::size_t> to =
            extrema != nullptr ? FirstRowFrom(points, logX, px + best / scaleX, extrema)
                               : std::nullopt;
        std::optional<std::size_t> near;
        if (from && to) {
            near = extrema->Nearest(*from, std::min(*to + 1, points.Size()), logX, px, py, scaleX,
                                    scaleY, best);
        } else {
            const std::vector<SamplePoint>& onAxes = Unsorted(k);
            if (!indices_[k]) {
                indices_[k] = std::make_unique<PointIndex>(onAxes);
            }
            near = indices_[k]->Nearest(px, py, scaleX, scaleY, best);
            if (near) {
                const SamplePoint& point = onAxes[*near];
                best = std::hypot((point.x - px) * scaleX, (point.y - py) * scaleY);
            }
        }
        if (near) {
            found = std::make_pair(k, *near);
        }
    }
    if (!found) {
        return {};
    }
    const SamplePoint point = series_[found->first].points.At(found->second);
    const DataPlot::Origin& origin = data_->origins[found->first];
    const SamplePoint drawn = OnAxes(found->first, found->second);
    mark_ = std::make_pair(static_cast<float>(context_.frame.SurfaceX(drawn.x)),
                           static_cast<float>(context_.frame.SurfaceY(drawn.y)));
    return "    " + series_[found->first].name + ": " + XText(*data_, found->first, point.x) +
           ", " + ValueText(point.y, data_->tables[origin.table]->columns[origin.column]);
}

void Form1Handlers::EndDrag() {
    if (drag_) {
        const std::unique_ptr<DragMode> ended = std::move(drag_);
        ended->Cancel();
    }
}

void Form1Handlers::EndViewDrag() {
    if (drag_ && drag_->Is() != DragMode::Kind::Crosshair) {
        EndDrag();
    }
}

// --- Exploring the curves -------------------------------------------------------

bool Form1Handlers::CanExplore() const {
    return plotted_ && !drag_ && scale_.stepCount >= 1 &&
           (scale_.kind == PlotAreaScale::Kind::Curves || scale_.kind == PlotAreaScale::Kind::View);
}

// A new drawing of the view's range, not the old picture scaled.
void Form1Handlers::DrawView() {
    Layout();
    Plot();
}

void Form1Handlers::Explore(bool changed) {
    if (changed) {
        DrawView();
    }
}

void Form1Handlers::PictureWheel(double notches, std::int16_t shift, float x, float y) {
    if (CanExplore()) {
        Explore(views_.Wheel(notches, shift, context_.frame.PlotX(static_cast<double>(x)),
                             context_.frame.PlotY(static_cast<double>(y))));
    }
}

void Form1Handlers::ZoomAroundCentre(double factor) {
    if (CanExplore()) {
        Explore(views_.ZoomAroundCentre(factor));
    }
}

void Form1Handlers::Pan(double fractionX, double fractionY) {
    if (CanExplore()) {
        Explore(views_.Pan(fractionX, fractionY));
    }
}

void Form1Handlers::GoHome() {
    if (CanExplore()) {
        Explore(views_.GoHome());
    }
}

void Form1Handlers::GoBack() {
    if (CanExplore()) {
        Explore(views_.GoBack());
    }
}

void Form1Handlers::GoForward() {
    if (CanExplore()) {
        Explore(views_.GoForward());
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
        drag_ = std::make_unique<PanMode>(Host(), x, y);
    } else {
        drag_ = std::make_unique<BoxMode>(Host(), x, y);
    }
}

}  // namespace kurvix
