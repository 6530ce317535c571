// The software rasterizer's names. It has been known by two sets of names that name the same
// things step for step (the records and their fields, the option bits, the index, the walk and
// the pixel steps). The code uses the newer set, except where the framework had taken a name
// already; the older "sw_" names appear nowhere else:
//
// | older name                   | name in the newer set            | here                        |
// |------------------------------|----------------------------------|-----------------------------|
// | sw_draw_triangles            | rasterize_strip                  | Lumo::rasterize_strip,      |
// |                              |                                  | installed behind            |
// |                              |                                  | rasterize_triangle_strip,   |
// |                              |                                  | which every caller calls    |
// | SWVertex                     | (unnamed strip vertex)           | Lumo::RasterVertex, the     |
// |                              |                                  | hand-over's, unchanged      |
// | SWFixedVertex                | RasterVertex                     | Lumo::RasterFixedVertex,    |
// |                              |                                  | since the hand-over has     |
// |                              |                                  | that name                   |
// | SWTextureInfo {bits, shift,  | RasterTexture {bits,             | Lumo::RasterTexture, with   |
// | max_u, max_v, ...}           | width_shift, u_mask, v_mask,     | the newer fields            |
// |                              | width, size, height}             |                             |
// | SWColor                      | RasterColor                      | Lumo::RasterColor {alpha,   |
// |                              |                                  | red, green, blue}           |
// | SWTriangleDrawer,            | TriangleDrawer,                  | the newer names             |
// | sw_drawers, sw_init_drawers  | triangle_drawers,                |                             |
// |                              | init_triangle_drawers            |                             |
// | sw_dispatch_triangle         | rasterize_triangle               | the newer name              |
// | sw_floor_fixed               | fixed_floor                      | the newer name              |
// | sw_clip_triangle,            | -                                | clip_triangle, clip_left,   |
// | sw_clip_left / _right / _top |                                  | clip_right, clip_top,       |
// | / _bottom, sw_cut_edge_x /   |                                  | clip_bottom, cut_edge_x,    |
// | _y                           |                                  | cut_edge_y                  |
// | options linear, modulate,    | bilinear, global colour, vertex  | the newer names; the        |
// | vertex_colours, blend,       | colour, texture alpha, textured  | hand-over keeps             |
// | textured                     |                                  | linear_blend and            |
// |                              |                                  | vertex_colors               |
// | sw_tri_none, sw_tri_none_16, | draw_tri_32_none,                | the newer names; the 0x8888 |
// | sw_tri_tex, sw_tri_tex_lin,  | draw_tri_16_none,                | block follows the same      |
// | sw_tri_gouraud[_mod]_<fmt>,  | draw_tri_32_tex,                 | scheme with 8888 as the     |
// | sw_tri_tex[_blend][_vc]      | draw_tri_32_tex_bilinear,        | format                      |
// | [_mod][_lin]_<fmt>           | draw_tri_<fmt>_vertex [_global], |                             |
// |                              | draw_tri_<fmt>_tex               |                             |
// |                              | [_alpha][_vertex][_global]       |                             |
// |                              | [_bilinear]                      |                             |
//
// The drawer table and its dispatch: 128 span drawers, one per combination of five options and
// four destination formats, filled once at start-up and read for every triangle.
#pragma once

#include "framework/rasterizer/raster_records.h"

#include <atomic>
#include <cstdint>

namespace Lumo {

// The option bits of an index.
constexpr std::int32_t k_option_bilinear = 0x01;
constexpr std::int32_t k_option_global_color = 0x02;
constexpr std::int32_t k_option_vertex_color = 0x04;
constexpr std::int32_t k_option_texture_alpha = 0x08;
constexpr std::int32_t k_option_textured = 0x10;

// The blocks of the table, one per destination format.
constexpr std::int32_t k_block_8888 = 0x00; // also every code that is none of the four
constexpr std::int32_t k_block_888 = 0x20;
constexpr std::int32_t k_block_565 = 0x40;
constexpr std::int32_t k_block_555 = 0x60;

constexpr std::int32_t k_triangle_drawer_count = 128;

using TriangleDrawerTable = std::atomic<TriangleDrawer>[k_triangle_drawer_count];

// Empty from process start; init_triangle_drawers fills it before the first triangle. An empty
// entry draws nothing.
extern TriangleDrawerTable triangle_drawers;

// Writes every entry whose drawer exists, and installs rasterize_strip as the function behind
// rasterize_triangle_strip. Calling it again writes the same values.
void init_triangle_drawers();

// The block of a pixel-format code: 0x20 for 0x888, 0x40 for 0x565, 0x60 for 0x555, 0x00 for
// any other.
std::int32_t triangle_format_block(std::int32_t format);
// The table index of an option combination on a destination format.
std::int32_t triangle_drawer_index(bool textured, bool texture_alpha, bool vertex_color,
                                   bool global_color, std::int32_t format, bool bilinear);

// Draws one triangle through the entry its options and format select; the front end's only way
// to a drawer.
void rasterize_triangle(bool textured, bool texture_alpha, bool vertex_color, bool global_color,
                        const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                        const RasterTexture* texture, const RasterColor* color, std::int32_t format,
                        bool bilinear);
// The same through a table of the caller's.
void dispatch_triangle(const TriangleDrawerTable& table, bool textured, bool texture_alpha,
                       bool vertex_color, bool global_color, const RasterFixedVertex* triangle,
                       void* dest, std::int32_t pitch, const RasterTexture* texture,
                       const RasterColor* color, std::int32_t format, bool bilinear);

// The drawers both 32-bit blocks share (drawers_32.cpp). The textured copies write every pixel
// opaque, top byte 0xFF, without reading the destination.
void draw_tri_32_none(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                      const RasterTexture* texture, const RasterColor* color);
void draw_tri_32_tex(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                     const RasterTexture* texture, const RasterColor* color);
void draw_tri_32_tex_bilinear(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                              const RasterTexture* texture, const RasterColor* color);

// The drawer both 16-bit blocks share (drawers_16.cpp).
void draw_tri_16_none(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                      const RasterTexture* texture, const RasterColor* color);

} // namespace Lumo
