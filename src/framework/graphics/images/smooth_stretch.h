// The memory image's smooth stretch a row at a time, into rows of the caller's: the surface image
// blends it straight onto its surface, with no stretched image between.
#pragma once

#include "framework/graphics/geometry/Rect.h"

#include <cstdint>
#include <functional>

namespace Lumo {

class MemoryImage;

// The source area scaled smoothly into width × height pixels (shrinking averages by overlap,
// enlarging interpolates) and laid by its alpha over the rows out(i) gives, top to bottom, each
// width pixels; onto_surface: the rows are a 32-bit RGB surface's, and each pixel is blended
// white onto them from the plain word it would have over a transparent pixel, as a blit of the
// stretched image would blend it. False, with no row asked for, when the area holds no source
// pixel.
bool smooth_stretch_rows(MemoryImage* source, const DoubleRect& source_rect, std::int32_t width,
                         std::int32_t height,
                         const std::function<std::uint32_t*(std::int32_t)>& out, bool onto_surface);

} // namespace Lumo
