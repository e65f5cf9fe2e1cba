/*
 * Checks how the plot's y range is chosen: ScaleToCurves either takes YMin and YMax from the state
 * or searches the visible curves, then passes one rectangle to a ScaleTarget. The tests start from
 * the state StartUp leaves, change a few fields and read the rectangle back from a recording
 * target. Both limits at 0 select the search, which starts from Curve1(XMin) and samples at the
 * interior step points of the x range.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "model/curves.h"
#include "model/scale_to_curves.h"
#include "model/startup.h"

using namespace kurvix;

namespace {

class RecordingScale final : public ScaleTarget {
public:
    // Keeps the last rectangle and counts the calls, so a test can tell a scale of zeros from no
    // call at all.
    void Scale(double x1, double y1, double x2, double y2) override {
        ++calls;
        left = x1;
        top = y1;
        right = x2;
        bottom = y2;
    }
    int calls = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The real generator will do here, because the expected scales do not depend on the random
// samples.
PlotState DefaultState() {
    PlotState state;
    DefaultRandomSource random;
    StartUp(state, random);
    return state;
}

}  // namespace

class TestScaleToCurves : public QObject {
    Q_OBJECT

private slots:
    void fixedAndFoundRanges_data() {
        QTest::addColumn<double>("yMin");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<int>("visibleMask");  // bit k-1 for curve k
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("expectTop");
        QTest::addColumn<double>("expectBottom");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        // One limit other than 0 is enough to keep the range fixed: here YMin is 0, in the next
        // row YMax is.
        QTest::newRow("fixed 0..2") << 0.0 << 2.0 << 0b011 << 297 << 2.0 << 0.0;
        QTest::newRow("fixed -1..0") << -1.0 << 0.0 << 0b011 << 297 << 0.0 << -1.0;
        // The mid point of the range is the only sample of each curve.
        QTest::newRow("two steps") << 0.0 << 0.0 << 0b011 << 2 << Curve2(2.0) << 0.0;
        // Curve1(XMin) = 0 is always the start value.
        QTest::newRow("only curve 3") << 0.0 << 0.0 << 0b100 << 297 << nan << 0.0;
        // Nothing but the start value: widened by 1 on each side.
        QTest::newRow("nothing visible") << 0.0 << 0.0 << 0b000 << 297 << 1.0 << -1.0;
        // With one step there is no interior point, so the start value 0 stands alone and is
        // widened to -1..1 although two curves are visible.
        QTest::newRow("one step") << 0.0 << 0.0 << 0b011 << 1 << 1.0 << -1.0;
        // A fixed range without height is widened too, to 3 - 1 = 2 and 3 + 1 = 4. It does not
        // switch to the search, because the limits are not 0.
        QTest::newRow("fixed flat") << 3.0 << 3.0 << 0b011 << 297 << 4.0 << 2.0;
    }
    void fixedAndFoundRanges() {
        QFETCH(double, yMin);
        QFETCH(double, yMax);
        QFETCH(int, visibleMask);
        QFETCH(int, steps);
        QFETCH(double, expectTop);
        QFETCH(double, expectBottom);

        PlotState state = DefaultState();
        state.YMin = yMin;
        state.YMax = yMax;
        for (int k = 1; k <= 3; ++k) {
            // Mask 0b100 gives 0, 0 and 1 for k = 1, 2 and 3. Curve k sits at index k, and entry 0
            // stays as StartUp left it.
            state.CurveVisible[static_cast<std::size_t>(k)] = (visibleMask >> (k - 1)) & 1;
        }
        RecordingScale target;
        CurveTable curves;
        QVERIFY(ScaleToCurves(state, curves, target, state.XMin, state.XMax,
                              static_cast<Count>(steps)));
        QCOMPARE(target.calls, 1);
        QCOMPARE(target.left, 0.0);
        QCOMPARE(target.right, 4.0);
        QCOMPARE(target.bottom, expectBottom);
        // NaN marks a top known only as a band, since the highest sample need not hit the peak
        // exactly.
        if (std::isnan(expectTop)) {
            QVERIFY(target.top > 9.0 && target.top <= 10.0);  // the first peak of curve 3
        } else {
            QCOMPARE(target.top, expectTop);
        }
    }

    // Curve1's minimum near x = 0.74 and Curve2 one step left of x = 4.
    void defaultsFor297Steps() {
        const PlotState state = DefaultState();
        RecordingScale target;
        CurveTable curves;
        ScaleToCurves(state, curves, target, state.XMin, state.XMax, 297);
        QVERIFY2(std::fabs(target.bottom - (-0.415)) < 0.001,
                 qPrintable(QString::number(target.bottom)));
        QVERIFY2(std::fabs(target.top - 21.24) < 0.005, qPrintable(QString::number(target.top)));
        // The last sample is step 296 of 297, at x = 3.98653.
        QCOMPARE(target.top, Curve2(4.0 / 297.0 * 296.0));
        QVERIFY(target.top < Curve2(4.0));  // x = XMax itself is never sampled
    }

    void hiddenCurvesAreNotSampled() {
        PlotState state = DefaultState();
        // Curve 2 reaches 21.24 near x = 4, so the bound of 16 separates it from curve 1's largest
        // value.
        state.CurveVisible[2] = false;
        RecordingScale target;
        CurveTable curves;
        ScaleToCurves(state, curves, target, state.XMin, state.XMax, 297);
        QVERIFY(target.top < 16.0);  // curve 1 alone stays below ~15.2
    }

    // Step counts of zero and below return false and leave the target untouched.
    void noStepsChangesNothing() {
        const PlotState state = DefaultState();
        RecordingScale target;
        CurveTable curves;
        QVERIFY(!ScaleToCurves(state, curves, target, state.XMin, state.XMax, 0));
        QVERIFY(!ScaleToCurves(state, curves, target, state.XMin, state.XMax, -5));
        QCOMPARE(target.calls, 0);
    }
};

QTEST_APPLESS_MAIN(TestScaleToCurves)
#include "test_scale_to_curves.moc"
