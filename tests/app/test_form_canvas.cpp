/*
 * Checks that the canvas keeps printed text as a list of entries and paints itself from that list,
 * so text outlives repaints until it is cleared or pushed out by newer text. The tests set font
 * and colour, print at positions given in twips, then grab the widget as an image. They compare
 * whole images for equality and use EntryCount to see what was kept. Each test gets its own
 * canvas, which is never shown on screen.
 */
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "platform/form_canvas.h"

using kurvix::FormCanvas;

namespace {

const QColor Teal(0, 128, 128);
const QColor Yellow(255, 255, 0);

// Two families are named so that the second can step in where the first is not installed. The size
// is in points.
QFont BoldFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// grab() renders the widget even while it is hidden, so these tests need no visible or active
// window.
QImage Snapshot(FormCanvas& canvas) {
    return canvas.grab().toImage();
}

// Counts exact matches only. Antialiased edge pixels are blends of text and background and are not
// counted, so text checks use low minimums.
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

class TestFormCanvas : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void PrintedTextSurvivesRepaints();
    void PrintingTheSameTextAgainChangesNoPixel();
    void DifferentPlacesOrFontsAreKeptApart();
    void ClearRestoresTheBareBackground();
    void LaterFontChangesLeaveEarlierTextAlone();
    void TheOldestTextGoesPastTheCap();
    void MeasuresAreTwipsOfTheCurrentFont();
    void EmptyTextLeavesNoEntry();

private:
    // Created in init and deleted in cleanup; it has no parent that would delete it.
    FormCanvas* canvas_ = nullptr;
};

void TestFormCanvas::init() {
    canvas_ = new FormCanvas;
    // At 15 twips to the pixel, 400 x 240 pixels are 6000 x 3600 twips, which bounds the positions
    // that can show.
    canvas_->resize(400, 240);
    canvas_->SetBackground(Teal);
    canvas_->SetTextColour(Yellow);
    canvas_->SetTextFont(BoldFont(9.75));
}

void TestFormCanvas::cleanup() {
    delete canvas_;
    canvas_ = nullptr;
}

void TestFormCanvas::PrintedTextSurvivesRepaints() {
    const QImage blank = Snapshot(*canvas_);
    // Before any print, every pixel must be background.
    QCOMPARE(CountPixels(blank, Teal), blank.width() * blank.height());

    canvas_->PrintText(QPointF(300, 300), QStringLiteral("21.24"));
    const QImage first = Snapshot(*canvas_);
    QVERIFY(CountPixels(first, Yellow) > 10);
    // Every grab paints the widget afresh from the kept texts.
    QCOMPARE(Snapshot(*canvas_), first);
    canvas_->repaint();
    QCOMPARE(Snapshot(*canvas_), first);
}

void TestFormCanvas::PrintingTheSameTextAgainChangesNoPixel() {
    canvas_->PrintText(QPointF(450, 600), QStringLiteral("Graph's Rubrik"));
    canvas_->PrintText(QPointF(450, 900), QStringLiteral("-0.41"));
    const QImage once = Snapshot(*canvas_);

    for (int repeat = 0; repeat < 5; ++repeat) {
        canvas_->PrintText(QPointF(450, 600), QStringLiteral("Graph's Rubrik"));
        canvas_->PrintText(QPointF(450, 900), QStringLiteral("-0.41"));
    }
    // Antialiased edges drawn over themselves would darken: a repeat must not.
    QCOMPARE(Snapshot(*canvas_), once);
    // Ten repeated prints added nothing: an entry equal in place, text, font and colour is kept
    // once.
    QCOMPARE(canvas_->EntryCount(), std::size_t{2});
}

void TestFormCanvas::DifferentPlacesOrFontsAreKeptApart() {
    canvas_->PrintText(QPointF(450, 600), QStringLiteral("X"));
    // Half a twip is a thirtieth of a pixel, invisible on screen, yet it makes a separate entry.
    canvas_->PrintText(QPointF(450.5, 600), QStringLiteral("X"));
    canvas_->SetTextFont(BoldFont(14.625));
    canvas_->PrintText(QPointF(450, 600), QStringLiteral("X"));
    canvas_->SetTextColour(Qt::red);
    // Differs from the print before it in colour alone, so colour is part of what tells entries
    // apart.
    canvas_->PrintText(QPointF(450, 600), QStringLiteral("X"));
    QCOMPARE(canvas_->EntryCount(), std::size_t{4});
}

void TestFormCanvas::ClearRestoresTheBareBackground() {
    const QImage blank = Snapshot(*canvas_);
    canvas_->PrintText(QPointF(150, 150), QStringLiteral("X Axel Titel"));
    // 2000 twips is about 133 pixels down, still inside the 240 pixel height.
    canvas_->PrintText(QPointF(150, 2000), QStringLiteral("Y"));
    QVERIFY(Snapshot(*canvas_) != blank);

    canvas_->Clear();
    QCOMPARE(canvas_->EntryCount(), std::size_t{0});
    QCOMPARE(Snapshot(*canvas_), blank);
}

// An entry keeps the font and colour that were current when it was printed; the setters affect
// later prints only.
void TestFormCanvas::LaterFontChangesLeaveEarlierTextAlone() {
    canvas_->PrintText(QPointF(300, 300), QStringLiteral("4.00"));
    const QImage before = Snapshot(*canvas_);
    canvas_->SetTextFont(BoldFont(30));
    canvas_->SetTextColour(Qt::black);
    QCOMPARE(Snapshot(*canvas_), before);
}

void TestFormCanvas::TheOldestTextGoesPastTheCap() {
    const QImage blank = Snapshot(*canvas_);
    canvas_->PrintText(QPointF(300, 300), QStringLiteral("oldest"));
    QVERIFY(Snapshot(*canvas_) != blank);
    // The rest lie far outside the widget, so only the oldest can show.
    for (std::size_t i = 0; i < FormCanvas::MaxEntries; ++i) {
        canvas_->PrintText(QPointF(100000.0 + static_cast<double>(i), 100000.0),
                           QStringLiteral("far"));
    }
    QCOMPARE(canvas_->EntryCount(), FormCanvas::MaxEntries);
    QCOMPARE(Snapshot(*canvas_), blank);
}

void TestFormCanvas::MeasuresAreTwipsOfTheCurrentFont() {
    QCOMPARE(canvas_->logicalDpiX(), 96);
    // An inch is 1440 twips, and 1440 / 96 dpi = 15 twips per pixel.
    QCOMPARE(canvas_->TwipsPerPixelX(), 15.0);
    QCOMPARE(canvas_->TwipsPerPixelY(), 15.0);

    const double smallWidth = canvas_->TextWidth(QStringLiteral("21.24"));
    const double smallHeight = canvas_->TextHeight();
    QVERIFY(smallWidth > 0.0);
    QVERIFY(smallHeight > 0.0);
    // More than double, because the space between the two numbers has a width too.
    QVERIFY(canvas_->TextWidth(QStringLiteral("21.24 21.24")) > 2 * smallWidth);

    // The font grows by 1.5 but the checks ask for only 1.3, which leaves room for rounding to
    // whole pixels.
    canvas_->SetTextFont(BoldFont(9.75 * 1.5));
    QVERIFY(canvas_->TextWidth(QStringLiteral("21.24")) > 1.3 * smallWidth);
    QVERIFY(canvas_->TextHeight() > 1.3 * smallHeight);

    // A line of a 9.75 pt font (13 px) is roughly 15 px high: about 225 twips.
    QVERIFY2(smallHeight > 150.0 && smallHeight < 330.0, qPrintable(QString::number(smallHeight)));
}

void TestFormCanvas::EmptyTextLeavesNoEntry() {
    // An empty string draws nothing, so it must not use up one of the limited entries.
    canvas_->PrintText(QPointF(300, 300), QString());
    QCOMPARE(canvas_->EntryCount(), std::size_t{0});
}

QTEST_MAIN(TestFormCanvas)
#include "test_form_canvas.moc"
