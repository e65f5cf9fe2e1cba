#pragma once

// The one way the tests compare two images: bit for bit, or pixel by pixel in
// colour, with the first difference named.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <cstring>

namespace kurvix::testing {

// Every byte of every pixel, alpha included, and the same format.
inline bool BitIdentical(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) {
        return false;
    }
    const auto bytes = static_cast<std::size_t>(a.bytesPerLine());
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0) {
            return false;
        }
    }
    return true;
}

// The pixels whose colours differ, alpha aside; none when the sizes differ.
inline QList<QPoint> Differing(const QImage& a, const QImage& b) {
    QList<QPoint> points;
    if (a.size() != b.size()) {
        return points;
    }
    const QImage ca = a.convertToFormat(QImage::Format_RGB32);
    const QImage cb = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < ca.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(ca.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(cb.constScanLine(y));
        for (int x = 0; x < ca.width(); ++x) {
            if ((ra[x] | 0xff000000u) != (rb[x] | 0xff000000u)) {
                points.append(QPoint(x, y));
            }
        }
    }
    return points;
}

// Same size and the same colour in every pixel.
inline bool SamePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() && Differing(a, b).isEmpty();
}

// Empty when the colours are the same throughout; otherwise what differs first,
// `what` naming the image.
inline QString FirstDifference(const QImage& now, const QImage& before, const char* what = "the") {
    if (now.size() != before.size()) {
        return QStringLiteral("%1 image changed size from %2x%3 to %4x%5")
            .arg(QLatin1String(what))
            .arg(before.width())
            .arg(before.height())
            .arg(now.width())
            .arg(now.height());
    }
    const QList<QPoint> differing = Differing(now, before);
    if (differing.isEmpty()) {
        return {};
    }
    const QPoint at = differing.front();
    return QStringLiteral("%1 image: %2 pixels differ, first (%3, %4), %5 where it was %6")
        .arg(QLatin1String(what))
        .arg(differing.size())
        .arg(at.x())
        .arg(at.y())
        .arg(now.pixel(at) & 0xffffffu, 6, 16, QLatin1Char('0'))
        .arg(before.pixel(at) & 0xffffffu, 6, 16, QLatin1Char('0'));
}

}  // namespace kurvix::testing
