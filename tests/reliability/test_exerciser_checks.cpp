// The invariants the exerciser checks after every step: menu and caption texts,
// the colours of both layers, drags that leave no trace, plots that fill the
// plot area, inert menu items that change nothing.

#include <algorithm>
#include <cmath>

#include "test_exerciser.h"
#include "window_rig.h"

namespace kurvix::reliability {

// Called from Check() after a step that plotted. Compares the scale with the range it should show,
// which is the state's XMin to XMax at home and the current view's otherwise. An empty string
// means all is well.
QString Exerciser::CheckAfterPlot() {
    PictureBox& picture = Picture();
    // Without pixels both layers must be null images, and the scale is not looked at.
    if (picture.width() < 1 || picture.height() < 1) {
        if (!Screen().isNull() || !Persistent().isNull()) {
            return QStringLiteral("a plot area without pixels holds an image");
        }
        return {};
    }
    const PlotState& state = form_.Handlers().State();
    // The tolerance is relative for large values and absolute below 1, since the scale is a 32-bit
    // float: 0.0005 around 500, but 0.000001 around 0.01.
    const auto near = [](float value, double expected) {
        return std::fabs(static_cast<double>(value) - expected) <=
               1e-6 * std::max(1.0, std::fabs(expected));
    };
    if (!form_.Handlers().AtHome()) {
        // A view of the user's, measured from its centre in units of the frame: its
        // left edge half its width left of that, its extent the view's own.
        const PlotView view = form_.Handlers().CurrentView();
        const ViewFrame& frame = form_.Handlers().Frame();
        // The error is measured against the view's extent, not the expected value.
        const auto relative = [](float value, double expected, double extent) {
            return std::fabs(static_cast<double>(value) - expected) <= 1e-5 * std::fabs(extent);
        };
        const double width = view.Width() / frame.unitX;
        const double height = view.Height() / frame.unitY;
        // A view 20 wide with unitX 4 gives a width of 5, so ScaleLeft should be -2.5 to within
        // 0.00005. The height is negative because values grow upward while pixel rows count
        // downward. A NaN fails too, as its comparison is false.
        if (!relative(picture.ScaleLeft(), -width / 2.0, width) ||
            !relative(picture.ScaleWidth(), width, width) ||
            !relative(picture.ScaleHeight(), -height, height)) {
            return QStringLiteral(
                       "after a view's Plotta the scale runs from %1 over %2, %3, "
                       "not over the view's %4 by %5")
                .arg(static_cast<double>(picture.ScaleLeft()))
                .arg(static_cast<double>(picture.ScaleWidth()))
                .arg(static_cast<double>(picture.ScaleHeight()))
                .arg(view.Width())
                .arg(view.Height());
        }
        return {};
    }
    if (!near(picture.ScaleLeft(), state.XMin) ||
        !near(picture.ScaleWidth(), state.XMax - state.XMin)) {
        return QStringLiteral(
                   "after Plotta the scale runs from %1 over %2, not from XMin %3 over %4")
            .arg(static_cast<double>(picture.ScaleLeft()))
            .arg(static_cast<double>(picture.ScaleWidth()))
            .arg(state.XMin)
            .arg(state.XMax - state.XMin);
    }
    // The vertical range is not compared with the state; it must be finite, and not zero, because
    // a zero height cannot be mapped to rows.
    const float height = picture.ScaleHeight();
    if (!std::isfinite(height) || height == 0.0f || !std::isfinite(picture.ScaleTop())) {
        return QStringLiteral("after Plotta ScaleTop %1 ScaleHeight %2")
            .arg(static_cast<double>(picture.ScaleTop()))
            .arg(static_cast<double>(height));
    }
    // In a smaller area a curve may leave no pixel of its colour, so its absence would prove
    // nothing.
    if (picture.width() >= VisibleSide && picture.height() >= VisibleSide) {
        const QImage& persistent = Persistent();
        if (!Contains(persistent, Red) || !Contains(persistent, Green)) {
            return QStringLiteral("after Plotta the plot area lacks a red or a green curve");
        }
    }
    return {};
}

// Returns the first problem found, so later checks can rely on earlier ones. It also raises the
// counters for the summary, so a second call after the same step would count that step twice.
QString Exerciser::Check() {
    // The grid item: exactly one of its two captions, the grid state, shown as is.
    const std::string gridCaption = form_.MenuCaption(MenuItem::GridOnOff);
    if (gridCaption != "Grid On" && gridCaption != "Grid Off") {
        return QStringLiteral("grid item reads \"%1\"").arg(QString::fromStdString(gridCaption));
    }
    // The item names what choosing it would do: it reads "Grid Off" while the grid is on.
    if ((gridCaption == "Grid Off") != gridOn_ || form_.Handlers().GridIsOn() != gridOn_) {
        return QStringLiteral("grid item reads \"%1\" after the grid was turned %2")
            .arg(QString::fromStdString(gridCaption))
            .arg(gridOn_ ? QStringLiteral("on") : QStringLiteral("off"));
    }
    if (form_.MenuAction(MenuItem::GridOnOff).text() != QString::fromStdString(gridCaption)) {
        return QStringLiteral("grid item shows \"%1\" but reads \"%2\"")
            .arg(form_.MenuAction(MenuItem::GridOnOff).text(), QString::fromStdString(gridCaption));
    }

    // The window caption.
    const std::string caption = form_.Caption();
    if (!IsCaption(caption)) {
        return QStringLiteral("caption \"%1\"").arg(QString::fromStdString(caption));
    }
    if (form_.windowTitle() != QString::fromStdString(caption)) {
        return QStringLiteral("window title \"%1\" for caption \"%2\"")
            .arg(form_.windowTitle(), QString::fromStdString(caption));
    }
    // The starting caption has a double x and the one after a release a single x, so a caption
    // reset too early or not at all is noticed.
    switch (caption_) {
        case CaptionState::Initial:
            if (caption != "Kurvixx") {
                return QStringLiteral("caption \"%1\" before any press")
                    .arg(QString::fromStdString(caption));
            }
            break;
        case CaptionState::Idle:
            if (caption != "Kurvix") {
                return QStringLiteral("caption \"%1\" after a release")
                    .arg(QString::fromStdString(caption));
            }
            break;
        case CaptionState::Readout:
            // ViewExtent() widens the allowed error in a zoomed view and is 0 in the default view.
            if (QString problem = ReadoutMismatch(caption, readout_, ViewExtent());
                !problem.isEmpty()) {
                return problem;
            }
            break;
    }

    // The persistent image holds the curves on white and nothing else; the screen
    // adds at most the grid, its ticks and a crosshair over them.
    const QImage& persistent = Persistent();
    const QImage& screen = Screen();
    emptySteps_ += Area() == 0 ? 1 : 0;
    largeSteps_ += Area() > LargeArea ? 1 : 0;
    // The loops further down index both layers with the same x and y, so their sizes must agree
    // first.
    if (persistent.size() != screen.size()) {
        return QStringLiteral("the layers differ in size");
    }
    if (QString problem = FirstPixelFailing(
            persistent, [](QRgb p) { return IsCurveColour(p); }, "persistent");
        !problem.isEmpty()) {
        return problem;
    }
    if (QString problem = FirstPixelFailing(
            screen, [](QRgb p) { return IsScreenColour(p); }, "screen");
        !problem.isEmpty()) {
        return problem;
    }

    // Left out while a repaint is pending, when the window may not have caught up with a layout
    // that ended the drag.
    if (!repaintPending_ && form_.Handlers().ViewDragging() != viewDrag_) {
        return QStringLiteral("the window %1 a middle-button drag")
            .arg(viewDrag_ == Form1Handlers::ViewDrag::None ? QStringLiteral("is in")
                                                            : QStringLiteral("is not in"));
    }
    panSteps_ += viewDrag_ == Form1Handlers::ViewDrag::Pan ? 1 : 0;
    boxSteps_ += viewDrag_ == Form1Handlers::ViewDrag::Box ? 1 : 0;
    // A pan draws no mark of its own, so its steps are checked here as well; a box is drawn on the
    // screen layer and would count as a difference.
    if (!pressed_ && viewDrag_ != Form1Handlers::ViewDrag::Box) {
        // No crosshair or box anywhere: where the screen differs from the persistent image
        // it shows the grid, and with the grid off it does not differ at all.
        const int width = screen.width();
        const int height = screen.height();
        for (int y = 0; y < height; ++y) {
            // Reads each row as 32-bit pixels, which requires both layers to be in a 32-bit
            // format.
            const auto* s = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
            const auto* p = reinterpret_cast<const QRgb*>(persistent.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                // With the grid off any difference fails; with it on, a differing screen pixel
                // must have a grid colour.
                if (s[x] != p[x] && (!gridOn_ || !IsGridColour(s[x]))) {
                    return QStringLiteral("no button held, yet screen pixel (%1, %2) is %3 over %4")
                        .arg(x)
                        .arg(y)
                        .arg(Hex(s[x]))
                        .arg(Hex(p[x]));
                }
            }
        }
    }

    if (pressed_ && dragClean_) {
        // Crosshair moves draw on the screen only, one crosshair at a time.
        if (QString problem =
                FirstDifference(persistent, persistentAtPress_, "during a drag, persistent");
            !problem.isEmpty()) {
            return problem;
        }
        // Until the first move after a press the screen must be unchanged. From then on it is
        // compared with the image taken at the press, not with the previous step, so a crosshair
        // left behind by an earlier move shows up as a second one.
        crosshairChecks_ += tracking_ ? 1 : 0;
        const QString problem =
            tracking_ ? OneCrosshairAt(screen, screenAtPress_, crosshairAt_)
                      : FirstDifference(screen, screenAtPress_, "after a press, screen");
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    // Once the button is up, both layers must again match the images taken at the press, pixel for
    // pixel.
    if (releasedClean_) {
        ++cleanDrags_;
        if (QString problem = FirstDifference(screen, screenAtPress_, "after the drag, screen");
            !problem.isEmpty()) {
            return problem;
        }
        if (QString problem =
                FirstDifference(persistent, persistentAtPress_, "after the drag, persistent");
            !problem.isEmpty()) {
            return problem;
        }
    }

    if (plotted_) {
        ++plotsChecked_;
        if (QString problem = CheckAfterPlot(); !problem.isEmpty()) {
            return problem;
        }
    }
    // A grid line is expected after the grid was turned on, or after a plot with the grid already
    // on. Under 16 pixels in either direction there may be no line to find.
    const bool roomForGrid = Picture().width() >= VisibleSide && Picture().height() >= VisibleSide;
    if ((gridTurnedOn_ || (plotted_ && gridOn_)) && !pressed_ && roomForGrid &&
        !Contains(screen, GridGrey)) {
        return QStringLiteral("the grid is on but not on the screen");
    }
    // The step may have come while a crosshair or readout was showing, so the result is compared
    // with what was there just before it, not with an idle window.
    if (noOp_) {
        if (QString problem = FirstDifference(screen, screenBefore_, "after an inert item, screen");
            !problem.isEmpty()) {
            return problem;
        }
        if (QString problem =
                FirstDifference(persistent, persistentBefore_, "after an inert item, persistent");
            !problem.isEmpty()) {
            return problem;
        }
        if (caption != captionBefore_) {
            return QStringLiteral("an inert item changed the caption");
        }
    }
    return {};
}

}  // namespace kurvix::reliability
