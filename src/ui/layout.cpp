#include <cmath>
#include <string>

#include "ui/form1_handlers.h"
#include "ui/picture.h"

namespace kurvix {

void LayoutForm(PlotContext& context) {
    PlotSurface& picture = context.picture;
    WindowText& form = context.form;

    picture.Cls();
    const PictureLayout layout = LayoutFor(form.ScaleWidth(), form.ScaleHeight(), form.Width());
    picture.Move(layout.left, layout.top, layout.width, layout.height);
    form.Cls();
    picture.Cls();
    if (layout.fontSize > 0.0f) {
        form.SetFontSize(layout.fontSize);
    }
}

// A window with no width yet keeps its font.
void SizeWindowFont(WindowText& form) {
    const PictureLayout layout = LayoutFor(0.0f, 0.0f, form.Width());
    if (layout.fontSize > 0.0f) {
        form.SetFontSize(layout.fontSize);
    }
}

std::string CoordinateCaption(const WindowText& form, float x, float y, const ViewFrame& frame,
                              int decimals) {
    if (frame.IsPlain() && decimals == 7) {
        constexpr const char* ReadoutPattern = "0.#######";
        // Rounded once, from the position's exact binary value: going through its
        // shortest decimal first would round twice, and a value just below a half
        // in the eighth decimal would round up.
        return "X: " + form.Format(static_cast<double>(x), ReadoutPattern) +
               "  Y: " + form.Format(static_cast<double>(y), ReadoutPattern);
    }
    const std::string pattern = "0." + std::string(static_cast<std::size_t>(decimals), '#');
    return "X: " + form.Format(frame.originX + static_cast<double>(x), pattern) +
           "  Y: " + form.Format(frame.originY + static_cast<double>(y), pattern);
}

}  // namespace kurvix
