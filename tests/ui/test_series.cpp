// A plot of two made-up series, one of each kind: a line sampled at every pixel
// column, y = 2x + 1, and three stored points. Exactly their calls are drawn, in
// the frame their own y range gives; hiding one takes its calls away and its
// values out of the y range.

#include <QtTest>
#include <memory>
#include <vector>

#include "form_rig.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

const Colour Blue = Rgb(0, 0, 255);
const Colour Magenta = Rgb(255, 0, 255);

SeriesList TwoSeries(bool lineShown, bool pointsShown) {
    Series line;
    line.name = "2x + 1";
    line.colour = Blue;
    line.style = SeriesStyle::Line;
    line.visible = lineShown;
    line.function = [](double x) { return 2.0 * x + 1.0; };
    Series points;
    points.name = "measured";
    points.colour = Magenta;
    points.style = SeriesStyle::Points;
    points.visible = pointsShown;
    // The last lies right of the x range: drawn where it lies, out of the y range.
    SetPoints(points, ColumnsOf({{0.5, 5.0}, {1.5, 3.0}, {9.0, 100.0}}));
    return {line, points};
}

// The plot area's calls after its Scale: the series' drawing alone.
std::vector<SurfaceRecord> DrawnAfterScale(const RecordingSurface& plotArea, double scale[4]) {
    std::vector<SurfaceRecord> drawn;
    bool scaled = false;
    for (const SurfaceRecord& call : plotArea.calls) {
        if (call.kind == SurfaceCall::Scale) {
            scale[0] = call.a;
            scale[1] = call.b;
            scale[2] = call.c;
            scale[3] = call.d;
            scaled = true;
            drawn.clear();
            continue;
        }
        if (scaled) {
            drawn.push_back(call);
        }
    }
    return drawn;
}

// The 32-bit float the surface is handed, read back.
double AsFloat(double value) {
    volatile float handed = static_cast<float>(value);
    return static_cast<double>(handed);
}

struct Expected {
    SurfaceCall kind;
    double a = 0.0;
    double b = 0.0;
};

}  // namespace

class TestSeries : public QObject {
    Q_OBJECT

private slots:
    void ExactlyTheSeriesCallsAreDrawn_data();
    void ExactlyTheSeriesCallsAreDrawn();
    void StoredPointsAsALineAndSampledOnesAsDots();
};

void TestSeries::ExactlyTheSeriesCallsAreDrawn_data() {
    QTest::addColumn<bool>("lineShown");
    QTest::addColumn<bool>("pointsShown");
    // The y range each leaves: the line's 1 .. 9 over x = 0 .. 4, the two points
    // inside that x range 3 .. 5.
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    QTest::newRow("both") << true << true << 1.0 << 9.0;
    QTest::newRow("the line hidden") << false << true << 3.0 << 5.0;
    QTest::newRow("the points hidden") << true << false << 1.0 << 9.0;
}

void TestSeries::ExactlyTheSeriesCallsAreDrawn() {
    QFETCH(bool, lineShown);
    QFETCH(bool, pointsShown);
    QFETCH(double, bottom);
    QFETCH(double, top);
    FormRig rig;
    rig.handlers.SetSeries(TwoSeries(lineShown, pointsShown));
    rig.ClearRecords();
    rig.handlers.PlotCommand();

    // The view: x from 0 to 4 (the plot's x range), y the series' range, measured
    // from its centre in units of the powers of two below its extents.
    const int columns = rig.handlers.Scene().scale.stepCount;
    QCOMPARE(columns, 451);
    const double originX = 2.0;
    const double originY = (bottom + top) / 2.0;
    const double unitX = 4.0;
    const double unitY = std::ldexp(1.0, std::ilogb(top - bottom));
    const auto sx = [&](double x) { return AsFloat((x - originX) / unitX); };
    const auto sy = [&](double y) { return AsFloat((y - originY) / unitY); };

    double scale[4] = {};
    const std::vector<SurfaceRecord> drawn = DrawnAfterScale(rig.plotArea, scale);
    QCOMPARE(scale[0], (0.0 - originX) / unitX);
    QCOMPARE(scale[1], (top - originY) / unitY);
    QCOMPARE(scale[2], (4.0 - originX) / unitX);
    QCOMPARE(scale[3], (bottom - originY) / unitY);

    std::vector<Expected> expected{{SurfaceCall::SetAutoRedraw, 1.0}};
    if (lineShown) {
        expected.push_back({SurfaceCall::SetDrawWidth, 1.0});
        expected.push_back({SurfaceCall::SetForeColor});
        expected.push_back({SurfaceCall::SetCurrentPoint, sx(0.0), sy(1.0)});
        // One segment per pixel column, to the right end.
        const double dx = 4.0 / columns;
        for (int i = 1; i <= columns; ++i) {
            const double x = dx * i;
            expected.push_back({SurfaceCall::LineTo, sx(x), sy(2.0 * x + 1.0)});
        }
    }
    if (pointsShown) {
        expected.push_back({SurfaceCall::SetForeColor});
        expected.push_back({SurfaceCall::SetDrawWidth, 4.0});
        for (const SamplePoint p : {SamplePoint{0.5, 5.0}, {1.5, 3.0}, {9.0, 100.0}}) {
            expected.push_back({SurfaceCall::PSet, sx(p.x), sy(p.y)});
        }
        // The pen is left thin.
        expected.push_back({SurfaceCall::SetDrawWidth, 1.0});
    }
    QCOMPARE(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const SurfaceRecord& call = drawn[i];
        QCOMPARE(static_cast<int>(call.kind), static_cast<int>(expected[i].kind));
        switch (call.kind) {
            case SurfaceCall::SetForeColor:
                QVERIFY(call.pen.foreColor ==
                        (i + 1 < drawn.size() && drawn[i + 1].kind == SurfaceCall::SetCurrentPoint
                             ? Blue
                             : Magenta));
                break;
            case SurfaceCall::LineTo:
                QCOMPARE(call.c, expected[i].a);
                QCOMPARE(call.d, expected[i].b);
                break;
            default:
                QCOMPARE(call.a, expected[i].a);
                if (call.kind != SurfaceCall::SetDrawWidth &&
                    call.kind != SurfaceCall::SetAutoRedraw) {
                    QCOMPARE(call.b, expected[i].b);
                }
                break;
        }
    }
}

// Stored points drawn as a line run through them in their order; a sampled series
// drawn as both has its line, then a dot at every x step.
void TestSeries::StoredPointsAsALineAndSampledOnesAsDots() {
    SeriesList list = TwoSeries(true, true);
    list[0].style = SeriesStyle::Both;
    list[1].style = SeriesStyle::Line;
    FormRig rig;
    rig.handlers.SetSeries(list);
    rig.ClearRecords();
    rig.handlers.PlotCommand();
    const int columns = rig.handlers.Scene().scale.stepCount;
    double scale[4] = {};
    std::vector<SurfaceCall> kinds;
    for (const SurfaceRecord& call : DrawnAfterScale(rig.plotArea, scale)) {
        kinds.push_back(call.kind);
    }
    std::vector<SurfaceCall> expected{SurfaceCall::SetAutoRedraw, SurfaceCall::SetDrawWidth,
                                      SurfaceCall::SetForeColor, SurfaceCall::SetCurrentPoint};
    expected.insert(expected.end(), static_cast<std::size_t>(columns), SurfaceCall::LineTo);
    expected.push_back(SurfaceCall::SetDrawWidth);
    expected.insert(expected.end(), static_cast<std::size_t>(columns) + 1, SurfaceCall::PSet);
    // The points' line: the pen thin again, through the three in order.
    expected.insert(expected.end(),
                    {SurfaceCall::SetDrawWidth, SurfaceCall::SetForeColor,
                     SurfaceCall::SetCurrentPoint, SurfaceCall::LineTo, SurfaceCall::LineTo});
    QCOMPARE(kinds.size(), expected.size());
    QVERIFY(kinds == expected);
}

QTEST_APPLESS_MAIN(TestSeries)
#include "test_series.moc"
