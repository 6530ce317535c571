/*
 * Draws the software cursor from an image placed around the cursor point; the default per-step
 * update does nothing.
 */
#include "framework/display/directdraw/CursorDrawer.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"

namespace Lumo {

void BaseCursorDrawer::update(float) {}

void CursorImageDrawer::draw(Graphics* g, std::int32_t x, std::int32_t y) {
    if (!m_image)
        return;
    // Halves round down: a side of 33 is offset by 16.
    g->draw_image(m_image, x - m_image->get_width() / 2, y - m_image->get_height() / 2);
}

} // namespace Lumo
