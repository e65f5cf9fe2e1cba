/*
 * Converts between seconds since 1970-01-01 00:00 and calendar dates, and reads and writes them as
 * ISO-like text. Both directions go through a day number: DaysFromCivil builds it for
 * SecondsFromCivil and ParseIsoTime, and CivilFromSeconds takes it apart for IsoText. Each day has
 * 86400 seconds, and the only time zone handled is an offset in the text being read.
 */
#include "model/calendar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace kurvix {

namespace {

constexpr double SecondsPerDay = 86400.0;

bool IsLeap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; ParseIsoTime tests that first in the same
// condition.
int DaysInMonth(std::int64_t year, int month) {
    constexpr std::array<int, 12> Days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : Days[static_cast<std::size_t>(month - 1)];
}

// Reads exactly `count` digits at `at`, moving it on.
bool Digits(std::string_view text, std::size_t& at, int count, int& value) {
    // On failure the position stays where it was, but value may already be overwritten.
    if (at + static_cast<std::size_t>(count) > text.size()) {
        return false;
    }
    value = 0;
    for (int k = 0; k < count; ++k) {
        const char c = text[at + static_cast<std::size_t>(k)];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    at += static_cast<std::size_t>(count);
    return true;
}

}  // namespace

// Howard Hinnant's days_from_civil.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March, so a leap day falls at the end of a year and shifts no later
    // month.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are moved down first: year -1 belongs to
    // era -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    // Gives the days before each month counted from March: 0 for March, 31 for April, 61 for May.
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days; subtracting 719468 makes 1970-01-01 day 0.
    return era * 146097 + doe - 719468;
}

CivilTime CivilFromSeconds(double seconds) {
    CivilTime time;
    // NaN has no integer value to cast to, so it becomes 0; infinities stop at the limits.
    seconds = std::isnan(seconds) ? 0.0 : std::clamp(seconds, -LatestTime, LatestTime);
    // Rounding down keeps the time of day positive before 1970: -1 s is day -1 with 86399 s left,
    // 23:59:59 on 1969-12-31.
    const double days = std::floor(seconds / SecondsPerDay);
    double rest = seconds - days * SecondsPerDay;
    if (rest < 0.0) {
        rest = 0.0;
    }
    // civil_from_days.
    const auto z = static_cast<std::int64_t>(days) + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year. The last term matters on day
    // 146096, the era's final leap day: without it the result would be 400 instead of 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil: day 31 gives month 1, April, and the next line
    // makes it the 1st.
    const std::int64_t mp = (5 * doy + 2) / 153;
    time.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    time.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    time.year = yoe + era * 400 + (time.month <= 2 ? 1 : 0);
    time.hour = static_cast<int>(rest / 3600.0);
    rest -= time.hour * 3600.0;
    time.minute = static_cast<int>(rest / 60.0);
    time.second = rest - time.minute * 60.0;
    if (time.hour > 23) {
        time.hour = 23;
    }
    return time;
}

double SecondsFromCivil(const CivilTime& time) {
    return static_cast<double>(DaysFromCivil(time.year, time.month, time.day)) * SecondsPerDay +
           time.hour * 3600.0 + time.minute * 60.0 + time.second;
}

// Takes a date alone, which means midnight, or a date with a time and an optional zone. Without a
// zone the time is read as UTC. Anything left over at the end refuses the whole text.
std::optional<double> ParseIsoTime(std::string_view text) {
    CivilTime time;
    std::size_t at = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    // The order matters: each step moves the position on, and the length is tested before a
    // separator is read.
    if (!Digits(text, at, 4, year) || at >= text.size() || text[at++] != '-' ||
        !Digits(text, at, 2, month) || at >= text.size() || text[at++] != '-' ||
        !Digits(text, at, 2, day)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    time.year = year;
    time.month = month;
    time.day = day;
    double offset = 0.0;
    if (at < text.size()) {
        if (text[at] != 'T' && text[at] != ' ') {
            return std::nullopt;
        }
        ++at;
        int hour = 0;
        int minute = 0;
        if (!Digits(text, at, 2, hour) || at >= text.size() || text[at++] != ':' ||
            !Digits(text, at, 2, minute) || hour > 23 || minute > 59) {
            return std::nullopt;
        }
        time.hour = hour;
        time.minute = minute;
        if (at < text.size() && text[at] == ':') {
            ++at;
            int second = 0;
            // Second 60 is let through for leap seconds and adds up to the first second of the
            // next minute.
            if (!Digits(text, at, 2, second) || second > 60) {
                return std::nullopt;
            }
            time.second = second;
            if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
                ++at;
                double scale = 0.1;
                const std::size_t first = at;
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                    time.second += (text[at] - '0') * scale;
                    scale /= 10.0;
                    ++at;
                }
                // A separator needs at least one digit after it, so "12:00:05." is refused.
                if (at == first) {
                    return std::nullopt;
                }
            }
        }
        if (at < text.size() && text[at] == 'Z') {
            ++at;
        } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            const double sign = text[at] == '-' ? -1.0 : 1.0;
            ++at;
            int hours = 0;
            int minutes = 0;
            if (!Digits(text, at, 2, hours)) {
                return std::nullopt;
            }
            if (at < text.size() && text[at] == ':') {
                ++at;
            }
            // Minutes may be left out, and the colon too: "+05", "+0530" and "+05:30" all pass.
            if (at < text.size() && !Digits(text, at, 2, minutes)) {
                return std::nullopt;
            }
            if (hours > 23 || minutes > 59) {
                return std::nullopt;
            }
            // The offset is subtracted at the end, as it is local time ahead of UTC: 12:00+02:00
            // has offset 7200 and becomes 10:00.
            offset = sign * (hours * 3600.0 + minutes * 60.0);
        }
        if (at != text.size()) {
            return std::nullopt;
        }
    }
    return SecondsFromCivil(time) - offset;
}

std::string IsoText(double seconds, int decimals, bool dateOnly) {
    if (!std::isfinite(seconds)) {
        return {};
    }
    // With at most nine decimals, a day's units stay below 10^14, which both the integer and the
    // double hold exactly.
    decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    seconds = std::clamp(seconds, -LatestTime, LatestTime);
    // The day, then the time of day in whole units of the last decimal shown, so
    // that 59.9996 s shown to three decimals reads as the next minute.
    auto unitsPerSecond = std::int64_t{1};
    for (int k = 0; k < decimals; ++k) {
        unitsPerSecond *= 10;
    }
    const std::int64_t unitsPerDay = 86400 * unitsPerSecond;
    double day = std::floor(seconds / SecondsPerDay);
    auto units = static_cast<std::int64_t>(
        std::llround((seconds - day * SecondsPerDay) * static_cast<double>(unitsPerSecond)));
    // Rounding can fill the day: 86399.9996 s to three decimals is 86400000 units, so the text
    // shows 00:00:00.000 of the next day.
    if (units >= unitsPerDay) {
        units -= unitsPerDay;
        day += 1.0;
    } else if (units < 0) {
        units = 0;
    }
    const CivilTime date = CivilFromSeconds(day * SecondsPerDay);
    std::array<char, 96> buffer{};
    int length = std::snprintf(buffer.data(), buffer.size(), "%04lld-%02d-%02d",
                               static_cast<long long>(date.year), date.month, date.day);
    // The time is dropped only at midnight after rounding; any other time is shown even when
    // dateOnly is set.
    if (!(dateOnly && units == 0)) {
        const std::int64_t whole = units / unitsPerSecond;
        length +=
            std::snprintf(buffer.data() + length, buffer.size() - static_cast<std::size_t>(length),
                          " %02d:%02d:%02d", static_cast<int>(whole / 3600),
                          static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
        if (decimals > 0) {
            // Padded with zeros to the number of decimals, so 5 units of a thousandth read ".005".
            length += std::snprintf(buffer.data() + length,
                                    buffer.size() - static_cast<std::size_t>(length), ".%0*lld",
                                    decimals, static_cast<long long>(units % unitsPerSecond));
        }
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace kurvix
