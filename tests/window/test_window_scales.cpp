// The whole window at the display scale ctest gives it (QT_SCALE_FACTOR from 0.5
// to 3, fractional ones included): the plot area in the client area shows its
// screen layer pixel for pixel, only in the palette's colours, and a drag leaves
// nothing behind.

#include <QtTest>

#include <cmath>
#include <set>

#include "platform/start/display_scale.h"
#include "window_driver.h"

using namespace window_test;

namespace {

// The colours the plot area may show: the persistent picture's, the grid's and
// the ticks', and each of these exclusive-or'ed with the crosshair's yellow.
bool InPalette(QRgb colour) {
    static const std::set<QRgb> palette = [] {
        std::set<QRgb> colours;
        for (const QRgb base : {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0),
                                qRgb(80, 80, 80), qRgb(0, 0, 0)}) {
            colours.insert(base);
            colours.insert(base ^ 0x00ffff00u);
        }
        return colours;
    }();
    return palette.count(colour | 0xff000000u) == 1;
}

struct Shown {
    QImage area;   // the plot area's device pixels in the client area
    QImage layer;  // the screen layer
};

// What the client area shows where the plot area stands.
Shown PlotAreaShown(Window& window) {
    Window::Settle();
    const QImage client = Opaque(window.CanvasGrab());
    const double ratio = client.devicePixelRatio();
    const QRect logical = window.PlotRect();
    const QRect device(static_cast<int>(std::lround(logical.x() * ratio)),
                       static_cast<int>(std::lround(logical.y() * ratio)),
                       static_cast<int>(std::lround(logical.width() * ratio)),
                       static_cast<int>(std::lround(logical.height() * ratio)));
    return {client.copy(device), Opaque(window.Screen())};
}

}  // namespace

class TestWindowScales : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Window window;
        QVERIFY(window.Show());
        const double ratio = window.Form().devicePixelRatioF();
        const double dpi = window.Form().logicalDpiX();
        qInfo() << "asked" << asked_ << "device pixel ratio" << ratio << "logical dpi" << dpi;
        // A whole device pixel ratio, and the rest of the scale in the resolution.
        QCOMPARE(ratio, std::max(1.0, std::floor(asked_)));
        QVERIFY(std::abs(ratio * dpi / 96.0 - asked_) < 0.01);
    }

    void theClientAreaShowsTheScreenLayerInThePalettesColours() {
        Window window;
        QVERIFY(window.Show());
        window.Plot();
        window.ToggleGrid();
        const Shown shown = PlotAreaShown(window);
        QVERIFY2(FirstDifference(shown.area, shown.layer).isEmpty(),
                 qPrintable(FirstDifference(shown.area, shown.layer)));
        const std::vector<QPoint> foreign = Where(shown.area, [](QRgb c) { return !InPalette(c); });
        QVERIFY2(foreign.empty(), qPrintable(foreign.empty() ? QString() : Describe(foreign[0])));
        // Both curves are there.
        QVERIFY(Count(shown.area, qRgb(255, 0, 0)) > 50);
        QVERIFY(Count(shown.area, qRgb(0, 255, 0)) > 50);
    }

    void aDragAndItsReleaseRestoreThePictureBitForBit() {
        Window window;
        QVERIFY(window.Show());
        window.Plot();
        window.ToggleGrid();
        const Shown before = PlotAreaShown(window);
        const QSize size = window.PlotRect().size();
        window.Press(QPoint(size.width() / 3, size.height() / 3));
        for (int step = 1; step <= 12; ++step) {
            window.Move(QPoint(size.width() / 3 + step * 7, size.height() / 3 + step * 3));
            Window::Settle();
        }
        const Shown during = PlotAreaShown(window);
        QVERIFY2(FirstDifference(during.area, during.layer).isEmpty(),
                 qPrintable(FirstDifference(during.area, during.layer)));
        window.Release(QPoint(size.width() / 3 + 84, size.height() / 3 + 36));
        const Shown after = PlotAreaShown(window);
        QVERIFY2(FirstDifference(after.layer, before.layer).isEmpty(),
                 qPrintable(FirstDifference(after.layer, before.layer)));
        QVERIFY2(FirstDifference(after.area, before.area).isEmpty(),
                 qPrintable(FirstDifference(after.area, before.area)));
    }

    // Qt rounds the pointer's device position to whole logical pixels; whichever of
    // the device pixels behind one logical pixel the pointer is on, the crosshair
    // covers it, across and down.
    void theCrosshairCoversThePointersDevicePixel() {
        Window window;
        QVERIFY(window.Show());
        window.Plot();
        const double ratio = window.Picture().devicePixelRatioF();
        const QImage persistent = window.Persistent();
        for (int step = 0; step < 4; ++step) {
            const int column = persistent.width() / 2 + step;
            const int row = persistent.height() / 2 + step;
            const QPoint at(qRound(column / ratio), qRound(row / ratio));
            window.Press(at);
            window.Move(at);
            const QImage screen = window.Screen();
            QVERIFY2(At(screen, column, 5) != At(persistent, column, 5),
                     qPrintable(QStringLiteral("column %1 not crossed").arg(column)));
            QVERIFY2(At(screen, 5, row) != At(persistent, 5, row),
                     qPrintable(QStringLiteral("row %1 not crossed").arg(row)));
            window.Release(at);
            QVERIFY(SamePixels(window.Screen(), persistent));
        }
    }

public:
    explicit TestWindowScales(double asked) : asked_(asked) {}

private:
    double asked_;
};

int main(int argc, char** argv) {
    const double asked = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    // As the program does before its application starts.
    kurvix::AdoptDisplayScale();
    QApplication app(argc, argv);
    TestWindowScales test(asked);
    return QTest::qExec(&test, argc, argv);
}
#include "test_window_scales.moc"
