// The software rasterizer's front end, installed behind rasterize_triangle_strip: decides the
// drawing options once per call, clips each triangle of the strip against the clip rectangle,
// converts the polygon to 16.16 and hands it to rasterize_triangle as a fan. It keeps no state
// between calls, so any thread that draws into its own destination may call it.
#pragma once

#include "framework/rasterizer/rasterize_triangle_strip.h"

#include <cstdint>

namespace Lumo {

// Draws only in mode 0 and only into the four destination formats; pitch is in bytes and the
// clip rectangle lies inside the destination.
void rasterize_strip(const RasterVertex* vertices, std::int32_t vertex_count, MemoryImage* texture,
                     const Color& color, std::int32_t mode, const Rect& clip, std::uint32_t* bits,
                     std::int32_t pitch, std::int32_t format, bool linear_blend,
                     bool vertex_colors);

namespace testing {

// Forgets that an unknown pixel format was reported, so that the next one is again.
void reset_rasterize_strip_notes();

} // namespace testing

} // namespace Lumo
