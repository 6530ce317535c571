/*
 * Turns points, sizes and pictures into the boxes and buffer indexes the display works with, and
 * draws a control into a context's picture.
 */
#include "gui/level/interface/interface_geometry.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lumo/app/utils.h"
#include "lumo/controls/Control.h"

namespace zorva::game {

bool point_in_image(const Lumo::Image& image, const math::Point2<int>& point) {
    // The right and bottom edges are exclusive: in a picture 10 pixels wide, x = 9 is inside and x
    // = 10 is not.
    return point.x >= 0 && point.y >= 0 && point.x < image.get_width() &&
           point.y < image.get_height();
}

} // namespace zorva::game

namespace zorva::game::gui {

void draw_control(Lumo::Graphics& g, lumo::Control& control) {
    if (!g.m_destination)
        return;
    const math::Point2<int> position = control.position();
    control.draw_into(g, position.x, position.y);
}

std::size_t pixel_index(const Lumo::Image& image, const math::Point2<int>& point) {
    // No range is tested here, so a point that may lie outside has to pass point_in_image first; a
    // negative result would become a huge index in the cast.
    return static_cast<std::size_t>(lumo::pixel_index(point.x, point.y, image));
}

math::Box2<int> image_box(const Lumo::Image& image) {
    return {0, 0, image.get_width(), image.get_height()};
}

math::Box2<int> box_from_corners(const math::Point2<int>& first, const math::Point2<int>& second) {
    return {first.x, first.y, second.x, second.y};
}

math::Box2<float> box_from_corner_and_size(const math::Point2<float>& corner,
                                           const math::Dimensions2<float>& size) {
    return {corner, size};
}

} // namespace zorva::game::gui
