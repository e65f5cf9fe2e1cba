/*
 * Replaces Xlib's reaction to a lost connection: DisplayGone, registered by ReportDisplayLoss,
 * writes one line and leaves at once with status 1.
 */
#include "platform/display/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

namespace kurvix {

namespace {

int DisplayGone(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    const std::string line = DisplayGoneLine(name != nullptr ? name : "");
    // No stdio: the program ends here, whatever state it is in.
    WriteToStandardError(line);
    ::_exit(1);
}

}  // namespace

void WriteToStandardError(std::string_view text) {
    while (!text.empty()) {
        // write may take just part of the text, so the loop goes on with the rest; an error or a
        // zero count ends it and the remainder is lost.
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string DisplayGoneLine(std::string_view display) {
    std::string line = "kurvix: the display went away (the X server ";
    if (!display.empty()) {
        line += "\"" + std::string(display) + "\" ";
    }
    return line + "closed the connection)\n";
}

void ReportDisplayLoss() {
    XSetIOErrorHandler(DisplayGone);
}

}  // namespace kurvix
