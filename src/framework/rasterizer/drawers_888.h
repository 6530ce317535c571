// The span drawers of block 0x20, for 0x888 destinations: 8-bit blends whose weights add up to
// 255 / 256, and 0xFF in the top byte of every pixel written.
#pragma once

#include "framework/rasterizer/raster_records.h"

#include <cstdint>

namespace Lumo {

// Declares the drawers for 32-bit surfaces whose top byte holds no alpha, sharing one function
// type with the other formats so that they can sit in the same drawer table. A caller picks by
// colour source, texture alpha and filter, then passes the same five arguments whatever it picked.
// The 8888 drawers also write 32-bit pixels, so using one set on the other's surface fits in
// memory but treats the top byte differently. This drawer ignores texture and color.
void draw_tri_888_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                         const RasterTexture* texture, const RasterColor* color);
// Needs color as well as the vertices. The texture is ignored and may be null.
void draw_tri_888_vertex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                                const RasterTexture* texture, const RasterColor* color);
// The fixed top byte shows when whole pixels are compared: a black written here is 0xFF000000, not
// 0, so such code has to mask the top byte or include it in the value.
void draw_tri_888_tex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color);
void draw_tri_888_tex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color);
void draw_tri_888_tex_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color);
void draw_tri_888_tex_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color);
// Both colours apply, so filling in the vertices is not enough: color has to be given too.
void draw_tri_888_tex_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                    std::int32_t pitch, const RasterTexture* texture,
                                    const RasterColor* color);
void draw_tri_888_tex_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                             std::int32_t pitch, const RasterTexture* texture,
                                             const RasterColor* color);
// With weights that add up to 255 / 256, a blend cannot quite hold full brightness: 255 over 255
// comes to 255 * 255 / 256, just over 254. Repeated blending of white on white can therefore
// darken slightly.
void draw_tri_888_tex_alpha(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                            const RasterTexture* texture, const RasterColor* color);
void draw_tri_888_tex_alpha_bilinear(const RasterFixedVertex* triangle, void* dest,
                                     std::int32_t pitch, const RasterTexture* texture,
                                     const RasterColor* color);
void draw_tri_888_tex_alpha_global(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color);
void draw_tri_888_tex_alpha_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color);
void draw_tri_888_tex_alpha_vertex(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color);
void draw_tri_888_tex_alpha_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color);
void draw_tri_888_tex_alpha_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                          std::int32_t pitch, const RasterTexture* texture,
                                          const RasterColor* color);
// In the set for 0x888, this is the heaviest on inputs, needing vertices, texture and color at
// once.
void draw_tri_888_tex_alpha_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                                   std::int32_t pitch, const RasterTexture* texture,
                                                   const RasterColor* color);

} // namespace Lumo
