#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

class QPaintDevice;

namespace kurvix {

// Measures texts in the window's current font, remembering what it measured.
//
// Shaping a text is most of what measuring it costs, and a plot measures and
// prints the same few dozen texts in two fonts (labels, graph title) each time, so
// the last two fonts are kept with up to MeasuredPerFont texts each.
class TextMeasurer {
public:
    static constexpr std::size_t MeasuredPerFont = 64;

    struct Measured {
        QString text;
        double advance = 0.0;  // pixels
        QRectF ink;            // from the baseline's start, pixels
    };

    TextMeasurer(const QFont& font, QPaintDevice* device, int dpi);

    // Makes the font, already resolved against the widget's, the current one.
    void Select(const QFont& resolved, QPaintDevice* device, int dpi);
    // Forgets every font, so that the next Select measures afresh.
    void Forget();

    const QFont& Font() const { return fonts_[current_].font; }
    const QFontMetricsF& Metrics() const { return fonts_[current_].metrics; }
    const Measured& Measure(const QString& text);

private:
    struct FontMeasures {
        QFont font;
        QFontMetricsF metrics;
        int dpi = 0;                  // the metrics' vertical resolution
        std::vector<Measured> texts;  // at most MeasuredPerFont, reused round-robin
        std::size_t next = 0;
    };

    std::array<FontMeasures, 2> fonts_;
    std::size_t current_ = 0;
};

}  // namespace kurvix
