// The grid on and off as a user sees it: "Grid Off" takes it away, repaints bring
// it back only while it is on, and the persistent image never holds any of it.

#include <QGuiApplication>
#include <QtTest>

#include "window_driver.h"

using kurvix::MenuItem;
using namespace window_test;

class TestWindowGridToggle : public WindowTest {
    Q_OBJECT

private slots:

    void GridOffShowsThePlotAsBefore_data();
    void GridOffShowsThePlotAsBefore();
    void RepaintsBringTheGridBackOnlyWhileItIsOn_data();
    void RepaintsBringTheGridBackOnlyWhileItIsOn();
    void PlottaWithTheGridOnDrawsItLast();
    void PersistentImageNeverHoldsTheGrid();
};

void TestWindowGridToggle::GridOffShowsThePlotAsBefore_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("toggles");  // "Grid On" and "Grid Off" pairs
    QTest::newRow("once") << StartClient << 1;
    QTest::newRow("three times") << StartClient << 3;
    QTest::newRow("larger, once") << QSize(760, 480) << 1;
}

void TestWindowGridToggle::GridOffShowsThePlotAsBefore() {
    QFETCH(QSize, client);
    QFETCH(int, toggles);
    UseClientSize(*window_, client);
    window_->Plot();
    const QImage plot = window_->Screen();
    const QImage persistent = window_->Persistent();
    window_->ToggleGrid();
    const QImage withGrid = window_->Screen();
    QVERIFY(!SamePixels(withGrid, plot));

    for (int i = 0; i < toggles; ++i) {
        if (i > 0) {
            window_->ToggleGrid();
            QCOMPARE(window_->MenuText(MenuItem::GridOnOff), QStringLiteral("Grid Off"));
            // The same grid each time it is turned on.
            QVERIFY(BitIdentical(window_->Screen(), withGrid));
        }
        window_->ToggleGrid();
        QCOMPARE(window_->MenuText(MenuItem::GridOnOff), QStringLiteral("Grid On"));
        QCOMPARE(window_->Form().MenuCaption(MenuItem::GridOnOff), std::string("Grid On"));
        QVERIFY(BitIdentical(window_->Screen(), plot));
        QVERIFY(BitIdentical(window_->Persistent(), persistent));
        QVERIFY(SamePixels(window_->PictureGrab(), plot));
    }
}

void TestWindowGridToggle::RepaintsBringTheGridBackOnlyWhileItIsOn_data() {
    QTest::addColumn<QString>("repaint");
    QTest::addColumn<bool>("gridOn");
    for (const char* repaint : {"Refresh", "expose", "update"}) {
        QTest::addRow("%s, grid on", repaint) << QString::fromLatin1(repaint) << true;
        QTest::addRow("%s, grid off", repaint) << QString::fromLatin1(repaint) << false;
    }
}

// With the grid on a repaint shows the curves and the grid; with it off (after
// on and off), the curves alone.
void TestWindowGridToggle::RepaintsBringTheGridBackOnlyWhileItIsOn() {
    QFETCH(QString, repaint);
    QFETCH(bool, gridOn);
    window_->Plot();
    const QImage plot = window_->Screen();
    const QImage persistent = window_->Persistent();
    window_->ToggleGrid();
    const QImage withGrid = window_->Screen();
    if (!gridOn) {
        window_->ToggleGrid();
    }

    for (int time = 0; time < 2; ++time) {
        if (repaint == QLatin1String("Refresh")) {
            window_->Picture().Refresh();
            Window::Settle();
        } else if (repaint == QLatin1String("expose")) {
            QVERIFY(window_->Expose());
        } else {
            window_->Picture().update();
            window_->Form().update();
            Window::Settle();
        }
        const QImage expected = gridOn ? withGrid : plot;
        QVERIFY2(BitIdentical(window_->Screen(), expected),
                 qPrintable(QStringLiteral("%1 pixels differ after repaint %2")
                                .arg(Differing(window_->Screen(), expected).size())
                                .arg(time + 1)));
        QVERIFY(SamePixels(window_->PictureGrab(), expected));
        QVERIFY(BitIdentical(window_->Persistent(), persistent));
        QCOMPARE(window_->MenuText(MenuItem::GridOnOff),
                 gridOn ? QStringLiteral("Grid Off") : QStringLiteral("Grid On"));
    }
}

// "Plotta" with the grid on draws the graph and then the grid over it, in plot
// coordinates: the picture of "Plotta" followed by "Grid On".
void TestWindowGridToggle::PlottaWithTheGridOnDrawsItLast() {
    window_->Plot();
    window_->ToggleGrid();
    const QImage reference = window_->Screen();
    const QImage persistent = window_->Persistent();

    window_->Plot();
    QVERIFY(BitIdentical(window_->Screen(), reference));
    QVERIFY(BitIdentical(window_->Persistent(), persistent));
    QCOMPARE(window_->MenuText(MenuItem::GridOnOff), QStringLiteral("Grid Off"));
}

// Through every way the grid is drawn and taken away.
void TestWindowGridToggle::PersistentImageNeverHoldsTheGrid() {
    const auto verifyClean = [this](const char* step) {
        const QImage persistent = window_->Persistent();
        QVERIFY2(Count(persistent, GridGrey) == 0 && Count(persistent, Black) == 0, step);
    };
    window_->ToggleGrid();
    verifyClean("grid on before a plot");
    window_->Plot();
    verifyClean("plot with the grid on");
    window_->Picture().Refresh();
    verifyClean("refresh");
    QVERIFY(window_->Expose());
    verifyClean("expose");
    window_->ToggleGrid();
    verifyClean("grid off");
    window_->ToggleGrid();
    verifyClean("grid on again");
    window_->Press(QPoint(40, 40));
    window_->Move(QPoint(50, 60));
    window_->Move(QPoint(120, 90));
    window_->Release(QPoint(120, 90));
    verifyClean("crosshair over the grid");
    window_->Plot();
    verifyClean("plot after the crosshair");
    QVERIFY(window_->ResizeClient(QSize(640, 400)));
    verifyClean("resize");
    window_->Plot();
    verifyClean("plot at the new size");
    QVERIFY(Count(window_->Screen(), GridGrey) > 0);
}

QTEST_MAIN(TestWindowGridToggle)
#include "test_window_grid_toggle.moc"
