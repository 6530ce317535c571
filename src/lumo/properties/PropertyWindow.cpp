/*
 * Drives the property editor that lives in a separately loaded library. Every public operation
 * goes through window_(), which loads the library on first use and refreshes the callback before
 * handing out the interface; without a window the operations do nothing. Sets are passed on
 * together with their namesake from the other manager, so both can be edited at once.
 */
#include "lumo/properties/PropertyWindow.h"

#include "lumo/properties/property_managers.h"
#include "zorva/properties/Properties.h"

#include <memory>

namespace zorva::lumo {

namespace {

std::unique_ptr<PropertyWindow> g_window;

} // namespace

PropertyWindow::PropertyWindow() = default;

PropertyWindow::~PropertyWindow() {
    if (!m_library)
        return;
    // Both directions are disconnected while the library is still loaded: its code may be unmapped
    // after FreeLibrary, and the window must not keep a pointer to a callback that is being
    // destroyed.
    m_callback.set_window(nullptr);
    if (m_entry)
        if (prop_wnd::PropertyWndInterface* window = m_entry())
            window->set_callback(nullptr);
    win::FreeLibrary(m_library);
}

void PropertyWindow::load_library_() {
    if (m_load_attempted)
        return;
    // Set before the attempt, so a failed load is not repeated on every call.
    m_load_attempted = true;
    m_library = win::LoadLibraryA("property_wnd");
    if (!m_library)
        return;
    // Through void (*)(), the one function type every other converts to without a warning.
    m_entry = reinterpret_cast<prop_wnd::PropertyWndEntry>(
        reinterpret_cast<void (*)()>(win::GetProcAddress(m_library, "property_wnd_interface")));
    if (!m_entry)
        return;
    if (prop_wnd::PropertyWndInterface* window = m_entry()) {
        window->set_callback(&m_callback);
        m_callback.set_window(window);
    }
}

prop_wnd::PropertyWndInterface* PropertyWindow::window_() {
    load_library_();
    prop_wnd::PropertyWndInterface* window = m_callback.window();
    if (window)
        m_callback.refresh(); // the sets it may read must be the live ones
    return window;
}

void PropertyWindow::show() {
    if (prop_wnd::PropertyWndInterface* window = window_()) {
        m_shown = true;
        m_callback.listen();
        window->show_window();
    }
}

// Goes through window_() as well, so hiding can itself load the library; the shown flag changes
// only when there is a window.
void PropertyWindow::hide() {
    if (prop_wnd::PropertyWndInterface* window = window_()) {
        m_shown = false;
        window->hide_window();
    }
}

// Appends to the caller's list without clearing it; on false the list is untouched.
bool PropertyWindow::selected_sets(std::vector<properties::Properties*>& out) {
    prop_wnd::PropertyWndInterface* window = window_();
    const prop_wnd::SetList* selected = window ? window->selected_sets() : nullptr;
    if (!selected || selected->empty())
        return false;
    out.insert(out.end(), selected->begin(), selected->end());
    return true;
}

prop_wnd::SetList PropertyWindow::with_other_kind_(properties::Properties* set) const {
    prop_wnd::SetList sets{set};
    LumoPropertyManager* common = common_property_manager();
    // A set of the common manager is paired with the language one; a set of any other manager is
    // paired with the common one. The given set comes first, and the result holds one or two sets.
    LumoPropertyManager* other = set->manager() == common ? lang_property_manager() : common;
    if (other && other != set->manager())
        if (properties::Properties* same = other->find_properties(set->name()))
            sets.push_back(same);
    return sets;
}

void PropertyWindow::edit_sets(properties::Properties* set, int x, int y) {
    if (prop_wnd::PropertyWndInterface* window = window_())
        window->show_sets(with_other_kind_(set), x, y);
}

void PropertyWindow::select_sets(properties::Properties* set) {
    if (prop_wnd::PropertyWndInterface* window = window_())
        window->select_sets(with_other_kind_(set));
}

void PropertyWindow::add_sets(properties::Properties* set) {
    if (prop_wnd::PropertyWndInterface* window = window_())
        window->add_sets(with_other_kind_(set));
}

void PropertyWindow::clear_selection() {
    if (prop_wnd::PropertyWndInterface* window = window_())
        window->clear_selection();
}

// Created on first use; a call after destroy_property_window makes a new window, and references
// obtained earlier are then dangling.
PropertyWindow& property_window() {
    if (!g_window)
        g_window = std::make_unique<PropertyWindow>();
    return *g_window;
}

void destroy_property_window() {
    g_window.reset();
}

} // namespace zorva::lumo
