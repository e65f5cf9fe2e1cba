#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>
#include <vector>

#include "geometry.h"

namespace kurvix::bench {

struct PlacedText {
    QPointF baseline;
    QString text;
};

// Everything one "Plotta" puts on the screen, in pixels, computed once: the two
// curves at one point per pixel column, the 35 sample dots, the 11 tick labels and
// the three titles (the y title as its column of single characters).
struct FloorScene {
    WindowGeometry geometry;
    std::vector<QPointF> curve1;  // plotWidth + 1 points: plotWidth segments
    std::vector<QPointF> curve2;  // plotWidth points: plotWidth - 1 segments
    std::vector<QRect> dots1;     // 20 dots, 4 x 4
    std::vector<QRect> dots2;     // 15 dots
    QColor colour1;
    QColor colour2;
    QColor textColour;
    QFont windowFont;
    QFont titleFont;
    std::vector<PlacedText> windowTexts;  // labels, y-title column, x title
    PlacedText graphTitle;                // in titleFont

    // Fills curve1 and curve2 from the curve functions (the arithmetic a plot cannot
    // avoid), mapped onto the plot area's pixels.
    void ComputeCurves();
};

FloorScene MakeFloorScene(int plotWidth);

}  // namespace kurvix::bench
