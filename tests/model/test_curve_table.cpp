#include <QtTest>

#include <bit>
#include <cstdint>
#include <cstring>

#include "model/curve_table.h"
#include "model/curves.h"

using namespace kurvix;

namespace {

// What the plot evaluated before there was a table: curve k at xMin, then at
// xMin + dx * i.
double Direct(int curve, double xMin, double xMax, int steps, int i) {
    if (i == 0) {
        return CurveValue(curve, xMin);
    }
    const double dx = (xMax - xMin) / static_cast<double>(steps);
    return CurveValue(curve, xMin + dx * static_cast<double>(i));
}

}  // namespace

class TestCurveTable : public QObject {
    Q_OBJECT

private slots:
    void bitForBit_data() {
        QTest::addColumn<double>("xMin");
        QTest::addColumn<double>("xMax");
        QTest::addColumn<int>("steps");
        QTest::newRow("start window") << 0.0 << 4.0 << 451;
        QTest::newRow("564") << 0.0 << 4.0 << 564;
        QTest::newRow("1920") << 0.0 << 4.0 << 1920;
        QTest::newRow("3840") << 0.0 << 4.0 << 3840;
        QTest::newRow("widest") << 0.0 << 4.0 << 32767;
        QTest::newRow("one step") << 0.0 << 4.0 << 1;
        // Curve 3 is NaN left of 0; the table keeps exactly that NaN.
        QTest::newRow("negative x") << -2.0 << 3.0 << 13;
        QTest::newRow("negative zero") << -0.0 << 4.0 << 7;
        QTest::newRow("reversed") << 4.0 << 0.0 << 9;
        QTest::newRow("narrow, inexact dx") << 0.1 << 0.3 << 3;
    }
    // Every value is the curve function's own result at the plot's x, bit for bit.
    void bitForBit() {
        QFETCH(double, xMin);
        QFETCH(double, xMax);
        QFETCH(int, steps);
        CurveTable table;
        for (int curve = 1; curve <= 3; ++curve) {
            const auto values = table.Values(curve, xMin, xMax, static_cast<Count>(steps));
            QCOMPARE(values.size(), static_cast<std::size_t>(steps) + 1);
            for (int i = 0; i <= steps; ++i) {
                const double expected = Direct(curve, xMin, xMax, steps, i);
                const double got = values[static_cast<std::size_t>(i)];
                if (std::memcmp(&got, &expected, sizeof got) != 0) {
                    QFAIL(qPrintable(QStringLiteral("curve %1, i %2: %3 (%4), expected %5 (%6)")
                                         .arg(curve)
                                         .arg(i)
                                         .arg(got, 0, 'g', 17)
                                         .arg(std::bit_cast<std::uint64_t>(got), 16, 16)
                                         .arg(expected, 0, 'g', 17)
                                         .arg(std::bit_cast<std::uint64_t>(expected), 16, 16)));
                }
            }
        }
    }

    // Asked again for the same range and count, the table computes nothing; a new
    // count or either end of the range (to the bit) computes that curve again, and
    // only that curve.
    void computedOncePerRangeAndCount() {
        CurveTable table;
        table.Values(1, 0.0, 4.0, 564);
        QCOMPARE(table.Evaluations(), std::uint64_t{565});
        table.Values(1, 0.0, 4.0, 564);
        QCOMPARE(table.Evaluations(), std::uint64_t{565});

        table.Values(2, 0.0, 4.0, 564);
        QCOMPARE(table.Evaluations(), std::uint64_t{2 * 565});
        table.Values(1, 0.0, 4.0, 564);
        table.Values(2, 0.0, 4.0, 564);
        QCOMPARE(table.Evaluations(), std::uint64_t{2 * 565});

        struct Change {
            double xMin;
            double xMax;
            Count steps;
        };
        const Change changes[] = {
            {0.0, 4.0, 100}, {0.0, 4.0, 564}, {0.0, 5.0, 564}, {-0.0, 5.0, 564}, {1.0, 5.0, 564}};
        std::uint64_t before = table.Evaluations();
        for (const Change& c : changes) {
            const auto values = table.Values(1, c.xMin, c.xMax, c.steps);
            QCOMPARE(table.Evaluations() - before, static_cast<std::uint64_t>(c.steps) + 1);
            QCOMPARE(values.size(), static_cast<std::size_t>(c.steps) + 1);
            const double last = Direct(1, c.xMin, c.xMax, c.steps, c.steps);
            QCOMPARE(std::bit_cast<std::uint64_t>(values.back()),
                     std::bit_cast<std::uint64_t>(last));
            before = table.Evaluations();
        }
        // Curve 2 still holds the first range and count.
        table.Values(2, 0.0, 4.0, 564);
        QCOMPARE(table.Evaluations(), before);
    }

    void nothingForInvalidRequests() {
        CurveTable table;
        QVERIFY(table.Values(0, 0.0, 4.0, 10).empty());
        QVERIFY(table.Values(4, 0.0, 4.0, 10).empty());
        QVERIFY(table.Values(1, 0.0, 4.0, 0).empty());
        QVERIFY(table.Values(1, 0.0, 4.0, -3).empty());
        QCOMPARE(table.Evaluations(), std::uint64_t{0});
    }
};

QTEST_APPLESS_MAIN(TestCurveTable)
#include "test_curve_table.moc"
