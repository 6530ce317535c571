// A node of the widget tree: the children in priority order, the update cursor that keeps walks
// safe while children come and go, dirty marking with occlusion, and the update and draw walks.
// The widget manager (the root) and every widget derive from it. Main thread only.
#pragma once

#include "framework/graphics/geometry/Point.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/widgets/WidgetFlags.h"

#include <list>

namespace Lumo {

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer {
public:
    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Keep the virtual operations in this order.
    virtual ~WidgetContainer();
    virtual Rect get_rect();
    virtual bool intersects(Widget* other);
    virtual void add_widget(Widget* widget);
    virtual void remove_widget(Widget* widget);
    virtual bool has_widget(Widget* widget);
    virtual void forget_widget(Widget* widget);
    // Removes every child; with delete_widgets they are destroyed, with recursive their own
    // children go the same way first.
    virtual void remove_all_widgets(bool delete_widgets, bool recursive);
    virtual void set_focus(Widget* widget);
    // Whether a comes before b in a pre-order walk of this subtree (false when neither is met).
    virtual bool is_below(Widget* a, Widget* b);
    virtual void mark_all_dirty();
    virtual void bring_to_front(Widget* widget);
    virtual void bring_to_back(Widget* widget);
    virtual void put_behind(Widget* widget, Widget* ref);
    virtual void put_in_front(Widget* widget, Widget* ref);
    virtual Point get_absolute_pos();
    virtual void mark_dirty(Widget* child);
    virtual void mark_dirty();
    virtual void mark_dirty_full(Widget* child);
    virtual void mark_dirty_full();
    virtual void added_to_manager(WidgetManager* manager);
    virtual void removed_from_manager(WidgetManager* manager);
    virtual void update();
    virtual void update_all(WalkFlags& walk);
    virtual void update_f(float fraction);
    virtual void update_f_all(WalkFlags& walk, float fraction);
    virtual void draw(Graphics* g);
    virtual void draw_all(WalkFlags& walk, Graphics* g);
    virtual void system_colors_changed_all();
    virtual void system_colors_changed();

    std::list<Widget*> m_widgets;                 // children, back to front (ascending priority)
    WidgetManager* m_widget_manager = nullptr;    // root of the tree; the manager points to itself
    WidgetContainer* m_parent = nullptr;          // the container this one was added to
    bool m_update_cursor_moved = false;           // a removal or reordering advanced the cursor
    std::list<Widget*>::iterator m_update_cursor; // the child the running walk visits next
    int m_last_update_count = 0;                  // manager update count at the last update
    int m_update_count = 0;                       // update calls made on this container
    bool m_dirty = false;                         // needs redrawing
    int m_x = 0;                                  // rectangle in the parent's coordinates
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_has_alpha = false; // not opaque: a dirty mark redraws what lies below too
    bool m_clip = true;       // drawn clipped to its rectangle (with FLAG_CLIP)
    FlagModifier m_flags_mod; // applied to the walk's flags here and below
    int m_zorder = 0;         // deferred overlays of lower priority are drawn before this container
    int m_priority = 0;       // order key among siblings

private:
    friend class WidgetManager;

    // Inserts by priority, searching from the hint.
    void insert_widget_(Widget* widget, std::list<Widget*>::iterator hint);
    // Takes a child out for reinsertion, stepping the update cursor past it.
    std::list<Widget*>::iterator erase_child_(std::list<Widget*>::iterator it);
    void reorder_(Widget* widget, int where, Widget* ref);
    // The manager's removal steps for a widget leaving the tree.
    void run_removal_steps_(Widget* widget);
    // 0 when neither a nor b is in this subtree, 1 when a comes first, 2 when b does.
    int find_first_(Widget* a, Widget* b);
    // The hit test below this container with the incoming flags.
    Widget* find_widget_at_(int x, int y, int flags, int* local_x, int* local_y);
    bool is_root_() const;
    bool is_base_modal_(Widget* widget) const;
};

} // namespace Lumo
