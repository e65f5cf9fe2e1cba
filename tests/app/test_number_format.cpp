/*
 * Checks the text FormatNumber gives for a value, a pattern and a locale: a shared table of rows,
 * non-finite values, the largest double, and Qt's own writing of the same numbers. Each slot
 * ending in _data fills a table, and Qt Test runs the slot of the same name once per row. QFETCH
 * looks a column up by name and type, so both must agree between the two. No application object is
 * made.
 */
#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>
#include <string>

#include "platform/text/number_format.h"
#include "support/number_format_table.h"

using kurvix::FormatNumber;

class TestNumberFormat : public QObject {
    Q_OBJECT

private slots:
    void Formats_data();
    void Formats();
    void NonFiniteValuesGiveAWord_data();
    void NonFiniteValuesGiveAWord();
    void HugeValuesKeepEveryIntegerDigit();
    void LabelsAsTheLocaleWritesThem_data();
    void LabelsAsTheLocaleWritesThem();
};

void TestNumberFormat::Formats_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // Every row in every locale of the table.
    using namespace number_format_table;
    for (const Script& script : Scripts) {
        for (const Row& row : Rows) {
            // Rows and scripts are crossed, so one expected text per row serves every locale:
            // InScript turns it into the script's form.
            QTest::addRow("%s: %s", script.locale, row.name)
                << QString::fromLatin1(script.locale) << row.value
                << QString::fromLatin1(row.pattern) << InScript(script, row.expected);
        }
    }
}

void TestNumberFormat::Formats() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);

    const QLocale qlocale = locale == QLatin1String("C") ? QLocale::c() : QLocale(locale);
    const std::string text = FormatNumber(value, pattern.toStdString(), qlocale);
    QCOMPARE(QString::fromStdString(text), expected);
}

void TestNumberFormat::NonFiniteValuesGiveAWord_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NaN";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "Inf";
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-Inf";
}

void TestNumberFormat::NonFiniteValuesGiveAWord() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    // Both locales write a decimal comma, and Swedish has its own minus sign, yet the words and
    // the ASCII hyphen of "-Inf" must come out the same.
    for (const char* locale : {"sv_SE", "de_DE"}) {
        const std::string text = FormatNumber(value, "0.00", QLocale(QString::fromLatin1(locale)));
        QCOMPARE(QString::fromStdString(text), expected);
    }
}

void TestNumberFormat::HugeValuesKeepEveryIntegerDigit() {
    const double largest = std::numeric_limits<double>::max();
    const std::string text = FormatNumber(-largest, "0.#######", QLocale(QStringLiteral("sv_SE")));
    QCOMPARE(text.substr(0, 4), std::string("-179"));
    // The largest double is about 1.797e308, which has 309 digits before the decimal mark; the
    // hyphen makes 310 bytes. The seven optional decimals must add nothing, not even the mark.
    QCOMPARE(text.size(), std::size_t{1 + 309});
    QVERIFY(text.find_first_not_of("0123456789", 1) == std::string::npos);
}

void TestNumberFormat::LabelsAsTheLocaleWritesThem_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    for (const char* locale : {"ar_EG", "ar_SA", "fa_IR", "ar_MA", "de_DE", "hi_IN", "bn_BD"}) {
        // 1.999 has to carry into 2.00, and -1234567.25 is long enough to show a stray group
        // separator.
        for (const double value : {0.0, 0.25, 1.999, 21.2405, -0.415, -1234567.25, 9876.5}) {
            QTest::addRow("%s: %g", locale, value) << QString::fromLatin1(locale) << value;
        }
    }
}

// Two decimals as Qt writes them in the locale, without group separators: the
// same digits and decimal mark; the same sign where the digits are not Latin.
void TestNumberFormat::LabelsAsTheLocaleWritesThem() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QLocale qlocale(locale);
    qlocale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString expected = qlocale.toString(value, 'f', 2);
    // With Latin digits the expected text gets an ASCII hyphen for the locale's minus; with other
    // digits Qt's sign is kept as it is.
    if (qlocale.zeroDigit() == QLatin1String("0")) {
        expected.replace(qlocale.negativeSign(), QStringLiteral("-"));
    }
    QCOMPARE(QString::fromStdString(FormatNumber(value, "0.00", qlocale)), expected);
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "test_number_format.moc"
