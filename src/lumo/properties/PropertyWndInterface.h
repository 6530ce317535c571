// The two sides of the run-time library "property_wnd": the window interface the library
// implements and the callback interface through which the window reads and changes the property
// managers. The library sees these tables; keep the operations in this order.
#pragma once

#include <string>
#include <vector>

namespace zorva::properties {
class Properties;
class Property;
class PropertyHolder;
} // namespace zorva::properties

namespace zorva::prop_wnd {

// Owned by whoever passes it, for the duration of the call.
using SetList = std::vector<properties::Properties*>;

class PropertyWndCallback {
public:
    virtual ~PropertyWndCallback() = default;
    virtual int set_count() = 0;
    virtual properties::Properties* set_at(int index) = 0;
    virtual bool is_set_bound(properties::Properties* set) = 0;
    virtual bool save_window_position() = 0;
    virtual properties::Property* find_extra_property(const std::string& holder,
                                                      const std::string& property) = 0;
    virtual void set_property_value(properties::Property* property, const std::string& text) = 0;
    virtual void copy_sets(const std::string& source, const std::string& destination) = 0;
    virtual void remove_sets(const std::string& name) = 0;
    virtual void save_all() = 0;
};

// The library's one interface object, returned by its entry "property_wnd_interface".
class PropertyWndInterface {
public:
    // The program never destroys the library's object.
    virtual ~PropertyWndInterface() = default;
    // Null before the library is unloaded.
    virtual void set_callback(PropertyWndCallback* callback) = 0;
    // Opens the editor for the sets at a screen point.
    virtual void show_sets(const SetList& sets, int x, int y) = 0;
    // Owned by the library, or null; the program copies it at once.
    virtual const SetList* selected_sets() = 0;
    virtual void select_sets(const SetList& sets) = 0;
    virtual void add_sets(const SetList& sets) = 0;
    virtual void clear_selection() = 0;
    virtual void show_window() = 0;
    virtual void hide_window() = 0;
    virtual void property_changed(properties::Property* property) = 0;
    virtual void set_added(properties::Properties* set) = 0;
    virtual void holder_bound(properties::PropertyHolder* holder) = 0;
    virtual void holder_unbound(properties::PropertyHolder* holder) = 0;
};

// The library's entry: no argument, the same interface each time, or null.
using PropertyWndEntry = PropertyWndInterface* (*)();

} // namespace zorva::prop_wnd
