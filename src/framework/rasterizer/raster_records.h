// The records the triangle front end hands to every span drawer: one triangle's corners in 16.16
// fixed point, the texture and the drawing colour, and the drawer's own type. Drawers only read
// them; nothing ever stores one.
#pragma once

#include <cstdint>

namespace Lumo {

// One corner, every field 16.16 fixed point. Colour channels hold their 0-255 value in the
// integer part; u and v are texel units. Fields of an option that is off are not read.
struct RasterFixedVertex {
    std::int32_t x = 0; // destination column; whole numbers are the pixels' sample points
    std::int32_t y = 0; // destination row
    std::int32_t a = 0;
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
    std::int32_t u = 0; // texture column
    std::int32_t v = 0; // texture row
};

// The texture of a textured triangle. Drawers read bits, width and size only.
struct RasterTexture {
    const std::uint32_t* bits = nullptr; // 0xAARRGGBB texels, row after row, width per row
    std::int32_t width_shift = 0;        // 16 - floor(log2(width))
    std::int32_t u_mask = 0;             // (width - 1) << 16
    std::int32_t v_mask = 0;             // (height - 1) << 16
    std::int32_t width = 0;              // texels per row
    std::int32_t size = 0;   // texels that may be read; every index at or past it reads as 0
    std::int32_t height = 0; // rows
};

// The drawing colour, each channel 0-255.
struct RasterColor {
    std::int32_t alpha = 255;
    std::int32_t red = 255;
    std::int32_t green = 255;
    std::int32_t blue = 255;
};

// Draws one triangle of three records into the destination, whose first byte is pixel (0, 0);
// the pitch is in bytes. A drawer keeps no state, never clips and never changes its records.
using TriangleDrawer = void (*)(const RasterFixedVertex* triangle, void* dest, std::int32_t pitch,
                                const RasterTexture* texture, const RasterColor* color);

} // namespace Lumo
