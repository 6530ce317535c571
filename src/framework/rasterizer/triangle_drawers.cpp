// The drawer table, its start-up fill and the dispatch of one triangle.
#include "framework/rasterizer/triangle_drawers.h"

#include "framework/rasterizer/drawers_555.h"
#include "framework/rasterizer/drawers_565.h"
#include "framework/rasterizer/drawers_888.h"
#include "framework/rasterizer/drawers_8888.h"
#include "framework/rasterizer/rasterize_strip.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"

namespace Lumo {

constinit TriangleDrawerTable triangle_drawers{};

namespace {

// Index -> drawer. An entry whose drawer does not exist yet stays empty and draws nothing.
constexpr TriangleDrawer k_drawers[k_triangle_drawer_count] = {
    // Block 0x00: 0x8888 and unknown codes.
    draw_tri_32_none,                               //   0 none
    draw_tri_32_none,                               //   1 bilinear
    draw_tri_32_none,                               //   2 global
    draw_tri_32_none,                               //   3 global, bilinear
    draw_tri_8888_vertex,                           //   4 vertex
    draw_tri_8888_vertex,                           //   5 vertex, bilinear
    draw_tri_8888_vertex_global,                    //   6 vertex, global
    draw_tri_8888_vertex_global,                    //   7 vertex, global, bilinear
    draw_tri_32_none,                               //   8 alpha
    draw_tri_32_none,                               //   9 alpha, bilinear
    draw_tri_32_none,                               //  10 alpha, global
    draw_tri_32_none,                               //  11 alpha, global, bilinear
    draw_tri_8888_vertex,                           //  12 alpha, vertex
    draw_tri_8888_vertex,                           //  13 alpha, vertex, bilinear
    draw_tri_8888_vertex_global,                    //  14 alpha, vertex, global
    draw_tri_8888_vertex_global,                    //  15 alpha, vertex, global, bilinear
    draw_tri_32_tex,                                //  16 tex
    draw_tri_32_tex_bilinear,                       //  17 tex, bilinear
    draw_tri_8888_tex_global,                       //  18 tex, global
    draw_tri_8888_tex_global_bilinear,              //  19 tex, global, bilinear
    draw_tri_8888_tex_vertex,                       //  20 tex, vertex
    draw_tri_8888_tex_vertex_bilinear,              //  21 tex, vertex, bilinear
    draw_tri_8888_tex_vertex_global,                //  22 tex, vertex, global
    draw_tri_8888_tex_vertex_global_bilinear,       //  23 tex, vertex, global, bilinear
    draw_tri_8888_tex_alpha,                        //  24 tex, alpha
    draw_tri_8888_tex_alpha_bilinear,               //  25 tex, alpha, bilinear
    draw_tri_8888_tex_alpha_global,                 //  26 tex, alpha, global
    draw_tri_8888_tex_alpha_global_bilinear,        //  27 tex, alpha, global, bilinear
    draw_tri_8888_tex_alpha_vertex,                 //  28 tex, alpha, vertex
    draw_tri_8888_tex_alpha_vertex_bilinear,        //  29 tex, alpha, vertex, bilinear
    draw_tri_8888_tex_alpha_vertex_global,          //  30 tex, alpha, vertex, global
    draw_tri_8888_tex_alpha_vertex_global_bilinear, //  31 tex, alpha, vertex, global, bilinear
    // Block 0x20: 0x888.
    draw_tri_32_none,                              //  32 none
    draw_tri_32_none,                              //  33 bilinear
    draw_tri_32_none,                              //  34 global
    draw_tri_32_none,                              //  35 global, bilinear
    draw_tri_888_vertex,                           //  36 vertex
    draw_tri_888_vertex,                           //  37 vertex, bilinear
    draw_tri_888_vertex_global,                    //  38 vertex, global
    draw_tri_888_vertex_global,                    //  39 vertex, global, bilinear
    draw_tri_32_none,                              //  40 alpha
    draw_tri_32_none,                              //  41 alpha, bilinear
    draw_tri_32_none,                              //  42 alpha, global
    draw_tri_32_none,                              //  43 alpha, global, bilinear
    draw_tri_888_vertex,                           //  44 alpha, vertex
    draw_tri_888_vertex,                           //  45 alpha, vertex, bilinear
    draw_tri_888_vertex_global,                    //  46 alpha, vertex, global
    draw_tri_888_vertex_global,                    //  47 alpha, vertex, global, bilinear
    draw_tri_32_tex,                               //  48 tex
    draw_tri_32_tex_bilinear,                      //  49 tex, bilinear
    draw_tri_888_tex_global,                       //  50 tex, global
    draw_tri_888_tex_global_bilinear,              //  51 tex, global, bilinear
    draw_tri_888_tex_vertex,                       //  52 tex, vertex
    draw_tri_888_tex_vertex_bilinear,              //  53 tex, vertex, bilinear
    draw_tri_888_tex_vertex_global,                //  54 tex, vertex, global
    draw_tri_888_tex_vertex_global_bilinear,       //  55 tex, vertex, global, bilinear
    draw_tri_888_tex_alpha,                        //  56 tex, alpha
    draw_tri_888_tex_alpha_bilinear,               //  57 tex, alpha, bilinear
    draw_tri_888_tex_alpha_global,                 //  58 tex, alpha, global
    draw_tri_888_tex_alpha_global_bilinear,        //  59 tex, alpha, global, bilinear
    draw_tri_888_tex_alpha_vertex,                 //  60 tex, alpha, vertex
    draw_tri_888_tex_alpha_vertex_bilinear,        //  61 tex, alpha, vertex, bilinear
    draw_tri_888_tex_alpha_vertex_global,          //  62 tex, alpha, vertex, global
    draw_tri_888_tex_alpha_vertex_global_bilinear, //  63 tex, alpha, vertex, global, bilinear
    // Block 0x40: 0x565.
    draw_tri_16_none,                              //  64 none
    draw_tri_16_none,                              //  65 bilinear
    draw_tri_16_none,                              //  66 global
    draw_tri_16_none,                              //  67 global, bilinear
    draw_tri_565_vertex,                           //  68 vertex
    draw_tri_565_vertex,                           //  69 vertex, bilinear
    draw_tri_565_vertex_global,                    //  70 vertex, global
    draw_tri_565_vertex_global,                    //  71 vertex, global, bilinear
    draw_tri_16_none,                              //  72 alpha
    draw_tri_16_none,                              //  73 alpha, bilinear
    draw_tri_16_none,                              //  74 alpha, global
    draw_tri_16_none,                              //  75 alpha, global, bilinear
    draw_tri_565_vertex,                           //  76 alpha, vertex
    draw_tri_565_vertex,                           //  77 alpha, vertex, bilinear
    draw_tri_565_vertex_global,                    //  78 alpha, vertex, global
    draw_tri_565_vertex_global,                    //  79 alpha, vertex, global, bilinear
    draw_tri_565_tex,                              //  80 tex
    draw_tri_565_tex_bilinear,                     //  81 tex, bilinear
    draw_tri_565_tex_global,                       //  82 tex, global
    draw_tri_565_tex_global_bilinear,              //  83 tex, global, bilinear
    draw_tri_565_tex_vertex,                       //  84 tex, vertex
    draw_tri_565_tex_vertex_bilinear,              //  85 tex, vertex, bilinear
    draw_tri_565_tex_vertex_global,                //  86 tex, vertex, global
    draw_tri_565_tex_vertex_global_bilinear,       //  87 tex, vertex, global, bilinear
    draw_tri_565_tex_alpha,                        //  88 tex, alpha
    draw_tri_565_tex_alpha_bilinear,               //  89 tex, alpha, bilinear
    draw_tri_565_tex_alpha_global,                 //  90 tex, alpha, global
    draw_tri_565_tex_alpha_global_bilinear,        //  91 tex, alpha, global, bilinear
    draw_tri_565_tex_alpha_vertex,                 //  92 tex, alpha, vertex
    draw_tri_565_tex_alpha_vertex_bilinear,        //  93 tex, alpha, vertex, bilinear
    draw_tri_565_tex_alpha_vertex_global,          //  94 tex, alpha, vertex, global
    draw_tri_565_tex_alpha_vertex_global_bilinear, //  95 tex, alpha, vertex, global, bilinear
    // Block 0x60: 0x555.
    draw_tri_16_none,                              //  96 none
    draw_tri_16_none,                              //  97 bilinear
    draw_tri_16_none,                              //  98 global
    draw_tri_16_none,                              //  99 global, bilinear
    draw_tri_555_vertex,                           // 100 vertex
    draw_tri_555_vertex,                           // 101 vertex, bilinear
    draw_tri_555_vertex_global,                    // 102 vertex, global
    draw_tri_555_vertex_global,                    // 103 vertex, global, bilinear
    draw_tri_16_none,                              // 104 alpha
    draw_tri_16_none,                              // 105 alpha, bilinear
    draw_tri_16_none,                              // 106 alpha, global
    draw_tri_16_none,                              // 107 alpha, global, bilinear
    draw_tri_555_vertex,                           // 108 alpha, vertex
    draw_tri_555_vertex,                           // 109 alpha, vertex, bilinear
    draw_tri_555_vertex_global,                    // 110 alpha, vertex, global
    draw_tri_555_vertex_global,                    // 111 alpha, vertex, global, bilinear
    draw_tri_555_tex,                              // 112 tex
    draw_tri_555_tex_bilinear,                     // 113 tex, bilinear
    draw_tri_555_tex_global,                       // 114 tex, global
    draw_tri_555_tex_global_bilinear,              // 115 tex, global, bilinear
    draw_tri_555_tex_vertex,                       // 116 tex, vertex
    draw_tri_555_tex_vertex_bilinear,              // 117 tex, vertex, bilinear
    draw_tri_555_tex_vertex_global,                // 118 tex, vertex, global
    draw_tri_555_tex_vertex_global_bilinear,       // 119 tex, vertex, global, bilinear
    draw_tri_555_tex_alpha,                        // 120 tex, alpha
    draw_tri_555_tex_alpha_bilinear,               // 121 tex, alpha, bilinear
    draw_tri_555_tex_alpha_global,                 // 122 tex, alpha, global
    draw_tri_555_tex_alpha_global_bilinear,        // 123 tex, alpha, global, bilinear
    draw_tri_555_tex_alpha_vertex,                 // 124 tex, alpha, vertex
    draw_tri_555_tex_alpha_vertex_bilinear,        // 125 tex, alpha, vertex, bilinear
    draw_tri_555_tex_alpha_vertex_global,          // 126 tex, alpha, vertex, global
    draw_tri_555_tex_alpha_vertex_global_bilinear, // 127 tex, alpha, vertex, global, bilinear
};

} // namespace

void init_triangle_drawers() {
    for (std::int32_t i = 0; i < k_triangle_drawer_count; ++i)
        triangle_drawers[i].store(k_drawers[i], std::memory_order_release);
    set_triangle_strip_rasterizer(rasterize_strip);
}

std::int32_t triangle_format_block(std::int32_t format) {
    switch (format) {
    case k_format_888:
        return k_block_888;
    case k_format_565:
        return k_block_565;
    case k_format_555:
        return k_block_555;
    default:
        return k_block_8888;
    }
}

std::int32_t triangle_drawer_index(bool textured, bool texture_alpha, bool vertex_color,
                                   bool global_color, std::int32_t format, bool bilinear) {
    return (bilinear ? k_option_bilinear : 0) | (global_color ? k_option_global_color : 0) |
           (vertex_color ? k_option_vertex_color : 0) |
           (texture_alpha ? k_option_texture_alpha : 0) | (textured ? k_option_textured : 0) |
           triangle_format_block(format);
}

void dispatch_triangle(const TriangleDrawerTable& table, bool textured, bool texture_alpha,
                       bool vertex_color, bool global_color, const RasterFixedVertex* triangle,
                       void* dest, std::int32_t pitch, const RasterTexture* texture,
                       const RasterColor* color, std::int32_t format, bool bilinear) {
    const std::int32_t index = triangle_drawer_index(textured, texture_alpha, vertex_color,
                                                     global_color, format, bilinear);
    if (const TriangleDrawer drawer = table[index].load(std::memory_order_acquire))
        drawer(triangle, dest, pitch, texture, color);
}

void rasterize_triangle(bool textured, bool texture_alpha, bool vertex_color, bool global_color,
                        const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                        const RasterTexture* texture, const RasterColor* color, std::int32_t format,
                        bool bilinear) {
    dispatch_triangle(triangle_drawers, textured, texture_alpha, vertex_color, global_color,
                      triangle, dest, pitch, texture, color, format, bilinear);
}

} // namespace Lumo
