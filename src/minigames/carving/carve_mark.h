// One mark laid over the carving's layers: the mark's mask lowers the upper layer's opacity and
// its shadow leaves its darker channels in the shadow layer. The game carves with it at each
// press; the demo tool cuts the original's notches with it.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>

namespace zorva::carving {

// A picture's 0xAARRGGBB pixels, row by row.
struct PixelPlane {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
};
struct ConstPixelPlane {
    const std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
};

struct CarvedLayers {
    bool upper = false;  // some pixel of the upper layer changed
    bool shadow = false; // some pixel of the shadow layer changed
};

// The mask and the mark shadow with their top-left corner at the layer pixel. Where the mask's
// alpha a is above 0 and 255 − a is below the upper layer's alpha, that alpha becomes 255 − a;
// where the mark shadow is darker in a channel, the shadow layer takes the darker of each channel
// (its alpha kept). The four pictures may differ in size: only pixels inside all four change.
CarvedLayers carve_mark(const PixelPlane& upper, const PixelPlane& shadow,
                        const ConstPixelPlane& mask, const ConstPixelPlane& mark_shadow,
                        const math::Point2<int>& corner);

} // namespace zorva::carving
