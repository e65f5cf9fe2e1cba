#include "model/random_source.h"

namespace kurvix {

float DefaultRandomSource::NextUniform() {
    // 64-bit LCG (Knuth's MMIX constants); the top 24 bits fit a float's mantissa
    // exactly, so the result is always strictly below 1.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto top24 = static_cast<std::uint32_t>(state_ >> 40);
    return static_cast<float>(top24) * (1.0f / 16777216.0f);
}

}  // namespace kurvix
