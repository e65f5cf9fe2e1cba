#pragma once

#include <cstdint>

namespace kurvix {

// A 24-bit RGB colour.
struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    constexpr bool operator==(const Colour&) const = default;

    // 0x00RRGGBB, the layout of a 32-bit raster pixel without its alpha byte.
    constexpr std::uint32_t Packed() const {
        return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | std::uint32_t{blue};
    }
};

constexpr Colour Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Colour{red, green, blue};
}

}  // namespace kurvix
