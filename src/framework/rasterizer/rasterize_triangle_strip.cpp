/*
 * Forwards each triangle strip unchanged through one process-wide atomic function pointer, which
 * starts null and is swapped at run time.
 */
#include "framework/rasterizer/rasterize_triangle_strip.h"

#include <atomic>

namespace Lumo {

namespace {

std::atomic<TriangleStripRasterizer> g_rasterizer{nullptr};

} // namespace

void rasterize_triangle_strip(const RasterVertex* vertices, std::int32_t vertex_count,
                              MemoryImage* texture, const Color& color, std::int32_t mode,
                              const Rect& clip, std::uint32_t* bits, std::int32_t pitch,
                              std::int32_t format, bool linear_blend, bool vertex_colors) {
    // Loaded once, so the pointer tested is the one called even if another thread swaps it in
    // between.
    if (const TriangleStripRasterizer rasterizer = g_rasterizer.load())
        rasterizer(vertices, vertex_count, texture, color, mode, clip, bits, pitch, format,
                   linear_blend, vertex_colors);
}

TriangleStripRasterizer set_triangle_strip_rasterizer(TriangleStripRasterizer rasterizer) {
    // Swap and read are one atomic step, so no concurrent installation goes unreported.
    return g_rasterizer.exchange(rasterizer);
}

} // namespace Lumo
