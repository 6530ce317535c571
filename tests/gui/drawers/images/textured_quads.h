// Textured quads for the subdivision and mesh tests: four positions with the texture square's
// corners, (0, 0) to (1, 1), in corner order.
#pragma once

#include "gui/drawers/images/quad_pieces.h"

namespace gui_test {

inline zorva::math::TexturedQuad textured_quad(zorva::math::Point2<float> a,
                                               zorva::math::Point2<float> b,
                                               zorva::math::Point2<float> c,
                                               zorva::math::Point2<float> d) {
    zorva::math::TexturedQuad quad;
    const zorva::math::Point2<float> corners[4] = {a, b, c, d};
    const zorva::math::Point2<float> uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        quad[i].x = corners[i].x;
        quad[i].y = corners[i].y;
        quad[i].u = uv[i].x;
        quad[i].v = uv[i].y;
    }
    return quad;
}

} // namespace gui_test
