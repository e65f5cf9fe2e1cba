#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

namespace kurvix {

// A text as drawn on the background alone, cut to the device pixels it changed.
struct TextImage {
    QImage image;
    QPoint at;             // device pixels
    bool painted = false;  // drawn once already: worth an image from the next paint
    bool rendered = false;
    bool copyable = false;  // image holds everything the text draws
    bool clear = false;     // no earlier text's pixels meet the image's
};

struct PrintedText {
    QPointF topLeftTwips;
    QString text;
    QFont font;  // resolved against the widget's font
    QColor colour;
    double ascent = 0.0;   // pixels from the line's top to its baseline
    double advance = 0.0;  // pixels along the baseline
    bool upwards = false;  // turned a quarter, reading upwards
    QRect bounds;          // the logical pixels it may touch
    TextImage cached;
};

// Where the text's baseline starts, in logical pixels: an entry holds the top-left
// corner of its line, and text is drawn from its baseline.
QPointF BaselineStart(const PrintedText& entry, double twipsPerPixelX, double twipsPerPixelY);

// Draws the entry with the painter, turned when it reads upwards.
void DrawEntry(QPainter& painter, const PrintedText& entry, double twipsPerPixelX,
               double twipsPerPixelY);

// The texts printed on the window since it was last cleared, oldest first.
//
// Printing the same text at the same place in the same font and colour replaces
// the earlier entry, so repeating a plot paints identical pixels and the list does
// not grow; past MaxEntries the oldest text is dropped.
//
// What a clear removes is kept aside until the caller takes it: a text printed
// again just as it was (a title after a new view) is then still on the screen and
// needs no repaint, and only what is not printed again must be erased.
class PrintedTexts {
public:
    static constexpr std::size_t MaxEntries = 4096;

    // Adds the entry, keeping what an identical earlier one had rendered. Returns
    // the bounds of an entry dropped to make room, or an empty rectangle.
    // `unchanged` tells whether the entry is one the last clear removed, printed
    // again with the same pixels: nothing on the screen changes.
    QRect Add(PrintedText entry, bool& unchanged);
    QRect Add(PrintedText entry) {
        bool unchanged = false;
        return Add(std::move(entry), unchanged);
    }
    void Clear();
    // The bounds of what clears removed and nothing printed again since; they are
    // forgotten, and a later print of one of them is a new text.
    std::vector<QRect> TakeRemoved();

    std::size_t Size() const { return entries_.size(); }
    std::vector<PrintedText>& Entries() { return entries_; }
    const std::vector<PrintedText>& Entries() const { return entries_; }

private:
    std::vector<PrintedText> entries_;
    // Removed by the last clear, not printed again yet.
    std::vector<PrintedText> removed_;
    // Removed by earlier clears and never printed again.
    std::vector<QRect> removedBounds_;
};

}  // namespace kurvix
