/*
 * Turns a soft address-space limit below NeededAddressSpace into one line of text, without a line
 * break.
 */
#include "platform/start/memory_limit.h"

#include <sys/resource.h>

namespace kurvix {

std::string MemoryLimitProblem() {
    rlimit limit{};
    // A limit that cannot be read counts as enough room.
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= NeededAddressSpace) {
        return {};
    }
    // The shift rounds down, so one byte under 128 MiB reads as 127, never as "128 is below 128".
    const auto mebibytes = [](std::uint64_t bytes) { return std::to_string(bytes >> 20); };
    return "kurvix: the memory limit of " + mebibytes(limit.rlim_cur) +
           " MiB (ulimit -v) is below the " + mebibytes(NeededAddressSpace) + " MiB Kurvix needs";
}

}  // namespace kurvix
