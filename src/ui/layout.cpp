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

// "0.#######" in the default view, whose origin is 0: the position's exact binary
// value, rounded once. Going through its shortest decimal first would round twice,
// and a value just below a half in the eighth decimal would round up.
std::string CoordinateCaption(const WindowText& form, float x, float y, const ViewFrame& frame,
                              int decimals) {
    const std::string pattern = "0." + std::string(static_cast<std::size_t>(decimals), '#');
    return "X: " + form.Format(frame.PlotX(static_cast<double>(x)), pattern) +
           "  Y: " + form.Format(frame.PlotY(static_cast<double>(y)), pattern);
}

}  // namespace kurvix
