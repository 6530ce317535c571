// A stand-in for the library "property_wnd": a window that writes down every call the program
// makes and reads the whole list of sets through the callback at each, as a redrawing window
// would, so that a freed set in the list shows under the address sanitizer.
#pragma once

#include "lumo/properties/PropertyWndInterface.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyHolder.h"

#include "platform/core/module.h"

#include <string>
#include <vector>

namespace lumo_test {

// The sets' names joined by ",".
inline std::string set_names(const zorva::prop_wnd::SetList& sets) {
    std::string out;
    for (zorva::properties::Properties* set : sets)
        out += (out.empty() ? "" : ",") + set->name();
    return out;
}

class FakeWindow : public zorva::prop_wnd::PropertyWndInterface {
public:
    void set_callback(zorva::prop_wnd::PropertyWndCallback* callback) override {
        m_callback = callback;
        calls.push_back(callback ? "set_callback" : "set_callback null");
    }
    void show_sets(const zorva::prop_wnd::SetList& sets, int x, int y) override {
        calls.push_back("show_sets " + set_names(sets) + " at " + std::to_string(x) + "," +
                        std::to_string(y));
        read_all_();
    }
    const zorva::prop_wnd::SetList* selected_sets() override {
        read_all_();
        return selection.empty() ? nullptr : &selection;
    }
    void select_sets(const zorva::prop_wnd::SetList& sets) override {
        calls.push_back("select_sets " + set_names(sets));
        read_all_();
    }
    void add_sets(const zorva::prop_wnd::SetList& sets) override {
        calls.push_back("add_sets " + set_names(sets));
    }
    void clear_selection() override { calls.push_back("clear_selection"); }
    void show_window() override {
        calls.push_back("show_window");
        read_all_();
    }
    void hide_window() override { calls.push_back("hide_window"); }
    void property_changed(zorva::properties::Property* property) override {
        calls.push_back("property_changed " + property->name());
    }
    void set_added(zorva::properties::Properties* set) override {
        calls.push_back("set_added " + set->name());
    }
    void holder_bound(zorva::properties::PropertyHolder* holder) override {
        calls.push_back("holder_bound " + holder->name());
    }
    void holder_unbound(zorva::properties::PropertyHolder*) override {
        calls.push_back("holder_unbound");
    }

    // The library "property_wnd" with this window, until uninstall.
    void install() {
        s_current = this;
        win::register_module(
            "property_wnd",
            {{"property_wnd_interface",
              reinterpret_cast<win::FARPROC>(reinterpret_cast<void (*)()>(&FakeWindow::entry_))}});
    }
    void uninstall() {
        win::restore_modules();
        s_current = nullptr;
    }
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    // Every set the callback lists, as the window last saw them.
    std::string seen;
    std::vector<std::string> calls;
    zorva::prop_wnd::SetList selection;

private:
    static zorva::prop_wnd::PropertyWndInterface* entry_() { return s_current; }
    void read_all_() {
        seen.clear();
        for (int i = 0; i < m_callback->set_count(); ++i)
            seen += (seen.empty() ? "" : ",") + m_callback->set_at(i)->name();
    }

    zorva::prop_wnd::PropertyWndCallback* m_callback = nullptr;
    static inline FakeWindow* s_current = nullptr; // what the entry returns
};

} // namespace lumo_test
