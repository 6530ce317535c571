/*
 * Draws a button from its hover and press state and passes mouse events on to a listener. The
 * mouse handlers mostly notify and mark the widget dirty; the look itself is worked out in draw
 * from m_is_down, m_is_over, m_disabled and m_over_alpha. update moves m_over_alpha step by step,
 * while mouse_enter and mouse_leave set its starting point. A null listener is allowed throughout.
 */
#include "framework/widgets/ButtonWidget.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/system_font.h"

#include <algorithm>

namespace Lumo {

namespace {

const int k_button_colors[6][3] = {
    {0, 0, 0},       // label
    {0, 0, 0},       // label while hovered or pressed
    {0, 0, 0},       // dark frame edge
    {255, 255, 255}, // light frame edge
    {132, 132, 132}, // inner shadow edge
    {212, 212, 212}, // background
};

// Sums of a per-update step drift below whole values; the fade ends exactly at 0 and 1.
constexpr double k_fade_epsilon = 1e-9;

} // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : m_id(id), m_listener(listener) {
    m_has_alpha = true;
    set_colors(k_button_colors, 6);
}

// The font is the button's own copy and goes with it; the images are not freed here.
ButtonWidget::~ButtonWidget() {
    delete m_font;
}

bool ButtonWidget::have_button_image(Image* image, const Rect& cel) const {
    return image != nullptr || cel.m_width != 0;
}

// A cel with a width takes precedence, and the image argument is then ignored: the part comes from
// m_button_image, or nothing is drawn when that is null.
void ButtonWidget::draw_button_image(Graphics* g, Image* image, const Rect& cel, int x, int y) {
    if (cel.m_width != 0) {
        if (m_button_image)
            g->draw_image_part(m_button_image, x, y, cel);
    } else if (image) {
        g->draw_image(image, x, y);
    }
}

// The old font is deleted before the new one is copied, so the argument must not be this button's
// own m_font. Null drops the font, and draw makes the system font again once there is a label.
void ButtonWidget::set_font(Font* font) {
    delete m_font;
    m_font = font ? font->duplicate() : nullptr;
}

// Dragging the mouse off a held button makes this false, so the pressed look goes away until the
// mouse returns.
bool ButtonWidget::is_button_down() {
    return m_is_down && m_is_over && !m_disabled;
}

void ButtonWidget::update() {
    Widget::update();
    if (m_is_down && m_is_over && m_listener)
        m_listener->button_held(m_id);
    // The fade-out waits until the button is neither hovered nor held. Ten steps of 0.1 down from
    // 1 leave a tiny remainder instead of 0, which the epsilon test turns into exactly 0, so the
    // fading and redrawing stop.
    if (!m_is_down && !m_is_over && m_over_alpha > 0) {
        if (m_over_alpha_speed > 0) {
            m_over_alpha -= m_over_alpha_speed;
            if (m_over_alpha < k_fade_epsilon)
                m_over_alpha = 0;
        } else {
            m_over_alpha = 0;
        }
        mark_dirty();
    } else if (m_is_over && m_over_alpha_fade_in_speed > 0 && m_over_alpha < 1) {
        m_over_alpha += m_over_alpha_fade_in_speed;
        if (m_over_alpha > 1.0 - k_fade_epsilon)
            m_over_alpha = 1.0;
        mark_dirty();
    }
}

void ButtonWidget::draw_label_(Graphics* g, int color_index, int shift) {
    if (!m_font)
        return;
    int label_width = m_font->string_width(m_label);
    int x = 0;
    if (m_label_justify == 0)
        x = (m_width - label_width) / 2;
    else if (m_label_justify == 1)
        x = m_width - label_width;
    int ascent = m_font->get_ascent();
    // Puts the baseline so that the text looks centred in height: with height 20 and ascent 12 it
    // is (20 + 12 - 2 - 1) / 2 = 14.
    int y = (m_height + ascent - ascent / 6 - 1) / 2;
    g->set_color(get_color(color_index));
    g->draw_string(m_label, x + shift, y + shift);
}

void ButtonWidget::draw(Graphics* g) {
    if (m_btn_no_draw)
        return;
    if (!m_font && !m_label.empty())
        m_font = create_system_font(L"Arial Unicode MS", 10, ANSI_CHARSET, false, false, false);
    g->set_font(m_font);
    bool pressed = is_button_down() != m_inverted;
    int w = m_width;
    int h = m_height;

    // The frame is used only when both the normal and the down image are null; an over or disabled
    // image alone does not prevent it.
    if (!m_button_image && !m_down_image) {
        if (!m_frame_no_draw) {
            g->set_color(get_color(5));
            g->fill_rect(0, 0, w, h);
            // Light edges at the top and left with dark ones opposite look raised. The pressed
            // branch swaps them and moves the inner shadow to the top left.
            if (!pressed) {
                g->set_color(get_color(3));
                g->fill_rect(0, 0, w - 1, 1);
                g->fill_rect(0, 0, 1, h - 1);
                g->set_color(get_color(2));
                g->fill_rect(0, h - 1, w, 1);
                g->fill_rect(w - 1, 0, 1, h);
                g->set_color(get_color(4));
                g->fill_rect(1, h - 2, w - 2, 1);
                g->fill_rect(w - 2, 1, 1, h - 2);
            } else {
                g->set_color(get_color(2));
                g->fill_rect(0, 0, w - 1, 1);
                g->fill_rect(0, 0, 1, h - 1);
                g->set_color(get_color(3));
                g->fill_rect(0, h - 1, w, 1);
                g->fill_rect(w - 1, 0, 1, h);
                g->set_color(get_color(4));
                g->fill_rect(1, 1, w - 3, 1);
                g->fill_rect(1, 1, 1, h - 3);
            }
        }
        draw_label_(g, m_is_over ? 1 : 0, pressed ? 1 : 0);
        return;
    }

    if (!pressed) {
        if (m_disabled && have_button_image(m_disabled_image, m_disabled_rect)) {
            draw_button_image(g, m_disabled_image, m_disabled_rect, 0, 0);
        } else if (m_over_alpha > 0 && have_button_image(m_over_image, m_over_rect)) {
            // While the over image is partly transparent, the normal one has to lie beneath it. An
            // opacity of 0.5 gives the alpha 127. Colorizing is switched off again so that later
            // images are not tinted.
            if (have_button_image(m_button_image, m_normal_rect) && m_over_alpha < 1)
                draw_button_image(g, m_button_image, m_normal_rect, 0, 0);
            g->set_colorize_images(true);
            g->set_color(Color(255, 255, 255, static_cast<int>(m_over_alpha * 255)));
            draw_button_image(g, m_over_image, m_over_rect, 0, 0);
            g->set_colorize_images(false);
        } else if ((m_is_over || m_is_down) && have_button_image(m_over_image, m_over_rect)) {
            draw_button_image(g, m_over_image, m_over_rect, 0, 0);
        } else if (have_button_image(m_button_image, m_normal_rect)) {
            draw_button_image(g, m_button_image, m_normal_rect, 0, 0);
        }
        draw_label_(g, m_is_over ? 1 : 0, 0);
        return;
    }

    // Without a down image, the over or normal one is drawn one pixel right and down, in step with
    // the shifted label.
    if (have_button_image(m_down_image, m_down_rect))
        draw_button_image(g, m_down_image, m_down_rect, 0, 0);
    else if (have_button_image(m_over_image, m_over_rect))
        draw_button_image(g, m_over_image, m_over_rect, 1, 1);
    else
        draw_button_image(g, m_button_image, m_normal_rect, 1, 1);
    draw_label_(g, 1, 1);
}

void ButtonWidget::set_disabled(bool disabled) {
    Widget::set_disabled(disabled);
    if (have_button_image(m_disabled_image, m_disabled_rect))
        mark_dirty();
}

// Saves redraws when hovering shows nothing new. A held button counts because its pressed look
// depends on the hover, and the size test guards the two colour lookups.
bool ButtonWidget::hover_changes_look_() const {
    return m_is_down || have_button_image(m_over_image, m_over_rect) || m_colors.size() < 2 ||
           m_colors[0] != m_colors[1];
}

void ButtonWidget::mouse_enter() {
    // Without a fade-in, what is left of a fade-out is dropped, so draw shows the over image at
    // full strength.
    if (m_over_alpha_fade_in_speed == 0 && m_over_alpha > 0)
        m_over_alpha = 0;
    if (hover_changes_look_())
        mark_dirty();
    if (m_listener)
        m_listener->button_mouse_enter(m_id);
}

void ButtonWidget::mouse_leave() {
    if (m_over_alpha_speed == 0 && m_over_alpha > 0)
        m_over_alpha = 0;
    // With no fade-in the opacity is still 0 here, so the fade-out has to start from 1. A fade-in
    // cut short at 0.4 fades out from 0.4.
    if (m_over_alpha_speed > 0 && m_over_alpha == 0)
        m_over_alpha = 1;
    if (hover_changes_look_())
        mark_dirty();
    if (m_listener)
        m_listener->button_mouse_leave(m_id);
}

void ButtonWidget::mouse_move(int x, int y) {
    if (m_listener)
        m_listener->button_mouse_move(m_id, x, y);
}

void ButtonWidget::mouse_down(int, int, int, int count) {
    if (m_listener)
        m_listener->button_press(m_id, count);
    mark_dirty();
}

void ButtonWidget::mouse_up(int, int, int, int) {
    // Releasing outside the button, or while the application lacks focus, does not count as a
    // click. The listener must not delete the button during the call, as mark_dirty still follows.
    if (m_is_over && m_widget_manager && m_widget_manager->m_app_has_focus && m_listener)
        m_listener->button_release(m_id);
    mark_dirty();
}

} // namespace Lumo
