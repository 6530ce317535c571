#include "gui/editor/dialog/EditorDialogPanel.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/system_font.h"
#include "gui/editor/EditorDialogData.h"
#include "lumo/input/events.h"
#include "platform/core/codepage.h"
#include "platform/core/module.h"
#include "platform/win32/keys.h"
#include "zorva/io/files/DirectoryScan.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <type_traits>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr int k_row = 18;        // height of a row of controls
constexpr int k_margin = 4;      // inside the panel's frame
constexpr int k_field_id = 1000; // + the field's index
constexpr int k_show_all_id = 16;
constexpr int k_file_objects_id = 11;
constexpr int k_file_a3d_id = 12;
constexpr int k_file_shadow_id = 14;
constexpr int k_list_id = 2000; // + the list's number

// The whole text as a finite number; none for anything else ("abc", "1e999", "").
bool parse_number_(const std::string& text, double& value) {
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::string number_text_(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A field over a number of the record, in its type's range.
template <typename T>
std::pair<std::function<std::string()>, std::function<bool(const std::string&)>>
number_field_(T& value) {
    return {[&value] { return number_text_(static_cast<double>(value)); },
            [&value](const std::string& text) {
                double parsed = 0;
                if (!parse_number_(text, parsed))
                    return false;
                if constexpr (std::is_integral_v<T>) {
                    if (parsed != std::floor(parsed) ||
                        parsed < static_cast<double>(std::numeric_limits<T>::min()) ||
                        parsed > static_cast<double>(std::numeric_limits<T>::max()))
                        return false;
                }
                value = static_cast<T>(parsed);
                return true;
            }};
}

std::pair<std::function<std::string()>, std::function<bool(const std::string&)>>
text_field_(std::string& value) {
    return {[&value] { return value; },
            [&value](const std::string& text) {
                value = text;
                return true;
            }};
}

bool is_chooser_file_(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".tga" ||
           ext == ".a3d";
}

// The panel of the last record the bridge handed over; the record owns it.
std::weak_ptr<EditorDialogPanel>& editor_module_panel_() {
    static std::weak_ptr<EditorDialogPanel> panel;
    return panel;
}

bool inited_entry_() {
    return !editor_module_panel_().expired();
}

void init_entry_(EditorDialogData* data) {
    editor_module_panel_().reset();
    if (!data || !data->m_dialog_host)
        return;
    auto panel = std::make_shared<EditorDialogPanel>(*data);
    editor_module_panel_() = panel;
    data->m_dialog_state = std::move(panel);
}

void show_entry_() {
    if (const std::shared_ptr<EditorDialogPanel> panel = editor_module_panel_().lock()) {
        panel->set_visible(true);
        panel->refresh();
    }
}

void hide_entry_() {
    if (const std::shared_ptr<EditorDialogPanel> panel = editor_module_panel_().lock())
        panel->set_visible(false);
}

void dialog_entry_() {}

} // namespace

EditorDialogPanel::EditorDialogPanel(EditorDialogData& record) : m_record(&record) {
    m_font.reset(Lumo::create_system_font(L"Tahoma", 8, Lumo::ANSI_CHARSET, false, false, false));
    set_dimensions(record.m_dialog_host->dimensions());
    hide();

    EditorDialogData& d = record;
    int y = k_margin;
    // The five edit modes, then the plane, file and depth commands.
    const wchar_t* modes[] = {L"places", L"shape", L"paint", L"mask", L"image"};
    for (int n = 0; n < 5; ++n)
        add_button_(1 + n, modes[n], k_margin + n * 58, y, 56);
    y += k_row + 2;
    const std::pair<int, const wchar_t*> commands[] = {
        {8, L"plane -"}, {7, L"plane +"}, {9, L"reload"}, {10, L"save"}, {61, L"save objs"}};
    for (int n = 0; n < 5; ++n)
        add_button_(commands[n].first, commands[n].second, k_margin + n * 58, y, 56);
    y += k_row + 2;
    const std::pair<int, const wchar_t*> place_commands[] = {{30, L"delete"},
                                                             {28, L"up"},
                                                             {29, L"down"},
                                                             {21, L"top-most"},
                                                             {k_show_all_id, L"all places"}};
    for (int n = 0; n < 5; ++n)
        add_button_(place_commands[n].first, place_commands[n].second, k_margin + n * 58, y, 56);
    y += k_row + 4;

    // The selected place's fields, two a row: a label and its text field.
    struct FieldRow {
        const char* label;
        std::pair<std::function<std::string()>, std::function<bool(const std::string&)>> access;
        int slot;
    };
    const FieldRow fields[] = {
        {"point x", number_field_(d.m_place_point.x), 20},
        {"point y", number_field_(d.m_place_point.y), 20},
        {"lighting", text_field_(d.m_lighting_name), 22},
        {"parent", text_field_(d.m_parent_id), 19},
        {"pos flag", number_field_(d.m_position_flag), 23},
        {"crt flag", number_field_(d.m_creation_flag), 24},
        {"place flg", number_field_(d.m_place_flag), 25},
        {"everpres", number_field_(d.m_obj_everpresent), 26},
        {"crt value", number_field_(d.m_creation_value), 27},
        {"flag a", number_field_(d.m_shape_flag_a), 31},
        {"flag b", number_field_(d.m_shape_flag_b), 32},
        {"colour", number_field_(d.m_shape_colour_flag), 33},
        {"value 0", number_field_(d.m_shape_values[0]), 34},
        {"value 1", number_field_(d.m_shape_values[1]), 35},
        {"value 2", number_field_(d.m_shape_values[2]), 36},
        {"hue", number_field_(d.m_shape_values[3]), 37},
        {"value 4", number_field_(d.m_shape_values[4]), 38},
        {"angle", number_field_(d.m_shape_angle), 39},
        {"scale", number_field_(d.m_shape_scale), 40},
        {"3rd scale", number_field_(d.m_third_shape_scale), 41},
        {"2nd value", number_field_(d.m_second_shape_value), 43},
        {"2nd angle", number_field_(d.m_second_shape_angle), 44},
        {"2nd scale", number_field_(d.m_second_shape_scale), 45},
        {"brush", number_field_(d.m_brush_size), -1},
    };
    int column = 0;
    for (const FieldRow& row : fields) {
        add_field_({row.label, nullptr, row.access.first, row.access.second, row.slot},
                   k_margin + column * 146, y);
        if (++column == 2) {
            column = 0;
            y += k_row;
        }
    }
    if (column != 0)
        y += k_row;
    add_button_(42, L"reset shapes", k_margin, y, 90);
    y += k_row + 4;

    // The lists, each with its command.
    add_list_(List::objects, k_margin, y, 230, 90);
    add_button_(18, L"apply", k_margin + 234, y, 54);
    y += 92;
    add_list_(List::shadows, k_margin, y, 230, 54);
    add_button_(46, L"apply", k_margin + 234, y, 54);
    y += 56;
    add_list_(List::places, k_margin, y, 230, 90);
    add_button_(15, L"select", k_margin + 234, y, 54);
    y += 92;
    add_list_(List::levels, k_margin, y, 230, 54);
    add_button_(0, L"open", k_margin + 234, y, 54);
    y += 56;
    add_list_(List::dyn_objs, k_margin, y, 230, 54);
    add_button_(47, L"up", k_margin + 234, y, 54);
    add_button_(48, L"down", k_margin + 234, y + k_row + 2, 54);
    y += 56;
    add_field_({"state", nullptr, number_field_(d.m_dyn_obj_state).first,
                number_field_(d.m_dyn_obj_state).second, -1},
               k_margin, y);
    y += k_row + 4;

    // The file chooser: a folder, its pictures and 3D objects, the three builders.
    add_label_("folder", k_margin, y);
    m_folder = add_edit_(k_field_id - 1, k_margin + 50, y, 238);
    y += k_row;
    add_list_(List::files, k_margin, y, 288, 72);
    y += 74;
    add_button_(k_file_objects_id, L"objects from images", k_margin, y, 110);
    add_button_(k_file_a3d_id, L"3D object", k_margin + 112, y, 70);
    add_button_(k_file_shadow_id, L"shadow from image", k_margin + 184, y, 104);

    record.refresh_dialog = [this] { refresh(); };
    refresh();
    // Last: the host's widget gets the whole tree.
    record.m_dialog_host->add_control(this);
}

EditorDialogPanel::~EditorDialogPanel() {
    // The record is going, and the host after it; the widgets before the control.
    remove_from_parent();
    for (const std::unique_ptr<Lumo::Widget>& child : m_widgets)
        widget()->remove_widget(child.get());
}

Lumo::ButtonWidget* EditorDialogPanel::add_button_(int id, const std::wstring& label, int x, int y,
                                                   int width) {
    auto button = std::make_unique<Lumo::ButtonWidget>(id, this);
    button->m_label = label;
    button->set_font(m_font.get()); // a copy
    button->resize(x, y, width, k_row - 2);
    Lumo::ButtonWidget* made = button.get();
    widget()->add_widget(made);
    m_buttons.emplace_back(id, made);
    m_widgets.push_back(std::move(button));
    return made;
}

Lumo::EditWidget* EditorDialogPanel::add_edit_(int id, int x, int y, int width) {
    auto edit = std::make_unique<Lumo::EditWidget>(id, this);
    edit->set_font(m_font.get(), nullptr); // a copy
    edit->resize(x, y, width, k_row - 2);
    Lumo::EditWidget* made = edit.get();
    widget()->add_widget(made);
    m_widgets.push_back(std::move(edit));
    return made;
}

void EditorDialogPanel::add_field_(Field field, int x, int y) {
    add_label_(field.label, x, y);
    field.edit = add_edit_(k_field_id + static_cast<int>(m_fields.size()), x + 60, y, 80);
    m_fields.push_back(std::move(field));
}

void EditorDialogPanel::add_label_(const std::string& text, int x, int y) {
    m_labels.emplace_back(win::cp1251_to_wide(text), std::pair{x, y});
}

Lumo::ListWidget* EditorDialogPanel::add_list_(List which, int x, int y, int width, int height) {
    auto list =
        std::make_unique<Lumo::ListWidget>(k_list_id + static_cast<int>(which), m_font.get(), this);
    list->resize(x, y, width, height);
    Lumo::ListWidget* made = list.get();
    widget()->add_widget(made);
    m_lists[static_cast<int>(which)].widget = made;
    m_widgets.push_back(std::move(list));
    return made;
}

Lumo::EditWidget* EditorDialogPanel::field(const std::string& label) const {
    for (const Field& f : m_fields)
        if (f.label == label)
            return f.edit;
    return nullptr;
}

Lumo::ButtonWidget* EditorDialogPanel::button(int slot) const {
    for (const auto& [id, widget] : m_buttons)
        if (id == slot)
            return widget;
    return nullptr;
}

Lumo::ListWidget* EditorDialogPanel::list(List which) const {
    return m_lists[static_cast<int>(which)].widget;
}

void EditorDialogPanel::on_draw(Lumo::Graphics& g) {
    const auto size = dimensions();
    g.set_color(Lumo::Color(212, 208, 200, 255));
    g.fill_rect(0, 0, size.width, size.height);
    g.set_color(Lumo::Color(64, 64, 64, 255));
    g.draw_rect(0, 0, size.width - 1, size.height - 1);
    g.set_font(m_font.get());
    g.set_color(Lumo::Color(0, 0, 0, 255));
    const int ascent = m_font ? m_font->get_ascent() : 10;
    for (const auto& [text, at] : m_labels)
        g.draw_string(text, at.first, at.second + ascent + 1);
}

void EditorDialogPanel::on_visible_changed() {
    if (!visible())
        focus_(nullptr);
}

Lumo::Widget* EditorDialogPanel::widget_at_(int x, int y) const {
    for (const std::unique_ptr<Lumo::Widget>& child : m_widgets)
        if (child->m_visible && x >= child->m_x && y >= child->m_y &&
            x < child->m_x + child->m_width && y < child->m_y + child->m_height)
            return child.get();
    return nullptr;
}

void EditorDialogPanel::focus_(Lumo::Widget* widget) {
    if (widget == m_focus)
        return;
    if (m_focus) {
        m_focus->m_has_focus = false;
        m_focus->lost_focus();
    }
    m_focus = widget;
    if (m_focus) {
        m_focus->m_has_focus = true;
        m_focus->got_focus();
    }
}

bool EditorDialogPanel::accepts(const lumo::events::Event& event) {
    return dynamic_cast<const lumo::SelectPressEvent*>(&event) ||
           dynamic_cast<const lumo::SelectReleaseEvent*>(&event) ||
           dynamic_cast<const lumo::KeyPressEvent*>(&event) ||
           dynamic_cast<const lumo::CharEvent*>(&event);
}

bool EditorDialogPanel::handle(const lumo::events::Event& event) {
    if (const auto* cursor = dynamic_cast<const lumo::CursorEvent*>(&event)) {
        const math::Point2<int> at = cursor->cursor_position() - screen_position();
        const bool press = dynamic_cast<const lumo::SelectPressEvent*>(&event) != nullptr;
        if (press) {
            const auto size = dimensions();
            if (at.x < 0 || at.y < 0 || at.x >= size.width || at.y >= size.height) {
                focus_(nullptr); // a press on the level leaves the field
                return false;
            }
            m_pressed = widget_at_(at.x, at.y);
            if (m_pressed) {
                const int x = at.x - m_pressed->m_x, y = at.y - m_pressed->m_y;
                m_pressed->m_is_over = true;
                m_pressed->mouse_move(x, y);
                m_pressed->mouse_down(x, y, 0, 1);
            }
            auto* field = dynamic_cast<Lumo::EditWidget*>(m_pressed);
            if (field && field != m_focus) {
                // A field entered anew has its whole text chosen, so typing replaces it.
                field->m_selection_anchor = 0;
                field->m_cursor_pos = static_cast<int>(field->m_text.size());
            }
            focus_(field);
            return true;
        }
        Lumo::Widget* pressed = std::exchange(m_pressed, nullptr);
        if (pressed && std::find_if(m_widgets.begin(), m_widgets.end(), [pressed](const auto& w) {
                           return w.get() == pressed;
                       }) != m_widgets.end()) {
            pressed->mouse_up(at.x - pressed->m_x, at.y - pressed->m_y, 0, 1);
            pressed->m_is_over = false;
        }
        return false;
    }
    if (!m_focus)
        return false;
    if (const auto* key = dynamic_cast<const lumo::KeyPressEvent*>(&event)) {
        const int code = key->key_code();
        if (code == win::VK_ESCAPE)
            focus_(nullptr);
        // The editing keys; the others come again as characters.
        else if (code == win::VK_RETURN || code == win::VK_BACK || code == win::VK_DELETE ||
                 code == win::VK_LEFT || code == win::VK_RIGHT || code == win::VK_HOME ||
                 code == win::VK_END)
            m_focus->key_down(code);
        return true;
    }
    if (const auto* character = dynamic_cast<const lumo::CharEvent*>(&event)) {
        const std::string text(1, static_cast<char>(character->character()));
        const std::wstring wide = win::cp1251_to_wide(text);
        // Enter and the other control characters came as keys.
        if (!wide.empty() && wide[0] >= L' ')
            m_focus->key_char(wide[0]);
        return true;
    }
    return false;
}

void EditorDialogPanel::show_rows_(List which, const std::vector<std::string>& rows, int selected) {
    ListEntry& entry = m_lists[static_cast<int>(which)];
    if (entry.shown != rows) {
        // The row the designer chose stays chosen where it is in the new rows.
        int chosen = -1;
        if (entry.chosen >= 0 && entry.chosen < static_cast<int>(entry.shown.size())) {
            const auto found = std::find(rows.begin(), rows.end(),
                                         entry.shown[static_cast<std::size_t>(entry.chosen)]);
            if (found != rows.end())
                chosen = static_cast<int>(found - rows.begin());
        }
        entry.shown = rows;
        entry.chosen = chosen;
        entry.widget->remove_all();
        for (const std::string& row : rows)
            entry.widget->add_line(win::cp1251_to_wide(row), false);
        if (chosen >= 0)
            entry.widget->set_selected_index(chosen);
    }
    if (selected >= 0 && selected < static_cast<int>(rows.size()) && entry.chosen < 0)
        entry.widget->set_selected_index(selected);
}

int EditorDialogPanel::chosen_index_(List which, const std::vector<std::string>& rows) const {
    const ListEntry& entry = m_lists[static_cast<int>(which)];
    if (entry.chosen < 0 || entry.chosen >= static_cast<int>(entry.shown.size()))
        return -1;
    // The record's list may have been rebuilt since the click: the row the designer saw.
    const std::string& row = entry.shown[static_cast<std::size_t>(entry.chosen)];
    const auto found = std::find(rows.begin(), rows.end(), row);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

namespace {

std::vector<std::string> object_rows_(const EditorDialogData& d) {
    std::vector<std::string> rows;
    for (const auto& [group, name] : d.m_objects_list)
        rows.push_back(group + " / " + name);
    return rows;
}

std::vector<std::string> place_rows_(const EditorDialogData& d) {
    std::vector<std::string> rows;
    for (const auto& [id, name] : d.m_places_list)
        rows.push_back(std::to_string(id) + " " + name);
    return rows;
}

std::vector<std::string> dyn_obj_rows_(const EditorDialogData& d) {
    std::vector<std::string> rows;
    for (const auto& [name, entries] : d.m_dyn_objs_list)
        rows.push_back(name);
    return rows;
}

int place_row_of_(const EditorDialogData& d) {
    for (std::size_t n = 0; n < d.m_places_list.size(); ++n)
        if (d.m_places_list[n].first == d.m_selected_place_id)
            return static_cast<int>(n);
    return -1;
}

} // namespace

void EditorDialogPanel::refresh() {
    const EditorDialogData& d = *m_record;
    for (const Field& f : m_fields) {
        if (f.edit->m_has_focus)
            continue;
        const std::wstring text = win::cp1251_to_wide(f.read());
        if (f.edit->m_text != text)
            f.edit->set_text(text, true);
    }
    show_rows_(List::objects, object_rows_(d), d.m_selected_object);
    show_rows_(List::shadows, d.m_shadows_list, d.m_selected_shadow);
    show_rows_(List::places, place_rows_(d), place_row_of_(d));
    show_rows_(List::levels, d.m_level_names, d.m_selected_level);
    show_rows_(List::dyn_objs, dyn_obj_rows_(d), -1);
    if (Lumo::ButtonWidget* all = button(k_show_all_id)) {
        const std::wstring label =
            d.show_all_places && d.show_all_places() ? L"all places" : L"shown only";
        if (all->m_label != label) {
            all->m_label = label;
            all->mark_dirty();
        }
    }
}

void EditorDialogPanel::run_(int slot) {
    if (slot >= 0)
        m_record->run_command(slot);
    refresh();
}

void EditorDialogPanel::button_press(int id) {
    EditorDialogData& d = *m_record;
    switch (id) {
    case k_show_all_id:
        if (d.set_show_all_places)
            d.set_show_all_places(!(d.show_all_places && d.show_all_places()));
        refresh();
        return;
    case 18:
        d.m_selected_object = chosen_index_(List::objects, object_rows_(d));
        break;
    case 46:
        d.m_selected_shadow = chosen_index_(List::shadows, d.m_shadows_list);
        break;
    case 15: {
        const int row = chosen_index_(List::places, place_rows_(d));
        if (row < 0)
            return;
        d.m_selected_place_id = d.m_places_list[static_cast<std::size_t>(row)].first;
        break;
    }
    case 0:
        d.m_selected_level = chosen_index_(List::levels, d.m_level_names);
        break;
    case 47:
    case 48: {
        const int row = chosen_index_(List::dyn_objs, dyn_obj_rows_(d));
        if (row < 0)
            return;
        d.m_dyn_obj_name = d.m_dyn_objs_list[static_cast<std::size_t>(row)].first;
        break;
    }
    case k_file_objects_id:
        if (d.add_objs_from_images)
            d.add_objs_from_images(marked_paths_());
        refresh();
        return;
    case k_file_a3d_id:
        if (d.add_a3d_object_from_files)
            d.add_a3d_object_from_files(marked_paths_());
        refresh();
        return;
    case k_file_shadow_id: {
        const std::vector<std::string> paths = marked_paths_();
        if (d.add_shadow_from_image && !paths.empty())
            d.add_shadow_from_image(paths.front());
        refresh();
        return;
    }
    default:
        break;
    }
    run_(id);
}

void EditorDialogPanel::edit_text_entered(int id, const std::wstring& text) {
    if (m_folder && id == m_folder->m_id) {
        scan_folder_();
        return;
    }
    const int index = id - k_field_id;
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        return;
    Field& f = m_fields[static_cast<std::size_t>(index)];
    if (f.write(win::wide_to_cp1251(text)) && f.slot >= 0)
        m_record->run_command(f.slot);
    // The field shows what the record holds now: the value taken, or the old one.
    f.edit->set_text(win::cp1251_to_wide(f.read()), true);
    refresh();
}

bool EditorDialogPanel::allow_key(int, int key) {
    return key != win::VK_ESCAPE;
}

void EditorDialogPanel::list_clicked(int id, int index, int) {
    const int which = id - k_list_id;
    if (which < 0 || which > static_cast<int>(List::files))
        return;
    ListEntry& entry = m_lists[which];
    entry.chosen = index;
    if (static_cast<List>(which) == List::files && index >= 0 &&
        index < static_cast<int>(m_marked.size())) {
        m_marked[static_cast<std::size_t>(index)] = !m_marked[static_cast<std::size_t>(index)];
        entry.widget->set_line_color(index, m_marked[static_cast<std::size_t>(index)]
                                                ? Lumo::Color(200, 0, 0, 255)
                                                : Lumo::Color(0, 0, 0, 255));
    }
}

void EditorDialogPanel::scan_folder_() {
    m_files.clear();
    const std::string folder = win::wide_to_cp1251(m_folder->m_text);
    std::vector<std::string> names;
    std::error_code error;
    // A missing folder lists nothing.
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        for (const DirectoryScan::Entry& entry :
             DirectoryScan(folder + "/*.*", DirectoryScan::k_other))
            if (is_chooser_file_(entry.name))
                names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        m_files.push_back((std::filesystem::path(folder) / name).string());
    m_marked.assign(m_files.size(), false);
    ListEntry& entry = m_lists[static_cast<int>(List::files)];
    entry.widget->remove_all(); // the marks' colours go with the rows
    entry.shown.clear();
    show_rows_(List::files, names, -1);
}

std::vector<std::string> EditorDialogPanel::marked_paths_() const {
    std::vector<std::string> paths;
    for (std::size_t n = 0; n < m_files.size(); ++n)
        if (m_marked[n])
            paths.push_back(m_files[n]);
    return paths;
}

void register_editor_dialog_module() {
    win::register_module("editor", {{"init_editor_dialog", win::module_entry(init_entry_)},
                                    {"inited_editor_dialog", win::module_entry(inited_entry_)},
                                    {"show_editor_dialog", win::module_entry(show_entry_)},
                                    {"hide_editor_dialog", win::module_entry(hide_entry_)},
                                    {"editor_dialog", win::module_entry(dialog_entry_)}});
}

EditorDialogPanel* editor_dialog_panel() {
    return editor_module_panel_().lock().get();
}

} // namespace zorva::game::gui
