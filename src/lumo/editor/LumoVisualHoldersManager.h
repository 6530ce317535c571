// The on-screen editor of rectangle holders (Ctrl+H): one widget over the whole logical screen
// that draws the frame of every registered holder on show, selects holders together with the
// property window, and tells the listeners that visuals add for their holders about keys,
// characters and selection. The application registers its one manager in the slot below; the
// rectangle holders join it at construction and leave it at destruction.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "lumo/editor/LumoVisualHoldersEventListener.h"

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
    // Deactivates and empties the slot when it holds this manager.
    ~LumoVisualHoldersManager();
    LumoVisualHoldersManager(const LumoVisualHoldersManager&) = delete;
    LumoVisualHoldersManager& operator=(const LumoVisualHoldersManager&) = delete;

    // The registration slot; null empties it.
    static void set_instance(LumoVisualHoldersManager* manager);
    static LumoVisualHoldersManager* instance();
    // A manager is registered and active.
    static bool instance_active();

    bool is_active() const;
    // The widget covers the logical screen, joins the widget manager and takes the focus.
    void activate();
    void deactivate();

    // An earlier registration of the same holder goes first.
    void register_holder(RectanglePropertyHolder* holder);
    // With its listeners and its place in the selection.
    void unregister_holder(RectanglePropertyHolder* holder);
    const std::vector<RectanglePropertyHolder*>& holders() const;
    // The listener starts with the current Ctrl state.
    void add_listener(RectanglePropertyHolder* holder,
                      std::shared_ptr<LumoVisualHoldersEventListener> listener);
    const std::vector<properties::Properties*>& selected_sets() const;

    // The widget's input, in logical screen coordinates.
    void on_mouse_down(int x, int y, int button);
    void on_key_down(int key);
    void on_key_up(int key);
    void on_char(wchar_t ch);
    // The frames of the holders on show.
    void draw(Lumo::Graphics& g);

    Lumo::Widget* widget();

    static const Lumo::Color k_frame_color;    // a frame on show
    static const Lumo::Color k_selected_color; // a frame of a selected set

private:
    // Tells the holders of the sets no longer selected, then those of the newly selected ones.
    void change_selection_(std::vector<properties::Properties*> selection);
    template <class Call>
    void for_listeners_of_(const std::vector<properties::Properties*>& sets, Call call);
    RectanglePropertyHolder* holder_at_(int x, int y);

    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo
