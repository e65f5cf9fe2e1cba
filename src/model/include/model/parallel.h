#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace kurvix {

// The threads work is shared among: the machine's, up to 64.
inline std::size_t ThreadCount() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 64);
}

// Runs work(k) for k = 0 .. count - 1, each on a thread of its own past the
// first, which runs on the calling thread.
template <typename Work>
void OnThreads(std::size_t count, Work work) {
    std::vector<std::jthread> threads;
    for (std::size_t k = 1; k < count; ++k) {
        threads.emplace_back([&work, k] { work(k); });
    }
    if (count > 0) {
        work(0);
    }
}

// The rows of each piece InPieces cuts `count` rows into: all of them below
// enough rows to share.
inline std::size_t PieceRows(std::size_t count) {
    constexpr std::size_t Enough = std::size_t{1} << 20;
    return count < Enough ? count : (count + ThreadCount() - 1) / ThreadCount();
}

// How many pieces InPieces cuts `count` rows into, for their results.
inline std::size_t PiecesFor(std::size_t count) {
    const std::size_t piece = PieceRows(count);
    return piece == 0 ? 1 : (count + piece - 1) / piece;
}

// Runs work(piece, first, last) over rows 0 .. count - 1 cut into pieces, one
// thread each, once there are enough rows to share; one piece below that.
// Returns the number of pieces.
template <typename Work>
std::size_t InPieces(std::size_t count, Work work) {
    const std::size_t piece = PieceRows(count);
    const std::size_t pieces = PiecesFor(count);
    OnThreads(pieces, [&](std::size_t k) { work(k, k * piece, std::min(count, (k + 1) * piece)); });
    return pieces;
}

}  // namespace kurvix
