// The QPainter plot surface against the window's own plot area: the same calls put
// the same pixels where positions fall on whole pixels, and nearly the same
// elsewhere; nothing reaches outside the area, whatever the coordinates; a
// polyline is one path in a file; exclusive-or drawing cancels.

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QtTest>
#include <functional>
#include <limits>
#include <memory>

#include "platform/picture/painter_surface.h"
#include "platform/plotarea/picture_box.h"
#include "support/image_compare.h"
#include "support/palette.h"

using kurvix::Colour;
using kurvix::DrawMode;
using kurvix::DrawStyle;
using kurvix::PainterSurface;
using kurvix::PlotAreaPlace;
using kurvix::PlotSurface;
using kurvix::Rgb;
using namespace kurvix::testing;

namespace {

using Drawing = std::function<void(PlotSurface&)>;

// At 15 twips a pixel, as Place() sets it, the area is 1800 by 1200 twips, which is where the far
// ends of the twip lines below come from.
constexpr int W = 120;
constexpr int H = 80;
// The surface's area lies this far inside a teal image.
constexpr int Border = 10;
constexpr Colour RedPen = Rgb(255, 0, 0);
constexpr Colour GreenPen = Rgb(0, 255, 0);
// Still finite as a float, but far past what an int pixel coordinate can hold.
constexpr float Huge = 1e30f;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// The pixel rectangle and the twip position disagree on purpose of the numbers: 600 and 300 twips
// are 40 and 20 pixels, while the area starts at pixel 10, so positions taken from the twips would
// miss it.
PlotAreaPlace Place() {
    PlotAreaPlace place;
    place.pixels = QRectF(Border, Border, W, H);
    place.left = 600.0f;
    place.top = 300.0f;
    place.width = W * 15.0f;
    place.height = H * 15.0f;
    return place;
}

// The window's plot area after the drawing: what its screen shows.
QImage InTheWindow(const Drawing& draw) {
    // The box is drawn to without being shown. Its image is converted to RGB32, the format the
    // painter's image has, so that the two compare pixel by pixel.
    kurvix::PictureBox box;
    box.resize(W, H);
    box.SetAutoRedraw(true);
    draw(box);
    return box.ScreenImage().convertToFormat(QImage::Format_RGB32);
}

// The painter surface on a teal image, its area cleared first as a layout does.
QImage OnThePainter(const Drawing& draw) {
    // 140 by 100 pixels: a teal frame 10 wide is left around the area, and a stray pixel shows up
    // against it in BorderIsTeal.
    QImage image(W + 2 * Border, H + 2 * Border, QImage::Format_RGB32);
    image.fill(Teal);
    QPainter painter(&image);
    {
        // The surface lives in a scope of its own, so that it is destroyed while the painter is
        // still active; anything its destructor hands to the painter then still reaches the image.
        PainterSurface surface(painter, Place());
        surface.Cls();
        draw(surface);
    }
    painter.end();
    return image;
}

QImage Area(const QImage& image) {
    return image.copy(Border, Border, W, H);
}

// The alpha byte is forced to opaque, so a pixel compares equal to the palette's colours by its
// red, green and blue alone.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xff000000u;
}

int Differences(const QImage& a, const QImage& b) {
    return static_cast<int>(kurvix::testing::Differing(a, b).size());
}

// Pixels of `a` that are not white and have no pixel of the same colour in `b`
// within one pixel.
int Unmatched(const QImage& a, const QImage& b) {
    // The count goes one way: it tells what `a` has and `b` lacks. A comparison therefore needs
    // two calls with the images swapped. With a null image as `b` no neighbour is in range, and
    // the result is the number of pixels in `a` that are not white.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb c = At(a, x, y);
            if (c == White) {
                continue;
            }
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // The range tests come first and short-circuit, so At() is not asked for
                    // column -1 or a row past the end when the pixel lies on an edge.
                    found = nx >= 0 && ny >= 0 && nx < b.width() && ny < b.height() &&
                            At(b, nx, ny) == c;
                }
            }
            count += found ? 0 : 1;
        }
    }
    return count;
}

bool BorderIsTeal(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Inside means columns 10 to 129 and rows 10 to 89. What the area itself holds is not
            // looked at.
            const bool inside = x >= Border && x < Border + W && y >= Border && y < Border + H;
            if (!inside && At(image, x, y) != Teal) {
                return false;
            }
        }
    }
    return true;
}

// Unlike OnThePainter this makes no Cls call, so the paths PathData finds come from the drawing
// alone. The bytes are complete once the painter has ended, which must come after the surface is
// gone.
QByteArray AsSvg(const Drawing& draw) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(W + 2 * Border, H + 2 * Border));
    generator.setResolution(96);
    QPainter painter(&generator);
    {
        PainterSurface surface(painter, Place());
        draw(surface);
    }
    painter.end();
    return bytes;
}

QStringList PathData(const QByteArray& svg) {
    QStringList paths;
    // The space before the d keeps an attribute whose name ends in d, such as id, from matching,
    // and [^>]* keeps the search within one element.
    static const QRegularExpression path(QStringLiteral("<path[^>]* d=\"([^\"]*)\""));
    for (const QRegularExpressionMatch& match : path.globalMatch(QString::fromUtf8(svg))) {
        paths << match.captured(1);
    }
    return paths;
}

}  // namespace

// Lets a std::function be a column of test data, which addColumn and QFETCH need. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Drawing)

class TestPainterSurface : public QObject {
    Q_OBJECT

private slots:
    void WholePixelDrawingIsTheWindowsPixels_data();
    void WholePixelDrawingIsTheWindowsPixels();
    void CurvesLieWithinAPixelOfTheWindows_data();
    void CurvesLieWithinAPixelOfTheWindows();
    void NothingReachesOutsideTheArea_data();
    void NothingReachesOutsideTheArea();
    void APolylineIsOnePath();
    void ExclusiveOrCancelsOnRasterAndIsLeftOutOfFiles();
};

void TestPainterSurface::WholePixelDrawingIsTheWindowsPixels_data() {
    QTest::addColumn<Drawing>("draw");
    QTest::newRow("lines across and down, in pixels") << Drawing([](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetForeColor(RedPen);
        s.Line(10, 5, 60, 5);
        s.Line(20, 0, 20, 40);
        // From here the lines chain: LineTo starts at the current point and leaves it at its end,
        // so the second one turns the corner at column 119, the area's last.
        s.SetCurrentPoint(0, 70);
        s.LineTo(119, 70);
        s.LineTo(119, 10);
    });
    QTest::newRow("a user scale, y up") << Drawing([](PlotSurface& s) {
        // The top is 8 and the bottom 0, so y grows upward. A unit is 10 pixels both ways (120 /
        // 12 and 80 / 8), which puts the line at x = 3 on column 30 and the one at y = 4 on row
        // 40.
        s.Scale(0, 8, 12, 0);
        s.SetForeColor(GreenPen);
        for (int k = 1; k < 12; ++k) {
            s.Line(float(k), 0, float(k), 8);
        }
        s.Line(0, 4, 12, 4);
    });
    QTest::newRow("dots 1, 3 and 4 wide, some cut by the edges") << Drawing([](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetForeColor(RedPen);
        s.SetDrawWidth(4);
        s.PSet(30, 30);
        s.PSet(0, 0);
        // One pixel past the last column and row, so at most a part of this dot can show.
        s.PSet(120, 80);
        s.PSet(119, 40);
        s.SetDrawWidth(3);
        s.PSet(60, 20);
        s.SetDrawWidth(1);
        s.PSet(90, 60);
    });
    QTest::newRow("dotted grid lines, edges left out") << Drawing([](PlotSurface& s) {
        // A unit across is 30 pixels and a step of 2 down is 16. The last line each way, k = 4 and
        // k = 5, falls on column 120 and row 80, just past the area.
        s.Scale(0, 10, 4, 0);
        s.SetDrawStyle(DrawStyle::Dotted);
        s.SetForeColor(Rgb(80, 80, 80));
        for (int k = 1; k <= 4; ++k) {
            s.Line(float(k), 10, float(k), 0);
        }
        for (int k = 1; k <= 5; ++k) {
            s.Line(0, 10.0f - 2.0f * float(k), 4, 10.0f - 2.0f * float(k));
        }
        s.SetDrawStyle(DrawStyle::Solid);
    });
    QTest::newRow("twips before any scale") << Drawing([](PlotSurface& s) {
        // No scale is set, so the numbers are twips: 150 is column 10 and 600 is row 40, and 1200
        // and 1800 are the area's full height and width.
        s.SetForeColor(RedPen);
        s.Line(150, 0, 150, 1200);
        s.Line(0, 600, 1800, 600);
    });
}

void TestPainterSurface::WholePixelDrawingIsTheWindowsPixels() {
    QFETCH(Drawing, draw);
    const QImage window = InTheWindow(draw);
    const QImage painted = OnThePainter(draw);
    QVERIFY(BorderIsTeal(painted));
    QCOMPARE(Differences(Area(painted), window), 0);
}

void TestPainterSurface::CurvesLieWithinAPixelOfTheWindows_data() {
    QTest::addColumn<Drawing>("draw");
    QTest::newRow("a sine over the width") << Drawing([](PlotSurface& s) {
        // 120 steps over 120 columns give about one segment a column. The limits of 1.2 leave room
        // above the peaks: y = 1 lands near row 6.7, clear of the edge.
        s.Scale(0, 1.2, 6.3, -1.2);
        s.SetForeColor(RedPen);
        s.SetCurrentPoint(0, 0);
        for (int i = 1; i <= 120; ++i) {
            const double x = 6.3 * i / 120;
            s.LineTo(float(x), float(std::sin(x)));
        }
    });
    QTest::newRow("steep lines and their crossings") << Drawing([](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetForeColor(GreenPen);
        s.Line(3.3f, 77.1f, 40.7f, 2.2f);
        s.Line(118.4f, 0.5f, 5.5f, 79.5f);
        s.SetForeColor(RedPen);
        s.Line(0, 0, 119.9f, 79.9f);
    });
}

void TestPainterSurface::CurvesLieWithinAPixelOfTheWindows() {
    QFETCH(Drawing, draw);
    const QImage window = InTheWindow(draw);
    // Compared with a null image, this counts the window's drawn pixels. Two blank pictures would
    // agree perfectly, so the test first makes sure there is something to compare.
    QVERIFY(Unmatched(window, QImage()) > 100);
    const QImage painted = Area(OnThePainter(draw));
    // A line cut off by the right or bottom edge may end a pixel off.
    QVERIFY(Unmatched(painted, window) <= 2);
    // The check before finds pixels the painter drew in excess; this one finds pixels it left out.
    QVERIFY(Unmatched(window, painted) <= 2);
}

void TestPainterSurface::NothingReachesOutsideTheArea_data() {
    QTest::addColumn<Drawing>("draw");
    QTest::newRow("lines to far away and back") << Drawing([](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetForeColor(RedPen);
        s.SetCurrentPoint(-Huge, 40);
        s.LineTo(Huge, 41);
        s.LineTo(60, -Huge);
        s.LineTo(60, 40);
        s.Line(-5, -5, 125, 85);
        // Row 80 and, in the next call, column 120 are the first ones outside, where an edge test
        // off by one would let a line through.
        s.Line(0, 80, 120, 80);
        s.Line(120, 0, 120, 80);
    });
    QTest::newRow("not a number, infinity") << Drawing([](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetForeColor(GreenPen);
        // Comparisons with a NaN come out false, so a range test can let it pass as easily as
        // reject it, depending on how it is written.
        s.Line(NaN, 3, 50, 50);
        s.Line(10, 10, std::numeric_limits<float>::infinity(), 10);
        s.SetDrawWidth(4);
        s.PSet(NaN, NaN);
        s.PSet(-Huge, 5);
    });
    QTest::newRow("wide pens on the edges") << Drawing([](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetForeColor(RedPen);
        // A pen 9 wide reaches about 4 pixels to either side, so a line along row 0 would spill
        // into the border if its centre alone were held inside.
        s.SetDrawWidth(9);
        s.Line(0, 0, 120, 0);
        s.Line(119, 0, 119, 80);
        s.PSet(0, 80);
        s.PSet(121, 81);
    });
    QTest::newRow("dotted past the edges") << Drawing([](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetDrawStyle(DrawStyle::Dotted);
        s.SetForeColor(GreenPen);
        // Two million pixels of dotted line, of which 120 columns can show.
        s.Line(-1e6f, 20, 1e6f, 20);
        s.Line(70, -1e6f, 70, 1e6f);
    });
}

void TestPainterSurface::NothingReachesOutsideTheArea() {
    QFETCH(Drawing, draw);
    QVERIFY(BorderIsTeal(OnThePainter(draw)));
    // In a file too, where Qt writes no clipping: every point of every path lies
    // in the area.
    static const QRegularExpression number(QStringLiteral("-?[0-9.]+(e-?[0-9]+)?"));
    for (const QString& data : PathData(AsSvg(draw))) {
        // Path data lists x and y in turn, so an even index is an x, with 130 as its upper limit,
        // and an odd one a y, with 90. The lower limit is 10 for both.
        int index = 0;
        for (const QRegularExpressionMatch& match : number.globalMatch(data)) {
            const double value = match.captured(0).toDouble();
            const double low = Border;
            const double high = Border + (index % 2 == 0 ? W : H);
            QVERIFY2(value >= low && value <= high, qPrintable(data));
            ++index;
        }
    }
}

void TestPainterSurface::APolylineIsOnePath() {
    const auto polyline = [](PlotSurface& s, bool leaveTheArea, bool changeColour) {
        s.Scale(0, 1.5, 1, -1.5);
        s.SetForeColor(RedPen);
        s.SetCurrentPoint(0, 0);
        for (int i = 1; i <= 300; ++i) {
            const double x = i / 300.0;
            // With y limits of 1.5, sin(9x) stays inside throughout. Doubled, it leaves wherever
            // the sine passes 0.75 in size, three times for x from 0 to 1, which leaves four stays
            // inside.
            const double y = leaveTheArea ? 2.0 * std::sin(9.0 * x) : std::sin(9.0 * x);
            if (changeColour && i == 150) {
                s.SetForeColor(GreenPen);
            }
            s.LineTo(float(x), float(y));
        }
    };
    QStringList paths = PathData(AsSvg([&](PlotSurface& s) { polyline(s, false, false); }));
    QCOMPARE(paths.size(), 1);
    QCOMPARE(paths.front().count(QLatin1Char('M')), 1);
    // 300 LineTo calls give 300 segments after a single move: no step is merged, dropped or
    // started afresh.
    QCOMPARE(paths.front().count(QLatin1Char('L')), 300);
    paths = PathData(AsSvg([&](PlotSurface& s) { polyline(s, false, true); }));
    // A path has one stroke colour, so the change at step 150 has to end the first path and begin
    // a second.
    QCOMPARE(paths.size(), 2);
    // Cut where it leaves the area, one path still, with a piece per stay inside.
    paths = PathData(AsSvg([&](PlotSurface& s) { polyline(s, true, false); }));
    QCOMPARE(paths.size(), 1);
    QVERIFY(paths.front().count(QLatin1Char('M')) >= 3);
}

void TestPainterSurface::ExclusiveOrCancelsOnRasterAndIsLeftOutOfFiles() {
    const auto crosshair = [](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetForeColor(Rgb(255, 255, 0));
        s.SetDrawMode(DrawMode::Xor);
        for (int twice = 0; twice < 2; ++twice) {
            // The column is not whole, so cancelling also needs both passes to round it the same
            // way.
            s.Line(33.3f, 0, 33.3f, 80);
            s.Line(0, 47, 120, 47);
            s.SetDrawWidth(4);
            s.PSet(70, 20);
            s.SetDrawWidth(1);
        }
    };
    const Drawing background = [](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetForeColor(RedPen);
        s.Line(0, 40, 120, 50);
    };
    const QImage before = OnThePainter(background);
    const QImage after = OnThePainter([&](PlotSurface& s) {
        background(s);
        crosshair(s);
    });
    QCOMPARE(Differences(after, before), 0);
    // Half of it, once: it shows.
    const QImage once = OnThePainter([&](PlotSurface& s) {
        s.SetScaleModePixels();
        s.SetForeColor(Rgb(255, 255, 0));
        s.SetDrawMode(DrawMode::Xor);
        s.Line(33.3f, 0, 33.3f, 80);
    });
    // Yellow exclusive-or white is blue: 255 ^ 255 gives 0 for red and green, and 0 ^ 255 gives
    // 255 for blue.
    QCOMPARE(At(once, Border + 33, Border + 5), Blue);
    // Exclusive-or needs the pixels already there, which a vector file does not have, so the
    // surface is expected to write no path.
    QVERIFY(PathData(AsSvg(crosshair)).isEmpty());
}

QTEST_MAIN(TestPainterSurface)
#include "test_painter_surface.moc"
