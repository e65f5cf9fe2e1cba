/*
 * Checks the conversion between an area's own coordinates and pixel positions in three modes:
 * twips, pixels and a user scale. Make sets the area's size and then chooses the mode; data rows
 * give the expected scale and a point in both systems. The ToPixel and FromPixel methods undo each
 * other as long as scale and area both have extent. Without it the former give NaN and the latter
 * the scale's edge.
 */
#include <QtTest>

#include <algorithm>
#include <cmath>

#include "platform/raster/coordinate_map.h"

using namespace kurvix;

namespace {

// UserUpwards is a user scale too, with a top value larger than the bottom one, so that a negative
// height is covered.
enum class Setup { Twips, Pixels, User, UserUpwards };

CoordinateMap Make(Setup setup, int width, int height) {
    CoordinateMap map;
    map.SetTwipsPerPixel(15.0, 15.0);
    map.SetPixelSize(width, height);
    switch (setup) {
        // Twips is the mode of a new map, so there is nothing to call.
        case Setup::Twips:
            break;
        case Setup::Pixels:
            map.SetPixelMode();
            break;
        case Setup::User:
            // The arguments are two corners, left, top, right and bottom, not sizes: -2 to 2 gives
            // a width of 4 and 1 to 3 a height of 2.
            map.SetUserScale(-2.0, 1.0, 2.0, 3.0);
            break;
        case Setup::UserUpwards:
            map.SetUserScale(0.0, 21.24, 4.0, -0.415);
            break;
    }
    return map;
}

}  // namespace

class TestCoordinateMap : public QObject {
    Q_OBJECT

private slots:
    void twipsPerPixel() {
        // An inch has 1440 twips, so the factor is 1440 / dpi: 1440 / 96 = 15, 1440 / 120 = 12 and
        // 1440 / 144 = 10.
        QCOMPARE(CoordinateMap::TwipsPerPixel(96.0), 15.0);
        QCOMPARE(CoordinateMap::TwipsPerPixel(120.0), 12.0);
        QCOMPARE(CoordinateMap::TwipsPerPixel(144.0), 10.0);
        // A density of 0 has no quotient; the result is then the factor for 96 dpi.
        QCOMPARE(CoordinateMap::TwipsPerPixel(0.0), 15.0);
    }

    // The scale each mode reports on a 200 x 100 pixel area, where its corners land
    // and that pixel positions map back.
    void scaleAndBothDirections_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("py");
        // 200 * 15 = 3000 and 100 * 15 = 1500 twips; x = 750 lies at 750 / 15 = 50 pixels.
        QTest::newRow("twips") << int(Setup::Twips) << 0.0 << 0.0 << 3000.0 << 1500.0 << 750.0
                               << 1500.0 << 50.0 << 100.0;
        QTest::newRow("pixels") << int(Setup::Pixels) << 0.0 << 0.0 << 200.0 << 100.0 << 12.5
                                << 99.0 << 12.5 << 99.0;
        // x = 0 is halfway from -2 to 2, at pixel 100 of 200. y = 1.5 is a quarter of the way from
        // 1 to 3, at pixel 25 of 100.
        QTest::newRow("user") << int(Setup::User) << -2.0 << 1.0 << 4.0 << 2.0 << 0.0 << 1.5
                              << 100.0 << 25.0;
        // y grows upwards: the top edge holds the largest value.
        QTest::newRow("user upwards") << int(Setup::UserUpwards) << 0.0 << 21.24 << 4.0
                                      << (-0.415 - 21.24) << 4.0 << -0.415 << 200.0 << 100.0;
    }
    void scaleAndBothDirections() {
        QFETCH(int, setup);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, px);
        QFETCH(double, py);
        const CoordinateMap map = Make(Setup(setup), 200, 100);
        QCOMPARE(map.Left(), left);
        QCOMPARE(map.Top(), top);
        QCOMPARE(map.Width(), width);
        QCOMPARE(map.Height(), height);
        // The left/top edge is pixel position 0, the right/bottom edge the size.
        QCOMPARE(map.ToPixelX(left), 0.0);
        QCOMPARE(map.ToPixelY(top), 0.0);
        // Top plus Height is the bottom edge even when the height is negative: 21.24 - 21.655 =
        // -0.415 maps to 100. Such sums can round, hence the tolerance.
        QVERIFY(std::abs(map.ToPixelX(left + width) - 200.0) < 1e-9);
        QVERIFY(std::abs(map.ToPixelY(top + height) - 100.0) < 1e-9);
        QVERIFY(std::abs(map.ToPixelX(x) - px) < 1e-9);
        QVERIFY(std::abs(map.ToPixelY(y) - py) < 1e-9);
        QVERIFY(std::abs(map.FromPixelX(px) - x) < 1e-9);
        QVERIFY(std::abs(map.FromPixelY(py) - y) < 1e-9);
        // Fractions must survive the round trip, so neither direction may round to whole pixels.
        // Halving p keeps y inside the height of 100: 199.75 / 2 = 99.875.
        for (const double p : {0.0, 0.5, 37.25, 199.75}) {
            QVERIFY(std::abs(map.ToPixelX(map.FromPixelX(p)) - p) < 1e-9);
            QVERIFY(std::abs(map.ToPixelY(map.FromPixelY(p / 2)) - p / 2) < 1e-9);
        }
    }

    // Twips and pixels follow the area's size; a user scale keeps its edges and
    // stretches over the new size.
    void resize_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("pixelOfX");  // ToPixelX(x) after the resize
        QTest::addColumn<double>("x");
        // 400 * 15 = 6000 and 25 * 15 = 375, while 150 twips are still 10 pixels.
        QTest::newRow("twips") << int(Setup::Twips) << 6000.0 << 375.0 << 10.0 << 150.0;
        QTest::newRow("pixels") << int(Setup::Pixels) << 400.0 << 25.0 << 150.0 << 150.0;
        // x = 2 is the right edge, so it moves from pixel 200 to pixel 400 while the width stays
        // 4.
        QTest::newRow("user") << int(Setup::User) << 4.0 << 2.0 << 400.0 << 2.0;
    }
    void resize() {
        QFETCH(int, setup);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, pixelOfX);
        QFETCH(double, x);
        CoordinateMap map = Make(Setup(setup), 200, 100);
        // The width doubles and the height shrinks to a quarter, so an axis that followed the
        // wrong side would show.
        map.SetPixelSize(400, 25);
        QCOMPARE(map.PixelWidth(), 400);
        QCOMPARE(map.Width(), width);
        QCOMPARE(map.Height(), height);
        QVERIFY(std::abs(map.ToPixelX(x) - pixelOfX) < 1e-9);
        QVERIFY(std::abs(map.ToPixelY(map.Top() + map.Height()) - 25.0) < 1e-9);
    }

    // A scale or an area without extent maps to nothing drawable (NaN), and a mouse
    // position to the scale's edge, never to a division by zero. Negative sizes
    // count as none.
    void noExtent_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("zeroScale");
        QTest::addColumn<bool>("yDrawable");  // ToPixelY gives a number
        QTest::addColumn<double>("userX");    // FromPixelX(10)
        QTest::addColumn<double>("userY");    // FromPixelY(10)
        QTest::newRow("zero size") << 0 << 0 << false << false << 0.0 << 0.0;
        // The axes are judged separately: with a height of 50, y still converts, and 10 pixels are
        // 10 * 15 = 150 twips at a new map's factor.
        QTest::newRow("zero width") << 0 << 50 << false << true << 0.0 << 150.0;
        QTest::newRow("negative size") << -5 << -7 << false << false << 0.0 << 0.0;
        // The area has pixels, but both corners of the scale are the same point, so position 10
        // reads as that point.
        QTest::newRow("zero-width scale") << 200 << 100 << true << false << 5.0 << 3.0;
    }
    void noExtent() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, zeroScale);
        QFETCH(bool, yDrawable);
        QFETCH(double, userX);
        QFETCH(double, userY);
        CoordinateMap map;
        map.SetPixelSize(width, height);
        if (zeroScale) {
            map.SetUserScale(5.0, 3.0, 5.0, 3.0);
        }
        QCOMPARE(map.PixelWidth(), std::max(width, 0));
        QCOMPARE(map.PixelHeight(), std::max(height, 0));
        // 1.0 is an ordinary coordinate. The NaN comes from x having no extent, in the area or in
        // the scale, which is true of each row.
        QVERIFY(std::isnan(map.ToPixelX(1.0)));
        QCOMPARE(std::isnan(map.ToPixelY(1.0)), !yDrawable);
        QCOMPARE(map.FromPixelX(10.0), userX);
        QCOMPARE(map.FromPixelY(10.0), userY);
        // Pixel mode replaces a user scale: the last row goes from a width of 0 to 200. A negative
        // size still reads as 0.
        map.SetPixelMode();
        QCOMPARE(map.Width(), double(std::max(width, 0)));
    }
};

// The map is plain arithmetic, so no application object is needed.
QTEST_APPLESS_MAIN(TestCoordinateMap)
#include "test_coordinate_map.moc"
