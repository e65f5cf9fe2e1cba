#pragma once

// The texts "Plotta" should print on the window surface, computed from the scale
// and the place the plot area reports, and a picture of them drawn straight onto
// the background.

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "window_driver.h"

namespace window_test {

// Text printed on the window surface: where and in what font.
struct PrintedText {
    QString text;
    double xTwips = 0.0;
    double yTwips = 0.0;
    QFont font;
};

inline QImage RenderSurface(QSize size, const std::vector<PrintedText>& texts,
                            const QWidget& canvas) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Teal);
    QPainter painter(&image);
    painter.setPen(QColor(255, 255, 0));
    for (const PrintedText& printed : texts) {
        painter.setFont(printed.font);
        const QFontMetricsF metrics(printed.font, &canvas);
        painter.drawText(QPointF(printed.xTwips / TwipsPerPixel,
                                 printed.yTwips / TwipsPerPixel + metrics.ascent()),
                         printed.text);
    }
    return image;
}

// The line box of a printed text, in pixels.
inline QRect TextBox(const PrintedText& printed, const kurvix::Form1& form) {
    const std::string text = printed.text.toStdString();
    return QRectF(printed.xTwips / TwipsPerPixel, printed.yTwips / TwipsPerPixel,
                  static_cast<double>(form.TextWidth(text)) / TwipsPerPixel,
                  static_cast<double>(form.TextHeight(text)) / TwipsPerPixel)
        .toAlignedRect();
}

// The labels the window should print after a plot, computed from the scale the
// plot area reports, at the positions of their formulas.
inline std::vector<PrintedText> ExpectedLabels(Window& window) {
    kurvix::Form1& form = window.Form();
    kurvix::PictureBox& picture = window.Picture();
    const QFont font = window.Canvas().TextFont().resolve(window.Canvas().font());
    std::vector<PrintedText> labels;
    const double left = static_cast<double>(picture.Left());
    const double top = static_cast<double>(picture.Top());
    const double width = static_cast<double>(picture.Width());
    const double height = static_cast<double>(picture.Height());
    const double lineHeight = static_cast<double>(form.TextHeight("0"));
    const float sx = picture.ScaleWidth() / 4.0f;
    const float sy = picture.ScaleHeight() / 5.0f;
    for (int i = 0; i <= 4; ++i) {
        const float value = picture.ScaleLeft() + sx * static_cast<float>(i);
        const std::string text = form.Format(static_cast<double>(value), "0.00");
        labels.push_back({QString::fromStdString(text),
                          left + width / 4.0 * i - static_cast<double>(form.TextWidth(text)) * 0.5,
                          top + height + lineHeight * 0.5, font});
    }
    for (int j = 0; j <= 5; ++j) {
        const float value = picture.ScaleTop() + sy * static_cast<float>(j);
        const std::string text = form.Format(static_cast<double>(value), "0.00");
        labels.push_back({QString::fromStdString(text),
                          left - static_cast<double>(form.TextWidth(text)) -
                              static_cast<double>(form.TextWidth(".")),
                          top + height / 5.0 * j - lineHeight * 0.5, font});
    }
    return labels;
}

// The three titles, after one plot: the y title column left of the widest y label,
// the x title under the x labels, the graph title in the 1.5 times larger font.
inline std::vector<PrintedText> ExpectedTitles(Window& window) {
    kurvix::Form1& form = window.Form();
    kurvix::PictureBox& picture = window.Picture();
    const kurvix::PlotState& state = form.Handlers().State();
    const QFont font = window.Canvas().TextFont().resolve(window.Canvas().font());
    std::vector<PrintedText> titles;

    float widest = 0.0f;
    for (const PrintedText& label : ExpectedLabels(window)) {
        if (label.xTwips < static_cast<double>(picture.Left())) {
            widest = std::max(widest, form.TextWidth(label.text.toStdString()));
        }
    }
    const double left = static_cast<double>(picture.Left());
    const double columnX = (left - static_cast<double>(widest) * 1.5) / 2.0;
    const double lineHeight = static_cast<double>(form.TextHeight("0"));
    const QString yTitle = QString::fromStdString(state.YTitle);
    // Each Print moves the text position down one line.
    float y = static_cast<float>(
        (static_cast<double>(form.Height()) - lineHeight * static_cast<double>(yTitle.size())) /
            2.0 -
        static_cast<double>(form.ScaleHeight()) * 0.1);
    for (const QChar ch : yTitle) {
        const std::string text = QString(ch).toStdString();
        titles.push_back({QString(ch),
                          columnX + static_cast<double>(form.TextWidth("X")) -
                              static_cast<double>(form.TextWidth(text)) / 2.0,
                          static_cast<double>(y), font});
        y += form.TextHeight(text);
    }
    titles.push_back({QString::fromStdString(state.XTitle),
                      (static_cast<double>(picture.Width()) -
                       static_cast<double>(form.TextWidth(state.XTitle))) /
                              2.0 +
                          left,
                      static_cast<double>(picture.Top()) + static_cast<double>(picture.Height()) +
                          lineHeight * 1.5,
                      font});

    QFont large = font;
    large.setPointSizeF(static_cast<double>(form.FontSize() * 1.5f));
    const QFontMetricsF largeMetrics(large, &window.Canvas());
    titles.push_back({QString::fromStdString(state.GraphTitle),
                      (static_cast<double>(form.Width()) -
                       largeMetrics.horizontalAdvance(QString::fromStdString(state.GraphTitle)) *
                           TwipsPerPixel) /
                          2.0,
                      static_cast<double>(picture.Top()) / 2.0 -
                          largeMetrics.horizontalAdvance(QStringLiteral("A")) * TwipsPerPixel * 0.5,
                      large});
    return titles;
}

}  // namespace window_test
