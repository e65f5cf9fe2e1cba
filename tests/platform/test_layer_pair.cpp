// The two layers on their own: no widget, no event loop.
#include <QtTest>

#include <cstdint>

#include "platform/plotarea/layer_pair.h"

using namespace kurvix;

namespace {

constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr std::uint32_t kRed = 0xffff0000u;

// Reads the pixel as a whole 32-bit word, 0xAARRGGBB, so the image must have a 32-bit format and x
// and y must lie inside it. constScanLine does not detach, so reading leaves shared pixels shared.
std::uint32_t At(const QImage& image, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

// The alpha byte is compared too. An image without pixels counts 0.
int CountNot(const QImage& image, std::uint32_t colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += At(image, x, y) != colour ? 1 : 0;
        }
    }
    return count;
}

// Drops the alpha byte, so kRed can be passed as it is and an exclusive-or pen gets colour bits
// alone.
raster::Pen PenOf(std::uint32_t rgb, bool exclusiveOr, int width = 1) {
    raster::Pen pen;
    pen.rgb = rgb & 0xffffffu;
    pen.exclusiveOr = exclusiveOr;
    pen.width = width;
    return pen;
}

}  // namespace

class TestLayerPair : public QObject {
    Q_OBJECT

private slots:
    void blankLayersReadWhiteAtTheDeviceSize() {
        LayerPair layers;
        layers.Resize(QSize(40, 30), 1.0);
        // Null means that nothing has been drawn yet; Persistent and Screen must still give white
        // images.
        QVERIFY(layers.ScreenIfDrawn() == nullptr);
        QCOMPARE(layers.Persistent().size(), QSize(40, 30));
        QCOMPARE(CountNot(layers.Persistent(), kWhite), 0);
        QCOMPARE(CountNot(layers.Screen(), kWhite), 0);
    }

    void persistentDrawingGoesOnBothScreenOnlyOnTheScreen() {
        LayerPair layers;
        layers.Resize(QSize(40, 30), 1.0);
        // The last argument selects the layers: true draws on both, false on the screen alone. At
        // y = 5.5 the line runs through the pixel centres of row 5, so a pen one pixel wide gives
        // a box with 5 as both top and bottom.
        const raster::PixelBox drawn =
            layers.DrawLine(PenOf(kRed, false), {2.5, 5.5, 30.5, 5.5}, true);
        QCOMPARE(drawn.top, 5);
        QCOMPARE(drawn.bottom, 5);
        QCOMPARE(At(layers.Persistent(), 10, 5), kRed);
        QCOMPARE(At(layers.Screen(), 10, 5), kRed);

        // This column crosses the red line at (10, 5), so the exclusive or is seen on white and on
        // red.
        layers.DrawLine(PenOf(0x00ffff00u, true), {10.5, 0.0, 10.5, 30.0}, false);
        QCOMPARE(At(layers.Persistent(), 10, 20), kWhite);
        QCOMPARE(At(layers.Screen(), 10, 20), 0xff0000ffu);  // white xor yellow
        // 0xff0000 xor 0xffff00 = 0x00ff00, and the alpha byte stays 0xff.
        QCOMPARE(At(layers.Screen(), 10, 5), 0xff00ff00u);   // red xor yellow
    }

    void restoringTheScreenPutsThePersistentPictureBack() {
        LayerPair layers;
        layers.Resize(QSize(64, 48), 1.0);
        layers.DrawDot(PenOf(kRed, false, 4), 20.0, 20.0, true);
        // copy() gives the reference pixels of its own, so later drawing cannot change it.
        const QImage before = layers.Persistent().copy();
        layers.DrawLine(PenOf(0x00ffff00u, true), {0.0, 20.5, 64.0, 20.5}, false);
        // This pen overwrites instead of inverting, so drawing it again would not remove it. The
        // old pixels have to come from the persistent layer.
        layers.DrawLine(PenOf(0x00505050u, false), {32.5, 0.0, 32.5, 48.0}, false);
        QVERIFY(layers.Screen() != before);

        const DirtyStrips restored = layers.RestoreScreen();
        QVERIFY(!restored.Empty());
        const raster::PixelBox bounds = restored.Bounds();
        // Box edges are inclusive: in an area of 64 x 48 a full row ends at column 63 and a full
        // column at row 47.
        QVERIFY(bounds.Contains({0, 20, 63, 20}));
        QVERIFY(bounds.Contains({32, 0, 32, 47}));
        QCOMPARE(layers.Screen(), before);
        QCOMPARE(layers.Persistent(), before);
        // Nothing is screen-only any more.
        QVERIFY(layers.RestoreScreen().Empty());
    }

    void clearingMakesBothBlankAndForgetsScreenOnlyDrawing() {
        LayerPair layers;
        layers.Resize(QSize(16, 16), 1.0);
        layers.DrawLine(PenOf(kRed, false), {0.0, 8.5, 16.0, 8.5}, true);
        // A screen-only line is pending when Clear runs. If it were still remembered,
        // RestoreScreen would report strips for drawing that is gone.
        layers.DrawLine(PenOf(kRed, false), {8.5, 0.0, 8.5, 16.0}, false);
        layers.Clear();
        QVERIFY(layers.ScreenIfDrawn() == nullptr);
        QVERIFY(layers.RestoreScreen().Empty());
        QCOMPARE(CountNot(layers.Persistent(), kWhite), 0);
        QCOMPARE(CountNot(layers.Screen(), kWhite), 0);
    }

    void aNewDensityKeepsThePictureWithEveryPixelDoubled() {
        LayerPair layers;
        layers.Resize(QSize(20, 10), 1.0);
        layers.DrawDot(PenOf(kRed, false), 3.5, 4.5, true);
        // The dot's pixel (3, 4) becomes columns 3 * 2 = 6 to 7 and rows 4 * 2 = 8 to 9.
        layers.Rescale(QSize(40, 20), 2.0);
        const QImage& persistent = layers.Persistent();
        QCOMPARE(persistent.size(), QSize(40, 20));
        QCOMPARE(persistent.devicePixelRatio(), 2.0);
        for (const QPoint at : {QPoint(6, 8), QPoint(7, 8), QPoint(6, 9), QPoint(7, 9)}) {
            QCOMPARE(At(persistent, at.x(), at.y()), kRed);
        }
        // A count of exactly 4 rules out smoothing, which would tint the neighbouring pixels.
        QCOMPARE(CountNot(persistent, kWhite), 4);
        QCOMPARE(layers.Screen(), persistent);
    }

    // Until something is drawn on the screen only, the screen is the persistent
    // image itself; once the screen-only drawing is restored, it is again.
    void theScreenHasItsOwnImageOnlyForScreenOnlyDrawing() {
        LayerPair layers;
        layers.Resize(QSize(32, 16), 1.0);
        layers.DrawLine(PenOf(kRed, false), {0.0, 8.5, 32.0, 8.5}, true);
        // Addresses are compared, not contents: two images with equal pixels would fail.
        QCOMPARE(layers.ScreenIfDrawn(), &layers.Persistent());
        QCOMPARE(&layers.Screen(), &layers.Persistent());

        layers.DrawLine(PenOf(0x00ffff00u, true), {16.5, 0.0, 16.5, 16.0}, false);
        // Screen-only drawing needs pixels that differ from the persistent ones, so the screen now
        // has its own image, begun as a copy of the plot.
        QVERIFY(&layers.Screen() != &layers.Persistent());
        QCOMPARE(At(layers.Screen(), 16, 3), 0xff0000ffu);
        QCOMPARE(At(layers.Screen(), 3, 8), kRed);  // the plot copied over
        QCOMPARE(At(layers.Persistent(), 16, 3), kWhite);
        // Persistent drawing now goes to both.
        layers.DrawDot(PenOf(kRed, false), 3.5, 3.5, true);
        // With two images, a persistent dot must be drawn twice, or it would be missing on the
        // screen until the next restore.
        QCOMPARE(At(layers.Screen(), 3, 3), kRed);

        layers.RestoreScreen();
        // Screen() is asked again after the restore, because it now refers to a different image
        // than before.
        QCOMPARE(&layers.Screen(), &layers.Persistent());
        QCOMPARE(At(layers.Screen(), 16, 3), kWhite);
    }

    void anAreaWithoutPixelsDrawsNothing() {
        LayerPair layers;
        // One side of 0 is enough to leave no pixels, even with a height of 30.
        layers.Resize(QSize(0, 30), 1.0);
        QVERIFY(!layers.HasPixels());
        // Drawing is still allowed and returns an empty box, so the caller has nothing to repaint.
        QVERIFY(layers.DrawLine(PenOf(kRed, false), {0.0, 0.0, 10.0, 10.0}, true).Empty());
        QVERIFY(layers.DrawDot(PenOf(kRed, false), 0.0, 0.0, false).Empty());
        // The images are null, not blank, so they have no scan lines to read.
        QVERIFY(layers.Persistent().isNull());
        QVERIFY(layers.Screen().isNull());
    }
};

// QImage works without an application object, unlike QPixmap, so the layers can be tested without
// one.
QTEST_APPLESS_MAIN(TestLayerPair)
#include "test_layer_pair.moc"
