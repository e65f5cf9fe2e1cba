// The crosshair and the coordinate readout, driven with real mouse events: while
// the left button is held in the plot area one exclusive-or crosshair follows the
// pointer and the caption shows its plot coordinates; the release leaves the
// picture as it was.

#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <optional>
#include <vector>

#include "window_driver.h"

using namespace window_test;

namespace {

// What the plot area shows before the drag.
enum class Setup { Empty, EmptyGridOn, Plotted, PlottedGridOn, PlottedGridOnOff };

}  // namespace

Q_DECLARE_METATYPE(Setup)

namespace {

void AddSetupRows() {
    QTest::addColumn<Setup>("setup");
    QTest::newRow("before any plot") << Setup::Empty;
    QTest::newRow("grid on before any plot") << Setup::EmptyGridOn;
    QTest::newRow("after a plot") << Setup::Plotted;
    QTest::newRow("after a plot, grid on") << Setup::PlottedGridOn;
    QTest::newRow("after a plot, grid on and off") << Setup::PlottedGridOnOff;
}

// Pointer positions inside the default 451 x 256 plot area, on and off the curves.
// The corners last.
const QList<QPoint> Path{QPoint(100, 60), QPoint(101, 61),  QPoint(225, 128),
                         QPoint(15, 200), QPoint(400, 30),  QPoint(330, 250),
                         QPoint(226, 17), QPoint(450, 255), QPoint(0, 0)};

struct Readout {
    bool ok = false;
    double x = 0.0;
    double y = 0.0;
};

// "X: <x>  Y: <y>" back to the two numbers, in the user's locale.
Readout ParseCaption(const std::string& caption) {
    static const QRegularExpression pattern(QStringLiteral("^X: (\\S+)  Y: (\\S+)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromStdString(caption));
    Readout readout;
    if (!match.hasMatch()) {
        return readout;
    }
    bool xOk = false;
    bool yOk = false;
    readout.x = QLocale().toDouble(match.captured(1), &xOk);
    readout.y = QLocale().toDouble(match.captured(2), &yOk);
    readout.ok = xOk && yOk;
    return readout;
}

// At most seven decimals and no trailing zero among them.
bool IsReadoutNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^-?\\d+(\\.\\d{0,6}[1-9])?$"));
    return pattern.match(text).hasMatch();
}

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

class TestWindowCrosshair : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        window_ = std::make_unique<Window>();
        QVERIFY(window_->Show());
    }
    void cleanup() {
        // A failed test may have stopped between a press and its release.
        window_->Release(QPoint(1, 1));
        window_.reset();
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void DragLeavesThePlotAreaAsItWas_data() { AddSetupRows(); }
    void DragLeavesThePlotAreaAsItWas();
    void OneCrosshairWhileDragging_data() { AddSetupRows(); }
    void OneCrosshairWhileDragging();
    void CrosshairGoesThroughThePointer_data();
    void CrosshairGoesThroughThePointer();
    void CrosshairIsBlueOverWhite();
    void CaptionShowsTwipsBeforeAnyPlot();
    void CaptionShowsPlotCoordinatesAfterAPlot_data();
    void CaptionShowsPlotCoordinatesAfterAPlot();
    void CaptionIsKurvixxUntilTheFirstRelease();
    void PressAndReleaseWithoutAMove_data() { AddSetupRows(); }
    void PressAndReleaseWithoutAMove();
    void OtherButtonsChangeNothing_data();
    void OtherButtonsChangeNothing();

private:
    void Prepare(Setup setup) {
        switch (setup) {
            case Setup::Empty:
                break;
            case Setup::EmptyGridOn:
                window_->ToggleGrid();
                break;
            case Setup::Plotted:
                window_->Plot();
                break;
            case Setup::PlottedGridOn:
                window_->Plot();
                window_->ToggleGrid();
                break;
            case Setup::PlottedGridOnOff:
                window_->Plot();
                window_->ToggleGrid();
                window_->ToggleGrid();
                break;
        }
        QCOMPARE(window_->PlotRect().size(), QSize(451, 256));
    }
    // The screen shows `before` with exactly one crosshair at `at`: every pixel of
    // its column and of its row flipped by the pen colour, the crossing (flipped
    // twice) and everything else unchanged.
    void VerifyOneCrosshair(const QImage& before, QPoint at);
    // The caption for the pointer at `at` in the area's current coordinates.
    void VerifyCaptionFor(QPoint at);

    std::unique_ptr<Window> window_;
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

void TestWindowCrosshair::VerifyCaptionFor(QPoint at) {
    const Scale scale = Scale::Of(window_->Picture());
    const QSize size = window_->PlotRect().size();
    const double x = scale.UserX(at.x(), size.width());
    const double y = scale.UserY(at.y(), size.height());
    const std::string caption = window_->Caption();
    const Readout readout = ParseCaption(caption);
    QVERIFY2(readout.ok, caption.c_str());
    // The scale as reported is rounded to 32-bit floats, and the readout to seven
    // decimals: far below a pixel either way.
    const auto close = [](double a, double b, double origin, double extent) {
        return std::fabs(a - b) <= 2e-7 * (std::fabs(origin) + std::fabs(extent)) + 1e-7;
    };
    QVERIFY2(close(readout.x, x, scale.left, scale.width) &&
                 close(readout.y, y, scale.top, scale.height),
             qPrintable(QStringLiteral("\"%1\" for the pointer at %2, which is (%3, %4)")
                            .arg(QString::fromStdString(caption), Describe(at))
                            .arg(x, 0, 'g', 10)
                            .arg(y, 0, 'g', 10)));
    const QStringList parts = QString::fromStdString(caption).split(QLatin1Char(' '));
    QCOMPARE(parts.size(), 5);  // "X:", x, "", "Y:", y
    QVERIFY2(IsReadoutNumber(parts[1]) && IsReadoutNumber(parts[4]), caption.c_str());
}

// Press, several moves, release: the plot area shows, and holds, exactly what it
// did before the press.
void TestWindowCrosshair::DragLeavesThePlotAreaAsItWas() {
    QFETCH(Setup, setup);
    Prepare(setup);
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
    Prepare(setup);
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
    Prepare(setup);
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

// Before any plot the area's coordinates are twips from its top-left corner.
void TestWindowCrosshair::CaptionShowsTwipsBeforeAnyPlot() {
    window_->Press(QPoint(100, 60));
    QCOMPARE(window_->Caption(), std::string("X: 1500  Y: 900"));
    QCOMPARE(window_->Form().windowTitle(), QStringLiteral("X: 1500  Y: 900"));
    window_->Move(QPoint(3, 255));
    QCOMPARE(window_->Caption(), std::string("X: 45  Y: 3825"));
    window_->Move(QPoint(0, 0));
    QCOMPARE(window_->Caption(), std::string("X: 0  Y: 0"));
    window_->Release(QPoint(0, 0));
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
}

void TestWindowCrosshair::CaptionShowsPlotCoordinatesAfterAPlot_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("gridOn");
    QTest::newRow("start size") << QSize(564, 341) << false;
    QTest::newRow("start size, grid on") << QSize(564, 341) << true;
    QTest::newRow("larger") << QSize(800, 500) << false;
}

// After a plot the caption shows plot values: x from 0 at the left edge to 4 at the
// right, y from the top of the range downwards, as the inverse of the scale.
void TestWindowCrosshair::CaptionShowsPlotCoordinatesAfterAPlot() {
    QFETCH(QSize, client);
    QFETCH(bool, gridOn);
    if (client != window_->Canvas().size()) {
        QVERIFY(window_->ResizeClient(client));
    }
    window_->Plot();
    if (gridOn) {
        window_->ToggleGrid();
    }
    const QSize size = window_->PlotRect().size();
    const QList<QPoint> path{QPoint(size.width() / 2, size.height() / 2), QPoint(0, 0),
                             QPoint(size.width() - 1, size.height() - 1), QPoint(37, 90),
                             QPoint(size.width() / 4, 5)};
    window_->Press(path[0]);
    VerifyCaptionFor(path[0]);
    for (const QPoint& at : path) {
        window_->Move(at);
        VerifyCaptionFor(at);
        const Readout readout = ParseCaption(window_->Caption());
        QVERIFY(readout.x >= 0.0 && readout.x < 4.0);
        const Scale scale = Scale::Of(window_->Picture());
        QVERIFY(readout.y <= scale.top + 1e-5 && readout.y > scale.top + scale.height);
    }
    // The middle of the area reads x = 2 for an even width.
    if (size.width() % 2 == 0) {
        window_->Move(QPoint(size.width() / 2, 0));
        QVERIFY(QString::fromStdString(window_->Caption()).startsWith(QLatin1String("X: 2  Y: ")));
    }
    window_->Release(path.back());
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
}

// "Kurvixx" from the start until the first release; "Kurvix" after each release.
void TestWindowCrosshair::CaptionIsKurvixxUntilTheFirstRelease() {
    QCOMPARE(window_->Caption(), std::string("Kurvixx"));
    window_->Plot();
    window_->ToggleGrid();
    window_->ToggleGrid();
    // Moves without a button, and the other buttons, leave it.
    window_->Move(QPoint(50, 50), Qt::NoButton);
    window_->Press(QPoint(50, 50), Qt::RightButton, Qt::RightButton);
    window_->Release(QPoint(50, 50), Qt::RightButton, Qt::NoButton);
    QCOMPARE(window_->Caption(), std::string("Kurvixx"));
    QCOMPARE(window_->Form().windowTitle(), QStringLiteral("Kurvixx"));

    window_->Press(QPoint(50, 50));
    VerifyCaptionFor(QPoint(50, 50));
    window_->Move(QPoint(60, 70));
    VerifyCaptionFor(QPoint(60, 70));
    window_->Release(QPoint(60, 70));
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    QCOMPARE(window_->Form().windowTitle(), QStringLiteral("Kurvix"));

    window_->Plot();
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    window_->Press(QPoint(10, 10));
    VerifyCaptionFor(QPoint(10, 10));
    window_->Release(QPoint(10, 10));
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
}

// The caption shows the press position, then "Kurvix"; nothing visible changes.
void TestWindowCrosshair::PressAndReleaseWithoutAMove() {
    QFETCH(Setup, setup);
    Prepare(setup);
    const QImage screen = window_->Screen();
    const QImage persistent = window_->Persistent();
    const QImage shown = window_->WindowGrab();

    const QPoint at(300, 120);
    window_->Press(at);
    VerifyCaptionFor(at);
    QVERIFY(BitIdentical(window_->Screen(), screen));
    window_->Release(at);
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    Window::Settle();
    QVERIFY(BitIdentical(window_->Screen(), screen));
    QVERIFY(BitIdentical(window_->Persistent(), persistent));
    QVERIFY(SamePixels(window_->WindowGrab(), shown));
}

void TestWindowCrosshair::OtherButtonsChangeNothing_data() {
    QTest::addColumn<bool>("plotted");
    QTest::newRow("before any plot") << false;
    QTest::newRow("after a plot") << true;
}

// The right button, the middle button, and moves with the left and another button
// held, change neither the picture nor the caption.
void TestWindowCrosshair::OtherButtonsChangeNothing() {
    QFETCH(bool, plotted);
    if (plotted) {
        window_->Plot();
    }
    const QImage screen = window_->Screen();
    const QImage persistent = window_->Persistent();
    const auto verifyUnchanged = [&](const QImage& expected, const std::string& caption,
                                     const char* step) {
        QVERIFY2(BitIdentical(window_->Screen(), expected), step);
        QVERIFY2(BitIdentical(window_->Persistent(), persistent), step);
        QVERIFY2(window_->Caption() == caption, step);
    };

    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        window_->Press(QPoint(100, 60), button, button);
        verifyUnchanged(screen, "Kurvixx", "other button pressed");
        window_->Move(QPoint(120, 80), button);
        window_->Move(QPoint(200, 90), button);
        verifyUnchanged(screen, "Kurvixx", "moves with the other button");
        window_->Release(QPoint(200, 90), button, Qt::NoButton);
        verifyUnchanged(screen, "Kurvixx", "other button released");
    }
    window_->Move(QPoint(210, 95), Qt::NoButton);
    verifyUnchanged(screen, "Kurvixx", "move without a button");

    // Mid-drag: a move with the left and the right button held, and the right
    // button's own press and release, leave the crosshair and the caption.
    window_->Press(QPoint(100, 60));
    window_->Move(QPoint(110, 70));
    const QImage tracking = window_->Screen();
    const std::string caption = window_->Caption();
    QVERIFY(!BitIdentical(tracking, screen));
    window_->Press(QPoint(110, 70), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    verifyUnchanged(tracking, caption, "right press while the left is held");
    window_->Move(QPoint(150, 100), Qt::LeftButton | Qt::RightButton);
    window_->Move(QPoint(170, 120), Qt::LeftButton | Qt::MiddleButton);
    verifyUnchanged(tracking, caption, "moves with left and another button");
    window_->Release(QPoint(170, 120), Qt::RightButton, Qt::LeftButton);
    verifyUnchanged(tracking, caption, "right release while the left is held");
    window_->Release(QPoint(170, 120));
    verifyUnchanged(screen, "Kurvix", "left release");
}

QTEST_MAIN(TestWindowCrosshair)
#include "test_window_crosshair.moc"
