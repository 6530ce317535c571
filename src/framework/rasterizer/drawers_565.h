// The span drawers for 0x565 destinations (block 0x40 of the drawer table): vertex colour
// without texture, and textured with every combination of texture alpha, vertex colour, drawing
// colour and bilinear filter. Each is the shared 16-bit template with the 565 traits.
#pragma once

#include "framework/rasterizer/raster_records.h"

#include <cstdint>

namespace Lumo {

// Declares the drawers for 0x565 surfaces, with the same function type and the same set of
// combinations as the 555 drawers, so code that picks a drawer can use one scheme for both formats
// and change just the block. The two blocks begin 0x20 apart, at 0x40 and 0x60. As dest carries no
// format, the choice of block is what ties a drawer to its surface. This one takes its colour from
// the vertices and has texture and color for the sake of the common signature.
void draw_tri_565_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                         const RasterTexture* texture, const RasterColor* color);
// Adds the drawing colour to the vertex colour, so color matters here while texture is present
// just to keep the signature the same.
void draw_tri_565_vertex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                                const RasterTexture* texture, const RasterColor* color);
// Layout matters as much as size: 565 and 555 pixels are both 16 bits wide, so a mixed-up drawer
// stays within the surface and shows as wrong colours. White from a 555 drawer is 0x7FFF, which a
// 565 surface reads as red 15, green 63, blue 31, a cyan tone.
void draw_tri_565_tex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                      const RasterTexture* texture, const RasterColor* color);
void draw_tri_565_tex_bilinear(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                               const RasterTexture* texture, const RasterColor* color);
// The drawing colour is one value for the whole triangle, in contrast to the vertex colours, which
// can differ from corner to corner.
void draw_tri_565_tex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color);
void draw_tri_565_tex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color);
void draw_tri_565_tex_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color);
void draw_tri_565_tex_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color);
// Uses both colour sources, so a caller has to fill in the vertex colours and pass color. A source
// it wants to have no effect must hold a neutral value, or a drawer without that source should be
// chosen.
void draw_tri_565_tex_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                    std::int32_t pitch, const RasterTexture* texture,
                                    const RasterColor* color);
void draw_tri_565_tex_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                             std::int32_t pitch, const RasterTexture* texture,
                                             const RasterColor* color);
// Texture alpha is a choice of its own, separate from the tint, hence a second set of four tints
// with two filters each: 8 opaque and 8 alpha drawers, plus the 2 untextured, give 18.
void draw_tri_565_tex_alpha(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                            const RasterTexture* texture, const RasterColor* color);
void draw_tri_565_tex_alpha_bilinear(const RasterFixedVertex* triangle, void* dest,
                                     std::int32_t pitch, const RasterTexture* texture,
                                     const RasterColor* color);
void draw_tri_565_tex_alpha_global(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color);
void draw_tri_565_tex_alpha_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color);
void draw_tri_565_tex_alpha_vertex(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color);
void draw_tri_565_tex_alpha_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color);
void draw_tri_565_tex_alpha_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                          std::int32_t pitch, const RasterTexture* texture,
                                          const RasterColor* color);
// Every option on. Any change to the common signature has to reach this declaration and its
// siblings in the other formats together, since a table of one pointer type cannot hold functions
// of two types.
void draw_tri_565_tex_alpha_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                                   std::int32_t pitch, const RasterTexture* texture,
                                                   const RasterColor* color);

} // namespace Lumo
