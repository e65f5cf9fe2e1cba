/*
 * Checks the drawing and clipping functions on plain pixel arrays, without a widget or an
 * application object. Most tests draw a line or dot on a fresh Canvas and then read back the
 * pixels, the box of changes that the call returned, or both. Copying and exclusive-or drawings of
 * the same shape are compared to show that no pixel is covered twice. Clipping is checked on
 * numbers alone, including infinite and NaN ends. Canvases are local to each run, so the rows do
 * not depend on one another.
 */
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/raster/pixel_raster.h"

using namespace kurvix;
using namespace kurvix::raster;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The alpha byte is already full, so a pen colour drawn by copy or by exclusive-or ends up as the
// same 32-bit value.
constexpr std::uint32_t kBlack = 0xff000000u;

// A small image of its own: 64 x 48 pixels with padding at the end of every row,
// so that a write past a row's end shows.
struct Canvas {
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    // Six spare pixels follow each row. A write at x = 64 in row 0 lands in them instead of
    // passing for the first pixel of row 1.
    static constexpr int kStride = 70;
    std::vector<std::uint32_t> pixels =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kStride * kHeight), kBlack);

    // The view points into the vector, so it is good only while this canvas lives and the vector
    // keeps its size. The null pointer means that just one image is drawn on.
    Layers View() { return Layers{pixels.data(), nullptr, kStride, kWidth, kHeight}; }
    // Nothing is range-checked. An x from 64 to 69 is allowed on purpose and reads the padding:
    // (64, 1) is element 134.
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * kStride + x)];
    }
    bool PaddingUntouched() const {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = kWidth; x < kStride; ++x) {
                if (At(x, y) != kBlack) {
                    return false;
                }
            }
        }
        return true;
    }
};

}  // namespace

// The macro has to stand at global scope, outside any namespace, and before the test class,
// because the data tables below use Segment as a column type.
Q_DECLARE_METATYPE(kurvix::raster::Segment)

class TestPixelRaster : public QObject {
    Q_OBJECT

private slots:
    // A copying pen reports only what it changed: drawn again over itself, nothing,
    // so that a plot drawn twice asks for no repaint. Exclusive-or always changes.
    void drawingReportsOnlyWhatChanged_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dotted");
        QTest::addColumn<bool>("dot");
        QTest::newRow("thin diagonal") << 1 << false << false;
        QTest::newRow("thin dotted") << 1 << true << false;
        QTest::newRow("wide") << 3 << false << false;
        QTest::newRow("dot") << 4 << false << true;
    }
    void drawingReportsOnlyWhatChanged() {
        QFETCH(int, width);
        QFETCH(bool, dotted);
        QFETCH(bool, dot);
        Canvas canvas;
        Pen pen;
        pen.rgb = 0xff0000u;
        pen.width = width;
        pen.dotted = dotted;
        // The view is made anew on each call but always refers to the same canvas, so successive
        // drawings build on one another.
        const auto draw = [&](const Pen& used) {
            return dot ? DrawDot(canvas.View(), used, 20.0, 20.0)
                       : DrawLine(canvas.View(), used, {3.5, 4.5, 50.5, 30.5});
        };
        QVERIFY(!draw(pen).Empty());
        // A full copy of the pixels, not a reference; the second drawing must leave the canvas
        // equal to it.
        const std::vector<std::uint32_t> once = canvas.pixels;
        QVERIFY(draw(pen).Empty());
        QVERIFY(canvas.pixels == once);
        // Same shape, other colour: the covered pixels go from red to green, so a change has to be
        // reported again.
        Pen other = pen;
        other.rgb = 0x00ff00u;
        QVERIFY(!draw(other).Empty());
        // The pen equals the colour now on the canvas, so the first exclusive-or turns those
        // pixels black and the second turns them green again. Both are changes.
        Pen exclusive = other;
        exclusive.exclusiveOr = true;
        QVERIFY(!draw(exclusive).Empty());
        QVERIFY(!draw(exclusive).Empty());
    }

    void clipSegment_data() {
        QTest::addColumn<Segment>("segment");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<Segment>("clipped");
        // The box is [0, 10] x [0, 10].
        QTest::newRow("inside") << Segment{1, 2, 3, 4} << true << Segment{1, 2, 3, 4};
        QTest::newRow("across") << Segment{-10, 5, 20, 5} << true << Segment{0, 5, 10, 5};
        // The start moves along the line to where it enters the box, at (0, 0); the end is already
        // inside and stays.
        QTest::newRow("diagonal in") << Segment{-5, -5, 5, 5} << true << Segment{0, 0, 5, 5};
        QTest::newRow("outside") << Segment{-5, -5, -1, 20} << false << Segment{};
        // Along this line x + y is -0.5, while inside the box it is at least 0. The line misses
        // although its bounding rectangle overlaps the box, so comparing rectangles would not be
        // enough.
        QTest::newRow("corner miss") << Segment{-1, 0.5, 0.5, -1} << false << Segment{};
        QTest::newRow("point inside") << Segment{4, 4, 4, 4} << true << Segment{4, 4, 4, 4};
        QTest::newRow("point outside") << Segment{11, 4, 11, 4} << false << Segment{};
        QTest::newRow("NaN end") << Segment{1, 1, kNaN, 5} << false << Segment{};
        QTest::newRow("NaN start") << Segment{kNaN, kNaN, 5, 5} << false << Segment{};
        // An infinite end gives a direction only: y stays 5 and the ray stops at the edge x = 10.
        QTest::newRow("ray to +inf") << Segment{5, 5, kInf, 5} << true << Segment{5, 5, 10, 5};
        QTest::newRow("-inf to +inf") << Segment{-kInf, 3, kInf, 3} << true << Segment{0, 3, 10, 3};
        // Both ends have x at +infinity, so no part of the line reaches the box.
        QTest::newRow("both at inf") << Segment{kInf, kInf, kInf, -kInf} << false << Segment{};
        // Infinite in both axes counts as 45 degrees, so the ray leaves at the corner (10, 10).
        QTest::newRow("inf diagonal") << Segment{0, 0, kInf, kInf} << true << Segment{0, 0, 10, 10};
        // The difference of the ends, 2e308, is beyond what a double can hold, so a plain x2 - x1
        // would become infinite.
        QTest::newRow("huge finite")
            << Segment{-1e308, 5, 1e308, 5} << true << Segment{0, 5, 10, 5};
        // Float's largest values, far on both sides: the slope survives.
        QTest::newRow("float extremes")
            << Segment{3.4e38, 0.5, -3.4e38, 10.5} << true << Segment{10, 5.5, 0, 5.5};
        QTest::newRow("crosshair at NoCross")
            << Segment{-999999, 0, -999999, 10} << false << Segment{};
    }
    void clipSegment() {
        QFETCH(Segment, segment);
        QFETCH(bool, kept);
        QFETCH(Segment, clipped);
        // The segment is clipped in place, and the checks below read the changed copy. Direction
        // is kept: a line running right to left still does so afterwards. When nothing is kept,
        // the contents are not looked at.
        QCOMPARE(ClipSegment(segment, 0, 0, 10, 10), kept);
        if (kept) {
            QVERIFY(std::abs(segment.x1 - clipped.x1) < 1e-9);
            QVERIFY(std::abs(segment.y1 - clipped.y1) < 1e-9);
            QVERIFY(std::abs(segment.x2 - clipped.x2) < 1e-9);
            QVERIFY(std::abs(segment.y2 - clipped.y2) < 1e-9);
        }
    }

    // Exclusive-or on black changes each covered pixel to the pen, and a pixel
    // covered twice would fall back to black: the picture equals the copy-mode
    // picture only if every pixel is touched exactly once.
    void everyPixelOnce_data() {
        QTest::addColumn<Segment>("segment");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dotted");
        const std::vector<Segment> lines = {
            {3, 5, 60, 5},          {10, 2, 10, 45},     {0, 0, 63, 47},
            {2.3, 40.7, 61.1, 3.2}, {30, 1, 33.5, 46.2}, {5, 5, 5.4, 5.2},
            {-20, 30, 90, 12},      {70, -10, -8, 60},   {20.5, 20.5, 21, 40}};
        for (const int width : {1, 2, 3, 4, 7}) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                QTest::addRow("line %zu width %d", i, width) << lines[i] << false << width << false;
                if (width == 1 || width == 2) {
                    QTest::addRow("dotted line %zu width %d", i, width)
                        << lines[i] << false << width << true;
                }
            }
            QTest::addRow("dot width %d", width)
                << Segment{20.3, 17.8, 0, 0} << true << width << false;
            // The point lies in the bottom left pixel, so wider dots are cut off at two edges.
            QTest::addRow("edge dot width %d", width)
                << Segment{0.2, 47.5, 0, 0} << true << width << false;
        }
    }
    void everyPixelOnce() {
        QFETCH(Segment, segment);
        QFETCH(bool, dot);
        QFETCH(int, width);
        QFETCH(bool, dotted);
        Pen pen;
        pen.rgb = 0x123456;
        pen.width = width;
        pen.dotted = dotted;
        Canvas copied;
        Canvas xored;
        PixelBox copyBox;
        PixelBox xorBox;
        if (dot) {
            copyBox = DrawDot(copied.View(), pen, segment.x1, segment.y1);
            // The flag is set only after the copying picture is drawn; everything else about the
            // pen stays the same for both canvases.
            pen.exclusiveOr = true;
            xorBox = DrawDot(xored.View(), pen, segment.x1, segment.y1);
        } else {
            copyBox = DrawLine(copied.View(), pen, segment);
            pen.exclusiveOr = true;
            xorBox = DrawLine(xored.View(), pen, segment);
        }
        int covered = 0;
        for (int y = 0; y < Canvas::kHeight; ++y) {
            for (int x = 0; x < Canvas::kWidth; ++x) {
                const std::uint32_t c = copied.At(x, y);
                // A pixel covered twice would be 0 ^ 123456 ^ 123456 = 0 on this canvas but
                // coloured on the other.
                QCOMPARE(xored.At(x, y), c);
                if (c != kBlack) {
                    QCOMPARE(c, 0xff123456u);
                    // The reported box holds every changed pixel.
                    QVERIFY(x >= copyBox.left && x <= copyBox.right && y >= copyBox.top &&
                            y <= copyBox.bottom);
                    ++covered;
                }
            }
        }
        // Two blank canvases would also be equal, so at least one pixel must have been drawn.
        QVERIFY(covered > 0);
        QCOMPARE(xorBox.left, copyBox.left);
        QCOMPARE(xorBox.bottom, copyBox.bottom);
        QVERIFY(copied.PaddingUntouched());
        QVERIFY(xored.PaddingUntouched());
    }

    // One pixel per step of the longer axis, both ends included, each step moving
    // to a neighbour.
    void thinLineIsConnected_data() {
        QTest::addColumn<Segment>("segment");
        QTest::newRow("shallow") << Segment{2, 3, 50, 20};
        QTest::newRow("steep") << Segment{40, 2, 30, 45};
        QTest::newRow("diagonal") << Segment{10, 40, 40, 10};
        QTest::newRow("fractional") << Segment{1.9, 1.9, 8.1, 30.7};
    }
    void thinLineIsConnected() {
        QFETCH(Segment, segment);
        Canvas canvas;
        DrawLine(canvas.View(), Pen{0xffffff, false, 1, false, 1}, segment);
        // Rounding down gives the pixel that holds the point: 1.9 becomes 1 and 30.7 becomes 30.
        const int x1 = int(std::floor(segment.x1));
        const int y1 = int(std::floor(segment.y1));
        const int x2 = int(std::floor(segment.x2));
        const int y2 = int(std::floor(segment.y2));
        QVERIFY(canvas.At(x1, y1) != kBlack);
        QVERIFY(canvas.At(x2, y2) != kBlack);
        int lit = 0;
        for (int y = 0; y < Canvas::kHeight; ++y) {
            for (int x = 0; x < Canvas::kWidth; ++x) {
                lit += canvas.At(x, y) != kBlack;
            }
        }
        // The fractional line runs from (1, 1) to (8, 30): the longer axis takes 29 steps, which
        // makes 30 pixels.
        QCOMPARE(lit, std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1);
        // Walking the longer axis from end to end: one pixel at each step, beside
        // the one of the step before.
        const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
        // The walk goes from the smaller to the larger coordinate whichever way the line was
        // drawn. An exact diagonal is walked by columns.
        const int from = steep ? std::min(y1, y2) : std::min(x1, x2);
        const int to = steep ? std::max(y1, y2) : std::max(x1, x2);
        const int across = steep ? Canvas::kWidth : Canvas::kHeight;
        // -1 marks that there is no earlier step, so the first one is not tested for a gap.
        int previous = -1;
        for (int along = from; along <= to; ++along) {
            int count = 0;
            int at = -1;
            for (int other = 0; other < across; ++other) {
                const bool on =
                    steep ? canvas.At(other, along) != kBlack : canvas.At(along, other) != kBlack;
                if (on) {
                    ++count;
                    at = other;
                }
            }
            // Together with the total above, one pixel on each step also proves that none lies
            // beyond the ends.
            QVERIFY2(count == 1,
                     qPrintable(QStringLiteral("%1 pixels at step %2").arg(count).arg(along)));
            QVERIFY2(previous < 0 || std::abs(at - previous) <= 1,
                     qPrintable(QStringLiteral("a gap before step %1").arg(along)));
            previous = at;
        }
    }
};

QTEST_APPLESS_MAIN(TestPixelRaster)
#include "test_pixel_raster.moc"
