/*
 * Turns a plot state and a window size into positioned geometry and text, then paints it in
 * separate passes. The layout comes first, because composing takes its plot rectangle and font
 * size from it. Composing samples the curves, derives the y scale from the samples, maps points
 * and dots to plot-area pixels, and places the texts last, since they need both scale and fonts.
 * Painting the plot and texts only replays the stored picture, while the grid is worked out afresh
 * from the plot size and state.
 */
#include "plain_picture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "model/curves.h"

namespace kurvix::bench {

namespace {

constexpr double TwipsPerPixel = 15.0;

// Rounds to the nearest pixel, halves away from zero, so 84.6 becomes 85 where a plain cast would
// give 84.
int Pixels(double value) {
    return static_cast<int>(std::lround(value));
}

QColor ToQColor(Colour c) {
    return QColor(c.red, c.green, c.blue);
}

QString Label(double value) {
    return QString::number(value, 'f', 2);
}

// Needs layout, scale and both fonts already set in the picture, because every position is
// measured from them.
void PlaceTexts(const PlotState& state, PlainPicture& picture) {
    const PlainLayout& layout = picture.layout;
    const QFontMetricsF metrics(picture.windowFont);
    const double lineHeight = metrics.height();
    const double ascent = metrics.ascent();
    // QRectF's bottom is top plus height, whereas QRect's bottom is one pixel less; the label
    // offsets below count from the former.
    const QRectF plot(layout.plot);

    const int xDivisions = state.XDivisions;
    const int yDivisions = state.YDivisions;
    for (int i = 0; i < xDivisions; ++i) {
        // Dividing by one less than the count puts a label on both edges: five divisions over 0 to
        // 10 give 0.00, 2.50, 5.00, 7.50 and 10.00.
        const QString text =
            Label(picture.xMin + (picture.xMax - picture.xMin) * i / (xDivisions - 1));
        const double x =
            plot.left() + plot.width() * i / (xDivisions - 1) - metrics.horizontalAdvance(text) / 2;
        picture.texts.push_back({QPointF(x, plot.bottom() + lineHeight / 2 + ascent), text});
    }
    double widestY = 0.0;
    for (int j = 0; j < yDivisions; ++j) {
        // Starts from the largest y, because j counts downwards from the top edge.
        const QString text =
            Label(picture.top + (picture.bottom - picture.top) * j / (yDivisions - 1));
        const double width = metrics.horizontalAdvance(text);
        widestY = std::max(widestY, width);
        const double y = plot.top() + plot.height() * j / (yDivisions - 1) - lineHeight / 2;
        // Right-aligned: each label ends one full stop's width before the plot, whatever its own
        // length.
        picture.texts.push_back(
            {QPointF(plot.left() - width - metrics.horizontalAdvance(QLatin1Char('.')), y + ascent),
             text});
    }

    // The y title one character per line, centred on the window's height and raised
    // by a tenth of the client height; then the x title under the labels.
    const QString yTitle = QString::fromStdString(state.YTitle);
    // Depends on the widest y label, so it must follow that loop. With the plot at 85, a widest
    // label of 30 and an X of 8, the centre is (85 - 45) / 2 + 8 = 28.
    const double column =
        (plot.left() - widestY * 1.5) / 2 + metrics.horizontalAdvance(QLatin1Char('X'));
    const double clientHeight = layout.client.height();
    // y is the top of the current line; the ascent is added when placing, since drawText takes a
    // baseline.
    double y =
        (clientHeight - lineHeight * static_cast<double>(yTitle.size())) / 2 - clientHeight * 0.1;
    for (const QChar ch : yTitle) {
        picture.texts.push_back(
            {QPointF(column - metrics.horizontalAdvance(ch) / 2, y + ascent), QString(ch)});
        y += lineHeight;
    }
    const QString xTitle = QString::fromStdString(state.XTitle);
    picture.texts.push_back(
        {QPointF(plot.left() + (plot.width() - metrics.horizontalAdvance(xTitle)) / 2,
                 plot.bottom() + lineHeight * 1.5 + ascent),
         xTitle});

    const QFontMetricsF titleMetrics(picture.titleFont);
    const QString graphTitle = QString::fromStdString(state.GraphTitle);
    picture.graphTitle = {
        QPointF((layout.client.width() - titleMetrics.horizontalAdvance(graphTitle)) / 2,
                plot.top() / 2 - titleMetrics.horizontalAdvance(QLatin1Char('A')) / 2 +
                    titleMetrics.ascent()),
        graphTitle};
}

}  // namespace

PlainLayout LayoutForClient(QSize client, int outerWidth) {
    PlainLayout layout;
    layout.client = client;
    const double w = client.width();
    const double h = client.height();
    // A 564 x 341 client gives a plot at (85, 34) of 451 x 256; each value is rounded on its own.
    layout.plot = QRect(Pixels(w * 0.15), Pixels(h * 0.1), Pixels(w * 0.8), Pixels(h * 0.75));
    // An outer width of 564 gives 564 * 15 / 800 = 10.575 points, so the text grows with the
    // window's width, not its height.
    layout.fontPoints = outerWidth * TwipsPerPixel / 800.0;
    return layout;
}

QFont PlainWindowFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

PlainPicture ComposePicture(const PlotState& state, const PlainLayout& layout) {
    PlainPicture picture;
    picture.layout = layout;
    picture.xMin = state.XMin;
    picture.xMax = state.XMax;
    // At least one step, so that a plot of zero width doesn't divide by zero in dx.
    const int steps = std::max(layout.plot.width(), 1);
    const double dx = (state.XMax - state.XMin) / steps;

    // Each curve once per column.
    std::vector<double> y1(static_cast<std::size_t>(steps) + 1);
    std::vector<double> y2(static_cast<std::size_t>(steps));
    // The extra pass at i == steps gives curve 1 its closing point at xMax; curve 2 stops one
    // column earlier.
    for (int i = 0; i <= steps; ++i) {
        const double x = state.XMin + dx * i;
        y1[static_cast<std::size_t>(i)] = Curve1(x);
        if (i < steps) {
            y2[static_cast<std::size_t>(i)] = Curve2(x);
        }
    }
    double lo = y1[0];
    double hi = y1[0];
    // Curve 1's closing point and curve 2's first are left out of the range, so either may map
    // outside the plot's height.
    for (int i = 1; i < steps; ++i) {
        for (const double y : {y1[static_cast<std::size_t>(i)], y2[static_cast<std::size_t>(i)]}) {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    // Flat curves would make the mapping divide by zero. If all are 3, the range becomes 2 to 4
    // and the line runs at mid-height.
    if (lo == hi) {
        lo -= 1.0;
        hi += 1.0;
    }
    picture.top = hi;
    picture.bottom = lo;

    const double width = layout.plot.width();
    const double height = layout.plot.height();
    // Flips y, as pixels count downwards: hi maps to 0 and lo to the full height.
    const auto map = [&](double x, double y) {
        return QPointF((x - state.XMin) / (state.XMax - state.XMin) * width,
                       (hi - y) / (hi - lo) * height);
    };
    picture.curve1.reserve(y1.size());
    for (std::size_t i = 0; i < y1.size(); ++i) {
        picture.curve1.push_back(map(state.XMin + dx * static_cast<double>(i), y1[i]));
    }
    picture.curve2.reserve(y2.size());
    for (std::size_t i = 0; i < y2.size(); ++i) {
        picture.curve2.push_back(map(state.XMin + dx * static_cast<double>(i), y2[i]));
    }
    const auto dotAt = [&map](const SamplePoint& p) {
        const QPointF centre = map(p.x, p.y);
        // A centre rounded to 100 covers pixels 98 to 101.
        return QRect(Pixels(centre.x()) - 2, Pixels(centre.y()) - 2, 4, 4);
    };
    // Samples are counted from 1, so index 0 is never read here, and the last index equals the
    // count.
    for (int i = 1; i <= state.SampleCount[1]; ++i) {
        picture.dots1.push_back(dotAt(state.Samples1[static_cast<std::size_t>(i)]));
    }
    for (int i = 1; i <= state.SampleCount[2]; ++i) {
        picture.dots2.push_back(dotAt(state.Samples2[static_cast<std::size_t>(i)]));
    }
    picture.colour1 = ToQColor(state.CurveColor[1]);
    picture.colour2 = ToQColor(state.CurveColor[2]);

    // Both fonts must be set before PlaceTexts, which measures with them.
    picture.windowFont = PlainWindowFont(layout.fontPoints);
    picture.titleFont = PlainWindowFont(layout.fontPoints * 1.5);
    PlaceTexts(state, picture);
    return picture;
}

void PaintPlot(QPainter& painter, const PlainPicture& picture) {
    // Dots go first so that the curves stay visible across them.
    for (const QRect& dot : picture.dots1) {
        painter.fillRect(dot, picture.colour1);
    }
    for (const QRect& dot : picture.dots2) {
        painter.fillRect(dot, picture.colour2);
    }
    painter.setPen(QPen(picture.colour1, 1));
    painter.drawPolyline(picture.curve1.data(), static_cast<int>(picture.curve1.size()));
    painter.setPen(QPen(picture.colour2, 1));
    painter.drawPolyline(picture.curve2.data(), static_cast<int>(picture.curve2.size()));
}

void PaintTexts(QPainter& painter, const PlainPicture& picture) {
    painter.setPen(PlainTextColour);
    // Must be the same fonts the texts were measured with, or centring and right alignment would
    // drift.
    painter.setFont(picture.windowFont);
    for (const PlacedText& text : picture.texts) {
        painter.drawText(text.baseline, text.text);
    }
    painter.setFont(picture.titleFont);
    painter.drawText(picture.graphTitle.baseline, picture.graphTitle.text);
}

void PaintGrid(QPainter& painter, QSize plot, const PlotState& state) {
    const double w = plot.width();
    const double h = plot.height();
    // One less than the label count, so grid lines meet the labels. With a single division the
    // loops don't run, and nothing is divided by zero.
    const int columns = state.XDivisions - 1;
    const int rows = state.YDivisions - 1;
    painter.setPen(QPen(ToQColor(state.GridColor), 1, Qt::DotLine));
    for (int k = 1; k <= columns; ++k) {
        const double x = w * k / columns;
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
    }
    for (int k = 1; k <= rows; ++k) {
        const double y = h * k / rows;
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }
    painter.setPen(QPen(ToQColor(state.TickColor), 1));
    // Five ticks to a grid cell, every fifth falling on a grid line; they rise from the bottom
    // edge by a fiftieth of the height.
    for (int k = 1; k <= 5 * columns; ++k) {
        const double x = w * k / (5 * columns);
        painter.drawLine(QPointF(x, h), QPointF(x, h - h / 50));
    }
    for (int k = 1; k <= 5 * rows; ++k) {
        const double y = h * k / (5 * rows);
        painter.drawLine(QPointF(0, y), QPointF(w / 50, y));
    }
}

}  // namespace kurvix::bench
