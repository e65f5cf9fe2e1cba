#include "data/reader.h"

#include <fast_float/fast_float.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "model/calendar.h"
#include "model/parallel.h"

namespace kurvix {

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
// Records the format is found from.
constexpr std::size_t SampleRecords = 64;

// How fields are told apart: one separator character, or runs of blanks.
struct Format {
    char separator = ',';
    bool blanks = false;
    bool decimalComma = false;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// A character a quoted field may follow: any separator the reader knows.
bool OpensField(char c) {
    return c == ',' || c == ';' || IsBlank(c);
}

// The text record by record: a record ends at a line end outside quotes, and
// knows the line it starts on. A quote opens a quoted field only at a field's
// start, so that an inch sign in a text does not run on to the file's end.
class Records {
public:
    explicit Records(std::string_view text) : text_(text) {}

    // False at the end. `record` is without its line end (and a CR before it).
    bool Next(std::string_view& record, std::size_t& line) {
        if (at_ >= text_.size()) {
            return false;
        }
        line = line_;
        const char* begin = text_.data() + at_;
        const std::size_t left = text_.size() - at_;
        const void* newline = std::memchr(begin, '\n', left);
        std::size_t length =
            newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin)
                               : left;
        if (std::memchr(begin, '"', length) != nullptr) {
            length = QuotedLength(begin, left);
            // Line ends inside quotes.
            line_ += static_cast<std::size_t>(std::count(begin, begin + length, '\n'));
        }
        record = std::string_view(begin, length);
        ++line_;
        at_ += length + 1;
        if (!record.empty() && record.back() == '\r') {
            record.remove_suffix(1);
        }
        return true;
    }

    // Where the next record starts; past the text's size when the last ran to
    // its end without a line end.
    std::size_t At() const { return at_; }
    // The lines passed so far.
    std::size_t Lines() const { return line_ - 1; }

private:
    // The length up to the first line end outside quotes.
    static std::size_t QuotedLength(const char* begin, std::size_t left) {
        bool quoted = false;
        for (std::size_t k = 0; k < left; ++k) {
            const char c = begin[k];
            if (quoted) {
                if (c == '"') {
                    if (k + 1 < left && begin[k + 1] == '"') {
                        ++k;
                    } else {
                        quoted = false;
                    }
                }
            } else if (c == '\n') {
                return k;
            } else if (c == '"' && (k == 0 || OpensField(begin[k - 1]))) {
                quoted = true;
            }
        }
        return left;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

// Splits a record into fields, each as written (quotes and blanks kept, except
// the blanks around fields split at runs of blanks). Reuses the vector.
void SplitFields(std::string_view record, const Format& format,
                 std::vector<std::string_view>& fields) {
    fields.clear();
    const std::size_t size = record.size();
    std::size_t at = 0;
    if (format.blanks) {
        while (true) {
            while (at < size && IsBlank(record[at])) {
                ++at;
            }
            if (at >= size) {
                return;
            }
            const std::size_t start = at;
            if (record[at] == '"') {
                ++at;
                while (at < size) {
                    if (record[at] == '"' && at + 1 < size && record[at + 1] == '"') {
                        at += 2;
                    } else if (record[at++] == '"') {
                        break;
                    }
                }
            }
            while (at < size && !IsBlank(record[at])) {
                ++at;
            }
            fields.push_back(record.substr(start, at - start));
        }
    }
    const char separator = format.separator;
    while (true) {
        std::size_t start = at;
        while (at < size && IsBlank(record[at]) && record[at] != separator) {
            ++at;
        }
        if (at < size && record[at] == '"') {
            ++at;
            while (at < size) {
                if (record[at] == '"' && at + 1 < size && record[at + 1] == '"') {
                    at += 2;
                } else if (record[at++] == '"') {
                    break;
                }
            }
        } else {
            at = start;
        }
        const void* next = std::memchr(record.data() + at, separator, size - at);
        const std::size_t end =
            next != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(next) - record.data())
                : size;
        fields.push_back(record.substr(start, end - start));
        if (end >= size) {
            return;
        }
        at = end + 1;
    }
}

// A field without blanks around it and without its quotes.
std::string_view Bare(std::string_view field) {
    field = Trim(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
    }
    return field;
}

// A name as the header gives it: quotes taken off, doubled quotes made single.
std::string Name(std::string_view field) {
    field = Trim(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        std::string name;
        const std::string_view inner = field.substr(1, field.size() - 2);
        for (std::size_t k = 0; k < inner.size(); ++k) {
            name.push_back(inner[k]);
            if (inner[k] == '"' && k + 1 < inner.size() && inner[k + 1] == '"') {
                ++k;
            }
        }
        return name;
    }
    return std::string(field);
}

bool SameLetters(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[k]) {
            return false;
        }
    }
    return true;
}

// Words that stand for a missing value.
bool IsGapWord(std::string_view field) {
    return field.empty() || SameLetters(field, "nan") || SameLetters(field, "na") ||
           SameLetters(field, "null") || SameLetters(field, "n/a");
}

enum class Cell { Value, Gap, Bad };

// The decimals a number is written with; nothing in exponent form.
std::optional<int> WrittenDecimals(std::string_view field) {
    field = Bare(field);
    const std::size_t point = field.find_first_of(".,");
    if (field.find_first_of("eE") != std::string_view::npos) {
        return std::nullopt;
    }
    return point == std::string_view::npos ? 0 : static_cast<int>(field.size() - point - 1);
}

Cell ParseNumber(std::string_view field, bool decimalComma, double& value) {
    field = Bare(field);
    if (IsGapWord(field)) {
        return Cell::Gap;
    }
    const char* first = field.data();
    const char* last = field.data() + field.size();
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-' || *first == '+') {
            return Cell::Bad;
        }
    }
    const fast_float::parse_options options(fast_float::chars_format::general,
                                            decimalComma ? ',' : '.');
    const auto result = fast_float::from_chars_advanced(first, last, value, options);
    if (result.ptr != last) {
        return Cell::Bad;
    }
    if (result.ec == std::errc::result_out_of_range) {
        return Cell::Gap;
    }
    if (result.ec != std::errc()) {
        return Cell::Bad;
    }
    // "inf", and a value beyond a double's range.
    return std::isfinite(value) ? Cell::Value : Cell::Gap;
}

// How a time column's fields are read.
struct TimeReader {
    const ReadOptions& options;
    bool epoch = false;
    bool custom = false;

    Cell Parse(std::string_view field, bool decimalComma, double& value) const {
        if (epoch) {
            const Cell cell = ParseNumber(field, decimalComma, value);
            // Past any calendar: as a value past a double's range.
            return cell == Cell::Value && std::abs(value) > LatestTime ? Cell::Gap : cell;
        }
        field = Bare(field);
        if (IsGapWord(field)) {
            return Cell::Gap;
        }
        const std::optional<double> time = custom ? options.parseTime(field) : ParseIsoTime(field);
        if (!time || !std::isfinite(*time)) {
            return Cell::Bad;
        }
        value = *time;
        return std::abs(value) > LatestTime ? Cell::Gap : Cell::Value;
    }
};

bool IsComment(std::string_view record, const std::string& comment) {
    if (comment.empty()) {
        return false;
    }
    std::size_t at = 0;
    while (at < record.size() && IsBlank(record[at])) {
        ++at;
    }
    return record.substr(at).starts_with(comment);
}

bool IsEmpty(std::string_view record) {
    return Trim(record).empty();
}

struct SampleRecord {
    std::string_view text;
    std::size_t line = 0;
};

// The count of fields most records of the sample have under a format, and how
// many have it.
std::pair<std::size_t, std::size_t> UsualCount(const std::vector<SampleRecord>& sample,
                                               const Format& format) {
    std::vector<std::string_view> fields;
    std::vector<std::size_t> counts;
    for (const SampleRecord& record : sample) {
        SplitFields(record.text, format, fields);
        counts.push_back(fields.size());
    }
    std::size_t best = 0;
    std::size_t bestTimes = 0;
    for (const std::size_t count : counts) {
        const auto times =
            static_cast<std::size_t>(std::count(counts.begin(), counts.end(), count));
        if (times > bestTimes || (times == bestTimes && count > best)) {
            best = count;
            bestTimes = times;
        }
    }
    return {best, bestTimes};
}

Format DetectSeparator(const std::vector<SampleRecord>& sample, const ReadOptions& options) {
    Format format;
    if (options.separator) {
        format.blanks = *options.separator == ' ';
        format.separator = *options.separator;
        return format;
    }
    // Tabs and semicolons first: a file of either may hold commas (decimal
    // commas, or within texts) and blanks; runs of blanks last.
    for (const char candidate : {'\t', ';', ','}) {
        format.separator = candidate;
        format.blanks = false;
        const auto [count, times] = UsualCount(sample, format);
        // All records but a header or a stray one agree.
        if (count > 1 && times * 5 >= sample.size() * 4) {
            return format;
        }
    }
    format.blanks = true;
    format.separator = ' ';
    if (UsualCount(sample, format).first > 1) {
        return format;
    }
    format.blanks = false;
    format.separator = ',';
    return format;
}

bool DetectDecimalComma(const std::vector<SampleRecord>& sample, const Format& format) {
    if (!format.blanks && format.separator == ',') {
        return false;
    }
    std::vector<std::string_view> fields;
    std::size_t commaOnly = 0;
    std::size_t pointOnly = 0;
    for (const SampleRecord& record : sample) {
        SplitFields(record.text, format, fields);
        for (const std::string_view field : fields) {
            double value = 0.0;
            const bool point = ParseNumber(field, false, value) == Cell::Value;
            const bool comma = ParseNumber(field, true, value) == Cell::Value;
            commaOnly += comma && !point ? 1 : 0;
            pointOnly += point && !comma ? 1 : 0;
        }
    }
    return commaOnly > pointOnly;
}

// The line a byte offset is on, counting from 1.
std::size_t LineOf(std::string_view text, std::size_t offset) {
    return static_cast<std::size_t>(
               std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) +
           1;
}

// Why a text is no table when it holds a NUL byte: a binary file, with the line
// of the first, after `lines` line ends before the text.
std::optional<std::string> Binary(std::string_view text, const std::string& name,
                                  std::size_t lines = 0) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    if (nul == nullptr) {
        return std::nullopt;
    }
    const auto offset = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
    return name + ": a binary file, not text: a NUL byte on line " +
           std::to_string(lines + LineOf(text, offset));
}

// What the first records tell of a file: how its fields are apart, what each
// column holds and is named, and where its data starts.
struct Layout {
    Format format;
    std::vector<ColumnKind> kinds;
    std::vector<std::string> names;
    // The offset past the header; 0 without one.
    std::size_t dataStart = 0;
};

// How a column's fields are read: as numbers, or as times.
class Cells {
public:
    Cells(const Layout& layout, const ReadOptions& options)
        : layout_(layout),
          firstColumnTime_{options, options.epoch, !options.epoch && options.parseTime},
          isoTime_{options, false, false} {}

    Cell Parse(std::size_t column, std::string_view field, double& value) const {
        return layout_.kinds[column] == ColumnKind::Time
                   ? (column == 0 ? firstColumnTime_ : isoTime_)
                         .Parse(field, layout_.format.decimalComma, value)
                   : ParseNumber(field, layout_.format.decimalComma, value);
    }

private:
    const Layout& layout_;
    TimeReader firstColumnTime_;
    TimeReader isoTime_;
};

// The layout of a text from its first records; nothing, with `error` set, when
// it has no data or no column of values.
// `settled` tells whether more text could change the outcome: false while the
// text holds fewer records than the sample takes.
std::optional<Layout> Detect(std::string_view text, const ReadOptions& options, std::string& error,
                             bool& settled) {
    settled = true;
    // The first records that hold data, and a comment right before them, which
    // may name the columns.
    std::vector<SampleRecord> sample;
    std::string_view namingComment;
    {
        Records records(text);
        std::string_view record;
        std::size_t line = 0;
        std::string_view lastComment;
        bool commentJustBefore = false;
        while (sample.size() < SampleRecords && records.Next(record, line)) {
            if (record.size() > LongestLine) {
                error = std::to_string(line) + ": a line longer than 1 MiB";
                return std::nullopt;
            }
            if (IsComment(record, options.comment)) {
                lastComment = record;
                commentJustBefore = true;
                continue;
            }
            if (IsEmpty(record)) {
                commentJustBefore = false;
                continue;
            }
            if (sample.empty() && commentJustBefore) {
                namingComment = lastComment;
            }
            commentJustBefore = false;
            sample.push_back({record, line});
        }
    }
    settled = sample.size() >= SampleRecords;
    if (sample.empty()) {
        error = "no data";
        return std::nullopt;
    }

    Layout layout;
    Format& format = layout.format;
    format = DetectSeparator(sample, options);
    format.decimalComma =
        options.decimalComma ? *options.decimalComma : DetectDecimalComma(sample, format);

    std::vector<std::string_view> fields;
    std::size_t columnCount = 0;
    for (const SampleRecord& record : sample) {
        SplitFields(record.text, format, fields);
        columnCount = std::max(columnCount, fields.size());
    }

    // Each column's kind, from the records after the first (which may be the
    // header), or from the first when it is alone.
    const TimeReader firstColumnTime{options, options.epoch, !options.epoch && options.parseTime};
    const TimeReader isoTime{options, false, false};
    const auto timeReader = [&](std::size_t column) -> const TimeReader& {
        return column == 0 ? firstColumnTime : isoTime;
    };
    std::vector<ColumnKind>& kinds = layout.kinds;
    kinds.assign(columnCount, ColumnKind::Text);
    {
        std::vector<std::size_t> numbers(columnCount, 0);
        std::vector<std::size_t> times(columnCount, 0);
        std::vector<std::size_t> bad(columnCount, 0);
        const std::size_t from = sample.size() > 1 ? 1 : 0;
        for (std::size_t r = from; r < sample.size(); ++r) {
            SplitFields(sample[r].text, format, fields);
            for (std::size_t c = 0; c < fields.size(); ++c) {
                double value = 0.0;
                const Cell number = ParseNumber(fields[c], format.decimalComma, value);
                const Cell time = timeReader(c).Parse(fields[c], format.decimalComma, value);
                numbers[c] += number == Cell::Value ? 1 : 0;
                times[c] += time == Cell::Value ? 1 : 0;
                bad[c] += number == Cell::Bad && time == Cell::Bad ? 1 : 0;
            }
        }
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (c == 0 && (firstColumnTime.epoch || firstColumnTime.custom) && times[c] > 0 &&
                times[c] >= bad[c]) {
                kinds[c] = ColumnKind::Time;
            } else if (numbers[c] > 0 && numbers[c] >= times[c] && numbers[c] >= bad[c]) {
                kinds[c] = ColumnKind::Number;
            } else if (times[c] > 0 && times[c] >= bad[c]) {
                kinds[c] = ColumnKind::Time;
            }
        }
    }
    const Cells cells(layout, options);

    // The header: a first record with something else than a value where later
    // records hold values.
    layout.names.assign(columnCount, std::string());
    bool header = false;
    if (!options.noHeader && sample.size() > 1) {
        SplitFields(sample[0].text, format, fields);
        for (std::size_t c = 0; c < fields.size(); ++c) {
            double value = 0.0;
            if (kinds[c] != ColumnKind::Text && cells.Parse(c, fields[c], value) == Cell::Bad) {
                header = true;
            }
        }
        if (header) {
            for (std::size_t c = 0; c < fields.size(); ++c) {
                layout.names[c] = Name(fields[c]);
            }
            // Past the header record and its line end.
            Records records(
                text.substr(static_cast<std::size_t>(sample[0].text.data() - text.data())));
            std::string_view record;
            std::size_t line = 0;
            records.Next(record, line);
            layout.dataStart = static_cast<std::size_t>(sample[0].text.data() - text.data()) +
                               std::min(records.At(), text.size());
        }
    }
    if (!header && !namingComment.empty()) {
        std::string_view names = Trim(namingComment);
        names.remove_prefix(std::min(names.size(), options.comment.size()));
        SplitFields(Trim(names), format, fields);
        if (fields.size() == columnCount) {
            for (std::size_t c = 0; c < fields.size(); ++c) {
                layout.names[c] = Name(fields[c]);
            }
        }
    }
    for (std::size_t c = 0; c < columnCount; ++c) {
        if (layout.names[c].empty()) {
            layout.names[c] = "column " + std::to_string(c + 1);
        }
    }
    if (std::none_of(kinds.begin(), kinds.end(),
                     [](ColumnKind kind) { return kind != ColumnKind::Text; })) {
        std::string names;
        for (const std::string& name : layout.names) {
            names += (names.empty() ? "" : ", ") + name;
        }
        error = "no column of numbers or times (the columns: " + names + ")";
        return std::nullopt;
    }
    return layout;
}

// The rows of a run of whole records, read on a thread of their own.
struct Piece {
    // A column of values for each column of numbers or times; empty for text.
    std::vector<std::vector<double>> columns;
    std::size_t rows = 0;
    std::vector<int> fewest;
    std::size_t badCount = 0;
    std::size_t badLine = 0;
    std::size_t badColumn = 0;
    std::string badText;
    // Its first row is the gap of blank lines before any data; it ends in one.
    bool leadingGap = false;
    bool endsInGap = false;
    // The line ends it holds.
    std::size_t lines = 0;
    // A line too long, on this line of the piece.
    std::size_t longLine = 0;
};

// The usual record of a table of numbers: a number for each column, apart by the
// separator, with no blanks, quotes, gaps or signs before them, ended by a line
// end or the text's end. Read straight into `values`; where the next record
// starts, or nothing for any other record, which the general reading takes.
const char* ReadPlainRecord(const char* at, const char* const end, const Layout& layout,
                            std::vector<double>& values, std::vector<int>& fewest) {
    const char* const start = at;
    const fast_float::parse_options options(fast_float::chars_format::general,
                                            layout.format.decimalComma ? ',' : '.');
    const char point = layout.format.decimalComma ? ',' : '.';
    const std::size_t columnCount = layout.kinds.size();
    for (std::size_t c = 0; c < columnCount; ++c) {
        if (at == end || *at == '+' || *at == '"' || IsBlank(*at)) {
            return nullptr;
        }
        double value = 0.0;
        const auto result = fast_float::from_chars_advanced(at, end, value, options);
        if (result.ec != std::errc() || !std::isfinite(value)) {
            return nullptr;
        }
        const char* const fieldEnd = result.ptr;
        if (c + 1 < columnCount && (fieldEnd == end || *fieldEnd != layout.format.separator)) {
            return nullptr;
        }
        if (fewest[c] != 0) {
            int decimals = 0;
            for (const char* k = at; k < fieldEnd; ++k) {
                if (*k == point) {
                    decimals = static_cast<int>(fieldEnd - k - 1);
                } else if (*k == 'e' || *k == 'E') {
                    decimals = -1;
                    break;
                }
            }
            if (decimals >= 0) {
                fewest[c] = fewest[c] < 0 ? decimals : std::min(fewest[c], decimals);
            }
        }
        values[c] = value;
        at = fieldEnd + 1;
        if (c + 1 == columnCount) {
            // The record's end: a line end (after a CR), or the text's.
            const char* next = fieldEnd;
            if (next < end && *next == '\r') {
                ++next;
            }
            if (next < end && *next != '\n') {
                return nullptr;
            }
            at = next < end ? next + 1 : end;
        }
    }
    return static_cast<std::size_t>(at - start) > LongestLine ? nullptr : at;
}

void ParsePiece(std::string_view text, const Layout& layout, const Cells& cells,
                const std::string& comment, Piece& piece) {
    const std::size_t columnCount = layout.kinds.size();
    // The columns keep their memory from the last block: taking new memory would
    // cost a page fault for every 512 values.
    piece.columns.resize(columnCount);
    for (std::vector<double>& column : piece.columns) {
        column.clear();
    }
    piece.rows = 0;
    piece.fewest.assign(columnCount, -1);
    piece.badCount = 0;
    piece.leadingGap = false;
    piece.endsInGap = false;
    piece.lines = 0;
    piece.longLine = 0;
    std::vector<std::string_view> fields;
    bool lastWasGap = false;
    bool anyData = false;
    const auto gapRow = [&] {
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (layout.kinds[c] != ColumnKind::Text) {
                piece.columns[c].push_back(NoValue);
            }
        }
        piece.leadingGap = piece.leadingGap || (!anyData && piece.rows == 0);
        ++piece.rows;
    };
    // A record as the general reading takes it; false to stop at a line too long.
    const auto take = [&](std::string_view record, std::size_t line) {
        if (record.size() > LongestLine) {
            piece.longLine = line;
            return false;
        }
        if (IsComment(record, comment)) {
            return true;
        }
        if (IsEmpty(record)) {
            // A blank line breaks the lines; several break them once.
            if (!lastWasGap) {
                gapRow();
                lastWasGap = true;
            }
            return true;
        }
        lastWasGap = false;
        anyData = true;
        SplitFields(record, layout.format, fields);
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (layout.kinds[c] == ColumnKind::Text) {
                continue;
            }
            double value = NoValue;
            if (c < fields.size() && cells.Parse(c, fields[c], value) == Cell::Bad) {
                if (piece.badCount++ == 0) {
                    piece.badLine = line;
                    piece.badColumn = c + 1;
                    piece.badText = std::string(Bare(fields[c]).substr(0, 40));
                }
                value = NoValue;
            } else if (c >= fields.size() || !std::isfinite(value)) {
                value = NoValue;
            } else if (layout.kinds[c] == ColumnKind::Number && piece.fewest[c] != 0) {
                const int written = WrittenDecimals(fields[c]).value_or(0);
                piece.fewest[c] =
                    piece.fewest[c] < 0 ? written : std::min(piece.fewest[c], written);
            }
            piece.columns[c].push_back(value);
        }
        ++piece.rows;
        return true;
    };
    // Numbers alone, apart by one character and with no quotes, are read a line
    // at a time the short way, straight from the text.
    const bool plain = !layout.format.blanks &&
                       std::all_of(layout.kinds.begin(), layout.kinds.end(),
                                   [](ColumnKind kind) { return kind == ColumnKind::Number; }) &&
                       std::memchr(text.data(), '"', text.size()) == nullptr;
    if (plain) {
        std::vector<double> values(columnCount);
        const char* at = text.data();
        const char* const end = text.data() + text.size();
        std::size_t line = 1;
        for (; at < end; ++line) {
            if (const char* next = ReadPlainRecord(at, end, layout, values, piece.fewest)) {
                for (std::size_t c = 0; c < columnCount; ++c) {
                    piece.columns[c].push_back(values[c]);
                }
                ++piece.rows;
                lastWasGap = false;
                anyData = true;
                at = next;
                continue;
            }
            const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            const char* lineEnd = newline != nullptr ? static_cast<const char*>(newline) : end;
            std::string_view record(at, static_cast<std::size_t>(lineEnd - at));
            if (!record.empty() && record.back() == '\r') {
                record.remove_suffix(1);
            }
            if (!take(record, line)) {
                return;
            }
            at = newline != nullptr ? lineEnd + 1 : end;
        }
        piece.endsInGap = lastWasGap;
        piece.lines = line - 1;
        return;
    }
    Records records(text);
    std::string_view record;
    std::size_t line = 0;
    while (records.Next(record, line)) {
        if (!take(record, line)) {
            return;
        }
    }
    piece.endsInGap = lastWasGap;
    piece.lines = records.Lines();
}

// Splits whole records into about `count` runs of whole records. A text with
// quotes stays one: a line end inside quotes is no record's end.
std::vector<std::string_view> SplitRecords(std::string_view text, std::size_t count,
                                           std::size_t smallest) {
    count = std::min(count, text.size() / std::max<std::size_t>(smallest, 1) + 1);
    if (count <= 1 || std::memchr(text.data(), '"', text.size()) != nullptr) {
        return {text};
    }
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (std::size_t k = 1; k <= count && from < text.size(); ++k) {
        std::size_t to = text.size();
        if (k < count) {
            const std::size_t aim = std::max(from, text.size() / count * k);
            const void* newline = std::memchr(text.data() + aim, '\n', text.size() - aim);
            to = newline != nullptr
                     ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1
                     : text.size();
        }
        pieces.push_back(text.substr(from, to - from));
        from = to;
    }
    return pieces;
}

// The length of the whole records at the start of a text: up to the last line
// end outside quotes.
std::size_t WholeRecords(std::string_view text) {
    if (std::memchr(text.data(), '"', text.size()) == nullptr) {
        const void* newline = memrchr(text.data(), '\n', text.size());
        return newline != nullptr
                   ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1
                   : 0;
    }
    Records records(text);
    std::string_view record;
    std::size_t line = 0;
    std::size_t whole = 0;
    while (records.Next(record, line) && records.At() <= text.size()) {
        whole = records.At();
    }
    return whole;
}

}  // namespace

std::optional<std::uint64_t> AvailableMemory() {
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::array<char, 4096> buffer{};
    const ssize_t got = ::read(fd, buffer.data(), buffer.size() - 1);
    ::close(fd);
    if (got <= 0) {
        return std::nullopt;
    }
    const std::string_view text(buffer.data(), static_cast<std::size_t>(got));
    const std::size_t at = text.find("MemAvailable:");
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t from = at + 13;
    while (from < text.size() && text[from] == ' ') {
        ++from;
    }
    std::uint64_t kib = 0;
    const auto [end, problem] = std::from_chars(text.data() + from, text.data() + text.size(), kib);
    if (problem != std::errc()) {
        return std::nullopt;
    }
    return kib * 1024;
}

namespace {

std::string Gibibytes(double bytes) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f GiB", bytes / (1024.0 * 1024.0 * 1024.0));
    return text.data();
}

// A new table of a table's rows from `first` on, with room for `capacity` rows.
std::shared_ptr<Table> CopyOf(const Table& table, std::size_t first, std::size_t capacity) {
    auto copy = std::make_shared<Table>();
    copy->source = table.source;
    if (first == 0) {
        copy->lineage = table.lineage;
    }
    copy->rows = table.rows - std::min(first, table.rows);
    copy->columns.resize(table.columns.size());
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const Column& old = table.columns[c];
        Column& column = copy->columns[c];
        column.name = old.name;
        column.kind = old.kind;
        column.decimals = old.decimals;
        if (old.kind != ColumnKind::Text) {
            const std::size_t from = std::min(first, old.values.size());
            column.values.reserve(std::max(capacity, copy->rows));
            column.values.resize(old.values.size() - from);
            // On all cores: a followed file's table is copied as it grows, and
            // the window waits.
            InPieces(column.values.size(), [&](std::size_t, std::size_t begin, std::size_t end) {
                std::copy(old.values.begin() + static_cast<std::ptrdiff_t>(from + begin),
                          old.values.begin() + static_cast<std::ptrdiff_t>(from + end),
                          column.values.begin() + static_cast<std::ptrdiff_t>(begin));
            });
        }
    }
    return copy;
}

// A table made from a text read a run of whole records at a time, each run
// parsed on all cores.
class TableMaker {
public:
    TableMaker(std::string name, const ReadOptions& options, std::size_t piece)
        : name_(std::move(name)), options_(options), piece_(piece > 0 ? piece : FewestBytes) {}

    // Finds the layout from the whole records at the start; the offset where the
    // data starts, or nothing with the error set.
    std::optional<std::size_t> Begin(std::string_view head, bool& settled) {
        std::string why;
        table_ = std::make_shared<Table>();
        error_.clear();
        layout_ = Detect(head, options_, why, settled);
        if (!layout_) {
            error_ = name_ + ": " + why;
            return std::nullopt;
        }
        cells_.emplace(*layout_, options_);
        table_->source = name_;
        table_->columns.resize(layout_->kinds.size());
        fewest_.assign(layout_->kinds.size(), -1);
        for (std::size_t c = 0; c < layout_->kinds.size(); ++c) {
            table_->columns[c].name = layout_->names[c];
            table_->columns[c].kind = layout_->kinds[c];
        }
        return layout_->dataStart;
    }

    std::size_t ValueColumns() const {
        return static_cast<std::size_t>(
            std::count_if(layout_->kinds.begin(), layout_->kinds.end(),
                          [](ColumnKind kind) { return kind != ColumnKind::Text; }));
    }

    void Reserve(std::size_t rows) {
        for (Column& column : table_->columns) {
            if (column.kind != ColumnKind::Text) {
                column.values.reserve(rows);
            }
        }
    }

    std::size_t Rows() const { return table_->rows; }
    std::size_t Lines() const { return lines_; }

    // The table so far, its columns' decimals as far as read.
    std::shared_ptr<const Table> Live() {
        for (std::size_t c = 0; c < table_->columns.size(); ++c) {
            table_->columns[c].decimals = std::max(fewest_[c], 0);
        }
        return table_;
    }

    // Room for `rows` rows. A table that must grow becomes a new one, the old
    // staying whole for whoever holds it.
    void Room(std::size_t rows) {
        bool enough = true;
        std::size_t capacity = 0;
        for (const Column& column : table_->columns) {
            enough =
                enough && (column.kind == ColumnKind::Text || column.values.capacity() >= rows);
            capacity = std::max(capacity, column.values.capacity());
        }
        if (!enough) {
            table_ = CopyOf(*table_, 0, std::max(rows, 2 * capacity));
        }
    }

    // Forgets the first `count` rows: the rest move to a new table, the old
    // staying whole for whoever holds it.
    void DropFirst(std::size_t count) {
        count = std::min(count, table_->rows);
        if (count == 0) {
            return;
        }
        table_ = CopyOf(*table_, count, 2 * (table_->rows - count) + 16);
    }
    // The rows the whole file is now thought to hold: room for them is taken
    // when the columns grow, not half as much again.
    void Expect(std::size_t rows) { expected_ = rows; }
    const std::string& Error() const { return error_; }

    // Parses whole records; false with the error set.
    bool Add(std::string_view text, std::size_t lineOffset = 0) {
        if (std::optional<std::string> binary = Binary(text, name_, lines_ + lineOffset)) {
            error_ = std::move(*binary);
            return false;
        }
        lines_ += lineOffset;
        const std::vector<std::string_view> runs = SplitRecords(text, ThreadCount(), piece_);
        pieces_.resize(runs.size());
        OnThreads(runs.size(), [&](std::size_t k) {
            ParsePiece(runs[k], *layout_, *cells_, options_.comment, pieces_[k]);
        });
        // Where each piece's rows go, and which gap rows merge with the one before.
        std::vector<std::size_t> at(runs.size(), 0);
        std::vector<std::size_t> skip(runs.size(), 0);
        std::size_t rows = table_->rows;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            Piece& piece = pieces_[k];
            if (piece.longLine != 0) {
                error_ = name_ + ": " + std::to_string(lines_ + piece.longLine) +
                         ": a line longer than 1 MiB";
                return false;
            }
            if (piece.badCount > 0 && badCount_ == 0) {
                badLine_ = lines_ + piece.badLine;
                badColumn_ = piece.badColumn;
                badText_ = piece.badText;
            }
            badCount_ += piece.badCount;
            for (std::size_t c = 0; c < fewest_.size(); ++c) {
                if (piece.fewest[c] >= 0) {
                    fewest_[c] =
                        fewest_[c] < 0 ? piece.fewest[c] : std::min(fewest_[c], piece.fewest[c]);
                }
            }
            lines_ += piece.lines;
            skip[k] = lastWasGap_ && piece.leadingGap ? 1 : 0;
            at[k] = rows;
            rows += piece.rows - skip[k];
            if (piece.rows > 0) {
                lastWasGap_ = piece.endsInGap;
            }
        }
        for (Column& column : table_->columns) {
            if (column.kind != ColumnKind::Text) {
                if (column.values.capacity() < rows) {
                    column.values.reserve(std::max(rows, column.values.capacity() * 3 / 2));
                }
                column.values.resize(rows);
            }
        }
        OnThreads(runs.size(), [&](std::size_t k) {
            Piece& piece = pieces_[k];
            for (std::size_t c = 0; c < table_->columns.size(); ++c) {
                if (table_->columns[c].kind != ColumnKind::Text) {
                    std::copy(
                        piece.columns[c].begin() + static_cast<std::ptrdiff_t>(skip[k]),
                        piece.columns[c].end(),
                        table_->columns[c].values.begin() + static_cast<std::ptrdiff_t>(at[k]));
                }
            }
        });
        table_->rows = rows;
        return true;
    }

    ReadResult Finish() {
        ReadResult result;
        if (!error_.empty()) {
            result.error = error_;
            return result;
        }
        if (lastWasGap_ && table_->rows > 0) {
            for (Column& column : table_->columns) {
                if (!column.values.empty()) {
                    column.values.pop_back();
                }
            }
            --table_->rows;
        }
        if (table_->rows == 0) {
            result.error = name_ + ": no rows of data";
            return result;
        }
        for (std::size_t c = 0; c < table_->columns.size(); ++c) {
            // Room to spare is kept: it was never written, so it takes no memory.
            table_->columns[c].decimals = std::max(fewest_[c], 0);
        }
        if (badCount_ > 0) {
            result.gaps = name_ + ": " + std::to_string(badCount_) +
                          (badCount_ == 1 ? " field is" : " fields are") +
                          " not a number and left as a gap; the first, '" + badText_ + "', at " +
                          name_ + ":" + std::to_string(badLine_) + ":" + std::to_string(badColumn_);
        }
        result.table = std::move(*table_);
        return result;
    }

private:
    // The fewest bytes a thread parses.
    static constexpr std::size_t FewestBytes = std::size_t{1} << 18;
    std::string name_;
    const ReadOptions& options_;
    std::size_t piece_;
    std::optional<Layout> layout_;
    std::optional<Cells> cells_;
    // Shared with the tables a growing read hands out.
    std::shared_ptr<Table> table_ = std::make_shared<Table>();
    std::vector<Piece> pieces_;
    std::vector<int> fewest_;
    std::string error_;
    std::size_t badCount_ = 0;
    std::size_t badLine_ = 0;
    std::size_t badColumn_ = 0;
    std::string badText_;
    // Line ends before the records next added.
    std::size_t lines_ = 0;
    std::size_t expected_ = 0;
    bool lastWasGap_ = true;
};

}  // namespace

std::string ErrorText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

std::string SourceName(const std::string& path) {
    return path == "-" ? std::string("standard input") : path;
}

ReadResult ParseTable(std::string_view text, std::string_view source, const ReadOptions& options,
                      ReadCuts cuts) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    TableMaker maker{std::string(source), options, cuts.piece};
    ReadResult failed;
    if (std::optional<std::string> binary = Binary(text, std::string(source))) {
        failed.error = std::move(*binary);
        return failed;
    }
    bool settled = false;
    const std::optional<std::size_t> start = maker.Begin(text, settled);
    if (!start) {
        failed.error = maker.Error();
        return failed;
    }
    maker.Add(text.substr(*start), LineOf(text, *start) - 1);
    return maker.Finish();
}

namespace {

// Reads up to `wanted` bytes into `into`; fewer only at the end. The error
// number, or 0.
int ReadFully(int fd, char* into, std::size_t wanted, std::size_t& got, bool& end) {
    got = 0;
    while (got < wanted) {
        const ssize_t read = ::read(fd, into + got, wanted - got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            return errno;
        }
        if (read == 0) {
            end = true;
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    return 0;
}

}  // namespace

ReadResult ReadTable(const std::string& path, const ReadOptions& options,
                     const ReadProgress& progress, ReadCuts cuts) {
    ReadResult result;
    const std::string name = SourceName(path);
    const auto fail = [&](const std::string& why) {
        result.table.reset();
        result.error = why;
        return result;
    };
    const auto failWith = [&](int error) { return fail(name + ": " + ErrorText(error)); };
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return failWith(errno);
    }
    // Closes what it opened on every way out.
    const std::unique_ptr<const int, void (*)(const int*)> closer(
        standardInput ? nullptr : &fd, [](const int* open) { ::close(*open); });
    struct stat status{};
    if (::fstat(fd, &status) != 0) {
        return failWith(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return failWith(EISDIR);
    }
    const std::uint64_t total = S_ISREG(status.st_mode) && status.st_size > 0
                                    ? static_cast<std::uint64_t>(status.st_size)
                                    : 0;
    // Blocks of about a thirty-second of the file, so that what is read beside
    // the numbers stays small next to them: 256 KiB to 32 MiB.
    const std::size_t block =
        cuts.block > 0 ? cuts.block
        : total > 0    ? std::clamp<std::size_t>(static_cast<std::size_t>(total / 32),
                                                 std::size_t{256} << 10, std::size_t{32} << 20)
                       : std::size_t{4} << 20;

    // The head: enough whole records to find the layout from.
    std::vector<char> head;
    std::size_t held = 0;
    std::uint64_t done = 0;
    bool end = false;
    TableMaker maker(name, options, cuts.piece);
    std::size_t skip = 0;
    std::optional<std::size_t> start;
    while (true) {
        const std::size_t wanted =
            std::max(std::min<std::size_t>(block, std::size_t{1} << 20), held);
        head.resize(held + wanted);
        std::size_t got = 0;
        if (const int error = ReadFully(fd, head.data() + held, wanted, got, end); error != 0) {
            return failWith(error);
        }
        held += got;
        done += got;
        std::string_view text(head.data(), held);
        if (text.starts_with("\xEF\xBB\xBF")) {
            skip = 3;
            text.remove_prefix(3);
        }
        if (std::optional<std::string> binary = Binary(text, name)) {
            return fail(*binary);
        }
        // The layout from the first records, as a read of the whole text finds it.
        const std::size_t whole = end ? text.size() : WholeRecords(text);
        bool settled = false;
        start = maker.Begin(text.substr(0, whole), settled);
        if (end || settled) {
            break;
        }
        if (text.size() - whole > LongestLine) {
            return fail(name + ": " + std::to_string(LineOf(text, whole)) +
                        ": a line longer than 1 MiB");
        }
    }
    if (!start) {
        return fail(maker.Error());
    }
    // A file whose numbers would not fit in the memory free is refused before
    // it is read; one that fits has its columns' room taken at once.
    const std::optional<std::uint64_t> available = AvailableMemory();
    const auto expected = [&](std::size_t rows, std::uint64_t bytes) {
        return static_cast<double>(total) / static_cast<double>(std::max<std::uint64_t>(bytes, 1)) *
               static_cast<double>(rows);
    };
    if (total > 0) {
        const auto headRows = static_cast<std::size_t>(
            std::count(head.data(), head.data() + held, '\n') + (end ? 1 : 0));
        const double rows = expected(std::max<std::size_t>(headRows, 1), held);
        const double bytes = rows * static_cast<double>(maker.ValueColumns()) * sizeof(double);
        if (available && bytes > static_cast<double>(*available)) {
            return fail(name + ": its numbers need about " + Gibibytes(bytes) + ", and " +
                        Gibibytes(static_cast<double>(*available)) + " of memory is free");
        }
        maker.Reserve(static_cast<std::size_t>(std::min(rows * 1.02 + 16.0, 1e12)));
    }

    // Then block by block, the next read while this one is parsed. A record cut
    // at a block's end waits in front of the next block for the rest of it.
    constexpr std::size_t Front = LongestLine + 64;
    std::array<std::vector<char>, 2> buffers;
    std::string_view text(head.data() + skip + *start, held - skip - *start);
    std::size_t lineOffset = LineOf(std::string_view(head.data() + skip, *start), *start) - 1;
    std::size_t next = 0;
    struct Read {
        std::size_t got = 0;
        bool end = false;
        int error = 0;
    };
    const auto readInto = [&](std::size_t which) {
        std::vector<char>& buffer = buffers[which];
        buffer.resize(Front + block);
        return std::async(std::launch::async, [&fd, &buffer, block, front = Front] {
            Read read;
            read.error = ReadFully(fd, buffer.data() + front, block, read.got, read.end);
            return read;
        });
    };
    std::future<Read> reading;
    if (!end) {
        reading = readInto(next);
    }
    while (true) {
        const std::size_t whole = end ? text.size() : WholeRecords(text);
        if (!maker.Add(text.substr(0, whole), lineOffset)) {
            return fail(maker.Error());
        }
        lineOffset = 0;
        if (end) {
            break;
        }
        const std::string_view rest = text.substr(whole);
        if (rest.size() > LongestLine) {
            return fail(name + ": " + std::to_string(maker.Lines() + 1) +
                        ": a line longer than 1 MiB");
        }
        const std::uint64_t bytes =
            static_cast<std::uint64_t>(maker.Rows()) * maker.ValueColumns() * sizeof(double);
        if (total == 0 && available && bytes > *available) {
            return fail(name + ": its numbers need more than the " +
                        Gibibytes(static_cast<double>(*available)) + " of memory that is free");
        }
        if (total > 0) {
            maker.Expect(static_cast<std::size_t>(
                std::min(expected(maker.Rows(), done - rest.size()) * 1.02 + 16.0, 1e12)));
        }
        if (progress && !progress(done, total)) {
            result.cancelled = true;
            return fail(name + ": reading cancelled");
        }
        const Read read = reading.get();
        if (read.error != 0) {
            return failWith(read.error);
        }
        done += read.got;
        end = read.end;
        std::vector<char>& buffer = buffers[next];
        std::memcpy(buffer.data() + Front - rest.size(), rest.data(), rest.size());
        text = std::string_view(buffer.data() + Front - rest.size(), rest.size() + read.got);
        if (!head.empty()) {
            head = {};
        }
        next = 1 - next;
        if (!end) {
            reading = readInto(next);
        }
    }
    return maker.Finish();
}

struct GrowingTable::Maker {
    Maker(const std::string& name, const ReadOptions& options) : maker(name, options, 0) {}
    TableMaker maker;
};

GrowingTable::GrowingTable(std::string source, ReadOptions options)
    : source_(std::move(source)), options_(std::move(options)) {}

GrowingTable::~GrowingTable() = default;

void GrowingTable::Restart() {
    maker_.reset();
    waiting_.clear();
    error_.clear();
    lines_ = 0;
}

bool GrowingTable::Take(std::string_view bytes) {
    if (!error_.empty()) {
        return false;
    }
    waiting_.append(bytes);
    if (!maker_) {
        std::string_view text(waiting_);
        const std::size_t skip = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        text.remove_prefix(skip);
        const std::size_t whole = WholeRecords(text);
        // The layout from the first whole records: two at least, a header and a row.
        if (std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(whole), '\n') < 2) {
            return true;
        }
        auto maker = std::make_unique<Maker>(source_, options_);
        bool settled = false;
        const std::optional<std::size_t> start = maker->maker.Begin(text.substr(0, whole), settled);
        if (!start) {
            // No data yet (comments, blank lines): wait for it.
            if (maker->maker.Error() == source_ + ": no data") {
                return true;
            }
            error_ = maker->maker.Error();
            return false;
        }
        maker_ = std::move(maker);
        lines_ = LineOf(text, *start) - 1;
        waiting_.erase(0, skip + *start);
    }
    const std::size_t whole = WholeRecords(waiting_);
    if (whole == 0) {
        if (waiting_.size() > LongestLine) {
            error_ = source_ + ": " + std::to_string(maker_->maker.Lines() + lines_ + 1) +
                     ": a line longer than 1 MiB";
            return false;
        }
        return true;
    }
    const std::string_view records(waiting_.data(), whole);
    maker_->maker.Room(maker_->maker.Rows() +
                       static_cast<std::size_t>(std::count(records.begin(), records.end(), '\n')) +
                       1);
    if (!maker_->maker.Add(records, lines_)) {
        error_ = maker_->maker.Error();
        return false;
    }
    lines_ = 0;
    waiting_.erase(0, whole);
    return true;
}

bool GrowingTable::KeepNewest() {
    dropped_ = false;
    if (!maker_) {
        return false;
    }
    const std::shared_ptr<const Table> table = maker_->maker.Live();
    std::size_t drop = 0;
    if (keep_.rows > 0 && table->rows > keep_.rows) {
        drop = table->rows - keep_.rows;
    }
    if (keep_.seconds > 0.0 && !table->columns.empty() &&
        table->columns[0].kind == ColumnKind::Time && table->rows > 0) {
        // The rows less than `seconds` older than the newest.
        const Values& times = table->columns[0].values;
        double newest = -std::numeric_limits<double>::infinity();
        for (std::size_t row = times.size(); row-- > 0;) {
            if (std::isfinite(times[row])) {
                newest = times[row];
                break;
            }
        }
        std::size_t old = 0;
        while (old < times.size() && !(times[old] >= newest - keep_.seconds)) {
            ++old;
        }
        drop = std::max(drop, old);
    }
    if (keep_.memory > 0) {
        // At the memory limit the oldest half goes.
        const std::size_t bytes = table->rows * table->columns.size() * sizeof(double);
        if (bytes > keep_.memory) {
            drop = std::max(drop, table->rows / 2);
            dropped_ = true;
        }
    }
    if (drop > 0) {
        maker_->maker.DropFirst(drop);
    }
    return dropped_;
}

std::shared_ptr<const Table> GrowingTable::Current() const {
    return maker_ ? maker_->maker.Live() : nullptr;
}

}  // namespace kurvix
