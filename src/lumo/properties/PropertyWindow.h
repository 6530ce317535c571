// The property window (F9): a facade over the run-time library "property_wnd", through which the
// application and the visual holders manager show the window and hand it the sets to edit. The
// library is looked for once, at the first operation; without it every operation does nothing.
#pragma once

#include "lumo/properties/PropertyWndCallback.h"
#include "platform/core/module.h"

#include <vector>

namespace zorva::lumo {

class PropertyWindow {
public:
    PropertyWindow();
    // Hands the library a null callback and frees it.
    ~PropertyWindow();
    PropertyWindow(const PropertyWindow&) = delete;
    PropertyWindow& operator=(const PropertyWindow&) = delete;

    void show();
    void hide();
    // Loads nothing.
    bool is_shown() const { return m_shown; }
    // Appends the window's selection; true when something was appended.
    bool selected_sets(std::vector<properties::Properties*>& out);
    // Each passes the set and the other kind's set of the same name, when there is one.
    void edit_sets(properties::Properties* set, int x, int y);
    void select_sets(properties::Properties* set);
    void add_sets(properties::Properties* set);
    void clear_selection();

    PropertyWndCallback& callback() { return m_callback; }

private:
    // The window interface, loading the library first when that was not tried; null without one.
    prop_wnd::PropertyWndInterface* window_();
    void load_library_();
    prop_wnd::SetList with_other_kind_(properties::Properties* set) const;

    PropertyWndCallback m_callback;
    win::HMODULE m_library = nullptr;
    prop_wnd::PropertyWndEntry m_entry = nullptr; // "property_wnd_interface"
    bool m_shown = false;
    bool m_load_attempted = false;
};

// The one facade, made at the first use; destroy_property_window frees it (the application does
// so before its property managers go).
PropertyWindow& property_window();
void destroy_property_window();

} // namespace zorva::lumo
