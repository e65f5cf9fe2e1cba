#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kurvix {

// What a column of a file holds: numbers, times (seconds since 1970, UTC), or
// text, which is named but not kept.
enum class ColumnKind { Number, Time, Text };

struct Column {
    std::string name;
    ColumnKind kind = ColumnKind::Number;
    // One value a row, NaN for a gap; empty for text.
    std::vector<double> values;
    // The fewest decimals a number of the column is written with, so that a value
    // shows with the digits the file gave: 1.50 where the file writes 1.50.
    int decimals = 0;
};

// A file's data as read: where it came from, its columns, and its number of rows.
// A blank line is a row of gaps, so that lines break there.
struct Table {
    // The file as the user named it, or "standard input".
    std::string source;
    std::vector<Column> columns;
    std::size_t rows = 0;
};

}  // namespace kurvix
