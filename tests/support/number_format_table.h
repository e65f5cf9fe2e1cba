#pragma once

// One table of number formats for every test that formats numbers: the value,
// the pattern and the text in ASCII ('.' the decimal mark, '-' the minus sign),
// and how each locale writes the digits, the mark and the sign.

#include <QString>

#include <string_view>

namespace number_format_table {

struct Row {
    const char* name;
    double value;
    const char* pattern;
    const char* expected;
};

inline constexpr Row Rows[] = {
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
    {"readout a float's digits", double{1.1f}, "0.#######", "1.1"},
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
    {"label of millions", -1234567.25, "0.00", "-1234567.25"},
    {"readout without group separator", 1234.5, "0.#######", "1234.5"},
    {"readout of a sixteenth", 0.0625, "0.#######", "0.0625"},
    {"readout negative sixteenths", -2.0625, "0.#######", "-2.0625"},
};

// Where the digits are Latin the minus is ASCII, whatever the locale's own sign
// (Swedish has U+2212, Moroccan Arabic a left-to-right mark before it); where
// they are not, the locale's own mark and sign go with them.
struct Script {
    const char* locale;
    const char* digits;
    const char* mark;
    const char* minus;
    bool native;  // digits of the locale's own script
};

inline constexpr Script Scripts[] = {
    {"C", "0123456789", ".", "-", false},
    {"sv_SE", "0123456789", ",", "-", false},
    {"de_DE", "0123456789", ",", "-", false},
    {"ar_MA", "0123456789", ",", "-", false},
    {"ar_EG", "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "\u066b", "\u061c-",
     true},
    {"ar_SA", "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "\u066b", "\u061c-",
     true},
    {"fa_IR", "\u06f0\u06f1\u06f2\u06f3\u06f4\u06f5\u06f6\u06f7\u06f8\u06f9", "\u066b",
     "\u200e\u2212", true},
};

inline const Script& ScriptOf(const QString& locale) {
    for (const Script& script : Scripts) {
        if (locale == QLatin1String(script.locale)) {
            return script;
        }
    }
    return Scripts[0];
}

// Text in ASCII digits, '.' and '-' written the locale's way.
inline QString InScript(const Script& script, std::string_view ascii) {
    const QString digits = QString::fromUtf8(script.digits);
    QString text;
    for (const char c : ascii) {
        if (c >= '0' && c <= '9') {
            text += digits.at(c - '0');
        } else if (c == '.') {
            text += QString::fromUtf8(script.mark);
        } else if (c == '-') {
            text += QString::fromUtf8(script.minus);
        } else {
            text += QLatin1Char(c);
        }
    }
    return text;
}

// The other way: the locale's digits, mark and sign back to ASCII.
inline std::string FromScript(const Script& script, const QString& text) {
    QString ascii = text;
    ascii.replace(QString::fromUtf8(script.minus), QStringLiteral("-"));
    ascii.replace(QString::fromUtf8(script.mark), QStringLiteral("."));
    const QString digits = QString::fromUtf8(script.digits);
    for (int d = 0; d < 10; ++d) {
        ascii.replace(digits.at(d), QChar(u'0' + d));
    }
    return ascii.toStdString();
}

}  // namespace number_format_table
