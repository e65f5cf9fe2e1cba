#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "form_rig.h"
#include "model/curves.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

void TurnGridOn(FormRig& rig, bool on) {
    rig.form.SetMenuCaption(MenuItem::GridOnOff, on ? GridOffCaption : GridOnCaption);
}

}  // namespace

class TestCommands : public QObject {
    Q_OBJECT

private slots:
    void plotStepOrder_data() {
        QTest::addColumn<bool>("gridOn");
        QTest::newRow("grid off") << false;
        QTest::newRow("grid on") << true;
    }
    // Pixels, hourglass, scale, dots and curves, labels, titles, the grid only when
    // on, and the arrow last. Nothing is erased.
    void plotStepOrder() {
        QFETCH(bool, gridOn);
        FormRig rig;
        TurnGridOn(rig, gridOn);
        rig.ClearRecords();
        rig.handlers.PlotCommand();

        const Journal& j = rig.journal;
        QCOMPARE(Q(j.entries.front()), QString("plotArea.ScaleModePixels"));
        QCOMPARE(Q(j.entries.at(1)), QString("form.Pointer 11"));
        QCOMPARE(Q(j.entries.at(2)), QString("plotArea.Scale"));
        QCOMPARE(Q(j.entries.back()), QString("form.Pointer 1"));
        QCOMPARE(j.CountOf("form.Pointer"), 2);

        const int firstDot = j.Find("plotArea.PSet");
        const int lastSegment = j.FindLast("plotArea.LineTo");
        const int firstLabel = j.Find("form.Print 0.00");
        const int yTitle = j.Find("form.Print Y", firstLabel);
        const int graphTitle = j.Find("form.Print Graph's Rubrik");
        QVERIFY(2 < firstDot && firstDot < lastSegment);
        QVERIFY(lastSegment < firstLabel && firstLabel < yTitle && yTitle < graphTitle);
        QCOMPARE(j.FindLast("form.Print"), graphTitle);
        QCOMPARE(j.Find("plotArea.Line", graphTitle) >= 0, gridOn);
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Line), gridOn ? 54 : 0);
        QCOMPARE(rig.plotArea.AutoRedraw(), !gridOn);

        QCOMPARE(j.CountOf("plotArea.Cls"), 0);
        QCOMPARE(j.CountOf("form.Cls"), 0);

        // 451 pixel columns: 451 segments of curve 1, 450 of curve 2. The scale
        // spans x from 0 to 4 and y from curve 1's dip near x = 0.74 to curve 2 at
        // the last inner step, x = 4 * 450 / 451, where it is largest; both are
        // values at one of the plot's own steps.
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::LineTo), 451 + 450);
        const SurfaceRecord scale = rig.plotArea.CallsOf(SurfaceCall::Scale).at(0);
        QCOMPARE(scale.a, 0.0);
        QCOMPARE(scale.b, Curve2(4.0 / 451.0 * 450));
        QCOMPARE(scale.c, 4.0);
        QVERIFY2(scale.d > -0.42 && scale.d < -0.41, qPrintable(QString::number(scale.d)));
        bool atAStep = false;
        for (int i = 60; i <= 100; ++i) {  // x from 0.53 to 0.89
            atAStep = atAStep || Curve1(4.0 / 451.0 * i) == scale.d;
        }
        QVERIFY(atAStep);
        QCOMPARE(rig.form.prints.size(), std::size_t{5 + 6 + 12 + 2});
    }

    // "Plotta" twice gives the same calls twice.
    void plotTwiceIsTheSame() {
        FormRig rig;
        rig.handlers.PlotCommand();
        const auto first = rig.journal.entries;
        const auto firstPrints = rig.form.prints;
        rig.ClearRecords();
        rig.handlers.PlotCommand();
        QCOMPARE(rig.journal.entries, first);
        QCOMPARE(rig.form.prints.size(), firstPrints.size());
        for (std::size_t i = 0; i < firstPrints.size(); ++i) {
            QVERIFY(rig.form.prints[i].x == firstPrints[i].x &&
                    rig.form.prints[i].y == firstPrints[i].y);
        }
    }

    // The curves are evaluated once per plot width: "Plotta" again at the same width
    // computes no curve value, and after a change of width the plot is the one a
    // fresh window draws at that width.
    void curvesEvaluatedOncePerWidth() {
        FormRig rig;
        rig.handlers.PlotCommand();
        // Curves 1 and 2 at 451 steps: 452 values each.
        std::uint64_t before = rig.handlers.Curves().Evaluations();
        QCOMPARE(before, std::uint64_t{2 * 452});
        rig.handlers.PlotCommand();
        rig.handlers.PlotCommand();
        QCOMPARE(rig.handlers.Curves().Evaluations(), before);

        for (const float width : {300.0f, 451.0f}) {
            rig.plotArea.ForcePixelSize(width, 255.0f);
            rig.ClearRecords();
            rig.handlers.PlotCommand();
            QCOMPARE(rig.handlers.Curves().Evaluations() - before,
                     2 * (static_cast<std::uint64_t>(width) + 1));
            before = rig.handlers.Curves().Evaluations();

            FormRig fresh;
            fresh.plotArea.ForcePixelSize(width, 255.0f);
            fresh.handlers.PlotCommand();
            QCOMPARE(rig.plotArea.calls.size(), fresh.plotArea.calls.size());
            for (std::size_t i = 0; i < fresh.plotArea.calls.size(); ++i) {
                const SurfaceRecord& got = rig.plotArea.calls[i];
                const SurfaceRecord& want = fresh.plotArea.calls[i];
                QVERIFY2(got.kind == want.kind && got.a == want.a && got.b == want.b &&
                             got.c == want.c && got.d == want.d,
                         qPrintable(QStringLiteral("call %1 differs").arg(i)));
            }
        }
    }

    // A plot area without pixel rows still has its width: the scale is found
    // from its columns and the labels and titles are printed around it (the y
    // labels all on one line), but nothing is drawn into it, the grid neither.
    void noPlotAreaHeight_data() {
        QTest::addColumn<float>("pixelHeight");
        QTest::newRow("no height") << 0.0f;
        QTest::newRow("under a pixel high") << 0.5f;
        QTest::newRow("negative height") << -1.0f;
        QTest::newRow("height not a number") << std::numeric_limits<float>::quiet_NaN();
    }
    void noPlotAreaHeight() {
        QFETCH(float, pixelHeight);
        FormRig rig;
        TurnGridOn(rig, true);
        rig.ClearRecords();
        rig.plotArea.ForcePixelSize(451.0f, pixelHeight);
        rig.handlers.PlotCommand();

        const Journal& j = rig.journal;
        QVERIFY(j.entries.size() > 3);
        QCOMPARE(Q(j.entries.front()), QString("plotArea.ScaleModePixels"));
        QCOMPARE(Q(j.entries.at(1)), QString("form.Pointer 11"));
        QCOMPARE(Q(j.entries.at(2)), QString("plotArea.Scale"));
        QCOMPARE(Q(j.entries.back()), QString("form.Pointer 1"));
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Scale), 1);
        const YRange range = FindYRange(rig.state, rig.curves, 0.0, 4.0, 451);
        const SurfaceRecord scale = rig.plotArea.CallsOf(SurfaceCall::Scale).at(0);
        QCOMPARE(scale.b, range.top);
        QCOMPARE(scale.d, range.bottom);
        QVERIFY(std::isfinite(scale.b) && std::isfinite(scale.d) && scale.b > scale.d);

        QCOMPARE(rig.plotArea.DrawingCount(), 0);
        QCOMPARE(rig.form.prints.size(), std::size_t{5 + 6 + 12 + 2});
        QCOMPARE(Q(rig.form.prints.front().text), QString("0.00"));
        QCOMPARE(Q(rig.form.prints[4].text), QString("4.00"));
        QCOMPARE(Q(rig.form.prints.back().text), QString("Graph's Rubrik"));
        QVERIFY(rig.state.MaxYLabelWidth > 0.0f);
        QCOMPARE(j.CountOf("plotArea.Cls") + j.CountOf("form.Cls"), 0);
    }

    // Without a pixel column there is no x step: no scale, so no labels and
    // nothing drawn; the titles, which need no scale, are printed.
    void noPlotAreaWidth_data() {
        QTest::addColumn<float>("pixelWidth");
        QTest::addColumn<float>("pixelHeight");
        QTest::newRow("no width") << 0.0f << 255.0f;
        QTest::newRow("under half a pixel wide") << 0.4f << 255.0f;
        QTest::newRow("negative width") << -20.0f << 255.0f;
        QTest::newRow("width not a number") << std::numeric_limits<float>::quiet_NaN() << 255.0f;
        QTest::newRow("no width, no height") << 0.0f << 0.0f;
    }
    void noPlotAreaWidth() {
        QFETCH(float, pixelWidth);
        QFETCH(float, pixelHeight);
        FormRig rig;
        TurnGridOn(rig, true);
        rig.ClearRecords();
        rig.plotArea.ForcePixelSize(pixelWidth, pixelHeight);
        rig.handlers.PlotCommand();

        QCOMPARE(Q(rig.journal.entries.front()), QString("plotArea.ScaleModePixels"));
        QCOMPARE(rig.journal.CountOf("form.Pointer"), 2);
        QCOMPARE(Q(rig.journal.entries.back()), QString("form.Pointer 1"));
        QCOMPARE(rig.plotArea.calls.size(), std::size_t{1});
        QCOMPARE(rig.form.prints.size(), std::size_t{12 + 2});
        QCOMPARE(Q(rig.form.prints.front().text), QString("Y"));
        QCOMPARE(Q(rig.form.prints[12].text), QString("X Axel Titel"));
        QCOMPARE(rig.state.MaxYLabelWidth, 0.0f);
    }

    // The same through a real layout of a window with no client area: nothing
    // touches the plot area beyond its scale mode.
    void zeroSizedWindow() {
        FormRig rig;
        rig.form.clientWidth = 0.0f;
        rig.form.clientHeight = 0.0f;
        rig.handlers.FormResize();
        rig.ClearRecords();
        rig.handlers.PlotCommand();
        QCOMPARE(rig.plotArea.calls.size(), std::size_t{1});
        QCOMPARE(rig.form.prints.size(), std::size_t{12 + 2});
    }

    // The width becomes a 16-bit step count: whole pixels, at most 32767.
    void stepCountFromWidth_data() {
        QTest::addColumn<float>("pixelWidth");
        QTest::addColumn<int>("steps");
        QTest::newRow("one pixel") << 1.0f << 1;
        QTest::newRow("fraction") << 450.6f << 451;
        QTest::newRow("largest") << 32767.0f << 32767;
        QTest::newRow("too wide") << 40000.0f << 32767;
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 32767;
    }
    void stepCountFromWidth() {
        QFETCH(float, pixelWidth);
        QFETCH(int, steps);
        FormRig rig;
        rig.plotArea.ForcePixelSize(pixelWidth, 255.0f);
        rig.handlers.PlotCommand();
        // Curve 1 takes one segment per step, curve 2 one fewer.
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::LineTo), steps + steps - 1);
    }

    // The pointer is the hourglass for the whole plot and the arrow after it,
    // whatever it was before.
    void pointer() {
        FormRig rig;
        rig.form.SetMousePointer(MousePointer::Default);
        rig.ClearRecords();
        rig.handlers.PlotCommand();
        QCOMPARE(rig.form.pointerHistory,
                 (std::vector<MousePointer>{MousePointer::Hourglass, MousePointer::Arrow}));
    }

    // On: the caption becomes "Grid Off" and the grid is drawn on the screen layer.
    // Off: "Grid On" and a repaint, whose Paint then finds the grid off.
    void gridToggle() {
        FormRig rig;
        rig.handlers.PlotCommand();
        rig.ClearRecords();

        rig.handlers.GridToggle();
        QCOMPARE(Q(rig.form.MenuCaption(MenuItem::GridOnOff)), QString("Grid Off"));
        QVERIFY(rig.handlers.GridIsOn());
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Line), 54);
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Refresh), 0);
        QVERIFY(!rig.plotArea.AutoRedraw());
        QCOMPARE(rig.journal.Find("form.MenuCaption Grid Off"), 0);

        rig.ClearRecords();
        rig.handlers.GridToggle();
        QCOMPARE(Q(rig.form.MenuCaption(MenuItem::GridOnOff)), QString("Grid On"));
        QVERIFY(!rig.handlers.GridIsOn());
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Refresh), 1);
        QCOMPARE(rig.plotArea.DrawingCount(), 0);
        QCOMPARE(rig.journal.entries,
                 (std::vector<std::string>{"form.MenuCaption Grid On", "plotArea.Refresh"}));
    }

    // The grid is on exactly when the caption reads "Grid Off".
    void paint_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("lines");
        QTest::newRow("Grid Off") << "Grid Off" << 54;
        QTest::newRow("Grid On") << "Grid On" << 0;
        QTest::newRow("other case") << "grid off" << 0;
        QTest::newRow("trailing space") << "Grid Off " << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void paint() {
        QFETCH(QString, caption);
        QFETCH(int, lines);
        FormRig rig;
        rig.handlers.PlotCommand();
        rig.form.SetMenuCaption(MenuItem::GridOnOff, caption.toStdString());
        rig.ClearRecords();
        rig.handlers.PicturePaint();
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Line), lines);
        QCOMPARE(rig.handlers.GridIsOn(), lines > 0);
    }

    // A repaint while the grid is on (the screen layer is in use) puts it back.
    void repaintRestoresGrid() {
        FormRig rig;
        rig.handlers.GridToggle();
        rig.handlers.PlotCommand();
        rig.ClearRecords();
        rig.plotArea.Refresh();
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Line), 54);
    }

    // "Grid On" before any plot draws in the default twips; "Plotta" then draws the
    // grid again in plot coordinates.
    void gridBeforePlot() {
        FormRig rig;
        rig.handlers.GridToggle();
        const auto before = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(before.size(), std::size_t{54});
        QCOMPARE(static_cast<float>(before.at(3).a), 6768.0f);  // the right edge in twips

        rig.ClearRecords();
        rig.handlers.PlotCommand();
        const auto after = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(after.size(), std::size_t{54});
        QCOMPARE(static_cast<float>(after.at(3).a), 4.0f);  // XMax
        QVERIFY(!rig.plotArea.AutoRedraw());
    }
};

QTEST_APPLESS_MAIN(TestCommands)
#include "test_commands.moc"
