/*
 * Keeps a tree of child widgets and walks it to update, draw and hit-test. Each child list is
 * sorted by rising priority and runs from back to front: drawing follows it forward, the mouse
 * search backward. Dirty marks climb through the parents, and at the root, which is the manager
 * itself, they spread to overlapping siblings. The update walks keep their position in a member,
 * so children can be removed or reordered while a walk is running. Children are not owned; they
 * are deleted here solely when remove_all_widgets is asked to.
 */
#include "framework/widgets/WidgetContainer.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

#include <algorithm>

namespace Lumo {

namespace {

// Restores a walk record's two flag words when the walk leaves a container, also by exception.
class FlagWordsSaver {
public:
    // Saves both words before modifying them, so the changes reach this container's subtree and
    // not its siblings. The walk's m_above_modal is deliberately outside this: once set, it stays
    // set for what is visited later.
    FlagWordsSaver(WalkFlags& walk, const FlagModifier& mod)
        : m_walk(walk), m_normal(walk.m_normal_flags), m_below(walk.m_below_modal_flags) {
        walk.m_normal_flags = mod.apply(walk.m_normal_flags);
        walk.m_below_modal_flags = mod.apply(walk.m_below_modal_flags);
    }
    ~FlagWordsSaver() {
        m_walk.m_normal_flags = m_normal;
        m_walk.m_below_modal_flags = m_below;
    }
    FlagWordsSaver(const FlagWordsSaver&) = delete;
    FlagWordsSaver& operator=(const FlagWordsSaver&) = delete;

private:
    WalkFlags& m_walk;
    int m_normal;
    int m_below;
};

bool rect_contains(const Rect& r, int x, int y) {
    return x >= r.m_x && x < r.m_x + r.m_width && y >= r.m_y && y < r.m_y + r.m_height;
}

} // namespace

// Outside a walk the cursor rests on end(), which no child's iterator equals, so erase_child_
// leaves it alone.
WidgetContainer::WidgetContainer() : m_update_cursor(m_widgets.end()) {}

WidgetContainer::~WidgetContainer() = default;

Rect WidgetContainer::get_rect() {
    return Rect(m_x, m_y, m_width, m_height);
}

bool WidgetContainer::intersects(Widget* other) {
    return get_rect().intersects(other->get_rect());
}

// The manager is a container whose manager pointer refers to itself.
bool WidgetContainer::is_root_() const {
    return m_widget_manager == this;
}

bool WidgetContainer::is_base_modal_(Widget* widget) const {
    return m_widget_manager && widget == m_widget_manager->m_base_modal_widget;
}

// Inserts near the hint without breaking the priority order. With priorities 0, 0, 1 and a new 0,
// a hint of end() gives 0, 0, new, 1 and a hint of begin() gives new, 0, 0, 1. The hint therefore
// decides the place among equals, and priority decides the rest.
void WidgetContainer::insert_widget_(Widget* widget, std::list<Widget*>::iterator hint) {
    auto it = hint;
    while (it != m_widgets.end() && (*it)->m_priority < widget->m_priority)
        ++it;
    if (it != m_widgets.end() &&
        (it == m_widgets.begin() || (*it)->m_priority == widget->m_priority)) {
        m_widgets.insert(it, widget);
        return;
    }
    // Backward from it: after the last child whose priority is not above the widget's.
    while (true) {
        if (it == m_widgets.begin()) {
            m_widgets.insert(it, widget);
            return;
        }
        --it;
        if ((*it)->m_priority <= widget->m_priority) {
            m_widgets.insert(std::next(it), widget);
            return;
        }
    }
}

// A widget already in this list is ignored. It must not still be in another container, since its
// parent pointer is simply overwritten. It starts in front of the children of equal priority.
void WidgetContainer::add_widget(Widget* widget) {
    if (has_widget(widget))
        return;
    insert_widget_(widget, m_widgets.end());
    // Both links must be set before added_to_manager and the marks, which climb through m_parent.
    widget->m_widget_manager = m_widget_manager;
    widget->m_parent = this;
    if (m_widget_manager) {
        widget->added_to_manager(m_widget_manager);
        widget->mark_dirty_full();
        m_widget_manager->refresh_mouse();
    }
    mark_dirty();
}

// Detaches a subtree from its manager, deepest widgets first; it does nothing for a subtree that
// has none. Descendants are reached by this recursion and again by the walk in
// removed_from_manager, so an override of that hook can run more than once per removal.
void WidgetContainer::run_removal_steps_(Widget* widget) {
    WidgetManager* manager = widget->m_widget_manager;
    if (!manager)
        return;
    for (Widget* child : widget->m_widgets)
        widget->run_removal_steps_(child);
    manager->forget_widget(widget);
    // Otherwise a modal record would go on pointing at a widget that has left the tree.
    for (ModalRecord& record : manager->m_modal_stack) {
        if (record.m_prev_modal_widget == widget)
            record.m_prev_modal_widget = nullptr;
        if (record.m_prev_focus_widget == widget)
            record.m_prev_focus_widget = nullptr;
    }
    widget->removed_from_manager(manager);
    // The uncovered area is marked while m_parent is still set; without the parent the mark could
    // not climb to the root.
    widget->mark_dirty_full(widget);
    widget->m_widget_manager = nullptr;
}

std::list<Widget*>::iterator WidgetContainer::erase_child_(std::list<Widget*>::iterator it) {
    // Erasing invalidates the iterator, so a walk standing on this child is moved on first. The
    // flag tells its loop not to advance again, which would skip a child.
    if (it == m_update_cursor) {
        ++m_update_cursor;
        m_update_cursor_moved = true;
    }
    return m_widgets.erase(it);
}

// Takes the widget out without deleting it. The parent link is cleared after the removal steps,
// which need it for their redraw marks.
void WidgetContainer::remove_widget(Widget* widget) {
    auto it = std::find(m_widgets.begin(), m_widgets.end(), widget);
    if (it == m_widgets.end())
        return;
    run_removal_steps_(widget);
    widget->m_parent = nullptr;
    // The removal steps may have reordered the list; look the widget up again.
    it = std::find(m_widgets.begin(), m_widgets.end(), widget);
    if (it != m_widgets.end())
        erase_child_(it);
}

bool WidgetContainer::has_widget(Widget* widget) {
    return std::find(m_widgets.begin(), m_widgets.end(), widget) != m_widgets.end();
}

void WidgetContainer::forget_widget(Widget*) {}

// Takes the front child afresh each time, as the removal hooks may change the list. Each child is
// detached before it is deleted, so the manager holds no pointer to it. Without recursive,
// grandchildren stay attached to their parent and are not deleted here.
void WidgetContainer::remove_all_widgets(bool delete_widgets, bool recursive) {
    while (!m_widgets.empty()) {
        Widget* child = m_widgets.front();
        remove_widget(child);
        if (recursive)
            child->remove_all_widgets(delete_widgets, recursive);
        if (delete_widgets)
            delete child;
    }
}

void WidgetContainer::set_focus(Widget*) {}

// Searches in drawing order, a parent before its children, and returns 1 if a comes first, 2 if b
// does, and 0 if neither is found.
int WidgetContainer::find_first_(Widget* a, Widget* b) {
    for (Widget* child : m_widgets) {
        if (child == a)
            return 1;
        if (child == b)
            return 2;
        if (int found = child->find_first_(a, b))
            return found;
    }
    return 0;
}

// A parent counts as below its own descendants. The answer is also true when a is found and b is
// not in this tree.
bool WidgetContainer::is_below(Widget* a, Widget* b) {
    return find_first_(a, b) == 1;
}

void WidgetContainer::mark_all_dirty() {
    mark_dirty();
    for (Widget* child : m_widgets) {
        // Setting the flag first makes the child's own mark stop at once in mark_dirty(Widget*),
        // so no overlap search runs for each child.
        child->m_dirty = true;
        child->mark_all_dirty();
    }
}

// Takes the widget out and inserts it again at a hint. Priority still wins: bringing a priority 0
// widget to the front leaves it behind those of priority 1. A ref that is not in the list acts
// like the front.
void WidgetContainer::reorder_(Widget* widget, int where, Widget* ref) {
    auto it = std::find(m_widgets.begin(), m_widgets.end(), widget);
    if (it == m_widgets.end())
        return;
    erase_child_(it);
    std::list<Widget*>::iterator hint;
    switch (where) {
    case 0: // front
        hint = m_widgets.end();
        break;
    case 1: // back
        hint = m_widgets.begin();
        break;
    case 2: // behind ref
        hint = std::find(m_widgets.begin(), m_widgets.end(), ref);
        break;
    default: // in front of ref
        hint = std::find(m_widgets.begin(), m_widgets.end(), ref);
        if (hint != m_widgets.end())
            ++hint;
        break;
    }
    insert_widget_(widget, hint);
    widget->order_changed();
}

void WidgetContainer::bring_to_front(Widget* widget) {
    reorder_(widget, 0, nullptr);
}

void WidgetContainer::bring_to_back(Widget* widget) {
    reorder_(widget, 1, nullptr);
}

void WidgetContainer::put_behind(Widget* widget, Widget* ref) {
    reorder_(widget, 2, ref);
}

void WidgetContainer::put_in_front(Widget* widget, Widget* ref) {
    reorder_(widget, 3, ref);
}

// Adds up the offsets of all ancestors, including the root's own position.
Point WidgetContainer::get_absolute_pos() {
    if (!m_parent)
        return Point(m_x, m_y);
    Point parent = m_parent->get_absolute_pos();
    return Point(m_x + parent.m_x, m_y + parent.m_y);
}

void WidgetContainer::mark_dirty(Widget* child) {
    // This check also ends the recursion between overlapping siblings, which is why the flag is
    // set before the mark spreads.
    if (child->m_dirty)
        return;
    mark_dirty();
    child->m_dirty = true;
    if (!is_root_())
        return;
    // What lies below shows through a translucent child, so it has to be redrawn as well.
    if (child->m_has_alpha) {
        mark_dirty_full(child);
        return;
    }
    auto it = std::find(m_widgets.begin(), m_widgets.end(), child);
    if (it == m_widgets.end())
        return;
    // Later siblings are drawn on top, and redrawing the child would paint over them where they
    // overlap.
    for (++it; it != m_widgets.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->m_visible && sibling->intersects(child))
            mark_dirty(sibling);
    }
}

void WidgetContainer::mark_dirty() {
    if (m_parent)
        m_parent->mark_dirty(static_cast<Widget*>(this));
    else
        m_dirty = true;
}

// Unlike mark_dirty, this does not stop at a child that is already dirty, because the siblings
// below it may not be marked yet.
void WidgetContainer::mark_dirty_full(Widget* child) {
    mark_dirty_full();
    child->m_dirty = true;
    if (!is_root_())
        return;
    auto at = std::find(m_widgets.begin(), m_widgets.end(), child);
    if (at == m_widgets.end())
        return;
    // Parts outside the root are cut off, so a sibling need not cover them to count as hiding what
    // is below.
    Rect area = child->get_rect().intersection(Rect(0, 0, m_width, m_height));
    for (auto it = at; it != m_widgets.begin();) {
        Widget* sibling = *--it;
        if (!sibling->m_visible)
            continue;
        // An opaque sibling holding both opposite corners covers the whole area, so nothing
        // beneath it can show and the downward search ends. The - 1 gives the last pixel inside: x
        // 10 and width 20 end at 29.
        if (!sibling->m_has_transparencies && !sibling->m_has_alpha &&
            sibling->contains(area.m_x, area.m_y) &&
            sibling->contains(area.m_x + area.m_width - 1, area.m_y + area.m_height - 1)) {
            sibling->mark_dirty();
            break;
        }
        if (sibling->intersects(child))
            mark_dirty(sibling);
    }
    for (auto it = std::next(at); it != m_widgets.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->m_visible && sibling->intersects(child))
            mark_dirty(sibling);
    }
}

void WidgetContainer::mark_dirty_full() {
    if (m_parent)
        m_parent->mark_dirty_full(static_cast<Widget*>(this));
    else
        m_dirty = true;
}

// Sets each child's pointer before calling its hook, so the hook can use the manager. An override
// must call this one, or its children never learn their manager.
void WidgetContainer::added_to_manager(WidgetManager* manager) {
    for (Widget* child : m_widgets) {
        child->m_widget_manager = manager;
        child->added_to_manager(manager);
        mark_dirty();
    }
}

// The children's manager pointers are cleared last, after their own hooks have run.
void WidgetContainer::removed_from_manager(WidgetManager* manager) {
    for (Widget* child : m_widgets) {
        manager->forget_widget(child);
        child->removed_from_manager(manager);
        child->m_widget_manager = nullptr;
    }
    if (manager->m_popup == this)
        manager->m_popup = nullptr;
}

void WidgetContainer::update() {
    ++m_update_count;
}

// Updates the container before its children. One without a manager goes no further than its dirty
// mark.
void WidgetContainer::update_all(WalkFlags& walk) {
    FlagWordsSaver saver(walk, m_flags_mod);
    int flags = walk.effective();
    if (flags & FLAG_SELF_DIRTY)
        mark_dirty();
    if (!m_widget_manager)
        return;
    // Comparing counts lets update run at most once per manager count, even if a reordering brings
    // the widget round again in the same walk.
    if ((flags & FLAG_UPDATE) && m_last_update_count != m_widget_manager->m_update_count) {
        m_last_update_count = m_widget_manager->m_update_count;
        update();
    }
    m_update_cursor = m_widgets.begin();
    while (m_update_cursor != m_widgets.end()) {
        m_update_cursor_moved = false;
        Widget* child = *m_update_cursor;
        // Children before the base modal widget in the list are walked as below it; the modal
        // widget and everything after it count as above.
        if (is_base_modal_(child))
            walk.m_above_modal = true;
        child->update_all(walk);
        // The child may have been removed by now, so just the cursor and its flag are used here,
        // not the child.
        if (!m_update_cursor_moved)
            ++m_update_cursor;
    }
    // If this walk ran inside another walk over the same container, the outer loop finds the flag
    // set and the cursor at end(), and stops without stepping past the end.
    m_update_cursor_moved = true;
}

void WidgetContainer::update_f(float) {}

// Follows the same cursor rules as update_all but has no count check, so update_f runs on each
// call that has the update flag.
void WidgetContainer::update_f_all(WalkFlags& walk, float fraction) {
    FlagWordsSaver saver(walk, m_flags_mod);
    if (walk.effective() & FLAG_UPDATE)
        update_f(fraction);
    m_update_cursor = m_widgets.begin();
    while (m_update_cursor != m_widgets.end()) {
        m_update_cursor_moved = false;
        Widget* child = *m_update_cursor;
        if (is_base_modal_(child))
            walk.m_above_modal = true;
        child->update_f_all(walk, fraction);
        if (!m_update_cursor_moved)
            ++m_update_cursor;
    }
    m_update_cursor_moved = true;
}

void WidgetContainer::draw(Graphics*) {}

void WidgetContainer::draw_all(WalkFlags& walk, Graphics* g) {
    // Waiting overlays of a lower priority must be painted before this container, or they would
    // end up on top of it.
    if (m_widget_manager && m_widget_manager->m_lowest_overlay_priority < m_zorder)
        m_widget_manager->flush_overlays(m_zorder);
    FlagWordsSaver saver(walk, m_flags_mod);
    int flags = walk.effective();
    // The clip is set on g itself, so it bounds the children too, whose contexts are made from it.
    if (m_clip && (flags & FLAG_CLIP))
        g->clip_rect(0, 0, m_width, m_height);
    if (m_widgets.empty()) {
        if (flags & FLAG_DRAW)
            draw(g);
        return;
    }
    if (flags & FLAG_DRAW) {
        // Keeps state changes made in draw from reaching the children. The childless case above
        // needs no such care, as nothing is drawn through g afterwards.
        g->push_state();
        draw(g);
        g->pop_state();
    }
    for (Widget* child : m_widgets) {
        if (!child->m_visible)
            continue;
        if (is_base_modal_(child))
            walk.m_above_modal = true;
        // Each child draws in its own coordinates, with its top left corner at 0, 0, and its
        // translation does not affect the next child.
        Graphics copy(g);
        copy.translate(child->m_x, child->m_y);
        child->draw_all(walk, &copy);
        // A hidden child is skipped above and keeps its dirty flag.
        child->m_dirty = false;
    }
}

void WidgetContainer::system_colors_changed_all() {
    system_colors_changed();
    for (Widget* child : m_widgets)
        child->system_colors_changed_all();
}

void WidgetContainer::system_colors_changed() {}

// Returns the topmost widget at a point given in this container's coordinates, or null when no
// child takes it. The local position is written just when something is found, and either output
// pointer may be null. Disabled widgets are found too.
Widget* WidgetContainer::find_widget_at_(int x, int y, int flags, int* local_x, int* local_y) {
    bool below_modal = false;
    for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it) {
        Widget* widget = *it;
        int widget_flags = widget->m_flags_mod.apply(m_flags_mod.apply(flags));
        if (below_modal && m_widget_manager)
            widget_flags = m_widget_manager->m_below_modal_mod.apply(widget_flags);
        if ((widget_flags & FLAG_MOUSE) && widget->m_visible) {
            int inner_x = x - widget->m_x;
            int inner_y = y - widget->m_y;
            // Children are asked before the widget itself, since they lie on top. No bounds are
            // checked first, so a child reaching outside its parent can still be hit.
            if (Widget* found =
                    widget->find_widget_at_(inner_x, inner_y, widget_flags, local_x, local_y))
                return found;
            // The inset rectangle is in this container's coordinates, while is_point_visible takes
            // the widget's own. A widget failing here lets the search go on to those below it.
            if (widget->m_mouse_visible && rect_contains(widget->get_inset_rect(), x, y) &&
                widget->is_point_visible(inner_x, inner_y)) {
                if (local_x)
                    *local_x = inner_x;
                if (local_y)
                    *local_y = inner_y;
                return widget;
            }
        }
        // Set after the modal widget has been tried, so the restriction applies to the siblings
        // behind it and not to the widget itself.
        if (is_base_modal_(widget))
            below_modal = true;
    }
    return nullptr;
}

} // namespace Lumo
