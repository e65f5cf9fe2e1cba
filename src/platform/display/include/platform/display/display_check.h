#pragma once

#include <string>

namespace kurvix {

// Whether the display Qt is about to open can show the window. Gives the one
// line to print (without its newline) before exiting with status 1, or an empty
// string when the display answers and can be drawn on. A platform that is no
// display of its own (offscreen, vnc, ...) or one this check does not know is
// left to Qt, whose failures DisplayStartGuard reports the same way.
//
// Reads DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE and QT_QPA_PLATFORM as Qt
// does; call it before QApplication is made, and only when a window is to be
// shown.
//
// When the display answers, `usable` (if given) gets the platform that does, so
// that Qt can be sent to it directly: Qt would otherwise try the ones before it
// again, and their libraries would write their own complaints on standard error.
std::string DisplayProblem(std::string* usable = nullptr);

}  // namespace kurvix
