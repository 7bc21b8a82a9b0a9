#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <sys/mman.h>
#include <unistd.h>

namespace slipforge::memory {

// A page of fresh memory costs a fault the first time it is touched: on the
// virtual machines the programs run on, some ten microseconds, against well
// under one a page when a whole block is asked for in one call. A job file
// or the PDF's table of objects fills blocks of megabytes at once; such a
// block is populated before it is filled. Where the system cannot
// (MADV_POPULATE_WRITE came with Linux 5.14), its pages come as touched.
inline void populate(void* begin, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + size) / page * page;
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

// An allocator for containers that grow to megabytes: each block of 64 KB or
// more it hands out is populated, so that the copy into it on growth and
// the elements put after it fault nothing.
template <class T>
struct PopulatedAllocator {
    using value_type = T;
    static constexpr std::size_t PopulatedFromBytes = 64 * 1024;

    PopulatedAllocator() = default;
    template <class U>
    PopulatedAllocator(const PopulatedAllocator<U>&) noexcept {} // NOLINT(google-explicit-constructor)

    T* allocate(std::size_t count) {
        T* block = std::allocator<T>().allocate(count);
        if (count * sizeof(T) >= PopulatedFromBytes) populate(block, count * sizeof(T));
        return block;
    }
    void deallocate(T* block, std::size_t count) noexcept { std::allocator<T>().deallocate(block, count); }

    template <class U>
    bool operator==(const PopulatedAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace slipforge::memory
