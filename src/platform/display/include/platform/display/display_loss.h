#pragma once

#include <string>
#include <string_view>

namespace kurvix {

// "kurvix: the display went away (the X server ":0" closed the connection)", with
// its newline; the display's name left out when there is none.
std::string DisplayGoneLine(std::string_view display);

// Writes the text to standard error whole, by write(2) and nothing else, as the
// paths that end the program at once (and a signal handler) may.
void WriteToStandardError(std::string_view text);

// Once the window is up, a display that goes away ends the program with one line,
// "kurvix: the display went away (...)", and status 1: Xlib, which Qt's X11
// platform uses beside libxcb, would otherwise print its own "XIO: fatal IO error"
// lines and exit.
void ReportDisplayLoss();

}  // namespace kurvix
