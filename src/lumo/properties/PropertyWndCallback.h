// The program's side of the property window: the callback the window calls and the listener of
// every registered property manager that passes their events on. The list of sets is rebuilt
// from the managers before every call into the library and before the callback reads it, since
// moving a property or removing a set frees sets without telling the listeners.
#pragma once

#include "lumo/properties/PropertyWndInterface.h"
#include "zorva/properties/PropertyManagerEvents.h"

#include <map>
#include <string>
#include <vector>

namespace zorva::lumo {

class PropertyWndCallback : public prop_wnd::PropertyWndCallback,
                            public properties::PropertyManagerEvents {
public:
    PropertyWndCallback() = default;
    // Leaves the listeners of every registered manager.
    ~PropertyWndCallback() override;
    PropertyWndCallback(const PropertyWndCallback&) = delete;
    PropertyWndCallback& operator=(const PropertyWndCallback&) = delete;

    // --- What the window calls.
    int set_count() override;
    // Raises std::out_of_range outside the list.
    properties::Properties* set_at(int index) override;
    bool is_set_bound(properties::Properties* set) override;
    bool save_window_position() override;
    // Always null: the program keeps no extra properties.
    properties::Property* find_extra_property(const std::string& holder,
                                              const std::string& property) override;
    void set_property_value(properties::Property* property, const std::string& text) override;
    // The set named source and those below it ("source/..."), copied under destination.
    void copy_sets(const std::string& source, const std::string& destination) override;
    // From every registered manager.
    void remove_sets(const std::string& name) override;
    void save_all() override;

    // --- The managers' events, passed on while the window exists.
    void on_properties_added(properties::Properties* set) override;
    void on_property_changed(properties::Property* property) override;
    void on_holder_created(properties::PropertyHolder* holder) override;
    void on_holder_destroyed(properties::PropertyHolder* holder) override;

    // Sets and bound counts taken from the registered managers.
    void refresh();
    // Becomes a listener of every registered manager (once each).
    void listen();

    prop_wnd::PropertyWndInterface* window() const { return m_window; }
    void set_window(prop_wnd::PropertyWndInterface* window) { m_window = window; }
    const std::vector<properties::Properties*>& sets() const { return m_sets; }
    // Live holders per set; a set without one has no entry.
    const std::map<properties::Properties*, int>& bound_counts() const { return m_bound_counts; }

private:
    prop_wnd::PropertyWndInterface* m_window = nullptr; // null while the library is not loaded
    std::vector<properties::Properties*> m_sets; // of all registered managers, in registry order
    std::map<properties::Properties*, int> m_bound_counts;
};

} // namespace zorva::lumo
