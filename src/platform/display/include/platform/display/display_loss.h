#pragma once

namespace kurvix {

// Once the window is up, a display that goes away ends the program with one line,
// "kurvix: the display went away (...)", and status 1: Xlib, which Qt's X11
// platform uses beside libxcb, would otherwise print its own "XIO: fatal IO error"
// lines and exit.
void ReportDisplayLoss();

}  // namespace kurvix
