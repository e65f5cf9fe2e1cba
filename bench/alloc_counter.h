#pragma once

#include <cstdint>

namespace kurvix::bench {

// Heap allocations made on the calling thread since it started: every call of
// malloc, calloc, realloc, the aligned allocators and every global operator new.
// The benchmark binary replaces them with counting versions.
std::uint64_t AllocationCount();

// Counts the allocations of the code between construction and each Stop().
class AllocationMeter {
public:
    void Start() { started_ = AllocationCount(); }
    void Stop() { total_ += AllocationCount() - started_; }
    std::uint64_t Total() const { return total_; }

private:
    std::uint64_t started_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace kurvix::bench
