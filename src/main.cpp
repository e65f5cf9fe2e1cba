#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/display_check.h"
#include "platform/display_scale.h"
#include "platform/form1.h"

int main() {
    if (const std::string problem = kurvix::DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    // Whatever Qt still finds fatal while it starts its platform and shows the
    // window ends in one line too.
    kurvix::DisplayStartGuard startGuard;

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
    startGuard.Release();
    return app.exec();
}
