// Where an image holds ink, band by band: spans that grow with what is drawn,
// clipped to the image, and boxes that cover it all.
#include <QtTest>

#include <vector>

#include "platform/raster/ink_bands.h"

using kurvix::InkBands;
using kurvix::raster::PixelBox;

class TestInkBands : public QObject {
    Q_OBJECT

private slots:
    void spansCoverWhatWasDrawnBandByBand() {
        InkBands ink;
        ink.Reset(100, 40);  // bands of rows 0-15, 16-31, 32-39
        QVERIFY(ink.Empty());
        QVERIFY(ink.Boxes().empty());
        ink.Add({10, 2, 12, 3});
        ink.Add({50, 14, 60, 17});   // across the first two bands
        ink.Add({-5, 35, 200, 90});  // clipped to the image
        ink.Add({30, -10, 20, 5});   // an empty box adds nothing
        const std::vector<PixelBox> expected{{10, 0, 60, 15}, {50, 16, 60, 31}, {0, 32, 99, 39}};
        const std::vector<PixelBox> boxes = ink.Boxes();
        QCOMPARE(boxes.size(), expected.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            QCOMPARE(boxes[i].left, expected[i].left);
            QCOMPARE(boxes[i].top, expected[i].top);
            QCOMPARE(boxes[i].right, expected[i].right);
            QCOMPARE(boxes[i].bottom, expected[i].bottom);
        }
        QCOMPARE(ink.Area(), std::int64_t{51 * 16 + 11 * 16 + 100 * 8});
        ink.Clear();
        QVERIFY(ink.Empty());
        QCOMPARE(ink.Area(), std::int64_t{0});
        ink.MarkAll();
        QCOMPARE(ink.Area(), std::int64_t{100 * 40});
    }

    void anImageWithoutPixelsHoldsNoInk() {
        InkBands ink;
        ink.Reset(0, 0);
        ink.Add({0, 0, 5, 5});
        ink.MarkAll();
        QVERIFY(ink.Empty());
        ink.Reset(7, 0);
        ink.MarkAll();
        QVERIFY(ink.Boxes().empty());
    }
};

QTEST_APPLESS_MAIN(TestInkBands)
#include "test_ink_bands.moc"
