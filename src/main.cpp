#include <QApplication>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display_check.h"
#include "platform/display/display_loss.h"
#include "platform/start/command_line.h"
#include "platform/start/display_scale.h"
#include "platform/start/display_start_guard.h"
#include "platform/start/memory_limit.h"
#include "platform/window/form1.h"

int main(int argc, char** argv) {
    // A file size limit (ulimit -f) makes a write fail with "File too large", which
    // is reported like any failed write, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // An export, --help and --version need no display: the command line comes first.
    std::shared_ptr<const kurvix::DataPlot> data;
    std::string message;
    std::shared_ptr<kurvix::DataLoad> pending;
    std::optional<kurvix::DataRequest> follow;
    if (const std::optional<int> status =
            kurvix::RunCommandLine(argc, argv, data, message, &pending, &follow)) {
        return *status;
    }
    if (const std::string problem = kurvix::MemoryLimitProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    std::string usable;
    if (const std::string problem = kurvix::DisplayProblem(&usable); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    // Whatever Qt still finds fatal while it starts its platform and shows the
    // window ends in one line too, and so does a display that goes away while Qt
    // opens it, before Qt sets Xlib's handler of its own.
    kurvix::DisplayStartGuard startGuard;
    kurvix::ReportDisplayLoss();

    kurvix::AdoptDisplayScale();
    // Qt would act on options such as -stylesheet, -platformpluginpath or -reverse,
    // so it sees the program name alone; a fixed one, which also names the window's
    // class for the desktop's launcher. When the environment chose no platform,
    // Qt is sent straight to the display that answered, by its -platform option:
    // not in QT_QPA_PLATFORM, which would then seem to be the user's choice.
    char programName[] = "kurvix";
    char platformOption[] = "-platform";
    std::vector<char> platform(usable.begin(), usable.end());
    platform.push_back('\0');
    std::vector<char*> qtArgv{programName};
    if (!usable.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qtArgv.push_back(platformOption);
        qtArgv.push_back(platform.data());
    }
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;
    QApplication app(qtArgc, qtArgv.data());
    // And once Qt has connected: in place of the handler Qt's X11 platform set,
    // which leaves the words to Xlib.
    kurvix::ReportDisplayLoss();
    QGuiApplication::setDesktopFileName(QStringLiteral("kurvix"));

    kurvix::Form1 form;
    form.Handlers().SetData(data);
    form.Handlers().SetMessage(message);
    form.show();
    if (pending) {
        form.FollowLoad(std::move(pending));
    }
    if (follow) {
        form.Follow(std::move(*follow));
    }
    startGuard.Release();
    return app.exec();
}
