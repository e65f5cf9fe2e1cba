#include "ui/layout.h"

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>

namespace kurvix {

PictureLayout LayoutFor(float clientWidth, float clientHeight, float outerWidth) {
    // Margins of 15 % left, 5 % right, 10 % above and 15 % below hold the labels
    // and titles.
    const double width = static_cast<double>(clientWidth);
    const double height = static_cast<double>(clientHeight);
    PictureLayout layout;
    layout.left = static_cast<float>(width * 0.15);
    layout.top = static_cast<float>(height * 0.1);
    layout.width = static_cast<float>(width * 0.8);
    layout.height = static_cast<float>(height * 0.75);
    // Text grows and shrinks with the window's outer width.
    if (std::isfinite(outerWidth) && outerWidth > 0.0f) {
        layout.fontSize = outerWidth / 800.0f;
    }
    return layout;
}

Count StepCountFor(float pixelWidth) {
    if (!(pixelWidth > 0.0f)) {
        return 0;
    }
    constexpr float Largest = std::numeric_limits<Count>::max();
    if (pixelWidth >= Largest) {
        return std::numeric_limits<Count>::max();
    }
    return static_cast<Count>(std::nearbyint(pixelWidth));
}

void LayoutForm(PlotContext& context) {
    PlotSurface& plotArea = context.plotArea;
    WindowText& form = context.form;

    plotArea.Cls();
    const PictureLayout layout = LayoutFor(form.ScaleWidth(), form.ScaleHeight(), form.Width());
    if (context.look == nullptr) {
        plotArea.Move(layout.left, layout.top, layout.width, layout.height);
    }
    form.Cls();
    plotArea.Cls();
    if (layout.fontSize > 0.0f) {
        form.SetFontSize(layout.fontSize);
    }
    // A plot of the user's data keeps a line at the bottom for the window's
    // message line, whether a message stands there or not, so that one coming or
    // going moves nothing, and a picture of it is laid out the same. The area
    // moves once, in the window's font: a move to another size would make its
    // layers anew.
    if (context.look != nullptr) {
        const float line = form.TextHeight("0");
        plotArea.Move(layout.left, layout.top, layout.width, std::max(layout.height - line, 0.0f));
        plotArea.Cls();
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
