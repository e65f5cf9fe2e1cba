/*
 * Lays out the picture of one default plot as pixel coordinates, so that drawing it later needs no
 * curve arithmetic or text measuring. MakeFloorScene derives the window geometry from the plot
 * width, starts a fresh PlotState and places curves, dots and texts with one linear map from plot
 * values to pixels. ComputeCurves builds that map again from the geometry alone, so it can be
 * repeated on a finished scene, but the geometry must be set first. Text positions depend on font
 * metrics, so the fonts are settled before any text is placed.
 */
#include "floor_scene.h"

#include <QFontMetricsF>
#include <cmath>
#include <cstddef>

#include "model/curves.h"
#include "model/plot_state.h"
#include "model/random_source.h"
#include "model/scale_to_curves.h"
#include "model/startup.h"

namespace kurvix::bench {

namespace {

// Linear map from plot values to pixels inside the plot area, with y turned over because pixel
// rows grow downwards: y == top gives 0 and y == bottom gives height. With x from 0 to 4 and a
// width of 564, x = 1 lands at 141. Both ranges must be non-empty, or the division is by zero.
struct PixelMap {
    double xMin = 0.0;
    double xMax = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    double width = 0.0;
    double height = 0.0;

    QPointF operator()(double x, double y) const {
        return QPointF((x - xMin) / (xMax - xMin) * width, (top - y) / (top - bottom) * height);
    }
};

// State and curve table are local, so a call takes nothing over from an earlier one. The vertical
// limits come from FindYRange over the x range at this plot width, not from the state.
PixelMap MapFor(const WindowGeometry& g) {
    PlotState state;
    DefaultRandomSource random;
    StartUp(state, random);
    CurveTable curves;
    const YRange range =
        FindYRange(state, curves, state.XMin, state.XMax, static_cast<Count>(g.plotWidth));
    return PixelMap{state.XMin,
                    state.XMax,
                    range.top,
                    range.bottom,
                    static_cast<double>(g.plotWidth),
                    static_cast<double>(g.plotHeight)};
}

QColor ToQColor(Colour c) {
    return QColor(c.red, c.green, c.blue);
}

}  // namespace

// Needs a positive plotWidth, since the step is the x range divided by it. Repeating it at an
// unchanged width reuses the vectors' storage.
void FloorScene::ComputeCurves() {
    const PixelMap map = MapFor(geometry);
    const int steps = geometry.plotWidth;
    const double dx = (map.xMax - map.xMin) / steps;
    curve1.resize(static_cast<std::size_t>(steps) + 1);
    curve2.resize(static_cast<std::size_t>(steps));
    for (int i = 0; i <= steps; ++i) {
        // Computed from i instead of adding dx repeatedly, so rounding errors do not build up
        // across the width.
        const double x = map.xMin + dx * i;
        curve1[static_cast<std::size_t>(i)] = map(x, Curve1(x));
        // curve2 has no element for the right edge; without this test the last round would write
        // past its end.
        if (i < steps) {
            curve2[static_cast<std::size_t>(i)] = map(x, Curve2(x));
        }
    }
}

FloorScene MakeFloorScene(int plotWidth) {
    FloorScene scene;
    scene.geometry = GeometryForPlotWidth(plotWidth);
    const WindowGeometry& g = scene.geometry;

    PlotState state;
    DefaultRandomSource random;
    StartUp(state, random);
    const PixelMap map = MapFor(g);

    scene.ComputeCurves();
    scene.colour1 = ToQColor(state.CurveColor[1]);
    scene.colour2 = ToQColor(state.CurveColor[2]);
    scene.textColour = QColor(255, 255, 0);
    // A centre at 100.4 rounds to 100 and gives a square covering pixels 98 to 101.
    auto dotAt = [&map](const SamplePoint& p) {
        const QPointF centre = map(p.x, p.y);
        return QRect(static_cast<int>(std::lround(centre.x())) - 2,
                     static_cast<int>(std::lround(centre.y())) - 2, 4, 4);
    };
    // Samples are numbered from 1, so the count itself is a valid index and element 0 is skipped.
    for (int i = 1; i <= state.SampleCount[1]; ++i) {
        scene.dots1.push_back(dotAt(state.Samples1[static_cast<std::size_t>(i)]));
    }
    for (int i = 1; i <= state.SampleCount[2]; ++i) {
        scene.dots2.push_back(dotAt(state.Samples2[static_cast<std::size_t>(i)]));
    }

    scene.windowFont = QFont(QStringLiteral("MS Sans Serif"));
    scene.windowFont.setBold(true);
    scene.windowFont.setPointSizeF(g.fontPoints);
    // Copied after family and weight are set, so the title differs in size alone. At a plot width
    // of 564 the sizes are about 13.2 and 19.8 points.
    scene.titleFont = scene.windowFont;
    scene.titleFont.setPointSizeF(g.fontPoints * 1.5);
    // Metrics describe the font as it is at this moment, so the size has to be set before.
    const QFontMetricsF metrics(scene.windowFont);
    const double lineHeight = metrics.height();

    // Tick labels as the plot prints them: under the bottom edge and left of the left
    // edge, at the grid positions.
    const double left = g.plotLeft;
    const double top = g.plotTop;
    for (int i = 0; i < state.XDivisions; ++i) {
        const double value = map.xMin + (map.xMax - map.xMin) * i / (state.XDivisions - 1);
        const QString text = QString::number(value, 'f', 2);
        // The 1.0 keeps the division in floating point: with 6 divisions on 564 pixels, label 1 is
        // centred 112.8 pixels from the left edge, not 112. At least two divisions are needed, or
        // the divisor is zero.
        const double x =
            left + g.plotWidth * i / (state.XDivisions - 1.0) - metrics.horizontalAdvance(text) / 2;
        scene.windowTexts.push_back(
            {QPointF(x, top + g.plotHeight + lineHeight / 2 + metrics.ascent()), text});
    }
    double widestY = 0.0;
    for (int j = 0; j < state.YDivisions; ++j) {
        // Runs from the top value downwards, matching the pixel rows: label 0 belongs to the upper
        // edge.
        const double value = map.top + (map.bottom - map.top) * j / (state.YDivisions - 1);
        const QString text = QString::number(value, 'f', 2);
        const double width = metrics.horizontalAdvance(text);
        widestY = std::max(widestY, width);
        const double y = top + g.plotHeight * j / (state.YDivisions - 1.0) - lineHeight / 2;
        // Right-aligned: each label ends one full stop's width before the plot area.
        scene.windowTexts.push_back(
            {QPointF(left - width - metrics.horizontalAdvance(QLatin1Char('.')),
                     y + metrics.ascent()),
             text});
    }

    // The y title, one character per line, then the x title.
    const QString yTitle = QString::fromStdString(state.YTitle);
    // The x position on which the title's characters are centred. It depends on the widest y
    // label, so the loop above must have finished.
    const double column = (left - widestY * 1.5) / 2 + metrics.horizontalAdvance(QLatin1Char('X'));
    // Centres the column in the client height, then raises it by a tenth of that height.
    double y = (g.clientHeight - lineHeight * yTitle.size()) / 2 - g.clientHeight * 0.1;
    for (const QChar ch : yTitle) {
        scene.windowTexts.push_back(
            {QPointF(column - metrics.horizontalAdvance(ch) / 2, y + metrics.ascent()),
             QString(ch)});
        y += lineHeight;
    }
    const QString xTitle = QString::fromStdString(state.XTitle);
    // One line below the tick labels, which start half a line under the plot area.
    scene.windowTexts.push_back(
        {QPointF(left + (g.plotWidth - metrics.horizontalAdvance(xTitle)) / 2,
                 top + g.plotHeight + lineHeight * 1.5 + metrics.ascent()),
         xTitle});

    const QFontMetricsF titleMetrics(scene.titleFont);
    const QString graphTitle = QString::fromStdString(state.GraphTitle);
    // Centred on the whole client width, unlike the x title, which is centred on the plot area.
    scene.graphTitle = {QPointF((g.clientWidth - titleMetrics.horizontalAdvance(graphTitle)) / 2,
                                top / 2 - titleMetrics.horizontalAdvance(QLatin1Char('A')) / 2 +
                                    titleMetrics.ascent()),
                        graphTitle};
    return scene;
}

}  // namespace kurvix::bench
