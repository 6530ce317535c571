// The memory image's smooth stretch a row at a time, into rows of the caller's: the surface image
// blends each row into its surface while the row is in the cache, with no stretched image between.
#pragma once

#include "framework/graphics/geometry/Rect.h"

#include <cstdint>
#include <functional>

namespace Lumo {

class MemoryImage;

// The source area scaled smoothly into width × height pixels (shrinking averages by overlap,
// enlarging interpolates) and laid by its alpha over the rows out(i) gives, top to bottom, each
// width pixels; done(i), where given, once row i is written, before out(i + 1) is asked for.
// False, with no row asked for, when the area holds no source pixel.
bool smooth_stretch_rows(MemoryImage* source, const DoubleRect& source_rect, std::int32_t width,
                         std::int32_t height,
                         const std::function<std::uint32_t*(std::int32_t)>& out,
                         const std::function<void(std::int32_t)>& done);

} // namespace Lumo
