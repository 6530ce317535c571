// The tests' oracle for the span drawers: one plain function that draws a triangle as a table
// entry must, written from the rules step by step with run-time flags, all six attributes always
// interpolated and a per-pixel switch over the entry's family. It shares no code with the
// rasterizer, so that the two agreeing bit for bit means something.
#pragma once

#include "framework/rasterizer/raster_records.h"

#include <cstdint>

namespace raster_test {

// What an entry does per pixel, as far as the test needs to know. Which pixel step a writing
// entry runs is up to the pixel steps of its destination width.
enum class ReferenceFamily {
    unknown, // an entry the oracle does not model yet
    none,    // walks the triangle and writes nothing
    writes   // runs a pixel step at every pixel it covers
};

// The family of table entry index (0-127).
ReferenceFamily reference_family(int index);
// Within the 32-bit blocks (block 0x00 or 0x20, entry 0-31 of it); reference_pixels_32.cpp.
ReferenceFamily reference_family_32(int block, int entry);
// Within the 16-bit blocks (block 0x40 or 0x60); reference_pixels_16.cpp.
ReferenceFamily reference_family_16(int block, int entry);

// The attributes at one pixel, in the record's order.
struct ReferenceValues {
    std::int32_t a, r, g, b, u, v;
};

// Draws the triangle as entry index does; false, drawing nothing, when its family is unknown.
bool reference_draw(int index, const Lumo::RasterFixedVertex* triangle, void* dest,
                    std::int32_t pitch, const Lumo::RasterTexture& texture,
                    const Lumo::RasterColor& color);

// The oracle's texel fetches.
std::uint32_t reference_nearest(std::int32_t u, std::int32_t v, const Lumo::RasterTexture& texture);
std::uint32_t reference_bilinear(std::int32_t u, std::int32_t v,
                                 const Lumo::RasterTexture& texture);

// The pixel step of entry (0-31) of a block at one pixel, for an entry whose family writes; each
// switches over the entries of its width (reference_pixels_32.cpp, reference_pixels_16.cpp).
void reference_pixel_32(int block, int entry, std::uint32_t& pixel, const ReferenceValues& at,
                        const Lumo::RasterTexture& texture, const Lumo::RasterColor& color);
void reference_pixel_16(int block, int entry, std::uint16_t& pixel, const ReferenceValues& at,
                        const Lumo::RasterTexture& texture, const Lumo::RasterColor& color);

} // namespace raster_test
