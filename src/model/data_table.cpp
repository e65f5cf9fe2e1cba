/*
 * Builds the plot's data as separated text in two passes. The first gathers columns of differing
 * lengths: x and the visible curves when there is at least one step, then the coordinates of both
 * sample sets. The second writes them row by row, down to the end of the longest column. The x
 * column has to be stored first, because the curves are evaluated at the values read back from it.
 */
#include "model/data_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <vector>

#include "model/curves.h"

namespace kurvix {

namespace {

// std::to_chars without a precision: the shortest text that reads back as the
// same double, and never a locale's decimal mark.
void AppendNumber(std::string& out, double value) {
    // The shortest form of a double takes at most 24 characters, as -2.2250738585072014e-308 does,
    // so the conversion cannot run out of room.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), written.ptr);
}

struct Column {
    std::string name;
    // Values by row; rows past the end are empty cells.
    std::vector<double> values;
};

Column SampleColumn(const char* name, const SampleSet& samples, int count, bool wantX) {
    Column column{name, {}};
    column.values.reserve(static_cast<std::size_t>(count));
    // Slot 0 of a set is unused, so point i lands in row i - 1, and a count of MaxSamples ends at
    // slot 300, the last one.
    for (int i = 1; i <= count; ++i) {
        const SamplePoint& point = samples[static_cast<std::size_t>(i)];
        column.values.push_back(wantX ? point.x : point.y);
    }
    return column;
}

int DrawnSamples(const PlotState& state, int set) {
    // SampleColumn relies on this clamp: a count of -1 would turn into a huge size in its reserve,
    // and one above 300 would index past the set.
    return std::clamp<int>(state.SampleCount[static_cast<std::size_t>(set)], 0, MaxSamples);
}

}  // namespace

std::string DataTable(const PlotState& state, Count stepCount, char separator) {
    return DataTable(state, stepCount, separator, state.XMin, state.XMax);
}

std::string DataTable(const PlotState& state, Count stepCount, char separator, double xMin,
                      double xMax) {
    std::vector<Column> columns;
    if (stepCount >= 1) {
        // The same x steps and the same arithmetic as the plot itself.
        const double dx = (xMax - xMin) / static_cast<double>(stepCount);
        Column xs{"x", {}};
        // The counter is an int because a 16-bit one could not pass a stepCount of 32767 to end
        // the loop.
        for (int i = 0; i <= stepCount; ++i) {
            xs.values.push_back(xMin + dx * static_cast<double>(i));
        }
        columns.push_back(std::move(xs));
        for (int curve = 1; curve <= 3; ++curve) {
            if (!state.CurveVisible[static_cast<std::size_t>(curve)]) {
                continue;
            }
            // Curve 1 reaches xMax; curves 2 and 3 stop one step short of it.
            const int last = curve == 1 ? stepCount : stepCount - 1;
            Column values{"Curve" + std::to_string(curve), {}};
            for (int i = 0; i <= last; ++i) {
                values.values.push_back(
                    CurveValue(curve, columns.front().values[static_cast<std::size_t>(i)]));
            }
            columns.push_back(std::move(values));
        }
    }
    const int count1 = DrawnSamples(state, 1);
    const int count2 = DrawnSamples(state, 2);
    columns.push_back(SampleColumn("Samples1 x", state.Samples1, count1, true));
    columns.push_back(SampleColumn("Samples1 y", state.Samples1, count1, false));
    columns.push_back(SampleColumn("Samples2 x", state.Samples2, count2, true));
    columns.push_back(SampleColumn("Samples2 y", state.Samples2, count2, false));

    std::size_t rows = 0;
    for (const Column& column : columns) {
        rows = std::max(rows, column.values.size());
    }
    std::string out;
    // An estimate of 24 characters a cell, with one extra row for the header; it only spares
    // reallocations, and the text may still grow past it.
    out.reserve((rows + 1) * columns.size() * 24);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) {
            out += separator;
        }
        out += columns[c].name;
    }
    out += '\n';
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) {
                out += separator;
            }
            // The separator is already written by now, so a column that has run out leaves an
            // empty cell and those after it keep their place.
            if (row < columns[c].values.size()) {
                AppendNumber(out, columns[c].values[row]);
            }
        }
        out += '\n';
    }
    return out;
}

}  // namespace kurvix
