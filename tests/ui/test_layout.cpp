/*
 * Checks how the window is laid out, started, resized, driven from its menu and closed, using a
 * rig that stands in for the window and plot area and records the calls made on them. A test sets
 * sizes or captions on the rig, usually clears the records, calls LayoutForm or one handler, then
 * compares the journal, the counters and the state left behind. Clearing comes after the set-up
 * and just before the call under test, or the set-up's own calls would be counted. Each test
 * builds a new rig, so no state passes between tests or data rows.
 */
#include <QtTest>

#include <limits>

#include "form_rig.h"

using namespace kurvix;
using namespace kurvix::testing;

// Lets MenuItem be a column type in menuClick_data and be fetched in menuClick. The macro has to
// stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(kurvix::MenuItem)

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void layout_data() {
        QTest::addColumn<float>("clientWidth");
        QTest::addColumn<float>("clientHeight");
        QTest::addColumn<QList<float>>("place");  // left, top, width, height
        // For a client area of 8460 by 5115: left 0.15 x 8460 = 1269, top 0.10 x 5115 = 511.5,
        // width 0.80 x 8460 = 6768, height 0.75 x 5115 = 3836.25.
        QTest::newRow("start size")
            << 8460.0f << 5115.0f << QList<float>{1269.0f, 511.5f, 6768.0f, 3836.25f};
        QTest::newRow("larger") << 10000.0f << 6000.0f
                                << QList<float>{1500.0f, 600.0f, 8000.0f, 4500.0f};
        // An empty client area still goes through the same calls in the same order, with a place
        // of all zeros.
        QTest::newRow("no client area") << 0.0f << 0.0f << QList<float>{0.0f, 0.0f, 0.0f, 0.0f};
    }
    // Plot area at 15 % / 10 % with 80 % / 75 % of the client area; the plot area
    // is erased, then the window, then the plot area again.
    void layout() {
        QFETCH(float, clientWidth);
        QFETCH(float, clientHeight);
        QFETCH(QList<float>, place);

        PlotRig rig;
        rig.form.clientWidth = clientWidth;
        rig.form.clientHeight = clientHeight;
        rig.ClearRecords();
        LayoutForm(rig.context);

        const QStringList order{"plotArea.Cls", "plotArea.Move", "form.Cls", "plotArea.Cls",
                                "form.FontSize"};
        QStringList journal;
        for (const auto& entry : rig.journal.entries) {
            journal.push_back(Q(entry));
        }
        // Compared before the Move record is fetched: a failed QCOMPARE leaves the function, so
        // at(0) is reached only when a Move was journalled.
        QCOMPARE(journal, order);
        const SurfaceRecord move = rig.plotArea.CallsOf(SurfaceCall::Move).at(0);
        QCOMPARE(static_cast<float>(move.a), place[0]);
        QCOMPARE(static_cast<float>(move.b), place[1]);
        QCOMPARE(static_cast<float>(move.c), place[2]);
        QCOMPARE(static_cast<float>(move.d), place[3]);
        QCOMPARE(rig.plotArea.Left(), place[0]);
        QCOMPARE(rig.plotArea.Height(), place[3]);
        QCOMPARE(rig.plotArea.DrawingCount(), 0);
        QVERIFY(rig.form.prints.empty());
    }

    // The font follows the outer width; a window without a width keeps its font.
    void fontSize_data() {
        QTest::addColumn<float>("outerWidth");
        QTest::addColumn<float>("fontSize");
        QTest::newRow("8000 wide") << 8000.0f << 10.0f;
        // The outer width counts here, not the client width of 8460: 8580 / 800 = 10.725.
        QTest::newRow("start size") << 8580.0f << 8580.0f / 800.0f;
        QTest::newRow("zero") << 0.0f << 9.75f;
        QTest::newRow("negative") << -800.0f << 9.75f;
        // NaN compares false with everything, so a check for "zero or less" alone would let it
        // through to the font size.
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 9.75f;
    }
    void fontSize() {
        QFETCH(float, outerWidth);
        QFETCH(float, fontSize);
        PlotRig rig;
        rig.form.outerWidth = outerWidth;
        LayoutForm(rig.context);
        QCOMPARE(rig.form.FontSize(), fontSize);
    }

    // Load runs start-up once: 80 random numbers, the defaults, and a second Load
    // changes nothing. It leaves the window's and menu's captions to the window.
    void loadStartsUpOnce() {
        FormRig rig(false);
        rig.handlers.FormLoad();
        QCOMPARE(rig.random.draws, 80);
        QCOMPARE(rig.state.XMax, 4.0);
        QCOMPARE(rig.state.SampleCount[1], Count{20});
        QCOMPARE(Q(rig.state.GraphTitle), QString("Graph's Rubrik"));

        // One sample and a label width of 500 serve as markers: a second start-up that drew new
        // numbers or reset the state would show in them.
        const SamplePoint first = rig.state.Samples1[1];
        rig.state.MaxYLabelWidth = 500.0f;
        rig.handlers.FormLoad();
        QCOMPARE(rig.random.draws, 80);
        QCOMPARE(rig.state.MaxYLabelWidth, 500.0f);
        QCOMPARE(rig.state.Samples1[1].x, first.x);

        QCOMPARE(Q(rig.form.Caption()), QString("Kurvixx"));
        QCOMPARE(Q(rig.form.MenuCaption(MenuItem::GridOnOff)), QString("Grid On"));
        QCOMPARE(rig.journal.entries.size(), std::size_t{0});
        // Compares addresses: the handlers work on the rig's own state, not on a copy.
        QCOMPARE(&rig.handlers.State(), &rig.state);
    }

    // Resize lays out: after a plot with the grid on, it erases both surfaces and
    // leaves the grid state alone.
    void resizeAfterPlot() {
        FormRig rig;
        // The grid's state is read from this caption, which names what the next click does: "Grid
        // Off" means the grid is on.
        rig.form.SetMenuCaption(MenuItem::GridOnOff, GridOffCaption);
        rig.handlers.PlotCommand();
        rig.form.clientWidth = 10000.0f;
        rig.form.clientHeight = 6000.0f;
        rig.ClearRecords();
        rig.handlers.FormResize();

        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Cls), 2);
        QCOMPARE(rig.form.clsCount, 1);
        QCOMPARE(rig.plotArea.DrawingCount(), 0);
        QCOMPARE(rig.plotArea.Width(), 8000.0f);
        QVERIFY(rig.handlers.GridIsOn());
        QCOMPARE(Q(rig.form.MenuCaption(MenuItem::GridOnOff)), QString("Grid Off"));
    }

    void menuClick_data() {
        QTest::addColumn<MenuItem>("item");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Plotta") << MenuItem::Plot << "plot";
        QTest::newRow("grid") << MenuItem::GridOnOff << "grid";
        QTest::newRow("Exit") << MenuItem::EndProgram << "unload";
        QTest::newRow("space") << MenuItem::Space1 << "";
        QTest::newRow("XCoord") << MenuItem::XCoord << "";
        QTest::newRow("YCoord") << MenuItem::YCoord << "";
    }
    void menuClick() {
        QFETCH(MenuItem, item);
        QFETCH(QString, effect);
        FormRig rig;
        rig.handlers.MenuClick(item);

        // A single Scale call is taken as the sign that a plot was drawn.
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Scale), effect == "plot" ? 1 : 0);
        QCOMPARE(rig.handlers.GridIsOn(), effect == "grid");
        QCOMPARE(rig.form.unloadCount, effect == "unload" ? 1 : 0);
        if (effect.isEmpty()) {
            QCOMPARE(rig.journal.entries.size(), std::size_t{0});
        }
    }

    // "Exit" unloads at once, whatever is drawn, and draws nothing itself.
    void exitUnloads() {
        FormRig rig;
        rig.handlers.PlotCommand();
        rig.ClearRecords();
        rig.handlers.EndProgram();
        QCOMPARE(rig.form.unloadCount, 1);
        // The single entry is all that closing may leave in the journal, so a stray erase or
        // redraw fails here.
        QCOMPARE(rig.journal.entries.size(), std::size_t{1});
    }
};

QTEST_APPLESS_MAIN(TestLayout)
#include "test_layout.moc"
