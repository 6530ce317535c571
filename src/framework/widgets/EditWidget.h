// The framework's single-line text field: a wide text with a blinking cursor, a selection made
// with the keyboard or the mouse, word moves, copy, cut and paste through the clipboard, one
// swap undo, a password mask, and limits on the characters and on the pixel width. Every edit
// runs through process_key and is offered to its listener, which may refuse a key, a character
// or the text that results. The application layer's edit box derives from it.
#pragma once

#include "framework/widgets/Widget.h"

#include <string>
#include <utility>
#include <vector>

namespace Lumo {

class EditListener;
class Font;
class LumoAppBase;

class EditWidget : public Widget {
public:
    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    using WidgetContainer::mark_dirty;
    // A translucent background also redraws what lies below the field.
    void mark_dirty() override;
    void update() override;
    void draw(Graphics* g) override;
    using Widget::resize;
    void resize(int x, int y, int width, int height) override;
    bool wants_focus() override;
    void got_focus() override;
    void lost_focus() override;
    void key_char(wchar_t ch) override;
    void key_down(int key) override;
    void mouse_enter() override;
    void mouse_leave() override;
    using Widget::mouse_down;
    void mouse_down(int x, int y, int button, int count) override;
    using Widget::mouse_up;
    void mouse_up(int x, int y, int button, int count) override;
    void mouse_drag(int x, int y) override;

    // Keep these in this order, after the widget's.
    // A virtual-key code from key_down or a character from key_char; the other is 0.
    virtual void process_key(int key, wchar_t ch);
    // Selects the word around the cursor.
    virtual void select_word();
    // Keeps duplicates of both fonts; a null width-check font leaves none.
    virtual void set_font(Font* font, Font* width_check);
    // Selects the whole new text, without asking the listener or recording an undo.
    virtual void set_text(const std::wstring& text, bool show_start);
    // Letters, digits, the Cyrillic letters U+0410 to U+044F and the underscore.
    virtual bool is_part_of_word(wchar_t ch);
    // The cursor position for a point in the field.
    virtual int get_char_at(int x, int y);
    // Scrolls by 10 characters (big_jump) or 1 until the cursor shows.
    virtual void focus_cursor(bool big_jump);

    // The text, or the password character as often as the text is long.
    const std::wstring& get_display_text();
    // Keeps a duplicate; a limit of 0 or less uses m_max_pixels.
    void add_width_check_font(Font* font, int limit);
    void clear_width_check_fonts();
    // Places the system caret of a tablet computer at the field.
    void update_caret_pos();
    // Drops characters from the end until the text fits the pixel limits.
    void enforce_max_pixels();

    int m_id;                                               // passed to the listener
    std::wstring m_text;                                    // the content
    std::wstring m_password_display;                        // cache of the masked text
    Font* m_font = nullptr;                                 // owned; made at first use when missing
    std::vector<std::pair<Font*, int>> m_width_check_fonts; // owned, with their pixel limits
    EditListener* m_listener;                               // not owned
    bool m_caret_visible = false;                           // blink phase of the cursor
    bool m_draw_selection_without_focus = false; // cursor and selection drawn as if focused
    bool m_word_select = false;                  // a double click selects by words
    int m_cursor_pos = 0;                        // from 0 to the text's length
    int m_selection_anchor = -1; // other end of the selection; -1 or the cursor: none
    int m_blink_count = 0;       // updates since the last blink
    int m_blink_delay = 40;      // the phase changes when the count exceeds this
    int m_left_pos = 0;          // first character shown
    int m_max_chars = -1;        // longest text; -1 no limit
    int m_max_pixels = -1;       // widest text in m_font; 0 or less no limit
    wchar_t m_password_char = 0; // not 0: the text is shown as this character
    std::wstring m_undo_text;    // text before the last recorded change
    int m_undo_cursor = 0;
    int m_undo_anchor = 0;
    int m_last_modify_pos = 0; // of the last single-character edit, for grouping undo

private:
    // The state an edit refused by the listener goes back to.
    struct EditState {
        std::wstring text;
        int cursor = 0;
        int anchor = -1;
        int left_pos = 0;
        std::wstring undo_text;
        int undo_cursor = 0;
        int undo_anchor = 0;
        int last_modify_pos = 0;
    };

    EditState save_state_() const;
    void restore_state_(const EditState& state);
    // The field's font, made as the default system font when there is none yet.
    Font* font_();
    int text_width_(const std::wstring& text, int begin, int end);
    bool has_selection_() const;
    // The selection's ends, the smaller first.
    std::pair<int, int> selection_range_() const;
    // Takes the selection out of the text and leaves the cursor at its start.
    void remove_selection_();
    // Whether a typed or pasted character goes into the text.
    bool accepts_char_(wchar_t ch);
    LumoAppBase* app_() const;
    void copy_selection_();
    // The clipboard's text up to its first line break, without the characters not accepted.
    void paste_(const std::string& clipboard);
    void move_word_left_();
    void move_word_right_();
};

} // namespace Lumo
