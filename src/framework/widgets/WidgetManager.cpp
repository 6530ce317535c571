/*
 * Turns raw mouse, key and focus events into calls on single widgets and runs the per-frame walks
 * over the tree. Mouse input goes through track_mouse, which keeps the hovered widget current,
 * until a press stores a held widget that then receives the drags and releases wherever the mouse
 * is. Keys and the wheel follow the focus widget instead. The modal stack changes which flags a
 * walk or hit test applies below the base modal widget, and takes hover, hold and focus away
 * there. Drawing publishes its Graphics in m_current_graphics, which flush_overlays needs to draw
 * the deferred overlays by ascending priority.
 */
#include "framework/widgets/WidgetManager.h"

#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/Widget.h"
#include "platform/win32/keys.h"
#include "platform/win32/window_geometry.h"

namespace Lumo {

namespace {

// Maps a button code to its bit in the button masks: 3 gives 4, a negative code gives 2, and
// anything else gives 1. send_mouse_ups holds the reverse table.
int button_bit(int code) {
    if (code == 3)
        return 4;
    return code < 0 ? 2 : 1;
}

// Clears the manager's drawing context when a drawing ends, also by exception.
class CurrentGraphics {
public:
    CurrentGraphics(WidgetManager& manager, Graphics* g) : m_manager(manager) {
        manager.m_current_graphics = g;
    }
    // Resets to null instead of restoring an earlier context, so one drawing must end before the
    // next begins.
    ~CurrentGraphics() { m_manager.m_current_graphics = nullptr; }
    CurrentGraphics(const CurrentGraphics&) = delete;
    CurrentGraphics& operator=(const CurrentGraphics&) = delete;

private:
    WidgetManager& m_manager;
};

// Holds the surface image's lock while the frame is drawn; released only when it was taken.
class FrameLock {
public:
    // A null image or a failed lock both leave m_image null, and the destructor then has nothing
    // to unlock.
    explicit FrameLock(DDImage* image)
        : m_image(image && image->lock_surface() ? image : nullptr) {}
    ~FrameLock() {
        if (m_image)
            m_image->unlock_surface();
    }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;

private:
    DDImage* m_image; // locked; null when nothing was locked
};

} // namespace

WidgetManager::WidgetManager(LumoAppBase* app) : m_app(app) {
    m_widget_manager = this;
}

WidgetManager::~WidgetManager() = default;

// Drops the manager's references to a widget. Each pointer is cleared before its callback runs, so
// a callback that comes back into the manager no longer finds the widget hovered, held or focused.
void WidgetManager::forget_widget(Widget* widget) {
    if (widget == m_over_widget) {
        m_over_widget = nullptr;
        leave_widget(widget);
    }
    if (widget == m_held_widget) {
        m_held_widget = nullptr;
        // The widget still gets a release for each button it holds, so it does not stay pressed.
        // m_buttons_down is untouched because the physical buttons may still be down.
        send_mouse_ups(widget, m_held_buttons);
        m_held_buttons = 0;
    }
    if (widget == m_focus_widget) {
        m_focus_widget = nullptr;
        widget->lost_focus();
    }
    if (widget == m_base_modal_widget)
        m_base_modal_widget = nullptr;
}

// Moves the focus, telling the old widget first. A widget that belongs to another manager or to
// none is treated like null and just clears the focus.
void WidgetManager::set_focus(Widget* widget) {
    if (widget == m_focus_widget)
        return;
    if (m_focus_widget)
        m_focus_widget->lost_focus();
    if (widget && widget->m_widget_manager == this) {
        m_focus_widget = widget;
        // While the application lacks the focus the widget is only remembered; app_got_focus calls
        // got_focus later.
        if (m_app_has_focus)
            widget->got_focus();
    } else {
        m_focus_widget = nullptr;
    }
}

void WidgetManager::mouse_move(int x, int y) {
    if (m_held_widget && m_held_buttons) {
        mouse_drag(x, y);
        return;
    }
    m_mouse_inside = true;
    track_mouse(x, y);
}

// During a drag only the held widget can be the hovered one. It gets enter and leave calls as the
// mouse crosses its edge, while other widgets see nothing until the release.
void WidgetManager::mouse_drag(int x, int y) {
    m_mouse_inside = true;
    m_last_mouse_x = x;
    m_last_mouse_y = y;
    if (m_over_widget && m_over_widget != m_held_widget) {
        Widget* old = m_over_widget;
        m_over_widget = nullptr;
        leave_widget(old);
    }
    if (!m_held_widget)
        return;
    Widget* held = m_held_widget;
    Point at = held->get_absolute_pos();
    // Coordinates are relative to the held widget and can be negative or beyond its size when the
    // mouse is outside it.
    held->mouse_drag(x - at.m_x, y - at.m_y);
    if (get_widget_at(x, y) == held) {
        if (!m_over_widget) {
            m_over_widget = held;
            enter_widget(held);
        }
    } else if (m_over_widget) {
        Widget* old = m_over_widget;
        m_over_widget = nullptr;
        leave_widget(old);
    }
}

void WidgetManager::mouse_down(int x, int y, int code) {
    int bit = button_bit(code);
    m_buttons_down |= bit;
    // Brings the hover up to date first, so the widget gets its enter and move calls before the
    // press.
    track_mouse(x, y);
    // The popup goes before the hit test below, so the same press can land on the widget that was
    // under it.
    if (m_popup && !m_popup->contains(x, y))
        close_popup();
    int local_x = 0;
    int local_y = 0;
    Widget* widget = get_widget_at(x, y, &local_x, &local_y);
    // A second button pressed during a hold goes to the widget already held, even if the mouse is
    // over another one.
    if (m_held_widget) {
        widget = m_held_widget;
        Point at = widget->get_absolute_pos();
        local_x = x - at.m_x;
        local_y = y - at.m_y;
    }
    // The bit is recorded even when nothing was hit, which is why mouse_move tests both the widget
    // and the buttons before it treats a move as a drag.
    m_held_buttons |= bit;
    m_held_widget = widget;
    if (!widget)
        return;
    if (widget->wants_focus())
        set_focus(widget);
    widget->m_is_down = true;
    widget->mouse_down(local_x, local_y, code);
}

void WidgetManager::mouse_up(int x, int y, int code) {
    int bit = button_bit(code);
    m_buttons_down &= ~bit;
    if (m_held_widget && (m_held_buttons & bit)) {
        Widget* widget = m_held_widget;
        m_held_buttons &= ~bit;
        // The hold lasts until the last button is up: with left and right held (3), releasing
        // right leaves 1 and the widget stays held.
        if (!m_held_buttons)
            m_held_widget = nullptr;
        widget->m_is_down = false;
        Point at = widget->get_absolute_pos();
        widget->mouse_up(x - at.m_x, y - at.m_y, code);
    } else {
        m_held_buttons &= ~bit;
    }
    // The hover was limited to the held widget during the drag, so the widget now under the mouse
    // is entered here.
    track_mouse(x, y);
}

// Ends the hover only. A held widget stays held, so a drag can go on outside the window.
void WidgetManager::mouse_exit(int, int) {
    m_mouse_inside = false;
    if (m_over_widget) {
        Widget* old = m_over_widget;
        m_over_widget = nullptr;
        leave_widget(old);
    }
}

void WidgetManager::mouse_wheel(int delta) {
    if (m_focus_widget)
        m_focus_widget->mouse_wheel(delta);
}

void WidgetManager::key_down(int key) {
    // Codes outside the 255-entry table are not recorded but still reach the focus widget.
    if (key >= 0 && key < 255)
        m_keys_down[static_cast<std::size_t>(key)] = true;
    if (m_focus_widget)
        m_focus_widget->key_down(key);
}

void WidgetManager::key_up(int key) {
    if (key >= 0 && key < 255)
        m_keys_down[static_cast<std::size_t>(key)] = false;
    // With Ctrl still down the release of Tab is withheld from the focus widget, as key_char
    // withholds the character.
    if (key == win::VK_TAB && m_keys_down[win::VK_CONTROL])
        return;
    if (m_focus_widget)
        m_focus_widget->key_up(key);
}

void WidgetManager::key_char(wchar_t ch) {
    if (ch == static_cast<wchar_t>(win::VK_TAB) && m_keys_down[win::VK_CONTROL]) {
        if (m_ctrl_tab_receiver)
            m_ctrl_tab_receiver->key_char(ch);
        return;
    }
    if (m_focus_widget)
        m_focus_widget->key_char(ch);
}

void WidgetManager::app_got_focus() {
    if (m_app_has_focus)
        return;
    m_app_has_focus = true;
    if (m_focus_widget)
        m_focus_widget->got_focus();
}

// Releases every recorded key while the focus widget can still receive it, then tells that widget.
// m_focus_widget is kept so that app_got_focus can give the focus back.
void WidgetManager::app_lost_focus() {
    if (!m_app_has_focus)
        return;
    m_buttons_down = 0;
    // Ascending order matters for Ctrl+Tab: Tab (9) is released before Ctrl (17), so key_up still
    // sees Ctrl down and withholds the Tab release.
    for (int key = 0; key < 255; ++key) {
        if (m_keys_down[static_cast<std::size_t>(key)])
            key_up(key);
    }
    m_app_has_focus = false;
    if (m_focus_widget)
        m_focus_widget->lost_focus();
}

void WidgetManager::release_held_buttons() {
    if (m_held_widget && m_held_buttons)
        send_mouse_ups(m_held_widget, m_held_buttons);
    m_held_buttons = 0;
    m_held_widget = nullptr;
}

void WidgetManager::set_mouse_rects(const Rect& dest, const Rect& source) {
    {
        std::lock_guard guard(m_mouse_rects_lock);
        m_dest_rect = dest;
        m_source_rect = source;
    }
    // The manager's size is the destination plus an equal margin on both sides: a width of 640 at
    // x 80 gives 800.
    m_width = dest.m_width + 2 * dest.m_x;
    m_height = dest.m_height + 2 * dest.m_y;
}

void WidgetManager::set_mouse_source_rect(const Rect& source) {
    std::lock_guard guard(m_mouse_rects_lock);
    m_source_rect = source;
}

// Returns copies, so callers calculate with a matching pair after the lock is released. The mutex
// is not recursive, so no caller may already hold it.
WidgetManager::MouseRects WidgetManager::mouse_rects() const {
    std::lock_guard guard(m_mouse_rects_lock);
    return MouseRects{m_dest_rect, m_source_rect};
}

void WidgetManager::remap_mouse(int& x, int& y) const {
    const auto [dest, source] = mouse_rects();
    // An empty source area (a minimised window) would divide by zero; positions stay as they are.
    if (source.m_width == 0 || source.m_height == 0)
        return;
    // Multiplies before dividing to keep precision in integers. With a source 1280 wide at 0 and a
    // destination 640 wide at 80, x 320 becomes 320 * 640 / 1280 + 80 = 240.
    x = (x - source.m_x) * dest.m_width / source.m_width + dest.m_x;
    y = (y - source.m_y) * dest.m_height / source.m_height + dest.m_y;
}

void WidgetManager::manager_to_client(int& x, int& y) const {
    const auto [dest, source] = mouse_rects();
    if (dest.m_width == 0 || dest.m_height == 0)
        return;
    // With the rectangles of the remap_mouse example, 240 becomes 160 * 1280 / 640 = 320. Integer
    // division loses the remainder, so 321 also comes back as 320.
    x = (x - dest.m_x) * source.m_width / dest.m_width + source.m_x;
    y = (y - dest.m_y) * source.m_height / dest.m_height + source.m_y;
}

void WidgetManager::manager_to_screen(int& x, int& y) const {
    const auto [dest, source] = mouse_rects();
    if (dest.m_width == 0 || dest.m_height == 0)
        return;
    manager_to_client(x, y);
    // Without an application window the result stays in client coordinates.
    if (m_app && m_app->m_hwnd) {
        win::POINT point{x, y};
        win::ClientToScreen(m_app->m_hwnd, &point);
        x = point.x;
        y = point.y;
    }
}

bool WidgetManager::update_widgets() {
    WalkFlags walk;
    init_modal_flags(walk);
    // Counted before the walk, so code run by update_all sees the number of the current update.
    // update_widgets_f does not advance it.
    ++m_update_count;
    m_last_update_count = m_update_count;
    update_all(walk);
    return m_dirty;
}

bool WidgetManager::update_widgets_f(float fraction) {
    WalkFlags walk;
    init_modal_flags(walk);
    update_f_all(walk, fraction);
    return m_dirty;
}

bool WidgetManager::draw_screen() {
    WalkFlags walk;
    init_modal_flags(walk);
    int dirty_count = 0;
    // Looks at top-level widgets only; when none is dirty the drawing loop is skipped, but pending
    // overlays are still flushed.
    for (Widget* widget : m_widgets) {
        if (widget->m_dirty)
            ++dirty_count;
    }
    m_lowest_overlay_priority = INT_MAX;
    m_overlays.clear();
    if (!m_image)
        return false;
    Graphics g(m_image);
    CurrentGraphics current(*this, &g);
    // One lock of the screen surface for the whole frame, so no draw locks on its own.
    FrameLock frame_lock(dynamic_cast<DDImage*>(m_image));
    bool drew = false;
    if (dirty_count > 0) {
        Graphics translated(&g);
        // Shifts manager coordinates to image coordinates: with the destination at x 80, a widget
        // at x 80 draws at image x 0.
        translated.translate(-m_dest_rect.m_x, -m_dest_rect.m_y);
        bool accelerated = m_app && m_app->is_3d_accelerated();
        for (Widget* widget : m_widgets) {
            // Tested before the skip below, so the widgets above the modal one get the normal
            // flags even when the modal widget itself is not redrawn.
            if (widget == m_base_modal_widget)
                walk.m_above_modal = true;
            // An invisible widget keeps its dirty mark and is drawn once it is visible again.
            if (!widget->m_dirty || !widget->m_visible)
                continue;
            Graphics copy(&translated);
            copy.set_fast_stretch(!accelerated);
            copy.set_linear_blend(accelerated);
            copy.translate(widget->m_x, widget->m_y);
            widget->draw_all(walk, &copy);
            drew = true;
            widget->m_dirty = false;
        }
    }
    flush_overlays(INT_MAX);
    return drew;
}

// Draws every visible top-level widget into a given context, whatever its dirty mark, and leaves
// the marks as they are. Unlike draw_screen it applies no destination offset.
void WidgetManager::draw_widgets_to(Graphics* g) {
    WalkFlags walk;
    init_modal_flags(walk);
    CurrentGraphics current(*this, g);
    for (Widget* widget : m_widgets) {
        if (!widget->m_visible)
            continue;
        Graphics copy(g);
        copy.set_fast_stretch(true);
        copy.translate(widget->m_x, widget->m_y);
        widget->draw_all(walk, &copy);
    }
}

// Each pass draws the overlays at the current lowest priority and finds the next one. With 2, 5
// and 9 pending and a limit of 5, the first pass draws 2 and finds 5, then the loop stops with 5
// and 9 still pending. The limit is tested only after a pass.
void WidgetManager::flush_overlays(int limit) {
    if (!m_current_graphics)
        return;
    while (true) {
        int lowest = INT_MAX;
        // By index: an overlay's drawing may ask for more.
        for (std::size_t i = 0; i < m_overlays.size(); ++i) {
            Widget* widget = m_overlays[i].m_widget;
            if (!widget)
                continue;
            int priority = m_overlays[i].m_priority;
            if (priority == m_lowest_overlay_priority) {
                Graphics copy(m_current_graphics);
                copy.translate(-m_dest_rect.m_x, -m_dest_rect.m_y);
                copy.translate(widget->m_x, widget->m_y);
                if (copy.m_dest_is_accelerated_screen)
                    copy.set_linear_blend(true);
                else
                    copy.set_fast_stretch(true);
                // Cleared before the call, so a nested flush cannot draw the entry twice. The call
                // may grow the vector and move its entries, so the widget and priority are used
                // from local copies.
                m_overlays[i].m_widget = nullptr;
                widget->draw_overlay(&copy, priority);
            } else if (priority < lowest) {
                lowest = priority;
            }
        }
        m_lowest_overlay_priority = lowest;
        if (lowest == INT_MAX) {
            m_overlays.clear();
            return;
        }
        if (lowest >= limit)
            return;
    }
}

// The previous state is saved before set_base_modal, which overwrites the modifier and may take
// the focus away.
void WidgetManager::add_base_modal(Widget* widget, const FlagModifier& below_modal_mod) {
    ModalRecord record;
    record.m_modal_widget = widget;
    record.m_prev_modal_widget = m_base_modal_widget;
    record.m_prev_focus_widget = m_focus_widget;
    record.m_prev_below_modal_mod = m_below_modal_mod;
    m_modal_stack.push_back(record);
    set_base_modal(widget, below_modal_mod);
}

// The default modifier removes mouse and focus: default flags 0x3D (61) become 13 below the modal
// widget, leaving update, draw and clip.
void WidgetManager::add_base_modal(Widget* widget) {
    add_base_modal(widget, m_default_modal_mod);
}

void WidgetManager::remove_base_modal(Widget* widget) {
    // Only the top modal widget can be removed; a call for any other one does nothing.
    if (m_modal_stack.empty() || m_modal_stack.back().m_modal_widget != widget)
        return;
    while (!m_modal_stack.empty()) {
        ModalRecord record = m_modal_stack.back();
        // A null previous widget above other records means that widget left the tree, so its own
        // record is unwound too. If A opened, then B, and A left, removing B also pops A's record
        // and restores the modifier from before A.
        bool last = record.m_prev_modal_widget != nullptr || m_modal_stack.size() == 1;
        set_base_modal(record.m_prev_modal_widget, record.m_prev_below_modal_mod);
        // The earlier focus returns only if no widget holds it now, so a focus set in the meantime
        // is kept.
        if (!m_focus_widget) {
            m_focus_widget = record.m_prev_focus_widget;
            if (m_focus_widget)
                m_focus_widget->got_focus();
        }
        m_modal_stack.pop_back();
        if (last)
            break;
    }
}

// Installs the base modal widget and takes away what widgets before it in the tree walk may no
// longer have. Hover and hold end if the modifier removes the mouse flag, the focus if it removes
// the focus flag.
void WidgetManager::set_base_modal(Widget* widget, const FlagModifier& below_modal_mod) {
    m_base_modal_widget = widget;
    m_below_modal_mod = below_modal_mod;
    if (below_modal_mod.m_remove & FLAG_MOUSE) {
        if (m_over_widget && is_below(m_over_widget, widget)) {
            Widget* old = m_over_widget;
            m_over_widget = nullptr;
            leave_widget(old);
        }
        if (m_held_widget && is_below(m_held_widget, widget)) {
            Widget* held = m_held_widget;
            send_mouse_ups(held, m_held_buttons);
            m_held_buttons = 0;
            m_held_widget = nullptr;
        }
    }
    if ((below_modal_mod.m_remove & FLAG_FOCUS) && m_focus_widget &&
        is_below(m_focus_widget, widget)) {
        Widget* old = m_focus_widget;
        m_focus_widget = nullptr;
        old->lost_focus();
    }
}

void WidgetManager::show_popup(Widget* widget) {
    m_popup = widget;
    add_widget(widget);
}

void WidgetManager::close_popup() {
    if (!m_popup)
        return;
    Widget* popup = m_popup;
    // Cleared before the removal, so a close_popup call made during it returns at once.
    m_popup = nullptr;
    remove_widget(popup);
}

Widget* WidgetManager::get_widget_at(int x, int y, int* local_x, int* local_y) {
    Widget* widget = get_any_widget_at(x, y, local_x, local_y);
    // A disabled widget hides what lies behind it: the result is null, not the next widget down.
    // The local coordinates may still have been written.
    if (widget && widget->m_disabled)
        return nullptr;
    return widget;
}

Widget* WidgetManager::get_any_widget_at(int x, int y, int* local_x, int* local_y) {
    return find_widget_at_(x, y, get_widget_flags(), local_x, local_y);
}

int WidgetManager::get_widget_flags() const {
    return m_app_has_focus ? m_default_flags : m_lost_focus_mod.apply(m_default_flags);
}

void WidgetManager::init_modal_flags(WalkFlags& walk) const {
    walk.m_normal_flags = get_widget_flags();
    walk.m_below_modal_flags = m_below_modal_mod.apply(walk.m_normal_flags);
    walk.m_above_modal = m_base_modal_widget == nullptr;
}

// Repeats the hit test at the last mouse position, for use when widgets changed without a mouse
// event. During a hold it can end the hover but does not start one.
void WidgetManager::refresh_mouse() {
    if (m_held_widget) {
        if (m_over_widget && get_widget_at(m_last_mouse_x, m_last_mouse_y) != m_held_widget) {
            Widget* old = m_over_widget;
            m_over_widget = nullptr;
            leave_widget(old);
        }
        return;
    }
    if (m_mouse_inside)
        track_mouse(m_last_mouse_x, m_last_mouse_y);
}

// Sends leave to the old widget, then enter and move to the new one. On the same widget a move is
// sent only if the position changed, so a press without movement adds none.
void WidgetManager::track_mouse(int x, int y) {
    int previous_x = m_last_mouse_x;
    int previous_y = m_last_mouse_y;
    m_last_mouse_x = x;
    m_last_mouse_y = y;
    int local_x = 0;
    int local_y = 0;
    Widget* widget = get_widget_at(x, y, &local_x, &local_y);
    if (widget == m_over_widget) {
        if (!widget || (x == previous_x && y == previous_y))
            return;
        widget->mouse_move(local_x, local_y);
        return;
    }
    Widget* old = m_over_widget;
    m_over_widget = nullptr;
    if (old)
        leave_widget(old);
    m_over_widget = widget;
    if (widget) {
        enter_widget(widget);
        widget->mouse_move(local_x, local_y);
    }
}

void WidgetManager::enter_widget(Widget* widget) {
    widget->m_is_over = true;
    widget->mouse_enter();
    if (widget->m_hand_cursor)
        widget->show_hand_cursor(true);
}

void WidgetManager::leave_widget(Widget* widget) {
    widget->m_is_over = false;
    widget->mouse_leave();
    if (widget->m_hand_cursor)
        widget->show_hand_cursor(false);
}

// Sends one release per set bit: 5 gives codes 1 and then 3. The callers clear the held state
// themselves.
void WidgetManager::send_mouse_ups(Widget* widget, int buttons) {
    static const int k_bits[3] = {1, 2, 4};
    static const int k_codes[3] = {1, -1, 3};
    for (int i = 0; i < 3; ++i) {
        if (!(buttons & k_bits[i]))
            continue;
        widget->m_is_down = false;
        // Read again for each button, because the previous mouse_up may have moved the widget.
        Point at = widget->get_absolute_pos();
        widget->mouse_up(m_last_mouse_x - at.m_x, m_last_mouse_y - at.m_y, k_codes[i]);
    }
}

} // namespace Lumo
