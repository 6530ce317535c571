// The SSE2 spans: four pixels a vector.
#include "platform/d3d8/raster_kernels.h"

#if defined(__SSE2__)

#include "platform/d3d8/raster_vectors.h"
#include "platform/simd/sse2_lanes.h"

namespace win::d3d8_detail {

const RasterKernels* sse2_raster_kernels() {
    static const RasterKernels table = RasterVectors<simd::Sse2>::table();
    return &table;
}

} // namespace win::d3d8_detail

#else

namespace win::d3d8_detail {

const RasterKernels* sse2_raster_kernels() {
    return nullptr;
}

} // namespace win::d3d8_detail

#endif
