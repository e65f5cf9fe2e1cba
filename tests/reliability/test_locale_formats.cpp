// The window's numbers under the C, Swedish and German locales: the locale's
// decimal mark, never a group separator, never "-0.00"; under Arabic and Persian
// ones the locale's own digits with its mark and sign.

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <memory>

#include "support/number_format_table.h"
#include "window_rig.h"

using namespace kurvix;
using namespace kurvix::reliability;

namespace {

// Restores the default locale however the test ends.
struct DefaultLocaleGuard {
    // Default construction copies the current default locale, so the guard must be created before
    // the test calls setDefault.
    QLocale saved;
    ~DefaultLocaleGuard() { QLocale::setDefault(saved); }
};

// The comma stands for every locale but C, which holds for the Swedish and German rows. The
// native-digit tests take their mark from the script table.
QString MarkOf(const QString& locale) {
    return locale == QLatin1String("C") ? QStringLiteral(".") : QStringLiteral(",");
}

using number_format_table::FromScript;
using number_format_table::InScript;
using number_format_table::Rows;
using number_format_table::Script;
using number_format_table::ScriptOf;
using number_format_table::Scripts;

}  // namespace

// Scripts is split by its native flag between labelAndReadoutPatterns and nativeDigits, so each
// entry is tested by exactly one of them. The readout tests go through real mouse events and read
// the window's caption.
class TestLocaleFormats : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void labelAndReadoutPatterns_data();
    void labelAndReadoutPatterns();
    void readoutAfterPlotta_data();
    void readoutAfterPlotta();
    void readoutBeforePlotta_data();
    void readoutBeforePlotta();
    void nativeDigits_data();
    void nativeDigits();
    void nativeDigitReadout_data();
    void nativeDigitReadout();
};

void TestLocaleFormats::labelAndReadoutPatterns_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    for (const Script& script : Scripts) {
        if (script.native) {
            continue;
        }
        for (const auto& row : Rows) {
            // One table of expected texts serves every locale: InScript rewrites the row's text
            // for the script at hand.
            QTest::addRow("%s: %s", script.locale, row.name)
                << QString::fromLatin1(script.locale) << row.value
                << QString::fromLatin1(row.pattern) << InScript(script, row.expected);
        }
    }
}

// The window formats its tick labels and readout in the default locale.
void TestLocaleFormats::labelAndReadoutPatterns() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // Declared before the form, the guard is destroyed after it, so the form lives entirely under
    // the locale being tested. QVERIFY and QCOMPARE return early on failure, and the destructor
    // still runs.
    DefaultLocaleGuard guard;
    QLocale::setDefault(QLocale(locale));
    const Form1 form;
    QCOMPARE(QString::fromStdString(form.Format(value, pattern.toStdString())), expected);
}

void TestLocaleFormats::readoutAfterPlotta_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << QStringLiteral("C");
    QTest::newRow("sv_SE") << QStringLiteral("sv_SE");
    QTest::newRow("de_DE") << QStringLiteral("de_DE");
}

// A drag after Plotta reads out plot values with the locale's mark; below the
// curves they are negative, with a plain minus sign.
void TestLocaleFormats::readoutAfterPlotta() {
    QFETCH(QString, locale);
    DefaultLocaleGuard guard;
    QLocale::setDefault(QLocale(locale));
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Click(form, MenuItem::Plot);
    PictureBox& picture = form.Picture1();
    const QString mark = MarkOf(locale);
    // In C the comma groups thousands and in German the full stop does, so finding the other mark
    // also reveals a group separator. Any other separator, such as a space, fails the pattern
    // inside ReadoutMismatch.
    const QString otherMark =
        mark == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");

    // Fractional pixels make decimals likely in the readout, which the check for the mark needs.
    // The second point lies 3000.5 pixels under the picture's bottom edge; the event goes straight
    // to the widget, so it arrives all the same.
    const QPointF inside(100.5, 77.25);
    const QPointF below(250.25, picture.height() + 3000.5);
    Press(picture, inside);
    for (const QPointF at : {inside + QPointF(3, 2), below}) {
        Drag(picture, at);
        const QString caption = QString::fromStdString(form.Caption());
        QVERIFY2(caption.contains(mark) && !caption.contains(otherMark), qPrintable(caption));
        // ReadoutValues accepts either decimal mark, so this checks the numbers alone and the line
        // above has to check the mark.
        const QString problem = ReadoutMismatch(form.Caption(), UserPosition(picture, at));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // The loop ended at the lower point, so the caption still shows it. This first proves that the
    // position really is negative there, without which the sign check would mean nothing.
    QVERIFY(UserPosition(picture, below).y() < 0.0);
    QVERIFY2(QString::fromStdString(form.Caption()).contains(QStringLiteral("  Y: -")),
             form.Caption().c_str());
    Release(picture, below);
    QCOMPARE(form.Caption(), std::string("Kurvix"));
}

void TestLocaleFormats::readoutBeforePlotta_data() {
    readoutAfterPlotta_data();
}

// Before Plotta the readout is in twips, thousands of them: no group separator.
void TestLocaleFormats::readoutBeforePlotta() {
    QFETCH(QString, locale);
    DefaultLocaleGuard guard;
    QLocale::setDefault(QLocale(locale));
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PictureBox& picture = form.Picture1();

    const QPointF at(400.5, 250.25);
    Press(picture, at);
    Drag(picture, at);
    // At 15 twips a pixel, 400.5 gives 6007.5 and 250.25 gives 3753.75. Both are exact, so the
    // whole caption can be compared; a grouped 6,007.5 would fail.
    const QString expected =
        QStringLiteral("X: 6007%1  Y: 3753%2").arg(MarkOf(locale) + "5", MarkOf(locale) + "75");
    QCOMPARE(QString::fromStdString(form.Caption()), expected);
    Release(picture, at);
}

void TestLocaleFormats::nativeDigits_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    for (const Script& script : Scripts) {
        // The Latin-digit scripts are left to labelAndReadoutPatterns.
        if (!script.native) {
            continue;
        }
        for (const auto& row : Rows) {
            QTest::addRow("%s: %s", script.locale, row.name)
                << QString::fromLatin1(script.locale) << row.value
                << QString::fromLatin1(row.pattern) << InScript(script, row.expected);
        }
    }
}

// The locale's digits, mark and minus sign together: no Latin digit next to an
// Arabic decimal mark.
void TestLocaleFormats::nativeDigits() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    DefaultLocaleGuard guard;
    QLocale::setDefault(QLocale(locale));
    const Form1 form;
    const QString text = QString::fromStdString(form.Format(value, pattern.toStdString()));
    QCOMPARE(text, expected);
    // The expected text came through InScript too, so a Latin digit left there could match on both
    // sides. This check does not depend on the table.
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[0-9.,]"))), qPrintable(text));
}

void TestLocaleFormats::nativeDigitReadout_data() {
    QTest::addColumn<QString>("locale");
    for (const Script& script : Scripts) {
        if (script.native) {
            QTest::newRow(script.locale) << QString::fromLatin1(script.locale);
        }
    }
}

// A drag after Plotta reads out the plot position in the locale's script, below
// the curves with its minus sign.
void TestLocaleFormats::nativeDigitReadout() {
    QFETCH(QString, locale);
    const Script& script = ScriptOf(locale);
    DefaultLocaleGuard guard;
    QLocale::setDefault(QLocale(locale));
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Click(form, MenuItem::Plot);
    PictureBox& picture = form.Picture1();

    // The same two points as in readoutAfterPlotta: one inside the picture, one far below it.
    const QPointF inside(100.5, 77.25);
    const QPointF below(250.25, picture.height() + 3000.5);
    Press(picture, inside);
    for (const QPointF at : {inside + QPointF(3, 2), below}) {
        Drag(picture, at);
        const QString caption = QString::fromStdString(form.Caption());
        // The labels stay Latin under every locale. Checking them first makes it certain that
        // mid(3) cuts off exactly "X: ".
        QVERIFY2(
            caption.startsWith(QStringLiteral("X: ")) && caption.contains(QStringLiteral("  Y: ")),
            qPrintable(caption));
        const QString numbers =
            caption.mid(3).replace(QStringLiteral("  Y: "), QStringLiteral(" "));
        // With the labels gone only the two numbers and a space remain, so a Latin digit or mark
        // found here comes from the formatting.
        QVERIFY2(!numbers.contains(QRegularExpression(QStringLiteral("[0-9.,]"))),
                 qPrintable(caption));
        QVERIFY2(numbers.contains(QString::fromUtf8(script.mark)), qPrintable(caption));
        // ReadoutPattern matches ASCII digits only, so the caption has to be turned back from the
        // script before its values can be compared.
        const QString problem =
            ReadoutMismatch(FromScript(script, caption), UserPosition(picture, at));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    QVERIFY(UserPosition(picture, below).y() < 0.0);
    // The sign comes from the script's table entry, decoded from UTF-8, since it need not be the
    // ASCII hyphen that readoutAfterPlotta expects.
    QVERIFY2(QString::fromStdString(form.Caption())
                 .contains(QStringLiteral("  Y: ") + QString::fromUtf8(script.minus)),
             form.Caption().c_str());
    Release(picture, below);
    QCOMPARE(form.Caption(), std::string("Kurvix"));
}

QTEST_MAIN(TestLocaleFormats)
#include "test_locale_formats.moc"
