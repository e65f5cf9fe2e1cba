#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/window_text.h"

namespace kurvix {

inline constexpr const char* InitialCaption = "Kurvixx";
inline constexpr const char* IdleCaption = "Kurvix";
inline constexpr const char* GridOnCaption = "Grid On";    // grid is off
inline constexpr const char* GridOffCaption = "Grid Off";  // grid is on

// The menu bar's items, left to right.
enum class MenuItem { Plot, GridOnOff, EndProgram, Space1, XCoord, YCoord };

enum class MousePointer : std::int16_t { Default = 0, Arrow = 1, Hourglass = 11 };

// The window's events.
class WindowEvents {
public:
    // Once, before the window is shown.
    virtual void FormLoad() = 0;
    // On every resize, also once when the window is first shown.
    virtual void FormResize() = 0;
    virtual void MenuClick(MenuItem item) = 0;
    // The window lost the pointer, the focus or its visibility: the release of a
    // held button will not come.
    virtual void PointerLost() = 0;
    // The window's frame changed, and with it the window's outer size.
    virtual void FrameChanged() = 0;
    // The window now shows on a screen of another resolution.
    virtual void ScreenChanged() = 0;

protected:
    ~WindowEvents() = default;
};

// The main window as its handlers see it: the text surface the drawing routines
// print on, and the caption, the menu items, the screen pointer and closing, which
// only the handlers use.
class WindowServices : public WindowText {
public:
    virtual void SetCaption(std::string_view text) = 0;
    virtual std::string Caption() const = 0;

    virtual std::string MenuCaption(MenuItem item) const = 0;
    virtual void SetMenuCaption(MenuItem item, std::string_view caption) = 0;

    virtual void SetMousePointer(MousePointer pointer) = 0;

    // Closes the window, which ends the program.
    virtual void Unload() = 0;
};

}  // namespace kurvix
