// The base of every widget: visibility, enabling, focus and mouse state, a colour table, the
// input operations the manager calls (all doing nothing by default, Tab moving the focus), and
// text and digit helpers for drawing. Buttons, scroll bars, lists, edits, dialogs and the
// application layer's controls derive from it.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Insets.h"
#include "framework/widgets/WidgetContainer.h"

#include <string>
#include <vector>

namespace Lumo {

class Image;

class Widget : public WidgetContainer {
public:
    Widget();
    ~Widget() override;

    // Keep the virtual operations in this order (after the container's).
    virtual void order_changed();
    virtual void set_visible(bool visible);
    virtual void set_colors(const int (*colors)[4], int count);
    virtual void set_colors(const int (*colors)[3], int count);
    virtual void set_color(int index, const Color& color);
    virtual Color get_color(int index, const Color& fallback);
    // Entries beyond the table read as one shared opaque black.
    virtual const Color& get_color(int index);
    virtual void set_disabled(bool disabled);
    virtual void show_hand_cursor(bool on);
    virtual void resize(const Rect& rect);
    virtual void resize(int x, int y, int width, int height);
    virtual void move(int x, int y);
    virtual bool wants_focus();
    virtual void draw_overlay(Graphics* g, int priority);
    virtual void draw_overlay(Graphics* g);
    virtual void got_focus();
    virtual void lost_focus();
    virtual void key_char(wchar_t ch);
    virtual void key_down(int key);
    virtual void key_up(int key);
    virtual void mouse_enter();
    virtual void mouse_leave();
    virtual void mouse_move(int x, int y);
    // button 0 left, 1 right, 2 middle; count 2 for a double click.
    virtual void mouse_down(int x, int y, int button, int count);
    // From a click code: 1/2 left, -1/-2 right, 3 middle.
    virtual void mouse_down(int x, int y, int code);
    virtual void mouse_up(int x, int y, int button, int count);
    virtual void mouse_up(int x, int y, int code);
    virtual void mouse_up(int x, int y);
    virtual void mouse_drag(int x, int y);
    virtual void mouse_wheel(int delta);
    // Whether a point of the widget (local coordinates) catches the mouse.
    virtual bool is_point_visible(int x, int y);
    virtual Rect write_centered_line(Graphics* g, int y, const std::wstring& text,
                                     const Color& text_color, const Color& shadow_color,
                                     const Point& offset);
    virtual Rect write_centered_line(Graphics* g, int y, const std::wstring& text);
    virtual int write_string(Graphics* g, const std::wstring& text, int x, int y, int width = -1,
                             int justification = -1, bool draw = true, int start = 0,
                             int length = -1);
    virtual int write_word_wrapped(Graphics* g, const Rect& rect, const std::wstring& text,
                                   int line_spacing, int justification);
    virtual int get_word_wrapped_height(Graphics* g, int width, const std::wstring& text,
                                        int line_spacing);
    virtual int count_digits(int n);
    // n with a strip of the ten digits side by side; returns the number of digits drawn.
    virtual int draw_digits(Graphics* g, int n, int x, int y, Image* strip, int spacing);
    // In the parent's coordinates.
    virtual bool contains(int x, int y);
    virtual Rect get_inset_rect();

    bool m_visible = true;             // drawn and hit-tested; invisible widgets still update
    bool m_mouse_visible = true;       // may be the widget under the mouse
    bool m_disabled = false;           // no mouse input; still hides what lies below it
    bool m_has_focus = false;          // holds the keyboard focus
    bool m_is_down = false;            // a mouse button went down on it and is still held
    bool m_is_over = false;            // the mouse is over it
    bool m_has_transparencies = false; // cannot stop the redraw of what lies below it
    std::vector<Color> m_colors;       // meanings per widget kind
    Insets m_insets;                   // margins outside the mouse-sensitive area
    bool m_hand_cursor = false;        // the hand cursor while the mouse is over it
    bool m_wants_focus = false;        // takes the focus when clicked
    Widget* m_tab_prev = nullptr;      // gets the focus on Shift+Tab
    Widget* m_tab_next = nullptr;      // gets the focus on Tab
};

} // namespace Lumo
