/*
 * Lays out and draws a message box and turns the release of a button into an answer. The buttons
 * are added to the widget manager itself, not to the box, so the manager callbacks and resize must
 * carry them along with it. A release reaches button_release, which stores m_result and tells the
 * listener; wait_for_result watches that field between steps of the application's loop.
 * get_preferred_height and draw walk the same parts with matching gaps, so a change to one needs
 * the same change in the other.
 */
#include "framework/widgets/Dialog.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/system_font.h"

#include <algorithm>

namespace Lumo {

namespace {

const int k_dialog_colors[7][3] = {
    {255, 255, 255}, // header
    {255, 255, 0},   // lines
    {255, 255, 255}, // footer
    {255, 255, 255}, // button label
    {255, 255, 255}, // button label under the mouse
    {80, 80, 80},    // background
    {255, 255, 255}, // outline
};

} // namespace

Dialog::Dialog(Image* component_image, Image* button_image, int id, bool modal,
               const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
               int button_mode)
    : m_dialog_listener(g_app), m_component_image(component_image), m_dialog_header(header),
      m_dialog_footer(footer), m_dialog_lines(lines), m_button_mode(button_mode),
      m_button_height(button_image ? button_image->get_height() : 24), m_id(id), m_is_modal(modal) {
    auto make_button = [&](int button_id, const std::wstring& label) {
        auto* button = new DialogButton(button_image, button_id, this);
        button->m_label = label;
        return button;
    };
    if (button_mode == 1) {
        m_yes_button = make_button(k_first_button_id, k_dialog_yes_text);
        m_no_button = make_button(k_second_button_id, k_dialog_no_text);
    } else if (button_mode == 2) {
        m_yes_button = make_button(k_first_button_id, k_dialog_ok_text);
        m_no_button = make_button(k_second_button_id, k_dialog_cancel_text);
    } else if (button_mode == 3) {
        // The footer becomes the label here, which is why draw and get_preferred_height leave the
        // footer line out in mode 3.
        m_yes_button = make_button(k_first_button_id, footer);
    }
    m_has_transparencies = true;
    m_has_alpha = true;
    m_zorder = 1;
    set_colors(k_dialog_colors, 7);
    // Without a button image the labels turn black. These calls go through Dialog::set_color,
    // which hands colours 3 and 4 on to the buttons, so the buttons must already exist.
    if (!button_image) {
        set_color(3, Color(0, 0, 0));
        set_color(4, Color(0, 0, 0));
    }
}

Dialog::~Dialog() {
    delete m_yes_button;
    delete m_no_button;
    delete m_header_font;
    delete m_lines_font;
}

// Called before each measuring or drawing. A font set to null by set_header_font or set_lines_font
// is replaced by the default here at the next use.
void Dialog::ensure_fonts_() {
    if (!m_header_font)
        m_header_font =
            create_system_font(L"Arial Unicode MS", 14, ANSI_CHARSET, false, false, false);
    if (!m_lines_font)
        m_lines_font =
            create_system_font(L"Arial Unicode MS", 12, ANSI_CHARSET, false, false, false);
}

int Dialog::left_insets_() const {
    return m_background_insets.m_left + m_content_insets.m_left;
}
int Dialog::top_insets_() const {
    return m_background_insets.m_top + m_content_insets.m_top;
}
int Dialog::bottom_insets_() const {
    return m_background_insets.m_bottom + m_content_insets.m_bottom;
}
int Dialog::side_insets_() const {
    return left_insets_() + m_background_insets.m_right + m_content_insets.m_right;
}

void Dialog::set_button_font(Font* font) {
    for (DialogButton* button : {m_yes_button, m_no_button})
        if (button)
            button->set_font(font);
}

void Dialog::set_header_font(Font* font) {
    delete m_header_font;
    m_header_font = font ? font->duplicate() : nullptr;
}

void Dialog::set_lines_font(Font* font) {
    delete m_lines_font;
    m_lines_font = font ? font->duplicate() : nullptr;
}

// Sums the insets, the parts that have content and the gaps between them. With content insets of
// 24, no background insets, no text and a 24 pixel button it gives 48 + 24 + 8 = 80.
int Dialog::get_preferred_height(int width) {
    ensure_fonts_();
    int height = top_insets_() + bottom_insets_();
    bool counted = false; // something stands above the next part
    if (!m_dialog_header.empty() && m_header_font) {
        height += m_header_font->get_height() - m_header_font->get_ascent_padding();
        counted = true;
    }
    if (!m_dialog_lines.empty() && m_lines_font) {
        if (counted)
            height += m_space_after_header;
        // A Graphics without an image serves only to measure. The width, 4 less than the space
        // between the insets, is the one draw wraps in; a different width here would break the
        // lines elsewhere and give a wrong height.
        Graphics g(static_cast<Image*>(nullptr));
        g.set_font(m_lines_font);
        height += get_word_wrapped_height(&g, width - side_insets_() - 4, m_dialog_lines,
                                          m_lines_font->get_line_spacing() + m_line_spacing_offset);
        counted = true;
    }
    if (!m_dialog_footer.empty() && m_button_mode != 3 && m_header_font) {
        if (counted)
            height += 8;
        height += m_header_font->get_line_spacing();
        counted = true;
    }
    if (m_yes_button) {
        if (counted)
            height += 8;
        // resize stands the buttons directly on the bottom insets, so this extra 8 also ends up as
        // space above them.
        height += m_button_height + 8;
    }
    return height;
}

bool Dialog::is_modal() {
    return m_is_modal;
}

// Each turn runs one application step before the result is tested, so at least one step runs even
// if an answer is already stored. The loop also ends when the step returns false or the dialog has
// no manager any more.
int Dialog::wait_for_result(bool auto_kill) {
    LumoAppBase* app = g_app;
    while (app && app->update_app_step(nullptr) && m_widget_manager && m_result == INT_MAX) {
    }
    // m_result is read after this call, so the dialog object has to outlive the kill.
    if (auto_kill && app)
        app->kill_dialog_by_id(m_id);
    return m_result;
}

// The has_widget test keeps a button from being added a second time if it is already in the
// manager.
void Dialog::added_to_manager(WidgetManager* manager) {
    Widget::added_to_manager(manager);
    for (DialogButton* button : {m_yes_button, m_no_button})
        if (button && !manager->has_widget(button))
            manager->add_widget(button);
}

// Descendants hear of a removal twice; the buttons leave only once.
void Dialog::removed_from_manager(WidgetManager* manager) {
    Widget::removed_from_manager(manager);
    for (DialogButton* button : {m_yes_button, m_no_button})
        if (button && manager->has_widget(button))
            manager->remove_widget(button);
}

// The buttons stand beside the dialog in the manager's order, so they are put back in front of it
// whenever that order changes; otherwise the box would be drawn over them.
void Dialog::order_changed() {
    if (!m_widget_manager)
        return;
    for (DialogButton* button : {m_yes_button, m_no_button})
        if (button && m_widget_manager->has_widget(button))
            m_widget_manager->put_in_front(button, this);
}

void Dialog::update() {
    Widget::update();
}

void Dialog::draw(Graphics* g) {
    ensure_fonts_();
    if (m_component_image) {
        g->draw_image_box(Rect(m_background_insets.m_left, m_background_insets.m_top,
                               m_width - m_background_insets.m_left - m_background_insets.m_right,
                               m_height - m_background_insets.m_top - m_background_insets.m_bottom),
                          m_component_image);
    } else {
        g->set_color(get_color(6));
        g->draw_rect(12, 12, m_width - 25, m_height - 25);
        g->set_color(get_color(5));
        g->fill_rect(13, 13, m_width - 26, m_height - 26);
        // The shadow is two half-transparent strips. The right one ends at m_height - 12, just
        // where the bottom one starts, so they don't overlap and the corner is no darker than the
        // rest.
        g->set_color(Color(0, 0, 0, 128));
        g->fill_rect(m_width - 12, 24, 12, m_height - 36);
        g->fill_rect(24, m_height - 12, m_width - 24, 12);
    }

    // From here y runs down the box: to the header's baseline, then past its descent and the gap,
    // then by the height of the wrapped lines, then to the footer's baseline.
    int y = top_insets_();
    if (!m_dialog_header.empty() && m_header_font) {
        y += m_header_font->get_ascent() - m_header_font->get_ascent_padding();
        g->set_font(m_header_font);
        g->set_color(get_color(0));
        write_centered_line(g, y, m_dialog_header);
        y += m_header_font->get_height() - m_header_font->get_ascent();
        y += m_space_after_header;
    }
    if (m_lines_font) {
        g->set_font(m_lines_font);
        g->set_color(get_color(1));
        y += write_word_wrapped(
            g, Rect(left_insets_() + 2, y, m_width - side_insets_() - 4, m_height - y),
            m_dialog_lines, m_lines_font->get_line_spacing() + m_line_spacing_offset, m_text_align);
    }
    if (!m_dialog_footer.empty() && m_button_mode != 3 && m_header_font) {
        y += 8 + m_header_font->get_line_spacing();
        g->set_font(m_header_font);
        g->set_color(get_color(2));
        write_centered_line(g, y, m_dialog_footer);
    }
}

void Dialog::set_color(int index, const Color& color) {
    Widget::set_color(index, color);
    for (DialogButton* button : {m_yes_button, m_no_button}) {
        if (!button)
            continue;
        if (index == 3)
            button->set_color(0, color);
        else if (index == 4)
            button->set_color(1, color);
    }
}

// Button positions are in the manager's coordinates, hence the added x and y. For x 100, width
// 300, side insets of 24 and a gap of 8, each button is (300 - 48 - 8) / 2 = 122 wide; they start
// at 124 and 254, and the second ends at 376, the inner right edge.
void Dialog::resize(int x, int y, int width, int height) {
    Widget::resize(x, y, width, height);
    const int top =
        y + height - m_content_insets.m_bottom - m_background_insets.m_bottom - m_button_height;
    const int left = x + left_insets_();
    if (m_yes_button && m_no_button) {
        const int button_width =
            (width - side_insets_() - 2 * m_button_side_spacing - m_button_horiz_spacing) / 2;
        const int first_x = left + m_button_side_spacing;
        m_yes_button->resize(first_x, top, button_width, m_button_height);
        m_no_button->resize(first_x + button_width + m_button_horiz_spacing, top, button_width,
                            m_button_height);
    } else if (m_yes_button) {
        m_yes_button->resize(left, top, width - side_insets_(), m_button_height);
    }
}

void Dialog::mouse_down(int x, int y, int, int count) {
    // Only a single click starts a drag.
    if (count != 1)
        return;
    if (g_app)
        g_app->set_cursor(2);
    m_dragging = true;
    m_drag_x = x;
    m_drag_y = y;
}

void Dialog::mouse_up(int, int, int, int) {
    m_dragging = false;
    if (g_app)
        g_app->set_cursor(0);
}

// Moves the box so that the grab point stays under the mouse. With a manager 800 wide and a dialog
// 300 wide, x stays between -8 and 508. The upper bound is applied last, so a dialog too wide for
// the manager is held at that bound.
void Dialog::mouse_drag(int x, int y) {
    if (!m_dragging || !m_widget_manager)
        return;
    const int manager_width = m_widget_manager->m_width;
    const int manager_height = m_widget_manager->m_height;
    // Up to 8 pixels of the dialog may leave the manager on any side.
    const int new_x = std::min(std::max(m_x + x - m_drag_x, -8), manager_width - m_width + 8);
    const int new_y = std::min(std::max(m_y + y - m_drag_y, -8), manager_height - m_height + 8);
    // The mouse position in the manager has to be taken before resize changes m_x and m_y.
    const int mouse_x = m_x + x;
    const int mouse_y = m_y + y;
    resize(new_x, new_y, m_width, m_height);
    // When the box was stopped at an edge, the grab point moves to where the mouse now is, but
    // stays at least 8 pixels inside the dialog.
    m_drag_x = std::min(std::max(mouse_x - new_x, 8), m_width - 9);
    m_drag_y = std::min(std::max(mouse_y - new_y, 8), m_height - 9);
}

void Dialog::button_press(int id) {
    if ((id == k_first_button_id || id == k_second_button_id) && m_dialog_listener)
        m_dialog_listener->dialog_button_press(m_id, id);
}

void Dialog::button_release(int id) {
    if (id != k_first_button_id && id != k_second_button_id)
        return;
    // Stored before the listener is told, so the answer already stands while the listener runs.
    // This is what ends wait_for_result.
    m_result = id;
    if (m_dialog_listener)
        m_dialog_listener->dialog_button_release(m_id, id);
}

void Dialog::button_held(int) {}

} // namespace Lumo
