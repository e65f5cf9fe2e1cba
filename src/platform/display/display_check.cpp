/*
 * Decides before Qt starts whether a platform it would try can show a window, and words the
 * refusal if none can. DisplayProblem walks the names from QtPlatformCandidates in order, probing
 * X11 with ProbeXDisplay and Wayland with WaylandFault. The first that answers ends the walk with
 * an empty string, and so does a name that is neither. Platforms that cannot be reached add their
 * reasons to one line, while an X screen that cannot be drawn on ends the walk with a line of its
 * own.
 */
#include "platform/display/display_check.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display_probes.h"

namespace kurvix {
namespace {

constexpr std::string_view WayOut = "run it on a desktop, or headless with xvfb-run kurvix";

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    // Unset and empty look alike to callers. The view points into the environment itself, so it
    // must not be kept past a change of that variable.
    return value == nullptr ? std::string_view() : std::string_view(value);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold for
        // bytes above 127.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Qt matches platform names without regard to case: "XCB" is the X11 plugin.
bool IsX11(std::string_view platform) {
    return platform == "xcb";
}

// "wayland", "wayland-egl" and the like all need a compositor.
bool IsWayland(std::string_view platform) {
    return platform.starts_with("wayland");
}

std::string CannotDrawLine(std::string_view reason) {
    return "kurvix: cannot draw on " + std::string(reason) +
           "; set the display to 16 or 24 bits, or run it headless with xvfb-run kurvix";
}

}  // namespace

std::vector<std::string> QtPlatformCandidates() {
    const std::string_view requested = Environment("QT_QPA_PLATFORM");
    if (requested.empty()) {
        const bool waylandSession = std::getenv("WAYLAND_DISPLAY") != nullptr ||
                                    Environment("XDG_SESSION_TYPE") == "wayland";
        if (waylandSession) {
            return {"wayland", "xcb"};
        }
        return {"xcb"};
    }
    // "name:option=value;other": each entry is tried in turn.
    std::vector<std::string> candidates;
    // For "Wayland;xcb:a=1" the first pass finds the semicolon at 7 and adds "wayland"; the second
    // finds none, takes the whole rest and adds "xcb". A trailing semicolon adds an empty name,
    // which DisplayProblem leaves to Qt.
    std::string_view rest = requested;
    while (true) {
        const std::size_t end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        candidates.push_back(Lower(entry.substr(0, entry.find(':'))));
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return candidates;
}

std::string QtPlatformRequest() {
    const std::string_view requested = Environment("QT_QPA_PLATFORM");
    if (!requested.empty()) {
        return "\"" + std::string(requested) + "\" from QT_QPA_PLATFORM";
    }
    std::string chosen;
    for (const std::string& name : QtPlatformCandidates()) {
        chosen += (chosen.empty() ? "" : ";") + name;
    }
    return "\"" + chosen + "\"";
}

std::string NoDisplayLine(std::string_view reason) {
    return "kurvix: no display found (" + std::string(reason) + "); " + std::string(WayOut);
}

// usable is written only when a probe succeeds; on a failure, or when the decision is left to Qt,
// it keeps what the caller put there.
std::string DisplayProblem(std::string* usable) {
    std::string reasons;
    for (const std::string& platform : QtPlatformCandidates()) {
        std::string reason;
        if (IsX11(platform)) {
            XDisplayReport report = ProbeXDisplay();
            if (report.outcome == XDisplayReport::Outcome::Usable) {
                if (usable != nullptr) {
                    *usable = platform;
                }
                return {};
            }
            if (report.outcome == XDisplayReport::Outcome::CannotDraw) {
                // Qt would start and show a window it cannot paint.
                return CannotDrawLine(report.reason);
            }
            reason = std::move(report.reason);
        } else if (IsWayland(platform)) {
            reason = WaylandFault();
            if (reason.empty()) {
                if (usable != nullptr) {
                    *usable = platform;
                }
                return {};
            }
        } else {
            // Not a display this check can ask; Qt's own start-up decides.
            return {};
        }
        // Qt goes on to the next platform in the list: so does the check.
        reasons += (reasons.empty() ? "" : ", and ") + reason;
    }
    if (reasons.empty()) {
        return {};
    }
    // The value is quoted as it was set, not lower-cased, so that the user can recognise it.
    if (!Environment("QT_QPA_PLATFORM").empty()) {
        reasons = "QT_QPA_PLATFORM is \"" + std::string(Environment("QT_QPA_PLATFORM")) +
                  "\": " + reasons;
    }
    return NoDisplayLine(reasons);
}

}  // namespace kurvix
