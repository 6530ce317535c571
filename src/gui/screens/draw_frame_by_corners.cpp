/*
 * Copies four corner pieces of the image, unscaled, with the right and bottom source offsets
 * counted back from the image's far edges.
 */
#include "gui/screens/draw_frame_by_corners.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/Image.h"

namespace zorva::game::gui {

void draw_frame_by_corners(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int width,
                           int height) {
    if (!image || width <= 0 || height <= 0)
        return;
    const int image_width = image->get_width();
    const int image_height = image->get_height();
    if (image_width < width || image_height < height)
        return;
    // For a box 101 wide and an image 200 wide, left is 50 and right 51: the right pieces start at
    // source column 149 and are drawn at x + 50, so the halves meet without a gap.
    const int left = width / 2;
    const int top = height / 2;
    const int right = width - left;
    const int bottom = height - top;
    g.draw_image_part(image, x, y, Lumo::Rect(0, 0, left, top));
    g.draw_image_part(image, x, y + top, Lumo::Rect(0, image_height - bottom, left, bottom));
    g.draw_image_part(image, x + left, y, Lumo::Rect(image_width - right, 0, right, top));
    g.draw_image_part(image, x + left, y + top,
                      Lumo::Rect(image_width - right, image_height - bottom, right, bottom));
}

} // namespace zorva::game::gui
