#include "render/titles.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "render/tick_labels.h"

namespace kurvix {

namespace {

// Length in bytes of the UTF-8 character starting at `pos`. A malformed sequence
// counts as single bytes, so every byte is printed exactly once.
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    if (pos + length > text.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

template <typename Visit>
void ForEachCharacter(std::string_view text, Visit visit) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = CharacterLength(text, pos);
        visit(text.substr(pos, length));
        pos += length;
    }
}

// Where a text this wide starts when it would start at `wanted`: moved left so
// that it ends at the client area's right edge, then right so that it starts at
// its left edge. A text wider than the client area starts at the left edge.
double InsideAcross(double wanted, double width, double clientWidth) {
    return std::max(std::min(wanted, clientWidth - width), 0.0);
}

}  // namespace

std::string ShortenedText(const WindowText& form, std::string_view text, double room) {
    if (static_cast<double>(form.TextWidth(text)) <= room) {
        return std::string(text);
    }
    const std::string_view ellipsis = "\xE2\x80\xA6";
    std::string kept;
    std::string longest;
    ForEachCharacter(text, [&](std::string_view ch) {
        kept += ch;
        if (static_cast<double>(form.TextWidth(kept + std::string(ellipsis))) <= room) {
            longest = kept;
        }
    });
    return longest.empty() ? std::string() : longest + std::string(ellipsis);
}

namespace {

// A plot of the user's data: the y title turned to read upwards, centred on the
// plot area's height, left of the y labels and inside the window, shortened to
// the plot area's height.
void DrawUpwardsTitle(PlotContext& context) {
    const PlotSurface& plotArea = context.plotArea;
    WindowText& form = context.form;
    const std::string title =
        ShortenedText(form, context.state.YTitle, static_cast<double>(plotArea.Height()));
    if (title.empty()) {
        return;
    }
    const double length = static_cast<double>(form.TextWidth(title));
    const double thickness = static_cast<double>(form.TextHeight(title));
    const double right = YLabelsLeft(context) - static_cast<double>(form.TextWidth("0"));
    form.SetCurrentX(static_cast<float>(std::max(right - thickness, 0.0)));
    form.SetCurrentY(
        static_cast<float>(std::max(static_cast<double>(plotArea.Top()) +
                                        (static_cast<double>(plotArea.Height()) - length) / 2.0,
                                    0.0)));
    form.PrintUpwards(title);
}

}  // namespace

void DrawTitles(PlotContext& context) {
    const PlotState& state = context.state;
    const PlotSurface& plotArea = context.plotArea;
    WindowText& form = context.form;
    if (context.look != nullptr) {
        DrawUpwardsTitle(context);
    }

    const double left = static_cast<double>(plotArea.Left());
    const double top = static_cast<double>(plotArea.Top());
    const double width = static_cast<double>(plotArea.Width());
    const double height = static_cast<double>(plotArea.Height());
    const double clientWidth = static_cast<double>(form.ScaleWidth());
    const double clientHeight = static_cast<double>(form.ScaleHeight());

    // A plot of the user's data has its y title turned instead.
    const std::string_view yTitle =
        context.look != nullptr ? std::string_view() : std::string_view(state.YTitle);
    double columnHeight = 0.0;
    double widestCharacter = 0.0;
    ForEachCharacter(yTitle, [&](std::string_view ch) {
        columnHeight += static_cast<double>(form.TextHeight(ch));
        widestCharacter = std::max(widestCharacter, static_cast<double>(form.TextWidth(ch)));
    });

    // The column's centre line, from the widest y label ever printed. That width
    // only grows, so after a larger window it may lie far left of this one. The
    // column is therefore kept clear of the y labels printed now (its right edge
    // at most at the widest one's left) and inside the window (cx >= 0 and no
    // character left of the edge). The labels never move; in a margin too narrow
    // for both, the window's edge wins and the column stands over the labels.
    const double xWidth = static_cast<double>(form.TextWidth("X"));
    const double columnX = (left - static_cast<double>(state.MaxYLabelWidth) * 1.5) / 2.0;
    const double halfWidest = widestCharacter / 2.0;
    const double columnCentre =
        std::max(std::min(columnX + xWidth, YLabelsLeft(context) - halfWidest),
                 std::max(xWidth, halfWidest));

    // Centred on the window's outer height, raised by a tenth of the client
    // height; moved up to end at the client area's bottom where it would reach
    // past it, and down to its top edge, so that a column taller than the client
    // area shows its first characters.
    const double columnTop =
        (static_cast<double>(form.Height()) - columnHeight) / 2.0 - clientHeight * 0.1;
    form.SetCurrentY(
        static_cast<float>(std::max(std::min(columnTop, clientHeight - columnHeight), 0.0)));
    // Print moves down one line each time, which stacks the characters.
    ForEachCharacter(yTitle, [&](std::string_view ch) {
        form.SetCurrentX(
            static_cast<float>(columnCentre - static_cast<double>(form.TextWidth(ch)) / 2.0));
        form.Print(ch);
    });

    const double xTitleWidth = static_cast<double>(form.TextWidth(state.XTitle));
    form.SetCurrentX(static_cast<float>(
        InsideAcross((width - xTitleWidth) / 2.0 + left, xTitleWidth, clientWidth)));
    form.SetCurrentY(
        static_cast<float>(top + height + static_cast<double>(form.TextHeight("0")) * 1.5));
    form.Print(state.XTitle);

    const float fontSize = form.FontSize();
    form.SetFontSize(fontSize * 1.5f);
    const double graphTitleWidth = static_cast<double>(form.TextWidth(state.GraphTitle));
    form.SetCurrentX(
        static_cast<float>(InsideAcross((static_cast<double>(form.Width()) - graphTitleWidth) / 2.0,
                                        graphTitleWidth, clientWidth)));
    // Half the width of "A" in the larger font, not a height: it keeps the title
    // where it has always been, except that it never starts above the window.
    form.SetCurrentY(static_cast<float>(
        std::max(top / 2.0 - static_cast<double>(form.TextWidth("A")) * 0.5, 0.0)));
    form.Print(state.GraphTitle);
    form.SetFontSize(fontSize);
}

}  // namespace kurvix
