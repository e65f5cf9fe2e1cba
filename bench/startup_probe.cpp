// kurvix_startup_probe: builds the real window (or, with "bare", a plain
// QMainWindow with the same six-item menu bar), shows it and exits as soon as the
// first frame has been painted, printing how long that took and the peak resident
// memory.
//
//   kurvix_startup_probe [bare] [--plot-width W] [--plot]
//
// --plot-width W sizes the window so that its plot area is W pixels wide; --plot
// (real window only) chooses "Plotta" after the first frame and waits for the
// frame that shows it.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "geometry.h"
#include "platform/window/form1.h"

namespace {

struct Options {
    bool bare = false;
    bool plot = false;
    int plotWidth = 0;  // 0: the window's own start size
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "bare") == 0) {
            options.bare = true;
        } else if (std::strcmp(argv[i], "--plot") == 0) {
            options.plot = true;
        } else if (std::strcmp(argv[i], "--plot-width") == 0 && i + 1 < argc) {
            options.plotWidth = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return !(options.bare && options.plot);
}

// A field of /proc/self/status in KiB ("VmHWM", the peak resident set size so far;
// "RssAnon" and "RssFile", what is resident now), or -1.
long StatusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray key = QByteArray(field) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

// Calls `then` once, after the first frame in which any widget was painted has
// been completed (the timer runs when the paint and the flush have returned).
class FirstFrame final : public QObject {
public:
    explicit FirstFrame(std::function<void()> then) : then_(std::move(then)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            seen_ = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { then_(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
    bool seen_ = false;
};

void SizeClientArea(QMainWindow& window, int width, int height) {
    const int menuHeight = window.menuBar()->heightForWidth(width);
    window.resize(width,
                  height + (menuHeight > 0 ? menuHeight : window.menuBar()->sizeHint().height()));
}

std::unique_ptr<QMainWindow> BareWindow() {
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Kurvixx"));
    QMenuBar* bar = window->menuBar();
    bar->setNativeMenuBar(false);
    for (const char* caption : {"Plotta", "Grid On", "Exit", "             ", "", ""}) {
        bar->addAction(QString::fromLatin1(caption));
    }
    // The real window's client area at start: 8460 x 5115 twips.
    SizeClientArea(*window, 564, 341);
    return window;
}

void Report(const char* what, const QElapsedTimer& sinceMain) {
    std::printf("%s_ms=%.3f peak_rss_kib=%ld anon_kib=%ld file_kib=%ld\n", what,
                static_cast<double>(sinceMain.nsecsElapsed()) / 1e6, StatusKiB("VmHWM"),
                StatusKiB("RssAnon"), StatusKiB("RssFile"));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [bare] [--plot-width W] [--plot]\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    std::unique_ptr<QMainWindow> window;
    kurvix::Form1* form = nullptr;
    if (options.bare) {
        window = BareWindow();
    } else {
        auto real = std::make_unique<kurvix::Form1>();
        form = real.get();
        window = std::move(real);
    }
    if (options.plotWidth > 0) {
        const kurvix::bench::WindowGeometry g =
            kurvix::bench::GeometryForPlotWidth(options.plotWidth);
        SizeClientArea(*window, g.clientWidth, g.clientHeight);
    }

    std::unique_ptr<FirstFrame> afterPlot;
    FirstFrame firstFrame([&] {
        Report("first_frame", sinceMain);
        if (!options.plot) {
            QCoreApplication::quit();
            return;
        }
        afterPlot = std::make_unique<FirstFrame>([&] {
            Report("plotted_frame", sinceMain);
            QCoreApplication::quit();
        });
        form->Handlers().PlotCommand();
    });
    window->show();
    return app.exec();
}
