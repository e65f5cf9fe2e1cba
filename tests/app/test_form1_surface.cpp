// The Kurvix window's surface: its size in twips, the font and how it follows the
// window's width, measuring and printing text, erasing, the colours around and in
// the plot area, the layout after a resize, and numbers in the user's locale.

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QMenuBar>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "form1_rig.h"

using kurvix::Form1;
using kurvix::MenuItem;
using namespace form1_test;

namespace {

// Restores the default locale however the test ends.
struct DefaultLocaleGuard {
    QLocale saved;
    ~DefaultLocaleGuard() { QLocale::setDefault(saved); }
};

}  // namespace

class TestForm1Surface : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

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
    void FormatUsesTheUsersLocale();

private:
    void ShowAndActivate() { form1_test::ShowAndActivate(*form_); }
    QImage Surface() { return form1_test::Surface(*form_); }
    int PlotPixels() { return form1_test::PlotPixels(*form_); }

    std::unique_ptr<Form1> form_;
};

void TestForm1Surface::initTestCase() {
    // Closing a window in one test must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestForm1Surface::init() {
    form_ = std::make_unique<Form1>();
}

void TestForm1Surface::cleanup() {
    form_.reset();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestForm1Surface::ClientAreaAndOuterSizeInTwips() {
    ShowAndActivate();
    QCOMPARE(form_->Canvas().logicalDpiX(), 96);
    QCOMPARE(form_->Canvas().size(), QSize(564, 341));
    QCOMPARE(form_->ScaleWidth(), 8460.0f);
    QCOMPARE(form_->ScaleHeight(), 5115.0f);
    // The outer size holds the menu bar, and a frame where there is one.
    QVERIFY(form_->Width() >= form_->ScaleWidth());
    QVERIFY(form_->Height() >= form_->ScaleHeight() + form_->menuBar()->height() * 15.0f);
    QCOMPARE(form_->Width(), static_cast<float>(form_->frameGeometry().width() * 15));
}

void TestForm1Surface::FontIsTheWindowFontOrASubstitute() {
    const QFont& font = form_->Canvas().TextFont();
    QCOMPARE(font.families().value(0), QStringLiteral("MS Sans Serif"));
    QVERIFY(font.bold());
    QCOMPARE(form_->FontSize(), 9.75f);
    const QString used = QFontInfo(font).family();
    QVERIFY2(font.families().contains(used), qPrintable(used));
    // The menu bar keeps the desktop's font.
    QVERIFY(form_->menuBar()->font() != font);
}

void TestForm1Surface::FontSizeFollowsTheOuterWidth() {
    ShowAndActivate();
    QCOMPARE(form_->FontSize(), form_->Width() / 800.0f);
    // 9600 twips wide, frame included: 12 pt.
    const int frame = form_->frameGeometry().width() - form_->width();
    form_->resize(640 - frame, form_->height());
    QTRY_COMPARE(form_->frameGeometry().width(), 640);
    QCOMPARE(form_->FontSize(), 12.0f);
}

void TestForm1Surface::FontSizeSetAndGet() {
    form_->SetFontSize(14.625f);
    QCOMPARE(form_->FontSize(), 14.625f);
    form_->SetFontSize(7.3f);
    QCOMPARE(form_->FontSize(), 7.3f);
    // Nonsense sizes are ignored.
    for (const float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        form_->SetFontSize(bad);
        QCOMPARE(form_->FontSize(), 7.3f);
    }
    // Enormous sizes are capped, not refused.
    form_->SetFontSize(1.0e9f);
    QVERIFY(form_->FontSize() > 100.0f);
    QVERIFY(form_->FontSize() < 1.0e6f);
}

void TestForm1Surface::TextMeasuresAreTwipsGrowingWithTheFont() {
    form_->SetFontSize(10.0f);
    // A 10-point line is 200 twips of type and its spacing: a sans serif font's
    // line is 1.05 to 1.3 times its size.
    const float line = form_->TextHeight("0");
    QVERIFY2(line >= 210.0f && line <= 260.0f, qPrintable(QString::number(double(line))));
    // Digits of such a font are about half an em, 100 twips, wide each.
    const float digits = form_->TextWidth("21.24");
    QVERIFY2(digits > 4 * 80.0f && digits < 4 * 130.0f + 100.0f,
             qPrintable(QString::number(double(digits))));
    QCOMPARE(form_->TextWidth("21.2421.24"), 2.0f * digits);
    QCOMPARE(form_->TextWidth(""), 0.0f);
    QVERIFY(form_->TextWidth("W") > form_->TextWidth("."));
    // UTF-8 in, measured as the characters it encodes: the minus sign is one
    // character as wide as a hyphen or wider, not three bytes' worth of boxes.
    const float minus = form_->TextWidth("\xe2\x88\x92");
    QVERIFY(minus >= form_->TextWidth("-"));
    QVERIFY(minus < form_->TextWidth("-") * 3.0f);

    const float width = form_->TextWidth("Graph's Rubrik");
    const float height = form_->TextHeight("Y");
    form_->SetFontSize(15.0f);
    QVERIFY(form_->TextWidth("Graph's Rubrik") > width * 1.3f);
    QVERIFY(form_->TextHeight("Y") > height * 1.3f);
}

void TestForm1Surface::PrintMovesDownOneLinePerPrint() {
    form_->SetCurrentX(300.0f);
    form_->SetCurrentY(450.0f);
    QCOMPARE(form_->CurrentX(), 300.0f);
    QCOMPARE(form_->CurrentY(), 450.0f);
    const float line = form_->TextHeight("Y");
    QVERIFY(line > 0.0f);

    form_->Print("Y");
    QCOMPARE(form_->CurrentY(), 450.0f + line);
    QCOMPARE(form_->CurrentX(), 0.0f);
    form_->SetCurrentX(300.0f);
    form_->Print(" ");
    form_->SetCurrentX(300.0f);
    form_->Print("A");
    QCOMPARE(form_->CurrentY(), 450.0f + 3.0f * line);
    // A larger font makes longer lines.
    form_->SetFontSize(form_->FontSize() * 2.0f);
    form_->Print("x");
    QVERIFY(form_->CurrentY() > 450.0f + 4.9f * line);
}

void TestForm1Surface::PrintingTwiceAtTheSamePlaceChangesNoPixel() {
    ShowAndActivate();
    const QImage blank = Surface();
    form_->SetCurrentX(100.0f);
    form_->SetCurrentY(100.0f);
    form_->Print("Graph's Rubrik");
    const QImage once = Surface();
    QVERIFY(once != blank);
    QVERIFY(CountPixels(once, Yellow) > 20);

    form_->SetCurrentX(100.0f);
    form_->SetCurrentY(100.0f);
    form_->Print("Graph's Rubrik");
    QCOMPARE(Surface(), once);
}

void TestForm1Surface::ClsErasesTheSurface() {
    ShowAndActivate();
    const QImage blank = Surface();
    form_->SetCurrentX(100.0f);
    form_->SetCurrentY(4000.0f);
    form_->Print("0.00");
    form_->Print("1.00");
    QVERIFY(Surface() != blank);
    form_->Cls();
    QCOMPARE(Surface(), blank);
    QCOMPARE(form_->CurrentX(), 0.0f);
    QCOMPARE(form_->CurrentY(), 0.0f);
}

void TestForm1Surface::ColoursAroundAndInThePlotArea() {
    ShowAndActivate();
    const QImage surface = Surface();
    const QRect plot = form_->Picture1().geometry();
    QVERIFY(plot.width() > 100 && plot.height() > 100);
    // Teal in every margin, white in the plot area, nothing else before a plot.
    QCOMPARE(surface.pixelColor(2, 2), Teal);
    QCOMPARE(surface.pixelColor(plot.left() - 5, plot.center().y()), Teal);
    QCOMPARE(surface.pixelColor(plot.right() + 5, plot.center().y()), Teal);
    QCOMPARE(surface.pixelColor(plot.center().x(), plot.bottom() + 5), Teal);
    QCOMPARE(surface.pixelColor(plot.center()), White);
    QCOMPARE(CountPixels(surface, Teal) + CountPixels(surface, White),
             surface.width() * surface.height());

    // After a plot the labels are yellow on teal.
    form_->MenuAction(MenuItem::Plot).trigger();
    QVERIFY(CountPixels(Surface(), Yellow) > 100);
}

void TestForm1Surface::ResizeLaysTheWindowOutAgain() {
    ShowAndActivate();
    kurvix::PictureBox& picture = form_->Picture1();
    // The first layout came with the show: fractions of 8460 x 5115 twips, to
    // whole pixels.
    QVERIFY(std::abs(picture.Left() - 1269.0f) <= 15.0f);
    QVERIFY(std::abs(picture.Top() - 511.5f) <= 15.0f);
    QVERIFY(std::abs(picture.Width() - 6768.0f) <= 15.0f);
    QVERIFY(std::abs(picture.Height() - 3836.25f) <= 15.0f);

    form_->MenuAction(MenuItem::Plot).trigger();
    QVERIFY(form_->Canvas().EntryCount() > 0);
    QVERIFY(PlotPixels() > 0);

    form_->resize(800, 600);
    QTRY_COMPARE(form_->Canvas().width(), 800);
    QVERIFY(std::abs(picture.Left() - form_->ScaleWidth() * 0.15f) <= 15.0f);
    QVERIFY(std::abs(picture.Height() - form_->ScaleHeight() * 0.75f) <= 15.0f);
    QCOMPARE(form_->Canvas().EntryCount(), std::size_t{0});
    QTRY_COMPARE(PlotPixels(), 0);
}

void TestForm1Surface::FormatUsesTheUsersLocale() {
    DefaultLocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    QCOMPARE(form_->Format(-1.5, "0.00"), std::string("-1,50"));
    QCOMPARE(form_->Format(21.2405, "0.#######"), std::string("21,2405"));
    QCOMPARE(form_->Format(-0.004, "0.00"), std::string("0,00"));
    QLocale::setDefault(QLocale::c());
    QCOMPARE(form_->Format(1234.5, "0.00"), std::string("1234.50"));
    QCOMPARE(form_->Format(4.0, "0.#######"), std::string("4"));
}

QTEST_MAIN(TestForm1Surface)
#include "test_form1_surface.moc"
