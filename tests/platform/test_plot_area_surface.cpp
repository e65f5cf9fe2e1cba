// The plot area's surface driven without a widget: a stand-in host records where
// it is placed and what it is told to show.
#include <QtTest>

#include <cstdint>
#include <vector>

#include "platform/plotarea/plot_area_surface.h"

using namespace kurvix;

namespace {

constexpr std::uint32_t kWhite = 0xffffffffu;

// Records what the surface asks of its host. Tests may set placement directly, which resizes the
// area without telling the surface, or let Move set it through Place. The lists and counters keep
// growing until a test clears them or compares with an earlier value.
class StandInArea final : public PlotAreaSurface {
public:
    // 96 dots per inch make 1440 / 96 = 15 twips per pixel, the factor behind the expected values
    // in the tests.
    StandInArea() { SetResolution(96.0, 96.0, 1.0); }

    using PlotAreaSurface::PointerX;
    using PlotAreaSurface::PointerY;
    using PlotAreaSurface::SetResolution;

    QRect placement;
    std::vector<raster::PixelBox> changed;
    int changedAll = 0;
    int remade = 0;
    int shown = 0;

private:
    QRect Placement() const override { return placement; }
    void Place(const QRect& rect) override { placement = rect; }
    void Changed(const raster::PixelBox& box) override { changed.push_back(box); }
    void ChangedAll() override { ++changedAll; }
    void LayersRemade() override { ++remade; }
    void ShowNow() override { ++shown; }
};

class PaintCounter final : public PlotAreaEvents {
public:
    int paints = 0;
    void PicturePaint() override { ++paints; }
    void PictureMouseDown(std::int16_t, std::int16_t, float, float) override {}
    void PictureMouseMove(std::int16_t, std::int16_t, float, float) override {}
    void PictureMouseUp(std::int16_t, std::int16_t, float, float) override {}
};

// Reads rows as 32-bit pixels, so the image must have such a format. The alpha byte takes part in
// the comparison. Rows are fetched one by one because a row may be longer than its visible pixels.
int CountNot(const QImage& image, std::uint32_t colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            count += row[x] != colour ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

class TestPlotAreaSurface : public QObject {
    Q_OBJECT

private slots:
    void movesInTwipsAndReportsItsPlaceInTwips() {
        StandInArea area;
        // Divided by 15 this is 100, 50, 200 and 100.47 pixels. The height is cut to 100 whole
        // pixels, which is why 1500 and not 1507 is read back.
        area.Move(1500.0f, 750.0f, 3000.0f, 1507.0f);
        QCOMPARE(area.placement, QRect(100, 50, 200, 100));
        QCOMPARE(area.Left(), 1500.0f);
        QCOMPARE(area.Top(), 750.0f);
        QCOMPARE(area.Width(), 3000.0f);
        QCOMPARE(area.Height(), 1500.0f);
    }

    void readingTheScaleFollowsANewSizeWithoutRemakingTheLayers() {
        StandInArea area;
        area.placement = QRect(0, 0, 120, 80);
        area.SetScaleModePixels();
        const int remadeBefore = area.remade;
        // Only the host's rectangle changes here; the surface gets no call. It has to ask for the
        // size when the scale is read.
        area.placement = QRect(0, 0, 300, 90);
        QCOMPARE(area.ScaleWidth(), 300.0f);
        QCOMPARE(area.ScaleHeight(), 90.0f);
        QCOMPARE(area.remade, remadeBefore);
        // The next drawing catches the layers up.
        area.PSet(1.0f, 1.0f);
        QCOMPARE(area.remade, remadeBefore + 1);
        QCOMPARE(area.ScreenImage().size(), QSize(300, 90));
    }

    void aUserScaleMapsMousePositionsBack() {
        StandInArea area;
        area.placement = QRect(0, 0, 400, 200);
        // 400 pixels span 0 to 4, so pixel 200 maps to 2. Vertically 200 pixels span 20 down to
        // -2, so the values fall as the pixels rise.
        area.Scale(0.0, 20.0, 4.0, -2.0);
        QCOMPARE(area.PointerX(0.0), 0.0f);
        QCOMPARE(area.PointerX(200.0), 2.0f);
        QCOMPARE(area.PointerY(0.0), 20.0f);
        QCOMPARE(area.PointerY(200.0), -2.0f);
    }

    void screenOnlyDrawingIsReportedAndARefreshTakesItBack() {
        StandInArea area;
        PaintCounter sink;
        area.SetEventSink(&sink);
        area.placement = QRect(0, 0, 100, 50);
        area.SetScaleModePixels();
        area.SetAutoRedraw(false);
        area.SetForeColor(Rgb(255, 255, 0));
        area.SetDrawMode(DrawMode::Xor);
        // Row 50 lies just below the area, so 50 pixels remain, in rows 0 to 49.
        area.Line(40.0f, 0.0f, 40.0f, 50.0f);
        QCOMPARE(area.changed.size(), std::size_t{1});
        QCOMPARE(area.changed.back().left, 40);
        QCOMPARE(area.changed.back().right, 40);
        QCOMPARE(CountNot(area.ScreenImage(), kWhite), 50);
        QCOMPARE(CountNot(area.PersistentImage(), kWhite), 0);

        // Dropping the line's own report leaves only what Refresh adds.
        area.changed.clear();
        area.Refresh();
        QCOMPARE(area.shown, 1);
        QCOMPARE(sink.paints, 1);  // drawing to the screen layer: Paint is raised
        QVERIFY(!area.changed.empty());
        QCOMPARE(CountNot(area.ScreenImage(), kWhite), 0);

        area.SetAutoRedraw(true);
        area.Refresh();
        QCOMPARE(sink.paints, 1);  // not on the persistent layer
        // The sink is declared after the area and so destroyed before it; detaching it keeps the
        // area from holding a dead pointer.
        area.SetEventSink(nullptr);
    }

    // A clear reports the pixels the screen showed drawn, no more: nothing on an
    // area without pixels or one drawn on since; and the next drawing finds every
    // earlier pixel white again, persistent and screen-only ones alike.
    void clsReportsWhatWasDrawnAndWhitensIt() {
        StandInArea area;
        // A width of zero leaves no pixels, whatever the height.
        area.placement = QRect(0, 0, 0, 40);
        area.Cls();
        QVERIFY(area.changed.empty());
        QCOMPARE(area.changedAll, 0);

        area.placement = QRect(0, 0, 60, 40);
        area.SetScaleModePixels();
        area.Cls();
        QVERIFY(area.changed.empty());
        area.SetAutoRedraw(true);
        area.Line(5, 5, 50, 5);
        area.SetAutoRedraw(false);
        area.Line(20, 10, 20, 35);
        // The reports of the two lines are dropped, so the rest comes from Cls.
        area.changed.clear();
        area.Cls();
        QCOMPARE(area.changedAll, 0);
        // The clear may be reported in several boxes, so only their union is judged. It must reach
        // across both lines, x 5 to 50 and y 5 to 35.
        raster::PixelBox reported;
        for (const raster::PixelBox& box : area.changed) {
            reported = reported.United(box);
        }
        QVERIFY(reported.left <= 5 && reported.right >= 50 && reported.top <= 5 &&
                reported.bottom >= 35);
        // The last pixel is (59, 39); a union that reached both limits could be the whole area.
        // Some margin around the lines is allowed.
        QVERIFY(reported.right < 59 || reported.bottom < 39);

        area.SetAutoRedraw(true);
        area.PSet(40, 30);
        // Exactly one pixel that is not white means the new dot is there and both earlier lines
        // are gone.
        QCOMPARE(CountNot(area.PersistentImage(), kWhite), 1);
        QCOMPARE(CountNot(area.ScreenImage(), kWhite), 1);
        area.SetAutoRedraw(false);
        // This line is on the screen layer only, while the dot at (40, 30) is on both, so the next
        // clear has both kinds to remove.
        area.Line(0, 20, 59, 20);
        area.changed.clear();
        area.Cls();
        area.SetAutoRedraw(true);
        area.PSet(1, 1);
        QCOMPARE(CountNot(area.ScreenImage(), kWhite), 1);
        QCOMPARE(CountNot(area.PersistentImage(), kWhite), 1);
    }

    void aDenserScreenWidensThePenAndKeepsThePicture() {
        StandInArea area;
        area.placement = QRect(0, 0, 50, 40);
        area.SetScaleModePixels();
        area.SetAutoRedraw(true);
        area.SetForeColor(Rgb(255, 0, 0));
        area.SetDrawWidth(4);
        area.PSet(10.0f, 10.0f);
        QCOMPARE(CountNot(area.PersistentImage(), kWhite), 16);

        // Doubling the scale doubles each side: 50 x 40 becomes 100 x 80, and the 16 pixels of the
        // dot become 64.
        area.SetResolution(192.0, 192.0, 2.0);
        QCOMPARE(area.PersistentImage().size(), QSize(100, 80));
        QCOMPARE(CountNot(area.PersistentImage(), kWhite), 64);
        // The pen is still 4 wide in logical pixels, so it now draws 8 x 8 = 64 more. The two dots
        // lie too far apart to overlap, which gives 128.
        area.PSet(30.0f, 30.0f);
        QCOMPARE(CountNot(area.PersistentImage(), kWhite), 128);
        // Twips per pixel follow the logical resolution.
        QCOMPARE(area.Width(), 50.0f * 7.5f);
    }
};

QTEST_APPLESS_MAIN(TestPlotAreaSurface)
#include "test_plot_area_surface.moc"
