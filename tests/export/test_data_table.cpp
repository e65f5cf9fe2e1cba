// The data table: what Copy data puts on the clipboard and --export writes to a
// .csv file. Read back with strtod, every number must be the very double the plot
// used, whatever the locale.

#include <QtTest>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/curves.h"
#include "model/data_table.h"
#include "model/random_source.h"
#include "model/startup.h"

using kurvix::Count;
using kurvix::PlotState;

namespace {

using Row = std::vector<std::string>;

// Takes a table apart strictly: a row ends only at '\n', and a last piece without one becomes the
// single cell "<no line end>", so that the comparisons on it fail. Empty cells are kept, as in
// "a,,b\n", which gives "a", "" and "b". An empty table gives no rows at all.
std::vector<Row> Split(const std::string& table, char separator) {
    std::vector<Row> rows;
    std::size_t start = 0;
    while (start < table.size()) {
        const std::size_t end = table.find('\n', start);
        if (end == std::string::npos) {
            rows.push_back({"<no line end>"});
            break;
        }
        Row row;
        std::size_t cell = start;
        while (true) {
            const std::size_t next = table.find(separator, cell);
            // A separator found beyond this row's end belongs to a later row, so the rest of the
            // row is its last cell.
            if (next == std::string::npos || next > end) {
                row.push_back(table.substr(cell, end - cell));
                break;
            }
            row.push_back(table.substr(cell, next - cell));
            cell = next + 1;
        }
        rows.push_back(row);
        start = end + 1;
    }
    return rows;
}

// strtod in the C locale, the whole cell or nothing.
bool Read(const std::string& cell, double& value) {
    // strtod reads nothing from an empty string and leaves end at its start, which is also its
    // end, so without this check an empty cell would pass as 0.
    if (cell.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(cell.c_str(), &end);
    // Text left over means failure: for "1,5" strtod stops at the comma, one character in instead
    // of three.
    return end == cell.c_str() + cell.size();
}

// Stricter than ==, which takes -0.0 and 0.0 for equal; their sign bits differ, so this does not.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The tests compare cells with the fields of this state, not with fixed sample values, so they
// hold whatever samples StartUp puts there.
PlotState Started() {
    PlotState state;
    kurvix::DefaultRandomSource random;
    kurvix::StartUp(state, random);
    return state;
}

// Restores the numeric locale however a test ends.
struct NumericLocale {
    // With a null pointer setlocale only asks. The answer is copied, because a later setlocale
    // call may overwrite the string it points to.
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
};

}  // namespace

// The class has no fields and each test builds its own PlotState, so the changes one test makes to
// visibility or samples cannot reach another.
class TestDataTable : public QObject {
    Q_OBJECT

private slots:
    void EveryNumberReadsBackAsThePlottedDouble_data();
    void EveryNumberReadsBackAsThePlottedDouble();
    void NothingPlottedGivesTheSamplesAlone();
    void HiddenCurvesAreLeftOutShownOnesAdded();
    void AwkwardDoublesSurviveTheTrip();
};

void TestDataTable::EveryNumberReadsBackAsThePlottedDouble_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("start size, tabs") << 451 << '\t' << QByteArray("C");
    QTest::newRow("start size, commas") << 451 << ',' << QByteArray("C");
    // One step gives two x values, fewer than the 20 samples, so here the x and curve columns run
    // out first and must go on as empty cells.
    QTest::newRow("one step") << 1 << ',' << QByteArray("C");
    // A decimal comma here would also split the cell, so the row would have more than seven cells.
    QTest::newRow("wide, comma-decimal locale") << 1536 << ',' << QByteArray("de_DE.utf8");
    // With tabs a decimal comma leaves the cell count right; it is Read that would stop at the
    // comma and fail.
    QTest::newRow("Swedish locale, tabs") << 700 << '\t' << QByteArray("sv_SE.utf8");
}

void TestDataTable::EveryNumberReadsBackAsThePlottedDouble() {
    QFETCH(int, steps);
    QFETCH(char, separator);
    QFETCH(QByteArray, locale);
    const PlotState state = Started();
    std::string table;
    {
        // The inner block puts the old locale back before the cells are read, since strtod follows
        // LC_NUMERIC too and would stop at the point of "0.5" under a comma-decimal locale.
        const NumericLocale restore;
        // A locale this machine lacks leaves the C one: the table may not care.
        std::setlocale(LC_NUMERIC, locale.constData());
        table = kurvix::DataTable(state, static_cast<Count>(steps), separator);
    }
    const std::vector<Row> rows = Split(table, separator);
    QCOMPARE(rows.front(), (Row{"x", "Curve1", "Curve2", "Samples1 x", "Samples1 y", "Samples2 x",
                                "Samples2 y"}));
    // As many rows as the longest column: the x steps, or the 20 samples of set 1.
    const int dataRows = std::max(steps + 1, 20);
    // The extra row is the header: 451 steps give 452 x values and 453 rows, 1 step gives 20
    // sample rows and 21 rows.
    QCOMPARE(static_cast<int>(rows.size()), 1 + dataRows);

    // The plot's own arithmetic, done here again: x = XMin + dx * i.
    const double dx = (state.XMax - state.XMin) / steps;
    for (int i = 0; i < dataRows; ++i) {
        const Row& row = rows[static_cast<std::size_t>(i) + 1];
        // A column that has run out still has its empty cell, so the width is the same on each
        // row.
        QCOMPARE(static_cast<int>(row.size()), 7);
        // The order of operations counts. Adding dx up step by step, or multiplying before
        // dividing, could round the last bit differently, and SameBits would refuse it.
        const double x = state.XMin + dx * i;
        double value = 0.0;
        // Steps are intervals, so there is one more x than steps, the last being the row where i
        // equals steps.
        if (i <= steps) {
            QVERIFY(Read(row[0], value) && SameBits(value, x));
            QVERIFY2(Read(row[1], value) && SameBits(value, kurvix::Curve1(x)), row[1].c_str());
        } else {
            QVERIFY(row[0].empty() && row[1].empty());
        }
        // Curve 2 stops one step short of XMax, as drawn.
        if (i < steps) {
            QVERIFY(Read(row[2], value) && SameBits(value, kurvix::Curve2(x)));
        } else {
            QVERIFY(row[2].empty());
        }
        for (int set = 1; set <= 2; ++set) {
            const int count = state.SampleCount[static_cast<std::size_t>(set)];
            const auto& samples = set == 1 ? state.Samples1 : state.Samples2;
            const std::size_t column = set == 1 ? 3 : 5;
            // Samples are stored from index 1, so data row i holds point i + 1. With a count of
            // 15, rows 0 to 14 are filled and row 15 is the first empty one.
            if (i + 1 <= count) {
                const auto& point = samples[static_cast<std::size_t>(i) + 1];
                QVERIFY(Read(row[column], value) && SameBits(value, point.x));
                QVERIFY(Read(row[column + 1], value) && SameBits(value, point.y));
            } else {
                QVERIFY(row[column].empty() && row[column + 1].empty());
            }
        }
    }
}

void TestDataTable::NothingPlottedGivesTheSamplesAlone() {
    const PlotState state = Started();
    // Zero steps means no plot: the x and curve columns go altogether instead of staying empty, so
    // the samples begin at column 0.
    const std::vector<Row> rows = Split(kurvix::DataTable(state, 0, '\t'), '\t');
    QCOMPARE(rows.front(), (Row{"Samples1 x", "Samples1 y", "Samples2 x", "Samples2 y"}));
    // Set 1 has 20 drawn points, set 2 has 15 (its last five exist but are not drawn).
    QCOMPARE(static_cast<int>(rows.size()), 1 + 20);
    double value = 0.0;
    // With the header at rows[0] and the samples counted from 1, the row number is the sample's
    // own index.
    QVERIFY(Read(rows[20][0], value) && SameBits(value, state.Samples1[20].x));
    QVERIFY(Read(rows[15][3], value) && SameBits(value, state.Samples2[15].y));
    QVERIFY(rows[16][2].empty() && rows[16][3].empty());
}

void TestDataTable::HiddenCurvesAreLeftOutShownOnesAdded() {
    PlotState state = Started();
    // CurveVisible is indexed by curve number. Curve 3 moves up into column 2, as a hidden curve
    // leaves no empty column.
    state.CurveVisible[2] = false;
    state.CurveVisible[3] = true;
    const std::vector<Row> rows = Split(kurvix::DataTable(state, 8, ','), ',');
    QCOMPARE(rows.front().at(1), std::string("Curve1"));
    QCOMPARE(rows.front().at(2), std::string("Curve3"));
    double value = 0.0;
    // Eight steps over a range of 4 make dx 0.5, so data row 3 is x = 1.5.
    QVERIFY(Read(rows[1 + 3][2], value) && SameBits(value, kurvix::Curve3(3 * 0.5)));
    // Data row 8 is the end of the range, where curve 3, like curve 2, has no value.
    QVERIFY(rows[1 + 8][2].empty());
}

void TestDataTable::AwkwardDoublesSurviveTheTrip() {
    PlotState state = Started();
    // Chosen for where printing loses something: fractions with no exact binary form, a signed
    // zero, the smallest subnormal, both ends of the normal range and a value just under it.
    // 9007199254740993 is 2^53 + 1, which no double holds, so the literal itself is rounded before
    // the test begins.
    const std::vector<double> values = {0.1,
                                        -0.0,
                                        1.0 / 3.0,
                                        5e-324,
                                        std::numeric_limits<double>::min(),
                                        std::numeric_limits<double>::max(),
                                        -123456789.012345678,
                                        9007199254740993.0,
                                        2.2250738585072011e-308};
    // The count decides how many points are tabulated, so it must follow the list when values are
    // added.
    state.SampleCount[1] = static_cast<Count>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        state.Samples1[i + 1].x = values[i];
        // The negated copy tries each value with the other sign too; for -0.0 it is plain 0.0.
        state.Samples1[i + 1].y = -values[i];
    }
    const std::vector<Row> rows = Split(kurvix::DataTable(state, 0, ','), ',');
    for (std::size_t i = 0; i < values.size(); ++i) {
        double x = 1.0;
        double y = 1.0;
        QVERIFY2(Read(rows[i + 1][0], x) && SameBits(x, values[i]), rows[i + 1][0].c_str());
        QVERIFY2(Read(rows[i + 1][1], y) && SameBits(y, -values[i]), rows[i + 1][1].c_str());
    }
}

// No application object is made. On Unix QCoreApplication sets the locale from the environment,
// and without it the process stays in the C locale that Read counts on.
QTEST_APPLESS_MAIN(TestDataTable)
#include "test_data_table.moc"
