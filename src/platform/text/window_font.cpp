/*
 * Builds the window's bold font, sized either in points or in whole device pixels.
 */
#include "platform/text/window_font.h"

#include <algorithm>
#include <cmath>

namespace kurvix {

namespace {
constexpr double StartFontPoints = 9.75;
}  // namespace

QFont WindowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(StartFontPoints);
    font.setBold(true);
    return font;
}

QFont WindowFontInPixels(double points, double twipsPerPixel, double pixelRatio) {
    constexpr double TwipsPerPoint = 20.0;
    QFont font = WindowFont();
    // 9.75 points are 195 twips: at 15 twips to a pixel that gives 13 pixels, or 26 at a ratio of
    // 2. Qt rejects a pixel size below 1.
    font.setPixelSize(std::max(
        1, static_cast<int>(std::lround(points * TwipsPerPoint / twipsPerPixel * pixelRatio))));
    return font;
}

}  // namespace kurvix
