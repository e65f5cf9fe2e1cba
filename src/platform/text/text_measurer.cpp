/*
 * Keeps font metrics and text measurements for two fonts, so that switching between them costs no
 * new shaping. Select makes a slot current, reusing one whose font and resolution both match, and
 * Measure then searches and fills that slot's list.
 */
#include "platform/text/text_measurer.h"

#include <utility>

namespace kurvix {

TextMeasurer::TextMeasurer(const QFont& font, QPaintDevice* device, int dpi)
    : fonts_{FontMeasures{font, QFontMetricsF(font, device), dpi, {}, 0},
             FontMeasures{font, QFontMetricsF(font, device), dpi, {}, 0}} {
    // With full capacity from the start, adding a text does not move those that Measure returned
    // by reference.
    for (FontMeasures& measures : fonts_) {
        measures.texts.reserve(MeasuredPerFont);
    }
}

void TextMeasurer::Select(const QFont& resolved, QPaintDevice* device, int dpi) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i].dpi == dpi && fonts_[i].font == resolved) {
            current_ = i;
            return;
        }
    }
    // Replace the one not in use.
    current_ = 1 - current_;
    FontMeasures& measures = fonts_[current_];
    measures.font = resolved;
    measures.metrics = QFontMetricsF(resolved, device);
    measures.dpi = dpi;
    measures.texts.clear();
    measures.next = 0;
}

void TextMeasurer::Forget() {
    for (FontMeasures& measures : fonts_) {
        // The metrics stay readable through Font() and Metrics() until the next Select.
        measures.dpi = 0;  // matches no font
    }
}

const TextMeasurer::Measured& TextMeasurer::Measure(const QString& text) {
    FontMeasures& measures = fonts_[current_];
    for (const Measured& known : measures.texts) {
        if (known.text == text) {
            return known;
        }
    }
    Measured measured{text, measures.metrics.horizontalAdvance(text),
                      measures.metrics.boundingRect(text)};
    if (measures.texts.size() < MeasuredPerFont) {
        measures.texts.push_back(std::move(measured));
        return measures.texts.back();
    }
    // Once full, the 65th text overwrites slot 0 and the 66th slot 1, so a returned reference may
    // later show another text.
    Measured& slot = measures.texts[measures.next];
    measures.next = (measures.next + 1) % MeasuredPerFont;
    slot = std::move(measured);
    return slot;
}

}  // namespace kurvix
