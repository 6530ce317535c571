// The drawers both 32-bit blocks share: the walk that writes nothing, and the two opaque
// texture copies, which set the top byte of every pixel and so serve 0x8888 and 0x888 alike.
#include "framework/rasterizer/texel_fetch.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/rasterizer/triangle_walk.h"

namespace Lumo {

namespace {

// Every pixel of the span becomes its texel, opaque; the destination is never read.
template <std::uint32_t (*Fetch)(std::int32_t, std::int32_t, const RasterTexture&)>
struct OpaqueCopy32 {
    const RasterTexture* texture;

    void operator()(std::uint32_t* pixel, std::int32_t count, const RasterSpan<2>& span) const {
        std::uint32_t u = span.start[0];
        std::uint32_t v = span.start[1];
        for (std::int32_t i = 0; i < count; ++i) {
            pixel[i] = Fetch(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), *texture) |
                       0xFF000000u;
            u += span.dcdx[0];
            v += span.dcdx[1];
        }
    }
};

} // namespace

void draw_tri_32_none(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                      const RasterTexture*, const RasterColor*) {
    walk_triangle<std::uint32_t, NoAttributes>(triangle, dest, pitch, EmptySpan{});
}

void draw_tri_32_tex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                     const RasterTexture* texture, const RasterColor*) {
    walk_triangle<std::uint32_t, TextureAttributes>(triangle, dest, pitch,
                                                    OpaqueCopy32<fetch_nearest>{texture});
}

void draw_tri_32_tex_bilinear(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                              const RasterTexture* texture, const RasterColor*) {
    walk_triangle<std::uint32_t, TextureAttributes>(triangle, dest, pitch,
                                                    OpaqueCopy32<fetch_bilinear>{texture});
}

} // namespace Lumo
