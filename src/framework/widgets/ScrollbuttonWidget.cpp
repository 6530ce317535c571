/*
 * Paints the arrow buttons from filled rectangles and shares its raised bevel with other code
 * through a free function. Everything is worked out from the widget's current size and its
 * inherited mouse state, so no drawing state is kept between calls.
 */
#include "framework/widgets/ScrollbuttonWidget.h"

#include "framework/graphics/drawing/Graphics.h"

namespace Lumo {

namespace {

const Color k_face(212, 212, 212);
const Color k_light(255, 255, 255);
const Color k_dark(0, 0, 0);
const Color k_shadow(132, 132, 132);

} // namespace

void draw_scroll_bevel(Graphics* g, int x, int y, int width, int height) {
    g->set_color(k_face);
    g->fill_rect(x, y, width, height);
    // The light lines go first because the shadow lines overwrite their far ends, leaving the
    // inner top right and bottom left corners in shadow.
    g->set_color(k_light);
    g->fill_rect(x + 1, y + 1, width - 2, 1);
    g->fill_rect(x + 1, y + 1, 1, height - 2);
    g->set_color(k_dark);
    g->fill_rect(x, y + height - 1, width, 1);
    g->fill_rect(x + width - 1, y, 1, height);
    g->set_color(k_shadow);
    g->fill_rect(x + 1, y + height - 2, width - 2, 1);
    g->fill_rect(x + width - 2, y + 1, 1, height - 2);
}

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int arrow_type)
    : ButtonWidget(id, listener), m_arrow_type(arrow_type) {}

void ScrollbuttonWidget::draw(Graphics* g) {
    const int w = m_width;
    const int h = m_height;
    // Sliding off the button while still holding it shows it raised again.
    const bool pressed = m_is_down && m_is_over && !m_disabled;
    int o = 0;
    if (!pressed) {
        draw_scroll_bevel(g, 0, 0, w, h);
    } else {
        g->set_color(k_face);
        g->fill_rect(0, 0, w, h);
        g->set_color(k_shadow);
        g->draw_rect(0, 0, w - 1, h - 1);
        o = 1;
    }
    g->set_color(m_disabled ? k_shadow : k_dark);
    if (!m_horizontal && m_arrow_type != 3 && m_arrow_type != 4) {
        const bool up = m_id == 0 || m_arrow_type == 1;
        // Row i is 2 * i + 1 pixels wide: 1, 3, 5, 7. With h = 16 the rows are 6 to 9; up puts the
        // tip on 6, down on 9.
        for (int i = 0; i < 4; ++i) {
            const int y = (h - 4) / 2 + (up ? i : 3 - i);
            g->fill_rect(w / 2 - i - 1 + o, y + o, 2 * i + 1, 1);
        }
    } else {
        const bool left = m_id == 0 || m_arrow_type == 3;
        for (int i = 0; i < 4; ++i) {
            const int x = (w - 4) / 2 + (left ? i : 3 - i);
            g->fill_rect(x + o, h / 2 - i - 1 + o, 1, 2 * i + 1);
        }
    }
}

} // namespace Lumo
