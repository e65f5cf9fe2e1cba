#include "platform/text/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

namespace kurvix {
namespace {

struct DigitPattern {
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Enough fraction digits to write any double exactly.
constexpr int ExactDecimals = 1074;
// Bits in a double's mantissa, the hidden one included.
constexpr int MantissaBits = std::numeric_limits<double>::digits;
// Patterns ask for far fewer; this only keeps them inside the exact expansion.
constexpr int MaxDecimals = 64;

DigitPattern ParsePattern(std::string_view pattern) {
    DigitPattern digits;
    const std::size_t point = pattern.find('.');
    const std::string_view integerPart = pattern.substr(0, point);
    digits.minIntegerDigits =
        static_cast<int>(std::count(integerPart.begin(), integerPart.end(), '0'));
    if (point != std::string_view::npos) {
        const std::string_view decimalPart = pattern.substr(point + 1);
        const auto zeros =
            static_cast<int>(std::count(decimalPart.begin(), decimalPart.end(), '0'));
        const auto hashes =
            static_cast<int>(std::count(decimalPart.begin(), decimalPart.end(), '#'));
        digits.maxDecimals = std::min(zeros + hashes, MaxDecimals);
        digits.minDecimals = std::min(zeros, digits.maxDecimals);
    }
    return digits;
}

// Adds one unit in the last decimal place, carrying into the integer digits.
void RoundUp(std::string& integerDigits, std::string& decimalDigits) {
    for (auto digit = decimalDigits.rbegin(); digit != decimalDigits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    for (auto digit = integerDigits.rbegin(); digit != integerDigits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    integerDigits.insert(integerDigits.begin(), '1');
}

// Fraction digits that write this magnitude exactly: its lowest mantissa bit is
// worth 2^(exponent - 53), and 2^-n has exactly n decimals. Never fewer than the
// rounding below reads.
int ExactDecimalsOf(double magnitude, int wanted) {
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    return std::clamp(MantissaBits - exponent, wanted, ExactDecimals);
}

// How the locale writes a number's digits, mark and sign, in UTF-8.
struct NumberScript {
    bool latinDigits = true;
    std::array<std::string, 10> digits;  // when not the Latin ones
    std::string decimalMark;
    std::string minus;
};

// The locale's own digits with its own decimal mark and minus sign, so that a
// number is written wholly in one script. Where those digits are the Latin ones
// the minus stays the ASCII '-' (the locale's may be U+2212 or carry a direction
// mark), as readers and other programs take it.
NumberScript ScriptOf(const QLocale& locale) {
    NumberScript script;
    script.decimalMark = locale.decimalPoint().toStdString();
    const QString zeroDigit = locale.zeroDigit();
    const QList<uint> zero = zeroDigit == QLatin1Char('0') ? QList<uint>{} : zeroDigit.toUcs4();
    if (zero.size() != 1) {
        script.minus.assign(1, '-');
        return script;
    }
    script.latinDigits = false;
    for (char32_t d = 0; d < 10; ++d) {
        const char32_t digit = static_cast<char32_t>(zero.front()) + d;
        script.digits[d] = QString::fromUcs4(&digit, 1).toStdString();
    }
    script.minus = locale.negativeSign().toStdString();
    return script;
}

// ASCII digits in the script's digits.
void AppendDigits(std::string& text, std::string_view digits, const NumberScript& script) {
    if (script.latinDigits) {
        text += digits;
        return;
    }
    for (const char digit : digits) {
        text += script.digits[static_cast<std::size_t>(digit - '0')];
    }
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern, const QLocale& locale) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0.0 ? "-Inf" : "Inf";
    }
    const DigitPattern digits = ParsePattern(pattern);

    // The exact decimal expansion of the magnitude (a double has at most 309
    // integer and 1074 fraction digits), rounded below by hand so that a value
    // exactly halfway rounds away from zero, as people round.
    char exact[std::numeric_limits<double>::max_exponent10 + ExactDecimals + 8];
    const double magnitude = std::fabs(value);
    const auto [end, error] =
        std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::fixed,
                      ExactDecimalsOf(magnitude, digits.maxDecimals + 1));
    if (error != std::errc()) {
        return "NaN";
    }
    const std::string_view expansion(exact, static_cast<std::size_t>(end - exact));
    const std::size_t point = expansion.find('.');
    std::string integerDigits(expansion.substr(0, point));
    std::string decimalDigits(
        expansion.substr(point + 1, static_cast<std::size_t>(digits.maxDecimals)));
    if (expansion[point + 1 + static_cast<std::size_t>(digits.maxDecimals)] >= '5') {
        RoundUp(integerDigits, decimalDigits);
    }
    while (decimalDigits.size() > static_cast<std::size_t>(digits.minDecimals) &&
           decimalDigits.back() == '0') {
        decimalDigits.pop_back();
    }

    const bool allZero = integerDigits.find_first_not_of('0') == std::string::npos &&
                         decimalDigits.find_first_not_of('0') == std::string::npos;
    // A pattern with no '0' before the point leaves out a zero integer part.
    if (digits.minIntegerDigits == 0 && integerDigits == "0") {
        integerDigits.clear();
    }

    const NumberScript script = ScriptOf(locale);
    std::string text;
    if (value < 0.0 && !allZero) {
        text += script.minus;
    }
    const auto padding = static_cast<std::size_t>(digits.minIntegerDigits);
    if (integerDigits.size() < padding) {
        integerDigits.insert(0, padding - integerDigits.size(), '0');
    }
    AppendDigits(text, integerDigits, script);
    if (!decimalDigits.empty()) {
        text += script.decimalMark;
        AppendDigits(text, decimalDigits, script);
    }
    if (text.empty()) {
        // Only a pattern without any '0' can leave nothing to show.
        AppendDigits(text, "0", script);
    }
    return text;
}

}  // namespace kurvix
