#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/table.h"

namespace kurvix {

// What the user told the reader, over what it would find out itself.
struct ReadOptions {
    // ',', '\t', ';', or ' ' for runs of blanks; nothing: detected.
    std::optional<char> separator;
    // Decimal commas ("1,5"); nothing: detected.
    std::optional<bool> decimalComma;
    bool noHeader = false;
    // A line that starts with this is a comment.
    std::string comment = "#";
    // The first column holds seconds since 1970.
    bool epoch = false;
    // Reads a time in the format the user gave (--time-format); seconds since 1970.
    std::function<std::optional<double>(std::string_view)> parseTime;
};

// A line may be at most this long.
inline constexpr std::size_t LongestLine = std::size_t{1} << 20;

// The result of a read: the table, or one line saying why there is none, and a
// line about fields that were not numbers, when there were such.
struct ReadResult {
    std::optional<Table> table;
    std::string error;
    std::string gaps;
    // The read was stopped by its progress report.
    bool cancelled = false;
};

// Where a read cuts its text: the bytes read at a time, and the fewest a thread
// parses. 0 chooses for the file and the machine; tests cut small texts as a
// large file is cut.
struct ReadCuts {
    std::size_t block = 0;
    std::size_t piece = 0;
};

// Reads the text of a file, named `source` in messages.
ReadResult ParseTable(std::string_view text, std::string_view source, const ReadOptions& options,
                      ReadCuts cuts = {});

// How far a read has come: bytes read, of the file's size (0 when unknown, as
// for a pipe). Called between blocks; false stops the read.
using ReadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The memory this machine has free, in bytes; nothing when unknown.
std::optional<std::uint64_t> AvailableMemory();

// Reads a file, or standard input for "-", a block at a time, each block parsed
// on all cores; the file's bytes are not kept. A file whose numbers would not fit
// in the memory free is refused before it is read.
ReadResult ReadTable(const std::string& path, const ReadOptions& options,
                     const ReadProgress& progress = {}, ReadCuts cuts = {});

// The system's reason for an error number as a message reads it: "no such
// file or directory".
std::string ErrorText(int error);

// The name a file goes by in messages and titles.
std::string SourceName(const std::string& path);

// A table read as its text arrives, from a growing file or a pipe: whole records
// are taken as they come, and a record not yet ended waits for the rest. The
// layout is found from the first whole records, a header and a row at least.
class GrowingTable {
public:
    GrowingTable(std::string source, ReadOptions options);
    ~GrowingTable();
    GrowingTable(const GrowingTable&) = delete;
    GrowingTable& operator=(const GrowingTable&) = delete;

    // Takes more of the text; false, with Error() set, when it cannot be read.
    bool Take(std::string_view bytes);
    // The table so far; null until its layout is found. New rows go into the
    // same table while it has room, so that what was handed out stays valid; a
    // table that must grow is copied into a new one.
    std::shared_ptr<const Table> Current() const;
    const std::string& Error() const { return error_; }
    // Forgets what was read, for a file read again from its start.
    void Restart();

    // Which rows are kept: the newest `rows` (0: all), those less than
    // `seconds` older than the newest in a first column of times (0: all); and
    // at `memory` bytes of numbers (0: no limit) the oldest half goes.
    struct Keeping {
        std::size_t rows = 0;
        double seconds = 0.0;
        std::size_t memory = 0;
    };
    void SetKeeping(Keeping keep) { keep_ = keep; }
    // Lets the oldest rows go as SetKeeping says; true when the memory limit
    // made half of them go. What was handed out stays whole.
    bool KeepNewest();

private:
    struct Maker;
    std::string source_;
    ReadOptions options_;
    std::unique_ptr<Maker> maker_;
    std::string waiting_;
    std::string error_;
    std::size_t lines_ = 0;
    Keeping keep_;
    bool dropped_ = false;
};

}  // namespace kurvix
