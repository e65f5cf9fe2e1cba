// The window's numbers under the C, Swedish and German locales: the locale's
// decimal mark, never a group separator, never "-0.00"; under Arabic and Persian
// ones the locale's own digits with its mark and sign.

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <memory>

#include "window_rig.h"

using namespace kurvix;
using namespace kurvix::reliability;

namespace {

// Restores the default locale however the test ends.
struct DefaultLocaleGuard {
    QLocale saved;
    ~DefaultLocaleGuard() { QLocale::setDefault(saved); }
};

QString MarkOf(const QString& locale) {
    return locale == QLatin1String("C") ? QStringLiteral(".") : QStringLiteral(",");
}

// A locale that writes its numbers in digits of its own script.
struct NativeScript {
    const char* locale;
    const char* digits;
    const char* mark;
    const char* minus;
};
constexpr NativeScript NativeScripts[] = {
    {"ar_EG", "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "\u066b", "\u061c-"},
    {"ar_SA", "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "\u066b", "\u061c-"},
    {"fa_IR", "\u06f0\u06f1\u06f2\u06f3\u06f4\u06f5\u06f6\u06f7\u06f8\u06f9", "\u066b",
     "\u200e\u2212"},
};

const NativeScript& ScriptOf(const QString& locale) {
    for (const NativeScript& script : NativeScripts) {
        if (locale == QLatin1String(script.locale)) {
            return script;
        }
    }
    return NativeScripts[0];
}

// Text in ASCII digits, '.' and '-' written in the locale's script.
QString InScript(const NativeScript& script, const QString& ascii) {
    const QString digits = QString::fromUtf8(script.digits);
    QString text;
    for (const QChar c : ascii) {
        if (c.isDigit()) {
            text += digits.at(c.digitValue());
        } else if (c == QLatin1Char('.')) {
            text += QString::fromUtf8(script.mark);
        } else if (c == QLatin1Char('-')) {
            text += QString::fromUtf8(script.minus);
        } else {
            text += c;
        }
    }
    return text;
}

// The other way: the locale's digits, mark and sign back to ASCII.
std::string FromScript(const NativeScript& script, const QString& text) {
    QString ascii = text;
    ascii.replace(QString::fromUtf8(script.minus), QStringLiteral("-"));
    ascii.replace(QString::fromUtf8(script.mark), QStringLiteral("."));
    const QString digits = QString::fromUtf8(script.digits);
    for (int d = 0; d < 10; ++d) {
        ascii.replace(digits.at(d), QChar(u'0' + d));
    }
    return ascii.toStdString();
}

}  // namespace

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
    // With '.' for the locale's decimal mark.
    QTest::addColumn<QString>("expected");
    struct Row {
        const char* name;
        double value;
        const char* pattern;
        const char* expected;
    };
    const Row rows[] = {
        {"label without group separator", 1234.5, "0.00", "1234.50"},
        {"label of millions", -1234567.25, "0.00", "-1234567.25"},
        {"label never negative zero", -0.004, "0.00", "0.00"},
        {"label negative", -0.415, "0.00", "-0.41"},
        {"readout without group separator", 1234.5, "0.#######", "1234.5"},
        {"readout never negative zero", -0.00000004, "0.#######", "0"},
        {"readout negative", -2.0625, "0.#######", "-2.0625"},
        {"readout whole", 4.0, "0.#######", "4"},
    };
    for (const char* locale : {"C", "sv_SE", "de_DE"}) {
        for (const Row& row : rows) {
            QString expected = QString::fromLatin1(row.expected);
            expected.replace(QLatin1Char('.'), MarkOf(QString::fromLatin1(locale)));
            QTest::addRow("%s: %s", locale, row.name)
                << QString::fromLatin1(locale) << row.value << QString::fromLatin1(row.pattern)
                << expected;
        }
    }
}

// The window formats its tick labels and readout in the default locale.
void TestLocaleFormats::labelAndReadoutPatterns() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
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
    const QString otherMark =
        mark == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");

    const QPointF inside(100.5, 77.25);
    const QPointF below(250.25, picture.height() + 3000.5);
    Press(picture, inside);
    for (const QPointF at : {inside + QPointF(3, 2), below}) {
        Drag(picture, at);
        const QString caption = QString::fromStdString(form.Caption());
        QVERIFY2(caption.contains(mark) && !caption.contains(otherMark), qPrintable(caption));
        const QString problem = ReadoutMismatch(form.Caption(), UserPosition(picture, at));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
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
    const QString expected =
        QStringLiteral("X: 6007%1  Y: 3753%2").arg(MarkOf(locale) + "5", MarkOf(locale) + "75");
    QCOMPARE(QString::fromStdString(form.Caption()), expected);
    Release(picture, at);
}

void TestLocaleFormats::nativeDigits_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    // In ASCII; the test writes it in the locale's script.
    QTest::addColumn<QString>("expected");
    struct Row {
        const char* name;
        double value;
        const char* pattern;
        const char* expected;
    };
    const Row rows[] = {
        {"label", 21.2405, "0.00", "21.24"},
        {"label without group separator", 1234.5, "0.00", "1234.50"},
        {"label negative", -0.415, "0.00", "-0.41"},
        {"label never negative zero", -0.004, "0.00", "0.00"},
        {"readout", 0.0625, "0.#######", "0.0625"},
        {"readout negative", -2.0625, "0.#######", "-2.0625"},
        {"readout whole", 4.0, "0.#######", "4"},
        {"readout never negative zero", -0.00000004, "0.#######", "0"},
    };
    for (const NativeScript& script : NativeScripts) {
        for (const Row& row : rows) {
            QTest::addRow("%s: %s", script.locale, row.name)
                << QString::fromLatin1(script.locale) << row.value
                << QString::fromLatin1(row.pattern)
                << InScript(script, QString::fromLatin1(row.expected));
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
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[0-9.,]"))), qPrintable(text));
}

void TestLocaleFormats::nativeDigitReadout_data() {
    QTest::addColumn<QString>("locale");
    for (const NativeScript& script : NativeScripts) {
        QTest::newRow(script.locale) << QString::fromLatin1(script.locale);
    }
}

// A drag after Plotta reads out the plot position in the locale's script, below
// the curves with its minus sign.
void TestLocaleFormats::nativeDigitReadout() {
    QFETCH(QString, locale);
    const NativeScript& script = ScriptOf(locale);
    DefaultLocaleGuard guard;
    QLocale::setDefault(QLocale(locale));
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Click(form, MenuItem::Plot);
    PictureBox& picture = form.Picture1();

    const QPointF inside(100.5, 77.25);
    const QPointF below(250.25, picture.height() + 3000.5);
    Press(picture, inside);
    for (const QPointF at : {inside + QPointF(3, 2), below}) {
        Drag(picture, at);
        const QString caption = QString::fromStdString(form.Caption());
        QVERIFY2(
            caption.startsWith(QStringLiteral("X: ")) && caption.contains(QStringLiteral("  Y: ")),
            qPrintable(caption));
        const QString numbers =
            caption.mid(3).replace(QStringLiteral("  Y: "), QStringLiteral(" "));
        QVERIFY2(!numbers.contains(QRegularExpression(QStringLiteral("[0-9.,]"))),
                 qPrintable(caption));
        QVERIFY2(numbers.contains(QString::fromUtf8(script.mark)), qPrintable(caption));
        const QString problem =
            ReadoutMismatch(FromScript(script, caption), UserPosition(picture, at));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    QVERIFY(UserPosition(picture, below).y() < 0.0);
    QVERIFY2(QString::fromStdString(form.Caption())
                 .contains(QStringLiteral("  Y: ") + QString::fromUtf8(script.minus)),
             form.Caption().c_str());
    Release(picture, below);
    QCOMPARE(form.Caption(), std::string("Kurvix"));
}

QTEST_MAIN(TestLocaleFormats)
#include "test_locale_formats.moc"
