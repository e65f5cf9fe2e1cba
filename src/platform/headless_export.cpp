#include "platform/headless_export.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>
#include <cstdio>

#include "platform/form1.h"
#include "platform/picture_file.h"

namespace kurvix {

namespace {

// Everything Qt has to do before the next step, within a few seconds.
template <typename Done>
bool ProcessUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    return true;
}

// The window's outer size changed until its client area has the size. The menu
// bar takes more rows on a narrow window, so this may take a second step.
bool SizeClientArea(Form1& form, QSize client) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QSize now = form.Canvas().size();
        if (now == client) {
            return true;
        }
        form.resize(form.size() + (client - now));
        ProcessUntil([&] {
            return form.windowHandle() == nullptr ||
                   form.windowHandle()->geometry().size() == form.size();
        });
    }
    return form.Canvas().size() == client;
}

// The export says what went wrong in its own one line; Qt's notes on the
// offscreen platform (no runtime folder, no size hints) are not for its user.
void QuietMessages(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "kurvix: %s\n", message.toLocal8Bit().constData());
    }
}

void Fail(const QString& path, const QString& reason) {
    std::fprintf(stderr, "kurvix: cannot write %s: %s\n",
                 QDir::toNativeSeparators(path).toLocal8Bit().constData(),
                 reason.toLocal8Bit().constData());
}

}  // namespace

int RunExport(const CommandLine& line) {
    // No display is needed, and the picture has exactly the pixels asked for,
    // whatever the desktop's scaling.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_FONT_DPI");
    qInstallMessageHandler(QuietMessages);

    char programName[] = "kurvix";
    char* qtArgv[] = {programName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);

    Form1 form;
    form.show();
    const bool shown =
        ProcessUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); });
    // Shown, the window has its size at start.
    const QSize client = line.size.value_or(form.Canvas().size());
    if (!shown || !SizeClientArea(form, client)) {
        Fail(line.path, QStringLiteral("the window cannot take a client area of %1x%2 pixels")
                            .arg(client.width())
                            .arg(client.height()));
        return ExitFailure;
    }

    form.MenuAction(MenuItem::Plot).trigger();
    if (line.grid) {
        form.MenuAction(MenuItem::GridOnOff).trigger();
    }
    QCoreApplication::processEvents();

    const QString reason = SavePicture(form, line.path, line.format);
    if (!reason.isEmpty()) {
        Fail(line.path, reason);
        return ExitFailure;
    }
    return ExitOk;
}

}  // namespace kurvix
