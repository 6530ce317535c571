/*
 * Turns pointer movement along one axis into a fraction and paints a thumb at the matching place
 * on a tiled track. The free length, which is the slider's length less the thumb's, links the two
 * directions: drawing and hit tests multiply the value by it, and dragging divides by it. A press
 * on the thumb records a grab offset that later drags subtract, and the release ends the drag.
 */
#include "framework/widgets/Slider.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/widgets/SliderListener.h"
#include "framework/widgets/WidgetManager.h"

#include <algorithm>

namespace Lumo {

Slider::Slider(Image* track_image, Image* thumb_image, int id, SliderListener* listener)
    : m_listener(listener), m_id(id), m_track_image(track_image), m_thumb_image(thumb_image) {}

// Truncates to whole pixels: a 200 pixel slider with a 20 pixel thumb gives 90 for 0.5 and 180 for
// 1.0.
int Slider::thumb_start_() const {
    if (m_horizontal)
        return static_cast<int>(m_value * (m_width - m_thumb_image->get_width()));
    return static_cast<int>(m_value * (m_height - m_thumb_image->get_height()));
}

// Tests the position along the slider alone, so a point above or below a horizontal thumb still
// hits it.
bool Slider::over_thumb_(int x, int y) const {
    const int at = m_horizontal ? x : y;
    const int size = m_horizontal ? m_thumb_image->get_width() : m_thumb_image->get_height();
    const int start = thumb_start_();
    return at >= start && at < start + size;
}

void Slider::set_cursor_(int number) {
    if (m_widget_manager && m_widget_manager->m_app)
        m_widget_manager->m_app->set_cursor(number);
}

void Slider::draw(Graphics* g) {
    if (m_track_image) {
        if (m_horizontal) {
            const int cw = m_track_image->get_width() / 3;
            const int ch = m_track_image->get_height();
            const int ty = (m_height - ch) / 2;
            g->draw_image_part(m_track_image, 0, ty, Rect(0, 0, cw, ch));
            // The clip goes on a separate context so that it does not cut off the end cap and the
            // thumb drawn later through g.
            Graphics middle(g);
            middle.clip_rect(cw, ty, m_width - 2 * cw, ch);
            // The count is the middle length over the cel width, rounded up: width 105 with 10
            // pixel cels leaves 85, so 9 tiles, the last one cut by the clip. Testing cw first
            // avoids a division by zero.
            for (int i = 0; cw > 0 && i < (m_width - cw - 1) / cw; ++i)
                middle.draw_image_part(m_track_image, cw + i * cw, ty, Rect(cw, 0, cw, ch));
            g->draw_image_part(m_track_image, m_width - cw, ty, Rect(2 * cw, 0, cw, ch));
        } else {
            const int cw = m_track_image->get_width();
            const int ch = m_track_image->get_height() / 3;
            g->draw_image_part(m_track_image, 0, 0, Rect(0, 0, cw, ch));
            Graphics middle(g);
            middle.clip_rect(0, ch, cw, m_height - 2 * ch);
            for (int i = 0; ch > 0 && i < (m_height - ch - 1) / ch; ++i)
                middle.draw_image_part(m_track_image, 0, ch + i * ch, Rect(0, ch, cw, ch));
            g->draw_image_part(m_track_image, 0, m_height - ch, Rect(0, 2 * ch, cw, ch));
        }
    }
    if (m_thumb_image) {
        if (m_horizontal)
            g->draw_image(m_thumb_image, thumb_start_(),
                          (m_height - m_thumb_image->get_height()) / 2);
        else
            g->draw_image(m_thumb_image, (m_width - m_thumb_image->get_width()) / 2,
                          thumb_start_());
    }
}

void Slider::mouse_leave() {
    // A drag can carry the pointer outside the widget and must keep its cursor.
    if (!m_dragging)
        set_cursor_(cursor_number::arrow);
}

void Slider::mouse_move(int x, int y) {
    set_cursor_(over_thumb_(x, y) ? cursor_number::dragging : cursor_number::arrow);
}

void Slider::mouse_down(int x, int y, int) {
    if (!over_thumb_(x, y)) {
        // Dividing by the whole length puts the thumb under the pointer: 150 of 200 gives 0.75,
        // and a 20 pixel thumb then covers 135 to 154. No drag starts, and the listener hears the
        // new value on release.
        set_value(m_horizontal ? static_cast<double>(x) / m_width
                               : static_cast<double>(y) / m_height);
        return;
    }
    set_cursor_(cursor_number::dragging);
    m_dragging = true;
    if (m_horizontal)
        m_rel_x = x - thumb_start_();
    else
        m_rel_y = y - thumb_start_();
}

void Slider::mouse_up(int, int) {
    m_dragging = false;
    set_cursor_(cursor_number::arrow);
    if (m_listener)
        m_listener->slider_value(m_id, m_value);
}

void Slider::mouse_drag(int x, int y) {
    if (!m_dragging)
        return;
    const int free = m_horizontal ? m_width - m_thumb_image->get_width()
                                  : m_height - m_thumb_image->get_height();
    // A thumb as long as the slider has nowhere to go.
    if (free == 0)
        return;
    // Subtracting the grab offset keeps the thumb from jumping. Grabbed at 95 with its start at
    // 90, the offset is 5; dragging to 140 gives 135 / 180 = 0.75.
    const double moved = m_horizontal ? x - m_rel_x : y - m_rel_y;
    const double value = std::clamp(moved / free, 0.0, 1.0);
    // Further movement past an end clamps to the same value and is neither reported nor redrawn.
    if (value == m_value)
        return;
    m_value = value;
    if (m_listener)
        m_listener->slider_value(m_id, m_value);
    mark_dirty_full();
}

void Slider::set_value(double value) {
    m_value = std::clamp(value, 0.0, 1.0);
    mark_dirty_full();
}

bool Slider::is_slider() {
    return true;
}

} // namespace Lumo
