#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "ui/form1_handlers.h"

namespace kurvix {

void LayoutForm(PlotContext& context) {
    PlotSurface& picture = context.picture;
    WindowText& form = context.form;

    picture.Cls();
    // Margins of 15 % left, 5 % right, 10 % above and 15 % below hold the labels
    // and titles.
    const double clientWidth = form.ScaleWidth();
    const double clientHeight = form.ScaleHeight();
    picture.Move(static_cast<float>(clientWidth * 0.15), static_cast<float>(clientHeight * 0.1),
                 static_cast<float>(clientWidth * 0.8), static_cast<float>(clientHeight * 0.75));
    form.Cls();
    picture.Cls();

    // Text grows and shrinks with the window's outer width. A window with no width
    // yet keeps its font.
    const float outerWidth = form.Width();
    if (std::isfinite(outerWidth) && outerWidth > 0.0f) {
        form.SetFontSize(outerWidth / 800.0f);
    }
}

namespace {

// The double a reader takes the float for: 21.24f reads "21.24", not the
// "21.2399998" its exact binary value would give with seven decimals.
double AsWritten(float value) {
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    double result = static_cast<double>(value);
    if (written.ec == std::errc{}) {
        std::from_chars(buffer.data(), written.ptr, result);
    }
    return result;
}

}  // namespace

std::string CoordinateCaption(const WindowText& form, float x, float y) {
    constexpr const char* ReadoutPattern = "0.#######";
    return "X: " + form.Format(AsWritten(x), ReadoutPattern) +
           "  Y: " + form.Format(AsWritten(y), ReadoutPattern);
}

}  // namespace kurvix
