#pragma once

#include <string>
#include <string_view>

#include "render/plot_context.h"

namespace kurvix {

// Prints the y title as a column of single characters left of the y labels, the
// x title under the x labels and the graph title, 1.5 times larger, above the plot
// area. None starts left of or above the client area, and each ends inside it
// where it fits; the column keeps clear of the y labels where the margin holds
// both. Leaves the window's font size as it found it.
void DrawTitles(PlotContext& context);

// The text cut at a character boundary, with an ellipsis, to be at most `room`
// twips long; the whole text where it fits.
std::string ShortenedText(const WindowText& form, std::string_view text, double room);

}  // namespace kurvix
