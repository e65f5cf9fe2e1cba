#include "platform/start/display_scale.h"

#include <QByteArray>
#include <QtGlobal>

#include <cmath>

namespace kurvix {
namespace {

constexpr double UsualDpi = 96.0;
// Scales outside this range are left to Qt as given.
constexpr double SmallestScale = 0.1;
constexpr double LargestScale = 10.0;

bool Parse(const QByteArray& text, double& value) {
    bool ok = false;
    value = QByteArray(text).trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

}  // namespace

void AdoptDisplayScale() {
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR_ROUNDING_POLICY")) {
        qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "Round");
    }
    double factor = 1.0;
    if (!Parse(qgetenv("QT_SCALE_FACTOR"), factor) || factor < SmallestScale ||
        factor > LargestScale) {
        return;
    }
    const double whole = std::max(1.0, std::floor(factor + 1e-9));
    if (std::abs(factor - whole) < 1e-9) {
        return;
    }
    double dpi = UsualDpi;
    double asked = 0.0;
    if (Parse(qgetenv("QT_FONT_DPI"), asked) && asked > 0.0) {
        dpi = asked;
    }
    // The logical resolution carries the fraction; the platform must not turn it
    // back into a device pixel ratio.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(whole, 'g', 6));
    qputenv("QT_FONT_DPI", QByteArray::number(std::lround(dpi * factor / whole)));
}

}  // namespace kurvix
