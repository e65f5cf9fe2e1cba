// One input to the data reader: the first byte picks the options, the rest is the
// file. Built with libFuzzer by `make fuzz`, and run over the kept corpus by the
// test suite (tests/data/test_reader_corpus.cpp).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "data/data_plot.h"
#include "data/reader.h"

namespace {

bool SameValue(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool SameRead(const kurvix::ReadResult& one, const kurvix::ReadResult& other) {
    if (one.error != other.error || one.gaps != other.gaps ||
        one.table.has_value() != other.table.has_value()) {
        return false;
    }
    if (!one.table) {
        return true;
    }
    const kurvix::Table& a = *one.table;
    const kurvix::Table& b = *other.table;
    if (a.rows != b.rows || a.columns.size() != b.columns.size()) {
        return false;
    }
    for (std::size_t c = 0; c < a.columns.size(); ++c) {
        const kurvix::Column& x = a.columns[c];
        const kurvix::Column& y = b.columns[c];
        if (x.name != y.name || x.kind != y.kind || x.decimals != y.decimals ||
            !std::equal(x.values.begin(), x.values.end(), y.values.begin(), y.values.end(),
                        SameValue)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t choice = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    kurvix::ReadOptions options;
    constexpr char Separators[] = {',', '\t', ';', ' '};
    if ((choice & 0x04) != 0) {
        options.separator = Separators[choice & 0x03];
    }
    if ((choice & 0x08) != 0) {
        options.decimalComma = (choice & 0x10) != 0;
    }
    options.noHeader = (choice & 0x20) != 0;
    options.epoch = (choice & 0x40) != 0;
    if ((choice & 0x80) != 0) {
        options.comment = "%";
    }
    kurvix::ReadResult result = kurvix::ParseTable(text, "fuzz", options);
    // Cut into many small pieces, parsed apart and joined, the text reads the same.
    const kurvix::ReadCuts small{0, 1 + size % 13};
    if (!SameRead(result, kurvix::ParseTable(text, "fuzz", options, small))) {
        std::abort();
    }
    if (!result.table) {
        return 0;
    }
    // And what a plot and Copy data make of it.
    std::vector<std::shared_ptr<const kurvix::Table>> tables{
        std::make_shared<const kurvix::Table>(std::move(*result.table))};
    std::string error;
    const std::optional<kurvix::DataPlot> plot =
        kurvix::MakeDataPlot(std::move(tables), kurvix::PlotRequest{}, error);
    if (plot) {
        (void)kurvix::DataCsv(*plot, plot->xMin, plot->xMax);
    }
    return 0;
}
