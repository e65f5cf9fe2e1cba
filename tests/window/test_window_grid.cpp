// The grid as a user sees it: "Grid On" lays dotted grid lines and tick marks over
// the plot on the screen only, "Grid Off" takes them away, repaints bring the grid
// back while it is on, and the persistent image never holds any of it.

#include <QGuiApplication>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <map>

#include "window_driver.h"

using kurvix::MenuItem;
using namespace window_test;

namespace {

constexpr QSize StartClient(564, 341);

// Where the grid of a plot area of w x h pixels goes, in pixel positions: the
// grid lines at the label positions after the left and top edges, the tick marks
// at every fifth of an interval.
class ExpectedGrid {
public:
    ExpectedGrid(const Scale& scale, int w, int h) : w_(w), h_(h) {
        const float sx = static_cast<float>(scale.width) / 4.0f;
        const float sy = static_cast<float>(scale.height) / 5.0f;
        for (int k = 1; k <= 4; ++k) {
            columns_.push_back(Pixel(scale.PixelX(
                static_cast<double>(static_cast<float>(scale.left) + sx * static_cast<float>(k)),
                w)));
        }
        for (int k = 1; k <= 5; ++k) {
            rows_.push_back(Pixel(scale.PixelY(
                static_cast<double>(static_cast<float>(scale.top) + sy * static_cast<float>(k)),
                h)));
        }
        for (int k = 1; k <= 20; ++k) {
            tickColumns_.push_back(
                Pixel(scale.PixelX(static_cast<double>(static_cast<float>(scale.left) +
                                                       sx / 5.0f * static_cast<float>(k)),
                                   w)));
        }
        for (int k = 1; k <= 25; ++k) {
            tickRows_.push_back(
                Pixel(scale.PixelY(static_cast<double>(static_cast<float>(scale.top) +
                                                       sy / 5.0f * static_cast<float>(k)),
                                   h)));
        }
    }

    // The pixel a position falls in.
    static int Pixel(double position) { return static_cast<int>(std::floor(position)); }

    // Within a pixel of a grid line; the last line lies on the right (bottom) edge.
    bool OnColumn(int x) const { return Near(columns_, x); }
    bool OnRow(int y) const { return Near(rows_, y); }
    // The three inner vertical and four inner horizontal lines.
    std::vector<int> InnerColumns() const { return {columns_.begin(), columns_.end() - 1}; }
    std::vector<int> InnerRows() const { return {rows_.begin(), rows_.end() - 1}; }
    const std::vector<int>& TickColumns() const { return tickColumns_; }
    const std::vector<int>& TickRows() const { return tickRows_; }

    // Tick lengths: a fiftieth of the area's extent.
    int TickHeight() const { return h_ / 50; }
    int TickWidth() const { return w_ / 50; }
    bool InBottomStrip(int y) const { return y >= h_ - TickHeight() - 2; }
    bool InLeftStrip(int x) const { return x <= TickWidth() + 1; }

private:
    static bool Near(const std::vector<int>& lines, int at) {
        for (const int line : lines) {
            if (std::abs(at - line) <= 1) {
                return true;
            }
        }
        return false;
    }

    int w_;
    int h_;
    std::vector<int> columns_;
    std::vector<int> rows_;
    std::vector<int> tickColumns_;
    std::vector<int> tickRows_;
};

// Runs of neighbouring positions: one tick mark each.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& sortedPositions) {
    std::vector<std::pair<int, int>> runs;
    for (const int p : sortedPositions) {
        if (!runs.empty() && runs.back().second + 1 == p) {
            runs.back().second = p;
        } else {
            runs.emplace_back(p, p);
        }
    }
    return runs;
}

}  // namespace

class TestWindowGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() {
        window_ = std::make_unique<Window>();
        QVERIFY(window_->Show());
    }
    void cleanup() {
        window_.reset();
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void GridOnLaysDottedLinesAndTicksOverThePlot_data();
    void GridOnLaysDottedLinesAndTicksOverThePlot();
    void GridOffShowsThePlotAsBefore_data();
    void GridOffShowsThePlotAsBefore();
    void RepaintsBringTheGridBackOnlyWhileItIsOn_data();
    void RepaintsBringTheGridBackOnlyWhileItIsOn();
    void PlottaWithTheGridOnDrawsItLast();
    void ResizeWithTheGridOnThenPlottaShowsOneGrid_data();
    void ResizeWithTheGridOnThenPlottaShowsOneGrid();
    void GridBeforeAnyPlotUsesTheDefaultCoordinates();
    void PersistentImageNeverHoldsTheGrid();

private:
    void UseClientSize(QSize client) {
        if (client != StartClient) {
            QVERIFY(window_->ResizeClient(client));
        }
        QCOMPARE(window_->Canvas().size(), client);
    }
    // Checks the grid over `under`: only grey on the grid lines (dotted) and black
    // tick marks along the bottom (when `bottomTicks`) and left edges changed.
    void VerifyGrid(const QImage& screen, const QImage& under, bool bottomTicks);

    std::unique_ptr<Window> window_;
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
    UseClientSize(client);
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

void TestWindowGrid::GridOffShowsThePlotAsBefore_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("toggles");  // "Grid On" and "Grid Off" pairs
    QTest::newRow("once") << StartClient << 1;
    QTest::newRow("three times") << StartClient << 3;
    QTest::newRow("larger, once") << QSize(760, 480) << 1;
}

void TestWindowGrid::GridOffShowsThePlotAsBefore() {
    QFETCH(QSize, client);
    QFETCH(int, toggles);
    UseClientSize(client);
    window_->Plot();
    const QImage plot = window_->Screen();
    const QImage persistent = window_->Persistent();
    window_->ToggleGrid();
    const QImage withGrid = window_->Screen();
    QVERIFY(!SamePixels(withGrid, plot));

    for (int i = 0; i < toggles; ++i) {
        if (i > 0) {
            window_->ToggleGrid();
            QCOMPARE(window_->MenuText(MenuItem::GridOnOff), QStringLiteral("Grid Off"));
            // The same grid each time it is turned on.
            QVERIFY(BitIdentical(window_->Screen(), withGrid));
        }
        window_->ToggleGrid();
        QCOMPARE(window_->MenuText(MenuItem::GridOnOff), QStringLiteral("Grid On"));
        QCOMPARE(window_->Form().MenuCaption(MenuItem::GridOnOff), std::string("Grid On"));
        QVERIFY(BitIdentical(window_->Screen(), plot));
        QVERIFY(BitIdentical(window_->Persistent(), persistent));
        QVERIFY(SamePixels(window_->PictureGrab(), plot));
    }
}

void TestWindowGrid::RepaintsBringTheGridBackOnlyWhileItIsOn_data() {
    QTest::addColumn<QString>("repaint");
    QTest::addColumn<bool>("gridOn");
    for (const char* repaint : {"Refresh", "expose", "update"}) {
        QTest::addRow("%s, grid on", repaint) << QString::fromLatin1(repaint) << true;
        QTest::addRow("%s, grid off", repaint) << QString::fromLatin1(repaint) << false;
    }
}

// With the grid on a repaint shows the curves and the grid; with it off (after
// on and off), the curves alone.
void TestWindowGrid::RepaintsBringTheGridBackOnlyWhileItIsOn() {
    QFETCH(QString, repaint);
    QFETCH(bool, gridOn);
    window_->Plot();
    const QImage plot = window_->Screen();
    const QImage persistent = window_->Persistent();
    window_->ToggleGrid();
    const QImage withGrid = window_->Screen();
    if (!gridOn) {
        window_->ToggleGrid();
    }

    for (int time = 0; time < 2; ++time) {
        if (repaint == QLatin1String("Refresh")) {
            window_->Picture().Refresh();
            Window::Settle();
        } else if (repaint == QLatin1String("expose")) {
            QVERIFY(window_->Expose());
        } else {
            window_->Picture().update();
            window_->Form().update();
            Window::Settle();
        }
        const QImage expected = gridOn ? withGrid : plot;
        QVERIFY2(BitIdentical(window_->Screen(), expected),
                 qPrintable(QStringLiteral("%1 pixels differ after repaint %2")
                                .arg(Differing(window_->Screen(), expected).size())
                                .arg(time + 1)));
        QVERIFY(SamePixels(window_->PictureGrab(), expected));
        QVERIFY(BitIdentical(window_->Persistent(), persistent));
        QCOMPARE(window_->MenuText(MenuItem::GridOnOff),
                 gridOn ? QStringLiteral("Grid Off") : QStringLiteral("Grid On"));
    }
}

// "Plotta" with the grid on draws the graph and then the grid over it, in plot
// coordinates: the picture of "Plotta" followed by "Grid On".
void TestWindowGrid::PlottaWithTheGridOnDrawsItLast() {
    window_->Plot();
    window_->ToggleGrid();
    const QImage reference = window_->Screen();
    const QImage persistent = window_->Persistent();

    window_->Plot();
    QVERIFY(BitIdentical(window_->Screen(), reference));
    QVERIFY(BitIdentical(window_->Persistent(), persistent));
    QCOMPARE(window_->MenuText(MenuItem::GridOnOff), QStringLiteral("Grid Off"));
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
    const std::vector<QPoint> differing = Differing(window_->Screen(), fresh.Screen());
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

// Through every way the grid is drawn and taken away.
void TestWindowGrid::PersistentImageNeverHoldsTheGrid() {
    const auto verifyClean = [this](const char* step) {
        const QImage persistent = window_->Persistent();
        QVERIFY2(Count(persistent, GridGrey) == 0 && Count(persistent, Black) == 0, step);
    };
    window_->ToggleGrid();
    verifyClean("grid on before a plot");
    window_->Plot();
    verifyClean("plot with the grid on");
    window_->Picture().Refresh();
    verifyClean("refresh");
    QVERIFY(window_->Expose());
    verifyClean("expose");
    window_->ToggleGrid();
    verifyClean("grid off");
    window_->ToggleGrid();
    verifyClean("grid on again");
    window_->Press(QPoint(40, 40));
    window_->Move(QPoint(50, 60));
    window_->Move(QPoint(120, 90));
    window_->Release(QPoint(120, 90));
    verifyClean("crosshair over the grid");
    window_->Plot();
    verifyClean("plot after the crosshair");
    QVERIFY(window_->ResizeClient(QSize(640, 400)));
    verifyClean("resize");
    window_->Plot();
    verifyClean("plot at the new size");
    QVERIFY(Count(window_->Screen(), GridGrey) > 0);
}

QTEST_MAIN(TestWindowGrid)
#include "test_window_grid.moc"
