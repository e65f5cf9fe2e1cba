#include <cmath>
#include <string>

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
    SizeWindowFont(form);
}

// Text grows and shrinks with the window's outer width. A window with no width yet
// keeps its font.
void SizeWindowFont(WindowText& form) {
    const float outerWidth = form.Width();
    if (std::isfinite(outerWidth) && outerWidth > 0.0f) {
        form.SetFontSize(outerWidth / 800.0f);
    }
}

std::string CoordinateCaption(const WindowText& form, float x, float y) {
    constexpr const char* ReadoutPattern = "0.#######";
    // Rounded once, from the position's exact binary value: going through its
    // shortest decimal first would round twice, and a value just below a half
    // in the eighth decimal would round up.
    return "X: " + form.Format(static_cast<double>(x), ReadoutPattern) +
           "  Y: " + form.Format(static_cast<double>(y), ReadoutPattern);
}

}  // namespace kurvix
