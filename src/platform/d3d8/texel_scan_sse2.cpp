// The SSE2 opacity scan: four texels a vector.
#include "platform/d3d8/texel_scan.h"

#if defined(__SSE2__)

#include "platform/d3d8/texel_scan_vectors.h"
#include "platform/simd/sse2_lanes.h"

namespace win::d3d8_detail {

OpaqueScan sse2_opaque_scan() {
    return TexelScan<simd::Sse2>::all_opaque;
}

} // namespace win::d3d8_detail

#else

namespace win::d3d8_detail {

OpaqueScan sse2_opaque_scan() {
    return nullptr;
}

} // namespace win::d3d8_detail

#endif
