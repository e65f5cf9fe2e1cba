/*
 * Converts UTF-8 text for Qt and gives images a screen's logical resolution.
 */
#include "platform/text/text_units.h"

#include <cmath>

namespace kurvix {

namespace {
constexpr double MetresPerInch = 0.0254;
}  // namespace

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void SetLogicalDpi(QImage& image, int dpiX, int dpiY) {
    // QImage stores whole dots per metre: 96 dpi is 3779.5 and becomes 3780, which still reads
    // back as 96.
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / MetresPerInch)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / MetresPerInch)));
}

QImage MeasuringImage(int dpiX, int dpiY) {
    QImage image(1, 1, QImage::Format_RGB32);
    SetLogicalDpi(image, dpiX, dpiY);
    return image;
}

}  // namespace kurvix
