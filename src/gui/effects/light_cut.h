// The software path's way of letting light through a darkening: the darkening is an image with
// alpha, and under every pixel of a light image bright enough the darkening turns transparent.
// The tutor's overlay lets its regions through its dark layer the same way, by their alpha.
#pragma once

#include "zorva/math/Point2.h"

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::game::gui::lighting {

// The light's first cel laid at the corner, clipped to the destination's first cel: where the
// mean of a light pixel's red, green and blue (integer division) reaches the threshold, the
// destination pixel keeps its colour and gets alpha 0. A mirrored light is read from its last
// column (row) first. A light that is no memory image, or that misses the destination, changes
// nothing; otherwise the destination's pixels are reported changed.
void cut_light(Lumo::MemoryImage& destination, Lumo::Image& light, const math::Point2<int>& at,
               bool mirror_hor, bool mirror_ver, int threshold);

} // namespace zorva::game::gui::lighting

namespace zorva::game::gui {

// The tutor's undimmed region: the region image is drawn into an image of its own size, and every
// dark pixel under it keeps int(0.5 + a * (255 - r) / 255) of its alpha a, r the region's alpha.
// Region pixels outside the dark image change nothing.
void cut_region_alpha(Lumo::MemoryImage& dark, const math::Point2<int>& at, Lumo::Image& region);
// The region's pixels in memory: the image itself when it is a memory image, else drawn into the
// scratch image, made of its size.
Lumo::MemoryImage& region_in_memory(Lumo::Image& region, Lumo::MemoryImage& scratch);

} // namespace zorva::game::gui
