#pragma once

#include <QColor>
#include <QRect>

#include <cstddef>
#include <vector>

#include "platform/text/printed_texts.h"

namespace kurvix {

// Keeps each printed text as the pixels it draws on the background, so that a
// repaint copies them instead of drawing the text again: large fonts are past Qt's
// glyph cache and rasterised from outlines on every paint.
//
// An image can stand in for the text only while nothing printed before it shares
// its pixels; such an entry is marked clear.
class TextImageCache {
public:
    // Past this many entries the overlap bookkeeping costs more than it saves.
    static constexpr std::size_t MaxCopiedEntries = 256;

    // What a rendered image depends on besides the entry itself.
    struct Key {
        QColor background;
        double devicePixelRatio = 0.0;
        int dpiX = 0;
        int dpiY = 0;
        bool operator==(const Key&) const = default;
    };

    // Whether images can stand in at all for these entries and this background.
    static bool Usable(const std::vector<PrintedText>& entries, const QColor& background);

    // Renders what the repaint of the dirty rectangle needs (a text from its second
    // paint on) and brings the clear marks up to date.
    void Prepare(std::vector<PrintedText>& entries, const QRect& dirty, const Key& key);
    // The entries changed since the last Prepare.
    void EntriesChanged() { clearStale_ = true; }

private:
    void Render(PrintedText& entry) const;
    void UpdateClear(std::vector<PrintedText>& entries);
    // The device pixels the entry may touch: its image's, once rendered.
    QRect DeviceFootprint(const PrintedText& entry) const;

    Key key_;
    bool clearStale_ = true;
};

}  // namespace kurvix
