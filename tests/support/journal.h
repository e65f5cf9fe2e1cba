#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kurvix::testing {

// One ordered list of what the fakes were asked to do, shared by a plot area and
// a window so that a test can check the order of calls across both.
struct Journal {
    std::vector<std::string> entries;

    void Add(std::string entry) { entries.push_back(std::move(entry)); }

    // Index of the first entry starting with `prefix` at or after `from`, or -1.
    int Find(std::string_view prefix, int from = 0) const {
        for (int i = std::max(from, 0); i < static_cast<int>(entries.size()); ++i) {
            if (std::string_view(entries[static_cast<std::size_t>(i)]).starts_with(prefix)) {
                return i;
            }
        }
        return -1;
    }

    // Index of the last entry starting with `prefix`, or -1.
    int FindLast(std::string_view prefix) const {
        for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
            if (std::string_view(entries[static_cast<std::size_t>(i)]).starts_with(prefix)) {
                return i;
            }
        }
        return -1;
    }

    int CountOf(std::string_view prefix) const {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const auto& e) {
            return std::string_view(e).starts_with(prefix);
        }));
    }
};

}  // namespace kurvix::testing
