/*
 * Checks the three curve functions against fixed numbers and against properties that hold over a
 * range. Tabulated points also go through CurveValue, which must agree with the direct calls. The
 * remaining tests cover zero, negative x, an unknown curve number and the decay of curve 3 towards
 * 5.
 */
#include <QtTest>

#include <cmath>

#include "model/curves.h"

using namespace kurvix;

class TestCurves : public QObject {
    Q_OBJECT

private slots:
    void referenceValues_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("y2");
        QTest::addColumn<double>("y3");
        // Six decimals leave a rounding error of up to 5e-7, hence the tolerance of 1e-6.
        QTest::newRow("0.5") << 0.5 << 0.391370 << 0.504857 << 8.077956;
        QTest::newRow("1") << 1.0 << 0.722587 << 0.627428 << 6.823216;
        QTest::newRow("2") << 2.0 << 3.479459 << 4.100546 << 5.608502;
        QTest::newRow("4") << 4.0 << 15.222935 << 21.423290 << 5.059262;
    }
    void referenceValues() {
        QFETCH(double, x);
        QFETCH(double, y1);
        QFETCH(double, y2);
        QFETCH(double, y3);
        QVERIFY2(std::fabs(Curve1(x) - y1) < 1e-6, qPrintable(QString::number(Curve1(x), 'f', 9)));
        QVERIFY2(std::fabs(Curve2(x) - y2) < 1e-6, qPrintable(QString::number(Curve2(x), 'f', 9)));
        QVERIFY2(std::fabs(Curve3(x) - y3) < 1e-6, qPrintable(QString::number(Curve3(x), 'f', 9)));
        QCOMPARE(CurveValue(1, x), Curve1(x));
        QCOMPARE(CurveValue(2, x), Curve2(x));
        QCOMPARE(CurveValue(3, x), Curve3(x));
    }

    void exactAtZero() {
        // QCOMPARE on doubles is relative, so an expected 0 accepts only zero itself.
        QCOMPARE(Curve1(0.0), 0.0);
        QCOMPARE(Curve2(0.0), 0.0);
        QCOMPARE(Curve3(0.0), 10.0);
    }

    // The absolute value belongs to the power term only: 1 · e^-0.002 +
    // cos(-2) · sin(-1.12), worked out to 30 digits elsewhere
    // (1.37257595025376967931485367836).
    void curve2OfNegativeX() {
        QVERIFY2(std::fabs(Curve2(-1.0) - 1.3725759502537697) < 1e-15,
                 qPrintable(QString::number(Curve2(-1.0), 'g', 17)));
        // Taking the absolute value of x throughout would make both sides equal.
        QVERIFY(Curve2(-1.0) != Curve2(1.0));
    }

    void curve3IsNaNLeftOfZero() {
        QVERIFY(std::isnan(Curve3(-0.5)));
        // Even the smallest step below zero counts: pow of a negative base with a fractional
        // exponent is NaN.
        QVERIFY(std::isnan(Curve3(-1e-300)));
        QVERIFY(!std::isnan(Curve1(-0.5)));
        // A number outside 1 to 3 yields NaN.
        QVERIFY(std::isnan(CurveValue(4, 1.0)));
    }

    // The oscillation's envelope shrinks as e^-(x^1.05).
    void curve3StaysInItsEnvelope() {
        for (int i = 0; i <= 4000; ++i) {
            const double x = i / 1000.0;
            const double envelope = 5.0 * std::exp(-std::pow(x, 1.05));
            // At x = 0 both sides are 5, so the slack absorbs rounding.
            QVERIFY(std::fabs(Curve3(x) - 5.0) <= envelope + 1e-12);
        }
        // The envelope at 4 is about 0.0687, just under this bound.
        QVERIFY(std::fabs(Curve3(4.0) - 5.0) < 0.07);
    }
};

QTEST_APPLESS_MAIN(TestCurves)
#include "test_curves.moc"
