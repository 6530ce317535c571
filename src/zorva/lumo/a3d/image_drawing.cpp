#include "zorva/lumo/a3d/image_drawing.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"

#include <cmath>

namespace zorva::lumo::a3d {

void draw_image_at(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x, std::int32_t y) {
    if (!image || !graphics || !graphics->m_destination)
        return;
    Lumo::Image* destination = graphics->m_destination;
    // Rounded down from the half, so that a whole position left of or above the origin stays put.
    auto placed_x =
        static_cast<std::int32_t>(std::floor(static_cast<float>(x) + graphics->m_trans_x + 0.5f));
    auto placed_y =
        static_cast<std::int32_t>(std::floor(static_cast<float>(y) + graphics->m_trans_y + 0.5f));
    Lumo::Rect shown =
        Lumo::Rect(placed_x, placed_y, image->get_width(), image->get_height())
            .intersection(Lumo::Rect(0, 0, destination->get_width(), destination->get_height()))
            .intersection(graphics->m_clip_rect);
    if (shown.m_width <= 0 || shown.m_height <= 0)
        return;
    Lumo::Rect source(shown.m_x - placed_x, shown.m_y - placed_y, shown.m_width, shown.m_height);
    // A region of a shared texture is drawn from the texture that holds its pixels.
    while (image->m_parent) {
        source.m_x += image->m_region_x;
        source.m_y += image->m_region_y;
        image = image->m_parent;
    }
    destination->set_current_graphics(graphics);
    destination->blit(image, shown.m_x, shown.m_y, source, Lumo::Color(255, 255, 255, 255),
                      Lumo::GraphicsState::k_normal);
}

void draw_image_stretched_into(Lumo::Image* image, Lumo::Graphics* graphics, std::int32_t x,
                               std::int32_t y, std::int32_t width, std::int32_t height) {
    if (image && graphics && width != 0 && height != 0)
        graphics->draw_image_stretched(image, x, y, width, height);
}

} // namespace zorva::lumo::a3d
