#include "data/reader.h"

#include <fast_float/fast_float.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "model/calendar.h"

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
        }
        record = std::string_view(begin, length);
        for (const char c : record) {
            line_ += c == '\n' ? 1 : 0;
        }
        ++line_;
        at_ += length + 1;
        if (!record.empty() && record.back() == '\r') {
            record.remove_suffix(1);
        }
        return true;
    }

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

std::string Lowered(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

// The line a byte offset is on, counting from 1.
std::size_t LineOf(std::string_view text, std::size_t offset) {
    return static_cast<std::size_t>(
               std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) +
           1;
}

}  // namespace

std::string SourceName(const std::string& path) {
    return path == "-" ? std::string("standard input") : path;
}

ReadResult ParseTable(std::string_view text, std::string_view source, const ReadOptions& options) {
    ReadResult result;
    const std::string name(source);
    const auto fail = [&](const std::string& why) {
        result.error = name + ": " + why;
        return result;
    };
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
        return fail("a binary file, not text: a NUL byte on line " +
                    std::to_string(LineOf(text, offset)));
    }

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
                return fail(std::to_string(line) + ": a line longer than 1 MiB");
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
    if (sample.empty()) {
        return fail("no data");
    }

    Format format = DetectSeparator(sample, options);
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
    std::vector<ColumnKind> kinds(columnCount, ColumnKind::Text);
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
    const auto parse = [&](std::size_t column, std::string_view field, double& value) {
        return kinds[column] == ColumnKind::Time
                   ? timeReader(column).Parse(field, format.decimalComma, value)
                   : ParseNumber(field, format.decimalComma, value);
    };

    // The header: a first record with something else than a value where later
    // records hold values.
    std::size_t headerLine = 0;
    Table table;
    table.source = name;
    table.columns.resize(columnCount);
    if (!options.noHeader && sample.size() > 1) {
        SplitFields(sample[0].text, format, fields);
        bool header = false;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            double value = 0.0;
            if (kinds[c] != ColumnKind::Text && parse(c, fields[c], value) == Cell::Bad) {
                header = true;
            }
        }
        if (header) {
            headerLine = sample[0].line;
            for (std::size_t c = 0; c < fields.size(); ++c) {
                table.columns[c].name = Name(fields[c]);
            }
        }
    }
    if (headerLine == 0 && !namingComment.empty()) {
        std::string_view names = Trim(namingComment);
        names.remove_prefix(std::min(names.size(), options.comment.size()));
        SplitFields(Trim(names), format, fields);
        if (fields.size() == columnCount) {
            for (std::size_t c = 0; c < fields.size(); ++c) {
                table.columns[c].name = Name(fields[c]);
            }
        }
    }
    for (std::size_t c = 0; c < columnCount; ++c) {
        Column& column = table.columns[c];
        if (column.name.empty()) {
            column.name = "column " + std::to_string(c + 1);
        }
        column.kind = kinds[c];
    }
    if (std::none_of(kinds.begin(), kinds.end(),
                     [](ColumnKind kind) { return kind != ColumnKind::Text; })) {
        std::string names;
        for (const Column& column : table.columns) {
            names += (names.empty() ? "" : ", ") + column.name;
        }
        return fail("no column of numbers or times (the columns: " + names + ")");
    }

    // Every record.
    // The fewest decimals of each column's numbers; -1 until one is seen.
    std::vector<int> fewest(columnCount, -1);
    std::size_t badCount = 0;
    std::size_t badLine = 0;
    std::size_t badColumn = 0;
    std::string badText;
    bool lastWasGap = true;
    Records records(text);
    std::string_view record;
    std::size_t line = 0;
    const auto gapRow = [&] {
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (kinds[c] != ColumnKind::Text) {
                table.columns[c].values.push_back(NoValue);
            }
        }
        ++table.rows;
    };
    while (records.Next(record, line)) {
        if (record.size() > LongestLine) {
            return fail(std::to_string(line) + ": a line longer than 1 MiB");
        }
        if (line <= headerLine || IsComment(record, options.comment)) {
            continue;
        }
        if (IsEmpty(record)) {
            // A blank line breaks the lines; several break them once.
            if (!lastWasGap) {
                gapRow();
                lastWasGap = true;
            }
            continue;
        }
        lastWasGap = false;
        SplitFields(record, format, fields);
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (kinds[c] == ColumnKind::Text) {
                continue;
            }
            double value = NoValue;
            if (c < fields.size() && parse(c, fields[c], value) == Cell::Bad) {
                if (badCount++ == 0) {
                    badLine = line;
                    badColumn = c + 1;
                    badText = std::string(Bare(fields[c]).substr(0, 40));
                }
                value = NoValue;
            } else if (c >= fields.size() || !std::isfinite(value)) {
                value = NoValue;
            } else if (kinds[c] == ColumnKind::Number && fewest[c] != 0) {
                const int written = WrittenDecimals(fields[c]).value_or(0);
                fewest[c] = fewest[c] < 0 ? written : std::min(fewest[c], written);
            }
            table.columns[c].values.push_back(value);
        }
        ++table.rows;
    }
    if (lastWasGap && table.rows > 0) {
        for (Column& column : table.columns) {
            if (!column.values.empty()) {
                column.values.pop_back();
            }
        }
        --table.rows;
    }
    if (table.rows == 0) {
        return fail("no rows of data");
    }
    for (std::size_t c = 0; c < columnCount; ++c) {
        table.columns[c].decimals = std::max(fewest[c], 0);
    }
    if (badCount > 0) {
        result.gaps = name + ": " + std::to_string(badCount) +
                      (badCount == 1 ? " field is" : " fields are") +
                      " not a number and left as a gap; the first, '" + badText + "', at " + name +
                      ":" + std::to_string(badLine) + ":" + std::to_string(badColumn);
    }
    result.table = std::move(table);
    return result;
}

Loaded LoadFile(const std::string& path) {
    Loaded loaded;
    const std::string name = SourceName(path);
    const auto fail = [&](int error) {
        loaded.bytes.clear();
        loaded.error = name + ": " + Lowered(std::strerror(error));
        return loaded;
    };
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail(errno);
    }
    struct stat status{};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        if (!standardInput) {
            ::close(fd);
        }
        return fail(error);
    }
    if (S_ISDIR(status.st_mode)) {
        if (!standardInput) {
            ::close(fd);
        }
        return fail(EISDIR);
    }
    // Large reads: the whole of a regular file at once where it can be.
    constexpr std::size_t Chunk = std::size_t{4} << 20;
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        loaded.bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
    }
    std::size_t size = 0;
    while (true) {
        const std::size_t room = std::max(Chunk, loaded.bytes.capacity() - size);
        loaded.bytes.resize(size + room);
        const ssize_t got = ::read(fd, loaded.bytes.data() + size, room);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            if (!standardInput) {
                ::close(fd);
            }
            return fail(error);
        }
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    loaded.bytes.resize(size);
    if (!standardInput) {
        ::close(fd);
    }
    return loaded;
}

}  // namespace kurvix
