// The sixteen span drawers of block 0x20, each the walk with its attribute set and pixel step.
#include "framework/rasterizer/drawers_888.h"

#include "framework/rasterizer/pixels_32.h"

namespace Lumo {

using pixels_32::Blend888;
using pixels_32::Modulation;

// Binds the 32-bit pixel code to the Blend888 pixel step, one plain function for each supported
// mix of filter, texture alpha and colour modulation. Each drawer is a single forwarding call: it
// holds no state, checks no argument and leaves the whole walk over the triangle to the template.
// The mix is fixed by template arguments, so a drawer's identity lies in those alone. Texture and
// colour are unnamed in this first drawer, which works from the vertices and may be given null for
// both.
void draw_tri_888_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                         const RasterTexture*, const RasterColor*) {
    pixels_32::draw_vertex<Blend888>(triangle, dest, pitch);
}

void draw_tri_888_vertex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                                const RasterTexture*, const RasterColor* color) {
    // The colour goes on as a pointer here, where the 16-bit counterpart dereferences it in the
    // wrapper. Code moved between the two files has to change the argument accordingly.
    pixels_32::draw_vertex_global<Blend888>(triangle, dest, pitch, color);
}

// The textured drawers start with a modulated one. Modulation::none is used in this file just
// together with texture alpha, so an opaque texture with no colour has no 888 drawer, while the
// 555 set does have one.
void draw_tri_888_tex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color) {
    // After the blend come the bilinear flag, the texture alpha flag and the modulation. The order
    // differs from the 16-bit template, which puts its tint between the two flags, so arguments
    // cannot be copied across as they stand.
    pixels_32::draw_textured<Blend888, false, false, Modulation::global>(triangle, dest, pitch,
                                                                         texture, color);
}

void draw_tri_888_tex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color) {
    // The first of the two flags is the filter. As both are bool, false, true in place of true,
    // false would compile and give an unfiltered drawer with texture alpha.
    pixels_32::draw_textured<Blend888, true, false, Modulation::global>(triangle, dest, pitch,
                                                                        texture, color);
}

// Takes its modulation from the vertices. The colour pointer is still forwarded, since the
// template has one parameter list for all modulations.
void draw_tri_888_tex_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color) {
    pixels_32::draw_textured<Blend888, false, false, Modulation::vertex>(triangle, dest, pitch,
                                                                         texture, color);
}

void draw_tri_888_tex_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color) {
    pixels_32::draw_textured<Blend888, true, false, Modulation::vertex>(triangle, dest, pitch,
                                                                        texture, color);
}

void draw_tri_888_tex_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                    std::int32_t pitch, const RasterTexture* texture,
                                    const RasterColor* color) {
    // Modulation::both means vertex and drawing colour together, the case that the 16-bit code
    // spells Tint::vertex_global.
    pixels_32::draw_textured<Blend888, false, false, Modulation::both>(triangle, dest, pitch,
                                                                       texture, color);
}

void draw_tri_888_tex_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                             std::int32_t pitch, const RasterTexture* texture,
                                             const RasterColor* color) {
    pixels_32::draw_textured<Blend888, true, false, Modulation::both>(triangle, dest, pitch,
                                                                      texture, color);
}

// The alpha half begins here and has four modulations with two filters, 8 drawers. The opaque half
// above has three modulations, 6 drawers, and the 2 untextured ones bring the total to 16.
void draw_tri_888_tex_alpha(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                            const RasterTexture* texture, const RasterColor* color) {
    pixels_32::draw_textured<Blend888, false, true, Modulation::none>(triangle, dest, pitch,
                                                                      texture, color);
}

void draw_tri_888_tex_alpha_bilinear(const RasterFixedVertex* triangle, void* dest,
                                     std::int32_t pitch, const RasterTexture* texture,
                                     const RasterColor* color) {
    pixels_32::draw_textured<Blend888, true, true, Modulation::none>(triangle, dest, pitch, texture,
                                                                     color);
}

void draw_tri_888_tex_alpha_global(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color) {
    // Differs from the opaque drawer with the same modulation in the second flag alone, so a
    // change to the modulation belongs in both.
    pixels_32::draw_textured<Blend888, false, true, Modulation::global>(triangle, dest, pitch,
                                                                        texture, color);
}

void draw_tri_888_tex_alpha_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color) {
    pixels_32::draw_textured<Blend888, true, true, Modulation::global>(triangle, dest, pitch,
                                                                       texture, color);
}

void draw_tri_888_tex_alpha_vertex(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color) {
    pixels_32::draw_textured<Blend888, false, true, Modulation::vertex>(triangle, dest, pitch,
                                                                        texture, color);
}

// Filter and alpha are both on, so the two flags read true, true and their order no longer shows.
// Use a drawer with unequal flags as the pattern when adding one.
void draw_tri_888_tex_alpha_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color) {
    pixels_32::draw_textured<Blend888, true, true, Modulation::vertex>(triangle, dest, pitch,
                                                                       texture, color);
}

void draw_tri_888_tex_alpha_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                          std::int32_t pitch, const RasterTexture* texture,
                                          const RasterColor* color) {
    pixels_32::draw_textured<Blend888, false, true, Modulation::both>(triangle, dest, pitch,
                                                                      texture, color);
}

void draw_tri_888_tex_alpha_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                                   std::int32_t pitch, const RasterTexture* texture,
                                                   const RasterColor* color) {
    // Uses each source the signature offers: vertices, texture and colour must all be supplied.
    pixels_32::draw_textured<Blend888, true, true, Modulation::both>(triangle, dest, pitch, texture,
                                                                     color);
}

} // namespace Lumo
