// Where the grid lies as a user sees it: "Grid On" lays dotted grid lines and
// tick marks over the plot in its coordinates, also before any plot and after a
// resize, and "Plotta" with the grid on lays one grid, not two.

#include <QGuiApplication>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <map>

#include "expected_grid.h"

using kurvix::MenuItem;
using namespace window_test;

class TestWindowGrid : public WindowTest {
    Q_OBJECT

private slots:

    void GridOnLaysDottedLinesAndTicksOverThePlot_data();
    void GridOnLaysDottedLinesAndTicksOverThePlot();
    void ResizeWithTheGridOnThenPlottaShowsOneGrid_data();
    void ResizeWithTheGridOnThenPlottaShowsOneGrid();
    void GridBeforeAnyPlotUsesTheDefaultCoordinates();

private:
    // Checks the grid over `under`: only grey on the grid lines (dotted) and black
    // tick marks along the bottom (when `bottomTicks`) and left edges changed.
    void VerifyGrid(const QImage& screen, const QImage& under, bool bottomTicks);
};

void TestWindowGrid::VerifyGrid(const QImage& screen, const QImage& under, bool bottomTicks) {
    QCOMPARE(screen.size(), under.size());
    const int w = screen.width();
    const int h = screen.height();
    const ExpectedGrid grid(Scale::Of(window_->Picture()), w, h);

    std::map<int, int> greyInColumn;
    std::map<int, int> greyInRow;
    std::vector<int> bottomTickColumns;
    std::map<int, int> blackInColumn;
    std::vector<int> leftTickRows;
    std::map<int, int> blackInRow;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = At(screen, x, y);
            if (p == At(under, x, y)) {
                continue;
            }
            const QString where = DescribeColour(p) + QStringLiteral(" at ") + Describe({x, y});
            if (p == GridGrey) {
                QVERIFY2(grid.OnColumn(x) || grid.OnRow(y), qPrintable(where + " off the grid"));
                ++greyInColumn[x];
                ++greyInRow[y];
            } else if (p == Black) {
                // Bottom ticks start a twentieth of the width in, clear of the left
                // ones; the last left tick may lie on the bottom row.
                const bool left = grid.InLeftStrip(x);
                QVERIFY2(left || (bottomTicks && grid.InBottomStrip(y)),
                         qPrintable(where + " away from the edges"));
                if (!left) {
                    if (blackInColumn[x]++ == 0) {
                        bottomTickColumns.push_back(x);
                    }
                } else if (blackInRow[y]++ == 0) {
                    leftTickRows.push_back(y);
                }
            } else {
                QFAIL(qPrintable(where + " where the grid changed the picture"));
            }
        }
    }

    // Three inner vertical and four inner horizontal dotted lines across the area.
    // A line whose position falls on a pixel boundary may take either pixel; its
    // neighbours hold only the crossings with the other lines.
    const auto verifyLine = [](std::map<int, int>& greyAt, int line, int length, const char* kind) {
        const int grey = greyAt[line - 1] + greyAt[line] + greyAt[line + 1];
        const int most = std::max({greyAt[line - 1], greyAt[line], greyAt[line + 1]});
        QVERIFY2(grey >= length / 6 && grey <= length * 2 / 3 + 12 && grey - most <= 12,
                 qPrintable(QStringLiteral("%1 %2: %3 grey of %4, %5 in one line")
                                .arg(QLatin1String(kind))
                                .arg(line)
                                .arg(grey)
                                .arg(length)
                                .arg(most)));
    };
    for (const int column : grid.InnerColumns()) {
        verifyLine(greyInColumn, column, h, "column");
    }
    for (const int row : grid.InnerRows()) {
        verifyLine(greyInRow, row, w, "row");
    }

    // Tick marks, one pixel thick, a fiftieth of the area long, pointing in from the
    // bottom and left edges. The last of each lies on the right or bottom edge,
    // where the area may clip it away.
    std::sort(bottomTickColumns.begin(), bottomTickColumns.end());
    std::sort(leftTickRows.begin(), leftTickRows.end());
    const auto bottomRuns = Runs(bottomTickColumns);
    const auto leftRuns = Runs(leftTickRows);
    if (bottomTicks) {
        QVERIFY2(bottomRuns.size() == 20 || bottomRuns.size() == 19,
                 qPrintable(QStringLiteral("%1 bottom tick marks").arg(bottomRuns.size())));
        for (std::size_t k = 0; k < 19; ++k) {
            QCOMPARE(bottomRuns[k].first, bottomRuns[k].second);
            QVERIFY2(std::abs(bottomRuns[k].first - grid.TickColumns()[k]) <= 1,
                     qPrintable(QStringLiteral("tick %1 at column %2, not %3")
                                    .arg(k + 1)
                                    .arg(bottomRuns[k].first)
                                    .arg(grid.TickColumns()[k])));
            const int length = blackInColumn[bottomRuns[k].first];
            QVERIFY2(
                length >= grid.TickHeight() && length <= grid.TickHeight() + 2,
                qPrintable(QStringLiteral("bottom tick %1 is %2 long").arg(k + 1).arg(length)));
            QCOMPARE(At(screen, bottomRuns[k].first, h - 1), Black);
        }
    } else {
        QVERIFY(bottomRuns.empty());
    }
    QVERIFY2(leftRuns.size() == 25 || leftRuns.size() == 24,
             qPrintable(QStringLiteral("%1 left tick marks").arg(leftRuns.size())));
    for (std::size_t k = 0; k < 24; ++k) {
        QCOMPARE(leftRuns[k].first, leftRuns[k].second);
        QVERIFY2(std::abs(leftRuns[k].first - grid.TickRows()[k]) <= 1,
                 qPrintable(QStringLiteral("tick %1 at row %2, not %3")
                                .arg(k + 1)
                                .arg(leftRuns[k].first)
                                .arg(grid.TickRows()[k])));
        const int length = blackInRow[leftRuns[k].first];
        QVERIFY2(length >= grid.TickWidth() && length <= grid.TickWidth() + 2,
                 qPrintable(QStringLiteral("left tick %1 is %2 long").arg(k + 1).arg(length)));
        QCOMPARE(At(screen, 0, leftRuns[k].first), Black);
    }
}

void TestWindowGrid::GridOnLaysDottedLinesAndTicksOverThePlot_data() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("start size") << StartClient;
    QTest::newRow("larger") << QSize(800, 520);
    QTest::newRow("smaller") << QSize(420, 300);
}

void TestWindowGrid::GridOnLaysDottedLinesAndTicksOverThePlot() {
    QFETCH(QSize, client);
    UseClientSize(*window_, client);
    window_->Plot();
    const QImage plot = window_->Screen();
    const QImage persistent = window_->Persistent();
    QCOMPARE(window_->MenuText(MenuItem::GridOnOff), QStringLiteral("Grid On"));

    window_->ToggleGrid();
    QCOMPARE(window_->MenuText(MenuItem::GridOnOff), QStringLiteral("Grid Off"));
    QCOMPARE(window_->Form().MenuCaption(MenuItem::GridOnOff), std::string("Grid Off"));
    const QImage screen = window_->Screen();
    VerifyGrid(screen, plot, true);
    // On the screen only.
    QVERIFY(BitIdentical(window_->Persistent(), persistent));
    // And that is what the window shows.
    QVERIFY(SamePixels(window_->PictureGrab(), screen));
}

void TestWindowGrid::ResizeWithTheGridOnThenPlottaShowsOneGrid_data() {
    QTest::addColumn<QSize>("client");
    QTest::newRow("larger") << QSize(700, 420);
    QTest::newRow("smaller") << QSize(480, 300);
}

// The resize erases the plot; its repaint lays the grid again, stretched over the
// new size. "Plotta" then draws graph and grid in the new plot coordinates, over
// that grid, which lies in the same places: one grid, not two side by side.
void TestWindowGrid::ResizeWithTheGridOnThenPlottaShowsOneGrid() {
    QFETCH(QSize, client);
    window_->Plot();
    window_->ToggleGrid();
    QVERIFY(window_->ResizeClient(client));
    QCOMPARE(Count(window_->Screen(), Red), 0);

    window_->Plot();
    QVERIFY(Count(window_->Persistent(), Red) > 0);
    QCOMPARE(Count(window_->Persistent(), GridGrey), 0);
    VerifyGrid(window_->Screen(), window_->Persistent(), true);
    // The picture a plot at this size followed by "Grid On" gives.
    Window fresh;
    QVERIFY(fresh.Show());
    QVERIFY(fresh.ResizeClient(client));
    fresh.Plot();
    fresh.ToggleGrid();
    const QList<QPoint> differing = Differing(window_->Screen(), fresh.Screen());
    QVERIFY2(differing.empty(),
             qPrintable(QStringLiteral("%1 pixels differ, the first at %2")
                            .arg(differing.size())
                            .arg(differing.empty() ? QString() : Describe(differing.front()))));
}

// Before any plot the grid follows the default coordinates (twips, y downwards):
// the bottom tick marks point out of the area and are clipped away. The next
// "Plotta" draws the graph and the grid in plot coordinates.
void TestWindowGrid::GridBeforeAnyPlotUsesTheDefaultCoordinates() {
    const QImage blank = window_->Screen();
    QVERIFY(Where(blank, [](QRgb p) { return p != White; }).empty());
    const Scale twips = Scale::Of(window_->Picture());
    QCOMPARE(twips.width, blank.width() * TwipsPerPixel);
    QCOMPARE(twips.height, blank.height() * TwipsPerPixel);

    window_->ToggleGrid();
    QCOMPARE(window_->MenuText(MenuItem::GridOnOff), QStringLiteral("Grid Off"));
    VerifyGrid(window_->Screen(), blank, false);
    QVERIFY(Where(window_->Persistent(), [](QRgb p) { return p != White; }).empty());

    window_->Plot();
    Window fresh;
    QVERIFY(fresh.Show());
    fresh.Plot();
    // The graph as any plot draws it, the grid over it in plot coordinates.
    QVERIFY(BitIdentical(window_->Persistent(), fresh.Persistent()));
    VerifyGrid(window_->Screen(), fresh.Screen(), true);
    QVERIFY(Count(window_->Screen(), Red) > 0);
}

QTEST_MAIN(TestWindowGrid)
#include "test_window_grid.moc"
