// Two null-safe ways of drawing a whole image through a drawing context, used where a skin
// image may be missing: at a point, opaque and unmodulated, or stretched into a rectangle.
#pragma once

#include <cstdint>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::lumo::a3d {

// blit_image: at (x, y) plus the context's translation, rounded down from the half; cut to the
// clip rectangle and the destination, in opaque white and the normal draw mode whatever the
// context's state. Nothing when the image or the context is null.
void draw_image_at(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x, std::int32_t y);
// blit_image_stretched: through the context's stretched draw. Nothing when the image or the
// context is null or the width or the height is 0.
void draw_image_stretched_into(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                               std::int32_t y, std::int32_t width, std::int32_t height);

} // namespace zorva::lumo::a3d
