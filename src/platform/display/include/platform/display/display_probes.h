#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kurvix {

// The platform plugins Qt will try, in its order, lower-cased and without their
// options: those QT_QPA_PLATFORM lists, or else Qt's own choice on Linux
// ("wayland", then "xcb", once a Wayland session is announced; "xcb" alone
// otherwise).
std::vector<std::string> QtPlatformCandidates();

// The platform request as a user would recognise it in a message:
// "\"bogus\" from QT_QPA_PLATFORM", or the list Qt chose on its own.
std::string QtPlatformRequest();

struct XDisplayReport {
    enum class Outcome {
        Usable,
        // No connection: DISPLAY unset or malformed, no server, access refused.
        Unreachable,
        // Connected, but the screen's colours are not ones Qt can draw with.
        CannotDraw,
    };
    Outcome outcome = Outcome::Usable;
    // Why not, for the message; empty when usable.
    std::string reason;
};

// Connects to the X display named by DISPLAY as Qt would, looks at the default
// screen's root visual, and disconnects.
XDisplayReport ProbeXDisplay();

// Empty when a Wayland compositor answers where WAYLAND_DISPLAY (or its default)
// points, or when the session handed over a connection of its own
// (WAYLAND_SOCKET); otherwise why not.
std::string WaylandFault();

// The line for a display that cannot be opened, `reason` naming what failed.
std::string NoDisplayLine(std::string_view reason);

}  // namespace kurvix
