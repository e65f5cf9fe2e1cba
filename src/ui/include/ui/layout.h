#pragma once

#include <string>

#include "model/plot_state.h"
#include "render/plot_context.h"
#include "render/window_text.h"

namespace kurvix {

// Where the layout puts the plot area (twips, in the client area) and the size of
// the window font (points; 0 when the window has no width yet and keeps its font).
struct PictureLayout {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float fontSize = 0.0f;
};

// The layout of a window whose client area is clientWidth x clientHeight and whose
// outer width is outerWidth, all in twips: the plot area at fixed fractions of the
// client area, the font following the outer width.
PictureLayout LayoutFor(float clientWidth, float clientHeight, float outerWidth);

// The plot area's width in pixels as a step count: one x step per pixel column,
// whole, and within the 16-bit range; no width at all gives 0.
Count StepCountFor(float pixelWidth);

// Plot area at fixed fractions of the client area; clears both surfaces; window
// font size follows the outer width.
void LayoutForm(PlotContext& context);
// The window font's size from the window's outer width.
void SizeWindowFont(WindowText& form);

// "X: <x>  Y: <y>" with the readout pattern, "0.#######" in the default view; in a
// zoomed one the frame's origin plus the position, with `decimals` optional
// decimals.
std::string CoordinateCaption(const WindowText& form, float x, float y, const ViewFrame& frame = {},
                              int decimals = 7);

}  // namespace kurvix
