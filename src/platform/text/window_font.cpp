#include "platform/text/window_font.h"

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

}  // namespace kurvix
