// Asks for the cache lines of a row of pixels ahead of its use: the blends read each destination
// row of a sprite once, and rows of a large target lie a whole pitch apart, where the processor's
// own prefetching does not reach. Changes no memory.
#pragma once

#include "platform/simd/line_allocator.h"

#include <cstddef>

namespace win::simd {

// The lines of [first, first + bytes), to be written.
inline void prefetch_for_write(const void* first, std::size_t bytes) {
    if (bytes == 0)
        return;
    const auto* at = static_cast<const char*>(first);
    const char* last = at + bytes - 1;
    for (; at <= last; at += k_cache_line)
        __builtin_prefetch(at, 1);
    __builtin_prefetch(last, 1);
}

} // namespace win::simd
