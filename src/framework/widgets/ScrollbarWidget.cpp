/*
 * Turns a value between 0 and the range minus the page into a thumb on a track, and mouse input
 * back into a value. Presses, drags, arrow callbacks and the repeats counted in update end in
 * set_value, which stores, clamps and reports. Changes of range or page go through clamp_value,
 * which also enables or disables the bar and its arrows. Set the orientation before calling
 * resize_scrollbar, since the square arrows it lays out determine the track length.
 */
#include "framework/widgets/ScrollbarWidget.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/ScrollbuttonWidget.h"

#include <algorithm>

namespace Lumo {

namespace {

const Color k_track(232, 232, 232);
const Color k_pressed_track(48, 48, 48);

// A held control steps once more when its counter passes this many updates.
constexpr int k_repeat_delay = 24;
// The counter a held track returns to after a page, so it pages every fifth update.
constexpr int k_page_repeat_reset = 20;

} // namespace

ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener)
    : m_up_button(new ScrollbuttonWidget(0, this, 0)),
      m_down_button(new ScrollbuttonWidget(1, this, 0)), m_id(id), m_listener(listener) {
    set_disabled(true);
    m_up_button->set_disabled(true);
    m_down_button->set_disabled(true);
    add_widget(m_up_button);
    add_widget(m_down_button);
}

ScrollbarWidget::~ScrollbarWidget() {
    remove_all_widgets(true, false);
}

void ScrollbarWidget::update() {
    Widget::update();
    if (m_pressed_area == 0)
        return;
    const int wanted = m_pressed_area == 1 ? -1 : 1;
    // The hold ends when the thumb reaches the pointer or the pointer changes sides, which keeps
    // paging from swinging back and forth. A new press is needed to go on.
    if (get_area_at(m_last_x, m_last_y) != wanted) {
        m_pressed_area = 0;
        mark_dirty();
        return;
    }
    // The press itself has already moved one page; the 25th update moves the next, and the counter
    // then goes on from 20.
    if (++m_page_repeat > k_repeat_delay) {
        set_value(m_value + wanted * m_page_size);
        m_page_repeat = k_page_repeat_reset;
    }
}

void ScrollbarWidget::draw(Graphics* g) {
    const int t = get_thumb_size();
    const int p = get_thumb_position();
    const int breadth = m_horizontal ? m_height : m_width;
    const int length = m_horizontal ? m_width : m_height;
    // Rectangles along the bar, turned for a horizontal one.
    auto along = [&](int start, int size) {
        return m_horizontal ? Rect(start, 0, size, breadth) : Rect(0, start, breadth, size);
    };
    g->set_color(m_pressed_area == 1 ? k_pressed_track : k_track);
    g->fill_rect(along(0, p));
    if (t > 0) {
        Rect thumb = along(p, t);
        draw_thumb(g, thumb.m_x, thumb.m_y, thumb.m_width, thumb.m_height);
    }
    g->set_color(m_pressed_area == 2 ? k_pressed_track : k_track);
    g->fill_rect(along(p + t, length - p - t));
}

void ScrollbarWidget::mouse_down(int x, int y, int, int) {
    if (m_disabled)
        return;
    switch (get_area_at(x, y)) {
    case -1:
        set_value(m_value - m_page_size);
        m_pressed_area = 1;
        m_page_repeat = 0;
        break;
    case 0:
        m_dragging = true;
        m_drag_thumb_pos = get_thumb_position();
        m_drag_x = x;
        m_drag_y = y;
        break;
    default:
        set_value(m_value + m_page_size);
        m_pressed_area = 2;
        m_page_repeat = 0;
        break;
    }
    m_last_x = x;
    m_last_y = y;
}

void ScrollbarWidget::mouse_up(int, int, int, int) {
    m_pressed_area = 0;
    m_dragging = false;
    mark_dirty();
}

void ScrollbarWidget::mouse_drag(int x, int y) {
    // Measured from where the drag began, so rounding does not add up: a thumb at 30 grabbed at 35
    // goes to 45 when the pointer is at 50.
    if (m_dragging)
        set_thumb_position(m_horizontal ? m_drag_thumb_pos + x - m_drag_x
                                        : m_drag_thumb_pos + y - m_drag_y);
    m_last_x = x;
    m_last_y = y;
}

void ScrollbarWidget::set_invisible_if_no_scroll(bool invisible) {
    m_invisible_if_no_scroll = invisible;
    if (!invisible)
        return;
    set_visible(false);
    m_up_button->set_visible(false);
    m_down_button->set_visible(false);
}

void ScrollbarWidget::set_max_value(double max_value) {
    m_max_value = max_value;
    clamp_value();
    mark_dirty();
}

void ScrollbarWidget::set_page_size(double page_size) {
    m_page_size = page_size;
    clamp_value();
    mark_dirty();
}

void ScrollbarWidget::set_value(double value) {
    m_value = value;
    clamp_value();
    // clamp_value has already reported if it changed the value, so a listener can hear the same
    // number twice in a row.
    if (m_listener)
        m_listener->scroll_position(m_id, m_value);
    mark_dirty();
}

void ScrollbarWidget::set_horizontal(bool horizontal) {
    m_horizontal = horizontal;
    m_up_button->m_horizontal = horizontal;
    m_down_button->m_horizontal = horizontal;
}

void ScrollbarWidget::resize_scrollbar(int x, int y, int width, int height) {
    resize(x, y, width, height);
    if (m_horizontal) {
        m_up_button->resize(0, 0, height, height);
        m_down_button->resize(width - height, 0, height, height);
    } else {
        m_up_button->resize(0, 0, width, width);
        m_down_button->resize(0, height - width, width, width);
    }
}

bool ScrollbarWidget::at_bottom() {
    return m_max_value - m_page_size - m_value <= 1.0;
}

void ScrollbarWidget::go_to_bottom() {
    m_value = m_max_value - m_page_size;
    clamp_value();
    set_value(m_value);
}

void ScrollbarWidget::draw_thumb(Graphics* g, int x, int y, int width, int height) {
    draw_scroll_bevel(g, x, y, width, height);
}

int ScrollbarWidget::get_track_size() {
    return (m_horizontal ? m_width : m_height) - 2 * m_up_button->m_width;
}

// A 168 pixel track with a page of 5 in a range of 20 gives a 42 pixel thumb; 8 is the smallest. A
// page larger than the range gives 0, and draw then leaves the thumb out.
int ScrollbarWidget::get_thumb_size() {
    if (m_page_size > m_max_value)
        return 0;
    const int track = get_track_size();
    // An empty range (a new bar) shows nothing to scroll, as a range of exactly one page does.
    const double share = m_max_value == 0 ? 1.0 : m_page_size / m_max_value;
    return std::max(8, static_cast<int>(track * share + 0.5));
}

int ScrollbarWidget::get_thumb_position() {
    const int b = m_up_button->m_width;
    if (m_max_value <= m_page_size)
        return b;
    const int free = get_track_size() - get_thumb_size();
    // With that 42 pixel thumb and 16 pixel arrows, value 5 gives 126 * 5 / 15 + 16 = 58. The
    // return above keeps the divisor positive.
    return static_cast<int>(free * m_value / (m_max_value - m_page_size) + 0.5) + b;
}

void ScrollbarWidget::clamp_value() {
    const double old = m_value;
    // Upper limit first, then 0: when the page exceeds the range the upper limit is negative, and
    // the second test brings the value back to 0.
    if (m_value > m_max_value - m_page_size)
        m_value = m_max_value - m_page_size;
    if (m_value < 0)
        m_value = 0;
    const bool enabled = m_page_size < m_max_value;
    set_disabled(!enabled);
    m_up_button->set_disabled(!enabled);
    m_down_button->set_disabled(!enabled);
    if (m_invisible_if_no_scroll) {
        set_visible(enabled);
        m_down_button->set_visible(enabled);
        m_up_button->set_visible(enabled);
    }
    if (m_value != old && m_listener)
        m_listener->scroll_position(m_id, m_value);
}

void ScrollbarWidget::set_thumb_position(int position) {
    const int free = get_track_size() - get_thumb_size();
    // A thumb that fills the track has nowhere to go.
    if (free == 0)
        return;
    // The inverse of get_thumb_position: 58 gives 42 * 15 / 126 = 5. Positions beyond the track
    // are left for set_value to clamp.
    set_value((position - m_up_button->m_width) * (m_max_value - m_page_size) / free);
}

// Looks at the coordinate along the bar alone, so a pointer that slides off sideways while held
// keeps its area.
int ScrollbarWidget::get_area_at(int x, int y) {
    const int c = m_horizontal ? x : y;
    const int p = get_thumb_position();
    if (c < p)
        return -1;
    if (c < p + get_thumb_size())
        return 0;
    return 1;
}

void ScrollbarWidget::step_line_(int id) {
    set_value(id == 0 ? m_value - 1 : m_value + 1);
}

void ScrollbarWidget::button_press(int id) {
    m_line_repeat = 0;
    step_line_(id);
}

void ScrollbarWidget::button_held(int id) {
    // The counter goes back to the limit itself, so from the 25th call on the arrow steps at each
    // call.
    if (++m_line_repeat > k_repeat_delay) {
        step_line_(id);
        m_line_repeat = k_repeat_delay;
    }
}

} // namespace Lumo
