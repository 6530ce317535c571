// What the memory image's triangle front ends hand to the software triangle rasterizer. The
// rasterizer's set-up, init_triangle_drawers (triangle_drawers.h), installs its front end
// rasterize_strip here; until then, and when none is installed, triangles draw nothing.
#pragma once

#include <cstdint>

namespace Lumo {

class Color;
class MemoryImage;
class Rect;

// Five 4-byte fields, in this order.
struct RasterVertex {
    float x = 0; // destination pixels
    float y = 0;
    float u = 0; // fractions of the texture's width and height
    float v = 0;
    std::int32_t color = 0; // 0xAARRGGBB
};

static_assert(sizeof(RasterVertex) == 20);

// Destination pixel-format codes.
constexpr std::int32_t k_format_8888 = 0x8888; // 32-bit with alpha
constexpr std::int32_t k_format_888 = 0x888;   // 32-bit, alpha not kept
constexpr std::int32_t k_format_565 = 0x565;
constexpr std::int32_t k_format_555 = 0x555;

using TriangleStripRasterizer = void (*)(const RasterVertex* vertices, std::int32_t vertex_count,
                                         MemoryImage* texture, const Color& color,
                                         std::int32_t mode, const Rect& clip, std::uint32_t* bits,
                                         std::int32_t pitch, std::int32_t format, bool linear_blend,
                                         bool vertex_colors);

// Each vertex after the second forms a triangle with the previous two, winding alternating.
// Draws only in mode 0; clips to the clip rectangle; pitch is in bytes.
void rasterize_triangle_strip(const RasterVertex* vertices, std::int32_t vertex_count,
                              MemoryImage* texture, const Color& color, std::int32_t mode,
                              const Rect& clip, std::uint32_t* bits, std::int32_t pitch,
                              std::int32_t format, bool linear_blend, bool vertex_colors);

// Makes the function the one rasterize_triangle_strip calls (null: draw nothing); returns the
// one installed before. Called once by the rasterizer's set-up before drawing starts, and by
// tests that record what is handed over.
TriangleStripRasterizer set_triangle_strip_rasterizer(TriangleStripRasterizer rasterizer);

} // namespace Lumo
