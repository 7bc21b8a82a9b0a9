#include "ProcessMemory.h"

#include <malloc.h>

namespace slipforge::jobrun {

namespace {

// Blocks up to glibc's largest mmap threshold come from the heap and are
// reused; the heap's top is given back only beyond the trim threshold.
constexpr int MappedFromBytes = 32 * 1024 * 1024;
constexpr int TrimmedFromBytes = 256 * 1024 * 1024;

} // namespace

void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, MappedFromBytes);
    mallopt(M_TRIM_THRESHOLD, TrimmedFromBytes);
}

} // namespace slipforge::jobrun
