#pragma once

// Reading the plot area's layers back in tests.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <cstring>
#include <functional>
#include <vector>

#include "../support/image_compare.h"
#include "platform/plotarea/picture_box.h"

namespace kurvix::probe {

using kurvix::testing::BitIdentical;
using kurvix::testing::Differing;

constexpr std::uint32_t kWhite = 0xffffffffu;

// A copy with pixels of its own, to compare a layer with later: a copy that shared
// the layer's pixels would change along with it, and every comparison would pass.
inline QImage Snapshot(const QImage& image) {
    return image.copy();
}

inline std::uint32_t Raw(const QImage& image, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

inline QList<QPoint> Where(const QImage& image,
                           const std::function<bool(std::uint32_t)>& predicate) {
    QList<QPoint> points;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (predicate(Raw(image, x, y))) {
                points.append(QPoint(x, y));
            }
        }
    }
    return points;
}

inline QList<QPoint> NonWhite(const QImage& image) {
    return Where(image, [](std::uint32_t p) { return p != kWhite; });
}

inline QRect Bounds(const QList<QPoint>& points) {
    QRect bounds;
    for (const QPoint& p : points) {
        bounds |= QRect(p, QSize(1, 1));
    }
    return bounds;
}

// True when the points are exactly the pixels of the rectangle.
inline bool FillExactly(const QList<QPoint>& points, const QRect& rect) {
    if (rect.isEmpty()) {
        return points.isEmpty();
    }
    return points.size() == rect.width() * rect.height() && Bounds(points) == rect;
}

// The plot area's events, in order.
struct RecordedEvent {
    char kind = ' ';  // 'd'own, 'm'ove, 'u'p
    int button = 0;
    int shift = 0;
    float x = 0.0f;
    float y = 0.0f;
};

class RecordingSink final : public PlotAreaEvents {
public:
    void PicturePaint() override {
        ++paints;
        if (onPaint) {
            onPaint();
        }
    }
    void PictureMouseDown(std::int16_t button, std::int16_t shift, float x, float y) override {
        events.push_back({'d', button, shift, x, y});
    }
    void PictureMouseMove(std::int16_t buttons, std::int16_t shift, float x, float y) override {
        events.push_back({'m', buttons, shift, x, y});
        if (onMove) {
            onMove(buttons, x, y);
        }
    }
    void PictureMouseUp(std::int16_t button, std::int16_t shift, float x, float y) override {
        events.push_back({'u', button, shift, x, y});
    }

    int paints = 0;
    std::vector<RecordedEvent> events;
    std::function<void()> onPaint;
    std::function<void(int, float, float)> onMove;
};

}  // namespace kurvix::probe
