#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/printed_texts.h"
#include "platform/text/text_image_cache.h"
#include "platform/text/text_measurer.h"
#include "render/window_text.h"

class QPaintDevice;
class QPainter;

namespace kurvix {

// The window surface's text without a widget: the background, the font and
// colour, the texts printed since the last Clear() and their measuring, at the
// resolution of a paint device (the window's surface, or an image standing in for
// it). The window and every copy of its picture paint it the same way.
//
// Printed text is kept as the list of texts themselves (PrintedTexts), not as an
// image the size of the window, and painted afresh each time, mostly by copying
// each text's pixels (TextImageCache).
class TextLayer {
public:
    static constexpr std::size_t MaxEntries = PrintedTexts::MaxEntries;

    // Measures at the device's logical resolution; `baseFont` is what the text
    // font's unset properties resolve to.
    TextLayer(QPaintDevice& device, const QFont& baseFont);

    void SetBackground(const QColor& colour) { background_ = colour; }
    QColor Background() const { return background_; }

    // The font and colour that later prints use.
    void SetTextFont(const QFont& font);
    const QFont& TextFont() const { return textFont_; }
    // The font as it is drawn: the text font resolved against the base font.
    const QFont& DrawnFont() const { return measurer_.Font(); }
    void SetTextColour(const QColor& colour) { textColour_ = colour; }
    QColor TextColour() const { return textColour_; }
    // A new base font: measures again from the next print.
    void SetBaseFont(const QFont& baseFont);

    // Twips per pixel of the device, across and down.
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // Text measures in twips in the current font: the advance width, and the
    // height of one line.
    double TextWidth(const QString& text) const;
    double TextHeight() const;

    // Prints the text with the top-left corner of its line box at the given
    // point, in twips. Returns the logical pixels that now differ; `dropped` gets
    // those of an old text dropped to make room, or stays empty.
    // Upwards: turned a quarter to read upwards, in a box as tall as the text is
    // long, its top-left corner at the point.
    QRect PrintText(QPointF topLeftTwips, const QString& text, QRect& dropped,
                    bool upwards = false);
    // Erases every printed text. Until TakeRemoved(), a text printed again just as
    // it was is still on the screen: its print returns no pixels.
    void Clear() { texts_.Clear(); }
    // The logical pixels of the texts that clears removed and nothing printed again.
    std::vector<QRect> TakeRemoved() { return texts_.TakeRemoved(); }

    // Paints the background and the texts that meet the dirty rectangle (logical
    // pixels) with a painter on a target of the given device pixel ratio.
    void Paint(QPainter& painter, const QRect& dirty, double devicePixelRatio);

    std::size_t EntryCount() const { return texts_.Size(); }

private:
    void ResolveTextFont();
    // The pixels the entry may touch, with a margin for glyphs that reach outside
    // their advance box.
    QRect PixelBounds(const PrintedText& entry) const;

    QPaintDevice& device_;
    QFont baseFont_;
    QColor background_;
    QColor textColour_;
    QFont textFont_;
    // Measuring is on every label's path and remembers what it measured, so it is
    // done from const measures too.
    mutable TextMeasurer measurer_;
    PrintedTexts texts_;
    TextImageCache images_;
};

// The window's text surface as the drawing routines use it, printing on a
// TextLayer: the text position, the font size, measuring, printing, clearing and
// number formatting. What it stands on decides the sizes and what a change
// repaints.
class TextCursor : public WindowText {
public:
    explicit TextCursor(TextLayer& layer) : layer_(layer) {}

    float FontSize() const override;
    void SetFontSize(float points) override;
    void SetCurrentX(float x) override { currentX_ = x; }
    void SetCurrentY(float y) override { currentY_ = y; }
    float CurrentX() const override { return currentX_; }
    float CurrentY() const override { return currentY_; }
    void Print(std::string_view text) override;
    void PrintUpwards(std::string_view text) override;
    float TextWidth(std::string_view text) const override;
    float TextHeight(std::string_view text) const override;
    void Cls() override;
    std::string Format(double value, std::string_view pattern) const override;

protected:
    // Logical pixels that now show something else.
    virtual void Changed(const QRect& /*pixels*/) {}
    // Every text was erased; those printed again unchanged show as they were, and
    // the layer's TakeRemoved() names the rest.
    virtual void Cleared() {}

private:
    TextLayer& layer_;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;
};

}  // namespace kurvix
