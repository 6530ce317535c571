// Asks for the cache lines of a row of pixels ahead of its use: the blends read each destination
// row of a sprite once, and rows of a large target lie a whole pitch apart, where the processor's
// own prefetching does not reach. Changes no memory.
#pragma once

#include "platform/simd/line_allocator.h"

#include <cstddef>
#include <cstdint>

namespace win::simd {

// The lines of [first, first + bytes), to be written.
inline void prefetch_for_write(const void* first, std::size_t bytes) {
    if (bytes == 0)
        return;
    // Addresses as numbers: the steps may pass the row's end, where no pointer may point.
    auto at = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t last = at + (bytes - 1);
    for (; at <= last; at += k_cache_line)
        __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
    // A row that starts within a line ends on one the steps may pass over.
    __builtin_prefetch(reinterpret_cast<const void*>(last), 1);
}

} // namespace win::simd
