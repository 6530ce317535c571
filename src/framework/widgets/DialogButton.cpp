/*
 * Draws a dialog button in its current state: the face first, then the label centred over it. The
 * face is either a cel of the component image, chosen by state, or the whole image stretched as a
 * box; without an image the base class draws everything. Any shift applied to the Graphics is
 * taken back at the end.
 */
#include "framework/widgets/DialogButton.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/widgets/system_font.h"

namespace Lumo {

namespace {

const int k_dialog_button_colors[6][3] = {
    {255, 255, 255}, // label
    {255, 255, 255}, // label under the mouse
    {0, 0, 0},       // outline
    {255, 255, 255}, // light edge
    {132, 132, 132}, // medium edge
    {212, 212, 212}, // background
};

bool empty_(const Rect& rect) {
    return rect.m_width <= 0 || rect.m_height <= 0;
}

} // namespace

DialogButton::DialogButton(Image* component_image, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), m_component_image(component_image) {
    set_colors(k_dialog_button_colors, 6);
    m_hand_cursor = true;
}

void DialogButton::draw(Graphics* g) {
    if (m_btn_no_draw)
        return;
    if (!m_component_image) {
        ButtonWidget::draw(g);
        return;
    }
    // A button without a label gets no default font, and the text part below is then skipped
    // unless a font was set.
    if (!m_font && !m_label.empty())
        m_font = create_system_font(L"Arial Unicode MS", 12, DEFAULT_CHARSET, false, false, false);

    const bool pressed = is_button_down();
    const Rect face(0, 0, m_width, m_height);
    int shift_x = 0;
    int shift_y = 0;
    // A normal rectangle with a width means the image holds cels. Disabled wins over pressed, and
    // pressed over the mouse-over fade.
    if (m_normal_rect.m_width != 0) {
        if (m_disabled && !empty_(m_disabled_rect)) {
            g->draw_image_box(m_disabled_rect, face, m_component_image);
        } else if (pressed) {
            g->draw_image_box(m_down_rect, face, m_component_image);
        } else if (m_over_alpha > 0) {
            // During the fade the normal cel lies beneath and the over cel is blended on top; 0.5
            // gives an alpha of 127. At 1 the over cel has full alpha, so the normal one is left
            // out.
            if (m_over_alpha < 1)
                g->draw_image_box(m_normal_rect, face, m_component_image);
            const bool colorize = g->get_colorize_images();
            g->set_colorize_images(true);
            g->set_color(Color(255, 255, 255, static_cast<int>(m_over_alpha * 255)));
            g->draw_image_box(m_over_rect, face, m_component_image);
            g->set_colorize_images(colorize);
        } else {
            g->draw_image_box(m_is_over ? m_over_rect : m_normal_rect, face, m_component_image);
        }
        // With cels the shift comes after the face, so only the label moves; without them, below,
        // face and label move together.
        if (pressed) {
            shift_x = m_translate_x;
            shift_y = m_translate_y;
            g->translate(shift_x, shift_y);
        }
    } else {
        if (pressed) {
            shift_x = m_translate_x;
            shift_y = m_translate_y;
            g->translate(shift_x, shift_y);
        }
        g->draw_image_box(face, m_component_image);
    }

    if (m_font) {
        g->set_font(m_font);
        g->set_color(get_color(m_is_over ? 1 : 0));
        const int x = (m_width - m_font->string_width(m_label)) / 2;
        const int ascent = m_font->get_ascent();
        // The baseline that centres the label. Height 24, ascent 12 and padding 2 give (12 + 24 -
        // 2 - 2 - 1) / 2 = 15.
        const int y = (ascent + m_height - m_font->get_ascent_padding() - ascent / 6 - 1) / 2;
        g->draw_string(m_label, x + m_text_offset_x, y + m_text_offset_y);
    }
    if (shift_x != 0 || shift_y != 0)
        g->translate(-shift_x, -shift_y);
}

} // namespace Lumo
