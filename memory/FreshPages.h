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
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    char* const start = static_cast<char*>(begin);
    // Whole pages only: those the block shares with others are left as they are.
    const std::size_t lead = (page - reinterpret_cast<std::uintptr_t>(start) % page) % page;
    if (size <= lead) return;
    const std::size_t length = (size - lead) / page * page;
    if (length > 0) ::madvise(start + lead, length, MADV_POPULATE_WRITE);
}

// An allocator for containers that grow to megabytes: each block of 64 KB or
// more it hands out is populated, so that the copy into it on growth and
// the elements put after it fault nothing.
template <class T>
struct PopulatedAllocator {
    using value_type = T;
    static constexpr std::size_t PopulatedFromBytes = std::size_t{64} * 1024;

    PopulatedAllocator() = default;
    template <class U>
    PopulatedAllocator(const PopulatedAllocator<U>&) noexcept {}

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
