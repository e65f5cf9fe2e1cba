#pragma once

#include <QRect>
#include <QRegion>

#include <array>
#include <cstdint>

#include "platform/raster/dirty_strips.h"
#include "platform/raster/ink_bands.h"
#include "platform/raster/pixel_raster.h"

class QWidget;

namespace kurvix {

// Decides when what changed on a layer reaches the widget: the changed device
// pixels not yet shown, handed to Qt as one update per event, and what was handed
// over since the last paint, which the paint can copy strip by strip.
class RepaintScheduler {
public:
    explicit RepaintScheduler(QWidget& widget);

    // The layers' device size and pixels per logical pixel; forgets what was unshown.
    void LayersRemade(int deviceWidth, int deviceHeight, double pixelRatio);

    // Device pixels that differ from what the widget shows; ignored while hidden.
    void NoteChanged(const raster::PixelBox& box);
    // The whole area differs.
    void NoteAllChanged(const raster::PixelBox& whole);

    // Hands what is unshown to Qt, which paints it when control returns to the
    // event loop.
    void Flush();
    // Paints what is unshown at once.
    void ShowNow();

    // While one lives, changes are only collected; the last one to end flushes.
    // Event handlers wrap their work in one, so that drawing needs no queued call
    // (which would allocate) per change.
    class Batch {
    public:
        explicit Batch(RepaintScheduler& scheduler) : scheduler_(scheduler) {
            ++scheduler_.batchDepth_;
        }
        ~Batch() {
            if (--scheduler_.batchDepth_ == 0) {
                scheduler_.Flush();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        RepaintScheduler& scheduler_;
    };

    // What was handed to Qt since the last paint, in logical pixels: the region,
    // and the strips it was made of unless more were handed than fit (count -1).
    struct HandedOver {
        static constexpr int Capacity = 2 * DirtyStrips::kCapacity;
        QRegion region;
        std::array<QRect, Capacity> strips{};
        int count = 0;
    };
    // Called by the paint: what it is painting now (or what was lost with the layers).
    HandedOver TakeHandedOver();

private:
    void ScheduleFlush();
    QRegion HandOver();
    QRect LogicalRect(const raster::PixelBox& box) const;

    QWidget& widget_;
    double pixelRatio_ = 1.0;
    // Changed, not yet handed to Qt (device pixels): as a few strips, which suit
    // a crosshair's lines, and band by band, which suits a new view's curves
    // across the whole area; the one that covers less is handed over.
    DirtyStrips unshown_;
    InkBands unshownBands_;
    std::int64_t slack_ = DirtyStrips::kMinimumSlack;
    HandedOver handed_;
    bool flushQueued_ = false;
    int batchDepth_ = 0;
};

}  // namespace kurvix
