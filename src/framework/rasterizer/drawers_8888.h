// The span drawers of block 0x00, for 0x8888 destinations, whose alpha they keep: a blended pixel
// gets the combined alpha of source over destination, an opaque one 0xFF.
#pragma once

#include "framework/rasterizer/raster_records.h"

#include <cstdint>

namespace Lumo {

// Declares the drawers for 32-bit surfaces that carry alpha, with the same names apart from the
// format and the same function type as the 888 set, so one selection scheme serves both. They
// matter where the surface is itself blended or read later, because its alpha has to stay
// meaningful after drawing. The block starts at 0x00, with the 888 block 0x20 further on. As the
// untextured drawer without a drawing colour, this one has texture and color in its list for the
// common signature.
void draw_tri_8888_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                          const RasterTexture* texture, const RasterColor* color);
// Combines the vertex colour with the drawing colour. The texture parameter is there to match the
// function type.
void draw_tri_8888_vertex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                                 const RasterTexture* texture, const RasterColor* color);
// As in the 888 set, the opaque textured drawers begin with a colour source: a plain opaque
// texture has no entry of its own, so a selector must not build a name for that case.
void draw_tri_8888_tex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                              const RasterTexture* texture, const RasterColor* color);
void draw_tri_8888_tex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                       std::int32_t pitch, const RasterTexture* texture,
                                       const RasterColor* color);
void draw_tri_8888_tex_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                              const RasterTexture* texture, const RasterColor* color);
void draw_tri_8888_tex_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                       std::int32_t pitch, const RasterTexture* texture,
                                       const RasterColor* color);
// Takes vertex and drawing colour together, so color must be supplied along with the vertices.
void draw_tri_8888_tex_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                     std::int32_t pitch, const RasterTexture* texture,
                                     const RasterColor* color);
void draw_tri_8888_tex_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                              std::int32_t pitch, const RasterTexture* texture,
                                              const RasterColor* color);
// For the combined alpha, source over destination adds to the source's alpha the share of the
// destination that still shows through. Half over half gives 1/2 + (1 - 1/2) * 1/2 = 3/4, and
// anything over an opaque pixel stays opaque: 1/2 + 1/2 * 1 = 1.
void draw_tri_8888_tex_alpha(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color);
void draw_tri_8888_tex_alpha_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color);
void draw_tri_8888_tex_alpha_global(const RasterFixedVertex* triangle, void* dest,
                                    std::int32_t pitch, const RasterTexture* texture,
                                    const RasterColor* color);
void draw_tri_8888_tex_alpha_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                             std::int32_t pitch, const RasterTexture* texture,
                                             const RasterColor* color);
void draw_tri_8888_tex_alpha_vertex(const RasterFixedVertex* triangle, void* dest,
                                    std::int32_t pitch, const RasterTexture* texture,
                                    const RasterColor* color);
void draw_tri_8888_tex_alpha_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                             std::int32_t pitch, const RasterTexture* texture,
                                             const RasterColor* color);
void draw_tri_8888_tex_alpha_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                           std::int32_t pitch, const RasterTexture* texture,
                                           const RasterColor* color);
// Last of the 16: 2 untextured, 6 opaque textured and 8 with texture alpha. The 888 set has the
// same 16, so a drawer added to one leaves the selection uneven unless the other gains it too.
void draw_tri_8888_tex_alpha_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                                    std::int32_t pitch,
                                                    const RasterTexture* texture,
                                                    const RasterColor* color);

} // namespace Lumo
