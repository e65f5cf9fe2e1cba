#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kurvix {

// An allocator that leaves new values as they are, for a column grown to its
// rows and then written by many threads: zeroing it first would be a pass over
// it on one thread.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    explicit UninitialisedAllocator(const UninitialisedAllocator<U>& /*other*/) {}
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(place)) U;
        } else {
            ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
        }
    }
};

using Values = std::vector<double, UninitialisedAllocator<double>>;

// What a column of a file holds: numbers, times (seconds since 1970, UTC), or
// text, which is named but not kept.
enum class ColumnKind { Number, Time, Text };

struct Column {
    std::string name;
    ColumnKind kind = ColumnKind::Number;
    // One value a row, NaN for a gap; empty for text.
    Values values;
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
    // Tables that share this begin with the same rows: a table copied to grow
    // keeps it, one that lets rows go or is read again has another.
    std::shared_ptr<const void> lineage = std::make_shared<char>();
};

}  // namespace kurvix
