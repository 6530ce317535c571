// The property window built into the program (F9): a panel of framework widgets over the game
// that lists the sets of the property managers, keeps the selection the visual holders follow,
// and edits the selected sets' values, copies and removes sets and saves the files. It is the
// interface the module "property_wnd" hands out; the facade reaches it as it would an outside
// library. It draws with the system font only, so it works with any skin and with none. Main
// thread only.
#pragma once

#include "lumo/properties/PropertyWndInterface.h"

#include <memory>

#include <cstdint>

namespace Lumo {
class Widget;
class WidgetManager;
} // namespace Lumo

namespace zorva::lumo {

class PropertyWindowPanel : public prop_wnd::PropertyWndInterface {
public:
    PropertyWindowPanel();
    ~PropertyWindowPanel() override;
    PropertyWindowPanel(const PropertyWindowPanel&) = delete;
    PropertyWindowPanel& operator=(const PropertyWindowPanel&) = delete;

    // The widgets live from a callback to the null one: they go before the application does.
    void set_callback(prop_wnd::PropertyWndCallback* callback) override;
    // Selects the sets and shows the panel at the point of the screen, kept inside the window.
    void show_sets(const prop_wnd::SetList& sets, int x, int y) override;
    const prop_wnd::SetList* selected_sets() override;
    void select_sets(const prop_wnd::SetList& sets) override;
    void add_sets(const prop_wnd::SetList& sets) override;
    void clear_selection() override;
    void show_window() override;
    // Asks the callback whether to keep the panel's place for the next showing.
    void hide_window() override;
    void property_changed(properties::Property* property) override;
    void set_added(properties::Properties* set) override;
    void holder_bound(properties::PropertyHolder* holder) override;
    void holder_unbound(properties::PropertyHolder* holder) override;

    bool is_shown() const;
    // The panel's widget, in the application's widget tree while shown; null without a callback.
    Lumo::Widget* widget() const;

    // Places of the panel's parts, relative to its top left corner, for those who click them.
    static constexpr int k_width = 300;
    static constexpr int k_height = 372;
    static constexpr int k_title_height = 16;
    static constexpr int k_list_top = 20; // the sets
    static constexpr int k_list_height = 120;
    static constexpr int k_rows_top = 146; // the selected sets' properties
    static constexpr int k_row_height = 18;
    static constexpr int k_row_count = 9;
    static constexpr int k_value_left = 124;  // the value fields
    static constexpr int k_copy_top = 314;    // the destination field and the copy button
    static constexpr int k_buttons_top = 342; // save all and remove
    static constexpr int k_button_width = 80;

private:
    class Frame_;

    std::unique_ptr<Frame_> m_frame; // with a callback only
};

// Registers the built-in module "property_wnd" with its entry "property_wnd_interface", which
// makes the one panel at its first call. The application does it before the facade's first
// operation, since the facade looks for its library once.
void register_property_window_module();

// Whether a window message is the shown panel's: a click or the wheel over it, a key or a
// character while one of its fields has the focus. The application keeps it from the screens,
// so that typing a value or pressing a button of the panel does nothing in the game below.
bool property_window_panel_takes(Lumo::WidgetManager& widgets, std::uint32_t message,
                                 std::intptr_t lparam);

} // namespace zorva::lumo
