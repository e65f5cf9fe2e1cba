#pragma once

#include <cstddef>
#include <functional>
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
};

// Reads the text of a file, named `source` in messages.
ReadResult ParseTable(std::string_view text, std::string_view source, const ReadOptions& options);

// A file's bytes, read in large chunks; "-" is standard input. `error` is one line
// naming the file when it cannot be read.
struct Loaded {
    std::string bytes;
    std::string error;
};
Loaded LoadFile(const std::string& path);

// The name a file goes by in messages and titles.
std::string SourceName(const std::string& path);

}  // namespace kurvix
