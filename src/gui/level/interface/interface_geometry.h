// Small helpers of the heads-up display and its panels: a control drawn into the picture a
// drawing context draws into (the display's snapshot), and the places and boxes of pictures.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <cstddef>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo
namespace zorva::lumo {
class Control;
}

namespace zorva::game {

// Within the picture's width and height; negative coordinates lie outside.
bool point_in_image(const Lumo::Image& image, const math::Point2<int>& point);

} // namespace zorva::game

namespace zorva::game::gui {

// Only when the context draws into a picture: the control at its position, with its size.
void draw_control(Lumo::Graphics& g, lumo::Control& control);

// y · width + x: where a point inside the picture lies in its pixel buffer.
std::size_t pixel_index(const Lumo::Image& image, const math::Point2<int>& point);
// (0, 0) to (width, height).
math::Box2<int> image_box(const Lumo::Image& image);
math::Box2<int> box_from_corners(const math::Point2<int>& first, const math::Point2<int>& second);
// The second corner is the first plus the size.
math::Box2<float> box_from_corner_and_size(const math::Point2<float>& corner,
                                           const math::Dimensions2<float>& size);

} // namespace zorva::game::gui
