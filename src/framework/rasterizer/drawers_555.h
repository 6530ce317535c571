// The span drawers for 0x555 destinations (block 0x60 of the drawer table), the 565 drawers'
// template with the 555 traits. Every pixel they write has bit 15 clear and every pixel they
// skip keeps it. The DirectDraw keyed blit compares all 16 bits, so a colour key on a 555
// surface must have bit 15 clear, or the pixels drawn here stop matching it.
#pragma once

#include "framework/rasterizer/raster_records.h"

#include <cstdint>

namespace Lumo {

// Declares the drawers for 0x555 surfaces, all of one function type, so that a caller can choose
// one by its state and call it through a pointer without knowing which it got. The span template
// is not included here, which keeps its code out of the files that only need the names. Since dest
// is a void pointer, the compiler cannot tell a 555 surface from a 565 one: the caller must match
// drawer and surface. This drawer reads neither texture nor color.
void draw_tri_555_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                         const RasterTexture* texture, const RasterColor* color);
// The definition dereferences color without a test, so null is not allowed here, although the
// drawer before it accepts null. The texture is ignored.
void draw_tri_555_vertex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                                const RasterTexture* texture, const RasterColor* color);
// On the bit 15 rule: full white packs as 31 << 10 | 31 << 5 | 31 = 0x7FFF. A key of 0xFFFF names
// the same white but differs in bit 15, so a compare of all 16 bits would not find it equal to a
// white drawn here.
void draw_tri_555_tex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                      const RasterTexture* texture, const RasterColor* color);
void draw_tri_555_tex_bilinear(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                               const RasterTexture* texture, const RasterColor* color);
void draw_tri_555_tex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color);
void draw_tri_555_tex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color);
// Without "global" in the name the tint comes from the vertices alone, but color is still passed
// down to the template, as in the other textured drawers.
void draw_tri_555_tex_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color);
void draw_tri_555_tex_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color);
void draw_tri_555_tex_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                    std::int32_t pitch, const RasterTexture* texture,
                                    const RasterColor* color);
void draw_tri_555_tex_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                             std::int32_t pitch, const RasterTexture* texture,
                                             const RasterColor* color);
// The alpha half of the set mirrors the opaque half name for name, with "alpha" put in after
// "tex". Keep it so when adding a drawer, as the two halves share tints and filters.
void draw_tri_555_tex_alpha(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                            const RasterTexture* texture, const RasterColor* color);
void draw_tri_555_tex_alpha_bilinear(const RasterFixedVertex* triangle, void* dest,
                                     std::int32_t pitch, const RasterTexture* texture,
                                     const RasterColor* color);
void draw_tri_555_tex_alpha_global(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color);
void draw_tri_555_tex_alpha_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color);
void draw_tri_555_tex_alpha_vertex(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color);
void draw_tri_555_tex_alpha_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color);
void draw_tri_555_tex_alpha_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                          std::int32_t pitch, const RasterTexture* texture,
                                          const RasterColor* color);
// Same function type as the rest, so binding it to the wrong table slot compiles without a
// warning. The name is the one thing that tells which combination it is.
void draw_tri_555_tex_alpha_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                                   std::int32_t pitch, const RasterTexture* texture,
                                                   const RasterColor* color);

} // namespace Lumo
