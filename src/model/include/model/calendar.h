#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kurvix {

// Times are seconds since 1970-01-01 00:00 UTC, as doubles. A time written
// without a zone is read as UTC and shown as it was written.

// Times past a million years from 1970 either way are no time of a calendar.
inline constexpr double LatestTime = 3.15e13;

// A date and time of day in the proleptic Gregorian calendar.
struct CivilTime {
    std::int64_t year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    double second = 0.0;  // 0 to below 61, with its fraction
};

// Days since 1970-01-01 of a date, and back.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
// Seconds past LatestTime either way are taken as LatestTime.
CivilTime CivilFromSeconds(double seconds);
double SecondsFromCivil(const CivilTime& time);

// An ISO 8601 date or date-time: "2024-03-15", "2024-03-15T14:30",
// "2024-03-15 14:30:05.25", with an optional "Z" or offset such as "+01:00".
// Nothing when the text is not one, or names no real date.
std::optional<double> ParseIsoTime(std::string_view text);

// "2024-03-15 14:30:05", with as many decimals of the second as `decimals`
// (0 to 9); the time of day is left out of a midnight when `dateOnly` is set.
std::string IsoText(double seconds, int decimals, bool dateOnly = false);

}  // namespace kurvix
