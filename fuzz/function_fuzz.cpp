// One input to the expression parser: the bytes are the expression; a function
// that parses is evaluated at a few places, poles and gaps included. Built with
// libFuzzer by `make fuzz`, and run over the kept corpus by the test suite
// (tests/function/test_function_corpus.cpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "function/function.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto function = kurvix::Function::Parse(text, error);
    if (function) {
        constexpr std::array<double, 6> xs{-1e300, -1.0, 0.0, 0.5, 2.0, 1e300};
        std::array<double, 6> ys{};
        function->Evaluate(xs, ys);
    }
    return 0;
}
