// The scalar opacity scan and the choice of the level's.
#include "platform/d3d8/texel_scan.h"

namespace win::d3d8_detail {

namespace {

// Word by word, stopping at the first texel under 255.
bool scalar_all_opaque(const std::uint32_t* texels, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (texels[i] < 0xFF000000u)
            return false;
    return true;
}

} // namespace

OpaqueScan opaque_scan(simd::VectorLevel level) {
    switch (level) {
    case simd::VectorLevel::k_scalar:
        return scalar_all_opaque;
    case simd::VectorLevel::k_sse2:
        return sse2_opaque_scan();
    case simd::VectorLevel::k_avx2:
        return avx2_opaque_scan();
    }
    return nullptr;
}

bool all_opaque(const std::uint32_t* texels, std::size_t n) {
    // A level the platform reports supported has its scan here too.
    const OpaqueScan scan = opaque_scan(simd::vector_level());
    return (scan ? scan : scalar_all_opaque)(texels, n);
}

} // namespace win::d3d8_detail
