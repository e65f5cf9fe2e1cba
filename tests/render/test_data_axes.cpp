// The ticks of a plot of the user's data: numbers on 1-2-5 steps about 80 pixels
// apart, times on calendar steps. The expected labels are written out by hand.

#include <QtTest>
#include <string>
#include <vector>

#include "model/calendar.h"
#include "render/data_axes.h"
#include "support/recording_window.h"

using namespace kurvix;

namespace {

// 564 pixels at 15 twips a pixel: the window's width at start.
constexpr double Wide = 8460.0;

// Leaving out the time gives midnight at the start of the day.
double At(int year, int month, int day, int hour = 0, int minute = 0, double second = 0.0) {
    return SecondsFromCivil(CivilTime{year, month, day, hour, minute, second});
}

// Takes the major ticks only; the minor ones are plain numbers without labels.
QStringList Labels(const AxisTicks& ticks) {
    QStringList labels;
    for (const AxisTick& tick : ticks.major) {
        labels << QString::fromStdString(tick.label);
    }
    return labels;
}

}  // namespace

class TestDataAxes : public QObject {
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void times_data();
    void times();
    void farOutRangesEnd();
    void logAxes_data();
    void logAxes();
};

// The bounds are base-10 logarithms: 1.0 to 5.0 stands for 10 to 100000. Minor ticks leave out the
// decades themselves, so four gaps of eight make 32.
void TestDataAxes::logAxes_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("minorCount");
    // 10 to 10^5: each decade, plain up to 1000, minor ticks at 2 to 9 times.
    QTest::newRow("five decades") << 1.0 << 5.0
                                  << QStringList{"10", "100", "1000", "10\u2074", "10\u2075"} << 32;
    // Plain labels reach down to 0.001, and 10 to the -4 takes the exponent form. Three gaps of
    // eight make 24 minor ticks.
    QTest::newRow("small values") << -4.0 << -1.0
                                  << QStringList{"10\u207B\u2074", "0.001", "0.01", "0.1"} << 24;
    // Twenty decades over 564 pixels: every fifth.
    QTest::newRow("twenty decades")
        << -10.0 << 10.0
        << QStringList{"10\u207B\u00B9\u2070", "10\u207B\u2075", "1", "10\u2075", "10\u00B9\u2070"}
        << 0;
}

void TestDataAxes::logAxes() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QStringList, labels);
    QFETCH(int, minorCount);
    testing::RecordingWindow form;
    const AxisTicks ticks = LogTicks(form, lo, hi, Wide);
    QCOMPARE(Labels(ticks), labels);
    QCOMPARE(static_cast<int>(ticks.minor.size()), minorCount);
    // Across several decades each major tick sits on a whole power of ten, so its logarithm is a
    // whole number.
    for (const AxisTick& tick : ticks.major) {
        QCOMPARE(tick.value, std::round(tick.value));
    }
    // Within a decade: the values' own ticks, at their logarithms.
    const AxisTicks narrow = LogTicks(form, std::log10(2.0), std::log10(8.0), Wide);
    // Both ends are ticks as well, so rounding in the logarithms must not drop 2 or 8. Labels show
    // the value while the tick holds its logarithm: index 2 reads "4" and lies at about 0.602.
    QCOMPARE(Labels(narrow), (QStringList{"2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(narrow.major[2].value, std::log10(4.0));
}

// Far from 0, the multiples of a narrow step pass 2^53, where k + 1 == k: the
// ticks still end, in order.
void TestDataAxes::farOutRangesEnd() {
    testing::RecordingWindow form;
    // Near 1e10 neighbouring doubles are about 1.9e-6 apart, so this range spans only about five
    // of them. A loop that adds a smaller step to its position would never advance.
    const AxisTicks numbers = NumberTicks(form, 1e10, 1e10 + 1e-5, Wide);
    QVERIFY(!numbers.major.empty() && numbers.major.size() < 1000);
    // Near 3e13 the spacing is about 0.004, so 0.02 again covers about five doubles.
    const AxisTicks times = TimeTicks(form, 3e13, 3e13 + 0.02, Wide);
    QVERIFY(!times.major.empty() && times.major.size() < 1000);
    for (std::size_t k = 1; k < numbers.major.size(); ++k) {
        // Equal neighbours are allowed, since two multiples of the step may round to the same
        // double.
        QVERIFY(numbers.major[k].value >= numbers.major[k - 1].value);
    }
}

// Unlike on log axes, minorCount includes the places of the major ticks: from 0 to 1 in steps of
// 0.05 there are 21.
void TestDataAxes::numbers_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("length");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("minorCount");
    // Minor ticks at fifths of steps of 1 and 5, at quarters of steps of 2.
    QTest::newRow("0 to 1 over 564 px: steps of 0.2")
        << 0.0 << 1.0 << Wide << QStringList{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"} << 21;
    // 3750 twips are 250 pixels, room for about three steps of 80, and 15.7 over three is near 5.
    // The multiple -5 lies outside the range and gets no label; minor ticks run from -3 to 12, 16
    // in all.
    QTest::newRow("-3.7 to 12 over 250 px: steps of 5")
        << -3.7 << 12.0 << 3750.0 << QStringList{"0", "5", "10"} << 16;
    // Neither end is a multiple of 2, so the labels stop short of both. Minor ticks every 0.5 from
    // 1 to 9.5 make 18.
    QTest::newRow("steps of 2, minor ticks at quarters")
        << 1.0 << 9.5 << 6000.0 << QStringList{"2", "4", "6", "8"} << 18;
    // The step of 0.0005 sets the decimals, so 1000.0010 keeps its last zero and all labels have
    // four.
    QTest::newRow("a narrow range far from 0")
        << 1000.001 << 1000.0035 << Wide
        << QStringList{"1000.0010", "1000.0015", "1000.0020", "1000.0025", "1000.0030", "1000.0035"}
        << 26;
    QTest::newRow("large numbers take exponent form")
        << 0.0 << 3e12 << Wide
        << QStringList{"0", "5e+11", "1e+12", "1.5e+12", "2e+12", "2.5e+12", "3e+12"} << 31;
}

void TestDataAxes::numbers() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, length);
    QFETCH(QStringList, labels);
    QFETCH(int, minorCount);
    testing::RecordingWindow form;
    const AxisTicks ticks = NumberTicks(form, lo, hi, length);
    QCOMPARE(Labels(ticks), labels);
    QCOMPARE(static_cast<int>(ticks.minor.size()), minorCount);
    // The count alone would not notice a tick that slipped outside the range.
    for (const double minor : ticks.minor) {
        QVERIFY(minor >= lo && minor <= hi);
    }
}

void TestDataAxes::times_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("a year: every other month")
        << At(2024, 1, 1) << At(2025, 1, 1)
        << QStringList{"2024-01", "2024-03", "2024-05", "2024-07", "2024-09", "2024-11", "2025-01"};
    // The range starts in June 2015, so the first tick is at the start of 2016, on a multiple of
    // the two-year step.
    QTest::newRow("ten years") << At(2015, 6, 1) << At(2025, 6, 1)
                               << QStringList{"2016", "2018", "2020", "2022", "2024"};
    // 2024 is a leap year, so 29 February must appear. The range ends at noon on 3 March, which
    // still takes in that day's midnight.
    QTest::newRow("a week: days") << At(2024, 2, 26) << At(2024, 3, 3, 12)
                                  << QStringList{"2024-02-26", "2024-02-27", "2024-02-28",
                                                 "2024-02-29", "2024-03-01", "2024-03-02",
                                                 "2024-03-03"};
    // Midnight names its day.
    QTest::newRow("a day: every six hours")
        << At(2024, 3, 15) << At(2024, 3, 16)
        << QStringList{"2024-03-15", "06:00", "12:00", "18:00", "2024-03-16"};
    QTest::newRow("two days") << At(2024, 3, 15) << At(2024, 3, 17)
                              << QStringList{"2024-03-15", "12:00", "2024-03-16", "12:00",
                                             "2024-03-17"};
    QTest::newRow("a second: fifths")
        << At(2024, 3, 15, 14, 30, 5.0) << At(2024, 3, 15, 14, 30, 6.0)
        << QStringList{"14:30:05.0", "14:30:05.2", "14:30:05.4",
                       "14:30:05.6", "14:30:05.8", "14:30:06.0"};
    // Steps of 0.005 seconds need three decimals, where the fifths of a second above need one.
    QTest::newRow("20 milliseconds")
        << At(2024, 3, 15, 14, 30, 5.0) << At(2024, 3, 15, 14, 30, 5.02)
        << QStringList{"14:30:05.000", "14:30:05.005", "14:30:05.010", "14:30:05.015",
                       "14:30:05.020"};
}

void TestDataAxes::times() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QStringList, labels);
    testing::RecordingWindow form;
    QCOMPARE(Labels(TimeTicks(form, lo, hi, Wide)), labels);
}

// No application object is created, so the tick functions and the recording window must work
// without one.
QTEST_APPLESS_MAIN(TestDataAxes)
#include "test_data_axes.moc"
