// Runs with QT_SCALE_FACTOR=2: the layers hold two device pixels per logical pixel
// each way, and everything outside (twips, pixels, mouse positions) stays logical.

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

#include <cmath>
#include <memory>

#include "image_probe.h"
#include "platform/plotarea/picture_box.h"

using namespace kurvix;
using namespace kurvix::probe;

namespace {

// Checks the plot area at a device pixel ratio of 2, where a box of 100 by 50 logical pixels has
// layers of 200 by 100. The tests draw in logical pixels through NewBox and read the layers in
// device pixels, with Doubled turning an expected rectangle from one into the other. They also
// cover unblended colours, exclusive or, mouse positions and what the shown widget displays. The
// first step checks the ratio, since the other numbers depend on it.
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kYellow = Rgb(255, 255, 0);

// The box has no parent, so the returned pointer owns it. Pixel mode makes the coordinates in the
// tests logical pixels.
std::unique_ptr<PictureBox> NewBox() {
    auto box = std::make_unique<PictureBox>();
    box->resize(100, 50);
    box->SetScaleModePixels();
    return box;
}

// Position and size are doubled, not the corners. QRect(10, 5, 11, 1) becomes (20, 10, 22, 2) and
// ends at column 41, while doubling its inclusive right edge 20 would stop at 40.
QRect Doubled(const QRect& logical) {
    return QRect(logical.x() * 2, logical.y() * 2, logical.width() * 2, logical.height() * 2);
}

}  // namespace

class TestPictureBoxHiDpi : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and leaves out the other tests if it fails, so a run without the
    // scale factor stops here.
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void layersAtDeviceResolution() {
        auto box = NewBox();
        QCOMPARE(box->devicePixelRatioF(), 2.0);
        for (const QImage* image : {&box->PersistentImage(), &box->ScreenImage()}) {
            QCOMPARE(image->size(), QSize(200, 100));
            QCOMPARE(image->devicePixelRatio(), 2.0);
        }
        QCOMPARE(box->ScaleWidth(), 100.0f);
        QCOMPARE(box->ScaleHeight(), 50.0f);
        QWidget window;
        PictureBox placed(&window);
        // Twips count logical pixels: at 96 dpi 150 twips are 10 of them and 1500 are 100,
        // whatever the device ratio. The layer alone has twice as many.
        placed.Move(150, 30, 1500, 750);
        QCOMPARE(placed.geometry(), QRect(10, 2, 100, 50));
        QCOMPARE(placed.Width(), 1500.0f);
        QCOMPARE(placed.ScreenImage().size(), QSize(200, 100));
    }

    // At whole logical positions the picture is the ratio-1 picture with every pixel
    // doubled each way.
    void logicalPixelsDoubled_data() {
        QTest::addColumn<bool>("dot");
        QTest::addColumn<int>("width");
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<QRect>("logical");
        QTest::newRow("horizontal") << false << 1 << QLineF(10, 5, 20, 5) << QRect(10, 5, 11, 1);
        QTest::newRow("vertical") << false << 1 << QLineF(30, 0, 30, 49) << QRect(30, 0, 1, 50);
        QTest::newRow("through") << false << 1 << QLineF(-1e30, 7, 1e30, 7) << QRect(0, 7, 100, 1);
        QTest::newRow("dot") << true << 1 << QLineF(7, 8, 0, 0) << QRect(7, 8, 1, 1);
        // An even width cannot be centred on a pixel: 4 around column 30 covers 28 to 31, two
        // before it and one after.
        QTest::newRow("dot 4") << true << 4 << QLineF(30, 20, 0, 0) << QRect(28, 18, 4, 4);
        // A wide line also grows past its ends. Width 3 adds one pixel on each side, so columns 10
        // to 40 become 9 to 41, which is 33 columns.
        QTest::newRow("wide 3") << false << 3 << QLineF(10, 30, 40, 30) << QRect(9, 29, 33, 3);
    }
    void logicalPixelsDoubled() {
        QFETCH(bool, dot);
        QFETCH(int, width);
        QFETCH(QLineF, line);
        QFETCH(QRect, logical);
        auto box = NewBox();
        box->SetDrawWidth(std::int16_t(width));
        if (dot) {
            box->PSet(float(line.x1()), float(line.y1()));
        } else {
            box->Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()));
        }
        QVERIFY(FillExactly(NonWhite(box->ScreenImage()), Doubled(logical)));
    }

    void dottedIsDoubledToo() {
        auto box = NewBox();
        box->SetDrawStyle(DrawStyle::Dotted);
        box->Line(0, 10, 99, 10);
        QList<QPoint> expected;
        for (int y = 20; y <= 21; ++y) {
            for (int x = 0; x < 200; ++x) {
                // The pattern is one logical pixel drawn and two left out. x / 2 is the logical
                // column, so device columns 0 and 1 are drawn, 2 to 5 stay white, and 6 and 7 are
                // drawn again.
                if ((x / 2) % 3 == 0) {
                    expected.append(QPoint(x, y));
                }
            }
        }
        // The lists are compared in order, so expected is filled row by row and from left to
        // right, as NonWhite delivers the pixels.
        QCOMPARE(NonWhite(box->ScreenImage()), expected);
    }

    // No blended colours anywhere: every pixel is the background or the pen.
    void crispWithoutBlending() {
        auto box = NewBox();
        box->SetForeColor(kRed);
        box->Line(0, 0, 99, 49);
        // Ends between pixels and slanted lines are where smoothing would leave mixed colours.
        box->Line(3.3f, 47.1f, 97.6f, 2.2f);
        box->SetDrawStyle(DrawStyle::Dotted);
        box->Line(0, 25.5f, 99, 30.25f);
        box->SetDrawStyle(DrawStyle::Solid);
        box->SetDrawWidth(4);
        box->PSet(50.3f, 20.7f);
        box->Line(10, 40, 60, 12);
        const QImage& screen = box->ScreenImage();
        int red = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const std::uint32_t p = Raw(screen, x, y);
                QVERIFY(p == kWhite || p == 0xffff0000u);
                red += p != kWhite;
            }
        }
        // The loop would also pass on a white picture. This makes sure that the lines and the dot
        // were really drawn.
        QVERIFY(red > 400);
    }

    void exclusiveOrTwiceRestores_data() {
        QTest::addColumn<bool>("dot");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dotted");
        QTest::addColumn<QLineF>("line");
        QTest::newRow("crosshair") << false << 1 << false << QLineF(40, 0, 40, 50);
        QTest::newRow("diagonal") << false << 1 << false << QLineF(0, 0, 99, 49);
        QTest::newRow("fractional") << false << 1 << false << QLineF(3.3, 47.1, 97.6, 2.2);
        QTest::newRow("dotted") << false << 1 << true << QLineF(0, 25.5, 99, 30.25);
        QTest::newRow("wide") << false << 3 << false << QLineF(10, 40, 60, 12);
        QTest::newRow("dot 4") << true << 4 << false << QLineF(50.3, 20.7, 0, 0);
    }
    void exclusiveOrTwiceRestores() {
        QFETCH(bool, dot);
        QFETCH(int, width);
        QFETCH(bool, dotted);
        QFETCH(QLineF, line);
        auto box = NewBox();
        box->SetAutoRedraw(true);
        box->SetForeColor(kRed);
        // A red line lies under the shape so that exclusive or can meet red pixels as well as
        // white ones.
        box->Line(0, 49, 99, 0);
        // The picture before the change has to be kept apart, because ScreenImage refers to the
        // layer that the next calls draw on.
        const QImage before = Snapshot(box->ScreenImage());
        box->SetDrawMode(DrawMode::Xor);
        box->SetForeColor(kYellow);
        box->SetDrawWidth(std::int16_t(width));
        box->SetDrawStyle(dotted ? DrawStyle::Dotted : DrawStyle::Solid);
        const auto draw = [&] {
            if (dot) {
                box->PSet(float(line.x1()), float(line.y1()));
            } else {
                box->Line(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()));
            }
        };
        draw();
        const QList<QPoint> changed = Differing(box->ScreenImage(), before);
        // If nothing had changed, the loop below and the comparison after the second draw would
        // pass without testing anything.
        QVERIFY(!changed.isEmpty());
        for (const QPoint& p : changed) {
            const std::uint32_t was = Raw(before, p.x(), p.y());
            // White 0xffffff becomes blue 0x0000ff and red 0xff0000 becomes green 0x00ff00. The
            // top byte of the mask is 0, so the unused byte of the pixel keeps its value.
            QCOMPARE(Raw(box->ScreenImage(), p.x(), p.y()), was ^ 0x00ffff00u);
        }
        // The second draw must flip exactly the same pixels, in both layers, to bring the first
        // picture back.
        draw();
        QVERIFY(BitIdentical(box->ScreenImage(), before));
        QVERIFY(BitIdentical(box->PersistentImage(), before));
    }

    void mousePositionsAreLogical() {
        auto box = NewBox();
        RecordingSink sink;
        box->SetEventSink(&sink);
        const QPointF at(50.5, 25);
        QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box.get(), &release);
        QCOMPARE(sink.events.size(), std::size_t{2});
        // Device position (101, 50): a one-pixel line at the reported position covers
        // device columns 100 and 101 and rows 49 and 50, the pointer's among them.
        QCOMPARE(sink.events[0].x, 50.0f);
        // At this ratio the reported position is half a logical pixel less than the event's, 25 -
        // 0.5 = 24.5. Lines drawn there then cover the pointer's own device pixel.
        QCOMPARE(sink.events[0].y, 24.5f);
        QCOMPARE(sink.events[1].kind, 'u');
    }

    // The widget shows the screen layer at full resolution, and Refresh restores it.
    void shownAtDeviceResolution() {
        auto box = NewBox();
        box->show();
        // Drawing waits for the window to be exposed, since a resize while it is being shown would
        // replace the layers with white ones.
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCoreApplication::processEvents();
        box->SetAutoRedraw(true);
        box->SetForeColor(kRed);
        box->Line(0, 0, 99, 49);
        // From here on drawing reaches the screen layer alone. The dotted line makes the two
        // layers differ, which gives Refresh something to undo.
        box->SetAutoRedraw(false);
        box->SetDrawStyle(DrawStyle::Dotted);
        box->Line(0, 30, 99, 30);
        QCoreApplication::processEvents();
        const auto grabbed = [&] {
            // The grabbed picture may come in another pixel format, so it is converted to that of
            // the layers before the bits are compared.
            return box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        QCOMPARE(grabbed().size(), QSize(200, 100));
        QVERIFY(BitIdentical(grabbed(), box->ScreenImage()));
        // Refresh copies the persistent layer over the screen layer: the dotted line goes and the
        // red diagonal stays. The last grab shows that the widget is repainted as well.
        box->Refresh();
        QVERIFY(BitIdentical(box->ScreenImage(), box->PersistentImage()));
        QVERIFY(BitIdentical(grabbed(), box->PersistentImage()));
    }
};

// Qt reads the scale factor when the application object is created here, so it has to be in the
// environment before the program starts.
QTEST_MAIN(TestPictureBoxHiDpi)
#include "test_picture_box_hidpi.moc"
