// Stroke data files for the tests of the brush's users: a swipe of one second from the picture's
// corner to its opposite corner, written through the game's own writer.
#pragma once

#include "logic/objdata/strokes/BrushStroke.h"

#include <string>

namespace gui_test {

inline bool write_swipe_stroke(const std::string& path, int width = 40, int height = 40) {
    zorva::game::logic::BrushStroke stroke;
    stroke.size = {width, height};
    stroke.brush.size = 12;
    stroke.brush.alpha_max = 255;
    stroke.brush.smooth_len = 4;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    stroke.keys.positions = {{0, {0, 0}}, {0.5f, {w * 0.5f, h * 0.5f}}, {1, {w, h}}};
    return zorva::game::logic::save_brush_stroke(path, stroke);
}

} // namespace gui_test
