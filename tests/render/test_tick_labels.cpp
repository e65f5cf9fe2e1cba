#include <QtTest>

#include <cmath>

#include "model/scale_to_curves.h"
#include "render/tick_labels.h"
#include "support/plot_rig.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

// The plot area at (1000, 500), 4000 x 3000 twips, scaled to x 0..4 and y 20
// (top) .. -5 (bottom), with the window font at 10 pt.
struct LabelRig : PlotRig {
    LabelRig() {
        plotArea.Move(1000, 500, 4000, 3000);
        plotArea.Scale(0.0, 20.0, 4.0, -5.0);
        form.SetFontSize(10.0f);
        ClearRecords();
    }
};

}  // namespace

class TestTickLabels : public QObject {
    Q_OBJECT

private slots:
    // Widths at 10 pt: "0.00" 350, "20.00" 450, "." 50; a line is 200 high.
    void positions_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        // x labels centred under Left + 1000 i, half a line below the bottom edge.
        QTest::newRow("x 0") << 0 << "0.00" << 825.0f << 3600.0f;
        QTest::newRow("x 1") << 1 << "1.00" << 1825.0f << 3600.0f;
        QTest::newRow("x 2 (centre)") << 2 << "2.00" << 2825.0f << 3600.0f;
        QTest::newRow("x 3") << 3 << "3.00" << 3825.0f << 3600.0f;
        QTest::newRow("x 4") << 4 << "4.00" << 4825.0f << 3600.0f;
        // y labels ending one "." left of the edge, centred on Top + 600 j.
        QTest::newRow("y 0 (top)") << 5 << "20.00" << 500.0f << 400.0f;
        QTest::newRow("y 1") << 6 << "15.00" << 500.0f << 1000.0f;
        QTest::newRow("y 2") << 7 << "10.00" << 500.0f << 1600.0f;
        QTest::newRow("y 3") << 8 << "5.00" << 600.0f << 2200.0f;
        QTest::newRow("y 4") << 9 << "0.00" << 600.0f << 2800.0f;
        QTest::newRow("y 5 (bottom)") << 10 << "-5.00" << 500.0f << 3400.0f;
    }
    void positions() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(float, x);
        QFETCH(float, y);

        LabelRig rig;
        DrawTickLabels(rig.context);
        QCOMPARE(static_cast<int>(rig.form.prints.size()), 11);
        const PrintRecord& label = rig.form.prints[static_cast<std::size_t>(index)];
        QCOMPARE(Q(label.text), text);
        QCOMPARE(label.x, x);
        QCOMPARE(label.y, y);
        QCOMPARE(label.fontSize, 10.0f);
        // Only the window is printed on; the plot area is read, never drawn.
        QCOMPARE(rig.plotArea.calls.size(), std::size_t{0});
    }

    // After a real scaling of the defaults: 0.00 .. 4.00 along x, and y from the
    // top of the range down to its bottom in five equal steps.
    void defaultsAfterScaling() {
        PlotRig rig;
        rig.plotArea.Move(1269, 511.5f, 6768, 3836.25f);
        ScaleToCurves(rig.state, rig.curves, rig.plotArea, 0.0, 4.0, 297);
        rig.ClearRecords();
        DrawTickLabels(rig.context);

        QStringList texts;
        for (const PrintRecord& p : rig.form.prints) {
            texts.push_back(Q(p.text));
        }
        QCOMPARE(texts.mid(0, 5), (QStringList{"0.00", "1.00", "2.00", "3.00", "4.00"}));
        QCOMPARE(texts.size(), 11);
        QCOMPARE(texts[5], QString("21.24"));
        QCOMPARE(texts[10], QString("-0.41"));
        const double step = (texts[10].toDouble() - texts[5].toDouble()) / 5.0;
        for (int j = 1; j < 6; ++j) {
            QVERIFY(std::fabs(texts[5 + j].toDouble() - texts[5 + j - 1].toDouble() - step) <=
                    0.011);
        }
    }

    // The values are 32-bit floats: -5 + 0.025 * 3 comes to just below -4.925 in
    // float arithmetic (in double it would lie just above and read "-4.92").
    void valuesAreFloats() {
        LabelRig rig;
        rig.plotArea.Scale(-5.0, 1.0, -4.9, 0.0);
        DrawTickLabels(rig.context);
        QStringList texts;
        for (int i = 0; i < 5; ++i) {
            texts.push_back(Q(rig.form.prints[static_cast<std::size_t>(i)].text));
        }
        QCOMPARE(texts, (QStringList{"-5.00", "-4.97", "-4.95", "-4.93", "-4.90"}));
    }

    void maxYLabelWidthOnlyGrows_data() {
        QTest::addColumn<float>("before");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<float>("after");
        QTest::newRow("from zero") << 0.0f << 20.0 << -5.0 << 450.0f;
        QTest::newRow("narrow labels") << 0.0f << 1.0 << 0.0 << 350.0f;
        QTest::newRow("already wider") << 1000.0f << 20.0 << -5.0 << 1000.0f;
        QTest::newRow("equal") << 450.0f << 20.0 << -5.0 << 450.0f;
        QTest::newRow("wider now") << 350.0f << -100.0 << 100.0 << 650.0f;  // "-100.00"
    }
    void maxYLabelWidthOnlyGrows() {
        QFETCH(float, before);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(float, after);

        LabelRig rig;
        rig.state.MaxYLabelWidth = before;
        rig.plotArea.Scale(0.0, top, 4.0, bottom);
        DrawTickLabels(rig.context);
        QCOMPARE(rig.state.MaxYLabelWidth, after);
    }

    // A plot with wide labels followed by one with narrow labels keeps the width.
    void widthSurvivesNarrowerPlot() {
        LabelRig rig;
        DrawTickLabels(rig.context);
        QCOMPARE(rig.state.MaxYLabelWidth, 450.0f);
        rig.plotArea.Scale(0.0, 1.0, 4.0, 0.0);
        DrawTickLabels(rig.context);
        QCOMPARE(rig.state.MaxYLabelWidth, 450.0f);
    }

    // Fewer than two positions leave that axis without labels.
    void fewDivisions_data() {
        QTest::addColumn<int>("xDivisions");
        QTest::addColumn<int>("yDivisions");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<float>("maxWidth");
        QTest::newRow("two each") << 2 << 2 << QStringList{"0.00", "4.00", "20.00", "-5.00"}
                                  << 450.0f;
        QTest::newRow("one x") << 1 << 2 << QStringList{"20.00", "-5.00"} << 450.0f;
        QTest::newRow("one y") << 2 << 1 << QStringList{"0.00", "4.00"} << 0.0f;
        QTest::newRow("none") << 0 << -3 << QStringList{} << 0.0f;
    }
    void fewDivisions() {
        QFETCH(int, xDivisions);
        QFETCH(int, yDivisions);
        QFETCH(QStringList, texts);
        QFETCH(float, maxWidth);

        LabelRig rig;
        rig.state.XDivisions = static_cast<Count>(xDivisions);
        rig.state.YDivisions = static_cast<Count>(yDivisions);
        DrawTickLabels(rig.context);
        QStringList printed;
        for (const PrintRecord& p : rig.form.prints) {
            printed.push_back(Q(p.text));
        }
        QCOMPARE(printed, texts);
        QCOMPARE(rig.state.MaxYLabelWidth, maxWidth);
    }

    // Printing the labels again puts the same texts at the same places.
    void drawnTwiceIsTheSame() {
        LabelRig rig;
        DrawTickLabels(rig.context);
        DrawTickLabels(rig.context);
        QCOMPARE(rig.form.prints.size(), std::size_t{22});
        for (std::size_t i = 0; i < 11; ++i) {
            const PrintRecord& a = rig.form.prints[i];
            const PrintRecord& b = rig.form.prints[i + 11];
            QVERIFY(a.text == b.text && a.x == b.x && a.y == b.y);
        }
    }
};

QTEST_APPLESS_MAIN(TestTickLabels)
#include "test_tick_labels.moc"
