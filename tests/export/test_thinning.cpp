// A line through many points is drawn from the first, lowest, highest and last
// point of each pixel column. Drawn so and drawn segment by segment, on the same
// surface of the window's own raster code, the pictures do not differ by a pixel:
// random walks, a sine, steps, single spikes, gaps, series that start and end
// inside a column, lines leaving the area, a log axis, and views in which a
// column holds one point, two, or a hundred thousand.

#include <QtTest>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "data/data_plot.h"
#include "platform/picture/picture_scene.h"

using namespace kurvix;

Q_DECLARE_METATYPE(std::shared_ptr<const kurvix::DataPlot>)
Q_DECLARE_METATYPE(std::optional<kurvix::PlotView>)

namespace {

struct Data {
    std::vector<double> x;
    std::vector<double> y;
};

Data Walk(std::size_t rows, unsigned seed) {
    Data data;
    std::mt19937_64 random(seed);
    std::normal_distribution<double> step(0.0, 1.0);
    double y = 0.0;
    for (std::size_t i = 0; i < rows; ++i) {
        y += step(random);
        data.x.push_back(static_cast<double>(i));
        data.y.push_back(y);
    }
    return data;
}

std::shared_ptr<const DataPlot> PlotOf(const Data& data, AxisScales scales = {}) {
    auto table = std::make_shared<Table>();
    table->source = "made.csv";
    table->rows = data.x.size();
    table->columns.resize(2);
    table->columns[0].name = "x";
    table->columns[0].values.assign(data.x.begin(), data.x.end());
    table->columns[1].name = "y";
    table->columns[1].values.assign(data.y.begin(), data.y.end());
    PlotRequest request;
    request.scales = scales;
    std::string error;
    std::optional<DataPlot> plot = MakeDataPlot({table}, request, error, nullptr);
    return plot ? std::make_shared<const DataPlot>(std::move(*plot)) : nullptr;
}

QImage Drawn(const std::shared_ptr<const DataPlot>& data, const std::optional<PlotView>& view,
             Thinning thinning) {
    Picture picture;
    AdoptData(picture.scene, data);
    picture.scene.plotted = true;
    picture.scene.view = view;
    picture.scene.thinning = thinning;
    picture.window = FramelessWindow(QSize(564, 341));
    QString reason;
    return PictureImage(picture, reason);
}

}  // namespace

class TestThinning : public QObject {
    Q_OBJECT

private slots:
    void thinnedIsEverySegment_data();
    void thinnedIsEverySegment();
    void aColumnKeepsAtMostFourPoints();
};

void TestThinning::thinnedIsEverySegment_data() {
    QTest::addColumn<std::shared_ptr<const DataPlot>>("data");
    QTest::addColumn<std::optional<PlotView>>("view");

    const Data walk = Walk(200000, 7);
    QTest::newRow("a random walk") << PlotOf(walk) << std::optional<PlotView>();

    Data sine;
    Data steps;
    Data spikes;
    for (int i = 0; i < 150000; ++i) {
        const double x = i * 0.01;
        sine.x.push_back(x);
        sine.y.push_back(std::sin(x / 7.0));
        steps.x.push_back(x);
        steps.y.push_back(static_cast<double>((i / 7919) % 5));
        spikes.x.push_back(x);
        spikes.y.push_back(i == 40000 ? 1000.0 : i == 90001 ? -700.0 : 0.0);
    }
    QTest::newRow("a sine") << PlotOf(sine) << std::optional<PlotView>();
    QTest::newRow("steps") << PlotOf(steps) << std::optional<PlotView>();
    QTest::newRow("single spikes") << PlotOf(spikes) << std::optional<PlotView>();

    // A gap every 997 rows, and rows with neither x nor y (blank lines).
    Data gaps = walk;
    for (std::size_t i = 500; i < gaps.y.size(); i += 997) {
        gaps.y[i] = std::nan("");
    }
    for (std::size_t i = 1234; i < gaps.y.size(); i += 4321) {
        gaps.x[i] = std::nan("");
        gaps.y[i] = std::nan("");
    }
    QTest::newRow("gaps") << PlotOf(gaps) << std::optional<PlotView>();

    // Wider than the data: it starts and ends inside a column.
    QTest::newRow("starting and ending inside a column")
        << PlotOf(walk) << std::optional<PlotView>(PlotView{-123.4, 200077.7, -800.0, 800.0});
    // Lines that leave the area at the top and the bottom.
    QTest::newRow("leaving the area")
        << PlotOf(walk) << std::optional<PlotView>(PlotView{0.0, 200000.0, -50.0, 50.0});
    // The plot area is about 480 columns wide: views of 480, 960 and 3000 rows.
    QTest::newRow("one point a column")
        << PlotOf(walk) << std::optional<PlotView>(PlotView{1000.25, 1480.25, -400.0, 400.0});
    QTest::newRow("two points a column")
        << PlotOf(walk) << std::optional<PlotView>(PlotView{1000.25, 1960.25, -400.0, 400.0});
    QTest::newRow("six points a column")
        << PlotOf(walk) << std::optional<PlotView>(PlotView{50000.5, 53000.5, -400.0, 400.0});

    // A hundred thousand points within one unit of x, then a thousand a unit apart.
    Data dense;
    std::mt19937_64 random(11);
    std::normal_distribution<double> step(0.0, 1.0);
    double y = 0.0;
    for (int i = 0; i < 101000; ++i) {
        y += step(random);
        dense.x.push_back(i < 100000 ? 5.0 + i * 1e-5 : 6.0 + (i - 100000));
        dense.y.push_back(y);
    }
    QTest::newRow("a hundred thousand points in a column")
        << PlotOf(dense) << std::optional<PlotView>(PlotView{0.0, 1100.0, -600.0, 600.0});

    // On a log y axis, with values of 0 or less among them: gaps there.
    Data positive = walk;
    for (std::size_t i = 0; i < positive.y.size(); ++i) {
        positive.y[i] = i % 5003 == 17 ? 0.0 : std::exp(walk.y[i] / 100.0);
    }
    QTest::newRow("a log y axis") << PlotOf(positive, AxisScales{false, true})
                                  << std::optional<PlotView>();

    // Unsorted: a scatter of dots, one drawn for each place taken.
    Data scatter;
    std::uniform_real_distribution<double> anywhere(0.0, 100.0);
    for (int i = 0; i < 200000; ++i) {
        scatter.x.push_back(anywhere(random));
        scatter.y.push_back(anywhere(random) * anywhere(random) / 100.0);
    }
    QTest::newRow("a scatter") << PlotOf(scatter) << std::optional<PlotView>();
    QTest::newRow("a scatter, zoomed")
        << PlotOf(scatter) << std::optional<PlotView>(PlotView{40.0, 45.0, 10.0, 14.0});
}

void TestThinning::thinnedIsEverySegment() {
    QFETCH(std::shared_ptr<const DataPlot>, data);
    QFETCH(std::optional<PlotView>, view);
    QVERIFY(data != nullptr);
    const QImage every = Drawn(data, view, Thinning::Never);
    const QImage thinned = Drawn(data, view, Thinning::Always);
    QVERIFY(!every.isNull() && every.size() == thinned.size());
    int differing = 0;
    QPoint first(-1, -1);
    int line = 0;
    const QRgb blue = qRgb(0, 114, 178);
    for (int y = 0; y < every.height(); ++y) {
        for (int x = 0; x < every.width(); ++x) {
            if (every.pixel(x, y) != thinned.pixel(x, y)) {
                first = differing++ == 0 ? QPoint(x, y) : first;
            }
            line += every.pixel(x, y) == blue ? 1 : 0;
        }
    }
    if (differing != 0 && qEnvironmentVariableIsSet("THINNING_DUMP")) {
        every.save(QStringLiteral("/tmp/every.png"));
        thinned.save(QStringLiteral("/tmp/thinned.png"));
    }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at (%2, %3)")
                                            .arg(differing)
                                            .arg(first.x())
                                            .arg(first.y())));
    // The line is there to compare: at least a pixel in most columns.
    QVERIFY2(line > 300, qPrintable(QString::number(line)));
}

void TestThinning::aColumnKeepsAtMostFourPoints() {
    // Columns one unit of x wide: 100 points in each of 1,000 columns, with a
    // gap in every tenth column.
    std::vector<SamplePoint> points;
    for (int i = 0; i < 100000; ++i) {
        const bool gap = (i / 100) % 10 == 3 && i % 100 == 50;
        points.push_back({i / 100.0, gap ? std::nan("") : std::sin(i * 0.37) * 100.0});
    }
    const PointColumns columns = ColumnsOf(points);
    const ExtremaIndex extrema(columns, false);
    const auto thinned = ThinnedLine(
        columns, extrema, false, false,
        [](double x) { return static_cast<std::int64_t>(std::floor(x)); }, 0, 999);
    QVERIFY(thinned.has_value());
    // Four a column, twice four and a break where a gap splits one.
    QVERIFY2(thinned->size() <= 1000 * 4 + 100 * 5, qPrintable(QString::number(thinned->size())));
    // Each column's lowest and highest values are among its points.
    double low = INFINITY;
    double high = -INFINITY;
    for (const SamplePoint& point : *thinned) {
        if (point.x >= 500.0 && point.x < 501.0) {
            low = std::min(low, point.y);
            high = std::max(high, point.y);
        }
    }
    double wantLow = INFINITY;
    double wantHigh = -INFINITY;
    for (int i = 50000; i < 50100; ++i) {
        wantLow = std::min(wantLow, std::sin(i * 0.37) * 100.0);
        wantHigh = std::max(wantHigh, std::sin(i * 0.37) * 100.0);
    }
    QCOMPARE(low, wantLow);
    QCOMPARE(high, wantHigh);
}

QTEST_MAIN(TestThinning)
#include "test_thinning.moc"
