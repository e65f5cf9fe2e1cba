// Views far out, drawn as an export draws them: x to 4e6 and y to 1e300 or within
// 1e-300, where a 32-bit float overflows or underflows. The labels are held
// against the view's edges divided out here in 64 bits, and curve 1 against its
// formula, written out here.

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>

#include "export_rig.h"
#include "model/random_source.h"
#include "model/startup.h"
#include "platform/picture/picture_documents.h"
#include "platform/picture/picture_scene.h"
#include "platform/raster/coordinate_map.h"

using namespace export_test;

namespace {

double Curve1(double x) {
    return std::pow(x, 2.0) * std::exp(0.002 * x) + std::sin(6.0 * x);
}
double Curve2(double x) {
    return std::pow(std::abs(x), 2.2) * std::exp(0.002 * x) +
           std::cos(2.0 * x) * std::sin(1.12 * x);
}

// The y range of the curves over the plot's pixel columns, as an automatic view
// finds it: curve 1 at the left edge and the interior steps of both, wherever
// they are finite.
std::pair<double, double> CurveRange(double x0, double x1, int columns) {
    double lo = Curve1(x0);
    double hi = lo;
    const double dx = (x1 - x0) / columns;
    for (const auto curve : {Curve1, Curve2}) {
        for (int i = 1; i < columns; ++i) {
            const double y = curve(x0 + dx * i);
            if (std::isfinite(y)) {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
        }
    }
    return {lo, hi};
}

// The SVG's texts with their places, in document order.
struct Label {
    double x = 0.0;
    double y = 0.0;
    QString text;
};

std::vector<Label> Texts(const QByteArray& svg) {
    std::vector<Label> labels;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("text")) {
            Label label;
            label.x = reader.attributes().value(QLatin1String("x")).toDouble();
            label.y = reader.attributes().value(QLatin1String("y")).toDouble();
            label.text = reader.readElementText().trimmed();
            labels.push_back(label);
        }
    }
    return labels;
}

}  // namespace

class TestFarViews : public QObject {
    Q_OBJECT

private slots:
    void LabelsAndCurvesWhereTheNumbersPutThem_data();
    void LabelsAndCurvesWhereTheNumbersPutThem();
};

void TestFarViews::LabelsAndCurvesWhereTheNumbersPutThem_data() {
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    // Equal: y from the curves.
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("y1");
    QTest::newRow("x to 4e6, y from the curves") << 0.0 << 4e6 << 0.0 << 0.0;
    QTest::newRow("x from -2e6 to 2e6, y from the curves") << -2e6 << 2e6 << 0.0 << 0.0;
    QTest::newRow("x to 40000, y from the curves") << 0.0 << 40000.0 << 0.0 << 0.0;
    QTest::newRow("y from -1e300 to 1e300") << 0.0 << 4.0 << -1e300 << 1e300;
    QTest::newRow("y within 1e-300") << 0.0 << 4.0 << 1e-300 << 2e-300;
    QTest::newRow("x to 3000, y from the curves") << 0.0 << 3000.0 << 0.0 << 0.0;
    QTest::newRow("narrow x, tall y") << 1.906873611 << 1.906873615 << -7749670.74 << 9963883.26;
}

void TestFarViews::LabelsAndCurvesWhereTheNumbersPutThem() {
    QFETCH(double, x0);
    QFETCH(double, x1);
    QFETCH(double, y0);
    QFETCH(double, y1);
    kurvix::Picture picture;
    kurvix::DefaultRandomSource random;
    kurvix::StartUp(picture.scene.state, random);
    picture.scene.plotted = true;
    picture.window = kurvix::FramelessWindow(QSize(564, 341));
    const int columns = static_cast<int>(kurvix::PlotStepCount(picture));
    if (y0 == y1) {
        std::tie(y0, y1) = CurveRange(x0, x1, columns);
    }
    picture.scene.view = kurvix::PlotView{x0, x1, y0, y1};

    // The labels: 5 under the area, 6 left of it, each a finite number within half
    // a step of its place's value, no two alike, none outside the window.
    const std::vector<Label> texts = Texts(kurvix::SvgDocument(picture));
    QVERIFY(texts.size() >= 11);
    const auto value = [](const QString& text) {
        bool ok = false;
        const double parsed = QString(text).replace(QChar(0x2212), QLatin1Char('-')).toDouble(&ok);
        return ok ? parsed : std::nan("");
    };
    for (int i = 0; i < 11; ++i) {
        const bool across = i < 5;
        const int k = across ? i : i - 5;
        const int intervals = across ? 4 : 5;
        // The last label is the far edge itself, which the difference may not hold.
        const double expected = k == intervals ? (across ? x1 : y0)
                                : across       ? x0 + (x1 - x0) * (k / double(intervals))
                                               : y1 - (y1 - y0) * (k / double(intervals));
        const double step = (across ? x1 - x0 : y1 - y0) / intervals;
        const QString& text = texts[static_cast<std::size_t>(i)].text;
        const double shown = value(text);
        QVERIFY2(
            std::isfinite(shown) && std::abs(shown - expected) <= step / 2.0,
            qPrintable(QStringLiteral("label %1 reads %2 for %3").arg(i).arg(text).arg(expected)));
        // Every digit shown is the value's: it is the value rounded at its last one.
        const QString mantissa = text.section(QLatin1Char('e'), 0, 0);
        const int exponent =
            text.contains(QLatin1Char('e')) ? text.section(QLatin1Char('e'), 1).toInt() : 0;
        const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
        const int decimals = point < 0 ? 0 : static_cast<int>(mantissa.size() - point - 1);
        const double lastDigit = std::pow(10.0, exponent - decimals);
        QVERIFY2(std::abs(shown - expected) <=
                     0.5 * lastDigit * (1.0 + 1e-9) + 1e-15 * std::abs(expected),
                 qPrintable(QStringLiteral("label %1 reads %2 for %3")
                                .arg(i)
                                .arg(text)
                                .arg(expected, 0, 'g', 17)));
        if (k > 0) {
            QVERIFY2(text != texts[static_cast<std::size_t>(i - 1)].text, qPrintable(text));
        }
        QVERIFY2(texts[static_cast<std::size_t>(i)].x >= 0.0, qPrintable(text));
    }

    // Curve 1: in every column whose segment the formula puts inside the area, a
    // red pixel within a pixel of the rows it spans.
    QString reason;
    const QImage image = kurvix::PictureImage(picture, reason);
    QVERIFY2(!image.isNull(), qPrintable(reason));
    // The plot area where the layout puts it; its white is checked elsewhere.
    const kurvix::WindowSizes sizes = kurvix::SizesOf(picture.window);
    const kurvix::PictureLayout layout =
        kurvix::LayoutFor(sizes.scaleWidth, sizes.scaleHeight, sizes.width);
    const kurvix::PixelRect place =
        kurvix::PlaceInPixels(layout.left, layout.top, layout.width, layout.height,
                              sizes.twipsPerPixelX, sizes.twipsPerPixelY);
    const QRect plot(place.left, place.top, place.width, place.height);
    QCOMPARE(plot.width(), columns);
    const double dx = (x1 - x0) / columns;
    const auto row = [&](double y) { return (y1 - y) / (y1 - y0) * plot.height(); };
    // The rows the segment of a curve from column c to c + 1 passes, in the area.
    const auto span = [&](double (*curve)(double), int c, int& top, int& bottom) {
        const double a = row(curve(x0 + dx * c));
        const double b = row(curve(x0 + dx * (c + 1)));
        // A point a hair above the bottom edge comes to the surface as a 32-bit
        // float, which may round it onto the edge, where it is cut away.
        if (!std::isfinite(a) || !std::isfinite(b) || std::max(a, b) < 0.0 ||
            std::min(a, b) >= plot.height() - 1e-3) {
            return false;
        }
        top = static_cast<int>(std::floor(std::max(std::min(a, b), 0.0)));
        bottom = static_cast<int>(std::floor(std::min(std::max(a, b), plot.height() - 1.0)));
        return true;
    };
    int checked = 0;
    int missed = 0;
    for (int c = 0; c + 1 < columns; ++c) {
        int top = 0;
        int bottom = 0;
        if (!span(Curve1, c, top, bottom)) {
            continue;
        }
        // Curve 2, drawn after it, covers it where it passes the same rows.
        int top2 = 0;
        int bottom2 = 0;
        const bool covered =
            span(Curve2, c, top2, bottom2) && top2 <= bottom + 1 && bottom2 >= top - 1;
        ++checked;
        bool found = false;
        for (int y = top - 1; y <= bottom + 1 && !found; ++y) {
            for (int x = c - 1; x <= c + 2 && !found; ++x) {
                const QPoint p = plot.topLeft() + QPoint(x, y);
                found = plot.contains(p) && (Reddish(At(image, p.x(), p.y())) ||
                                             (covered && Greenish(At(image, p.x(), p.y()))));
            }
        }
        missed += found ? 0 : 1;
    }
    QVERIFY(checked > 0);
    // Where curve 2 or a sample covers it, it does not show.
    QVERIFY2(missed <= checked / 20,
             qPrintable(QStringLiteral("%1 of %2").arg(missed).arg(checked)));
}

QTEST_MAIN(TestFarViews)
#include "test_far_views.moc"
