#include "platform/start/display_start_guard.h"

#include <unistd.h>
#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/display/display_check.h"
#include "platform/display/display_loss.h"
#include "platform/display/display_probes.h"

namespace kurvix {
namespace {

// Qt's words when no platform in the list would start, and where the list of
// the plugins it has begins.
constexpr std::string_view NoPluginStarted = "no Qt platform plugin could be initialized";
constexpr std::string_view PluginsListed = "Available platform plugins are: ";

std::string FirstLine(std::string_view text) {
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// What failed, from Qt's fatal message: the platform that would not start and
// what Qt has instead, or the plugin's own complaint.
std::string StartFailure(std::string_view message) {
    const std::string request = QtPlatformRequest();
    if (message.find(NoPluginStarted) == std::string_view::npos) {
        return "Qt's platform " + request + " failed: " + FirstLine(message);
    }
    std::string reason = "Qt could not start the platform " + request;
    if (const std::size_t listed = message.find(PluginsListed); listed != std::string_view::npos) {
        reason += "; it has " + FirstLine(message.substr(listed + PluginsListed.size()));
    }
    return reason;
}

void ExitIfDisplayGone(const QString& message);

void HandleStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The display may go away while the window is being made.
    ExitIfDisplayGone(message);
    if (type == QtFatalMsg) {
        const QByteArray text = message.toUtf8();
        const std::string line =
            NoDisplayLine(StartFailure(std::string_view(text.constData(), text.size()))) + "\n";
        std::fflush(stderr);
        WriteToStandardError(line);
        // Nothing half-made is worth tearing down, and an abort would dump core.
        ::_exit(1);
    }
    // While the platform starts, the plugin loader and the plugins explain each
    // step of a failure, one message at a time, and a platform that does start
    // may first report the ones that did not; the fatal one is told once, in the line above. Only
    // someone who asked for Qt's diagnostics gets them all.
    if (std::getenv("QT_LOGGING_RULES") == nullptr && std::getenv("QT_DEBUG_PLUGINS") == nullptr) {
        return;
    }
    const QByteArray formatted = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", formatted.constData());
}

// Qt's words when the X connection breaks, after which Xlib would print its own
// lines and exit: ends the program with one line instead.
void ExitIfDisplayGone(const QString& message) {
    if (!message.startsWith(QLatin1String("The X11 connection broke"))) {
        return;
    }
    const std::string line = DisplayGoneLine(qgetenv("DISPLAY").toStdString());
    std::fflush(stderr);
    WriteToStandardError(line);
    ::_exit(1);
}

// Once the window is up, Qt's messages are the program's: each line starts with
// "kurvix: ", and a display that goes away says so.
void HandleRunningMessage(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    ExitIfDisplayGone(message);
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
    const std::string line =
        "kurvix: " + std::string(text.constData(), static_cast<std::size_t>(text.size())) + "\n";
    std::fflush(stderr);
    WriteToStandardError(line);
    if (type == QtFatalMsg) {
        ::_exit(1);
    }
}

// A crash while Qt starts its platform: the one line, written as a signal
// handler may write, and the end.
void HandleStartCrash(int /*signal*/) {
    static constexpr std::string_view Line =
        "kurvix: no display found (Qt crashed while it started its platform; the display may "
        "have gone away); run it on a desktop, or headless with xvfb-run kurvix\n";
    WriteToStandardError(Line);
    ::_exit(1);
}

}  // namespace

DisplayStartGuard::DisplayStartGuard() {
    qInstallMessageHandler(HandleStartMessage);
    struct sigaction crash{};
    crash.sa_handler = HandleStartCrash;
    sigemptyset(&crash.sa_mask);
    sigaction(SIGSEGV, &crash, &segmentation_);
    sigaction(SIGBUS, &crash, &bus_);
}

DisplayStartGuard::~DisplayStartGuard() {
    Release();
}

void DisplayStartGuard::Release() {
    if (active_) {
        qInstallMessageHandler(HandleRunningMessage);
        sigaction(SIGSEGV, &segmentation_, nullptr);
        sigaction(SIGBUS, &bus_, nullptr);
        active_ = false;
    }
}

}  // namespace kurvix
