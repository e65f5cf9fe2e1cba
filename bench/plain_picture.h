#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "model/plot_state.h"

class QPainter;

namespace kurvix::bench {

// Kurvix's picture drawn the ordinary QPainter way: the plain Qt program in
// plain_qt_peer.cpp and the in-process floors share this code, so both do what a
// Qt program without any of Kurvix's machinery would do for the same picture.

// The window's layout in pixels: the plot area at 15 % / 10 % of the client area,
// 80 % x 75 % of it, and the window font at the outer width in twips / 800 (15
// twips per pixel).
struct PlainLayout {
    QSize client;
    QRect plot;  // in client coordinates
    double fontPoints = 0.0;
};
PlainLayout LayoutForClient(QSize client, int outerWidth);

struct PlacedText {
    QPointF baseline;  // client coordinates
    QString text;
};

// Everything one "Plotta" shows, in pixels.
struct PlainPicture {
    PlainLayout layout;
    // The plot's scale: x from xMin at the left edge to xMax at the right, y from
    // top at the top edge to bottom at the bottom.
    double xMin = 0.0;
    double xMax = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    std::vector<QPointF> curve1;  // plot width + 1 points (plot coordinates)
    std::vector<QPointF> curve2;  // plot width points
    std::vector<QRect> dots1;     // 4 x 4
    std::vector<QRect> dots2;
    QColor colour1;
    QColor colour2;
    QFont windowFont;
    QFont titleFont;
    std::vector<PlacedText> texts;  // labels, the y title's column, the x title
    PlacedText graphTitle;          // in titleFont
};

inline const QColor PlainSurfaceColour{0, 128, 128};
inline const QColor PlainTextColour{255, 255, 0};

// The window font at a size: "MS Sans Serif" or its stand-ins, bold.
QFont PlainWindowFont(double points);

// Evaluates both curves once per pixel column, finds the y range from them as the
// plot does (curve 1 at xMin and the interior columns of both), and places the
// dots, the tick labels and the titles.
PlainPicture ComposePicture(const PlotState& state, const PlainLayout& layout);

// The dots and the curves, in plot-area coordinates.
void PaintPlot(QPainter& painter, const PlainPicture& picture);
// The labels and titles, in client coordinates, in the window's text colour.
void PaintTexts(QPainter& painter, const PlainPicture& picture);
// The dotted grid lines and the minor tick marks, in plot-area coordinates.
void PaintGrid(QPainter& painter, QSize plot, const PlotState& state);

}  // namespace kurvix::bench
