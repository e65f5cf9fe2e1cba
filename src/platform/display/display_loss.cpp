#include "platform/display/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

namespace kurvix {

namespace {

int DisplayGone(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    std::string line = "kurvix: the display went away (the X server ";
    line += name != nullptr ? std::string("\"") + name + "\" " : std::string();
    line += "closed the connection)\n";
    // No stdio: the program ends here, whatever state it is in.
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written <= 0) {
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::_exit(1);
}

}  // namespace

void ReportDisplayLoss() {
    XSetIOErrorHandler(DisplayGone);
}

}  // namespace kurvix
