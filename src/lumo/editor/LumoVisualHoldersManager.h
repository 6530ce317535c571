// The on-screen editor of rectangle holders (Ctrl+H): one widget over the whole logical screen
// that, while shown, takes all input, highlights the selected, dragged and hovered holders, moves
// holders by their position properties with undo and redo, changes the property window's
// selection, and tells the listeners that visuals add for their holders about keys, characters
// and selection. The application registers its one manager in the slot below; the rectangle
// holders join it at construction and leave it at destruction. Main thread only.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lumo/editor/LumoVisualHoldersEventListener.h"

#include <functional>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class Widget;
} // namespace Lumo

namespace zorva::properties {
class Properties;
}

namespace zorva::lumo {

class RectanglePropertyHolder;

class LumoVisualHoldersManager {
public:
    LumoVisualHoldersManager();
    // Deactivates first, so a shown manager's widget never stays in the widget tree, and empties
    // the slot when it holds this manager.
    ~LumoVisualHoldersManager();
    LumoVisualHoldersManager(const LumoVisualHoldersManager&) = delete;
    LumoVisualHoldersManager& operator=(const LumoVisualHoldersManager&) = delete;

    // The registration slot; null empties it.
    static void set_instance(LumoVisualHoldersManager* manager);
    static LumoVisualHoldersManager* instance();
    // A manager is registered and active.
    static bool instance_active();

    bool is_active() const;
    // The widget covers the logical screen, joins the widget manager and takes the focus; the
    // selected holders hear that they are selected; the system cursor shows, as cursor 0 without
    // custom cursors. Deactivating puts the cursor back as it was, tells the selected holders
    // they are deselected and forgets every move.
    void activate();
    void deactivate();

    // At the back of the picking order; an earlier registration of the same holder goes first.
    void register_holder(RectanglePropertyHolder* holder);
    // With its listeners and its place in the moves.
    void unregister_holder(RectanglePropertyHolder* holder);
    // In picking order, front first.
    const std::vector<RectanglePropertyHolder*>& holders() const;
    // The listener starts with the current Ctrl state.
    void add_listener(RectanglePropertyHolder* holder,
                      std::shared_ptr<LumoVisualHoldersEventListener> listener);
    // The property window's selection; none without a window.
    std::vector<properties::Properties*> selected_sets();
    // Runs a change of the set's values made elsewhere (the property window) and records it for
    // undo when it moved the set's holders.
    void record_moves_of(properties::Properties* set, const std::function<void()>& change);
    // The first shown holder from the front whose rectangle holds the point; null when none.
    RectanglePropertyHolder* holder_at(int x, int y);

    // The widget's input, in logical screen coordinates. Buttons: 0 left, 1 right, 2 middle.
    void on_mouse_move(int x, int y);
    void on_mouse_down(int x, int y, int button);
    void on_mouse_up(int x, int y, int button);
    void on_mouse_drag(int x, int y);
    void on_mouse_wheel(int delta);
    void on_key_down(int key);
    void on_key_up(int key);
    void on_char(wchar_t ch);
    // The highlights of the selected holders, then of the dragged or else the hovered one.
    void draw(Lumo::Graphics& g);

    Lumo::Widget* widget();

    // Each highlight fills the rectangle faintly and outlines it.
    static const Lumo::Color k_selected_fill;
    static const Lumo::Color k_selected_outline;
    static const Lumo::Color k_dragged_fill;
    static const Lumo::Color k_dragged_outline;
    static const Lumo::Color k_hovered_fill;
    static const Lumo::Color k_hovered_outline;

private:
    struct HoldersMove;

    // The registered holders of the selected sets, in the selection's order.
    std::vector<RectanglePropertyHolder*> selected_holders_();
    template <class Call>
    void notify_selected_(Call call);
    template <class Call>
    void for_every_listener_(Call call);
    // The current move, made for the selected holders when there is none.
    HoldersMove& current_move_for_(const std::vector<RectanglePropertyHolder*>& selected);
    // The current move goes to the undo list when it moved anything; it ends either way.
    void close_current_move_();
    // Undo (-1) or redo (+1): the newest move of one list, applied, goes to the other.
    void replay_(int direction);
    void align_(int key, const std::vector<RectanglePropertyHolder*>& selected);
    // Out of the pointers and the moves.
    void forget_holder_(RectanglePropertyHolder* holder);

    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo
