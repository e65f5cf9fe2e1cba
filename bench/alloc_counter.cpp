// Counting replacements of the C and C++ heap entry points, for the benchmarks'
// "allocs_per_iter" counters. Qt's containers allocate with malloc and realloc, not
// operator new, so both families are counted. The executable's definitions take
// the place of the C library's in every shared library (ELF interposition); the
// memory itself still comes from glibc's allocator, so its free() releases it.

#include "alloc_counter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
// glibc's own entry points, which no public header declares. The replacements below must call
// these: calling malloc from inside malloc would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// Per thread, so the counts of one benchmark are not blurred by a toolkit thread.
constinit thread_local std::uint64_t allocationCount = 0;

// Works for the throwing forms of operator new and, through AllocateOrNull, the nothrow ones. It
// goes straight to the __libc_ functions, so one new adds one to the count rather than a second
// one through the malloc below. The increment sits outside the loop: a request that needs three
// attempts still counts once.
void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    ++allocationCount;
    // operator new must return a non-null pointer even for zero bytes, while malloc(0) is allowed
    // to return null, which the loop would take for a failure.
    if (size == 0) {
        size = 1;
    }
    for (;;) {
        // The plain forms pass alignment 0 and so take the malloc branch. With a max_align_t
        // alignment of 16, a request for 16 also does, and one for 64 goes to memalign.
        void* pointer = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size)
                                                              : __libc_malloc(size);
        if (pointer != nullptr) {
            return pointer;
        }
        // Fetched again on each round, because a handler may install another one or remove itself.
        // A handler that returns without freeing memory or changing the handler keeps this loop
        // running.
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

// Catches whatever the new-handler throws as well as bad_alloc; an exception leaving a noexcept
// function would end the program. The failed request stays counted.
void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    try {
        return AllocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

namespace kurvix::bench {

// The count never goes back when memory is freed, so callers compare two readings taken on the
// same thread.
std::uint64_t AllocationCount() {
    return allocationCount;
}

}  // namespace kurvix::bench

extern "C" {

// Counted before the attempt, here and in the functions below, so a call that returns null counts
// too.
void* malloc(std::size_t size) noexcept {
    ++allocationCount;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    ++allocationCount;
    return __libc_calloc(count, size);
}

// One call is one count, whether the block moves, grows in place or shrinks.
void* realloc(void* pointer, std::size_t size) noexcept {
    ++allocationCount;
    return __libc_realloc(pointer, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    ++allocationCount;
    return __libc_memalign(alignment, size);
}

// Failure is reported through the return value, and *result is written only on success.
int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    ++allocationCount;
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *result = pointer;
    return 0;
}

}  // extern "C"

void* operator new(std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}

// The delete forms ignore size and alignment: free() finds the block from its pointer, also when
// it came from memalign. Releases are not counted.
void operator delete(void* pointer) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(pointer);
}
