/*
 * Lets a user pick, drag, nudge and align rectangle holders on the running screen. A canvas widget
 * passes input to the manager, whose handlers find the affected holders by mouse position or
 * through the property window's selection and then change their positions. Steps that belong
 * together add up in one pending move; when it ends with a distance, it goes to the undo list and
 * clears the redo list. Listeners hear about keys, characters and selection changes along the way.
 * The holders are raw pointers, so each one has to be unregistered before it dies.
 */
#include "lumo/editor/LumoVisualHoldersManager.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Point.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "lumo/properties/PropertyWindow.h"
#include "lumo/properties/RectanglePropertyHolder.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include "platform/win32/cursor.h"
#include "platform/win32/keys.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace zorva::lumo {

namespace {

// Not owned: whoever registers a manager keeps it alive, and the slot is emptied by the destructor
// or by setting null.
LumoVisualHoldersManager* g_instance = nullptr;

using Holder = RectanglePropertyHolder;
using Point = math::Point2<int>;

// The high bit of GetKeyState tells whether the key is down; the low bit is the toggle state and
// has to be masked out.
bool key_held_(int key) {
    return (win::GetKeyState(key) & 0x8000) != 0;
}

// A holder the mouse can pick there: shown, with a set to select, its rectangle holding the point.
bool pickable_at_(Holder* holder, const Point& point) {
    return holder->properties() && holder->is_shown() &&
           math::Box2<int>(holder->screen_position(), holder->dimensions()).contains(point);
}

// The manager's widget: it hands its input and drawing to the manager.
class Canvas_ : public Lumo::Widget {
public:
    explicit Canvas_(LumoVisualHoldersManager& manager) : m_manager(manager) {
        m_has_transparencies = true; // the screen below shows through
    }

    void update() override { mark_dirty(); } // holders move without telling the canvas
    void draw(Lumo::Graphics* g) override { m_manager.draw(*g); }
    void key_char(wchar_t ch) override { m_manager.on_char(ch); }
    void key_down(int key) override { m_manager.on_key_down(key); }
    void key_up(int key) override { m_manager.on_key_up(key); }
    void mouse_move(int x, int y) override { m_manager.on_mouse_move(x, y); }
    void mouse_down(int x, int y, int button, int) override {
        m_manager.on_mouse_down(x, y, button);
    }
    void mouse_up(int x, int y, int button, int) override { m_manager.on_mouse_up(x, y, button); }
    void mouse_drag(int x, int y) override { m_manager.on_mouse_drag(x, y); }
    void mouse_wheel(int delta) override { m_manager.on_mouse_wheel(delta); }

private:
    LumoVisualHoldersManager& m_manager;
};

// The holders of one set share its position: the set moves once, however many of its holders
// come along.
void move_each_set_once_(const std::vector<Holder*>& holders, const Point& offset) {
    std::set<const properties::Properties*> moved;
    for (Holder* holder : holders) {
        // A holder without a set shares its position with no other, so it skips the check and
        // moves. With two holders on one set and an offset of (5, 0), moving both would shift the
        // set by 10.
        const properties::Properties* set = holder->properties();
        if (set && !moved.insert(set).second)
            continue;
        holder->set_position(holder->position() + offset);
    }
}

void highlight_(Lumo::Graphics& g, Holder* holder, const Lumo::Color& fill,
                const Lumo::Color& outline) {
    // The colour is saved and put back so that whatever is drawn next with this graphics object
    // does not inherit the highlight's colour.
    const Lumo::Color saved = g.get_color();
    const Point at = holder->screen_position();
    const math::Dimensions2<int> size = holder->dimensions();
    g.set_color(fill);
    g.fill_rect(at.x, at.y, size.width - 1, size.height - 1);
    g.set_color(outline);
    // The outline covers one pixel more than it is given each way: the holder's rectangle.
    g.draw_rect(at.x, at.y, size.width - 1, size.height - 1);
    g.set_color(saved);
}

} // namespace

// The fills have an alpha of 25 out of 255, about a tenth, so the visuals stay readable under
// them; the outlines are opaque.
const Lumo::Color LumoVisualHoldersManager::k_selected_fill{155, 155, 255, 25};
const Lumo::Color LumoVisualHoldersManager::k_selected_outline{0, 0, 255, 255};
const Lumo::Color LumoVisualHoldersManager::k_dragged_fill{255, 255, 155, 25};
const Lumo::Color LumoVisualHoldersManager::k_dragged_outline{255, 0, 0, 255};
const Lumo::Color LumoVisualHoldersManager::k_hovered_fill{255, 255, 255, 25};
const Lumo::Color LumoVisualHoldersManager::k_hovered_outline{255, 0, 0, 255};

// One undoable step: how far every holder of the set moved. While one holder is dragged with the
// mouse, the offset holds the press point until the release makes it the distance.
struct LumoVisualHoldersManager::HoldersMove {
    std::set<Holder*> holders;
    Point offset;
};

using Listeners = std::vector<std::shared_ptr<LumoVisualHoldersEventListener>>;

// The holder pointers here are not owned, and the same holder can appear in several members at
// once. A new member that keeps a holder pointer must also be cleared in forget_holder_.
struct LumoVisualHoldersManager::Impl_ {
    explicit Impl_(LumoVisualHoldersManager& manager) : canvas(manager) {}

    Canvas_ canvas;
    bool active = false;
    std::vector<Holder*> holders; // picking order, front first
    std::map<Holder*, Listeners> listeners;
    bool saved_custom_cursors = false;
    int saved_cursor = 0;
    int cursor_shows = 0; // ShowCursor raises made on activation, taken back on deactivation
    Point mouse_position;
    Holder* dragged = nullptr; // with the mouse
    Holder* hovered = nullptr;
    Point last_point;                  // the press point, then the last drag point
    std::list<HoldersMove> undo_moves; // newest at the back
    std::list<HoldersMove> redo_moves;
    std::unique_ptr<HoldersMove> current_move; // being built
    bool closing = false;                      // the manager is being destroyed
};

LumoVisualHoldersManager::LumoVisualHoldersManager() : m_impl(std::make_unique<Impl_>(*this)) {}

LumoVisualHoldersManager::~LumoVisualHoldersManager() {
    // At exit the property window may be gone already: nothing asks it or tells the listeners.
    m_impl->closing = true;
    // Runs after the closing flag is set: selected_sets() then returns nothing, so the deselect
    // call inside finds no holders and never reaches the property window.
    deactivate();
    // Another manager may have taken the slot in the meantime; its registration has to stay.
    if (g_instance == this)
        g_instance = nullptr;
}

void LumoVisualHoldersManager::set_instance(LumoVisualHoldersManager* manager) {
    g_instance = manager;
}

LumoVisualHoldersManager* LumoVisualHoldersManager::instance() {
    return g_instance;
}

bool LumoVisualHoldersManager::instance_active() {
    return g_instance && g_instance->is_active();
}

bool LumoVisualHoldersManager::is_active() const {
    return m_impl->active;
}

void LumoVisualHoldersManager::activate() {
    Impl_& m = *m_impl;
    if (m.active)
        return;
    // Without an application or a widget manager the canvas joins nothing, but the manager still
    // becomes active and tells the listeners.
    Lumo::WidgetManager* widgets = Lumo::g_app ? Lumo::g_app->m_widget_manager : nullptr;
    if (widgets) {
        m.canvas.resize(0, 0, Lumo::g_app->m_width, Lumo::g_app->m_height);
        widgets->add_widget(&m.canvas);
        widgets->set_focus(&m.canvas);
    }
    m.active = true;
    notify_selected_([](LumoVisualHoldersEventListener& listener, Holder* holder) {
        listener.on_selected(holder);
    });
    if (Lumo::g_app) {
        // Both values are read before either is changed, because deactivate() restores the cursor
        // from them.
        m.saved_custom_cursors = Lumo::g_app->m_custom_cursors;
        m.saved_cursor = Lumo::g_app->get_cursor();
        Lumo::g_app->set_custom_cursors(false);
        Lumo::g_app->set_cursor(0);
    }
    // ShowCursor keeps a counter, and the cursor is visible from 0 upwards. Starting at -3, the
    // calls return -2, -1 and 0, so three raises are counted. At 0 the first call returns 1 and
    // one raise is counted.
    m.cursor_shows = 1;
    for (int count = win::ShowCursor(win::TRUE); count < 0; count = win::ShowCursor(win::TRUE))
        ++m.cursor_shows;
}

void LumoVisualHoldersManager::deactivate() {
    Impl_& m = *m_impl;
    if (!m.active)
        return;
    Lumo::WidgetManager* widgets = Lumo::g_app ? Lumo::g_app->m_widget_manager : nullptr;
    if (widgets && widgets->has_widget(&m.canvas))
        widgets->remove_widget(&m.canvas);
    m.active = false;
    if (Lumo::g_app) {
        Lumo::g_app->set_cursor(m.saved_cursor);
        Lumo::g_app->set_custom_cursors(m.saved_custom_cursors);
    }
    // Takes back exactly as many raises as activation made, so the counter returns to its earlier
    // level even if the cursor was hidden then.
    for (; m.cursor_shows > 0; --m.cursor_shows)
        win::ShowCursor(win::FALSE);
    notify_selected_([](LumoVisualHoldersEventListener& listener, Holder* holder) {
        listener.on_deselected(holder);
    });
    // The lists hold moves of this session only; the next activation starts with nothing to undo
    // or redo.
    m.undo_moves.clear();
    m.redo_moves.clear();
}

void LumoVisualHoldersManager::register_holder(Holder* holder) {
    // Erasing first keeps a holder from standing in the list twice, which would make it selected,
    // notified and highlighted twice.
    std::erase(m_impl->holders, holder);
    m_impl->holders.push_back(holder);
}

void LumoVisualHoldersManager::unregister_holder(Holder* holder) {
    if (std::find(m_impl->holders.begin(), m_impl->holders.end(), holder) == m_impl->holders.end())
        return;
    // An unknown holder has returned above. For a known one, the pointers and recorded moves are
    // cleared before it leaves the list.
    forget_holder_(holder);
    std::erase(m_impl->holders, holder);
}

void LumoVisualHoldersManager::forget_holder_(Holder* holder) {
    Impl_& m = *m_impl;
    if (m.hovered == holder)
        m.hovered = nullptr;
    if (m.dragged == holder)
        m.dragged = nullptr;
    for (std::list<HoldersMove>* moves : {&m.undo_moves, &m.redo_moves})
        for (auto move = moves->begin(); move != moves->end();) {
            // A step that loses its last holder is removed, so an undo does not use up a keystroke
            // on a step that moves nothing. Steps with other holders stay.
            move->holders.erase(holder);
            move = move->holders.empty() ? moves->erase(move) : std::next(move);
        }
    // A holder made later at the same address must not take over the pending step.
    if (m.current_move)
        m.current_move->holders.erase(holder);
    m.listeners.erase(holder);
}

const std::vector<Holder*>& LumoVisualHoldersManager::holders() const {
    return m_impl->holders;
}

void LumoVisualHoldersManager::add_listener(
    Holder* holder, std::shared_ptr<LumoVisualHoldersEventListener> listener) {
    // Only Ctrl is read here; the Shift state is brought up to date at the next key press.
    listener->set_control_down(key_held_(win::VK_CONTROL));
    m_impl->listeners[holder].push_back(std::move(listener));
}

std::vector<properties::Properties*> LumoVisualHoldersManager::selected_sets() {
    if (m_impl->closing)
        return {};
    std::vector<properties::Properties*> sets;
    property_window().selected_sets(sets);
    return sets;
}

// The outer loop follows the selection and the inner one the picking order. The first result is
// therefore the frontmost holder of the first selected set that has one, and align_ uses it as its
// reference.
std::vector<Holder*> LumoVisualHoldersManager::selected_holders_() {
    std::vector<Holder*> selected;
    for (properties::Properties* set : selected_sets())
        for (Holder* holder : m_impl->holders)
            if (holder->properties() == set)
                selected.push_back(holder);
    return selected;
}

template <class Call>
void LumoVisualHoldersManager::notify_selected_(Call call) {
    // The selection is a list of its own, and the listeners are looked up afresh for each holder,
    // so one that an earlier listener unregistered is skipped.
    for (Holder* holder : selected_holders_()) {
        auto found = m_impl->listeners.find(holder);
        if (found == m_impl->listeners.end())
            continue;
        // Copied: a listener may register or drop holders while it runs.
        for (const auto& listener : Listeners(found->second))
            call(*listener, holder);
    }
}

template <class Call>
void LumoVisualHoldersManager::for_every_listener_(Call call) {
    for (auto& [holder, listeners] : m_impl->listeners)
        for (const auto& listener : listeners)
            call(*listener);
}

void LumoVisualHoldersManager::record_moves_of(properties::Properties* set,
                                               const std::function<void()>& change) {
    Impl_& m = *m_impl;
    // Positions are taken before the change runs, since the distance can only be found by
    // comparing them with the positions afterwards.
    std::vector<std::pair<Holder*, Point>> before;
    for (Holder* holder : m.holders)
        if (holder->properties() == set)
            before.emplace_back(holder, holder->position());
    change();
    // A holder the change dropped leaves the step, as a forgotten holder leaves the recorded ones.
    std::erase_if(before, [&](const auto& entry) {
        return std::find(m.holders.begin(), m.holders.end(), entry.first) == m.holders.end();
    });
    if (before.empty())
        return;
    // The holders of one set share its position.
    const Point offset = before.front().first->position() - before.front().second;
    // A change that left the position alone, such as one of another value, records nothing and
    // keeps the redo list. A set that went from (10, 7) to (12, 7) records (2, 0).
    if (offset == Point())
        return;
    HoldersMove move{{}, offset};
    for (const auto& entry : before)
        move.holders.insert(entry.first);
    m.undo_moves.push_back(std::move(move));
    m.redo_moves.clear();
}

Holder* LumoVisualHoldersManager::holder_at(int x, int y) {
    for (Holder* holder : m_impl->holders)
        if (pickable_at_(holder, {x, y}))
            return holder;
    return nullptr;
}

LumoVisualHoldersManager::HoldersMove&
LumoVisualHoldersManager::current_move_for_(const std::vector<Holder*>& selected) {
    Impl_& m = *m_impl;
    // Repeated arrow keys and drag steps land in the same move until it is closed: five steps to
    // the right with Shift make one undo step of (5, 0).
    if (!m.current_move) {
        m.current_move = std::make_unique<HoldersMove>();
        m.current_move->holders.insert(selected.begin(), selected.end());
    }
    return *m.current_move;
}

void LumoVisualHoldersManager::close_current_move_() {
    Impl_& m = *m_impl;
    // A new step makes the undone ones obsolete, so the redo list goes with it. A zero offset
    // leaves both lists alone.
    if (m.current_move->offset != Point()) {
        m.undo_moves.push_back(*m.current_move);
        m.redo_moves.clear();
    }
    m.current_move.reset();
}

void LumoVisualHoldersManager::on_mouse_move(int x, int y) {
    m_impl->mouse_position = {x, y};
    // The hovered holder is kept for draw(), and the position above for the wheel, which brings no
    // coordinates of its own.
    m_impl->hovered = holder_at(x, y);
}

void LumoVisualHoldersManager::on_mouse_down(int x, int y, int button) {
    Impl_& m = *m_impl;
    if (button == 0) {
        if (m.current_move)
            return;
        m.last_point = {x, y};
        // With Shift held no single holder is grabbed; the drag then moves the whole selection.
        if (!key_held_(win::VK_SHIFT))
            m.dragged = holder_at(x, y);
        // The press point goes into the offset for now, and on_mouse_up turns it into a distance.
        // Until then no steps may be added to it.
        if (m.dragged)
            m.current_move.reset(new HoldersMove{{m.dragged}, {x, y}});
        return;
    }
    if (button != 1)
        return;
    // The old selection must be told before the window changes it, and the new one afterwards. A
    // holder that stays selected hears both calls.
    notify_selected_([](LumoVisualHoldersEventListener& listener, Holder* holder) {
        listener.on_deselected(holder);
    });
    PropertyWindow& window = property_window();
    if (Holder* holder = holder_at(x, y)) {
        properties::Properties* set = holder->properties();
        if (key_held_(win::VK_CONTROL)) {
            window.add_sets(set);
        } else {
            window.select_sets(set);
            const Lumo::Point at = m.canvas.get_absolute_pos();
            int screen_x = at.m_x + x, screen_y = at.m_y + y;
            // Through the window's scaling too, onto the desktop.
            if (Lumo::g_app && Lumo::g_app->m_widget_manager)
                Lumo::g_app->m_widget_manager->manager_to_screen(screen_x, screen_y);
            window.edit_sets(set, screen_x, screen_y);
        }
    } else {
        window.clear_selection();
    }
    notify_selected_([](LumoVisualHoldersEventListener& listener, Holder* holder) {
        listener.on_selected(holder);
    });
}

void LumoVisualHoldersManager::on_mouse_up(int x, int y, int button) {
    Impl_& m = *m_impl;
    if (button != 0)
        return;
    if (m.current_move && m.dragged) {
        // Pressed at (10, 10) and released at (14, 12), the move becomes (4, 2). A click without
        // movement gives (0, 0), which close_current_move_ drops.
        m.current_move->offset = Point(x, y) - m.current_move->offset;
        close_current_move_();
    }
    m.dragged = nullptr;
}

void LumoVisualHoldersManager::on_mouse_drag(int x, int y) {
    Impl_& m = *m_impl;
    m.mouse_position = {x, y};
    const bool shift = key_held_(win::VK_SHIFT);
    // Each drag event moves the holder by the distance since the last point, not since the press,
    // because the holder has already made the earlier steps.
    if (m.dragged && !shift) {
        m.dragged->set_position(m.dragged->position() + (Point(x, y) - m.last_point));
        m.last_point = {x, y};
        return;
    }
    if (!shift)
        return;
    const Point step = Point(x, y) - m.last_point;
    m.last_point = {x, y};
    // Returning on a zero step keeps an empty move from being opened.
    if (step == Point() || m.dragged)
        return;
    const std::vector<Holder*> selected = selected_holders_();
    if (selected.empty())
        return;
    // This move is not closed by the mouse release, which handles only a grabbed holder; the next
    // key release, normally that of Shift, closes it.
    HoldersMove& move = current_move_for_(selected);
    move_each_set_once_(selected, step);
    move.offset = move.offset + step;
}

void LumoVisualHoldersManager::on_mouse_wheel(int delta) {
    Impl_& m = *m_impl;
    auto pickable = [&](Holder* holder) { return pickable_at_(holder, m.mouse_position); };
    // With A, B and C all under the mouse, wheeling up brings the rearmost to the front, giving C,
    // A, B. Wheeling down sends the frontmost to the back, giving B, C, A. The other holders keep
    // their order.
    if (delta > 0) {
        auto found = std::find_if(m.holders.rbegin(), m.holders.rend(), pickable);
        if (found != m.holders.rend())
            std::rotate(m.holders.begin(), std::prev(found.base()), found.base());
    } else if (delta < 0) {
        auto found = std::find_if(m.holders.begin(), m.holders.end(), pickable);
        if (found != m.holders.end())
            std::rotate(found, std::next(found), m.holders.end());
    }
    // The mouse has not moved, so no move event would refresh the hovered holder after the
    // reordering.
    m.hovered = holder_at(m.mouse_position.x, m.mouse_position.y);
}

void LumoVisualHoldersManager::align_(int key, const std::vector<Holder*>& selected) {
    Holder* reference = selected.front();
    const Point at = reference->position();
    const math::Dimensions2<int> size = reference->dimensions();
    for (Holder* holder : selected) {
        if (holder == reference)
            continue;
        Point position = holder->position();
        const math::Dimensions2<int> own = holder->dimensions();
        // Left and up match the near edges; right and down match the far edges and so need both
        // sizes. For a reference at x 100 with width 50, a holder 20 wide goes to 130, and both
        // end at 150.
        if (key == win::VK_LEFT)
            position.x = at.x;
        else if (key == win::VK_RIGHT)
            position.x = at.x + size.width - own.width;
        else if (key == win::VK_UP)
            position.y = at.y;
        else
            position.y = at.y + size.height - own.height;
        holder->set_position(position);
    }
}

void LumoVisualHoldersManager::on_key_down(int key) {
    Impl_& m = *m_impl;
    if (key == win::VK_CONTROL) {
        for_every_listener_(
            [](LumoVisualHoldersEventListener& listener) { listener.set_control_down(true); });
    }
    const bool shift = key_held_(win::VK_SHIFT);
    for_every_listener_(
        [shift](LumoVisualHoldersEventListener& listener) { listener.set_shift_down(shift); });
    const bool arrow =
        key == win::VK_LEFT || key == win::VK_RIGHT || key == win::VK_UP || key == win::VK_DOWN;
    const bool ctrl = key_held_(win::VK_CONTROL);
    // During a mouse drag the pending offset still holds the press point, so arrow steps must not
    // be added to it. Ctrl is tested first below, so Ctrl+Shift with an arrow aligns.
    if (arrow && (ctrl || shift) && !m.dragged) {
        const std::vector<Holder*> selected = selected_holders_();
        if (!selected.empty()) {
            HoldersMove& move = current_move_for_(selected);
            if (ctrl) {
                // The move keeps offset (0, 0): an alignment is never undone.
                align_(key, selected);
            } else {
                const Point step = key == win::VK_LEFT    ? Point(-1, 0)
                                   : key == win::VK_RIGHT ? Point(1, 0)
                                   : key == win::VK_UP    ? Point(0, -1)
                                                          : Point(0, 1);
                move_each_set_once_(selected, step);
                move.offset = move.offset + step;
            }
        }
    }
    // Comes last, so listeners see the holders at their new positions and the refreshed Ctrl and
    // Shift states.
    notify_selected_([key](LumoVisualHoldersEventListener& listener, Holder* holder) {
        listener.on_key_down(holder, key);
    });
}

void LumoVisualHoldersManager::on_key_up(int key) {
    Impl_& m = *m_impl;
    // Releasing any key ends a step built with arrows or a Shift drag. A mouse drag is left out
    // because its offset is not a distance yet.
    if (!m.dragged && m.current_move)
        close_current_move_();
    if (key != win::VK_CONTROL)
        return;
    for_every_listener_(
        [](LumoVisualHoldersEventListener& listener) { listener.set_control_down(false); });
}

void LumoVisualHoldersManager::replay_(int direction) {
    Impl_& m = *m_impl;
    std::list<HoldersMove>& from = direction < 0 ? m.undo_moves : m.redo_moves;
    std::list<HoldersMove>& to = direction < 0 ? m.redo_moves : m.undo_moves;
    if (from.empty())
        return;
    const HoldersMove& move = from.back();
    // An undo of (4, 2) moves the holders by (-4, -2). The stored offset keeps its sign, so the
    // same record can be redone later.
    const Point offset(move.offset.x * direction, move.offset.y * direction);
    std::vector<Holder*> registered;
    for (Holder* holder : move.holders)
        if (std::find(m.holders.begin(), m.holders.end(), holder) != m.holders.end())
            registered.push_back(holder);
    move_each_set_once_(registered, offset);
    // The move is a reference into the source list, so it has to be copied to the other list
    // before it is popped.
    to.push_back(move);
    from.pop_back();
}

void LumoVisualHoldersManager::on_char(wchar_t ch) {
    // Windows delivers Ctrl+Z as control character 26, Z being the 26th letter. With Shift held as
    // well, it redoes.
    constexpr wchar_t k_ctrl_z = 26;
    if (ch == k_ctrl_z)
        replay_(key_held_(win::VK_SHIFT) ? 1 : -1);
    notify_selected_([ch](LumoVisualHoldersEventListener& listener, Holder* holder) {
        listener.on_char(holder, ch);
    });
}

void LumoVisualHoldersManager::draw(Lumo::Graphics& g) {
    const Impl_& m = *m_impl;
    // Selection is drawn first, so the dragged or hovered highlight lies on top when a holder is
    // both.
    for (Holder* holder : selected_holders_())
        highlight_(g, holder, k_selected_fill, k_selected_outline);
    if (m.dragged)
        highlight_(g, m.dragged, k_dragged_fill, k_dragged_outline);
    else if (m.hovered)
        highlight_(g, m.hovered, k_hovered_fill, k_hovered_outline);
}

Lumo::Widget* LumoVisualHoldersManager::widget() {
    return &m_impl->canvas;
}

} // namespace zorva::lumo
