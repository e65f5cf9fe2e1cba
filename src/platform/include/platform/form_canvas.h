#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <vector>

namespace kurvix {

// The main window's surface: its background and the text printed on it.
//
// Printed text stays until Clear(), across any number of repaints. It is kept
// as a list of the texts themselves, not as an image the size of the window,
// and painted afresh each time. Printing the same text at the same place in the
// same font and colour replaces the earlier entry, so repeating a plot paints
// identical pixels and the list does not grow; past MaxEntries the oldest text
// is dropped.
//
// Large fonts are past Qt's glyph cache and rasterised from outlines on every
// paint, so each text is also kept as the pixels it draws on the background,
// rendered once and copied while nothing printed before it shares those pixels.
class FormCanvas final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t MaxEntries = 4096;

    explicit FormCanvas(QWidget* parent = nullptr);

    void SetBackground(const QColor& colour);
    QColor Background() const { return background_; }

    // The font and colour that later prints use.
    void SetTextFont(const QFont& font);
    const QFont& TextFont() const { return textFont_; }
    void SetTextColour(const QColor& colour);
    QColor TextColour() const { return textColour_; }

    // Twips per pixel of this widget, across and down.
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // Text measures in twips in the current font: the advance width, and the
    // height of one line.
    double TextWidth(const QString& text) const;
    double TextHeight() const;

    // Prints the text with the top-left corner of its line box at the given
    // point, in twips.
    void PrintText(QPointF topLeftTwips, const QString& text);
    // Erases every printed text.
    void Clear();

    std::size_t EntryCount() const { return entries_.size(); }

signals:
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct PrintedText {
        QPointF topLeftTwips;
        QString text;
        QFont font;  // resolved against the widget's font
        QColor colour;
        double ascent = 0.0;  // pixels from the line's top to its baseline
        QRect bounds;         // the pixels it may touch
        // The text drawn on the background, cut to the device pixels it changed;
        // valid while rendered matches the canvas's imageKey_.
        QImage image;
        QPoint imageAt;  // device pixels
        bool rendered = false;
        bool copyable = false;  // image holds everything the text draws
        bool clear = false;     // no earlier entry's pixels meet the image's
    };

    // What a rendered image depends on besides the entry itself.
    struct ImageKey {
        QColor background;
        double devicePixelRatio = 0.0;
        int dpiX = 0;
        int dpiY = 0;
        bool operator==(const ImageKey&) const = default;
    };
    // Past this many entries the overlap bookkeeping costs more than it saves.
    static constexpr std::size_t MaxCopiedEntries = 256;
    void Render(PrintedText& entry) const;
    void UpdateClear();
    // The device pixels the entry may touch: its image's, once rendered.
    QRect DeviceFootprint(const PrintedText& entry) const;

    QPointF BaselineStart(const PrintedText& entry) const;

    // The pixels the entry may touch, with a margin for glyphs that reach
    // outside their advance box.
    QRect PixelBounds(const PrintedText& entry) const;

    // Shaping a text is most of what measuring it costs, and a plot measures and
    // prints the same few dozen texts in two fonts (labels, graph title) each time.
    struct Measured {
        QString text;
        double advance = 0.0;  // pixels
        QRectF ink;            // from the baseline's start, pixels
    };
    struct FontMeasures {
        QFont font;  // resolved against the widget's font
        QFontMetricsF metrics;
        int dpi = 0;                  // the metrics' vertical resolution
        std::vector<Measured> texts;  // at most MeasuredPerFont, reused round-robin
        std::size_t next = 0;
    };
    static constexpr std::size_t MeasuredPerFont = 64;
    const Measured& Measure(const QString& text) const;
    void ResolveTextFont();

    QColor background_;
    QColor textColour_;
    QFont textFont_;
    // textFont_ resolved and measured once per change: measuring is on every label's
    // path, and building metrics means a font lookup. The last two fonts are kept
    // with what was measured in them; current_ is textFont_'s.
    mutable std::array<FontMeasures, 2> fonts_;
    std::size_t current_ = 0;
    std::vector<PrintedText> entries_;
    ImageKey imageKey_;
    bool clearStale_ = true;  // entries or their images changed since UpdateClear
};

}  // namespace kurvix
