#include "lumo/properties/PropertyWindowPanel.h"

#include "lumo/editor/LumoVisualHoldersManager.h"
#include "lumo/properties/PropertyWndCallback.h"
#include "lumo/properties/property_managers.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"
#include "zorva/properties/PropertyHolder.h"
#include "zorva/text/text_helpers.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/EditListener.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListListener.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/system_font.h"
#include "platform/core/module.h"
#include "platform/win32/keys.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorva::lumo {

namespace {

// Above every screen and the visual holders' canvas.
constexpr int k_panel_priority = 1000000;
constexpr int k_margin = 6;
constexpr int k_list_id = 1;
constexpr int k_rows_bar_id = 2;
constexpr int k_bar_width = 16;
constexpr int k_destination_id = 100; // the value fields take the ids below it
enum ButtonId_ { k_save_all = 1, k_copy, k_remove };

const Lumo::Color k_face{236, 233, 216};
const Lumo::Color k_border{64, 64, 64};
const Lumo::Color k_title{10, 36, 106};
const Lumo::Color k_title_text{255, 255, 255};
const Lumo::Color k_text{0, 0, 0};
const Lumo::Color k_heading{0, 0, 128};
const Lumo::Color k_selected_text{0, 0, 255};

bool contains_(const prop_wnd::SetList& sets, properties::Properties* set) {
    return std::find(sets.begin(), sets.end(), set) != sets.end();
}

// The count of integers when the whole text is integers joined by ";" (blanks allowed around
// them); nothing otherwise. A value of numbers takes only as many numbers again, so that a typo
// never turns a position into a default.
std::optional<std::size_t> integer_count_(const std::string& text) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = std::min(text.find(';', at), text.size());
        std::size_t first = at;
        std::size_t last = end;
        while (first < last && (text[first] == ' ' || text[first] == '\t'))
            ++first;
        while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
            --last;
        int value = 0;
        const char* begin = text.data() + first;
        const char* stop = text.data() + last;
        auto [next, error] = std::from_chars(begin, stop, value);
        if (first == last || error != std::errc() || next != stop)
            return std::nullopt;
        ++count;
        if (end == text.size())
            return count;
        at = end + 1;
    }
}

bool acceptable_value_(const std::string& old_value, const std::string& text) {
    const std::optional<std::size_t> old_count = integer_count_(old_value);
    return !old_count || integer_count_(text) == old_count;
}

// A point of the desktop into the window's client coordinates.
void desktop_to_window_(int& x, int& y) {
    if (!Lumo::g_app || !Lumo::g_app->m_hwnd)
        return;
    win::POINT point{x, y};
    win::ScreenToClient(Lumo::g_app->m_hwnd, &point);
    x = point.x;
    y = point.y;
}

} // namespace

// The panel's widgets: the list of sets, the value fields of the selected sets' properties, the
// destination field and the buttons. The list and the rows of properties have a scroll bar each.
class PropertyWindowPanel::Frame_ : public Lumo::Widget,
                                    public Lumo::ListListener,
                                    public Lumo::ScrollListener,
                                    public Lumo::EditListener,
                                    public Lumo::ButtonListener {
public:
    explicit Frame_(prop_wnd::PropertyWndCallback& callback)
        : m_callback(callback),
          m_font(Lumo::create_system_font(L"Tahoma", 8, Lumo::ANSI_CHARSET, false, false, false)),
          m_list(k_list_id, m_font.get(), this), m_list_bar(k_list_id, &m_list),
          m_rows_bar(k_rows_bar_id, this), m_destination(k_destination_id, this) {
        m_priority = k_panel_priority;
        resize(0, 0, k_width, k_height);
        m_list.set_color(1, k_border);
        m_list.m_scrollbar = &m_list_bar;
        m_list.resize(k_margin, k_list_top, k_width - 2 * k_margin - k_bar_width, k_list_height);
        add_widget(&m_list);
        m_list_bar.resize_scrollbar(k_width - k_margin - k_bar_width, k_list_top, k_bar_width,
                                    k_list_height);
        add_widget(&m_list_bar);
        m_rows_bar.set_page_size(k_row_count);
        m_rows_bar.resize_scrollbar(k_width - k_margin - k_bar_width, k_rows_top, k_bar_width,
                                    k_row_count * k_row_height);
        add_widget(&m_rows_bar);
        for (int i = 0; i < k_row_count; ++i) {
            auto& field = m_values[static_cast<std::size_t>(i)];
            field = std::make_unique<Lumo::EditWidget>(i, this);
            field->set_font(m_font.get(), nullptr);
            field->resize(k_value_left, k_rows_top + i * k_row_height,
                          k_width - k_value_left - 2 * k_margin - k_bar_width, k_row_height - 2);
            field->set_visible(false);
            add_widget(field.get());
        }
        m_destination.set_font(m_font.get(), nullptr);
        m_destination.resize(k_margin, k_copy_top, k_width - 3 * k_margin - k_button_width,
                             k_row_height);
        add_widget(&m_destination);
        add_button_(k_copy, L"copy", k_width - k_margin - k_button_width, k_copy_top);
        add_button_(k_save_all, L"save all", k_margin, k_buttons_top);
        add_button_(k_remove, L"remove", 2 * k_margin + k_button_width, k_buttons_top);
    }

    ~Frame_() override {
        hide();
        remove_all_widgets(false, false);
    }

    bool shown() const { return m_widget_manager != nullptr; }

    void show() {
        Lumo::WidgetManager* widgets = Lumo::g_app ? Lumo::g_app->m_widget_manager : nullptr;
        if (widgets && !shown())
            widgets->add_widget(this);
        rebuild();
        mark_dirty();
    }

    void hide() {
        if (m_widget_manager)
            m_widget_manager->remove_widget(this);
    }

    // At the window's top right, unless the last hiding kept the place.
    void place_for_showing() {
        if (!m_placed || !m_keep_place)
            place_(default_place_());
    }

    // The callback says whether the place is kept for the next showing.
    void hide_asking() {
        m_keep_place = m_callback.save_window_position();
        hide();
    }

    // A point of the desktop, into the window's logical coordinates.
    void place_at_screen(int x, int y) {
        if (Lumo::g_app && Lumo::g_app->m_hwnd && Lumo::g_app->m_widget_manager) {
            desktop_to_window_(x, y);
            Lumo::g_app->m_widget_manager->remap_mouse(x, y);
        }
        place_({x, y});
    }

    // The sets given are live: the selection keeps them only as long as their managers do. The
    // lists are copies, since a caller may pass what the panel handed out.
    void select(prop_wnd::SetList sets) {
        m_selection.clear();
        add_to_selection(std::move(sets));
    }
    void add_to_selection(prop_wnd::SetList sets) {
        prop_wnd::SetList selected = selected_now();
        for (properties::Properties* set : sets)
            if (set && !contains_(selected, set)) {
                selected.push_back(set);
                m_selection.push_back(set->weak_from_this());
            }
    }
    void clear_selection() { m_selection.clear(); }

    // The selected sets that still live, in selection order; valid until the next call.
    const prop_wnd::SetList& selected_now() {
        m_selected.clear();
        for (const std::weak_ptr<properties::Properties>& kept : m_selection)
            if (const std::shared_ptr<properties::Properties> set = kept.lock())
                m_selected.push_back(set.get());
        return m_selected;
    }

    // The list, the marks and the rows again, from what the callback lists now. Called at every
    // event of the managers: the list's rows are replaced only when their texts changed, and a
    // hidden panel only forgets the sets that went.
    void rebuild() {
        const prop_wnd::SetList sets = live_sets_();
        m_listed.clear();
        for (properties::Properties* set : sets)
            m_listed.push_back(set->weak_from_this());
        std::erase_if(m_selection, [&sets](const std::weak_ptr<properties::Properties>& kept) {
            const std::shared_ptr<properties::Properties> set = kept.lock();
            return !set || !contains_(sets, set.get());
        });
        const prop_wnd::SetList& selected = selected_now();
        if (!shown())
            return;
        LumoPropertyManager* lang = lang_property_manager();
        std::vector<std::wstring> lines;
        for (properties::Properties* set : sets) {
            std::wstring line = contains_(selected, set) ? L"> " : L"  ";
            line += zorva::to_wstring(set->name());
            if (lang && set->manager() == lang)
                line += L"  [lang]";
            if (m_callback.is_set_bound(set))
                line += L"  *";
            lines.push_back(std::move(line));
        }
        if (lines != m_list.m_lines) {
            const double position = m_list_bar.m_value;
            m_list.remove_all();
            for (const std::wstring& line : lines)
                m_list.add_line(line, false);
            m_list_bar.set_value(position);
        }
        for (std::size_t i = 0; i < sets.size(); ++i)
            m_list.set_line_color(static_cast<int>(i),
                                  contains_(selected, sets[i]) ? k_selected_text : k_text);
        m_rows.clear();
        for (properties::Properties* set : selected) {
            m_rows.push_back({set->weak_from_this(), nullptr, zorva::to_wstring(set->name()), {}});
            for (properties::Property* property : set->property_list())
                m_rows.push_back({set->weak_from_this(), property,
                                  zorva::to_wstring(property->name()),
                                  zorva::to_wstring(property->value())});
        }
        m_rows_bar.set_max_value(static_cast<double>(m_rows.size()));
        m_rows_bar.set_value(m_first_row); // clamped, and the fields filled
    }

    // A changed value shows in its field, unless the designer is typing there.
    void show_value(properties::Property* property) {
        for (Row_& row : m_rows)
            if (row.property == property)
                row.value = zorva::to_wstring(property->value());
        for (int i = 0; i < k_row_count; ++i) {
            const Row_* row = row_at_(i);
            Lumo::EditWidget& field = *m_values[static_cast<std::size_t>(i)];
            if (row && row->property == property && !field.m_has_focus)
                field.set_text(row->value, true);
        }
        mark_dirty();
    }

    void draw(Lumo::Graphics* g) override {
        g->set_color(k_face);
        g->fill_rect(0, 0, m_width, m_height);
        g->set_color(k_title);
        g->fill_rect(1, 1, m_width - 2, k_title_height);
        g->set_color(k_border);
        g->draw_rect(0, 0, m_width - 1, m_height - 1);
        g->set_font(m_font.get());
        const int ascent = m_font->get_ascent();
        const int text_y = (k_row_height - 2 - m_font->get_height()) / 2 + ascent;
        g->set_color(k_title_text);
        g->draw_string(L"Properties", k_margin,
                       1 + (k_title_height - m_font->get_height()) / 2 + ascent);
        for (int i = 0; i < k_row_count; ++i) {
            const Row_* row = row_at_(i);
            if (!row)
                break;
            const int y = k_rows_top + i * k_row_height + text_y;
            g->set_color(row->property ? k_text : k_heading);
            g->draw_string(row->label, row->property ? k_margin + 8 : k_margin, y);
        }
    }

    void scroll_position(int, double position) override {
        m_first_row = static_cast<int>(position);
        show_rows_();
    }

    void list_clicked(int, int index, int) override {
        // The row as the list shows it, still there once the sets are read again.
        if (index < 0 || static_cast<std::size_t>(index) >= m_listed.size())
            return;
        const std::shared_ptr<properties::Properties> set =
            m_listed[static_cast<std::size_t>(index)].lock();
        rebuild();
        const bool listed = std::any_of(m_listed.begin(), m_listed.end(),
                                        [&](const auto& row) { return row.lock() == set; });
        if (!set || !listed)
            return;
        if (win::GetKeyState(win::VK_CONTROL) & 0x8000) {
            add_to_selection({set.get()});
        } else {
            select({set.get()});
            m_first_row = 0;
        }
        rebuild();
    }

    void edit_text_entered(int id, const std::wstring& text) override {
        if (id == k_destination_id) {
            button_release(k_copy);
            return;
        }
        // The row is looked up again: a set may have gone since the field was filled.
        const Row_ entered = id >= 0 && id < k_row_count && row_at_(id) ? *row_at_(id) : Row_{};
        const std::shared_ptr<properties::Properties> set = entered.set.lock();
        rebuild();
        const auto still_there = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row_& row) {
            return row.set.lock() == set && row.property == entered.property;
        });
        if (!set || !entered.property || still_there == m_rows.end())
            return;
        properties::Property* property = entered.property;
        const std::string value = zorva::to_narrow_string(text);
        LumoVisualHoldersManager* holders = LumoVisualHoldersManager::instance();
        if (acceptable_value_(property->value(), value)) {
            auto apply = [&] { m_callback.set_property_value(property, value); };
            // A holder moved by a typed position goes back with the holders' Ctrl+Z.
            if (holders)
                holders->record_moves_of(set.get(), apply);
            else
                apply();
        }
        show_value(property); // what the property holds now, also after a refused text
        // The holders' keys work again at once: the designer goes on nudging what he typed.
        if (holders && holders->is_active() && m_widget_manager)
            m_widget_manager->set_focus(holders->widget());
    }

    void button_release(int id) override {
        rebuild();
        if (id == k_save_all) {
            m_callback.save_all();
        } else if (id == k_copy) {
            const std::string destination = zorva::to_narrow_string(m_destination.m_text);
            const prop_wnd::SetList& selected = selected_now();
            if (!selected.empty() && !destination.empty()) {
                const std::string source = selected.front()->name();
                m_callback.copy_sets(source, destination);
            }
        } else if (id == k_remove) {
            std::vector<std::string> names;
            for (properties::Properties* set : selected_now())
                if (std::find(names.begin(), names.end(), set->name()) == names.end())
                    names.push_back(set->name());
            // Nothing of the sets stays in hand while they go.
            m_selection.clear();
            m_rows.clear();
            for (const std::string& name : names)
                m_callback.remove_sets(name);
        }
        rebuild();
    }

private:
    // What the rows show is taken at the rebuild: a set may go between two events of the
    // managers, so only a rebuild reads through the pointers, and a property is reached only
    // while its set lives.
    struct Row_ {
        std::weak_ptr<properties::Properties> set;
        properties::Property* property = nullptr; // null for the set's heading
        std::wstring label;                       // the property's name, or the set's
        std::wstring value;
    };

    void add_button_(int id, const wchar_t* label, int x, int y) {
        m_buttons.push_back(std::make_unique<Lumo::ButtonWidget>(id, this));
        Lumo::ButtonWidget& button = *m_buttons.back();
        button.m_label = label;
        button.set_font(m_font.get());
        button.resize(x, y, k_button_width, k_row_height + 4);
        add_widget(&button);
    }

    prop_wnd::SetList live_sets_() {
        // The program's callback lists sets as it last read the managers: read them again.
        if (auto* own = dynamic_cast<PropertyWndCallback*>(&m_callback))
            own->refresh();
        prop_wnd::SetList sets;
        const int count = m_callback.set_count();
        for (int i = 0; i < count; ++i)
            sets.push_back(m_callback.set_at(i));
        return sets;
    }

    const Row_* row_at_(int slot) const {
        const std::size_t index = static_cast<std::size_t>(m_first_row + slot);
        return index < m_rows.size() ? &m_rows[index] : nullptr;
    }

    void show_rows_() {
        for (int i = 0; i < k_row_count; ++i) {
            const Row_* row = row_at_(i);
            Lumo::EditWidget& field = *m_values[static_cast<std::size_t>(i)];
            const bool value = row && row->property;
            field.set_visible(value);
            if (value && !field.m_has_focus)
                field.set_text(row->value, true);
        }
        mark_dirty();
    }

    struct Place_ {
        int x = 0;
        int y = 0;
    };

    static Place_ default_place_() {
        const int width = Lumo::g_app ? Lumo::g_app->m_width : k_width;
        return {width - k_width - 8, 8};
    }

    // Kept inside the window.
    void place_(Place_ at) {
        const int width = Lumo::g_app ? Lumo::g_app->m_width : k_width;
        const int height = Lumo::g_app ? Lumo::g_app->m_height : k_height;
        at.x = std::max(0, std::min(at.x, width - k_width));
        at.y = std::max(0, std::min(at.y, height - k_height));
        resize(at.x, at.y, k_width, k_height);
        m_placed = true;
    }

    prop_wnd::PropertyWndCallback& m_callback;
    std::unique_ptr<Lumo::Font> m_font; // the system font of every text here
    Lumo::ListWidget m_list;            // the sets, as the callback lists them
    Lumo::ScrollbarWidget m_list_bar;
    Lumo::ScrollbarWidget m_rows_bar; // scrolls the property rows through the fields
    std::array<std::unique_ptr<Lumo::EditWidget>, k_row_count> m_values; // one per shown row
    Lumo::EditWidget m_destination; // the name the copy button copies under
    std::vector<std::unique_ptr<Lumo::ButtonWidget>> m_buttons;
    // Sets go without a word from their managers: what the panel keeps of them answers whether
    // they still live.
    std::vector<std::weak_ptr<properties::Properties>> m_listed;    // the list's rows
    std::vector<std::weak_ptr<properties::Properties>> m_selection; // what the holders follow
    prop_wnd::SetList m_selected; // the live part of the selection, as last handed out
    std::vector<Row_> m_rows;     // headings and properties of the selected sets
    int m_first_row = 0;          // the row in the first field
    bool m_placed = false;        // a place was given since the panel was made
    bool m_keep_place = false;    // the last hiding asked to keep the place
};

PropertyWindowPanel::PropertyWindowPanel() = default;

PropertyWindowPanel::~PropertyWindowPanel() = default;

void PropertyWindowPanel::set_callback(prop_wnd::PropertyWndCallback* callback) {
    m_frame.reset();
    if (callback)
        m_frame = std::make_unique<Frame_>(*callback);
}

void PropertyWindowPanel::show_sets(const prop_wnd::SetList& sets, int x, int y) {
    if (!m_frame)
        return;
    m_frame->select(sets);
    m_frame->place_at_screen(x, y);
    m_frame->show();
}

const prop_wnd::SetList* PropertyWindowPanel::selected_sets() {
    if (!m_frame || m_frame->selected_now().empty())
        return nullptr;
    return &m_frame->selected_now();
}

void PropertyWindowPanel::select_sets(const prop_wnd::SetList& sets) {
    if (!m_frame)
        return;
    m_frame->select(sets);
    m_frame->rebuild();
}

void PropertyWindowPanel::add_sets(const prop_wnd::SetList& sets) {
    if (!m_frame)
        return;
    m_frame->add_to_selection(sets);
    m_frame->rebuild();
}

void PropertyWindowPanel::clear_selection() {
    if (!m_frame)
        return;
    m_frame->clear_selection();
    m_frame->rebuild();
}

void PropertyWindowPanel::show_window() {
    if (!m_frame)
        return;
    if (!m_frame->shown())
        m_frame->place_for_showing();
    m_frame->show();
}

void PropertyWindowPanel::hide_window() {
    if (m_frame)
        m_frame->hide_asking();
}

void PropertyWindowPanel::property_changed(properties::Property* property) {
    if (m_frame)
        m_frame->show_value(property);
}

void PropertyWindowPanel::set_added(properties::Properties*) {
    if (m_frame)
        m_frame->rebuild();
}

void PropertyWindowPanel::holder_bound(properties::PropertyHolder*) {
    if (m_frame)
        m_frame->rebuild();
}

void PropertyWindowPanel::holder_unbound(properties::PropertyHolder*) {
    if (m_frame)
        m_frame->rebuild();
}

bool PropertyWindowPanel::is_shown() const {
    return m_frame && m_frame->shown();
}

Lumo::Widget* PropertyWindowPanel::widget() const {
    return m_frame.get();
}

namespace {

PropertyWindowPanel* g_made_panel = nullptr; // once the entry was called

PropertyWindowPanel* property_window_interface_() {
    static PropertyWindowPanel panel;
    g_made_panel = &panel;
    return &panel;
}

bool inside_(const Lumo::WidgetContainer* widget, const Lumo::Widget* panel) {
    for (; widget; widget = widget->m_parent)
        if (widget == panel)
            return true;
    return false;
}

} // namespace

void register_property_window_module() {
    // Built in, not the outside library platform.md lists as absent: the facade finds it by name.
    win::register_module("property_wnd", {{"property_wnd_interface",
                                           win::module_entry(&property_window_interface_)}});
}

bool property_window_panel_takes(Lumo::WidgetManager& widgets, std::uint32_t message,
                                 std::intptr_t lparam) {
    if (!g_made_panel || !g_made_panel->is_shown())
        return false;
    const Lumo::Widget* panel = g_made_panel->widget();
    if (message >= win::WM_LBUTTONDOWN && message <= win::WM_MOUSEWHEEL) {
        int x = static_cast<std::int16_t>(lparam & 0xFFFF);
        int y = static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
        // The wheel tells where the pointer is on the desktop, the buttons in the window.
        if (message == win::WM_MOUSEWHEEL)
            desktop_to_window_(x, y);
        widgets.remap_mouse(x, y);
        return inside_(widgets.get_widget_at(x, y), panel);
    }
    return message >= win::WM_KEYDOWN && message <= win::WM_SYSCHAR && widgets.m_focus_widget &&
           widgets.m_focus_widget->m_has_focus && inside_(widgets.m_focus_widget, panel);
}

} // namespace zorva::lumo
