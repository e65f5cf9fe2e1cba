/*
 * Checks PictureBox by what ends up in its pixels, its repaints and the events it raises. The box
 * has two layers, and the tests expect drawing with AutoRedraw on to land in both and drawing with
 * it off to land in the screen layer alone, so a typical test draws, reads both layers and
 * compares them with an exact rectangle or an earlier copy. A RecordingSink stands in for the
 * program that receives Paint and mouse events. Tests about real repaints first show the box, let
 * the event loop settle and only then install a recorder for paint regions.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

#include "image_probe.h"
#include "platform/picture_box.h"

using namespace kurvix;
using namespace kurvix::probe;

namespace {

// The non-finite values go into positions and sizes on purpose: the box has to turn them into a
// bounded place, or into nothing drawn.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// None of the pen colours is white, so whatever they draw on a fresh layer shows up in NonWhite.
// Yellow in exclusive-or mode flips red and green and leaves blue alone, which turns white into
// blue.
constexpr Colour kYellow = Rgb(255, 255, 0);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kGreen = Rgb(0, 255, 0);
constexpr Colour kBlue = Rgb(0, 0, 255);

// The box has no parent and stays hidden. Many tests read its layers straight after this call, so
// they need the new size to hold before the widget is ever shown.
std::unique_ptr<PictureBox> NewBox(int width = 200, int height = 100) {
    auto box = std::make_unique<PictureBox>();
    box->resize(width, height);
    return box;
}

// Drawing reaches the widget in two hops through the event loop: the box hands its
// changed strips to update(), and Qt then paints them.
void Settle() {
    // Each pass can queue work that the next one has to pick up. Four passes leave some room
    // beyond the two hops.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
    }
}

// Shown, exposed, and past the repaint that showing queues.
bool Show(PictureBox& box) {
    box.show();
    // The wait gives up after a timeout and returns false. Callers wrap this in QVERIFY so that a
    // display that never exposes the window fails the test here and not in a later pixel check.
    if (!QTest::qWaitForWindowExposed(&box)) {
        return false;
    }
    Settle();
    return true;
}

// Delivers the event directly, so the box's handler and the sink's callback have finished when
// this returns. The button is the one that changed, NoButton for a move, and buttons are those
// held after the event, so a release no longer lists its own button.
void Send(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
          Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// A polyline and a few dots over the whole area in copy mode, so that later drawing
// crosses coloured pixels as well as white ones.
void DrawBackground(PictureBox& box) {
    // The scale, AutoRedraw and pen settings stay as this function leaves them: pixel scale,
    // AutoRedraw on, green pen, width 1. Tests that draw on the screen layer alone have to turn
    // AutoRedraw off afterwards.
    box.SetScaleModePixels();
    box.SetAutoRedraw(true);
    box.SetForeColor(kRed);
    box.SetCurrentPoint(0, 80);
    for (int x = 4; x <= 200; x += 4) {
        // The remainder makes the line zigzag between rows 8 and 80, giving slopes of many kinds.
        // For x = 12, 144 % 73 is 71, so that corner lies at y = 9.
        box.LineTo(float(x), float(80 - (x * x) % 73));
    }
    box.SetDrawWidth(4);
    box.SetForeColor(kGreen);
    for (int i = 0; i < 12; ++i) {
        // Twelve dots stand 16 pixels apart from x = 8 to x = 184, scattered over rows 10 to 89.
        // For i = 3, 111 % 80 is 31, which puts the dot at (56, 41).
        box.PSet(float(8 + 16 * i), float(10 + (i * 37) % 80));
    }
    box.SetDrawWidth(1);
}

// True if no two points touch, not even at a corner, which is how a dotted line differs from a
// solid one. An empty list also counts as isolated, so callers must check the number of points as
// well. Every pair is compared, which is fine for the few hundred pixels of one thin line.
bool Isolated(const QList<QPoint>& points) {
    for (const QPoint& a : points) {
        for (const QPoint& b : points) {
            if (a != b && std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1) {
                return false;
            }
        }
    }
    return true;
}

// Renders the widget through its own paint code, so this is what a user would see and not a copy
// of a layer. The conversion gives it the pixel format of the layers, which a bit for bit
// comparison needs.
QImage Grabbed(PictureBox& box) {
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Notes which part of a widget each paint event asks for. Install it after Settle, or paints still
// queued from earlier drawing are counted too, and clear the regions before each step to be
// measured.
class PaintRecorder final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The cast is valid because the type was just checked. The region is copied out, since
            // the event is gone once it has been delivered.
            regions.append(static_cast<QPaintEvent*>(event)->region());
        }
        // The base class returns false, so the event goes on to the widget and the box still
        // paints itself.
        return QObject::eventFilter(watched, event);
    }
    // Joins the recorded regions into one, so a strip painted twice counts once in Area.
    QRegion All() const {
        QRegion all;
        for (const QRegion& region : regions) {
            all += region;
        }
        return all;
    }
    QList<QRegion> regions;
};

// Counts pixels by adding up the rectangles of the region. They never overlap in a QRegion, so no
// pixel is counted twice.
int Area(const QRegion& region) {
    int area = 0;
    for (const QRect& rect : region) {
        area += rect.width() * rect.height();
    }
    return area;
}

// Coordinate systems for the table rows. The data columns are of type int, and a test table
// insists on the exact column type, hence the int(...) casts in the rows.
enum ScaleKind { Twips, Pixels, UserUpwards, UserCentred, ZeroWidth, Tiny, Huge };

// Twips makes no call and relies on the box starting out in twips, so it has to be applied to a
// fresh box. After another scale it would leave that one in place.
void ApplyScale(PictureBox& box, int kind) {
    switch (kind) {
        case Twips:
            break;
        case Pixels:
            box.SetScaleModePixels();
            break;
        case UserUpwards:
            // The arguments are left, top, right, bottom. With 10 at the top and 0 at the bottom y
            // grows upwards, so on a 200 x 100 box the point (2, 9) lies at pixel (20, 10).
            box.Scale(0.0, 10.0, 20.0, 0.0);
            break;
        case UserCentred:
            box.Scale(-1.0, 1.0, 1.0, -1.0);
            break;
        case ZeroWidth:
            // Left and right are equal, so turning x into a pixel would divide by zero. The box
            // has to draw nothing and still report finite mouse positions.
            box.Scale(5.0, 0.0, 5.0, 10.0);
            break;
        case Tiny:
            // One unit is about 2e32 pixels on a box 200 wide, so ordinary coordinates land far
            // beyond any integer pixel range.
            box.Scale(0.0, 1e-30, 1e-30, 0.0);
            break;
        case Huge:
            // These limits do not fit in a float, so the scale has to be kept in double. The
            // widest float line shrinks to a tiny fraction of a pixel here.
            box.Scale(-1e300, 1e300, 1e300, -1e300);
            break;
        default:
            break;
    }
}

}  // namespace

// Qt runs each private slot as a test. A slot ending in _data fills a table first, and the slot of
// the same name then runs once per row, with a new box each time, so rows cannot influence each
// other.
class TestPictureBox : public QObject {
    Q_OBJECT

private slots:
    void startState() {
        auto box = NewBox();
        QVERIFY(!box->AutoRedraw());
        QCOMPARE(box->DrawWidth(), std::int16_t{1});
        QVERIFY(box->GetDrawStyle() == DrawStyle::Solid);
        QVERIFY(box->GetDrawMode() == DrawMode::Copy);
        // The pen starts with the text colour of the widget's palette, so the expected value is
        // read from there and does not depend on the theme of the desktop.
        const QColor text = box->palette().color(QPalette::WindowText);
        QVERIFY(box->ForeColor() == Rgb(std::uint8_t(text.red()), std::uint8_t(text.green()),
                                        std::uint8_t(text.blue())));
        // An inch has 1440 twips, so a pixel is 15 twips at 96 dpi and the box measures 3000 by
        // 1500. Using the actual resolution lets this test run on any screen.
        const float perPixel = 1440.0f / float(box->logicalDpiX());
        QCOMPARE(box->ScaleLeft(), 0.0f);
        QCOMPARE(box->ScaleTop(), 0.0f);
        QCOMPARE(box->ScaleWidth(), 200 * perPixel);
        QCOMPARE(box->ScaleHeight(), 100 * perPixel);
        // Both layers have to exist before anything is drawn, at the full size of the box and
        // entirely white.
        for (const QImage* image : {&box->PersistentImage(), &box->ScreenImage()}) {
            QCOMPARE(image->size(), QSize(200, 100));
            QCOMPARE(image->format(), QImage::Format_RGB32);
            QVERIFY(NonWhite(*image).isEmpty());
        }
        QCOMPARE(box->accessibleName(), QStringLiteral("Plot area"));
        QVERIFY(!box->accessibleDescription().isEmpty());
        QVERIFY(box->hasMouseTracking());
    }

    // Place and size in twips, snapped to whole pixels (15 twips each at 96 dpi).
    void moveInTwips_data() {
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::addColumn<QRect>("geometry");
        // Positions and sizes are rounded to the nearest pixel, not cut off: 1269 / 15 = 84.6
        // gives 85, 511.5 / 15 = 34.1 gives 34, and 3836.25 / 15 = 255.75 gives 256.
        QTest::newRow("first layout")
            << 1269.0f << 511.5f << 6768.0f << 3836.25f << QRect(85, 34, 451, 256);
        QTest::newRow("whole pixels")
            << 150.0f << 30.0f << 3000.0f << 1500.0f << QRect(10, 2, 200, 100);
        // A negative position is valid and gives -2 pixels, while a negative size becomes 0.
        QTest::newRow("negative size") << -30.0f << 0.0f << -300.0f << -15.0f << QRect(-2, 0, 0, 0);
        QTest::newRow("NaN") << kNaN << kNaN << kNaN << kNaN << QRect(0, 0, 0, 0);
        // Infinity is held at 2 to the power of 20 pixels on either side, which keeps the later
        // integer arithmetic on the geometry within range.
        QTest::newRow("infinite position")
            << -kInf << kInf << 0.0f << 15.0f << QRect(-(1 << 20), 1 << 20, 0, 1);
    }
    void moveInTwips() {
        QFETCH(float, left);
        QFETCH(float, top);
        QFETCH(float, width);
        QFETCH(float, height);
        QFETCH(QRect, geometry);
        QWidget window;
        window.resize(640, 480);
        PictureBox box(&window);
        // The rows assume 15 twips per pixel, so at another resolution each of them is skipped and
        // none fails.
        if (box.logicalDpiX() != 96 || box.logicalDpiY() != 96) {
            QSKIP("the rows are for 96 dpi");
        }
        box.Move(left, top, width, height);
        QCOMPARE(box.geometry(), geometry);
        // The getters report the snapped place and not the requested one: after a request for 1269
        // twips, Left gives 85 * 15 = 1275.
        QCOMPARE(box.Left(), float(geometry.x() * 15));
        QCOMPARE(box.Top(), float(geometry.y() * 15));
        QCOMPARE(box.Width(), float(geometry.width() * 15));
        QCOMPARE(box.Height(), float(geometry.height() * 15));
        // The row with infinite positions comes here too, because its width is 0 although its
        // height is 1.
        if (geometry.isEmpty()) {
            QVERIFY(box.ScreenImage().isNull() && box.PersistentImage().isNull());
        } else {
            QCOMPARE(box.ScreenImage().size(), geometry.size());
        }
    }

    // A widget without area has null layers; everything is a harmless no-op.
    void zeroSizeIsHarmless_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("0 x 0") << QSize(0, 0);
        QTest::newRow("0 x 50") << QSize(0, 50);
        QTest::newRow("80 x 0") << QSize(80, 0);
    }
    void zeroSizeIsHarmless() {
        QFETCH(QSize, size);
        auto box = NewBox(size.width(), size.height());
        RecordingSink sink;
        box->SetEventSink(&sink);
        QVERIFY(box->PersistentImage().isNull());
        QVERIFY(box->ScreenImage().isNull());
        // Twips has to come first, since ApplyScale can only leave a fresh box in twips and cannot
        // go back to them.
        for (const int kind : {Twips, Pixels, UserUpwards, ZeroWidth}) {
            ApplyScale(*box, kind);
            for (const DrawMode mode : {DrawMode::Copy, DrawMode::Xor}) {
                box->SetDrawMode(mode);
                for (const std::int16_t width : {1, 4}) {
                    box->SetDrawWidth(width);
                    box->Line(0, 0, 10, 10);
                    // An infinite and a NaN coordinate go in together, so the clipping has to cope
                    // with both while there is no area to clip to.
                    box->LineTo(-kInf, kNaN);
                    box->PSet(1, 1);
                    // Switching after each width tries both layers. Four switches per scale bring
                    // AutoRedraw back to off, so Refresh below takes the path that raises Paint.
                    box->SetAutoRedraw(!box->AutoRedraw());
                }
            }
            box->Refresh();
            box->Cls();
            Send(*box, QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton);
            Send(*box, QEvent::MouseMove, QPointF(3, 4), Qt::NoButton, Qt::LeftButton);
            Send(*box, QEvent::MouseButtonRelease, QPointF(3, 4), Qt::LeftButton, Qt::NoButton);
        }
        QVERIFY(box->ScreenImage().isNull());
        // Four scales with a press, a move and a release each make 12 events. The mouse is still
        // reported when there is nothing to draw on.
        QCOMPARE(sink.events.size(), std::size_t{12});
        for (const RecordedEvent& event : sink.events) {
            // Turning a pixel into coordinates must not divide by the missing width or height and
            // hand infinity or NaN to the program.
            QVERIFY(std::isfinite(event.x) && std::isfinite(event.y));
        }
        // The last scale in the loop had zero width. Going back to pixels has to replace it, with
        // the true width of the widget even if that is 0.
        box->SetScaleModePixels();
        QCOMPARE(box->ScaleWidth(), float(size.width()));
    }

    // Where lines and dots land on a 200 x 100 area, in each kind of coordinates.
    // Lines include both end pixels; a position x lies in pixel floor(x).
    void lineLandsOnPixels_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QRect>("pixels");
        // At 15 twips per pixel, 2985 is column 199 and 750 is row 50, so the line fills the row.
        // In the next row of the table the end at 1500 is row 100, just outside, and rows 0 to 99
        // remain.
        QTest::newRow("twips horizontal")
            << int(Twips) << false << QLineF(0, 750, 2985, 750) << QRect(0, 50, 200, 1);
        QTest::newRow("twips vertical")
            << int(Twips) << false << QLineF(1500, 0, 1500, 1500) << QRect(100, 0, 1, 100);
        QTest::newRow("pixels") << int(Pixels) << false << QLineF(10, 5, 20, 5)
                                << QRect(10, 5, 11, 1);
        // The direction must not matter: both ends are drawn either way, which makes 11 pixels for
        // a distance of 10.
        QTest::newRow("pixels backwards")
            << int(Pixels) << false << QLineF(20, 5, 10, 5) << QRect(10, 5, 11, 1);
        // Coordinates are rounded down and not to the nearest pixel: 10.7 is column 10, 20.2 is
        // column 20, and both 5.9 and 5.1 are row 5.
        QTest::newRow("pixels fractional")
            << int(Pixels) << false << QLineF(10.7, 5.9, 20.2, 5.1) << QRect(10, 5, 11, 1);
        QTest::newRow("pixels through")
            << int(Pixels) << false << QLineF(-50, 50, 250, 50) << QRect(0, 50, 200, 1);
        QTest::newRow("pixels single point")
            << int(Pixels) << false << QLineF(7, 7, 7, 7) << QRect(7, 7, 1, 1);
        // The height 2 lies 8 tenths of the way down from 10, which is row 80 of 100.
        QTest::newRow("upwards horizontal")
            << int(UserUpwards) << false << QLineF(0, 2, 20, 2) << QRect(0, 80, 200, 1);
        QTest::newRow("upwards vertical")
            << int(UserUpwards) << false << QLineF(5, 0, 5, 10) << QRect(50, 0, 1, 100);
        QTest::newRow("upwards dot")
            << int(UserUpwards) << true << QLineF(2, 9, 0, 0) << QRect(20, 10, 1, 1);
        // Just inside the corner, 19.95 * 10 = 199.5 gives column 199 and (10 - 9.95) * 10 = 0.5
        // gives row 0. Together with the rows below, this fixes where the area ends.
        QTest::newRow("upwards top right")
            << int(UserUpwards) << true << QLineF(19.95, 9.95, 0, 0) << QRect(199, 0, 1, 1);
        // The right limit 20 maps to column 200, one past the last, and the bottom limit 0 maps to
        // row 100. An empty rectangle means that nothing may be drawn.
        QTest::newRow("right edge is outside")
            << int(UserUpwards) << true << QLineF(20, 5, 0, 0) << QRect();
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
        // Only twips depend on the screen resolution. The other scales are tied to the size of the
        // box, so their rows run everywhere.
        if (scale == Twips && box->logicalDpiX() != 96) {
            QSKIP("the twips rows are for 96 dpi");
        }
        ApplyScale(*box, scale);
        box->SetAutoRedraw(true);
        if (dot) {
            box->PSet(float(line.x1()), float(line.y1()));
        } else {
            box->Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()));
        }
        // The drawn pixels have to fill the rectangle without gaps and without anything outside
        // it. On failure the message gives their number and bounds, which shows whether a line is
        // shifted, too short or too thick.
        QVERIFY2(FillExactly(NonWhite(box->ScreenImage()), pixels),
                 qPrintable(QStringLiteral("drawn: %1 pixels in (%2, %3, %4 x %5)")
                                .arg(NonWhite(box->ScreenImage()).size())
                                .arg(Bounds(NonWhite(box->ScreenImage())).x())
                                .arg(Bounds(NonWhite(box->ScreenImage())).y())
                                .arg(Bounds(NonWhite(box->ScreenImage())).width())
                                .arg(Bounds(NonWhite(box->ScreenImage())).height())));
        // With AutoRedraw on, the screen layer has to receive the same pixels as the persistent
        // one, not only at the next Refresh.
        QVERIFY(BitIdentical(box->ScreenImage(), box->PersistentImage()));
    }

    // After Scale with y1 > y2, y grows upwards: a rising line goes from the bottom
    // left to the top right.
    void upwardsScaleRises() {
        auto box = NewBox();
        box->Scale(0.0, 10.0, 20.0, 0.0);
        box->Line(0, 0, 20, 10);
        const QList<QPoint> drawn = NonWhite(box->ScreenImage());
        // The line is flatter than 45 degrees, so it has one pixel per column. The ends at x = 200
        // and y = 100 touch the outside, which is why a pixel or two may be missing from 200.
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
        // LineTo starts where Line ended. The corner (20, 10) belongs to both lines, so this one
        // adds 10 new pixels and not 11.
        box->LineTo(20, 20);
        box->PSet(50, 50);
        // PSet moves the current point to its dot, so the dot is the first of these 11 pixels.
        box->LineTo(60, 50);
        // Moving the current point draws nothing by itself. The 6 pixels come from the LineTo that
        // follows, rows 90 to 95.
        box->SetCurrentPoint(5, 90);
        box->LineTo(5, 95);
        const QList<QPoint> drawn = NonWhite(box->ScreenImage());
        // The total is 38 pixels. Since each expected pixel is then found in the list, an exact
        // total also proves that there are no others.
        QCOMPARE(drawn.size(), 11 + 10 + 11 + 6);
        for (const QRect& part : {QRect(10, 10, 11, 1), QRect(20, 10, 1, 11), QRect(50, 50, 11, 1),
                                  QRect(5, 90, 1, 6)}) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    QVERIFY(drawn.contains(QPoint(x, y)));
                }
            }
        }
    }

    // Twips and pixels follow a resize; a user scale stays and stretches. The layers
    // are made anew, white, at the new size.
    void resizeReallocatesAndKeepsUserScale() {
        auto box = NewBox();
        box->SetAutoRedraw(true);
        box->Line(0, 0, 3000, 1500);
        box->resize(300, 150);
        // No events are processed after the resize, so the layers must already have their new size
        // here. The old drawing is dropped and not scaled, in the persistent layer as well.
        QCOMPARE(box->ScreenImage().size(), QSize(300, 150));
        QVERIFY(NonWhite(box->ScreenImage()).isEmpty());
        QVERIFY(NonWhite(box->PersistentImage()).isEmpty());
        QCOMPARE(box->ScaleWidth(), 300.0f * 1440.0f / float(box->logicalDpiX()));
        box->SetScaleModePixels();
        box->resize(320, 160);
        QCOMPARE(box->ScaleWidth(), 320.0f);
        QCOMPARE(box->ScaleHeight(), 160.0f);
        box->Scale(0.0, 10.0, 20.0, 0.0);
        box->resize(400, 200);
        QCOMPARE(box->ScaleWidth(), 20.0f);
        // The height is bottom minus top, 0 - 10, so it stays negative for a scale that grows
        // upwards.
        QCOMPARE(box->ScaleHeight(), -10.0f);
        // With the user scale kept, x = 10 is the middle of 20 units and lands on column 200 of
        // the wider box. Scaled for the old width of 320 it would be column 160.
        box->Line(10, 0, 10, 10);
        QVERIFY(FillExactly(NonWhite(box->PersistentImage()), QRect(200, 0, 1, 200)));
    }

    // Drawing anything twice in exclusive-or mode restores every pixel bit for bit,
    // on white and on coloured pixels, on the layer it went to; the other is untouched.
    void exclusiveOrTwiceRestores_data() {
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dotted");
        QTest::addColumn<bool>("persistent");
        struct Shape {
            const char* name;
            QLineF line;
            bool dot;
            int width;
            bool dotted;
        };
        // The shapes cover both main directions, lines that leave the area, even and odd widths,
        // dots, and a dot cut by the corner, since each may be drawn by different code. For dots
        // only the first point of the line is used.
        const Shape shapes[] = {
            {"crosshair vertical", QLineF(100, 0, 100, 100), false, 1, false},
            {"crosshair horizontal", QLineF(0, 37, 200, 37), false, 1, false},
            {"shallow", QLineF(3, 7, 197, 61), false, 1, false},
            {"diagonal", QLineF(0, 0, 99, 99), false, 1, false},
            {"steep backwards", QLineF(160, 98, 150, 2), false, 1, false},
            {"through the area", QLineF(-50, 30, 250, 70), false, 1, false},
            {"dotted", QLineF(0, 90, 190, 3), false, 1, true},
            {"wide 2", QLineF(10, 10, 180, 90), false, 2, false},
            {"wide 3", QLineF(5, 90, 180, 10), false, 3, false},
            {"wide 4 horizontal", QLineF(20, 50, 180, 50), false, 4, false},
            {"wide 7 steep", QLineF(90, -20, 110, 120), false, 7, false},
            {"dot", QLineF(50.5, 20.2, 0, 0), true, 1, false},
            {"dot 4", QLineF(120, 60, 0, 0), true, 4, false},
            {"dot 5 in the corner", QLineF(0, 0, 0, 0), true, 5, false},
        };
        for (const Shape& shape : shapes) {
            for (const bool persistent : {false, true}) {
                // Each of the 14 shapes is run for both layers, which makes 28 rows.
                QTest::addRow("%s, %s", shape.name, persistent ? "persistent" : "screen")
                    << shape.line << shape.dot << shape.width << shape.dotted << persistent;
            }
        }
    }
    void exclusiveOrTwiceRestores() {
        QFETCH(QLineF, line);
        QFETCH(bool, dot);
        QFETCH(int, width);
        QFETCH(bool, dotted);
        QFETCH(bool, persistent);
        auto box = NewBox();
        DrawBackground(*box);
        box->SetAutoRedraw(false);
        box->SetDrawStyle(DrawStyle::Dotted);
        box->Line(0, 20, 200, 20);  // something on the screen layer only
        // A copied QImage shares its pixels only until one side writes to them, so these two keep
        // the state from before the drawing below. They differ from each other by the dotted line,
        // which catches a restore from the wrong layer.
        const QImage persistentBefore = box->PersistentImage();
        const QImage screenBefore = box->ScreenImage();

        box->SetAutoRedraw(persistent);
        box->SetDrawMode(DrawMode::Xor);
        box->SetDrawStyle(dotted ? DrawStyle::Dotted : DrawStyle::Solid);
        box->SetDrawWidth(std::int16_t(width));
        // Yellow flips whole channels, while the second colour flips single bits in all three.
        // Anything that rounds or blends a colour would pass with the first and fail with the
        // second.
        for (const Colour colour : {kYellow, Rgb(0x5a, 0x3c, 0x96)}) {
            box->SetForeColor(colour);
            const auto draw = [&] {
                if (dot) {
                    box->PSet(float(line.x1()), float(line.y1()));
                } else {
                    box->Line(float(line.x1()), float(line.y1()), float(line.x2()),
                              float(line.y2()));
                }
            };
            draw();
            // Without this check a box that draws nothing would pass, since nothing drawn twice
            // restores every pixel too.
            QVERIFY(!BitIdentical(box->ScreenImage(), screenBefore));
            // The screen layer changes in both cases, the persistent one only if AutoRedraw is on.
            QCOMPARE(!BitIdentical(box->PersistentImage(), persistentBefore), persistent);
            draw();
            QVERIFY(BitIdentical(box->ScreenImage(), screenBefore));
            // The pixels have to be back exactly before the next colour is tried, because both
            // colours are measured against the same two copies.
            QVERIFY(BitIdentical(box->PersistentImage(), persistentBefore));
        }
    }

    // Exclusive-or with the pen colour, alpha byte untouched: yellow on white is blue.
    void exclusiveOrColours_data() {
        QTest::addColumn<QColor>("under");
        QTest::addColumn<QColor>("pen");
        QTest::addColumn<uint>("result");
        QTest::newRow("yellow on white") << QColor(Qt::white) << QColor(255, 255, 0) << 0xff0000ffu;
        QTest::newRow("yellow on red") << QColor(255, 0, 0) << QColor(255, 255, 0) << 0xff00ff00u;
        QTest::newRow("yellow on black") << QColor(0, 0, 0) << QColor(255, 255, 0) << 0xffffff00u;
        // Each channel is combined on its own: 0x12 with 0x0f gives 0x1d, 0x34 gives 0x3b and 0x56
        // gives 0x59. The top byte stays 0xff.
        QTest::newRow("odd colours")
            << QColor(0x12, 0x34, 0x56) << QColor(0x0f, 0x0f, 0x0f) << 0xff1d3b59u;
    }
    void exclusiveOrColours() {
        QFETCH(QColor, under);
        QFETCH(QColor, pen);
        QFETCH(uint, result);
        const auto colour = [](const QColor& c) {
            return Rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
        };
        auto box = NewBox();
        box->SetScaleModePixels();
        box->SetAutoRedraw(true);
        box->SetForeColor(colour(under));
        // A dot 20 wide at (50, 50) covers columns and rows 40 to 59, so it serves as a ground of
        // one colour under the whole line from 45 to 55. It goes to both layers, which makes the
        // line the only difference between them.
        box->SetDrawWidth(20);
        box->PSet(50, 50);
        box->SetDrawWidth(1);
        box->SetAutoRedraw(false);
        box->SetDrawMode(DrawMode::Xor);
        box->SetForeColor(colour(pen));
        box->Line(45, 50, 55, 50);
        const QList<QPoint> changed = Differing(box->ScreenImage(), box->PersistentImage());
        // This has to come before the loop: it makes sure that there are 11 pixels to look at,
        // where an empty list would pass unnoticed.
        QVERIFY(FillExactly(changed, QRect(45, 50, 11, 1)));
        for (const QPoint& p : changed) {
            QCOMPARE(Raw(box->ScreenImage(), p.x(), p.y()), std::uint32_t{result});
        }
    }

    // Dotted lines have gaps, also when only a short piece of a huge line is visible;
    // solid lines have none.
    void dottedHasGaps_data() {
        QTest::addColumn<bool>("dotted");
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        QTest::newRow("solid") << false << QLineF(0, 10, 199, 10) << 200 << 200;
        // One pixel in three is drawn, starting with the first: columns 0, 3 and so on up to 198
        // are 67 pixels. The diagonal over 100 columns has 34 in the same way.
        QTest::newRow("dotted") << true << QLineF(0, 10, 199, 10) << 67 << 67;
        QTest::newRow("dotted diagonal") << true << QLineF(0, 0, 99, 99) << 34 << 34;
        // The pattern may begin at any phase where a far line enters the area, so the count is a
        // range around 200 / 3, or around 100 / 3 for the vertical line. The far end also rules
        // out stepping through the line dot by dot from its start.
        QTest::newRow("dotted from afar") << true << QLineF(-1e6, 10, 1e6, 10) << 60 << 70;
        QTest::newRow("dotted from 1e30") << true << QLineF(-1e30, 10, 1e30, 10) << 60 << 70;
        QTest::newRow("dotted from afar backwards")
            << true << QLineF(1e6, 10, -1e6, 10) << 60 << 70;
        QTest::newRow("dotted vertical from 1e30")
            << true << QLineF(50, -1e30, 50, 1e30) << 30 << 36;
    }
    void dottedHasGaps() {
        QFETCH(bool, dotted);
        QFETCH(QLineF, line);
        QFETCH(int, fewest);
        QFETCH(int, most);
        auto box = NewBox();
        box->SetScaleModePixels();
        box->SetDrawStyle(dotted ? DrawStyle::Dotted : DrawStyle::Solid);
        box->Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()));
        const QList<QPoint> drawn = NonWhite(box->ScreenImage());
        QVERIFY2(drawn.size() >= fewest && drawn.size() <= most,
                 qPrintable(QString::number(drawn.size())));
        // This one comparison checks both ways: dotted lines must have no touching pixels, and
        // solid ones must have some.
        QCOMPARE(Isolated(drawn), dotted);
        // The dots run over the whole visible part.
        const QRect bounds = Bounds(drawn);
        // Gaps of two pixels at either end still leave a width of 196 out of 200, so a smaller
        // extent means that part of the line is missing. The alternative is for the vertical line,
        // which has 100 rows.
        QVERIFY(bounds.width() >= 194 || bounds.height() >= 94);
    }

    // A dot is a filled DrawWidth x DrawWidth square centred on the point.
    void dotIsSquare_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("1") << 1 << QPointF(50, 40) << QRect(50, 40, 1, 1);
        // The expected squares follow floor(x - width / 2 + 0.5) for their first column. Width 2
        // at 50 starts at 49 and width 3 also at 49, so an even square reaches one pixel further
        // to the left than to the right.
        QTest::newRow("2") << 2 << QPointF(50, 40) << QRect(49, 39, 2, 2);
        QTest::newRow("3") << 3 << QPointF(50, 40) << QRect(49, 39, 3, 3);
        QTest::newRow("4") << 4 << QPointF(50, 40) << QRect(48, 38, 4, 4);
        // The fraction counts for the square as a whole: 50.7 - 2 + 0.5 = 49.2 starts at column
        // 49, while 40.2 - 2 + 0.5 = 38.7 starts at row 38.
        QTest::newRow("4 between pixels") << 4 << QPointF(50.7, 40.2) << QRect(49, 38, 4, 4);
        QTest::newRow("5") << 5 << QPointF(50, 40) << QRect(48, 38, 5, 5);
        QTest::newRow("8") << 8 << QPointF(50, 40) << QRect(46, 36, 8, 8);
        // The square covers -2 to 1 in both directions, and the visible quarter is 2 x 2. In the
        // next row of the table it starts at 200 and 100, the first pixels outside.
        QTest::newRow("4 on the corner") << 4 << QPointF(0, 0) << QRect(0, 0, 2, 2);
        QTest::newRow("4 past the corner") << 4 << QPointF(201.9, 101.9) << QRect();
    }
    void dotIsSquare() {
        QFETCH(int, width);
        QFETCH(QPointF, at);
        QFETCH(QRect, pixels);
        auto box = NewBox();
        box->SetScaleModePixels();
        box->SetDrawWidth(std::int16_t(width));
        box->PSet(float(at.x()), float(at.y()));
        QVERIFY(FillExactly(NonWhite(box->ScreenImage()), pixels));
    }

    // Screen-only drawing is gone after Refresh, which raises Paint only while
    // drawing goes to the screen; persistent drawing survives it.
    void refreshShowsPersistentThenRaisesPaint() {
        auto box = NewBox();
        RecordingSink sink;
        box->SetEventSink(&sink);
        box->SetScaleModePixels();

        box->SetAutoRedraw(true);
        box->SetForeColor(kRed);
        box->Line(0, 10, 199, 10);
        const QImage curves = box->PersistentImage();
        // Both layers are equal here and AutoRedraw is on, so Refresh changes no pixel and must
        // not ask the program to draw.
        box->Refresh();
        QCOMPARE(sink.paints, 0);
        QVERIFY(BitIdentical(box->ScreenImage(), curves));

        box->SetAutoRedraw(false);
        // Turning AutoRedraw off only redirects later drawing. It must not clear or alter what has
        // been kept.
        QVERIFY(BitIdentical(box->PersistentImage(), curves));
        box->SetForeColor(kBlue);
        box->Line(0, 50, 199, 50);
        QVERIFY(FillExactly(Differing(box->ScreenImage(), curves), QRect(0, 50, 200, 1)));
        QVERIFY(BitIdentical(box->PersistentImage(), curves));

        // The Paint handler draws on the screen layer again, as the grid does.
        sink.onPaint = [&] { box->Line(30, 0, 30, 99); };
        // The order inside Refresh matters: first the persistent image is copied back, then Paint
        // is raised. The other way round would wipe out what the handler has just drawn.
        box->Refresh();
        QCOMPARE(sink.paints, 1);
        // The blue line at row 50 is gone and only the handler's column is left. All 100 of its
        // pixels differ from the curves, even at row 10, where blue covers the red line.
        QVERIFY(FillExactly(Differing(box->ScreenImage(), curves), QRect(30, 0, 1, 100)));
        QVERIFY(BitIdentical(box->PersistentImage(), curves));

        box->SetAutoRedraw(true);
        QVERIFY(BitIdentical(box->PersistentImage(), curves));
        // With AutoRedraw on again, Refresh removes the handler's line and does not call the
        // handler, so the count stays at 1.
        box->Refresh();
        QCOMPARE(sink.paints, 1);
        QVERIFY(BitIdentical(box->ScreenImage(), curves));
    }

    void clsClearsBothLayers() {
        auto box = NewBox();
        DrawBackground(*box);
        box->SetAutoRedraw(false);
        box->Line(0, 0, 199, 99);
        // AutoRedraw is off at this point, yet the persistent layer has to be cleared as well.
        // Otherwise the next Refresh would bring the background back.
        box->Cls();
        QVERIFY(NonWhite(box->PersistentImage()).isEmpty());
        QVERIFY(NonWhite(box->ScreenImage()).isEmpty());
        // Nothing left to restore, and the current point is back at the origin.
        box->Refresh();
        QVERIFY(NonWhite(box->ScreenImage()).isEmpty());
        // LineTo shows where the current point is: from the origin to x = 3 it draws 4 pixels in
        // row 0. The earlier Line had left the point at (199, 99).
        box->LineTo(3, 0);
        QVERIFY(FillExactly(NonWhite(box->ScreenImage()), QRect(0, 0, 4, 1)));
    }

    // Refresh copies back and repaints only the strips drawn on the screen layer;
    // the widget then shows exactly the screen layer.
    void refreshTouchesOnlyDirtyStrips() {
        auto box = NewBox();
        QVERIFY(Show(*box));
        DrawBackground(*box);
        // The background's own repaint has to be over before the recorder is installed, or its
        // large region would be taken for that of the two small shapes below.
        Settle();
        PaintRecorder recorder;
        box->installEventFilter(&recorder);

        box->SetAutoRedraw(false);
        box->SetForeColor(kBlue);
        box->Line(10, 10, 20, 10);
        box->PSet(12, 14);
        QVERIFY(recorder.regions.isEmpty());  // painted later, in one go
        Settle();
        // The line covers row 10 and the dot sits at (12, 14), so together they span columns 10 to
        // 20 and rows 10 to 14. A repaint may cover less than that rectangle but nothing outside
        // it.
        QVERIFY(QRect(10, 10, 11, 5).contains(recorder.All().boundingRect()));
        QVERIFY(BitIdentical(Grabbed(*box), box->ScreenImage()));

        // Grabbing the widget sends it a paint event too, which the recorder has just seen.
        // Clearing here leaves only what Refresh causes.
        recorder.regions.clear();
        box->Refresh();
        // No events are processed in between, so the single paint must have happened inside
        // Refresh itself and not through a queued update.
        QCOMPARE(recorder.regions.size(), 1);  // at once
        QVERIFY(QRect(10, 10, 11, 5).contains(recorder.regions.front().boundingRect()));
        QVERIFY(BitIdentical(box->ScreenImage(), box->PersistentImage()));
        QVERIFY(BitIdentical(Grabbed(*box), box->PersistentImage()));
        box->removeEventFilter(&recorder);
    }

    // A crosshair that follows the mouse repaints the strips it changed, not the area.
    void crosshairRepaintsOnlyStrips() {
        auto box = NewBox();
        QVERIFY(Show(*box));
        DrawBackground(*box);
        const QImage before = box->PersistentImage();
        RecordingSink sink;
        box->SetEventSink(&sink);
        box->SetAutoRedraw(false);
        box->SetDrawMode(DrawMode::Xor);
        box->SetForeColor(kYellow);
        // A negative x means that no crosshair is on the screen yet, so the first move has nothing
        // to erase.
        QPointF shown(-1, -1);
        // Draws the crosshair or, called again with the same point, erases it. Where the two lines
        // cross, the pixel is inverted twice and looks like the background, and erasing handles it
        // the same way, so it is restored too.
        const auto crosshair = [&](QPointF at) {
            box->Line(float(at.x()), 0, float(at.x()), 100);
            box->Line(0, float(at.y()), 200, float(at.y()));
        };
        sink.onMove = [&](int buttons, float x, float y) {
            // Only the left button alone counts, as the value holds the codes of all held buttons
            // added together.
            if (buttons != MouseButton::Left) {
                return;
            }
            if (shown.x() >= 0) {
                // The old crosshair has to be erased at the position where it was drawn. Doing
                // this after the new position is stored would invert the wrong pixels and leave a
                // trail.
                crosshair(shown);
            }
            shown = QPointF(x, y);
            crosshair(shown);
        };
        Settle();
        PaintRecorder recorder;
        box->installEventFilter(&recorder);
        // The second point moves by a single column, so the old and new vertical lines lie side by
        // side and the horizontal one is erased and redrawn in place. The third jumps and changes
        // both lines.
        for (const QPointF at : {QPointF(50, 30), QPointF(51, 30), QPointF(120, 70)}) {
            recorder.regions.clear();
            Send(*box, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            Settle();
            const QRegion painted = recorder.All();
            // An old and a new crosshair cover at most 2 * (200 + 100) = 600 pixels. Twice that is
            // allowed for strips a little wider than the lines, still far below the 20000 pixels
            // of the area.
            QVERIFY2(Area(painted) <= 2 * (2 * 200 + 2 * 100),
                     qPrintable(QString::number(Area(painted))));
            // The point is away from all three crosshairs, so a repaint that joins the strips into
            // one large rectangle is likely to show up here.
            QVERIFY(!painted.contains(QPoint(180, 95)));
            QVERIFY(BitIdentical(Grabbed(*box), box->ScreenImage()));
        }
        // Erasing the last crosshair has to leave the background exactly as it was, which also
        // proves that every earlier one was erased completely.
        crosshair(shown);
        QVERIFY(BitIdentical(box->ScreenImage(), before));
        Settle();
        QVERIFY(BitIdentical(Grabbed(*box), before));
        box->removeEventFilter(&recorder);
    }

    // Showing and resizing repaint from the persistent image and raise Paint after
    // the handler that caused them, while drawing goes to the screen.
    void systemRepaintRaisesPaint() {
        auto box = NewBox();
        RecordingSink sink;
        box->SetEventSink(&sink);
        QVERIFY(Show(*box));
        // The window system may expose a window more than once, so the number after showing is
        // only a lower limit. The checks below count from there.
        QVERIFY(sink.paints >= 1);
        const int shown = sink.paints;
        box->SetScaleModePixels();
        box->Line(0, 0, 199, 99);
        box->resize(240, 120);
        // The layers are already new, but Paint must wait until the resize handler has returned.
        // Settle then delivers it once.
        QCOMPARE(sink.paints, shown);
        Settle();
        QCOMPARE(sink.paints, shown + 1);
        QCOMPARE(box->ScreenImage().size(), QSize(240, 120));
        // The sink counts Paint but has no handler that draws, so the resized layer stays white
        // and the diagonal from before is gone.
        QVERIFY(NonWhite(box->ScreenImage()).isEmpty());
        box->SetAutoRedraw(true);
        // With AutoRedraw on, a resize replaces the layers as before but raises no Paint.
        box->resize(200, 100);
        Settle();
        QCOMPARE(sink.paints, shown + 1);
    }

    // Buttons, held buttons and shift keys as codes; positions in the current
    // coordinates, fractions kept.
    void mouseEvents_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("expected");  // kind, code, shift; empty for none
        QTest::addColumn<QPointF>("position");
        const int press = QEvent::MouseButtonPress;
        const int move = QEvent::MouseMove;
        const int release = QEvent::MouseButtonRelease;
        // The expected text holds the kind, the button code and the shift code. Pixel (50, 25) is
        // 50 * 15 = 750 and 25 * 15 = 375 in twips.
        QTest::newRow("left down, twips")
            << int(Twips) << press << int(Qt::LeftButton) << int(Qt::LeftButton) << 0
            << QPointF(50, 25) << "d 1 0" << QPointF(750, 375);
        QTest::newRow("right down with shift")
            << int(Pixels) << press << int(Qt::RightButton) << int(Qt::RightButton)
            << int(Qt::ShiftModifier) << QPointF(50, 25) << "d 2 1" << QPointF(50, 25);
        // Buttons are coded as left 1, right 2, middle 4, and the keys as shift 1, ctrl 2, alt 4.
        // Ctrl and alt together therefore give 6.
        QTest::newRow("middle down with ctrl and alt")
            << int(Pixels) << press << int(Qt::MiddleButton) << int(Qt::MiddleButton)
            << int(Qt::ControlModifier | Qt::AltModifier) << QPointF(1, 2) << "d 4 6"
            << QPointF(1, 2);
        QTest::newRow("left down, upwards scale")
            << int(UserUpwards) << press << int(Qt::LeftButton) << int(Qt::LeftButton) << 0
            << QPointF(100, 50) << "d 1 0" << QPointF(10, 5);
        // A move names no button of its own, so its code comes from the held ones. On the upwards
        // scale row 25 of 100 is 10 - 2.5 = 7.5.
        QTest::newRow("move with left held")
            << int(UserUpwards) << move << int(Qt::NoButton) << int(Qt::LeftButton) << 0
            << QPointF(150, 25) << "m 1 0" << QPointF(15, 7.5);
        // Held buttons are added up, 1 + 2 = 3, whereas a press or release reports the one button
        // that changed.
        QTest::newRow("move with left and right held")
            << int(Pixels) << move << int(Qt::NoButton) << int(Qt::LeftButton | Qt::RightButton)
            << 0 << QPointF(50.5, 25.25) << "m 3 0" << QPointF(50.5, 25.25);
        QTest::newRow("move with nothing held")
            << int(Pixels) << move << int(Qt::NoButton) << int(Qt::NoButton)
            << int(Qt::ShiftModifier | Qt::ControlModifier) << QPointF(7, 8) << "m 0 3"
            << QPointF(7, 8);
        QTest::newRow("left up") << int(UserCentred) << release << int(Qt::LeftButton)
                                 << int(Qt::NoButton) << 0 << QPointF(0, 0) << "u 1 0"
                                 << QPointF(-1, 1);
        // The code is that of the released button 2, and the left button that is still held does
        // not show in it.
        QTest::newRow("right up, left still held")
            << int(Pixels) << release << int(Qt::RightButton) << int(Qt::LeftButton) << 0
            << QPointF(3, 4) << "u 2 0" << QPointF(3, 4);
        // A button without a code raises no event at all, so the expected text is empty.
        QTest::newRow("back button")
            << int(Pixels) << press << int(Qt::BackButton) << int(Qt::BackButton) << 0
            << QPointF(3, 4) << "" << QPointF();
    }
    void mouseEvents() {
        QFETCH(int, scale);
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(int, buttons);
        QFETCH(int, modifiers);
        QFETCH(QPointF, at);
        QFETCH(QString, expected);
        QFETCH(QPointF, position);
        auto box = NewBox();
        if (scale == Twips && box->logicalDpiX() != 96) {
            QSKIP("the twips row is for 96 dpi");
        }
        ApplyScale(*box, scale);
        RecordingSink sink;
        box->SetEventSink(&sink);
        Send(*box, QEvent::Type(type), at, Qt::MouseButton(button), Qt::MouseButtons(buttons),
             Qt::KeyboardModifiers(modifiers));
        if (expected.isEmpty()) {
            QVERIFY(sink.events.empty());
            return;
        }
        QCOMPARE(sink.events.size(), std::size_t{1});
        const RecordedEvent& event = sink.events.front();
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(event.kind).arg(event.button).arg(event.shift),
                 expected);
        // The position passes through float, so it is compared with a small tolerance that is
        // still fine enough to notice a lost fraction.
        QVERIFY(std::abs(double(event.x) - position.x()) < 1e-4);
        QVERIFY(std::abs(double(event.y) - position.y()) < 1e-4);
        // Without a sink the same event has to be ignored, and the old sink must not be called
        // again.
        box->SetEventSink(nullptr);
        Send(*box, QEvent::Type(type), at, Qt::MouseButton(button), Qt::MouseButtons(buttons));
        QCOMPARE(sink.events.size(), std::size_t{1});
    }

    // Far, infinite and NaN positions draw nothing wrong with any pen: nothing at
    // all, or exactly the visible part of the line.
    void hugeAndInvalidPositions_data() {
        // The columns hold double values that are cast to float when drawing. The last column says
        // whether a thin solid pen has to hit the rectangle exactly or only stay within it.
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QRect>("pixels");  // drawn by a thin solid pen
        QTest::addColumn<bool>("exact");
        const QRect none;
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
        // The visible part runs from column 100 to 199. Infinity minus a finite number is still
        // infinity, so plain interpolation along this line would produce NaN.
        QTest::newRow("ray to infinity") << int(Pixels) << false << QLineF(100, 50, qInf(), 50)
                                         << QRect(100, 50, 100, 1) << true;
        QTest::newRow("infinity to infinity")
            << int(Pixels) << false << QLineF(-qInf(), 20, qInf(), 20) << QRect(0, 20, 200, 1)
            << true;
        QTest::newRow("both ends at infinity")
            << int(Pixels) << false << QLineF(qInf(), qInf(), qInf(), -qInf()) << none << true;
        // The distance between the ends is 6.8e38, more than a float can hold, so clipping has to
        // be done in double. At x near 0 the line is halfway, at 60.5, and so flat that it stays
        // in row 60.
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
        // The line leaves the bottom left corner for a point about 2e32 pixels away. Its exact
        // pixels are left open, but it must be visible and stay in the area.
        QTest::newRow("tiny scale")
            << int(Tiny) << false << QLineF(0, 0, 1, 1) << QRect(0, 0, 200, 100) << false;
        // Even 3e38 is next to nothing on a scale 2e300 wide, so both ends fall on the centre and
        // a single pixel is left.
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
        // The pens differ in mode, width and style, since each combination may take its own way
        // through clipping and drawing.
        const PenCase pens[] = {{DrawMode::Copy, 1, DrawStyle::Solid},
                                {DrawMode::Copy, 4, DrawStyle::Solid},
                                {DrawMode::Copy, 1, DrawStyle::Dotted},
                                {DrawMode::Xor, 1, DrawStyle::Solid},
                                {DrawMode::Xor, 3, DrawStyle::Solid}};
        auto box = NewBox();
        ApplyScale(*box, scale);
        box->SetAutoRedraw(true);
        for (const PenCase& pen : pens) {
            // One box serves all five pens, so both layers have to be white again before the next
            // one is measured.
            box->Cls();
            box->SetDrawMode(pen.mode);
            box->SetDrawWidth(pen.width);
            box->SetDrawStyle(pen.style);
            // Yellow is visible in both modes: copied it stays yellow, and on white in
            // exclusive-or mode it becomes blue.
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
                const int reach = pen.width;
                // Wide and dotted pens do not fill the rectangle exactly, so they only have to
                // stay within one pen width of it.
                QVERIFY(pixels.adjusted(-reach, -reach, reach, reach).contains(Bounds(drawn)) ||
                        drawn.isEmpty());
                // Nothing may be drawn where a thin pen draws nothing, and something must be drawn
                // where it does. This also stops a pen that draws nothing from passing the check
                // above.
                QCOMPARE(drawn.isEmpty(), pixels.isEmpty());
            }
            QVERIFY(BitIdentical(box->ScreenImage(), box->PersistentImage()));
            if (pen.mode == DrawMode::Xor) {
                // The same line has to be clipped to the same pixels the second time, however far
                // away its ends are, or the remains would show here.
                draw();
                QVERIFY(NonWhite(box->ScreenImage()).isEmpty());
            }
        }
    }
};

// Supplies main with a QApplication, which widgets need before the first one is created. The moc
// file is included after it because the class with Q_OBJECT is defined in a source file and not in
// a header.
QTEST_MAIN(TestPictureBox)
#include "test_picture_box.moc"
