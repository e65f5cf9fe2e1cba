// The plot area as a widget: what it starts with, where Move puts it in twips,
// what a resize does to its layers and scale, and an area without pixels.

#include <QtTest>

#include <cmath>

#include "picture_box_rig.h"

using namespace kurvix;
using namespace kurvix::probe;

// Checks the plot area as a widget, apart from what its lines look like. The tests follow its size
// through three places: the widget geometry in pixels, the Left, Top, Width and Height values in
// twips, and the sizes of the persistent and screen layers. Drawing and mouse events serve to show
// that an area without pixels still answers with finite values, and that a resize clears the
// layers but leaves a user scale alone. Each test builds its own box, so no state passes between
// them.
class TestPictureBoxGeometry : public QObject {
    Q_OBJECT

private slots:
    void startState() {
        auto box = NewBox();
        QVERIFY(!box->AutoRedraw());
        QCOMPARE(box->DrawWidth(), std::int16_t{1});
        QVERIFY(box->GetDrawStyle() == DrawStyle::Solid);
        QVERIFY(box->GetDrawMode() == DrawMode::Copy);
        const QColor text = box->palette().color(QPalette::WindowText);
        QVERIFY(box->ForeColor() == Rgb(std::uint8_t(text.red()), std::uint8_t(text.green()),
                                        std::uint8_t(text.blue())));
        // An inch has 1440 twips, so at 96 dpi a pixel is 15 twips and the starting scale is 3000
        // by 1500.
        const float perPixel = 1440.0f / float(box->logicalDpiX());
        QCOMPARE(box->ScaleLeft(), 0.0f);
        QCOMPARE(box->ScaleTop(), 0.0f);
        QCOMPARE(box->ScaleWidth(), 200 * perPixel);
        QCOMPARE(box->ScaleHeight(), 100 * perPixel);
        // Both layers exist and are white before anything is drawn. Their size equals the widget's
        // at a device pixel ratio of 1.
        for (const QImage* image : {&box->PersistentImage(), &box->ScreenImage()}) {
            QCOMPARE(image->size(), QSize(200, 100));
            QCOMPARE(image->format(), QImage::Format_RGB32);
            QVERIFY(NonWhite(*image).isEmpty());
        }
        QCOMPARE(box->accessibleName(), QStringLiteral("Plot area"));
        QVERIFY(!box->accessibleDescription().isEmpty());
        // Without mouse tracking Qt sends move events just while a button is held, so plain
        // pointer movement would not be reported.
        QVERIFY(box->hasMouseTracking());
    }

    // Place and size in twips, snapped to whole pixels (15 twips each at 96 dpi).
    void moveInTwips_data() {
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::addColumn<QRect>("geometry");
        // Values go to the nearest pixel: 1269 / 15 = 84.6 gives 85, 511.5 / 15 = 34.1 gives 34,
        // 6768 / 15 = 451.2 gives 451 and 3836.25 / 15 = 255.75 gives 256.
        QTest::newRow("first layout")
            << 1269.0f << 511.5f << 6768.0f << 3836.25f << QRect(85, 34, 451, 256);
        QTest::newRow("whole pixels")
            << 150.0f << 30.0f << 3000.0f << 1500.0f << QRect(10, 2, 200, 100);
        // A negative position is kept, -30 / 15 = -2, but a negative size becomes 0.
        QTest::newRow("negative size") << -30.0f << 0.0f << -300.0f << -15.0f << QRect(-2, 0, 0, 0);
        QTest::newRow("NaN") << kNaN << kNaN << kNaN << kNaN << QRect(0, 0, 0, 0);
        // An infinite position is limited to 2^20 pixels either way. Times 15 that is 15728640
        // twips, which a float still holds exactly.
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
        // The box is declared after its parent so that it is destroyed first. In the other order
        // the window would try to delete an object on the stack.
        PictureBox box(&window);
        if (box.logicalDpiX() != 96 || box.logicalDpiY() != 96) {
            QSKIP("the rows are for 96 dpi");
        }
        box.Move(left, top, width, height);
        QCOMPARE(box.geometry(), geometry);
        // The getters report the snapped place, not the values passed in: in the first row Left is
        // 85 * 15 = 1275, not 1269.
        QCOMPARE(box.Left(), float(geometry.x() * 15));
        QCOMPARE(box.Top(), float(geometry.y() * 15));
        QCOMPARE(box.Width(), float(geometry.width() * 15));
        QCOMPARE(box.Height(), float(geometry.height() * 15));
        // A width or height of 0 is enough for an empty geometry, and then both layers are null
        // images.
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
        for (const int kind : {Twips, Pixels, UserUpwards, ZeroWidth}) {
            ApplyScale(*box, kind);
            for (const DrawMode mode : {DrawMode::Copy, DrawMode::Xor}) {
                box->SetDrawMode(mode);
                for (const std::int16_t width : {1, 4}) {
                    box->SetDrawWidth(width);
                    box->Line(0, 0, 10, 10);
                    // Even a line to an infinite and a NaN position must pass without layers to
                    // draw on.
                    box->LineTo(-kInf, kNaN);
                    box->PSet(1, 1);
                    // The switch comes after the drawing, so from the starting state width 1 is
                    // drawn with AutoRedraw off and width 4 with it on.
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
        // Four scales with a press, a move and a release each make 12 events: mouse events are
        // reported even when there are no pixels.
        QCOMPARE(sink.events.size(), std::size_t{12});
        for (const RecordedEvent& event : sink.events) {
            // The zero-width scale and the missing area could both lead to a division by zero, so
            // the reported positions must still be finite.
            QVERIFY(std::isfinite(event.x) && std::isfinite(event.y));
        }
        box->SetScaleModePixels();
        // In pixel mode the scale width is the true width, 0 or 80 here, with no smallest value
        // put in its place.
        QCOMPARE(box->ScaleWidth(), float(size.width()));
    }

    // Twips and pixels follow a resize; a user scale stays and stretches. The layers
    // are made anew, white, at the new size.
    void resizeReallocatesAndKeepsUserScale() {
        auto box = NewBox();
        // With AutoRedraw on the line is in both layers, so the checks after the resize show that
        // both were cleared.
        box->SetAutoRedraw(true);
        box->Line(0, 0, 3000, 1500);
        box->resize(300, 150);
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
        // The height stays negative because y grows upwards: 0 - 10 = -10.
        QCOMPARE(box->ScaleHeight(), -10.0f);
        box->Line(10, 0, 10, 10);
        // x = 10 is the middle of 20 units, now column 200 of 400. A mapping still made for the
        // old width of 320 would give column 160.
        QVERIFY(FillExactly(NonWhite(box->PersistentImage()), QRect(200, 0, 1, 200)));
    }
};

QTEST_MAIN(TestPictureBoxGeometry)
#include "test_picture_box_geometry.moc"
