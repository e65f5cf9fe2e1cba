#pragma once

#include <QLocale>
#include <string>
#include <string_view>

namespace kurvix {

// Number to text by a digit pattern such as "0.00" or "0.#######".
//
// Before the point, each '0' is an integer digit always shown (more appear as
// needed). After it, each '0' is a decimal always shown and each '#' one shown
// only when it is not a trailing zero; the value is rounded to the number of
// '0's and '#'s together. A pattern without a point formats whole numbers.
//
// The value is rounded once, from its exact binary value; a value exactly
// halfway rounds away from zero. The digits are the locale's own, the point
// becomes its decimal mark, and there are no group separators. The minus sign
// is an ASCII '-' where the locale's digits are the Latin ones, and the
// locale's own sign where they are not (Arabic-Indic digits with the Arabic
// decimal mark and the sign with its direction mark). A value that rounds to
// zero never shows a minus sign. Not-a-number and infinities give "NaN", "Inf"
// and "-Inf". The result is UTF-8.
std::string FormatNumber(double value, std::string_view pattern, const QLocale& locale);

}  // namespace kurvix
