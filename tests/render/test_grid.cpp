#include <QtTest>

#include <vector>

#include "render/grid.h"
#include "support/plot_rig.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

const Colour GridGrey = Rgb(80, 80, 80);
const Colour Black = Rgb(0, 0, 0);

struct Segment {
    float x1, y1, x2, y2;
};

// The plot area after a plot of x 0..4 and y 20 (top) .. -5 (bottom): grid steps
// of 1 and -5, tick steps of 0.2 and -1, ticks 0.08 and 0.5 long. The pen is set
// to width 3 and exclusive-or, which the grid must leave alone.
struct GridRig : PlotRig {
    GridRig() {
        plotArea.Scale(0.0, 20.0, 4.0, -5.0);
        plotArea.SetAutoRedraw(true);
        plotArea.SetDrawWidth(3);
        plotArea.SetDrawMode(DrawMode::Xor);
        ClearRecords();
    }
};

void CompareLines(const std::vector<SurfaceRecord>& lines, std::size_t from,
                  const std::vector<Segment>& expected, DrawStyle style, Colour colour) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SurfaceRecord& line = lines[from + i];
        const Segment& e = expected[i];
        QCOMPARE(static_cast<float>(line.a), e.x1);
        QCOMPARE(static_cast<float>(line.b), e.y1);
        QCOMPARE(static_cast<float>(line.c), e.x2);
        QCOMPARE(static_cast<float>(line.d), e.y2);
        QCOMPARE(line.pen.drawStyle, style);
        QVERIFY(line.pen.foreColor == colour);
        QVERIFY(!line.pen.autoRedraw);
        QCOMPARE(line.pen.drawWidth, std::int16_t{3});
        QCOMPARE(line.pen.drawMode, DrawMode::Xor);
    }
}

}  // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    // 4 vertical and 5 horizontal dotted lines, then 20 bottom and 25 left ticks,
    // all on the screen layer.
    void defaultsAfterAPlot() {
        GridRig rig;
        DrawGrid(rig.context);

        const auto& calls = rig.plotArea.calls;
        QCOMPARE(calls.front().kind, SurfaceCall::SetAutoRedraw);
        QCOMPARE(calls.front().a, 0.0);
        QVERIFY(!rig.plotArea.AutoRedraw());
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::SetDrawWidth), 0);
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::SetDrawMode), 0);
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::SetCurrentPoint), 0);

        const auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{4 + 5 + 20 + 25});

        std::vector<Segment> vertical, horizontal, bottom, left;
        for (int k = 1; k <= 4; ++k) {
            const auto x = static_cast<float>(k);
            vertical.push_back({x, 20.0f, x, -5.0f});
        }
        for (int k = 1; k <= 5; ++k) {
            const auto y = 20.0f - 5.0f * static_cast<float>(k);
            horizontal.push_back({0.0f, y, 4.0f, y});
        }
        for (int k = 1; k <= 20; ++k) {
            const float x = 0.2f * static_cast<float>(k);
            bottom.push_back({x, -5.0f, x, -4.5f});  // pointing up into the area
        }
        for (int k = 1; k <= 25; ++k) {
            const float y = 20.0f - static_cast<float>(k);
            left.push_back({0.0f, y, 0.08f, y});  // pointing right into the area
        }
        CompareLines(lines, 0, vertical, DrawStyle::Dotted, GridGrey);
        CompareLines(lines, 4, horizontal, DrawStyle::Dotted, GridGrey);
        CompareLines(lines, 9, bottom, DrawStyle::Solid, Black);
        CompareLines(lines, 29, left, DrawStyle::Solid, Black);

        // The last line and tick of each direction lie on the right and bottom edges.
        QCOMPARE(static_cast<float>(lines[3].a), 4.0f);
        QCOMPARE(static_cast<float>(lines[8].b), -5.0f);
        QCOMPARE(static_cast<float>(lines[28].a), 4.0f);
        QCOMPARE(static_cast<float>(lines[53].b), -5.0f);
    }

    // Before any plot the area has its default coordinates, twips with y growing
    // downwards: the bottom ticks point out of the area.
    void beforeAnyPlot() {
        PlotRig rig;
        rig.plotArea.Move(1200, 375, 4500, 3000);
        rig.ClearRecords();
        DrawGrid(rig.context);

        const auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(lines.size(), std::size_t{54});
        // Vertical lines every 1125 twips over the full height.
        QCOMPARE(static_cast<float>(lines[0].a), 1125.0f);
        QCOMPARE(static_cast<float>(lines[0].b), 0.0f);
        QCOMPARE(static_cast<float>(lines[0].d), 3000.0f);
        // Horizontal lines every 600 twips.
        QCOMPARE(static_cast<float>(lines[4].b), 600.0f);
        QCOMPARE(static_cast<float>(lines[4].c), 4500.0f);
        // Bottom ticks from the bottom edge 60 twips further down.
        QCOMPARE(static_cast<float>(lines[9].a), 225.0f);
        QCOMPARE(static_cast<float>(lines[9].b), 3000.0f);
        QCOMPARE(static_cast<float>(lines[9].d), 3060.0f);
        // Left ticks 90 twips long, every 120 twips.
        QCOMPARE(static_cast<float>(lines[29].b), 120.0f);
        QCOMPARE(static_cast<float>(lines[29].c), 90.0f);
        QVERIFY(!rig.plotArea.AutoRedraw());
    }

    // Fewer than two positions leave that direction without lines and ticks.
    void divisions_data() {
        QTest::addColumn<int>("xDivisions");
        QTest::addColumn<int>("yDivisions");
        QTest::addColumn<int>("verticalLines");
        QTest::addColumn<int>("horizontalLines");
        QTest::addColumn<int>("bottomTicks");
        QTest::addColumn<int>("leftTicks");
        QTest::newRow("defaults") << 5 << 6 << 4 << 5 << 20 << 25;
        QTest::newRow("two each") << 2 << 2 << 1 << 1 << 5 << 5;
        QTest::newRow("one x") << 1 << 6 << 0 << 5 << 0 << 25;
        QTest::newRow("no y") << 5 << 0 << 4 << 0 << 20 << 0;
        QTest::newRow("negative") << -1 << -7 << 0 << 0 << 0 << 0;
    }
    void divisions() {
        QFETCH(int, xDivisions);
        QFETCH(int, yDivisions);
        QFETCH(int, verticalLines);
        QFETCH(int, horizontalLines);
        QFETCH(int, bottomTicks);
        QFETCH(int, leftTicks);

        GridRig rig;
        rig.state.XDivisions = static_cast<Count>(xDivisions);
        rig.state.YDivisions = static_cast<Count>(yDivisions);
        DrawGrid(rig.context);

        int vertical = 0, horizontal = 0, bottom = 0, left = 0;
        for (const SurfaceRecord& line : rig.plotArea.CallsOf(SurfaceCall::Line)) {
            const bool dotted = line.pen.drawStyle == DrawStyle::Dotted;
            const bool isVertical = line.a == line.c;
            if (dotted) {
                (isVertical ? vertical : horizontal) += 1;
            } else {
                (isVertical ? bottom : left) += 1;
            }
        }
        QCOMPARE(vertical, verticalLines);
        QCOMPARE(horizontal, horizontalLines);
        QCOMPARE(bottom, bottomTicks);
        QCOMPARE(left, leftTicks);
        QVERIFY(!rig.plotArea.AutoRedraw());
    }

    // Grid lines fall under the tick labels: the same divisions of the same scale.
    void linesMatchLabelPositions() {
        GridRig rig;
        rig.state.XDivisions = 3;
        rig.state.YDivisions = 3;
        DrawGrid(rig.context);
        const auto lines = rig.plotArea.CallsOf(SurfaceCall::Line);
        QCOMPARE(static_cast<float>(lines[0].a), 2.0f);   // the middle x label, 2.00
        QCOMPARE(static_cast<float>(lines[2].b), 7.5f);   // the middle y label, 7.50
        QCOMPARE(static_cast<float>(lines[3].b), -5.0f);  // the bottom one, -5.00
    }
};

QTEST_APPLESS_MAIN(TestGrid)
#include "test_grid.moc"
