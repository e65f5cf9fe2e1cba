// The crosshair, driven with real mouse events: while the left button is held in
// the plot area one exclusive-or crosshair follows the pointer, through the pixel
// it is on; the release leaves the picture as it was.

#include <QGuiApplication>
#include <QtTest>
#include <cmath>
#include <optional>
#include <vector>

#include "crosshair_rig.h"

using namespace window_test;

namespace {

// Pointer positions inside the default 451 x 256 plot area, on and off the curves.
// The corners last.
const QList<QPoint> Path{QPoint(100, 60), QPoint(101, 61),  QPoint(225, 128),
                         QPoint(15, 200), QPoint(400, 30),  QPoint(330, 250),
                         QPoint(226, 17), QPoint(450, 255), QPoint(0, 0)};

// The crosshair on `screen` over `before`: the one column in which every pixel but
// one differs, and the one such row; none when there is not exactly one of each.
std::optional<QPoint> FindCrosshair(const QImage& before, const QImage& screen) {
    const int w = screen.width();
    const int h = screen.height();
    std::vector<int> inColumn(static_cast<std::size_t>(w), 0);
    std::vector<int> inRow(static_cast<std::size_t>(h), 0);
    for (const QPoint& p : Differing(before, screen)) {
        ++inColumn[static_cast<std::size_t>(p.x())];
        ++inRow[static_cast<std::size_t>(p.y())];
    }
    std::optional<QPoint> cross;
    int columns = 0;
    int rows = 0;
    QPoint at;
    for (int x = 0; x < w; ++x) {
        if (inColumn[static_cast<std::size_t>(x)] == h - 1) {
            ++columns;
            at.setX(x);
        }
    }
    for (int y = 0; y < h; ++y) {
        if (inRow[static_cast<std::size_t>(y)] == w - 1) {
            ++rows;
            at.setY(y);
        }
    }
    if (columns == 1 && rows == 1) {
        cross = at;
    }
    return cross;
}

}  // namespace

class TestWindowCrosshair : public WindowTest {
    Q_OBJECT

private slots:

    void DragLeavesThePlotAreaAsItWas_data() { AddSetupRows(); }
    void DragLeavesThePlotAreaAsItWas();
    void OneCrosshairWhileDragging_data() { AddSetupRows(); }
    void OneCrosshairWhileDragging();
    void CrosshairGoesThroughThePointer_data();
    void CrosshairGoesThroughThePointer();
    void CrosshairIsBlueOverWhite();

private:
    // The screen shows `before` with exactly one crosshair at `at`: every pixel of
    // its column and of its row flipped by the pen colour, the crossing (flipped
    // twice) and everything else unchanged.
    void VerifyOneCrosshair(const QImage& before, QPoint at);
};

void TestWindowCrosshair::VerifyOneCrosshair(const QImage& before, QPoint at) {
    const QImage screen = window_->Screen();
    QCOMPARE(screen.size(), before.size());
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const bool onCross = (x == at.x()) != (y == at.y());
            const QRgb wanted = onCross ? At(before, x, y) ^ CrosshairXor : At(before, x, y);
            if (At(screen, x, y) != wanted) {
                QFAIL(qPrintable(QStringLiteral("pointer at %1: %2 at %3, not %4")
                                     .arg(Describe(at), DescribeColour(At(screen, x, y)),
                                          Describe({x, y}), DescribeColour(wanted))));
            }
        }
    }
}
// Press, several moves, release: the plot area shows, and holds, exactly what it
// did before the press.
void TestWindowCrosshair::DragLeavesThePlotAreaAsItWas() {
    QFETCH(Setup, setup);
    Prepare(*window_, setup);
    const QImage screen = window_->Screen();
    const QImage persistent = window_->Persistent();
    const QImage shown = window_->PictureGrab();
    const QImage surface = window_->CanvasGrab();

    window_->Press(Path[0]);
    for (const QPoint& at : Path) {
        window_->Move(at);
    }
    window_->Release(Path.back());
    Window::Settle();
    QVERIFY2(
        BitIdentical(window_->Screen(), screen),
        qPrintable(
            QStringLiteral("%1 pixels differ").arg(Differing(window_->Screen(), screen).size())));
    QVERIFY(BitIdentical(window_->Persistent(), persistent));
    QVERIFY(SamePixels(window_->PictureGrab(), shown));
    QVERIFY(SamePixels(window_->CanvasGrab(), surface));
    QCOMPARE(window_->Caption(), std::string("Kurvix"));

    // A second drag the same.
    window_->Press(Path[2]);
    window_->Move(Path[3]);
    window_->Move(Path[4]);
    window_->Release(Path[4]);
    QVERIFY(BitIdentical(window_->Screen(), screen));
    QVERIFY(BitIdentical(window_->Persistent(), persistent));
}

// While the button is held, the screen shows the picture of before the press with
// exactly one crosshair, a full column and a full row; the persistent image never
// gets it.
void TestWindowCrosshair::OneCrosshairWhileDragging() {
    QFETCH(Setup, setup);
    Prepare(*window_, setup);
    const QImage before = window_->Screen();
    const QImage persistent = window_->Persistent();

    window_->Press(Path[0]);
    // Nothing is drawn on the press.
    QVERIFY(BitIdentical(window_->Screen(), before));
    for (const QPoint& at : Path) {
        window_->Move(at);
        const std::optional<QPoint> cross = FindCrosshair(before, window_->Screen());
        QVERIFY2(
            cross.has_value(),
            qPrintable(
                QStringLiteral("no single crosshair for the pointer at %1").arg(Describe(at))));
        // Within a pixel of the pointer here; exactly through it is checked below.
        QVERIFY2(std::abs(cross->x() - at.x()) <= 1 && std::abs(cross->y() - at.y()) <= 1,
                 qPrintable(Describe(*cross) + QStringLiteral(" for ") + Describe(at)));
        VerifyOneCrosshair(before, *cross);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(BitIdentical(window_->Persistent(), persistent));
        // What the window shows, too.
        Window::Settle();
        QVERIFY(SamePixels(window_->PictureGrab(), window_->Screen()));
    }
    window_->Release(Path.back());
}

// The crosshair's lines go through the pixel the pointer is on: the column and
// the row of the position the mouse event carries.
void TestWindowCrosshair::CrosshairGoesThroughThePointer_data() {
    AddSetupRows();
}

void TestWindowCrosshair::CrosshairGoesThroughThePointer() {
    QFETCH(Setup, setup);
    Prepare(*window_, setup);
    const QImage before = window_->Screen();
    const QSize size = window_->PlotRect().size();
    window_->Press(QPoint(0, 0));
    QStringList misses;
    // Every column along one row, every row along one column.
    QList<QPoint> path;
    for (int x = 0; x < size.width(); ++x) {
        path.append(QPoint(x, 128));
    }
    for (int y = 0; y < size.height(); ++y) {
        path.append(QPoint(225, y));
    }
    for (const QPoint& at : path) {
        window_->Move(at);
        const std::optional<QPoint> cross = FindCrosshair(before, window_->Screen());
        if (!cross || *cross != at) {
            misses.append(Describe(at) + QStringLiteral(" -> ") +
                          (cross ? Describe(*cross) : QStringLiteral("none")));
        }
    }
    window_->Release(path.back());
    QVERIFY2(misses.isEmpty(), qPrintable(QStringLiteral("%1 of %2 pointer positions, e.g. %3")
                                              .arg(misses.size())
                                              .arg(path.size())
                                              .arg(misses.mid(0, 4).join(QStringLiteral(", ")))));
}

// On the white area before any plot the crosshair's lines are blue, RGB(0, 0, 255):
// RGB(255, 255, 0) combined by exclusive-or with white.
void TestWindowCrosshair::CrosshairIsBlueOverWhite() {
    const QSize size = window_->PlotRect().size();
    const QPoint at(200, 100);
    window_->Press(at);
    window_->Move(at);
    const QImage screen = window_->Screen();
    int blue = 0;
    for (int x = 0; x < size.width(); ++x) {
        blue += At(screen, x, at.y()) == Blue ? 1 : 0;
    }
    for (int y = 0; y < size.height(); ++y) {
        blue += At(screen, at.x(), y) == Blue ? 1 : 0;
    }
    // A full column and a full row; the crossing, flipped twice, stays white.
    QCOMPARE(blue, size.width() + size.height() - 2);
    QCOMPARE(At(screen, at.x(), at.y()), White);
    QCOMPARE(Count(screen, Blue), blue);
    QCOMPARE(Count(screen, White), size.width() * size.height() - blue);
    window_->Release(at);
    QCOMPARE(Count(window_->Screen(), White), size.width() * size.height());
}

QTEST_MAIN(TestWindowCrosshair)
#include "test_window_crosshair.moc"
