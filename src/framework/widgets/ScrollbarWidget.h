// A scroll bar: a position within a range shown as a thumb on a grey track between two arrow
// buttons, moved by the arrows (a line at a time, repeating while held), by the track (a page at
// a time, repeating while held) and by dragging the thumb. Every change of the position goes to
// its listener. The list widget and the application layer's scroll bar control use it.
#pragma once

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

namespace Lumo {

class ScrollListener;
class ScrollbuttonWidget;

class ScrollbarWidget : public Widget, public ButtonListener {
public:
    // Disabled, with disabled arrows, until the range exceeds the page.
    ScrollbarWidget(int id, ScrollListener* listener);
    ~ScrollbarWidget() override;

    void update() override;
    void draw(Graphics* g) override;
    using Widget::mouse_down;
    void mouse_down(int x, int y, int button, int count) override;
    using Widget::mouse_up;
    void mouse_up(int x, int y, int button, int count) override;
    void mouse_drag(int x, int y) override;

    // Keep these in this order, after the widget's.
    virtual void set_invisible_if_no_scroll(bool invisible);
    virtual void set_max_value(double max_value);
    virtual void set_page_size(double page_size);
    // Reports the clamped value even when it did not change.
    virtual void set_value(double value);
    virtual void set_horizontal(bool horizontal);
    // The only operation that lays out the arrow buttons.
    virtual void resize_scrollbar(int x, int y, int width, int height);
    virtual bool at_bottom();
    virtual void go_to_bottom();
    virtual void draw_thumb(Graphics* g, int x, int y, int width, int height);
    virtual int get_track_size();
    virtual int get_thumb_size();
    // Along the bar, from its start (the up button included).
    virtual int get_thumb_position();
    // Keeps the value within the range, enables the bar when there is something to scroll and
    // reports the value when clamping changed it.
    virtual void clamp_value();
    virtual void set_thumb_position(int position);
    // -1 before the thumb, 0 on it, 1 after it.
    virtual int get_area_at(int x, int y);

    using ButtonListener::button_press;
    void button_press(int id) override;
    void button_held(int id) override;

    ScrollbuttonWidget* m_up_button;       // owned child, id 0: the up or left arrow
    ScrollbuttonWidget* m_down_button;     // owned child, id 1: the down or right arrow
    bool m_invisible_if_no_scroll = false; // shown only while there is something to scroll
    int m_id;                              // passed to the listener
    double m_value = 0.0;                  // from 0 to m_max_value - m_page_size
    double m_max_value = 0.0;              // size of the whole range
    double m_page_size = 0.0;              // size of the visible part
    bool m_horizontal = false;
    bool m_dragging = false;  // the thumb is being dragged
    int m_drag_thumb_pos = 0; // thumb position when the drag began
    int m_drag_x = 0;         // mouse position when the drag began
    int m_drag_y = 0;
    int m_pressed_area = 0; // 0 none, 1 the track before the thumb is held, 2 after it
    int m_page_repeat = 0;  // updates the track has been held
    int m_line_repeat = 0;  // updates an arrow has been held
    int m_last_x = 0;       // last press or drag position
    int m_last_y = 0;
    ScrollListener* m_listener; // not owned

private:
    void step_line_(int id);
};

} // namespace Lumo
