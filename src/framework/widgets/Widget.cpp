/*
 * Supplies the default behaviour that concrete widgets override piece by piece. State setters
 * change a field, mark the area for redraw and, where the pointer may now be over something else,
 * have the manager look at the mouse again. Mouse buttons arrive as a compact click code and are
 * forwarded to a more detailed form, so an override of the compact form stops that forwarding
 * unless it calls the base. Without a manager a widget still keeps its state, and the steps that
 * need one are skipped.
 */
#include "framework/widgets/Widget.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/keys.h"

#include <cstdlib>
#include <string>

namespace Lumo {

namespace {

// Restores the context's colour-code switch after a text helper turned it on.
class ColoredStringSwitch {
public:
    // The old setting is read before the switch is turned on, so nested helpers each put back what
    // they found.
    explicit ColoredStringSwitch(Graphics* g) : m_g(g), m_was(g->m_write_colored_string) {
        g->m_write_colored_string = true;
    }
    ~ColoredStringSwitch() { m_g->m_write_colored_string = m_was; }
    // A copy would restore the switch a second time, at the wrong moment.
    ColoredStringSwitch(const ColoredStringSwitch&) = delete;
    ColoredStringSwitch& operator=(const ColoredStringSwitch&) = delete;

private:
    Graphics* m_g;
    bool m_was;
};

} // namespace

Widget::Widget() = default;

Widget::~Widget() = default;

void Widget::order_changed() {}

void Widget::set_visible(bool visible) {
    if (m_visible == visible)
        return;
    m_visible = visible;
    // Showing needs the widget and what overlaps it redrawn; hiding also uncovers what lies below,
    // hence the full mark.
    if (visible)
        mark_dirty();
    else
        mark_dirty_full();
    if (m_widget_manager)
        m_widget_manager->refresh_mouse();
}

void Widget::set_colors(const int (*colors)[4], int count) {
    m_colors.clear();
    for (int i = 0; i < count; ++i)
        set_color(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    // Each set_color call already marks the widget; this one covers a count of 0, which just
    // empties the table.
    mark_dirty();
}

void Widget::set_colors(const int (*colors)[3], int count) {
    m_colors.clear();
    for (int i = 0; i < count; ++i)
        set_color(i, Color(colors[i][0], colors[i][1], colors[i][2], 255));
    mark_dirty();
}

// Grows the table as needed: setting index 3 in an empty table also creates entries 0 to 2 with
// the default colour. Negative indexes are ignored.
void Widget::set_color(int index, const Color& color) {
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= m_colors.size())
        m_colors.resize(static_cast<std::size_t>(index) + 1, Color());
    m_colors[static_cast<std::size_t>(index)] = color;
    mark_dirty();
}

Color Widget::get_color(int index, const Color& fallback) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_colors.size())
        return fallback;
    return m_colors[static_cast<std::size_t>(index)];
}

// The reference points into the table, so it must not be kept across a call that grows or clears
// the table. The fallback is static and stays valid.
const Color& Widget::get_color(int index) {
    static const Color s_black;
    if (index < 0 || static_cast<std::size_t>(index) >= m_colors.size())
        return s_black;
    return m_colors[static_cast<std::size_t>(index)];
}

void Widget::set_disabled(bool disabled) {
    if (m_disabled == disabled)
        return;
    m_disabled = disabled;
    // The manager must let go of a widget that no longer takes mouse input.
    if (disabled && m_widget_manager)
        m_widget_manager->forget_widget(this);
    mark_dirty();
    // A pointer resting over the widget sends no new movement, so its last position is replayed to
    // make the enabled widget react at once.
    if (!disabled && m_widget_manager &&
        contains(m_widget_manager->m_last_mouse_x, m_widget_manager->m_last_mouse_y))
        m_widget_manager->track_mouse(m_widget_manager->m_last_mouse_x,
                                      m_widget_manager->m_last_mouse_y);
}

void Widget::show_hand_cursor(bool on) {
    if (m_widget_manager && m_widget_manager->m_app)
        m_widget_manager->m_app->set_cursor(on ? 1 : 0);
}

void Widget::resize(const Rect& rect) {
    resize(rect.m_x, rect.m_y, rect.m_width, rect.m_height);
}

void Widget::resize(int x, int y, int width, int height) {
    if (m_x == x && m_y == y && m_width == width && m_height == height)
        return;
    // This must come before the fields change, because the mark is computed from the old
    // rectangle, which the move uncovers.
    mark_dirty_full();
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    // The mark of the old area left the widget dirty, which would stop this mark at once; what
    // lies over (or, when translucent, under) the new area must be redrawn as well.
    m_dirty = false;
    mark_dirty();
    if (m_widget_manager)
        m_widget_manager->refresh_mouse();
}

// Goes through the virtual resize, so an override of that one also sees plain moves.
void Widget::move(int x, int y) {
    resize(x, y, m_width, m_height);
}

bool Widget::wants_focus() {
    return m_wants_focus;
}

// Drops the priority, so a widget with a single overlay can override the simpler form.
void Widget::draw_overlay(Graphics* g, int) {
    draw_overlay(g);
}

void Widget::draw_overlay(Graphics*) {}

void Widget::got_focus() {
    m_has_focus = true;
}

void Widget::lost_focus() {
    m_has_focus = false;
}

void Widget::key_char(wchar_t) {}

// Handles Tab alone; an override that does not call this one loses Tab navigation. Where no
// neighbour is set in the chosen direction, the focus stays put.
void Widget::key_down(int key) {
    if (key != win::VK_TAB || !m_widget_manager)
        return;
    Widget* next = m_widget_manager->m_keys_down[win::VK_SHIFT] ? m_tab_prev : m_tab_next;
    if (next)
        m_widget_manager->set_focus(next);
}

void Widget::key_up(int) {}

void Widget::mouse_enter() {}

void Widget::mouse_leave() {}

void Widget::mouse_move(int, int) {}

void Widget::mouse_down(int, int, int, int) {}

// Code 2 becomes button 0 with count 2, code -2 button 1 with count 2, and code 3 button 2 with
// count 1.
void Widget::mouse_down(int x, int y, int code) {
    if (code == 3)
        mouse_down(x, y, 2, 1);
    else if (code < 0)
        mouse_down(x, y, 1, -code);
    else
        mouse_down(x, y, 0, code);
}

void Widget::mouse_up(int, int, int, int) {}

void Widget::mouse_up(int x, int y, int code) {
    // The plain form runs first and for every button; widgets that do not care which button was
    // released override that one.
    mouse_up(x, y);
    if (code == 3)
        mouse_up(x, y, 2, 1);
    else if (code < 0)
        mouse_up(x, y, 1, -code);
    else
        mouse_up(x, y, 0, code);
}

void Widget::mouse_up(int, int) {}

void Widget::mouse_drag(int, int) {}

void Widget::mouse_wheel(int) {}

bool Widget::is_point_visible(int, int) {
    return true;
}

// Takes y as the baseline and returns the box around text and shadow. With a width of 100, text 40
// wide, y 20, ascent 10, font height 12 and offset (2, 2), the box is (30, 10, 42, 14). A negative
// offset moves its left or top edge outward instead.
Rect Widget::write_centered_line(Graphics* g, int y, const std::wstring& text,
                                 const Color& text_color, const Color& shadow_color,
                                 const Point& offset) {
    Font* font = g->get_font();
    if (!font)
        return Rect();
    int width = font->string_width(text);
    int x = (m_width - width) / 2;
    // The shadow is drawn first so that the text covers it where they overlap.
    g->set_color(shadow_color);
    g->draw_string(text, x + offset.m_x, y + offset.m_y);
    g->set_color(text_color);
    g->draw_string(text, x, y);
    return Rect(x + std::min(offset.m_x, 0), y + std::min(offset.m_y, 0) - font->get_ascent(),
                width + std::abs(offset.m_x), font->get_height() + std::abs(offset.m_y));
}

Rect Widget::write_centered_line(Graphics* g, int y, const std::wstring& text) {
    Font* font = g->get_font();
    if (!font)
        return Rect();
    int width = font->string_width(text);
    int x = (m_width - width) / 2;
    g->draw_string(text, x, y);
    return Rect(x, y - font->get_ascent(), width, font->get_height());
}

int Widget::write_string(Graphics* g, const std::wstring& text, int x, int y, int width,
                         int justification, bool draw, int start, int length) {
    ColoredStringSwitch colored(g);
    return g->write_string(text, x, y, width, justification, draw, start, length, -1);
}

int Widget::write_word_wrapped(Graphics* g, const Rect& rect, const std::wstring& text,
                               int line_spacing, int justification) {
    ColoredStringSwitch colored(g);
    return g->write_word_wrapped(rect, text, line_spacing, justification, nullptr, -1, nullptr);
}

int Widget::get_word_wrapped_height(Graphics* g, int width, const std::wstring& text,
                                    int line_spacing) {
    return g->get_word_wrapped_height(width, text, line_spacing, nullptr);
}

// 1234 passes 10, 100 and 1000 and gives 4; 0 and negative numbers give 1. The power is a long
// long because for the largest int values it has to go beyond the int range.
int Widget::count_digits(int n) {
    int count = 1;
    for (long long power = 10; power <= n; power *= 10)
        ++count;
    return count;
}

// With 8 pixel cels, spacing 1 and x = 10, the digits of 305 start at 10, 19 and 28.
int Widget::draw_digits(Graphics* g, int n, int x, int y, Image* strip, int spacing) {
    // Negative numbers have no digits in the strip.
    if (n < 0 || !strip)
        return 0;
    int cel_width = strip->get_width() / 10;
    std::string digits = std::to_string(n);
    int count = count_digits(n);
    for (int j = 0; j < count; ++j) {
        int digit = digits[static_cast<std::size_t>(j)] - '0';
        int at = x + j * (spacing + cel_width);
        // Each digit gets its own context, so one digit's clip does not restrict the next.
        Graphics clipped(g);
        clipped.clip_rect(at, y, cel_width, strip->get_height());
        // Shifts the whole strip left until the wanted cel lies in the clip: a 3 drawn at 10 with
        // 8 pixel cels puts the strip at -14.
        clipped.draw_image(strip, at - cel_width * digit, y);
    }
    return count;
}

// The right and bottom edges are excluded, so of two widgets side by side just one contains a
// point on their border.
bool Widget::contains(int x, int y) {
    return x >= m_x && x < m_x + m_width && y >= m_y && y < m_y + m_height;
}

// Given in the parent's coordinates, as the hit test in find_widget_at_ expects.
Rect Widget::get_inset_rect() {
    return Rect(m_x + m_insets.m_left, m_y + m_insets.m_top,
                m_width - m_insets.m_left - m_insets.m_right,
                m_height - m_insets.m_top - m_insets.m_bottom);
}

} // namespace Lumo
