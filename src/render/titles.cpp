#include "render/titles.h"

#include <cstddef>
#include <string_view>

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

}  // namespace

void DrawTitles(PlotContext& context) {
    const PlotState& state = context.state;
    const PlotSurface& picture = context.picture;
    WindowText& form = context.form;

    const double left = picture.Left();
    const double top = picture.Top();
    const double width = picture.Width();
    const double height = picture.Height();

    const double columnX = (left - static_cast<double>(state.MaxYLabelWidth) * 1.5) / 2.0;
    const double xTitleX = (width - static_cast<double>(form.TextWidth(state.XTitle))) / 2.0 + left;
    const double xTitleY = top + height + static_cast<double>(form.TextHeight("0")) * 1.5;

    const std::string_view yTitle = state.YTitle;
    double columnHeight = 0.0;
    ForEachCharacter(yTitle, [&](std::string_view ch) {
        columnHeight += static_cast<double>(form.TextHeight(ch));
    });

    // Print moves down one line each time, which stacks the characters.
    form.SetCurrentY(static_cast<float>((static_cast<double>(form.Height()) - columnHeight) / 2.0 -
                                        static_cast<double>(form.ScaleHeight()) * 0.1));
    const double columnCentre = columnX + static_cast<double>(form.TextWidth("X"));
    ForEachCharacter(yTitle, [&](std::string_view ch) {
        form.SetCurrentX(
            static_cast<float>(columnCentre - static_cast<double>(form.TextWidth(ch)) / 2.0));
        form.Print(ch);
    });

    form.SetCurrentX(static_cast<float>(xTitleX));
    form.SetCurrentY(static_cast<float>(xTitleY));
    form.Print(state.XTitle);

    const float fontSize = form.FontSize();
    form.SetFontSize(fontSize * 1.5f);
    form.SetCurrentX(static_cast<float>((static_cast<double>(form.Width()) -
                                         static_cast<double>(form.TextWidth(state.GraphTitle))) /
                                        2.0));
    // Half the width of "A" in the larger font, not a height: it keeps the title
    // where it has always been.
    form.SetCurrentY(
        static_cast<float>(top / 2.0 - static_cast<double>(form.TextWidth("A")) * 0.5));
    form.Print(state.GraphTitle);
    form.SetFontSize(fontSize);
}

}  // namespace kurvix
