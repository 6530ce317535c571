// Whether a pixel of a picture counts as visible: its alpha against the skin's
// "visible_pixel_alpha", raised by a factor. The objects' hit shapes, the heads-up display's hit
// test and the outlines of pictures ask it.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>

namespace Lumo {
class MemoryImage;
}

namespace zorva::game::gui {

// An ARGB pixel is visible when its alpha is at least visible_pixel_alpha · (k + 1), the
// threshold held to 255.
bool pixel_visible(std::uint32_t pixel, float k);
// False without pixels and for a point outside the picture (negative coordinates included).
bool image_pixel_visible(Lumo::MemoryImage& image, const math::Point2<int>& point, float k);

} // namespace zorva::game::gui
