#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace kurvix {

// Runs work(piece, first, last) over rows 0 .. count - 1 cut into pieces, one
// thread each, once there are enough rows to share; one piece below that.
// Returns the number of pieces.
template <typename Work>
std::size_t InPieces(std::size_t count, Work work) {
    constexpr std::size_t Enough = std::size_t{1} << 20;
    const std::size_t threads =
        count < Enough ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 64);
    const std::size_t piece = (count + threads - 1) / std::max<std::size_t>(threads, 1);
    if (threads == 1 || piece == 0) {
        work(std::size_t{0}, std::size_t{0}, count);
        return 1;
    }
    std::vector<std::jthread> pool;
    std::size_t pieces = 0;
    for (std::size_t first = 0; first < count; first += piece, ++pieces) {
        pool.emplace_back([&work, pieces, first, last = std::min(count, first + piece)] {
            work(pieces, first, last);
        });
    }
    return pieces;
}

// How many pieces InPieces cuts `count` rows into, for their results.
inline std::size_t PiecesFor(std::size_t count) {
    constexpr std::size_t Enough = std::size_t{1} << 20;
    if (count < Enough) {
        return 1;
    }
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 64);
    const std::size_t piece = (count + threads - 1) / threads;
    return (count + piece - 1) / piece;
}

}  // namespace kurvix
