// Lowers the alpha of a picture under a mask laid over it: the tutorial's veil gets the
// highlighted element cut out of it this way.
#pragma once

#include "zorva/math/Point2.h"

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::lib {

// Every destination pixel under the mask laid at the position keeps its colour and gets
// alpha × (255 − mask alpha) / 255, rounded; the mask's parts outside the destination change
// nothing. The pixels are written directly and not reported as changed.
void erase_image_by_mask(Lumo::MemoryImage& destination, const math::Point2<int>& position,
                         Lumo::Image& mask);

} // namespace zorva::game::lib
