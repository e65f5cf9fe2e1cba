#pragma once

// Running the kurvix program itself as a script would: a separate process with no
// display of any kind.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

#include "export_rig.h"

#ifndef KURVIX_EXECUTABLE
#error "KURVIX_EXECUTABLE must name the program under test"
#endif

namespace export_test {

struct Run {
    int status = -1;
    QString out;
    QStringList errLines;
};

// No display of any kind, and no platform chosen for it.
inline QProcessEnvironment Headless() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

inline Run Kurvix(const QStringList& arguments, const QString& folder,
                  const std::function<void()>& inChild = {},
                  QProcessEnvironment environment = Headless()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    if (inChild) {
        process.setChildProcessModifier(inChild);
    }
    process.start(QStringLiteral(KURVIX_EXECUTABLE), arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    run.errLines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

inline QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A shell in a namespace of its own, where a small tmpfs can be mounted without
// privileges; false where the system allows no such namespace.
inline bool CanMountPrivately() {
    return RunTool(QStringLiteral("unshare"),
                   {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount -t tmpfs -o size=16k tmpfs /mnt")})
               .status == 0;
}

}  // namespace export_test
