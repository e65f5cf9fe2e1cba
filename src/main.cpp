#include <QApplication>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/display/display_check.h"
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
    if (const std::optional<int> status = kurvix::RunCommandLine(argc, argv)) {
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
    // Chosen here when the environment chose nothing: Qt goes straight to the
    // display that answered.
    if (!usable.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", usable.c_str());
    }
    // Whatever Qt still finds fatal while it starts its platform and shows the
    // window ends in one line too.
    kurvix::DisplayStartGuard startGuard;

    kurvix::AdoptDisplayScale();
    // Qt would act on options such as -stylesheet, -platformpluginpath or -reverse,
    // so it sees the program name alone; a fixed one, which also names the window's
    // class for the desktop's launcher.
    char programName[] = "kurvix";
    char* qtArgv[] = {programName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QGuiApplication::setDesktopFileName(QStringLiteral("kurvix"));

    kurvix::Form1 form;
    form.show();
    startGuard.Release();
    return app.exec();
}
