// Moving the window to a screen of another resolution: the picture is drawn again
// there, exactly as a plot on that screen draws it. Two offscreen screens side by
// side, the second at twice the density: Qt's own per-screen factor gives it,
// which reaches the window on every Qt 6 (the offscreen platform's own "dpr" does
// not on 6.8).

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "window_driver.h"

using namespace window_test;

namespace {

QScreen* ScreenAt(double ratio) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->devicePixelRatio() == ratio) {
            return screen;
        }
    }
    return nullptr;
}

// Puts the window on the screen, as a move across a desktop does. The window has
// no frame: the offscreen platform's made-up frame is a few native pixels, which
// are another number of logical ones on each screen, and the titles follow the
// outer size.
bool MoveTo(Window& window, QScreen* screen) {
    if (!window.Form().windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Before it is shown: on a shown window a new flag would hide it.
        window.Form().setWindowFlag(Qt::FramelessWindowHint);
    }
    window.Form().winId();  // the native window, which carries the screen
    window.Form().move(screen->geometry().topLeft() + QPoint(40, 40));
    window.Form().windowHandle()->setScreen(screen);
    return QTest::qWaitFor(
        [&] { return window.Form().devicePixelRatioF() == screen->devicePixelRatio(); }, 5000);
}

struct Picture {
    QImage client;
    QImage screen;
    QImage persistent;
};

Picture Take(Window& window) {
    Window::Settle();
    return {Opaque(window.CanvasGrab()), window.Screen(), window.Persistent()};
}

}  // namespace

class TestWindowScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(ScreenAt(1.0) != nullptr);
        QVERIFY(ScreenAt(2.0) != nullptr);
    }

    void thePlotIsDrawnAgainAtTheNewResolution_data() {
        QTest::addColumn<bool>("grid");
        QTest::newRow("grid off") << false;
        QTest::newRow("grid on") << true;
    }
    void thePlotIsDrawnAgainAtTheNewResolution() {
        QFETCH(bool, grid);
        // What a window on the dense screen shows after "Plotta".
        Window there;
        QVERIFY(MoveTo(there, ScreenAt(2.0)));
        QVERIFY(there.Show());
        // Qt 6.8 keeps the native size of a window put on another screen before it
        // is shown, 6.4 its logical size: the client area as the moved one keeps it.
        QVERIFY(there.ResizeClient(QSize(564, 341)));
        there.Plot();
        if (grid) {
            there.ToggleGrid();
        }
        const Picture expected = Take(there);
        QCOMPARE(expected.persistent.devicePixelRatio(), 2.0);

        // The same commands on the plain screen, then a move.
        Window moved;
        QVERIFY(MoveTo(moved, ScreenAt(1.0)));
        QVERIFY(moved.Show());
        moved.Plot();
        if (grid) {
            moved.ToggleGrid();
        }
        QVERIFY(MoveTo(moved, ScreenAt(2.0)));
        const Picture after = Take(moved);
        QCOMPARE(moved.Canvas().size(), QSize(564, 341));
        QCOMPARE(after.persistent.size(), expected.persistent.size());
        QVERIFY(BitIdentical(after.persistent, expected.persistent));
        QVERIFY(BitIdentical(after.screen, expected.screen));
        QVERIFY(SamePixels(after.client, expected.client));
        QCOMPARE(moved.MenuText(kurvix::MenuItem::GridOnOff),
                 grid ? QStringLiteral("Grid Off") : QStringLiteral("Grid On"));

        // And back again.
        QVERIFY(MoveTo(moved, ScreenAt(1.0)));
        const Picture back = Take(moved);
        QCOMPARE(back.persistent.devicePixelRatio(), 1.0);
        QVERIFY(Count(back.persistent, qRgb(255, 0, 0)) > 50);
    }

    // Before any plot there is nothing to draw again: the area stays blank.
    void anEmptyWindowStaysEmpty() {
        Window window;
        QVERIFY(MoveTo(window, ScreenAt(1.0)));
        QVERIFY(window.Show());
        QVERIFY(MoveTo(window, ScreenAt(2.0)));
        const Picture after = Take(window);
        QCOMPARE(Count(after.persistent, qRgb(255, 255, 255)),
                 after.persistent.width() * after.persistent.height());
    }
};

int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return 2;
    }
    file.write(R"({"screens": [
        {"name": "plain", "x": 0, "y": 0, "width": 1600, "height": 1200,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "dense", "x": 1600, "y": 0, "width": 1600, "height": 1200,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    qputenv("QT_SCREEN_SCALE_FACTORS", "plain=1;dense=2");
    QApplication app(argc, argv);
    TestWindowScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_screens.moc"
