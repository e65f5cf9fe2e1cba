#pragma once

// The colours Kurvix draws with, as 0xffRRGGBB: the way QImage::pixel() reports an
// opaque pixel and the way the plot area's RGB32 layers hold it.

#include <QColor>

namespace kurvix::testing {

constexpr QRgb White = 0xffffffffu;     // plot area background
constexpr QRgb Red = 0xffff0000u;       // curve and sample set 1
constexpr QRgb Green = 0xff00ff00u;     // curve and sample set 2
constexpr QRgb Blue = 0xff0000ffu;      // the crosshair over white
constexpr QRgb Black = 0xff000000u;     // tick marks
constexpr QRgb GridGrey = 0xff505050u;  // dotted grid lines
constexpr QRgb Teal = 0xff008080u;      // window surface
constexpr QRgb Yellow = 0xffffff00u;    // window text
// What an exclusive-or with the crosshair's pen colour RGB(255, 255, 0) flips.
constexpr QRgb CrosshairXor = 0x00ffff00u;

}  // namespace kurvix::testing
