#include <QtTest>

#include <cmath>
#include <tuple>
#include <vector>

#include "model/curves.h"
#include "render/plot_curves.h"
#include "support/plot_rig.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

const Colour Red = Rgb(255, 0, 0);
const Colour Green = Rgb(0, 255, 0);

// The curve calls split into polylines: each starts at a SetCurrentPoint and runs
// through the LineTo calls that follow it.
std::vector<std::vector<SurfaceRecord>> Polylines(const std::vector<SurfaceRecord>& calls) {
    std::vector<std::vector<SurfaceRecord>> lines;
    for (const SurfaceRecord& call : calls) {
        if (call.kind == SurfaceCall::SetCurrentPoint) {
            lines.push_back({call});
        } else if (call.kind == SurfaceCall::LineTo) {
            if (lines.empty()) {
                lines.push_back({});  // a segment from nowhere: shows up as a wrong count
            }
            lines.back().push_back(call);
        }
    }
    return lines;
}

// Every segment starts where the one before it (or the move) ended.
bool Contiguous(const std::vector<SurfaceRecord>& line) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double x = i == 1 ? line[0].a : line[i - 1].c;
        const double y = i == 1 ? line[0].b : line[i - 1].d;
        if (line[i].a != x || line[i].b != y) {
            return false;
        }
    }
    return true;
}

bool AllFinite(const std::vector<SurfaceRecord>& calls) {
    for (const SurfaceRecord& call : calls) {
        if (!std::isfinite(call.a) || !std::isfinite(call.b) || !std::isfinite(call.c) ||
            !std::isfinite(call.d)) {
            return false;
        }
    }
    return true;
}

void SetVisible(PlotState& state, int mask) {
    for (int k = 1; k <= 3; ++k) {
        state.CurveVisible[static_cast<std::size_t>(k)] = ((mask >> (k - 1)) & 1) != 0;
    }
}

}  // namespace

class TestPlotCurves : public QObject {
    Q_OBJECT

private slots:
    // What is drawn with the defaults, in order, and with which pen: 20 red dots,
    // 15 green dots, both 4 pixels wide, then a red polyline of StepCount segments
    // and a green one of StepCount - 1, one pixel wide, all into the persistent
    // layer. The pen setters may come in any order; each drawing call carries the
    // pen it was drawn with.
    void defaultsDrawingWithTheirPens() {
        PlotRig rig;
        rig.plotArea.pen.drawStyle = DrawStyle::Dotted;  // must survive untouched
        rig.plotArea.pen.drawMode = DrawMode::Xor;
        const Count steps = 297;
        PlotCurves(rig.context, 0.0, 4.0, steps);

        std::vector<SurfaceRecord> drawn;
        for (const SurfaceRecord& call : rig.plotArea.calls) {
            if (call.kind == SurfaceCall::PSet || call.kind == SurfaceCall::LineTo ||
                call.kind == SurfaceCall::SetCurrentPoint) {
                drawn.push_back(call);
            }
        }
        QCOMPARE(static_cast<int>(drawn.size()), 20 + 15 + 2 + 297 + 296);
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::Line), 0);
        std::size_t n = 0;
        for (const auto& [set, count, colour] : {std::tuple{&rig.state.Samples1, 20, Red},
                                                 std::tuple{&rig.state.Samples2, 15, Green}}) {
            for (int i = 1; i <= count; ++i, ++n) {
                const SamplePoint& p = (*set)[static_cast<std::size_t>(i)];
                QCOMPARE(drawn[n].kind, SurfaceCall::PSet);
                QCOMPARE(drawn[n].a, static_cast<double>(static_cast<float>(p.x)));
                QCOMPARE(drawn[n].b, static_cast<double>(static_cast<float>(p.y)));
                QVERIFY(drawn[n].pen.foreColor == colour);
                QCOMPARE(drawn[n].pen.drawWidth, std::int16_t{4});
                QVERIFY(drawn[n].pen.autoRedraw);
            }
        }
        const double dx = 4.0 / 297.0;
        struct Expected {
            Colour colour;
            double (*curve)(double);
            int segments;
        };
        for (const Expected& e : {Expected{Red, Curve1, 297}, Expected{Green, Curve2, 296}}) {
            QCOMPARE(drawn[n].kind, SurfaceCall::SetCurrentPoint);
            QCOMPARE(drawn[n].a, 0.0);
            QCOMPARE(drawn[n++].b, static_cast<double>(static_cast<float>(e.curve(0.0))));
            for (int i = 1; i <= e.segments; ++i, ++n) {
                const double x = dx * i;
                QCOMPARE(drawn[n].kind, SurfaceCall::LineTo);
                QCOMPARE(drawn[n].c, static_cast<double>(static_cast<float>(x)));
                QCOMPARE(drawn[n].d, static_cast<double>(static_cast<float>(e.curve(x))));
                QVERIFY(drawn[n].pen.foreColor == e.colour);
                QCOMPARE(drawn[n].pen.drawWidth, std::int16_t{1});
                QVERIFY(drawn[n].pen.autoRedraw);
            }
        }
        // Curve 1 ends on XMax, curve 2 one step short of it.
        const auto lines = Polylines(rig.plotArea.calls);
        QCOMPARE(static_cast<float>(lines[0].back().c), 4.0f);
        QCOMPARE(static_cast<float>(lines[1].back().c), static_cast<float>(dx * 296));

        // The pen afterwards: persistent layer, width 1, the last curve's colour,
        // style and mode as they were.
        QVERIFY(rig.plotArea.AutoRedraw());
        QCOMPARE(rig.plotArea.DrawWidth(), std::int16_t{1});
        QVERIFY(rig.plotArea.ForeColor() == Green);
        QCOMPARE(rig.plotArea.GetDrawStyle(), DrawStyle::Dotted);
        QCOMPARE(rig.plotArea.GetDrawMode(), DrawMode::Xor);
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::SetDrawStyle), 0);
        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::SetDrawMode), 0);
    }

    void segmentsPerCurve_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("visibleMask");  // bit k-1 for curve k
        QTest::addColumn<QList<int>>("segments");
        QTest::newRow("defaults") << 297 << 0b011 << QList<int>{297, 296};
        QTest::newRow("one step") << 1 << 0b011 << QList<int>{1, 0};
        QTest::newRow("two steps") << 2 << 0b011 << QList<int>{2, 1};
        QTest::newRow("all three") << 10 << 0b111 << QList<int>{10, 9, 9};
        QTest::newRow("only curve 3") << 10 << 0b100 << QList<int>{9};
        QTest::newRow("none visible") << 10 << 0b000 << QList<int>{};
    }
    void segmentsPerCurve() {
        QFETCH(int, steps);
        QFETCH(int, visibleMask);
        QFETCH(QList<int>, segments);

        PlotRig rig;
        SetVisible(rig.state, visibleMask);
        PlotCurves(rig.context, 0.0, 4.0, static_cast<Count>(steps));

        QCOMPARE(rig.plotArea.CountOf(SurfaceCall::PSet), 35);
        const auto lines = Polylines(rig.plotArea.calls);
        QList<int> found;
        for (const auto& line : lines) {
            found.push_back(static_cast<int>(line.size()) - 1);
        }
        QCOMPARE(found, segments);
        // Each polyline starts at XMin and its segments join end to start.
        for (const auto& line : lines) {
            QCOMPARE(line.front().a, 0.0);
            QVERIFY(Contiguous(line));
        }
    }

    // With one step curve 1 is the single segment from XMin to XMax.
    void oneStepIsOneSegmentAcross() {
        PlotRig rig;
        PlotCurves(rig.context, 0.0, 4.0, 1);
        const auto segments = rig.plotArea.CallsOf(SurfaceCall::LineTo);
        QCOMPARE(segments.size(), std::size_t{1});
        QCOMPARE(segments[0].a, 0.0);
        QCOMPARE(segments[0].b, 0.0);
        QCOMPARE(segments[0].c, 4.0);
        QCOMPARE(segments[0].d, static_cast<double>(static_cast<float>(Curve1(4.0))));
    }

    void noStepsDrawsNothing_data() {
        QTest::addColumn<int>("steps");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("most negative") << -32768;
    }
    void noStepsDrawsNothing() {
        QFETCH(int, steps);
        PlotRig rig;
        PlotCurves(rig.context, 0.0, 4.0, static_cast<Count>(steps));
        QVERIFY(rig.plotArea.calls.empty());
    }

    // A point that has no value (NaN, or past the 64-bit range) breaks the
    // polyline: no segment goes into or out of it.
    void undrawablePointsBreakTheLine_data() {
        QTest::addColumn<double>("xMin");
        QTest::addColumn<double>("xMax");
        QTest::addColumn<int>("visibleMask");
        QTest::addColumn<QList<int>>("segments");
        QTest::addColumn<QList<double>>("startX");
        // Curve 3 is NaN left of 0: it starts at step 5 (x = 0) and runs to step 9.
        QTest::newRow("curve 3 from the left of 0")
            << -0.5 << 0.5 << 0b100 << QList<int>{4} << QList<double>{0.0};
        // Running right to left it stops after reaching x = 0 at step 5.
        QTest::newRow("curve 3 towards the left of 0")
            << 0.5 << -0.5 << 0b100 << QList<int>{5} << QList<double>{0.5};
        // Curves 1 and 2 are defined there; curve 3 breaks as above.
        QTest::newRow("all curves")
            << -0.5 << 0.5 << 0b111 << QList<int>{10, 9, 4} << QList<double>{-0.5, -0.5, 0.0};
    }
    void undrawablePointsBreakTheLine() {
        QFETCH(double, xMin);
        QFETCH(double, xMax);
        QFETCH(int, visibleMask);
        QFETCH(QList<int>, segments);
        QFETCH(QList<double>, startX);

        PlotRig rig;
        SetVisible(rig.state, visibleMask);
        PlotCurves(rig.context, xMin, xMax, 10);

        QVERIFY(AllFinite(rig.plotArea.calls));
        const auto lines = Polylines(rig.plotArea.calls);
        QList<int> found;
        QList<double> starts;
        for (const auto& line : lines) {
            found.push_back(static_cast<int>(line.size()) - 1);
            starts.push_back(line.front().a);
        }
        QCOMPARE(found, segments);
        QCOMPARE(starts, startX);
        // After a break the line starts afresh: no segment comes from a point
        // before it.
        for (const auto& line : lines) {
            QVERIFY(Contiguous(line));
        }
    }

    // A segment to a point far outside the area is drawn to the edge of the box
    // around it (the area and 64 times its extent on each side), where a 32-bit
    // float still holds it; past the 64-bit range (x > 354,891 for curve 1) the
    // line breaks.
    void farPointsAreDrawnToTheBoxsEdge() {
        PlotRig rig;
        SetVisible(rig.state, 0b001);
        rig.plotArea.Scale(0.0, 20.0, 1e6, 0.0);
        rig.ClearRecords();
        PlotCurves(rig.context, 0.0, 1e6, 10);
        const auto lines = Polylines(rig.plotArea.calls);
        QCOMPARE(lines.size(), std::size_t{1});
        QCOMPARE(lines[0].size(), std::size_t{2});
        QCOMPARE(lines[0][0].a, 0.0);
        QCOMPARE(lines[0][0].b, 0.0);
        // From (0, 0) towards (1e5, 1e10 e^200 + sin 6e5), cut at y = 20 + 64 * 20.
        const double far = 1e10 * std::exp(200.0) + std::sin(6e5);
        QCOMPARE(lines[0][1].d, 1300.0);
        QCOMPARE(lines[0][1].c, static_cast<double>(static_cast<float>(1e5 * 1300.0 / far)));
    }

    void sampleCountsAreClamped_data() {
        QTest::addColumn<int>("count1");
        QTest::addColumn<int>("count2");
        QTest::addColumn<int>("dots1");
        QTest::addColumn<int>("dots2");
        QTest::newRow("defaults") << 20 << 15 << 20 << 15;
        QTest::newRow("full sets") << 300 << 300 << 300 << 300;
        QTest::newRow("beyond the table") << 301 << 32767 << 300 << 300;
        QTest::newRow("negative") << -1 << -32768 << 0 << 0;
    }
    void sampleCountsAreClamped() {
        QFETCH(int, count1);
        QFETCH(int, count2);
        QFETCH(int, dots1);
        QFETCH(int, dots2);

        PlotRig rig;
        rig.state.SampleCount[1] = static_cast<Count>(count1);
        rig.state.SampleCount[2] = static_cast<Count>(count2);
        PlotCurves(rig.context, 0.0, 4.0, 10);

        int red = 0;
        int green = 0;
        for (const SurfaceRecord& dot : rig.plotArea.CallsOf(SurfaceCall::PSet)) {
            (dot.pen.foreColor == Red ? red : green) += 1;
        }
        QCOMPARE(red, dots1);
        QCOMPARE(green, dots2);
    }

    // Drawn twice, the same calls come twice: the picture does not change.
    void drawnTwiceIsTheSame() {
        PlotRig rig;
        PlotCurves(rig.context, 0.0, 4.0, 50);
        const auto first = rig.plotArea.calls;
        rig.plotArea.calls.clear();
        PlotCurves(rig.context, 0.0, 4.0, 50);
        const auto& second = rig.plotArea.calls;
        QCOMPARE(second.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            QCOMPARE(second[i].kind, first[i].kind);
            QVERIFY(second[i].a == first[i].a && second[i].b == first[i].b &&
                    second[i].c == first[i].c && second[i].d == first[i].d);
        }
    }
};

QTEST_APPLESS_MAIN(TestPlotCurves)
#include "test_plot_curves.moc"
