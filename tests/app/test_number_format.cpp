#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>
#include <string>

#include "platform/text/number_format.h"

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

    // Every row in the three locales: the C locale's '.' becomes ',' in the others.
    struct Row {
        const char* name;
        double value;
        const char* pattern;
        const char* expected;
    };
    const Row rows[] = {
        {"zero, two decimals", 0.0, "0.00", "0.00"},
        {"negative zero", -0.0, "0.00", "0.00"},
        {"tiny negative rounds to zero", -0.004, "0.00", "0.00"},
        {"tiny negative readout rounds to zero", -0.00000004, "0.#######", "0"},
        {"negative kept when visible", -0.005001, "0.00", "-0.01"},
        {"negative label", -0.415, "0.00", "-0.41"},
        {"rounds up into the integer", 1.999, "0.00", "2.00"},
        {"rounds up across a power of ten", 9.999, "0.00", "10.00"},
        {"trailing decimals padded", 1234.5, "0.00", "1234.50"},
        {"no group separator", 1234567.25, "0.00", "1234567.25"},
        {"tick label", 21.2405, "0.00", "21.24"},
        {"negative large", -1234.5, "0.00", "-1234.50"},
        {"readout rounds at seven decimals", 0.12345678, "0.#######", "0.1234568"},
        {"readout drops trailing zeros", 21.2405, "0.#######", "21.2405"},
        {"readout of a whole number has no mark", 4.0, "0.#######", "4"},
        {"readout of zero", 0.0, "0.#######", "0"},
        {"readout negative", -0.5, "0.#######", "-0.5"},
        {"readout tiny value", 0.0000001, "0.#######", "0.0000001"},
        {"readout below its last decimal", 0.00000004, "0.#######", "0"},
        {"readout a float's digits", static_cast<double>(1.1f), "0.#######", "1.1"},
        {"whole-number pattern", 2.5001, "0", "3"},
        {"whole-number pattern negative", -2.7, "0", "-3"},
        {"whole-number pattern negative zero", -0.3, "0", "0"},
        {"one fixed decimal then optional", 2.0, "0.0##", "2.0"},
        {"one fixed decimal then optional kept", 2.125, "0.0##", "2.125"},
        {"leading zeros padded", 7.26, "000.0", "007.3"},
        // Exact binary halves round away from zero; values just below stay below.
        {"exact half rounds up", 7.25, "0.0", "7.3"},
        {"exact half at two decimals", 0.125, "0.00", "0.13"},
        {"exact negative half", -0.125, "0.00", "-0.13"},
        {"exact half of a whole number", 2.5, "0", "3"},
        {"exact half towards zero's neighbour", -0.5, "0", "-1"},
        {"just below a half stays below", 1.005, "0.00", "1.00"},
        {"optional integer digit", 0.25, "#.00", ".25"},
    };
    // How each locale writes the digits, the decimal mark and the minus sign.
    // Where the digits are Latin the minus is ASCII, whatever the locale's own
    // sign (Swedish has U+2212, Moroccan Arabic a left-to-right mark before it);
    // where they are not, the locale's own mark and sign go with them.
    struct Script {
        const char* locale;
        const char* digits;
        const char* mark;
        const char* minus;
    };
    const Script scripts[] = {
        {"C", "0123456789", ".", "-"},
        {"sv_SE", "0123456789", ",", "-"},
        {"de_DE", "0123456789", ",", "-"},
        {"ar_MA", "0123456789", ",", "-"},
        {"ar_EG", "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "\u066b",
         "\u061c-"},
        {"ar_SA", "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "\u066b",
         "\u061c-"},
        {"fa_IR", "\u06f0\u06f1\u06f2\u06f3\u06f4\u06f5\u06f6\u06f7\u06f8\u06f9", "\u066b",
         "\u200e\u2212"},
    };
    for (const Script& script : scripts) {
        const QString digits = QString::fromUtf8(script.digits);
        for (const Row& row : rows) {
            QString expected;
            for (const char c : std::string(row.expected)) {
                if (c >= '0' && c <= '9') {
                    expected += digits.at(c - '0');
                } else if (c == '.') {
                    expected += QString::fromUtf8(script.mark);
                } else if (c == '-') {
                    expected += QString::fromUtf8(script.minus);
                } else {
                    expected += QLatin1Char(c);
                }
            }
            QTest::addRow("%s: %s", script.locale, row.name)
                << QString::fromLatin1(script.locale) << row.value
                << QString::fromLatin1(row.pattern) << expected;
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
    for (const char* locale : {"sv_SE", "de_DE"}) {
        const std::string text = FormatNumber(value, "0.00", QLocale(QString::fromLatin1(locale)));
        QCOMPARE(QString::fromStdString(text), expected);
    }
}

void TestNumberFormat::HugeValuesKeepEveryIntegerDigit() {
    const double largest = std::numeric_limits<double>::max();
    const std::string text = FormatNumber(-largest, "0.#######", QLocale(QStringLiteral("sv_SE")));
    QCOMPARE(text.substr(0, 4), std::string("-179"));
    QCOMPARE(text.size(), std::size_t{1 + 309});
    QVERIFY(text.find_first_not_of("0123456789", 1) == std::string::npos);
}

void TestNumberFormat::LabelsAsTheLocaleWritesThem_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    for (const char* locale : {"ar_EG", "ar_SA", "fa_IR", "ar_MA", "de_DE", "hi_IN", "bn_BD"}) {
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
    if (qlocale.zeroDigit() == QLatin1String("0")) {
        expected.replace(qlocale.negativeSign(), QStringLiteral("-"));
    }
    QCOMPARE(QString::fromStdString(FormatNumber(value, "0.00", qlocale)), expected);
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "test_number_format.moc"
