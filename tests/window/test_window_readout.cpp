// The coordinate readout in the caption, driven with real mouse events: while the
// left button is held in the plot area the caption shows the pointer's plot
// coordinates, "Kurvix" after the release; other buttons change nothing.

#include <QGuiApplication>
#include <QtTest>
#include <string>

#include "crosshair_rig.h"

using namespace window_test;

class TestWindowReadout : public WindowTest {
    Q_OBJECT

private slots:

    void CaptionShowsTwipsBeforeAnyPlot();
    void CaptionShowsPlotCoordinatesAfterAPlot_data();
    void CaptionShowsPlotCoordinatesAfterAPlot();
    void CaptionIsKurvixxUntilTheFirstRelease();
    void PressAndReleaseWithoutAMove_data() { AddSetupRows(); }
    void PressAndReleaseWithoutAMove();
    void OtherButtonsChangeNothing_data();
    void OtherButtonsChangeNothing();
};

// Before any plot the area's coordinates are twips from its top-left corner.
void TestWindowReadout::CaptionShowsTwipsBeforeAnyPlot() {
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

void TestWindowReadout::CaptionShowsPlotCoordinatesAfterAPlot_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("gridOn");
    QTest::newRow("start size") << QSize(564, 341) << false;
    QTest::newRow("start size, grid on") << QSize(564, 341) << true;
    QTest::newRow("larger") << QSize(800, 500) << false;
}

// After a plot the caption shows plot values: x from 0 at the left edge to 4 at the
// right, y from the top of the range downwards, as the inverse of the scale.
void TestWindowReadout::CaptionShowsPlotCoordinatesAfterAPlot() {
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
    VerifyCaptionFor(*window_, path[0]);
    for (const QPoint& at : path) {
        window_->Move(at);
        VerifyCaptionFor(*window_, at);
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
void TestWindowReadout::CaptionIsKurvixxUntilTheFirstRelease() {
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
    VerifyCaptionFor(*window_, QPoint(50, 50));
    window_->Move(QPoint(60, 70));
    VerifyCaptionFor(*window_, QPoint(60, 70));
    window_->Release(QPoint(60, 70));
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    QCOMPARE(window_->Form().windowTitle(), QStringLiteral("Kurvix"));

    window_->Plot();
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    window_->Press(QPoint(10, 10));
    VerifyCaptionFor(*window_, QPoint(10, 10));
    window_->Release(QPoint(10, 10));
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
}

// The caption shows the press position, then "Kurvix"; nothing visible changes.
void TestWindowReadout::PressAndReleaseWithoutAMove() {
    QFETCH(Setup, setup);
    Prepare(*window_, setup);
    const QImage screen = window_->Screen();
    const QImage persistent = window_->Persistent();
    const QImage shown = window_->WindowGrab();

    const QPoint at(300, 120);
    window_->Press(at);
    VerifyCaptionFor(*window_, at);
    QVERIFY(BitIdentical(window_->Screen(), screen));
    window_->Release(at);
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    Window::Settle();
    QVERIFY(BitIdentical(window_->Screen(), screen));
    QVERIFY(BitIdentical(window_->Persistent(), persistent));
    QVERIFY(SamePixels(window_->WindowGrab(), shown));
}

void TestWindowReadout::OtherButtonsChangeNothing_data() {
    QTest::addColumn<bool>("plotted");
    QTest::newRow("before any plot") << false;
    QTest::newRow("after a plot") << true;
}

// The right button, and moves with the left and another button held, change
// neither the picture nor the caption. (The middle button's drags move the view.)
void TestWindowReadout::OtherButtonsChangeNothing() {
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

    {
        const Qt::MouseButton button = Qt::RightButton;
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
    window_->Press(QPoint(160, 110), Qt::MiddleButton,
                   Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    window_->Move(QPoint(170, 120), Qt::LeftButton | Qt::MiddleButton);
    verifyUnchanged(tracking, caption, "moves with left and another button");
    window_->Release(QPoint(170, 120), Qt::RightButton, Qt::LeftButton);
    verifyUnchanged(tracking, caption, "right release while the left is held");
    window_->Release(QPoint(170, 120));
    verifyUnchanged(screen, "Kurvix", "left release");
}

QTEST_MAIN(TestWindowReadout)
#include "test_window_readout.moc"
