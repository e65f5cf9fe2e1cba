#include "platform/display/display_probes.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "module/module.h"

struct wl_display;

namespace kurvix {
namespace {

// Runs `call` with standard error going into a pipe, and gives back what was
// written there. libxcb writes the X server's reason for refusing a client, and
// libwayland a missing XDG_RUNTIME_DIR, straight to file descriptor 2; the
// program says what went wrong in one line of its own instead.
std::string CaptureStandardError(const std::function<void()>& call) {
    std::fflush(stderr);
    int pipeEnds[2];
    // Non-blocking, so a chatty library loses its text rather than hanging here.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        call();
        return {};
    }
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0 || ::dup2(pipeEnds[1], STDERR_FILENO) < 0) {
        if (saved >= 0) {
            ::close(saved);
        }
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        call();
        return {};
    }
    call();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    ssize_t count = 0;
    while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);
    return text;
}

// A library's message as part of a sentence: one line, no "error: " in front,
// no full stop or blanks at the end.
std::string Tidy(std::string_view text) {
    if (text.starts_with("error: ")) {
        text.remove_prefix(7);
    }
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string ConnectionFault(int error, std::string_view display, std::string_view serverSaid) {
    const std::string named = "DISPLAY " + Quoted(display);
    switch (error) {
        case XCB_CONN_CLOSED_PARSE_ERR:
            return named + " is not an X display name such as \":0\" or \"host:0\"";
        case XCB_CONN_CLOSED_INVALID_SCREEN: {
            char* host = nullptr;
            int number = 0;
            int screen = 0;
            const std::string name(display);
            if (xcb_parse_display(name.c_str(), &host, &number, &screen) != 0) {
                std::free(host);
            }
            return "the X server at " + named + " has no screen " + std::to_string(screen);
        }
        case XCB_CONN_ERROR:
            // A server that answers and refuses says why; libxcb passes that on.
            if (const std::string why = Tidy(serverSaid); !why.empty()) {
                return "the X server at " + named + " refused the connection: " + why;
            }
            return "no X server answers at " + named;
        default:
            return "the connection to the X server at " + named + " failed (libxcb error " +
                   std::to_string(error) + ")";
    }
}

const char* VisualClassName(std::uint8_t visualClass) {
    switch (visualClass) {
        case XCB_VISUAL_CLASS_STATIC_GRAY:
            return "StaticGray";
        case XCB_VISUAL_CLASS_GRAY_SCALE:
            return "GrayScale";
        case XCB_VISUAL_CLASS_STATIC_COLOR:
            return "StaticColor";
        case XCB_VISUAL_CLASS_PSEUDO_COLOR:
            return "PseudoColor";
        case XCB_VISUAL_CLASS_TRUE_COLOR:
            return "TrueColor";
        case XCB_VISUAL_CLASS_DIRECT_COLOR:
            return "DirectColor";
        default:
            return "unknown";
    }
}

// Qt picks its windows' visual by the red, green and blue sizes of the screen's
// root visual (a DirectColor root leads it to a TrueColor visual of the same
// sizes) and paints in 15 bits of colour or more. On a colour-mapped or an 8-bit
// screen its backing store has no pixel format, and the window stays black.
std::string ScreenFault(xcb_connection_t* connection, int screenNumber, std::string_view display) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skip = screenNumber; skip > 0 && screens.rem > 0; --skip) {
        xcb_screen_next(&screens);
    }
    if (screens.rem <= 0) {
        return {};  // libxcb has checked the number; nothing to judge
    }
    const xcb_screen_t* screen = screens.data;
    xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screen);
    for (; depths.rem > 0; xcb_depth_next(&depths)) {
        xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data);
        for (; visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id != screen->root_visual) {
                continue;
            }
            const int depth = depths.data->depth;
            const std::uint8_t visualClass = visuals.data->_class;
            const bool trueColours = visualClass == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                     visualClass == XCB_VISUAL_CLASS_DIRECT_COLOR;
            if (trueColours && depth >= 15) {
                return {};
            }
            return "DISPLAY " + Quoted(display) + ": its screen is " + std::to_string(depth) +
                   "-bit " + VisualClassName(visualClass) +
                   ", and Kurvix needs TrueColor with 15 bits or more";
        }
    }
    return {};
}

}  // namespace

XDisplayReport ProbeXDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return {XDisplayReport::Outcome::Unreachable, "DISPLAY is not set"};
    }
    int screenNumber = 0;
    xcb_connection_t* connection = nullptr;
    const std::string serverSaid =
        CaptureStandardError([&] { connection = xcb_connect(display, &screenNumber); });
    // xcb_connect always gives a connection object, an inert one on failure.
    const int error = xcb_connection_has_error(connection);
    if (error != 0) {
        xcb_disconnect(connection);
        return {XDisplayReport::Outcome::Unreachable, ConnectionFault(error, display, serverSaid)};
    }
    std::string fault = ScreenFault(connection, screenNumber, display);
    xcb_disconnect(connection);
    if (!fault.empty()) {
        return {XDisplayReport::Outcome::CannotDraw, std::move(fault)};
    }
    return {};
}

// libwayland-client's calls, looked up when a Wayland session is asked about:
// an X session never loads the library.
struct WaylandClient {
    wl_display* (*connect)(const char* name) = nullptr;
    int (*roundtrip)(wl_display* display) = nullptr;
    int (*error)(wl_display* display) = nullptr;
    void (*disconnect)(wl_display* display) = nullptr;

    // Empty when every call is there, otherwise why not.
    std::string Load() {
        std::string why;
        const auto find = [&why](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(
                ModuleSymbol("libwayland-client.so.0", name, why));
            return call != nullptr;
        };
        if (find(connect, "wl_display_connect") && find(roundtrip, "wl_display_roundtrip") &&
            find(error, "wl_display_get_error") && find(disconnect, "wl_display_disconnect")) {
            return {};
        }
        return why;
    }
};

std::string WaylandFault() {
    if (std::getenv("WAYLAND_SOCKET") != nullptr) {
        // Connecting would use up the socket Qt is meant to take over.
        return {};
    }
    const char* named = std::getenv("WAYLAND_DISPLAY");
    const std::string where = Quoted(named == nullptr ? "wayland-0" : named);
    WaylandClient client;
    if (const std::string missing = client.Load(); !missing.empty()) {
        return "no Wayland client library to reach " + where + ": " + Tidy(missing);
    }
    wl_display* display = nullptr;
    int connectError = 0;
    const std::string librarySaid = CaptureStandardError([&] {
        display = client.connect(nullptr);
        connectError = errno;
    });
    if (display == nullptr) {
        std::string why = Tidy(librarySaid);
        if (why.empty()) {
            why = std::strerror(connectError);
        }
        return "no Wayland compositor answers at " + where + ": " + why;
    }
    // A socket that accepts is not yet a compositor: ask it something.
    const int answered = client.roundtrip(display);
    const int roundtripError = client.error(display);
    client.disconnect(display);
    if (answered < 0) {
        return "the Wayland compositor at " + where +
               " does not answer: " + std::strerror(roundtripError);
    }
    return {};
}

}  // namespace kurvix
