// The framework's own message dialog: a draggable box with a header line, word-wrapped lines, a
// footer line and up to two buttons, drawn with system fonts. The application keeps its dialogs
// by id (create_dialog, do_dialog and the rest) and tells the dialog listener of their buttons;
// a caller may wait for the answer inside a nested main loop.
#pragma once

#include "framework/graphics/geometry/Insets.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

#include <climits>
#include <string>

namespace Lumo {

class DialogButton;
class DialogListener;
class Font;
class Image;

// The dialog button texts.
inline constexpr const wchar_t* k_dialog_yes_text = L"Yes";
inline constexpr const wchar_t* k_dialog_no_text = L"No";
inline constexpr const wchar_t* k_dialog_ok_text = L"OK";
inline constexpr const wchar_t* k_dialog_cancel_text = L"CANCEL";

class Dialog : public Widget, public ButtonListener {
public:
    // Button modes: 0 none, 1 yes and no, 2 OK and cancel, 3 one button labelled with the footer.
    static constexpr int k_first_button_id = 1000;
    static constexpr int k_second_button_id = 1001;

    // Images are not owned and may be null.
    Dialog(Image* component_image, Image* button_image, int id, bool modal,
           const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
           int button_mode);
    ~Dialog() override;

    // Keep these in this order.
    // The font goes to both buttons (each keeps a duplicate).
    virtual void set_button_font(Font* font);
    // Each keeps a duplicate.
    virtual void set_header_font(Font* font);
    virtual void set_lines_font(Font* font);
    virtual int get_preferred_height(int width);
    virtual bool is_modal();
    // Runs the application's loop until a button is released or the dialog leaves the tree;
    // INT_MAX when no button was released.
    virtual int wait_for_result(bool auto_kill);

    void added_to_manager(WidgetManager* manager) override;
    void removed_from_manager(WidgetManager* manager) override;
    void order_changed() override;
    void update() override;
    void draw(Graphics* g) override;
    // Colours 3 and 4 are also the buttons' label colours.
    void set_color(int index, const Color& color) override;
    using Widget::resize;
    void resize(int x, int y, int width, int height) override;
    using Widget::mouse_down;
    void mouse_down(int x, int y, int button, int count) override;
    using Widget::mouse_up;
    void mouse_up(int x, int y, int button, int count) override;
    void mouse_drag(int x, int y) override;

    using ButtonListener::button_press;
    void button_press(int id) override;
    void button_release(int id) override;
    void button_held(int id) override;

    DialogListener* m_dialog_listener;    // told of the button events; the application
    Image* m_component_image;             // the background box, or none
    DialogButton* m_yes_button = nullptr; // owned; yes, OK or the footer button
    DialogButton* m_no_button = nullptr;  // owned; no or cancel
    std::wstring m_dialog_header;
    std::wstring m_dialog_footer;
    std::wstring m_dialog_lines;
    int m_button_mode;
    Font* m_header_font = nullptr; // owned; made at first use
    Font* m_lines_font = nullptr;  // owned; made at first use
    int m_text_align = 0;          // justification of the lines, as the writers read it
    int m_line_spacing_offset = 0; // added to the lines font's line spacing
    int m_button_height;           // the button image's height, or 24
    Insets m_background_insets;
    Insets m_content_insets{24, 24, 24, 24};
    int m_space_after_header = 10;
    bool m_dragging = false;
    int m_drag_x = 0; // the grab point of a drag, in the dialog
    int m_drag_y = 0;
    int m_id;
    bool m_is_modal;
    int m_result = INT_MAX; // the id of the button that closed it; INT_MAX while none
    int m_button_horiz_spacing = 8;
    int m_button_side_spacing = 0;

private:
    void ensure_fonts_();
    int side_insets_() const;
    int left_insets_() const;
    int top_insets_() const;
    int bottom_insets_() const;
};

} // namespace Lumo
