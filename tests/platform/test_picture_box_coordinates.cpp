// Where lines and dots land in each kind of coordinates, from the current point,
// and from positions far outside, infinite or not a number.

#include <QtTest>

#include <cmath>

#include "picture_box_rig.h"

using namespace kurvix;
using namespace kurvix::probe;

// Checks which pixels a plot area fills when lines and dots are drawn in twips, pixels and user
// scales. A method ending in _data fills a table, and Qt Test runs the method of the same name
// once per row, here with a new box from NewBox that ApplyScale puts into the row's coordinates.
// The drawn pixels are read back as those that are not white and held against an expected
// rectangle. In the table tests AutoRedraw is on, so the two layers must also match bit for bit.
// Two tests without tables cover the slope in an upwards scale and the current point.
class TestPictureBoxCoordinates : public QObject {
    Q_OBJECT

private slots:
    // Where lines and dots land on a 200 x 100 area, in each kind of coordinates.
    // Lines include both end pixels; a position x lies in pixel floor(x).
    void lineLandsOnPixels_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("dot");
        // A dot row uses just the first point of this line, so its second point is a filler.
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QRect>("pixels");
        // At 96 dpi a pixel is 15 twips: 2985 / 15 = 199 is the last column and 750 / 15 = 50 is
        // the row.
        QTest::newRow("twips horizontal")
            << int(Twips) << false << QLineF(0, 750, 2985, 750) << QRect(0, 50, 200, 1);
        QTest::newRow("twips vertical")
            << int(Twips) << false << QLineF(1500, 0, 1500, 1500) << QRect(100, 0, 1, 100);
        QTest::newRow("pixels") << int(Pixels) << false << QLineF(10, 5, 20, 5)
                                << QRect(10, 5, 11, 1);
        QTest::newRow("pixels backwards")
            << int(Pixels) << false << QLineF(20, 5, 10, 5) << QRect(10, 5, 11, 1);
        // Both ends are cut down to their pixels: 10.7 gives column 10, 20.2 gives 20, and 5.9 and
        // 5.1 both give row 5. Rounding to the nearest pixel would start at column 11 and slant
        // the line.
        QTest::newRow("pixels fractional")
            << int(Pixels) << false << QLineF(10.7, 5.9, 20.2, 5.1) << QRect(10, 5, 11, 1);
        // The ends lie 50 pixels outside on either side, so clipping must leave the full 200
        // columns.
        QTest::newRow("pixels through")
            << int(Pixels) << false << QLineF(-50, 50, 250, 50) << QRect(0, 50, 200, 1);
        QTest::newRow("pixels single point")
            << int(Pixels) << false << QLineF(7, 7, 7, 7) << QRect(7, 7, 1, 1);
        // The upwards scale has ten pixels to a unit and y = 10 at the top, so y = 2 lands in row
        // (10 - 2) * 10 = 80.
        QTest::newRow("upwards horizontal")
            << int(UserUpwards) << false << QLineF(0, 2, 20, 2) << QRect(0, 80, 200, 1);
        QTest::newRow("upwards vertical")
            << int(UserUpwards) << false << QLineF(5, 0, 5, 10) << QRect(50, 0, 1, 100);
        QTest::newRow("upwards dot")
            << int(UserUpwards) << true << QLineF(2, 9, 0, 0) << QRect(20, 10, 1, 1);
        // x = 19.95 is pixel position 199.5 and y = 9.95 is 0.5, so the dot falls in the last
        // column and the first row.
        QTest::newRow("upwards top right")
            << int(UserUpwards) << true << QLineF(19.95, 9.95, 0, 0) << QRect(199, 0, 1, 1);
        // x = 20 maps to position 200, one past the last column 199. The empty rectangle means
        // that no pixel may be drawn.
        QTest::newRow("right edge is outside")
            << int(UserUpwards) << true << QLineF(20, 5, 0, 0) << QRect();
        // y = 0 maps to position 100, one past the last row 99, so a line along the bottom of the
        // scale is not seen.
        QTest::newRow("bottom edge is outside")
            << int(UserUpwards) << false << QLineF(0, 0, 20, 0) << QRect();
        QTest::newRow("centred origin")
            << int(UserCentred) << true << QLineF(0, 0, 0, 0) << QRect(100, 50, 1, 1);
    }
    void lineLandsOnPixels() {
        QFETCH(int, scale);
        QFETCH(bool, dot);
        QFETCH(QLineF, line);
        QFETCH(QRect, pixels);
        auto box = NewBox();
        // The expected pixels of these rows rest on 15 twips to a pixel, which holds at 96 dpi.
        // QSKIP leaves out just the current row.
        if (scale == Twips && box->logicalDpiX() != 96) {
            QSKIP("the twips rows are for 96 dpi");
        }
        ApplyScale(*box, scale);
        // With AutoRedraw on, drawing goes to the persistent layer as well as the screen layer.
        // The comparison of the two at the end needs this.
        box->SetAutoRedraw(true);
        if (dot) {
            box->PSet(float(line.x1()), float(line.y1()));
        } else {
            box->Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()));
        }
        QVERIFY2(FillExactly(NonWhite(box->ScreenImage()), pixels),
                 qPrintable(QStringLiteral("drawn: %1 pixels in (%2, %3, %4 x %5)")
                                .arg(NonWhite(box->ScreenImage()).size())
                                .arg(Bounds(NonWhite(box->ScreenImage())).x())
                                .arg(Bounds(NonWhite(box->ScreenImage())).y())
                                .arg(Bounds(NonWhite(box->ScreenImage())).width())
                                .arg(Bounds(NonWhite(box->ScreenImage())).height())));
        QVERIFY(BitIdentical(box->ScreenImage(), box->PersistentImage()));
    }

    // After Scale with y1 > y2, y grows upwards: a rising line goes from the bottom
    // left to the top right.
    void upwardsScaleRises() {
        auto box = NewBox();
        // The first corner is (0, 10) and the second (20, 0), which puts y = 10 at the top edge
        // and y = 0 at the bottom edge.
        box->Scale(0.0, 10.0, 20.0, 0.0);
        box->Line(0, 0, 20, 10);
        const QList<QPoint> drawn = NonWhite(box->ScreenImage());
        // The line runs from position (0, 100) to (200, 0), both just outside the area. It takes
        // one pixel in each of the 200 columns, and the range allows for a pixel or two lost at
        // the corners.
        QVERIFY(drawn.size() >= 198 && drawn.size() <= 200);
        for (const QPoint& p : drawn) {
            // On the line y = 100 - x / 2, within a pixel.
            QVERIFY(std::abs(p.y() + 0.5 - (100 - (p.x() + 0.5) / 2)) <= 1.0);
        }
    }

    void currentPointFollowsDrawing() {
        auto box = NewBox();
        box->SetScaleModePixels();
        box->Line(10, 10, 20, 10);
        // LineTo starts at the current point, which Line left at its end (20, 10). That pixel is
        // drawn by both calls.
        box->LineTo(20, 20);
        box->PSet(50, 50);
        box->LineTo(60, 50);
        // This moves the current point without drawing: the pixel count below leaves no room for
        // an extra dot.
        box->SetCurrentPoint(5, 90);
        box->LineTo(5, 95);
        const QList<QPoint> drawn = NonWhite(box->ScreenImage());
        // The first line gives 11 pixels and the second 10 new ones, since they share (20, 10).
        // The third has 11 with the dot at its start, and the last has 6, which makes 38.
        QCOMPARE(drawn.size(), 11 + 10 + 11 + 6);
        // The four rectangles cover 38 different pixels. Finding each of them in a list of that
        // size proves that nothing else was drawn.
        for (const QRect& part : {QRect(10, 10, 11, 1), QRect(20, 10, 1, 11), QRect(50, 50, 11, 1),
                                  QRect(5, 90, 1, 6)}) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    QVERIFY(drawn.contains(QPoint(x, y)));
                }
            }
        }
    }

    // Far, infinite and NaN positions draw nothing wrong with any pen: nothing at
    // all, or exactly the visible part of the line.
    void hugeAndInvalidPositions_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QRect>("pixels");  // drawn by a thin solid pen
        // When false, the rectangle is just a bound: something must be drawn, and it must stay
        // inside, but its shape is left open.
        QTest::addColumn<bool>("exact");
        const QRect none;
        // A finite position far to the left must be clipped away, not moved to the edge, where it
        // would show up as a line in column 0.
        QTest::newRow("NoCross vertical")
            << int(Pixels) << false << QLineF(-999999, 0, -999999, 100) << none << true;
        QTest::newRow("NoCross horizontal")
            << int(Pixels) << false << QLineF(0, -999999, 200, -999999) << none << true;
        QTest::newRow("NoCross dot")
            << int(Pixels) << true << QLineF(-999999, -999999, 0, 0) << none << true;
        QTest::newRow("NoCross, upwards scale")
            << int(UserUpwards) << false << QLineF(-999999, 10, -999999, 0) << none << true;
        QTest::newRow("far left column")
            << int(Pixels) << false << QLineF(-1e30, -1e30, -1e30, 1e30) << none << true;
        QTest::newRow("across from 1e30")
            << int(Pixels) << false << QLineF(-1e30, 50, 1e30, 50) << QRect(0, 50, 200, 1) << true;
        QTest::newRow("across, upwards scale")
            << int(UserUpwards) << false << QLineF(-1e30, 5, 1e30, 5) << QRect(0, 50, 200, 1)
            << true;
        // The end at infinity still gives a direction, so the line covers columns 100 to 199.
        QTest::newRow("ray to infinity") << int(Pixels) << false << QLineF(100, 50, qInf(), 50)
                                         << QRect(100, 50, 100, 1) << true;
        QTest::newRow("infinity to infinity")
            << int(Pixels) << false << QLineF(-qInf(), 20, qInf(), 20) << QRect(0, 20, 200, 1)
            << true;
        QTest::newRow("both ends at infinity")
            << int(Pixels) << false << QLineF(qInf(), qInf(), qInf(), -qInf()) << none << true;
        // The line falls 100 rows over a width of 6.8e38, so across the 200 visible columns it is
        // flat at the middle height, (10.5 + 110.5) / 2 = 60.5, in row 60. The distance between
        // the ends is too large for a float, though each end fits.
        QTest::newRow("float extremes")
            << int(Pixels) << false << QLineF(3.4e38, 10.5, -3.4e38, 110.5) << QRect(0, 60, 200, 1)
            << true;
        QTest::newRow("NaN start")
            << int(Pixels) << false << QLineF(qQNaN(), 10, 50, 10) << none << true;
        QTest::newRow("NaN end") << int(Pixels) << false << QLineF(10, 10, qQNaN(), qQNaN()) << none
                                 << true;
        QTest::newRow("dot at NaN")
            << int(Pixels) << true << QLineF(qQNaN(), 5, 0, 0) << none << true;
        QTest::newRow("dot at infinity")
            << int(Pixels) << true << QLineF(qInf(), 5, 0, 0) << none << true;
        QTest::newRow("dot far away")
            << int(Pixels) << true << QLineF(1e30, -1e30, 0, 0) << none << true;
        QTest::newRow("zero-width scale line")
            << int(ZeroWidth) << false << QLineF(0, 0, 10, 10) << none << true;
        QTest::newRow("zero-width scale dot")
            << int(ZeroWidth) << true << QLineF(5, 5, 0, 0) << none << true;
        QTest::newRow("tiny scale")
            << int(Tiny) << false << QLineF(0, 0, 1, 1) << QRect(0, 0, 200, 100) << false;
        // The ends are 6e38 apart, again beyond the range of a float, yet in this scale the whole
        // line falls into one pixel.
        QTest::newRow("huge scale")
            << int(Huge) << false << QLineF(-3e38, 0, 3e38, 0) << QRect(100, 50, 1, 1) << true;
    }
    void hugeAndInvalidPositions() {
        QFETCH(int, scale);
        QFETCH(bool, dot);
        QFETCH(QLineF, line);
        QFETCH(QRect, pixels);
        QFETCH(bool, exact);
        struct PenCase {
            DrawMode mode;
            std::int16_t width;
            DrawStyle style;
        };
        // Thin, wide and dotted pens are tried in both draw modes because a position that one kind
        // of pen handles well may still go wrong with another.
        const PenCase pens[] = {{DrawMode::Copy, 1, DrawStyle::Solid},
                                {DrawMode::Copy, 4, DrawStyle::Solid},
                                {DrawMode::Copy, 1, DrawStyle::Dotted},
                                {DrawMode::Xor, 1, DrawStyle::Solid},
                                {DrawMode::Xor, 3, DrawStyle::Solid}};
        auto box = NewBox();
        ApplyScale(*box, scale);
        box->SetAutoRedraw(true);
        for (const PenCase& pen : pens) {
            // Each pen must start from white, or pixels left by the pen before it would count as
            // its own.
            box->Cls();
            box->SetDrawMode(pen.mode);
            box->SetDrawWidth(pen.width);
            box->SetDrawStyle(pen.style);
            // Yellow shows in both modes. Exclusive or with it turns white into blue, while black
            // would leave white as it was and the test would see nothing.
            box->SetForeColor(kYellow);
            const auto draw = [&] {
                if (dot) {
                    box->PSet(float(line.x1()), float(line.y1()));
                } else {
                    box->Line(float(line.x1()), float(line.y1()), float(line.x2()),
                              float(line.y2()));
                }
            };
            draw();
            const QList<QPoint> drawn = NonWhite(box->ScreenImage());
            const bool thinSolid = pen.width == 1 && pen.style == DrawStyle::Solid;
            if (thinSolid && exact) {
                QVERIFY(FillExactly(drawn, pixels));
            } else {
                // A wide pen spreads to both sides of the line, so its pixels may pass the thin
                // line's rectangle by up to the pen width.
                const int reach = pen.width;
                QVERIFY(pixels.adjusted(-reach, -reach, reach, reach).contains(Bounds(drawn)) ||
                        drawn.isEmpty());
                // The check above lets an empty picture pass. This one demands that something is
                // drawn exactly when the thin line would be visible.
                QCOMPARE(drawn.isEmpty(), pixels.isEmpty());
            }
            QVERIFY(BitIdentical(box->ScreenImage(), box->PersistentImage()));
            // Drawing the same shape again with exclusive or must flip the same pixels back and
            // leave the area white.
            if (pen.mode == DrawMode::Xor) {
                draw();
                QVERIFY(NonWhite(box->ScreenImage()).isEmpty());
            }
        }
    }
};

QTEST_MAIN(TestPictureBoxCoordinates)
#include "test_picture_box_coordinates.moc"
