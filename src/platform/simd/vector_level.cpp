/*
 * Holds one process-wide level, started at the best supported one on first use and replaced only
 * by a level that passes the same support check.
 */
#include "platform/simd/vector_level.h"

#include <atomic>

namespace win::simd {

namespace {

bool avx2_present() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
#else
    return false;
#endif
}

VectorLevel best_level() {
    if (vector_level_supported(VectorLevel::k_avx2))
        return VectorLevel::k_avx2;
    if (vector_level_supported(VectorLevel::k_sse2))
        return VectorLevel::k_sse2;
    return VectorLevel::k_scalar;
}

std::atomic<VectorLevel>& active() {
    // Built on the first call, so code that runs during static initialisation elsewhere still
    // finds a valid level; the language makes this initialisation thread-safe.
    static std::atomic<VectorLevel> level{best_level()};
    return level;
}

} // namespace

bool vector_level_supported(VectorLevel level) {
    switch (level) {
    case VectorLevel::k_scalar:
        return true;
    case VectorLevel::k_sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case VectorLevel::k_avx2:
        return avx2_present();
    }
    // Reached only by a value outside the enumeration, which counts as unsupported, so
    // set_vector_level refuses it.
    return false;
}

VectorLevel vector_level() {
    return active().load(std::memory_order_relaxed);
}

bool set_vector_level(VectorLevel level) {
    if (!vector_level_supported(level))
        return false;
    active().store(level, std::memory_order_relaxed);
    return true;
}

const char* vector_level_name(VectorLevel level) {
    switch (level) {
    case VectorLevel::k_scalar:
        return "scalar";
    case VectorLevel::k_sse2:
        return "SSE2";
    case VectorLevel::k_avx2:
        return "AVX2";
    }
    return "?";
}

} // namespace win::simd
