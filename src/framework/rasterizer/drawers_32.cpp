// The drawers both 32-bit blocks share: the walk that writes nothing, and the two opaque
// texture copies, which set the top byte of every pixel and so serve 0x8888 and 0x888 alike.
#include "framework/rasterizer/bilinear_rows.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/rasterizer/triangle_walk.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Lumo {

namespace {

// Every pixel of the span becomes its texel, opaque; the destination is never read.
template <bool Bilinear>
void draw_opaque_copy_32(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                         const RasterTexture& texture) {
    constexpr std::size_t n = TextureAttributes::count;
    const BilinearRow bilinear = Bilinear ? bilinear_row() : nullptr;
    walk_triangle<std::uint32_t, TextureAttributes>(
        triangle, dest, pitch,
        [&](std::uint32_t* pixel, std::int32_t count, const RasterSpan<n>& span) {
            textured_span<Bilinear>(pixel, count, span, texture, bilinear,
                                    [](std::uint32_t& p, const std::array<std::uint32_t, n>&,
                                       std::uint32_t t) { p = t | 0xFF000000u; });
        });
}

} // namespace

void draw_tri_32_none(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                      const RasterTexture*, const RasterColor*) {
    walk_triangle<std::uint32_t, NoAttributes>(triangle, dest, pitch, EmptySpan{});
}

void draw_tri_32_tex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                     const RasterTexture* texture, const RasterColor*) {
    if (const OpaqueNearestRow row = opaque_nearest_row()) {
        walk_triangle<std::uint32_t, TextureAttributes>(
            triangle, dest, pitch,
            [row, texture](std::uint32_t* pixel, std::int32_t count,
                           const RasterSpan<TextureAttributes::count>& span) {
                row(*texture, span.start[0], span.start[1], span.dcdx[0], span.dcdx[1], count,
                    pixel);
            });
        return;
    }
    draw_opaque_copy_32<false>(triangle, dest, pitch, *texture);
}

void draw_tri_32_tex_bilinear(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                              const RasterTexture* texture, const RasterColor*) {
    draw_opaque_copy_32<true>(triangle, dest, pitch, *texture);
}

} // namespace Lumo
