/*
 * Drives a real Form1 window through Qt Test and checks what a user would see: captions, sizes in
 * twips, printed text, pixels, cursors and shortcuts. Each test gets a window of its own from
 * init, and cleanup destroys it and checks that no override cursor stays behind. Tests that depend
 * on layout, painting or key presses show the window first and wait for it. Results are read back
 * from grabbed images by exact colour, or from the form's own getters.
 */
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/form1.h"

using kurvix::Form1;
using kurvix::MenuItem;
using kurvix::MousePointer;

// Lets a MenuItem travel through the data table of a test as a QVariant. It has to stand outside
// every namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(kurvix::MenuItem)

namespace {

// Form background, printed text and empty plot area. Pixels are matched exactly, so the blended
// edge of a smoothed glyph counts as none of the three.
const QColor Teal(0, 128, 128);
const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);

int CountPixels(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Blended pixels count here, since whatever is not exactly `colour` is drawn on. With White this
// gives 0 for an empty plot area.
int CountOtherPixels(const QImage& image, const QColor& colour) {
    return image.width() * image.height() - CountPixels(image, colour);
}

// Restores the default locale however the test ends.
struct DefaultLocaleGuard {
    // A default-constructed QLocale is the default of that moment, so the guard must be made
    // before the test calls setDefault.
    QLocale saved;
    ~DefaultLocaleGuard() { QLocale::setDefault(saved); }
};

}  // namespace

// Qt Test runs the private slots as tests, except the specially named ones: init and cleanup
// surround each test and each data row, and a slot ending in _data supplies the rows for the test
// of the same name. The helpers below are plain private methods, so they are not run as tests.
class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void StartsWithItsDefinition();
    void LoadRunsOnceBeforeTheWindowShows();
    void MenuCaptionsAreExact_data();
    void MenuCaptionsAreExact();
    void MenuCaptionsRoundTripWhateverTheyHold_data();
    void MenuCaptionsRoundTripWhateverTheyHold();
    void CaptionRoundTrips_data();
    void CaptionRoundTrips();
    void ClientAreaAndOuterSizeInTwips();
    void FontIsTheWindowFontOrASubstitute();
    void FontSizeFollowsTheOuterWidth();
    void FontSizeSetAndGet();
    void TextMeasuresAreTwipsGrowingWithTheFont();
    void PrintMovesDownOneLinePerPrint();
    void PrintingTwiceAtTheSamePlaceChangesNoPixel();
    void ClsErasesTheSurface();
    void ColoursAroundAndInThePlotArea();
    void ResizeLaysTheWindowOutAgain();
    void PointerHourglassThenArrowLeavesNoOverride();
    void PointerLeavesOthersOverridesAlone();
    void FormatUsesTheUsersLocale();
    void MenuItemsRunTheirCommands();
    void ShortcutsDoWhatTheMenuDoes();
    void UnloadClosesTheWindow();
    void AccessibleNames();

private:
    void ShowAndActivate();
    // The plot area is a child of the canvas, so a grab of the canvas holds the margins, the
    // labels and the plot together.
    QImage Surface() { return form_->Canvas().grab().toImage(); }
    int PlotPixels() { return CountOtherPixels(form_->Picture1().ScreenImage(), White); }

    std::unique_ptr<Form1> form_;
};

void TestForm1::initTestCase() {
    // Closing a window in one test must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestForm1::init() {
    // The window is built but not shown. Start-up state can be read at once; sizes and key presses
    // need ShowAndActivate first.
    form_ = std::make_unique<Form1>();
}

void TestForm1::cleanup() {
    // The window goes first, so that an hourglass it still holds is taken back before the check.
    // Override cursors belong to the whole application, and one left over would reach the next
    // test.
    form_.reset();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestForm1::ShowAndActivate() {
    form_->show();
    // Showing and activating are requests to the window system and complete later. Without the
    // waits a grab could come before the first layout, and shortcuts would not reach a window that
    // is not active.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestForm1::StartsWithItsDefinition() {
    QCOMPARE(form_->Caption(), std::string("Kurvixx"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kurvixx"));
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->Picture1().objectName(), QStringLiteral("Picture1"));
    // Surface() relies on this nesting: canvas in the window, plot area in the canvas.
    QCOMPARE(form_->centralWidget(), &form_->Canvas());
    QCOMPARE(form_->Picture1().parentWidget(), &form_->Canvas());
    QVERIFY(!form_->windowIcon().isNull());
    QVERIFY(form_->windowIcon().availableSizes().contains(QSize(32, 32)));
}

void TestForm1::LoadRunsOnceBeforeTheWindowShows() {
    // Start-up has filled the plot state before any show.
    const kurvix::PlotState& state = form_->Handlers().State();
    QCOMPARE(state.XMax, 4.0);
    QCOMPARE(state.SampleCount[1], std::int16_t{20});
    // One coordinate other than 0 is enough to tell a filled sample from a zeroed one, as a real
    // sample may well lie on an axis.
    QVERIFY(state.Samples1[1].x != 0.0 || state.Samples1[1].y != 0.0);
    const double firstX = state.Samples1[1].x;

    ShowAndActivate();
    form_->resize(form_->width() + 40, form_->height() + 30);
    // The resize takes effect through the event loop, hence the retrying compare. 564 pixels is
    // the canvas width the window opens with.
    QTRY_COMPARE(form_->Canvas().width(), 564 + 40);
    // No second start-up: the samples are those of the first.
    QCOMPARE(form_->Handlers().State().Samples1[1].x, firstX);
}

// One row for each menu bar item, with its place counted from 0, its object name and its first
// caption.
void TestForm1::MenuCaptionsAreExact_data() {
    QTest::addColumn<MenuItem>("item");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Plot") << MenuItem::Plot << 0 << "Plot"
                          << "Plotta";
    QTest::newRow("GridOnOff") << MenuItem::GridOnOff << 1 << "GridOnOff"
                               << "Grid On";
    QTest::newRow("EndProgram") << MenuItem::EndProgram << 2 << "EndProgram"
                                << "Exit";
    // The object name begins with a small s, unlike the enumerator, and the comparison is
    // case-sensitive. The caption is 13 spaces, not an empty text.
    QTest::newRow("space1") << MenuItem::Space1 << 3 << "space1" << QString(13, QLatin1Char(' '));
    QTest::newRow("XCoord") << MenuItem::XCoord << 4 << "XCoord" << QString();
    QTest::newRow("YCoord") << MenuItem::YCoord << 5 << "YCoord" << QString();
}

void TestForm1::MenuCaptionsAreExact() {
    QFETCH(MenuItem, item);
    QFETCH(int, position);
    QFETCH(QString, objectName);
    QFETCH(QString, caption);

    const QList<QAction*> bar = form_->menuBar()->actions();
    QCOMPARE(bar.size(), 6);
    QAction* action = bar.at(position);
    QCOMPARE(action, &form_->MenuAction(item));
    QCOMPARE(action->objectName(), objectName);
    // No item opens a drop-down: each is an action right in the bar, so triggering it is the same
    // as choosing it.
    QVERIFY(action->menu() == nullptr);

    // Shortcuts put nothing into the captions, before or after the window shows.
    QCOMPARE(QString::fromStdString(form_->MenuCaption(item)), caption);
    QCOMPARE(action->text(), caption);
    ShowAndActivate();
    QCOMPARE(QString::fromStdString(form_->MenuCaption(item)), caption);
    QCOMPARE(action->text(), caption);
}

// `caption` is what the form is given and must give back; `shown` is the text the Qt action then
// holds. They differ just in the ampersand row.
void TestForm1::MenuCaptionsRoundTripWhateverTheyHold_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("grid off") << "Grid Off"
                              << "Grid Off";
    QTest::newRow("ampersand") << "Save & Quit"
                               << "Save && Quit";
    QTest::newRow("leading and trailing spaces") << "  X  "
                                                 << "  X  ";
    QTest::newRow("non-ASCII") << QStringLiteral("Åäö −1,5") << QStringLiteral("Åäö −1,5");
    QTest::newRow("empty") << ""
                           << "";
}

void TestForm1::MenuCaptionsRoundTripWhateverTheyHold() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    // The form takes and returns UTF-8 in a std::string, so the comparison is byte for byte and
    // also catches a damaged non-ASCII letter.
    const std::string utf8 = caption.toStdString();
    form_->SetMenuCaption(MenuItem::XCoord, utf8);
    QCOMPARE(form_->MenuCaption(MenuItem::XCoord), utf8);
    // '&' doubled is one visible '&', not a mnemonic.
    QCOMPARE(form_->MenuAction(MenuItem::XCoord).text(), shown);
}

void TestForm1::CaptionRoundTrips_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("readout") << "X: 1.5  Y: -0.25"
                             << "X: 1.5  Y: -0.25";
    QTest::newRow("idle") << "Kurvix"
                          << "Kurvix";
    // Qt reads [*] in a window title as the place for its modified mark and removes it from view.
    // Doubled, it shows as a literal [*], so the title differs from the caption while Caption()
    // still returns the text as set.
    QTest::newRow("placeholder") << "a[*]b"
                                 << "a[*][*]b";
    QTest::newRow("empty") << ""
                           << "";
}

void TestForm1::CaptionRoundTrips() {
    QFETCH(QString, caption);
    QFETCH(QString, title);
    form_->SetCaption(caption.toStdString());
    QCOMPARE(form_->Caption(), caption.toStdString());
    QCOMPARE(form_->windowTitle(), title);
}

void TestForm1::ClientAreaAndOuterSizeInTwips() {
    ShowAndActivate();
    // The figures below hold at 96 dpi alone. An inch has 1440 twips, so a pixel is 15: 564 * 15 =
    // 8460 and 341 * 15 = 5115.
    QCOMPARE(form_->Canvas().logicalDpiX(), 96);
    QCOMPARE(form_->Canvas().size(), QSize(564, 341));
    QCOMPARE(form_->ScaleWidth(), 8460.0f);
    QCOMPARE(form_->ScaleHeight(), 5115.0f);
    // The outer size holds the menu bar, and a frame where there is one.
    QVERIFY(form_->Width() >= form_->ScaleWidth());
    QVERIFY(form_->Height() >= form_->ScaleHeight() + form_->menuBar()->height() * 15.0f);
    // The outer width is taken from the frame geometry, not from the widget's own width, which
    // leaves the window frame out.
    QCOMPARE(form_->Width(), static_cast<float>(form_->frameGeometry().width() * 15));
}

void TestForm1::FontIsTheWindowFontOrASubstitute() {
    const QFont& font = form_->Canvas().TextFont();
    // value(0) yields an empty string for an empty list, so a missing family fails the compare
    // instead of stopping the run.
    QCOMPARE(font.families().value(0), QStringLiteral("MS Sans Serif"));
    QVERIFY(font.bold());
    QCOMPARE(form_->FontSize(), 9.75f);
    const QString used = QFontInfo(font).family();
    // QFontInfo tells which font was really found. It must be one of the families listed, and its
    // name is printed when it is not.
    QVERIFY2(font.families().contains(used), qPrintable(used));
    // The menu bar keeps the desktop's font.
    QVERIFY(form_->menuBar()->font() != font);
}

void TestForm1::FontSizeFollowsTheOuterWidth() {
    ShowAndActivate();
    QCOMPARE(form_->FontSize(), form_->Width() / 800.0f);
    // 9600 twips wide, frame included: 12 pt.
    const int frame = form_->frameGeometry().width() - form_->width();
    // resize sets the width without the frame, so the frame is subtracted to get 640 pixels
    // outside. 640 * 15 = 9600 twips, and 9600 / 800 = 12. The font is checked once that width has
    // arrived.
    form_->resize(640 - frame, form_->height());
    QTRY_COMPARE(form_->frameGeometry().width(), 640);
    QCOMPARE(form_->FontSize(), 12.0f);
}

void TestForm1::FontSizeSetAndGet() {
    // 14.625 has an exact binary form and 7.3 has none. QCOMPARE on floats allows a small relative
    // difference, so both can be checked the same way.
    form_->SetFontSize(14.625f);
    QCOMPARE(form_->FontSize(), 14.625f);
    form_->SetFontSize(7.3f);
    QCOMPARE(form_->FontSize(), 7.3f);
    // Nonsense sizes are ignored.
    for (const float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        form_->SetFontSize(bad);
        // Each refused size must leave the last good one in force, not a default.
        QCOMPARE(form_->FontSize(), 7.3f);
    }
    // Enormous sizes are capped, not refused.
    form_->SetFontSize(1.0e9f);
    // The two bounds leave the cap itself open: any limit between 100 and a million passes.
    QVERIFY(form_->FontSize() > 100.0f);
    QVERIFY(form_->FontSize() < 1.0e6f);
}

void TestForm1::TextMeasuresAreTwipsGrowingWithTheFont() {
    form_->SetFontSize(10.0f);
    // The metrics keep the font they are built from, so they come after SetFontSize. Passing the
    // canvas makes them use its resolution, and 15 turns their pixels into twips.
    const QFontMetricsF metrics(form_->Canvas().TextFont(), &form_->Canvas());
    QCOMPARE(form_->TextHeight("0"), static_cast<float>(metrics.height() * 15.0));
    QCOMPARE(form_->TextWidth("21.24"),
             static_cast<float>(metrics.horizontalAdvance(QStringLiteral("21.24")) * 15.0));
    QCOMPARE(form_->TextWidth(""), 0.0f);
    QVERIFY(form_->TextWidth("W") > form_->TextWidth("."));
    // UTF-8 in, measured as the characters it encodes.
    QCOMPARE(form_->TextWidth("\xe2\x88\x92"),
             static_cast<float>(metrics.horizontalAdvance(QChar(0x2212)) * 15.0));

    const float width = form_->TextWidth("Graph's Rubrik");
    const float height = form_->TextHeight("Y");
    form_->SetFontSize(15.0f);
    // From 10 to 15 points is a growth of 1.5. Asking for 1.3 leaves room for glyphs and line
    // heights rounded to whole pixels.
    QVERIFY(form_->TextWidth("Graph's Rubrik") > width * 1.3f);
    QVERIFY(form_->TextHeight("Y") > height * 1.3f);
}

void TestForm1::PrintMovesDownOneLinePerPrint() {
    // The print position is in twips. Print starts there, then moves y down by one line of the
    // current font and sets x back to 0.
    form_->SetCurrentX(300.0f);
    form_->SetCurrentY(450.0f);
    QCOMPARE(form_->CurrentX(), 300.0f);
    QCOMPARE(form_->CurrentY(), 450.0f);
    const float line = form_->TextHeight("Y");
    QVERIFY(line > 0.0f);

    form_->Print("Y");
    QCOMPARE(form_->CurrentY(), 450.0f + line);
    QCOMPARE(form_->CurrentX(), 0.0f);
    // x has to be set again before each print that should start at 300.
    form_->SetCurrentX(300.0f);
    // A lone space draws nothing visible but still takes its line, which makes three lines after
    // the next print.
    form_->Print(" ");
    form_->SetCurrentX(300.0f);
    form_->Print("A");
    QCOMPARE(form_->CurrentY(), 450.0f + 3.0f * line);
    // A larger font makes longer lines.
    form_->SetFontSize(form_->FontSize() * 2.0f);
    form_->Print("x");
    // The fourth line is printed at twice the size and is about two old lines high: 3 + 2 = 5. The
    // 4.9 allows for rounding of the font height.
    QVERIFY(form_->CurrentY() > 450.0f + 4.9f * line);
}

void TestForm1::PrintingTwiceAtTheSamePlaceChangesNoPixel() {
    ShowAndActivate();
    const QImage blank = Surface();
    // 100 twips is under 7 pixels, which puts the text in the teal margin above the plot area.
    form_->SetCurrentX(100.0f);
    form_->SetCurrentY(100.0f);
    form_->Print("Graph's Rubrik");
    const QImage once = Surface();
    QVERIFY(once != blank);
    QVERIFY(CountPixels(once, Yellow) > 20);

    // The first print moved the position on, so both coordinates are set again to hit the same
    // place.
    form_->SetCurrentX(100.0f);
    form_->SetCurrentY(100.0f);
    form_->Print("Graph's Rubrik");
    // Laying a smoothed glyph over itself would strengthen its half-covered edge pixels. Equal
    // images show that a repeated print leaves no such trace.
    QCOMPARE(Surface(), once);
}

void TestForm1::ClsErasesTheSurface() {
    ShowAndActivate();
    const QImage blank = Surface();
    form_->SetCurrentX(100.0f);
    // Low down in the left margin, beside the plot area, whose left edge is near 1269 twips.
    form_->SetCurrentY(4000.0f);
    form_->Print("0.00");
    form_->Print("1.00");
    QVERIFY(Surface() != blank);
    form_->Cls();
    QCOMPARE(Surface(), blank);
    // Cls also sends the print position back to the top left corner, so the next print starts
    // there.
    QCOMPARE(form_->CurrentX(), 0.0f);
    QCOMPARE(form_->CurrentY(), 0.0f);
}

void TestForm1::ColoursAroundAndInThePlotArea() {
    ShowAndActivate();
    const QImage surface = Surface();
    const QRect plot = form_->Picture1().geometry();
    // Makes sure that the centre and the points 5 pixels outside the edges are well apart, so that
    // each probe below tests a region of its own.
    QVERIFY(plot.width() > 100 && plot.height() > 100);
    // Teal in every margin, white in the plot area, nothing else before a plot.
    QCOMPARE(surface.pixelColor(2, 2), Teal);
    QCOMPARE(surface.pixelColor(plot.left() - 5, plot.center().y()), Teal);
    QCOMPARE(surface.pixelColor(plot.right() + 5, plot.center().y()), Teal);
    QCOMPARE(surface.pixelColor(plot.center().x(), plot.bottom() + 5), Teal);
    QCOMPARE(surface.pixelColor(plot.center()), White);
    // The two counts must add up to the whole image, which leaves no room for a border line or a
    // stray label in another colour.
    QCOMPARE(CountPixels(surface, Teal) + CountPixels(surface, White),
             surface.width() * surface.height());

    // After a plot the labels are yellow on teal.
    form_->MenuAction(MenuItem::Plot).trigger();
    QVERIFY(CountPixels(Surface(), Yellow) > 100);
}

void TestForm1::ResizeLaysTheWindowOutAgain() {
    ShowAndActivate();
    kurvix::PictureBox& picture = form_->Picture1();
    // The first layout came with the show: fractions of 8460 x 5115 twips, to
    // whole pixels.
    QVERIFY(std::abs(picture.Left() - 1269.0f) <= 15.0f);
    // The fractions are left 0.15, top 0.1, width 0.8 and height 0.75: 5115 * 0.1 = 511.5. The
    // tolerance of 15 twips is one pixel.
    QVERIFY(std::abs(picture.Top() - 511.5f) <= 15.0f);
    QVERIFY(std::abs(picture.Width() - 6768.0f) <= 15.0f);
    QVERIFY(std::abs(picture.Height() - 3836.25f) <= 15.0f);

    form_->MenuAction(MenuItem::Plot).trigger();
    // Both must hold something before the resize, or the zeros checked after it would prove
    // nothing.
    QVERIFY(form_->Canvas().EntryCount() > 0);
    QVERIFY(PlotPixels() > 0);

    form_->resize(800, 600);
    QTRY_COMPARE(form_->Canvas().width(), 800);
    QVERIFY(std::abs(picture.Left() - form_->ScaleWidth() * 0.15f) <= 15.0f);
    QVERIFY(std::abs(picture.Height() - form_->ScaleHeight() * 0.75f) <= 15.0f);
    // A new layout drops the printed entries and clears the plot; neither is drawn again until the
    // next plot command.
    QCOMPARE(form_->Canvas().EntryCount(), std::size_t{0});
    QTRY_COMPARE(PlotPixels(), 0);
}

void TestForm1::PointerHourglassThenArrowLeavesNoOverride() {
    // Qt keeps override cursors on a stack, where every set needs its own restore. Had the second
    // request pushed another, the single Arrow would leave one behind.
    form_->SetMousePointer(MousePointer::Hourglass);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Asked twice, still one override to take back.
    form_->SetMousePointer(MousePointer::Hourglass);
    form_->SetMousePointer(MousePointer::Arrow);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    // With no hourglass up, Arrow must take nothing from the stack.
    form_->SetMousePointer(MousePointer::Arrow);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    form_->SetMousePointer(MousePointer::Hourglass);
    // Default ends the hourglass just as Arrow does.
    form_->SetMousePointer(MousePointer::Default);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // A plot shows the hourglass and takes it back.
    ShowAndActivate();
    form_->MenuAction(MenuItem::Plot).trigger();
    // Triggering the action runs the plot before it returns, so by now the hourglass has come and
    // gone.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // A window destroyed while busy takes its hourglass along (cleanup checks).
    form_->SetMousePointer(MousePointer::Hourglass);
}

void TestForm1::PointerLeavesOthersOverridesAlone() {
    // Plays another part of the application that has set its own cursor. The form has shown no
    // hourglass, so its Arrow must not pop this one.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    form_->SetMousePointer(MousePointer::Arrow);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // The test takes back what it set itself; otherwise cleanup would find the cross.
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestForm1::FormatUsesTheUsersLocale() {
    DefaultLocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    // The decimal comma comes from the locale, while the minus is expected as a plain ASCII
    // hyphen.
    QCOMPARE(form_->Format(-1.5, "0.00"), std::string("-1,50"));
    // A # place is filled only when needed: 21.2405 uses four of the seven.
    QCOMPARE(form_->Format(21.2405, "0.#######"), std::string("21,2405"));
    // -0.004 rounds to zero at two decimals, and the zero must carry no minus sign.
    QCOMPARE(form_->Format(-0.004, "0.00"), std::string("0,00"));
    QLocale::setDefault(QLocale::c());
    // Four digits before the point come without a group separator.
    QCOMPARE(form_->Format(1234.5, "0.00"), std::string("1234.50"));
    // With no decimals to show, the separator goes too.
    QCOMPARE(form_->Format(4.0, "0.#######"), std::string("4"));
}

void TestForm1::MenuItemsRunTheirCommands() {
    ShowAndActivate();
    QCOMPARE(PlotPixels(), 0);
    form_->MenuAction(MenuItem::Plot).trigger();
    QVERIFY(PlotPixels() > 500);

    form_->MenuAction(MenuItem::GridOnOff).trigger();
    // The caption names what the next click will do, so it reads Grid Off while the grid is on.
    QCOMPARE(form_->MenuCaption(MenuItem::GridOnOff), std::string("Grid Off"));
    QCOMPARE(form_->MenuAction(MenuItem::GridOnOff).text(), QStringLiteral("Grid Off"));
    form_->MenuAction(MenuItem::GridOnOff).trigger();
    QCOMPARE(form_->MenuCaption(MenuItem::GridOnOff), std::string("Grid On"));

    // The blank items do nothing at all.
    const QImage before = form_->Picture1().ScreenImage();
    for (const MenuItem item : {MenuItem::Space1, MenuItem::XCoord, MenuItem::YCoord}) {
        form_->MenuAction(item).trigger();
    }
    QCOMPARE(form_->Picture1().ScreenImage(), before);
    QVERIFY(form_->isVisible());

    form_->MenuAction(MenuItem::EndProgram).trigger();
    // Ending the program closes this window; the run goes on because initTestCase turned off
    // quitting with the last window.
    QVERIFY(!form_->isVisible());
}

void TestForm1::ShortcutsDoWhatTheMenuDoes() {
    ShowAndActivate();
    // Two presses of G bring the grid back to off, so the picture saved after F5 has no grid in
    // it.
    QTest::keyClick(form_.get(), Qt::Key_G);
    QCOMPARE(form_->MenuCaption(MenuItem::GridOnOff), std::string("Grid Off"));
    QTest::keyClick(form_.get(), Qt::Key_G);
    QCOMPARE(form_->MenuCaption(MenuItem::GridOnOff), std::string("Grid On"));

    QCOMPARE(PlotPixels(), 0);
    QTest::keyClick(form_.get(), Qt::Key_F5);
    const int plotted = PlotPixels();
    QVERIFY(plotted > 500);
    const QImage afterF5 = form_->Picture1().ScreenImage();

    // Ctrl+R after a fresh layout plots the same picture again.
    form_->resize(form_->width() + 1, form_->height());
    // One pixel wider is enough to force a new layout and clear the plot. Waiting for the clearing
    // proves that the old picture is gone before the size goes back.
    QTRY_COMPARE(PlotPixels(), 0);
    form_->resize(form_->width() - 1, form_->height());
    // Back at 564 pixels the layout is the first one again, so the two plots can be compared pixel
    // by pixel.
    QTRY_COMPARE(form_->Canvas().width(), 564);
    QTest::keyClick(form_.get(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(form_->Picture1().ScreenImage(), afterF5);

    // Pairs with `items` by index. The grid caption is Grid On because it was toggled twice, and
    // no key name may have crept into a text after the shortcuts were used.
    const QString captions[] = {"Plotta", "Grid On", "Exit", QString(13, QLatin1Char(' ')), "", ""};
    const MenuItem items[] = {MenuItem::Plot,   MenuItem::GridOnOff, MenuItem::EndProgram,
                              MenuItem::Space1, MenuItem::XCoord,    MenuItem::YCoord};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(form_->MenuAction(items[i]).text(), captions[i]);
    }

    QTest::keyClick(form_.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!form_->isVisible());
}

void TestForm1::UnloadClosesTheWindow() {
    ShowAndActivate();
    // Closes the window by a direct call, with neither menu nor shortcut involved.
    form_->Unload();
    QVERIFY(!form_->isVisible());
}

void TestForm1::AccessibleNames() {
    QCOMPARE(form_->Canvas().accessibleName(), QStringLiteral("Kurvix window surface"));
    QCOMPARE(form_->menuBar()->accessibleName(), QStringLiteral("Menu bar"));
    // Help texts are required of the items that run a command; the three blank ones are left out.
    for (const MenuItem item : {MenuItem::Plot, MenuItem::GridOnOff, MenuItem::EndProgram}) {
        QVERIFY(!form_->MenuAction(item).statusTip().isEmpty());
        QVERIFY(!form_->MenuAction(item).whatsThis().isEmpty());
    }
}

// Supplies main with a QApplication and runs the slots. The moc file is included after it because
// a Q_OBJECT class defined in a .cpp needs its generated code in the same file, below the class.
QTEST_MAIN(TestForm1)
#include "test_form1.moc"
