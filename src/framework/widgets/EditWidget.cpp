/*
 * Edits one line of text. Characters and keys both end in process_key, which changes the text,
 * applies the length limits, scrolls the cursor into view and then lets the listener refuse the
 * result. The cursor, the selection anchor and the first visible character are indices into the
 * text, with an anchor of -1 for no selection; the selection runs between anchor and cursor.
 * Drawing, mouse hits and word moves work on the display text, which has the same length as the
 * real one but may be masked.
 */
#include "framework/widgets/EditWidget.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/services/text/strings.h"
#include "framework/widgets/EditListener.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/system_font.h"
#include "platform/win32/caret.h"
#include "platform/win32/keys.h"

#include <algorithm>
#include <memory>

namespace Lumo {

namespace {

const int k_edit_colors[5][3] = {
    {255, 255, 255}, // background
    {0, 0, 0},       // outline
    {0, 0, 0},       // text
    {0, 0, 0},       // selection and cursor
    {255, 255, 255}, // text inside the selection
};

// Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22, X is 24 and Z
// is 26.
constexpr wchar_t k_copy = 3;
constexpr wchar_t k_paste = 22;
constexpr wchar_t k_cut = 24;
constexpr wchar_t k_undo = 26;

// The text stands this far inside the frame, and the cursor scrolls into view this far from it.
constexpr int k_text_inset = 4;
// The system caret keeps this far from the screen's edges.
constexpr int k_caret_margin = 10;

} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : m_id(id), m_listener(listener) {
    set_colors(k_edit_colors, 5);
}

EditWidget::~EditWidget() {
    delete m_font;
    clear_width_check_fonts();
}

// Null while the widget is in no manager, so callers test it.
LumoAppBase* EditWidget::app_() const {
    return m_widget_manager ? m_widget_manager->m_app : nullptr;
}

Font* EditWidget::font_() {
    if (!m_font)
        m_font = create_system_font(L"Arial Unicode MS", 10, ANSI_CHARSET, false, false, false);
    return m_font;
}

// Clamps both ends, so an index that has run past the text does no harm: an end of 7 in a text of
// 5 characters measures up to 5.
int EditWidget::text_width_(const std::wstring& text, int begin, int end) {
    const int size = static_cast<int>(text.size());
    begin = std::clamp(begin, 0, size);
    end = std::clamp(end, begin, size);
    return font_()->string_width(
        text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

bool EditWidget::has_selection_() const {
    return m_selection_anchor != -1 && m_selection_anchor != m_cursor_pos;
}

// Puts the ends in order whichever way the selection was made: anchor 5 and cursor 2 give 2 to 5.
// Ask has_selection_ first, since an anchor of -1 would be taken as 0.
std::pair<int, int> EditWidget::selection_range_() const {
    const int size = static_cast<int>(m_text.size());
    const int a = std::clamp(m_selection_anchor, 0, size);
    const int b = std::clamp(m_cursor_pos, 0, size);
    return {std::min(a, b), std::max(a, b)};
}

void EditWidget::remove_selection_() {
    auto [start, end] = selection_range_();
    m_text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    m_cursor_pos = start;
    m_selection_anchor = -1;
}

bool EditWidget::accepts_char_(wchar_t ch) {
    // Control characters follow their own key-downs (Backspace, Return, Tab); they are no text.
    if (ch < 32)
        return false;
    // A character that the font gives no width would be invisible in the field, so it is refused
    // before the listener is asked.
    if (font_()->char_width(ch) < 1)
        return false;
    return !m_listener || m_listener->allow_char(m_id, ch);
}

// An opaque background paints over the old pixels; through any other one, what lies behind shows,
// so the full marking is used.
void EditWidget::mark_dirty() {
    if (get_color(0).m_alpha == 255)
        WidgetContainer::mark_dirty();
    else
        mark_dirty_full();
}

void EditWidget::update() {
    Widget::update();
    if (!m_has_focus)
        return;
    if (LumoAppBase* app = app_(); app && app->m_tablet)
        update_caret_pos();
    // The cursor toggles once the count exceeds the delay: with a delay of 40, at the 41st update.
    if (++m_blink_count > m_blink_delay) {
        mark_dirty();
        m_blink_count = 0;
        m_caret_visible = !m_caret_visible;
    }
}

// Draws the text twice: once in the plain colour, then again clipped to the strip of the selection
// or cursor, in the inverted colours. A character cut by the strip's edge thus changes colour
// exactly there.
void EditWidget::draw(Graphics* g) {
    Font* font = font_();
    const std::wstring& d = get_display_text();
    // The text may have become shorter than the scroll position, and substr throws when it starts
    // beyond the end.
    const int left = std::min(m_left_pos, static_cast<int>(d.size()));
    const std::wstring shown = d.substr(static_cast<std::size_t>(left));
    g->set_color(get_color(0));
    g->fill_rect(0, 0, m_width, m_height);
    const int text_top = (m_height - font->get_height()) / 2;
    const int text_y = text_top + font->get_ascent();

    {
        // A Graphics of its own keeps the clip and font away from g, which draws the frame later.
        std::unique_ptr<Graphics> text_g(g->create());
        text_g->set_font(font);
        text_g->clip_rect(k_text_inset, 0, m_width - 2 * k_text_inset, m_height);
        text_g->set_color(get_color(2));
        text_g->draw_string(shown, k_text_inset, text_y);
    }
    {
        const int left_width = text_width_(d, 0, left);
        int cx = text_width_(d, 0, m_cursor_pos) - left_width;
        // Without a selection the strip is the cursor, 2 pixels wide. In the hidden phase cx moves
        // by 2 as well, so the strip has no width: 30 to 32 becomes 32 to 32.
        int hx = has_selection_() ? text_width_(d, 0, m_selection_anchor) - left_width : cx + 2;
        if (!m_caret_visible)
            cx += 2;
        const int limit = std::max(0, m_width - 2 * k_text_inset);
        cx = std::clamp(cx, 0, limit);
        hx = std::clamp(hx, 0, limit);
        std::unique_ptr<Graphics> mark_g(g->create());
        mark_g->set_font(font);
        mark_g->clip_rect(std::min(cx, hx) + k_text_inset, text_top, std::abs(cx - hx),
                          font->get_height());
        if (m_has_focus || m_draw_selection_without_focus) {
            mark_g->set_color(get_color(3));
            mark_g->fill_rect(0, 0, m_width, m_height);
            mark_g->set_color(get_color(4));
        } else {
            // Without focus the strip is redrawn in the plain text colour, so neither selection
            // nor cursor shows.
            mark_g->set_color(get_color(2));
        }
        mark_g->draw_string(shown, k_text_inset, text_y);
    }

    g->set_color(get_color(1));
    g->draw_rect(0, 0, m_width - 1, m_height - 1);
}

void EditWidget::resize(int x, int y, int width, int height) {
    Widget::resize(x, y, width, height);
    // A new width changes how much text fits, so the cursor may need scrolling back into view.
    focus_cursor(false);
}

bool EditWidget::wants_focus() {
    return true;
}

void EditWidget::got_focus() {
    Widget::got_focus();
    // On a tablet the Windows caret is kept along with the drawn cursor. It is placed before it is
    // shown, and lost_focus destroys it again.
    if (LumoAppBase* app = app_(); app && app->m_tablet) {
        win::CreateCaret(app->m_hwnd, nullptr, 0, 0);
        update_caret_pos();
        win::ShowCaret(app->m_hwnd);
    }
    // Starts the blinking anew, so the cursor is seen at once.
    m_caret_visible = true;
    m_blink_count = 0;
    mark_dirty();
}

void EditWidget::lost_focus() {
    Widget::lost_focus();
    if (LumoAppBase* app = app_(); app && app->m_tablet) {
        win::HideCaret(app->m_hwnd);
        win::DestroyCaret();
    }
    m_caret_visible = false;
    mark_dirty();
}

void EditWidget::key_char(wchar_t ch) {
    process_key(0, ch);
}

void EditWidget::key_down(int key) {
    // Letters A to Y arrive as characters; everything else (Z too) is also offered as a key.
    const bool letter = key >= 'A' && key <= 'Y';
    // A key the listener refuses is not processed here, but still goes on to the base class.
    if (!letter && (!m_listener || m_listener->allow_key(m_id, key)))
        process_key(key, 0);
    Widget::key_down(key);
}

void EditWidget::mouse_enter() {
    if (LumoAppBase* app = app_())
        app->set_cursor(cursor_number::text);
}

void EditWidget::mouse_leave() {
    if (LumoAppBase* app = app_())
        app->set_cursor(cursor_number::arrow);
}

// Puts the cursor under the mouse and drops the selection. A double click selects the word and
// sets m_word_select, which makes mouse_up select again at the point of release.
void EditWidget::mouse_down(int x, int y, int, int count) {
    m_selection_anchor = -1;
    m_cursor_pos = get_char_at(x, y);
    if (count > 1) {
        m_word_select = true;
        select_word();
    }
    mark_dirty();
    focus_cursor(false);
}

void EditWidget::mouse_up(int x, int y, int, int) {
    // A drag that came back to its start leaves an empty selection, which counts as none.
    if (m_selection_anchor == m_cursor_pos)
        m_selection_anchor = -1;
    if (m_word_select) {
        m_selection_anchor = -1;
        m_cursor_pos = get_char_at(x, y);
        m_word_select = false;
        select_word();
    }
    mark_dirty();
}

void EditWidget::mouse_drag(int x, int y) {
    // The first move of a drag anchors the selection where mouse_down put the cursor; later moves
    // shift only the cursor.
    if (m_selection_anchor == -1)
        m_selection_anchor = m_cursor_pos;
    m_cursor_pos = get_char_at(x, y);
    mark_dirty();
    focus_cursor(false);
}

// The undo fields are included because process_key may already have swapped them when the listener
// refuses the text.
EditWidget::EditState EditWidget::save_state_() const {
    return EditState{m_text,      m_cursor_pos,  m_selection_anchor, m_left_pos,
                     m_undo_text, m_undo_cursor, m_undo_anchor,      m_last_modify_pos};
}

void EditWidget::restore_state_(const EditState& state) {
    m_text = state.text;
    m_cursor_pos = state.cursor;
    m_selection_anchor = state.anchor;
    m_left_pos = state.left_pos;
    m_undo_text = state.undo_text;
    m_undo_cursor = state.undo_cursor;
    m_undo_anchor = state.undo_anchor;
    m_last_modify_pos = state.last_modify_pos;
}

// Takes the display text, so a masked field puts its mask characters on the clipboard.
void EditWidget::copy_selection_() {
    auto [start, end] = selection_range_();
    const std::wstring& d = get_display_text();
    if (LumoAppBase* app = app_())
        app->copy_to_clipboard(wstring_to_string(
            d.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
}

// Inserts the accepted characters up to the first line break in place of the selection; "ab", a
// line break and "cd" insert "ab". The length limits are left to process_key, which applies them
// afterwards.
void EditWidget::paste_(const std::string& clipboard) {
    std::wstring pasted;
    for (wchar_t c : string_to_wstring(clipboard)) {
        if (c == L'\r' || c == L'\n')
            break;
        if (accepts_char_(c))
            pasted += c;
    }
    if (has_selection_())
        remove_selection_();
    const int at = std::clamp(m_cursor_pos, 0, static_cast<int>(m_text.size()));
    m_text.insert(static_cast<std::size_t>(at), pasted);
    m_cursor_pos = at + static_cast<int>(pasted.size());
}

// Skips what is no word, then the word itself. In "foo bar" the cursor goes from 7 to 4, and from
// 4 to 0.
void EditWidget::move_word_left_() {
    const std::wstring& d = get_display_text();
    auto before = [&] { return d[static_cast<std::size_t>(m_cursor_pos - 1)]; };
    while (m_cursor_pos > 0 && !is_part_of_word(before()))
        --m_cursor_pos;
    while (m_cursor_pos > 0 && is_part_of_word(before()))
        --m_cursor_pos;
}

// Looks one character ahead and so stops just before the next word; the step right in process_key
// adds the last one. In "foo bar" it goes from 0 to 3, and that step makes it 4.
void EditWidget::move_word_right_() {
    const std::wstring& d = get_display_text();
    const int last = static_cast<int>(d.size()) - 1;
    auto after = [&] { return d[static_cast<std::size_t>(m_cursor_pos + 1)]; };
    while (m_cursor_pos < last && is_part_of_word(after()))
        ++m_cursor_pos;
    while (m_cursor_pos < last && !is_part_of_word(after()))
        ++m_cursor_pos;
}

// Handles one key or one character, the other being 0. Each branch may leave the cursor out of
// range or the text too long; the common part after the branches puts that right, so a branch must
// not return early.
void EditWidget::process_key(int key, wchar_t ch) {
    if (key == win::VK_SHIFT || key == win::VK_CONTROL)
        return;
    const bool shift = m_widget_manager && m_widget_manager->m_keys_down[win::VK_SHIFT];
    const bool ctrl = m_widget_manager && m_widget_manager->m_keys_down[win::VK_CONTROL];
    bool changed = false;
    bool clear_selection = !shift;
    // Shift fixes the anchor before the cursor moves. If the key then moves nothing, anchor and
    // cursor are equal and the anchor is dropped near the end.
    if (shift && m_selection_anchor == -1)
        m_selection_anchor = m_cursor_pos;
    const EditState old = save_state_();
    const bool selection = has_selection_();

    if (ch == k_copy || ch == k_cut) {
        if (selection) {
            copy_selection_();
            if (ch == k_copy) {
                clear_selection = false;
            } else {
                remove_selection_();
                changed = true;
            }
        }
    } else if (ch == k_paste) {
        // Read once: a demo records each read of the clipboard.
        LumoAppBase* app = app_();
        const std::string clipboard = app ? app->get_clipboard() : std::string();
        if (!clipboard.empty()) {
            paste_(clipboard);
            changed = true;
        }
    } else if (ch == k_undo) {
        m_last_modify_pos = -1;
        // Swapping instead of copying makes a second undo bring the undone text back. changed
        // stays false, so the swapped state isn't overwritten below.
        std::swap(m_text, m_undo_text);
        std::swap(m_cursor_pos, m_undo_cursor);
        std::swap(m_selection_anchor, m_undo_anchor);
        clear_selection = false;
    } else if (key == win::VK_LEFT) {
        if (ctrl)
            move_word_left_();
        else if (!shift && m_selection_anchor != -1)
            m_cursor_pos = std::min(m_cursor_pos, m_selection_anchor);
        else
            --m_cursor_pos;
    } else if (key == win::VK_RIGHT) {
        if (ctrl)
            move_word_right_();
        if (!shift && m_selection_anchor != -1)
            m_cursor_pos = std::max(m_cursor_pos, m_selection_anchor);
        else
            ++m_cursor_pos;
    } else if ((key == win::VK_BACK || key == win::VK_DELETE) && !m_text.empty()) {
        if (selection) {
            remove_selection_();
            changed = true;
        } else if (key == win::VK_BACK && m_cursor_pos > 0) {
            m_text.erase(static_cast<std::size_t>(m_cursor_pos - 1), 1);
            --m_cursor_pos;
            m_selection_anchor = -1;
            // Backspaces in a row form one undo step. The first, from 5 to 4, stores 3; the next
            // arrives at 3, finds it equal and leaves the undo text as it was before the run.
            changed = m_cursor_pos != m_last_modify_pos;
            m_last_modify_pos = m_cursor_pos - 1;
        } else if (key == win::VK_DELETE && m_cursor_pos < static_cast<int>(m_text.size())) {
            m_text.erase(static_cast<std::size_t>(m_cursor_pos), 1);
            // Delete leaves the cursor in place, so a run is recognised by an unchanged position.
            changed = m_cursor_pos != m_last_modify_pos;
            m_last_modify_pos = m_cursor_pos;
        }
    } else if (key == win::VK_HOME) {
        m_cursor_pos = 0;
    } else if (key == win::VK_END) {
        m_cursor_pos = static_cast<int>(m_text.size());
    } else if (key == win::VK_RETURN) {
        if (m_listener)
            m_listener->edit_text_entered(m_id, m_text);
    } else if (accepts_char_(ch)) {
        if (selection) {
            remove_selection_();
            changed = true;
        } else {
            // Typing moves one to the right each time: after a character at 5 the next one at 6
            // continues the run and records no new undo state.
            changed = m_cursor_pos != m_last_modify_pos + 1;
            m_last_modify_pos = m_cursor_pos;
            m_selection_anchor = -1;
        }
        m_cursor_pos = std::clamp(m_cursor_pos, 0, static_cast<int>(m_text.size()));
        m_text.insert(static_cast<std::size_t>(m_cursor_pos), 1, ch);
        ++m_cursor_pos;
        focus_cursor(false);
    } else {
        clear_selection = false;
    }

    // A negative limit means none. The cut is made at the end of the text, wherever the character
    // went in: with a limit of 5, an x typed before "abcde" leaves "xabcd".
    if (m_max_chars >= 0 && m_text.size() > static_cast<std::size_t>(m_max_chars))
        m_text.resize(static_cast<std::size_t>(m_max_chars));
    enforce_max_pixels();
    // Brings back a cursor that stepped past either end or that the limits left beyond the text.
    m_cursor_pos = std::clamp(m_cursor_pos, 0, static_cast<int>(m_text.size()));
    if (m_cursor_pos != old.cursor) {
        m_blink_count = 0;
        m_caret_visible = true;
    }
    focus_cursor(true);
    if (clear_selection || m_selection_anchor == m_cursor_pos)
        m_selection_anchor = -1;
    // Asked last, so the listener judges the text as it would stand after the limits. A refusal
    // restores the whole saved state, undo included; only an accepted change records the old text
    // for undo.
    if (m_listener && !m_listener->allow_text(m_id, m_text)) {
        restore_state_(old);
    } else if (changed) {
        m_undo_text = old.text;
        m_undo_cursor = old.cursor;
        m_undo_anchor = old.anchor;
    }
    mark_dirty();
}

// Widens from the cursor both ways and leaves it one past the word's last character: in "foo bar",
// 5 gives anchor 4 and cursor 7. At the end of the text it does nothing.
void EditWidget::select_word() {
    const std::wstring& d = get_display_text();
    const int size = static_cast<int>(d.size());
    if (m_cursor_pos >= size)
        return;
    m_selection_anchor = m_cursor_pos;
    while (m_selection_anchor > 0 &&
           is_part_of_word(d[static_cast<std::size_t>(m_selection_anchor - 1)]))
        --m_selection_anchor;
    while (m_cursor_pos < size - 1 &&
           is_part_of_word(d[static_cast<std::size_t>(m_cursor_pos + 1)]))
        ++m_cursor_pos;
    if (m_cursor_pos < size)
        ++m_cursor_pos;
}

void EditWidget::set_font(Font* font, Font* width_check) {
    delete m_font;
    m_font = font ? font->duplicate() : nullptr;
    clear_width_check_fonts();
    // A limit of -1 makes enforce_max_pixels use m_max_pixels for this font.
    if (width_check)
        add_width_check_font(width_check, -1);
}

// Leaves the whole text selected, so that typing replaces it. The limits, the listener and the
// undo state play no part here.
void EditWidget::set_text(const std::wstring& text, bool show_start) {
    m_text = text;
    m_cursor_pos = static_cast<int>(m_text.size());
    m_selection_anchor = 0;
    if (show_start)
        m_left_pos = 0;
    else
        focus_cursor(true);
    mark_dirty();
}

bool EditWidget::is_part_of_word(wchar_t ch) {
    // Besides Latin letters, digits and the underscore, the range 0x410 to 0x44F takes in the
    // basic Cyrillic letters.
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') ||
           (ch >= 0x410 && ch <= 0x44F) || ch == L'_';
}

int EditWidget::get_char_at(int x, int) {
    const std::wstring& d = get_display_text();
    const int size = static_cast<int>(d.size());
    const int left = std::min(m_left_pos, size);
    int result = 0;
    for (int i = left; i < size; ++i) {
        const int w1 = text_width_(d, left, i);
        const int w2 = text_width_(d, left, i + 1);
        // A character counts as passed from its middle on, with 5 added for the text inset of 4
        // and one pixel more. In an unscrolled field whose first character is 10 wide, x 9 gives 0
        // and x 10 gives 1.
        if ((w1 + w2) / 2 + 5 <= x)
            result = i + 1;
    }
    return result;
}

// Scrolls until the cursor is in view, by 10 characters at a time for a big jump, else by one.
// With the first visible character at 12 and the cursor at 5, a big jump scrolls to 2.
void EditWidget::focus_cursor(bool big_jump) {
    const int step = big_jump ? 10 : 1;
    while (m_cursor_pos < m_left_pos) {
        m_left_pos = std::max(m_left_pos - step, 0);
        mark_dirty();
    }
    // Without a font nothing can be measured, and a width of 8 is used up by the two insets.
    if (!m_font || m_width <= 8)
        return;
    const std::wstring& d = get_display_text();
    const int last = static_cast<int>(d.size()) - 1;
    while (text_width_(d, 0, m_cursor_pos) - text_width_(d, 0, m_left_pos) >=
           m_width - 2 * k_text_inset) {
        const int next = std::min(m_left_pos + step, last);
        // A field narrower than one character never shows the cursor; scroll no further.
        if (next <= m_left_pos)
            break;
        m_left_pos = next;
        mark_dirty();
    }
}

// The mask is one repeated character, so it is rebuilt only when its length differs from the
// text's. The result refers to a member and follows later changes to it.
const std::wstring& EditWidget::get_display_text() {
    if (m_password_char == 0)
        return m_text;
    if (m_password_display.size() != m_text.size())
        m_password_display.assign(m_text.size(), m_password_char);
    return m_password_display;
}

void EditWidget::add_width_check_font(Font* font, int limit) {
    m_width_check_fonts.emplace_back(font->duplicate(), limit);
}

void EditWidget::clear_width_check_fonts() {
    for (auto& [font, limit] : m_width_check_fonts)
        delete font;
    m_width_check_fonts.clear();
}

// Places the caret at the field's corner, not at the text cursor, and keeps it off the screen's
// edges: on a screen 800 wide, x stays between 10 and 790.
void EditWidget::update_caret_pos() {
    LumoAppBase* app = app_();
    if (!app)
        return;
    const Point at = get_absolute_pos();
    const int x = std::max(std::min(at.m_x, app->m_width - k_caret_margin), k_caret_margin);
    const int y = std::max(std::min(at.m_y, app->m_height - k_caret_margin), k_caret_margin);
    win::SetCaretPos(x, y);
}

void EditWidget::enforce_max_pixels() {
    if (m_max_pixels <= 0 && m_width_check_fonts.empty())
        return;
    auto fit = [this](Font* font, int limit) {
        while (!m_text.empty() && font->string_width(m_text) > limit)
            m_text.pop_back();
    };
    if (m_width_check_fonts.empty()) {
        fit(font_(), m_max_pixels);
        return;
    }
    // The text is cut from its end until it fits in every font listed, each with its own limit or,
    // where that is not positive, m_max_pixels. A font for which neither is positive is passed
    // over.
    for (auto& [font, limit] : m_width_check_fonts) {
        const int l = limit > 0 ? limit : m_max_pixels;
        if (l > 0)
            fit(font, l);
    }
}

} // namespace Lumo
