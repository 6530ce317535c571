// The 0x555 drawers: one instantiation of the 16-bit span template each.
#include "framework/rasterizer/drawers_555.h"

#include "framework/rasterizer/spans_16.h"

namespace Lumo {

using spans_16::Tint;

// Gives each mix of bilinear filter, tint source and texture alpha over a 0x555 destination a
// plain function of its own. Control passes straight through: a drawer keeps no state, tests no
// pointer and makes one call into the 16-bit span template, so two textured drawers differ in
// nothing but their template arguments, which are fixed at compile time. The parameter lists agree
// throughout, even where an argument has no use. This first drawer leaves both texture and colour
// unnamed, so its caller may pass null for either.
void draw_tri_555_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                         const RasterTexture*, const RasterColor*) {
    spans_16::draw_vertex<Format555>(triangle, dest, pitch);
}

void draw_tri_555_vertex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                                const RasterTexture*, const RasterColor* color) {
    // The colour is dereferenced before the span code is entered, so it must point to a real
    // RasterColor even for a triangle that ends up covering no pixel. The texture is dropped and
    // may be null.
    spans_16::draw_vertex_global<Format555>(triangle, dest, pitch, *color);
}

// With Tint::none no colour is asked for, yet the pointer is still handed on, because
// draw_textured takes the same parameters for each tint.
void draw_tri_555_tex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                      const RasterTexture* texture, const RasterColor* color) {
    // After the format come the bilinear flag, the tint and the texture alpha flag. The two flags
    // are both bool, so exchanging them still compiles and silently picks another drawer: true,
    // none, false is the filtered opaque one, while false, none, true is the unfiltered one with
    // texture alpha.
    spans_16::draw_textured<Format555, false, Tint::none, false>(triangle, dest, pitch, texture,
                                                                 color);
}

// The textured drawers come in pairs, unfiltered first and bilinear second, equal in all but the
// first flag. Change the tint or alpha of one and the other needs the same change, or switching
// the filter would also change the colours.
void draw_tri_555_tex_bilinear(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                               const RasterTexture* texture, const RasterColor* color) {
    spans_16::draw_textured<Format555, true, Tint::none, false>(triangle, dest, pitch, texture,
                                                                color);
}

void draw_tri_555_tex_global(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color) {
    // Unlike the untextured drawer with a drawing colour, this one passes the pointer on without
    // dereferencing it. The tint is taken from that colour, so the caller still has to supply one.
    spans_16::draw_textured<Format555, false, Tint::global, false>(triangle, dest, pitch, texture,
                                                                   color);
}

void draw_tri_555_tex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color) {
    spans_16::draw_textured<Format555, true, Tint::global, false>(triangle, dest, pitch, texture,
                                                                  color);
}

// Tint::vertex draws its colour from the triangle's own vertices, which the template already
// receives, so choosing it adds no argument to the call.
void draw_tri_555_tex_vertex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                             const RasterTexture* texture, const RasterColor* color) {
    spans_16::draw_textured<Format555, false, Tint::vertex, false>(triangle, dest, pitch, texture,
                                                                   color);
}

void draw_tri_555_tex_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                      std::int32_t pitch, const RasterTexture* texture,
                                      const RasterColor* color) {
    spans_16::draw_textured<Format555, true, Tint::vertex, false>(triangle, dest, pitch, texture,
                                                                  color);
}

void draw_tri_555_tex_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                    std::int32_t pitch, const RasterTexture* texture,
                                    const RasterColor* color) {
    // Tint::vertex_global is a single value standing for both sources, not two flags combined, so
    // a new tint source would need its own combinations added to Tint and a drawer for each.
    spans_16::draw_textured<Format555, false, Tint::vertex_global, false>(triangle, dest, pitch,
                                                                          texture, color);
}

void draw_tri_555_tex_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                             std::int32_t pitch, const RasterTexture* texture,
                                             const RasterColor* color) {
    spans_16::draw_textured<Format555, true, Tint::vertex_global, false>(triangle, dest, pitch,
                                                                         texture, color);
}

// From here down the alpha flag is true, and the eight drawers repeat the eight above in the same
// order of tint and filter. With the two untextured ones that makes 2 + 2 filters * 4 tints * 2
// alpha settings = 18.
void draw_tri_555_tex_alpha(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                            const RasterTexture* texture, const RasterColor* color) {
    spans_16::draw_textured<Format555, false, Tint::none, true>(triangle, dest, pitch, texture,
                                                                color);
}

void draw_tri_555_tex_alpha_bilinear(const RasterFixedVertex* triangle, void* dest,
                                     std::int32_t pitch, const RasterTexture* texture,
                                     const RasterColor* color) {
    spans_16::draw_textured<Format555, true, Tint::none, true>(triangle, dest, pitch, texture,
                                                               color);
}

void draw_tri_555_tex_alpha_global(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color) {
    spans_16::draw_textured<Format555, false, Tint::global, true>(triangle, dest, pitch, texture,
                                                                  color);
}

void draw_tri_555_tex_alpha_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color) {
    spans_16::draw_textured<Format555, true, Tint::global, true>(triangle, dest, pitch, texture,
                                                                 color);
}

void draw_tri_555_tex_alpha_vertex(const RasterFixedVertex* triangle, void* dest,
                                   std::int32_t pitch, const RasterTexture* texture,
                                   const RasterColor* color) {
    // Here the tint comes from the vertices while the last argument turns on texture alpha, so
    // this is the drawer at line-for-line distance of one flag from the opaque vertex tinted one.
    spans_16::draw_textured<Format555, false, Tint::vertex, true>(triangle, dest, pitch, texture,
                                                                  color);
}

void draw_tri_555_tex_alpha_vertex_bilinear(const RasterFixedVertex* triangle, void* dest,
                                            std::int32_t pitch, const RasterTexture* texture,
                                            const RasterColor* color) {
    spans_16::draw_textured<Format555, true, Tint::vertex, true>(triangle, dest, pitch, texture,
                                                                 color);
}

void draw_tri_555_tex_alpha_vertex_global(const RasterFixedVertex* triangle, void* dest,
                                          std::int32_t pitch, const RasterTexture* texture,
                                          const RasterColor* color) {
    spans_16::draw_textured<Format555, false, Tint::vertex_global, true>(triangle, dest, pitch,
                                                                         texture, color);
}

void draw_tri_555_tex_alpha_vertex_global_bilinear(const RasterFixedVertex* triangle, void* dest,
                                                   std::int32_t pitch, const RasterTexture* texture,
                                                   const RasterColor* color) {
    // All three choices are at their fullest: filter on, both tints, alpha on. It needs valid
    // vertices, texture and colour together.
    spans_16::draw_textured<Format555, true, Tint::vertex_global, true>(triangle, dest, pitch,
                                                                        texture, color);
}

} // namespace Lumo
