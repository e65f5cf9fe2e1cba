/*
 * Checks what SurfaceWidget shows by grabbing it into an image and comparing pixels, and what it
 * keeps by counting its entries. Texts are printed at positions in twips, 15 to a pixel here, and
 * one test goes to the TextLayer underneath for the rectangles it reports. Every test starts from
 * the widget that init makes, with a teal background and yellow bold text, and cleanup deletes it.
 * Widgets and fonts need an application object, hence QTEST_MAIN at the end.
 */
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <vector>

#include "platform/text/text_layer.h"
#include "platform/window/surface_widget.h"

using kurvix::SurfaceWidget;

namespace {

const QColor Teal(0, 128, 128);
const QColor Yellow(255, 255, 0);

// The families are tried in order, so the second is used only where the first is not installed.
// Pixel values therefore differ between machines, and the tests compare images made in the same
// run.
QFont BoldFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Grabbing renders the widget into a pixmap, so it works without the widget ever being shown.
QImage Snapshot(SurfaceWidget& canvas) {
    return canvas.grab().toImage();
}

// Only exact matches count. The blended pixels at a letter's antialiased edge match neither the
// text nor the background colour.
int CountPixels(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

class TestSurfaceWidget : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void PrintedTextSurvivesRepaints();
    void PrintingTheSameTextAgainChangesNoPixel();
    void DifferentPlacesOrFontsAreKeptApart();
    void ClearRestoresTheBareBackground();
    void AfterAClearOnlyWhatChangedIsRepainted();
    void LaterFontChangesLeaveEarlierTextAlone();
    void TheOldestTextGoesPastTheCap();
    void MeasuresAreTwipsOfTheCurrentFont();
    void EmptyTextLeavesNoEntry();
    void ShowsWhatDrawingTheTextsDirectlyShows_data();
    void ShowsWhatDrawingTheTextsDirectlyShows();

private:
    // Owned by the test object, and valid only between init and cleanup.
    SurfaceWidget* canvas_ = nullptr;
};

// Qt Test calls this before every test function and every data row, so no text, font or colour
// carries over. 400 by 240 pixels is 6000 by 3600 twips.
void TestSurfaceWidget::init() {
    canvas_ = new SurfaceWidget;
    canvas_->resize(400, 240);
    canvas_->SetBackground(Teal);
    canvas_->SetTextColour(Yellow);
    canvas_->SetTextFont(BoldFont(9.75));
}

// Runs also when a failed check has returned early from the test, which a delete at the end of
// each test would not.
void TestSurfaceWidget::cleanup() {
    delete canvas_;
    canvas_ = nullptr;
}

void TestSurfaceWidget::PrintedTextSurvivesRepaints() {
    const QImage blank = Snapshot(*canvas_);
    // Every pixel is background before printing, so whatever differs later comes from the text.
    QCOMPARE(CountPixels(blank, Teal), blank.width() * blank.height());

    canvas_->PrintText(QPointF(300, 300), QStringLiteral("21.24"));
    const QImage first = Snapshot(*canvas_);
    QVERIFY(CountPixels(first, Yellow) > 10);
    // Every grab paints the widget afresh from the kept texts.
    QCOMPARE(Snapshot(*canvas_), first);
    canvas_->repaint();
    QCOMPARE(Snapshot(*canvas_), first);
}

void TestSurfaceWidget::PrintingTheSameTextAgainChangesNoPixel() {
    canvas_->PrintText(QPointF(450, 600), QStringLiteral("Graph's Rubrik"));
    canvas_->PrintText(QPointF(450, 900), QStringLiteral("-0.41"));
    const QImage once = Snapshot(*canvas_);

    for (int repeat = 0; repeat < 5; ++repeat) {
        canvas_->PrintText(QPointF(450, 600), QStringLiteral("Graph's Rubrik"));
        canvas_->PrintText(QPointF(450, 900), QStringLiteral("-0.41"));
    }
    // Antialiased edges drawn over themselves would darken: a repeat must not.
    QCOMPARE(Snapshot(*canvas_), once);
    // Ten more prints found their entry already there, so the count stays at the two distinct
    // texts.
    QCOMPARE(canvas_->EntryCount(), std::size_t{2});
}

void TestSurfaceWidget::DifferentPlacesOrFontsAreKeptApart() {
    canvas_->PrintText(QPointF(450, 600), QStringLiteral("X"));
    // Half a twip is a thirtieth of a pixel, and still makes a separate entry.
    canvas_->PrintText(QPointF(450.5, 600), QStringLiteral("X"));
    canvas_->SetTextFont(BoldFont(14.625));
    canvas_->PrintText(QPointF(450, 600), QStringLiteral("X"));
    canvas_->SetTextColour(Qt::red);
    canvas_->PrintText(QPointF(450, 600), QStringLiteral("X"));
    // One entry each for the first print, the moved one, the larger font and the red one:
    // position, font and colour all tell texts apart.
    QCOMPARE(canvas_->EntryCount(), std::size_t{4});
}

void TestSurfaceWidget::ClearRestoresTheBareBackground() {
    const QImage blank = Snapshot(*canvas_);
    canvas_->PrintText(QPointF(150, 150), QStringLiteral("X Axel Titel"));
    canvas_->PrintText(QPointF(150, 2000), QStringLiteral("Y"));
    // Without this check the last comparison would also pass if nothing had ever been drawn.
    QVERIFY(Snapshot(*canvas_) != blank);

    canvas_->Clear();
    QCOMPARE(canvas_->EntryCount(), std::size_t{0});
    QCOMPARE(Snapshot(*canvas_), blank);
}

// A clear and the same texts printed again, as a new view of the plot prints its
// titles: those printed as they were change no pixel, a new one changes its own,
// and what was not printed again is named for erasing, once.
void TestSurfaceWidget::AfterAClearOnlyWhatChangedIsRepainted() {
    kurvix::TextLayer& text = canvas_->Text();
    QRect dropped;
    const QRect title =
        text.PrintText(QPointF(450, 150), QStringLiteral("Graph's Rubrik"), dropped);
    const QRect label = text.PrintText(QPointF(450, 2000), QStringLiteral("0.00"), dropped);
    QVERIFY(!title.isEmpty() && !label.isEmpty());
    text.Clear();
    // A text that is printed again unchanged after a clear gives an empty rectangle: nothing to
    // repaint. It also leaves the list of removed texts.
    QCOMPARE(text.PrintText(QPointF(450, 150), QStringLiteral("Graph's Rubrik"), dropped), QRect());
    const QRect newLabel = text.PrintText(QPointF(450, 2000), QStringLiteral("1.50"), dropped);
    QVERIFY(!newLabel.isEmpty());
    // The title came back, so only the old label is left to erase, although "1.50" now stands in
    // its place.
    QCOMPARE(text.TakeRemoved(), std::vector<QRect>{label});
    QVERIFY(text.TakeRemoved().empty());
    // Taken, the removed ones are forgotten: printed again, a text is new.
    text.Clear();
    // This call does work besides checking: it empties the list, which now holds the title and
    // "1.50". Without it the print below would find the title still listed and return an empty
    // rectangle.
    QVERIFY(!text.TakeRemoved().empty());
    QCOMPARE(text.PrintText(QPointF(450, 150), QStringLiteral("Graph's Rubrik"), dropped), title);
    // Clears nobody takes from keep what they removed, each once.
    text.Clear();
    // Nothing was printed since the clear before, so this one must neither lose the title from the
    // list nor add it twice.
    text.Clear();
    QCOMPARE(text.TakeRemoved(), std::vector<QRect>{title});
}

void TestSurfaceWidget::LaterFontChangesLeaveEarlierTextAlone() {
    canvas_->PrintText(QPointF(300, 300), QStringLiteral("4.00"));
    const QImage before = Snapshot(*canvas_);
    canvas_->SetTextFont(BoldFont(30));
    canvas_->SetTextColour(Qt::black);
    // Each text keeps the font and colour that were set when it was printed.
    QCOMPARE(Snapshot(*canvas_), before);
}

void TestSurfaceWidget::TheOldestTextGoesPastTheCap() {
    const QImage blank = Snapshot(*canvas_);
    canvas_->PrintText(QPointF(300, 300), QStringLiteral("oldest"));
    QVERIFY(Snapshot(*canvas_) != blank);
    // The rest lie far outside the widget, so only the oldest can show.
    for (std::size_t i = 0; i < SurfaceWidget::MaxEntries; ++i) {
        canvas_->PrintText(QPointF(100000.0 + static_cast<double>(i), 100000.0),
                           QStringLiteral("far"));
    }
    QCOMPARE(canvas_->EntryCount(), SurfaceWidget::MaxEntries);
    QCOMPARE(Snapshot(*canvas_), blank);
}

void TestSurfaceWidget::MeasuresAreTwipsOfTheCurrentFont() {
    // A twip is 1/1440 inch, so 96 dots an inch give 1440 / 96 = 15 twips a pixel. The pixel sums
    // in the other tests rest on this.
    QCOMPARE(canvas_->logicalDpiX(), 96);
    QCOMPARE(canvas_->TwipsPerPixelX(), 15.0);
    QCOMPARE(canvas_->TwipsPerPixelY(), 15.0);

    const double smallWidth = canvas_->TextWidth(QStringLiteral("21.24"));
    const double smallHeight = canvas_->TextHeight();
    QVERIFY(smallWidth > 0.0);
    QVERIFY(smallHeight > 0.0);
    // Twice the text and a space between, so strictly more than double.
    QVERIFY(canvas_->TextWidth(QStringLiteral("21.24 21.24")) > 2 * smallWidth);

    canvas_->SetTextFont(BoldFont(9.75 * 1.5));
    // The font is 1.5 times as large; 1.3 leaves room for widths and heights rounded to whole
    // pixels.
    QVERIFY(canvas_->TextWidth(QStringLiteral("21.24")) > 1.3 * smallWidth);
    QVERIFY(canvas_->TextHeight() > 1.3 * smallHeight);

    // A line of a 9.75 pt font (13 px) is roughly 15 px high: about 225 twips.
    QVERIFY2(smallHeight > 150.0 && smallHeight < 330.0, qPrintable(QString::number(smallHeight)));
}

void TestSurfaceWidget::EmptyTextLeavesNoEntry() {
    canvas_->PrintText(QPointF(300, 300), QString());
    QCOMPARE(canvas_->EntryCount(), std::size_t{0});
}

// The canvas keeps each printed text as a ready image; what it shows must be what
// drawing every text straight onto the background shows, in print order, also
// where texts overlap and after the background changes.
void TestSurfaceWidget::ShowsWhatDrawingTheTextsDirectlyShows_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("overlapping");
    QTest::addColumn<bool>("newBackground");
    QTest::newRow("labels apart") << 9.75 << false << false;
    QTest::newRow("overlapping") << 9.75 << true << false;
    QTest::newRow("large, overlapping") << 60.0 << true << false;
    QTest::newRow("background changed after printing") << 14.625 << true << true;
}

void TestSurfaceWidget::ShowsWhatDrawingTheTextsDirectlyShows() {
    QFETCH(double, points);
    QFETCH(bool, overlapping);
    QFETCH(bool, newBackground);
    canvas_->resize(600, 300);
    canvas_->SetTextFont(BoldFont(points));
    struct Printed {
        QPointF twips;
        QString text;
    };
    // At 15 twips a pixel, 97.5 is 6.5 pixels and 1500 is 100. The half pixel, like the 150.3
    // below, puts texts between whole pixels, where a kept image placed by rounding would differ
    // from direct drawing.
    const double shift = overlapping ? 97.5 : 1500.0;  // 6.5 px, or well apart
    const std::vector<Printed> texts{{{150.3, 300.0}, QStringLiteral("Wg 21.24")},
                                     {{150.3 + shift, 310.0}, QStringLiteral("AVAW")},
                                     {{1200.0, 1800.0}, QStringLiteral("Graph's Rubrik")}};
    for (const Printed& p : texts) {
        canvas_->PrintText(p.twips, p.text);
    }
    (void)Snapshot(*canvas_);  // let it build its images against the first background
    const QColor background = newBackground ? QColor(10, 20, 200) : Teal;
    // Set after the snapshot, so an image already blended with teal at its edges would show
    // against the new colour.
    canvas_->SetBackground(background);

    QImage expected(canvas_->size(), QImage::Format_RGB32);
    // Gives the image the widget's resolution: 96 / 0.0254 is 3779.5, rounded to 3780 dots a
    // metre, which Qt reads back as 96 an inch. Otherwise the same point size could come out at
    // another pixel size.
    const int dotsPerMeter = qRound(canvas_->logicalDpiX() / 0.0254);
    expected.setDotsPerMeterX(dotsPerMeter);
    expected.setDotsPerMeterY(dotsPerMeter);
    expected.fill(background);
    {
        QPainter painter(&expected);
        // What the text font leaves unset is taken from the widget's own font.
        const QFont font = canvas_->TextFont().resolve(canvas_->font());
        painter.setFont(font);
        painter.setPen(Yellow);
        const QFontMetricsF metrics(font, canvas_);
        for (const Printed& p : texts) {
            // PrintText takes the top of the line and drawText the baseline, so the ascent is
            // added. A y of 300 twips is 20 pixels plus the ascent.
            painter.drawText(QPointF(p.twips.x() / canvas_->TwipsPerPixelX(),
                                     p.twips.y() / canvas_->TwipsPerPixelY() + metrics.ascent()),
                             p.text);
        }
    }
    // Both images need one pixel format for their raw values to compare.
    const QImage shown = Snapshot(*canvas_).convertToFormat(QImage::Format_RGB32);
    // Checked before the loops, which read both images at the same coordinates.
    QCOMPARE(shown.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);
}

QTEST_MAIN(TestSurfaceWidget)
#include "test_surface_widget.moc"
