#pragma once

#include <csignal>

#include <QtGlobal>

namespace kurvix {

// While one lives, a fatal message from Qt (a platform plugin that cannot
// start, a window with no screen to go on) ends the program with the one line on
// standard error and status 1, instead of an abort and a core dump. Other
// messages are left out meanwhile, unless QT_LOGGING_RULES or QT_DEBUG_PLUGINS
// asks for Qt's diagnostics. A crash inside Qt meanwhile, as Qt's X11 platform
// crashes when the X server goes away while it reads the screens, also ends in
// one line. Make one before QApplication and release it once the window is shown.
class DisplayStartGuard {
public:
    DisplayStartGuard();
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;

    // From now on Qt's messages are printed as the program's own, each line
    // starting with "kurvix: ".
    void Release();

private:
    bool active_ = true;
    struct sigaction segmentation_{};
    struct sigaction bus_{};
};

}  // namespace kurvix
