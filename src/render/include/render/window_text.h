#pragma once

#include <string>
#include <string_view>

namespace kurvix {

// The main window as the drawing routines see it: its sizes and a persistent text
// surface with a font, a text position and number formatting. Positions and sizes
// are in twips, from the top-left corner of the client area.
class WindowText {
public:
    virtual ~WindowText() = default;

    // Outer size, frame and menu bar included.
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    // Client area size.
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;

    // Size in points of the font all window text uses.
    virtual float FontSize() const = 0;
    virtual void SetFontSize(float points) = 0;

    // The text position.
    virtual void SetCurrentX(float x) = 0;
    virtual void SetCurrentY(float y) = 0;
    virtual float CurrentX() const = 0;
    virtual float CurrentY() const = 0;

    // Draws the text with its top-left corner at the text position, in the window's
    // text colour and font, then moves the position down one line of text.
    // The text stays until the next Cls.
    virtual void Print(std::string_view text) = 0;
    // Draws the text turned a quarter to read upwards, in a box TextHeight wide and
    // TextWidth tall whose top-left corner is at the text position; the position
    // stays where it is.
    virtual void PrintUpwards(std::string_view text) = 0;
    virtual float TextWidth(std::string_view text) const = 0;
    virtual float TextHeight(std::string_view text) const = 0;
    // Erases the window surface to its background colour.
    virtual void Cls() = 0;

    // Number to text by a digit pattern such as "0.00" or "0.#######": "0" before
    // the point is at least one integer digit, each "0" after it a decimal always
    // shown, each "#" one shown only when not a trailing zero. The point is the
    // locale's decimal mark; no group separators; never a negative zero.
    virtual std::string Format(double value, std::string_view pattern) const = 0;
};

}  // namespace kurvix
