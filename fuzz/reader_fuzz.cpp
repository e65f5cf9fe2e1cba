// One input to the data reader: the first byte picks the options, the rest is the
// file. Built with libFuzzer by `make fuzz`, and run over the kept corpus by the
// test suite (tests/data/test_reader_corpus.cpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "data/data_plot.h"
#include "data/reader.h"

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
