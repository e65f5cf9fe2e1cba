#pragma once

#include <cstdint>
#include <string>

namespace kurvix {

// The address space Kurvix needs to start and draw the picture at its start size,
// window and export alike: about 112 MiB was measured (Qt, its fonts and a PDF
// writer), with room above it.
inline constexpr std::uint64_t NeededAddressSpace = std::uint64_t{128} << 20;

// One line for a limit on the address space (ulimit -v) below what Kurvix needs,
// which would otherwise end in a crash somewhere inside the libraries; empty when
// there is room.
std::string MemoryLimitProblem();

}  // namespace kurvix
