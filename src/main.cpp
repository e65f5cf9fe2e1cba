#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QApplication>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/display_scale.h"
#include "platform/form1.h"

namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// Whether Qt will pick its X11 platform: nothing else asked for, and no Wayland
// session to prefer.
bool UsesX11() {
    std::string_view platform = Environment("QT_QPA_PLATFORM");
    platform = platform.substr(0, platform.find(':'));
    if (!platform.empty()) {
        return platform == "xcb";
    }
    return Environment("WAYLAND_DISPLAY").empty();
}

bool CanConnect(const std::string& path, bool abstractName) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstractName ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return true;  // cannot tell: let Qt try
    }
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return connected;
}

// Why the X display cannot be reached, or empty when it may well be. Only a
// local display (":N", "unix:N") is checked, by its socket; a remote one is left
// to Qt.
std::string MissingDisplay() {
    const std::string_view display = Environment("DISPLAY");
    if (display.empty()) {
        return "DISPLAY is not set";
    }
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    const std::string_view host = display.substr(0, colon);
    if (!host.empty() && host != "unix") {
        return {};
    }
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
        return {};
    }
    const std::string socketPath = "/tmp/.X11-unix/X" + std::string(number);
    if (CanConnect(socketPath, true) || CanConnect(socketPath, false)) {
        return {};
    }
    return "cannot connect to DISPLAY " + std::string(display);
}

}  // namespace

int main() {
    if (UsesX11()) {
        if (const std::string reason = MissingDisplay(); !reason.empty()) {
            std::fprintf(stderr,
                         "kurvix: no display found (%s); run it on a desktop, or headless under "
                         "xvfb-run kurvix\n",
                         reason.c_str());
            return 1;
        }
    }

    kurvix::AdoptDisplayScale();
    // Kurvix takes no command line. Qt would act on options such as -stylesheet,
    // -platformpluginpath or -reverse, so it sees the program name alone; a fixed
    // one, which also names the window's class for the desktop's launcher.
    char programName[] = "kurvix";
    char* qtArgv[] = {programName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QGuiApplication::setDesktopFileName(QStringLiteral("kurvix"));

    kurvix::Form1 form;
    form.show();
    return app.exec();
}
