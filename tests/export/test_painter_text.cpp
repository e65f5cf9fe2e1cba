// The QPainter window text against the window itself: the same measures, so the
// drawing routines place every text where the window does; the same pixels for a
// print at the same place; the same glyph size on a device of another resolution.

#include <QPainter>
#include <QtTest>
#include <memory>
#include <string>

#include "platform/picture/painter_text.h"
#include "platform/picture/picture_scene.h"
#include "platform/window/form1.h"
#include "support/palette.h"

using kurvix::Form1;
using kurvix::PainterText;
using kurvix::WindowTextPlace;
using namespace kurvix::testing;

namespace {

// The smallest rectangle around the pixels that differ from the background. It starts as a null
// rectangle, which a union ignores, and stays empty if nothing was drawn.
QRect Ink(const QImage& image, QRgb background) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) | 0xff000000u) != background) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

}  // namespace

class TestPainterText : public QObject {
    Q_OBJECT

private slots:
    // cleanup() destroys the form after each test, and without this the application could quit
    // when that last window closes.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup() { form_.reset(); }

    void MeasuresAreTheWindows_data();
    void MeasuresAreTheWindows();
    void PrintsTheWindowsPixels();
    void KeepsTheSizeOnAnotherResolution();

private:
    // Read from the form at the moment of the call, so a font size set on the form beforehand is
    // part of the place handed to PainterText.
    WindowTextPlace Place() {
        return TextPlaceOf(form_->Geometry(), static_cast<double>(form_->FontSize()));
    }
    std::unique_ptr<Form1> form_;
};

void TestPainterText::init() {
    form_ = std::make_unique<Form1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestPainterText::MeasuresAreTheWindows_data() {
    QTest::addColumn<float>("points");
    // The column doubles as a code: 0 leaves the laid-out font alone, and a negative value asks
    // for 1.5 times the form's own size.
    QTest::newRow("as laid out") << 0.0f;
    QTest::newRow("8.25 pt") << 8.25f;
    QTest::newRow("graph title, 1.5 times the window's") << -1.0f;
    QTest::newRow("36 pt") << 36.0f;
    QTest::newRow("too large for the window too") << 5000.0f;
}

void TestPainterText::MeasuresAreTheWindows() {
    QFETCH(float, points);
    // Measuring draws nothing, so a tiny image is enough to carry the painter.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterText text(painter, Place());
    QCOMPARE(text.FontSize(), form_->FontSize());
    if (points != 0.0f) {
        const float size = points > 0.0f ? points : form_->FontSize() * 1.5f;
        form_->SetFontSize(size);
        text.SetFontSize(size);
    }
    // Compares the sizes the two took, not the one asked for, so a size that is limited or refused
    // must be treated alike on both sides.
    QCOMPARE(text.FontSize(), form_->FontSize());
    for (const char* sample : {"0", ".", "X", "A", "21.30", "-0.41", "X Axel Titel",
                               "Graph's Rubrik", "W", "i", "\xc3\x85"}) {
        QCOMPARE(text.TextWidth(sample), form_->TextWidth(sample));
        QCOMPARE(text.TextHeight(sample), form_->TextHeight(sample));
    }
    QCOMPARE(text.Width(), form_->Width());
    QCOMPARE(text.ScaleHeight(), form_->ScaleHeight());
    // Swedish writes a decimal comma, so a Format that ignored the default locale on one side
    // would differ here. The C locale is put back for what runs later.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    QCOMPARE(text.Format(-1234.567, "0.00"), form_->Format(-1234.567, "0.00"));
    QLocale::setDefault(QLocale::c());
}

void TestPainterText::PrintsTheWindowsPixels() {
    // Above the plot area, where nothing covers the window surface.
    const QSize client = form_->Canvas().size();
    // At 15 twips a pixel the first place is whole, column 80 and row 6; the second, about 222.2
    // and 1.2, tests that both round alike.
    for (const auto& [x, y] : {std::pair{1200.0f, 90.0f}, std::pair{3333.3f, 17.5f}}) {
        form_->Cls();
        form_->SetCurrentX(x);
        form_->SetCurrentY(y);
        form_->Print("Graph's Rubrik");
        form_->Print("21.30");
        const QImage window =
            form_->Canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);

        QImage image(client, QImage::Format_RGB32);
        image.fill(Teal);
        QPainter painter(&image);
        PainterText text(painter, Place());
        text.SetCurrentX(x);
        text.SetCurrentY(y);
        text.Print("Graph's Rubrik");
        // The second print starts where the first left the position, so the advance to it is
        // compared as well as the glyphs.
        text.Print("21.30");
        QCOMPARE(text.CurrentY(), form_->CurrentY());
        painter.end();

        const int top = form_->Picture1().geometry().top();
        const QRect above(0, 0, client.width(), top);
        // Two blank strips would be equal, so the window's must hold some ink first.
        QVERIFY(!Ink(window.copy(above), Teal).isEmpty());
        QCOMPARE(image.copy(above), window.copy(above));
    }
}

void TestPainterText::KeepsTheSizeOnAnotherResolution() {
    const auto drawn = [&](int dpi) {
        // The painter is scaled by the ratio to 96 dpi, so positions stay in 96 dpi pixels. At 300
        // dpi that is 3.125; a font sized by the device's resolution and then scaled too would
        // come out larger by that factor twice.
        const double scale = dpi / 96.0;
        QImage image(QSize(400, 60) * scale, QImage::Format_RGB32);
        image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
        image.fill(Teal);
        QPainter painter(&image);
        painter.scale(scale, scale);
        PainterText text(painter, Place());
        text.SetCurrentX(150.0f);
        text.SetCurrentY(150.0f);
        text.Print("X Axel Titel");
        painter.end();
        return Ink(image, Teal);
    };
    const QRect at96 = drawn(96);
    const QRect at300 = drawn(300);
    const double scale = 300.0 / 96.0;
    QVERIFY(!at96.isEmpty());
    // Two pixels of leeway at 96 dpi, which are 6.25 at 300, for glyph edges that round
    // differently.
    QVERIFY2(std::abs(at300.width() - at96.width() * scale) <= 2.0 * scale,
             qPrintable(QStringLiteral("%1 and %2").arg(at96.width()).arg(at300.width())));
    QVERIFY(std::abs(at300.height() - at96.height() * scale) <= 2.0 * scale);
    QVERIFY(std::abs(at300.left() - at96.left() * scale) <= 2.0 * scale);
}

QTEST_MAIN(TestPainterText)
#include "test_painter_text.moc"
