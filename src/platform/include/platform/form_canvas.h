#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <cstddef>

#include "platform/printed_texts.h"
#include "platform/text_image_cache.h"
#include "platform/text_measurer.h"

namespace kurvix {

// The main window's surface: its background and the text printed on it.
//
// Printed text stays until Clear(), across any number of repaints. It is kept as
// the list of texts themselves (PrintedTexts), not as an image the size of the
// window, and painted afresh each time, mostly by copying each text's pixels
// (TextImageCache).
class FormCanvas final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t MaxEntries = PrintedTexts::MaxEntries;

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

    std::size_t EntryCount() const { return texts_.Size(); }

signals:
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ResolveTextFont();
    // The pixels the entry may touch, with a margin for glyphs that reach outside
    // their advance box.
    QRect PixelBounds(const PrintedText& entry) const;

    QColor background_;
    QColor textColour_;
    QFont textFont_;
    // Measuring is on every label's path and remembers what it measured, so it is
    // done from const measures too.
    mutable TextMeasurer measurer_;
    PrintedTexts texts_;
    TextImageCache images_;
};

}  // namespace kurvix
