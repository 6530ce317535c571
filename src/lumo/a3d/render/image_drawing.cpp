/*
 * Forwards both draws unchanged to the blits, which do the null and zero-size tests, so a caller
 * may pass an image that is missing.
 */
#include "lumo/a3d/render/image_drawing.h"

#include "lumo/a3d/render/image_blits.h"

namespace zorva::lumo::a3d {

void draw_image_at(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x, std::int32_t y) {
    blit_image(image, graphics, x, y);
}

void draw_image_stretched_into(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                               std::int32_t y, std::int32_t width, std::int32_t height) {
    blit_image_stretched(image, graphics, x, y, width, height);
}

} // namespace zorva::lumo::a3d
