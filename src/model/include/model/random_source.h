#pragma once

#include <cstdint>

namespace kurvix {

// A uniform pseudo-random source; each call returns the next number of one sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in [0, 1).
    virtual float NextUniform() = 0;
};

// Deterministic and never reseeded, so every run shows the same sample points.
class DefaultRandomSource final : public RandomSource {
public:
    float NextUniform() override;

private:
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace kurvix
