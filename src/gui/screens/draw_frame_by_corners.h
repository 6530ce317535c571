// A frame image fitted to any box by its four corners: each quarter of the box shows the
// same-sized corner of the image, so the image's middle is left out and its border keeps its
// pixels at every size.
#pragma once

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::game::gui {

// The box at (x, y) of width by height; its odd pixel goes to the right and bottom quarters.
// Nothing is drawn when the image is smaller than the box in either direction, nor for null.
void draw_frame_by_corners(Lumo::Graphics& g, Lumo::Image* image, int x, int y, int width,
                           int height);

} // namespace zorva::game::gui
