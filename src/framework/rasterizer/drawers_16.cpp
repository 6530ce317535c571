// The drawer both 16-bit blocks share: the walk that writes nothing.
#include "framework/rasterizer/triangle_drawers.h"
#include "framework/rasterizer/triangle_walk.h"

namespace Lumo {

void draw_tri_16_none(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                      const RasterTexture*, const RasterColor*) {
    walk_triangle<std::uint16_t, NoAttributes>(triangle, dest, pitch, EmptySpan{});
}

} // namespace Lumo
