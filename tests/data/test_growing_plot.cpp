// A followed file's plot is worked out again only from where its rows grew: the
// x range, whether x is sorted and the index of each series must come out as a
// plot made afresh of the same rows makes them, at every step of the growth.

#include <QtTest>
#include <cmath>
#include <string>
#include <vector>

#include "data/data_plot.h"
#include "data/reader.h"

using namespace kurvix;

namespace {

// Rows that cross the index's blocks (32 rows), samples (256) and their reach
// (64): blank x and y, zeros and negatives (no place on a log y axis).
std::string Row(int i, bool withX, int fallFrom) {
    std::string row;
    if (withX) {
        const double x = i < fallFrom ? 0.5 * i : 0.5 * i - 900.0;
        row += i % 97 == 50 || (i > 300 && i < 380) ? "" : std::to_string(x);
        row += ",";
    }
    const double y = i % 17 == 16 ? 0.0 : 10.0 * std::sin(0.37 * i);
    row += i % 13 == 12 ? "" : std::to_string(y);
    return row + "\n";
}

bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The two indexes answer alike: the same breaks, samples and extremes over ranges
// of rows that start and end inside, at and across blocks.
void CompareIndexes(const ExtremaIndex& grown, const ExtremaIndex& fresh, std::size_t rows) {
    QCOMPARE(std::vector<std::size_t>(grown.Breaks().begin(), grown.Breaks().end()),
             std::vector<std::size_t>(fresh.Breaks().begin(), fresh.Breaks().end()));
    QCOMPARE(grown.Samples().size(), fresh.Samples().size());
    for (std::size_t k = 0; k < grown.Samples().size(); ++k) {
        QVERIFY2(Same(grown.Samples()[k], fresh.Samples()[k]), qPrintable(QString::number(k)));
    }
    for (std::size_t first = 0; first < rows; first += 29) {
        for (const std::size_t last : {first + 1, first + 31, first + 64, first + 1000, rows}) {
            const auto a = grown.Extremes(first, std::min(last, rows));
            const auto b = fresh.Extremes(first, std::min(last, rows));
            QCOMPARE(a.has_value(), b.has_value());
            if (a) {
                QCOMPARE(a->first, b->first);
                QCOMPARE(a->second, b->second);
            }
        }
    }
}

}  // namespace

class TestGrowingPlot : public QObject {
    Q_OBJECT

private slots:
    void grownIsMadeAfresh_data() {
        QTest::addColumn<bool>("withX");
        QTest::addColumn<int>("fallFrom");
        QTest::addColumn<std::vector<int>>("steps");
        // The newest rows kept (0: all): the oldest go, the rest start anew.
        QTest::addColumn<int>("keep");
        const std::vector<int> steps{1,    1, 7,    31, 33, 64, 200, 255, 257,
                                     1000, 3, 5000, 1,  30, 2,  300, 64};
        QTest::newRow("sorted x, gaps") << true << 1000000 << steps << 0;
        QTest::newRow("x falls back once") << true << 4000 << steps << 0;
        QTest::newRow("row numbers") << false << 1000000 << steps << 0;
        QTest::newRow("the newest 500 kept") << true << 1000000 << steps << 500;
    }

    void grownIsMadeAfresh() {
        QFETCH(bool, withX);
        QFETCH(int, fallFrom);
        QFETCH(std::vector<int>, steps);
        QFETCH(int, keep);
        GrowingTable growing("live.csv", ReadOptions{});
        growing.SetKeeping({static_cast<std::size_t>(keep), 0.0, 0});
        QVERIFY(growing.Take(withX ? "x,y\n" : "y\n"));
        PlotRequest request;
        std::optional<DataPlot> before;
        int rows = 0;
        int extended = 0;
        for (const int step : steps) {
            std::string text;
            for (int i = 0; i < step; ++i, ++rows) {
                text += Row(rows, withX, fallFrom);
            }
            QVERIFY(growing.Take(text));
            growing.KeepNewest();
            const std::shared_ptr<const Table> table = growing.Current();
            QVERIFY(table);
            std::string error;
            std::optional<DataPlot> grown =
                MakeDataPlot({table}, request, error, nullptr, before ? &*before : nullptr);
            std::optional<DataPlot> fresh = MakeDataPlot({table}, request, error);
            QVERIFY2(grown && fresh, error.c_str());
            QCOMPARE(grown->series.size(), std::size_t{1});
            const Series& a = grown->series[0];
            const Series& b = fresh->series[0];
            if (before && Extends(a.points, before->series[0].points)) {
                ++extended;
            }
            QCOMPARE(a.points.Size(),
                     static_cast<std::size_t>(keep > 0 ? std::min(rows, keep) : rows));
            QCOMPARE(a.sorted, b.sorted);
            QCOMPARE(a.sorted, rows <= fallFrom);
            QCOMPARE(grown->xMin, fresh->xMin);
            QCOMPARE(grown->xMax, fresh->xMax);
            QVERIFY(Same(grown->xPositiveMin, fresh->xPositiveMin));
            QVERIFY(Same(grown->xPositiveMax, fresh->xPositiveMax));
            if (a.sorted) {
                for (const bool logY : {false, true}) {
                    CompareIndexes(a.index->For(a.points, logY), b.index->For(b.points, logY),
                                   a.points.Size());
                }
            }
            before = std::move(grown);
        }
        // Grown, not remade, while no row went.
        QVERIFY2(extended >= 4, qPrintable(QString::number(extended)));
    }
};

QTEST_APPLESS_MAIN(TestGrowingPlot)
#include "test_growing_plot.moc"
