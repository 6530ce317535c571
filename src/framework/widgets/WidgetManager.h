// The root of the widget tree and the only way input reaches widgets. The application feeds it
// mouse and key events in its coordinates, has it update the widgets once per update and draw
// the dirty ones once per frame. It keeps the widgets under the mouse, held by a button and
// holding the focus, the modal widgets and the popup.
#pragma once

#include "framework/widgets/WidgetContainer.h"

#include <array>
#include <climits>
#include <mutex>
#include <vector>

namespace Lumo {

class Image;
class LumoAppBase;

// One per add_base_modal: what to restore when the modal widget goes.
class ModalRecord {
public:
    Widget* m_modal_widget = nullptr;
    Widget* m_prev_modal_widget = nullptr; // null once that widget left the tree
    Widget* m_prev_focus_widget = nullptr; // null once that widget left the tree
    FlagModifier m_prev_below_modal_mod;
};

class OverlayRequest {
public:
    Widget* m_widget = nullptr; // null once drawn
    int m_priority = 0;
};

class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(LumoAppBase* app);
    ~WidgetManager() override;
    void forget_widget(Widget* widget) override;
    void set_focus(Widget* widget) override;

    // --- Input, in manager coordinates.
    void mouse_move(int x, int y);
    void mouse_drag(int x, int y);
    void mouse_down(int x, int y, int code);
    void mouse_up(int x, int y, int code);
    void mouse_exit(int x, int y);
    void mouse_wheel(int delta);
    void key_down(int key);
    void key_up(int key);
    void key_char(wchar_t ch);
    void app_got_focus();
    void app_lost_focus();
    void release_held_buttons();

    // --- Coordinates between the window and the manager. The cursor thread maps positions
    // while the main thread sets the rectangles: they are set and read together, under a lock.
    struct MouseRects {
        Rect dest;
        Rect source;
    };
    void set_mouse_rects(const Rect& dest, const Rect& source);
    // The window's client area alone (its size changed).
    void set_mouse_source_rect(const Rect& source);
    MouseRects mouse_rects() const;
    void remap_mouse(int& x, int& y) const;
    // The inverse of remap_mouse: from the manager to the main window's client area.
    void manager_to_client(int& x, int& y) const;
    // manager_to_client, then from the client area to the screen.
    void manager_to_screen(int& x, int& y) const;

    // --- Per frame.
    bool update_widgets();
    bool update_widgets_f(float fraction);
    bool draw_screen();
    void draw_widgets_to(Graphics* g);
    // Draws the pending overlays of the lowest priorities, while those are below the limit.
    void flush_overlays(int limit);

    // --- For widgets and the application layer.
    void add_base_modal(Widget* widget, const FlagModifier& below_modal_mod);
    void add_base_modal(Widget* widget);
    void remove_base_modal(Widget* widget);
    void set_base_modal(Widget* widget, const FlagModifier& below_modal_mod);
    void show_popup(Widget* widget);
    void close_popup();
    Widget* get_widget_at(int x, int y, int* local_x = nullptr, int* local_y = nullptr);
    Widget* get_any_widget_at(int x, int y, int* local_x = nullptr, int* local_y = nullptr);
    int get_widget_flags() const;
    void init_modal_flags(WalkFlags& walk) const;
    void refresh_mouse();
    void track_mouse(int x, int y);
    bool is_left_button_down() const { return (m_buttons_down & 1) != 0; }
    void enter_widget(Widget* widget);
    void leave_widget(Widget* widget);
    // Forced releases at the last mouse position.
    void send_mouse_ups(Widget* widget, int buttons);

    Widget* m_ctrl_tab_receiver = nullptr;   // gets Ctrl+Tab characters; nothing sets it
    Graphics* m_current_graphics = nullptr;  // the context of the drawing in progress
    LumoAppBase* m_app = nullptr;            // cursor and accelerated-display test
    Image* m_image = nullptr;                // destination of draw_screen: the screen image
    Widget* m_popup = nullptr;               // closed by a press outside it
    std::vector<OverlayRequest> m_overlays;  // deferred overlays of the frame being drawn
    int m_lowest_overlay_priority = INT_MAX; // lowest still pending; INT_MAX means none
    bool m_app_has_focus = true;             // the application window has the input focus
    Widget* m_focus_widget = nullptr;        // gets keys, characters and the wheel
    Widget* m_held_widget = nullptr;         // where the held buttons went down
    Widget* m_over_widget = nullptr;         // under the mouse
    Widget* m_base_modal_widget = nullptr;   // widgets below it get the below-modal modifier
    FlagModifier m_lost_focus_mod;           // on the default flags while the app lacks focus
    FlagModifier m_below_modal_mod;          // on widgets below the base modal widget
    FlagModifier m_default_modal_mod{0, FLAG_MOUSE | FLAG_FOCUS}; // of add_base_modal (w)
    std::vector<ModalRecord> m_modal_stack; // one per active modal widget, top last
    Rect m_dest_rect;                       // the window's area in manager coordinates
    Rect m_source_rect;                     // the window's client area
    mutable std::mutex m_mouse_rects_lock;  // guards the two against the cursor thread
    bool m_mouse_inside = false;            // the mouse is inside the window
    int m_last_mouse_x = 0;                 // manager coordinates
    int m_last_mouse_y = 0;
    int m_held_buttons = 0;              // on m_held_widget: 1 left, 2 right, 4 middle
    int m_buttons_down = 0;              // down at all, same bits
    std::array<bool, 255> m_keys_down{}; // by virtual-key code
    int m_default_flags = 0x3D;          // update, draw, clip, mouse, focus
};

} // namespace Lumo
