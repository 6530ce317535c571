/*
 * Lays out the level editor's dialog as a tree of small widgets and keeps it in step with one
 * EditorDialogData record. What the designer does ends in a change to that record, mostly followed
 * by one of its numbered commands, and refresh then reads the record back into the fields, lists,
 * slider and swatch. The panel routes mouse and keyboard events to its widgets itself, with one
 * widget pressed and one focused at most. The functions at the end of the first unnamed namespace
 * are registered as the "editor" module and reach the panel through a weak pointer.
 */
#include "gui/editor/dialog/EditorDialogPanel.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/system_font.h"
#include "gui/editor/EditorDialogData.h"
#include "gui/editor/EditorInterface.h"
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

constexpr int k_row = 18;         // height of a row of controls
constexpr int k_margin = 4;       // inside the panel's frame
// Leaves 4 pixels between a list and the next column.
constexpr int k_column = 148;     // from one column to the next
constexpr int k_list_width = 144; // with its scroll bar
constexpr int k_bar_width = 10;
// The ids share one space: commands lie below 999, the folder field is 999, the other fields count
// from 1000 and the lists from 2000. A new control must keep to its own range, as the handlers
// tell controls apart by id alone.
constexpr int k_hue_id = 3000;
constexpr int k_field_id = 1000; // + the field's index
constexpr int k_show_all_id = 16;
constexpr int k_file_objects_id = 11;
constexpr int k_file_a3d_id = 12;
constexpr int k_file_shadow_id = 14;
constexpr int k_list_id = 2000; // + the list's number

// The whole text as a finite number; none for anything else ("abc", "1e999", "").
bool parse_number_(const std::string& text, double& value) {
    // Needed: for an empty text strtod stops at the start, which is also the end, and the test
    // below would let it through as 0.
    if (text.empty())
        return false;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // The number must reach the end of the text, so "12x" is refused. "inf" and "nan" do parse and
    // are stopped by isfinite.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Six significant digits without trailing zeros: 0.5 shows as "0.5", 1234567 as "1.23457e+06".
std::string number_text_(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A field over a number of the record, in its type's range.
template <typename T>
std::pair<std::function<std::string()>, std::function<bool(const std::string&)>>
number_field_(T& value) {
    // Both functions hold a reference into the record, so the record must stay where it is as long
    // as the field exists. The reader gives the text to show; the writer returns false and leaves
    // the value alone if the text does not fit.
    return {[&value] { return number_text_(static_cast<double>(value)); },
            [&value](const std::string& text) {
                double parsed = 0;
                if (!parse_number_(text, parsed))
                    return false;
                if constexpr (std::is_integral_v<T>) {
                    // 2.5 is refused, not cut to 2, and so is -1 for an unsigned field. The range
                    // is tested before the cast because converting a double that doesn't fit an
                    // integer type is undefined.
                    if (parsed != std::floor(parsed) ||
                        parsed < static_cast<double>(std::numeric_limits<T>::min()) ||
                        parsed > static_cast<double>(std::numeric_limits<T>::max()))
                        return false;
                } else if (std::fabs(parsed) > static_cast<double>(std::numeric_limits<T>::max())) {
                    // A finite double beyond the field's type would arrive as infinity.
                    return false;
                }
                value = static_cast<T>(parsed);
                return true;
            }};
}

std::pair<std::function<std::string()>, std::function<bool(const std::string&)>>
text_field_(std::string& value) {
    // Takes any text, the empty one too, so such a field never refuses an entry.
    return {[&value] { return value; },
            [&value](const std::string& text) {
                value = text;
                return true;
            }};
}

// A rectangle in one colour: the hue's.
class HueSwatch : public Lumo::Widget {
public:
    void draw(Lumo::Graphics* g) override {
        g->set_color(m_colour);
        g->fill_rect(0, 0, m_width, m_height);
        g->set_color(Lumo::Color(64, 64, 64, 255));
        g->draw_rect(0, 0, m_width - 1, m_height - 1);
    }

    // Black until the first refresh gives it the hue's colour.
    Lumo::Color m_colour{0, 0, 0, 255};
};

// The slider's 0 to 1 over the hues (-2, 2]; its left end is 2, the same colour as -2.
float hue_of_slider_(double value) {
    // 0.25 gives -1, 0.5 gives 0 and 1 gives 2.
    return value <= 0 ? 2.0f : static_cast<float>(value * 4.0 - 2.0);
}

// The way back: hue 0 gives 0.5 and hue 2 gives 1. Hues out of range are held at the ends, and one
// that is not finite goes to the left end.
double slider_of_hue_(float hue) {
    return std::isfinite(hue) ? std::clamp((static_cast<double>(hue) + 2.0) / 4.0, 0.0, 1.0) : 0.0;
}

std::unique_ptr<Lumo::MemoryImage> filled_image_(int width, int height, std::uint32_t colour) {
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(width, height);
    std::fill_n(image->GetBits(), width * height, colour);
    // After the pixels are written, so the image learns of its new content.
    image->bits_changed();
    return image;
}

bool is_chooser_file_(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // The extension is compared in lower case, so ".PNG" is accepted too. The unsigned char
    // matters, since tolower is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".tga" ||
           ext == ".a3d";
}

// The panel of the last record the bridge handed over; the record owns it.
std::weak_ptr<EditorDialogPanel>& editor_module_panel_() {
    // Weak, so the module never keeps a panel alive: once the record lets go of it, the module
    // counts as not initialised again.
    static std::weak_ptr<EditorDialogPanel> panel;
    return panel;
}

bool inited_entry_() {
    return !editor_module_panel_().expired();
}

void init_entry_(EditorDialogData* data) {
    // Forgotten first, so a call without a record or a host leaves the module without a panel even
    // if it had one.
    editor_module_panel_().reset();
    if (!data || !data->m_dialog_host)
        return;
    auto panel = std::make_shared<EditorDialogPanel>(*data);
    // Before the move below, which leaves the local pointer empty. From then on the record holds
    // the only strong reference.
    editor_module_panel_() = panel;
    data->m_dialog_state = std::move(panel);
}

void show_entry_() {
    // The locked pointer keeps the panel alive for the length of the call. Without a panel the
    // call does nothing.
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

// Builds the widgets from top to bottom, with y as the running row. The record needs a dialog
// host, which init_entry_ has checked, and must outlive the panel, because the fields refer into
// it.
EditorDialogPanel::EditorDialogPanel(EditorDialogData& record) : m_record(&record) {
    // Comes before the widgets, which are given this font as they are made.
    m_font.reset(Lumo::create_system_font(L"Tahoma", 8, Lumo::ANSI_CHARSET, false, false, false));
    set_dimensions(record.m_dialog_host->dimensions());
    // Stays hidden until the module's show entry is called.
    hide();

    EditorDialogData& d = record;
    int y = k_margin;
    // The five edit modes, then the plane, file and depth commands.
    const std::pair<int, const wchar_t*> command_rows[3][5] = {
        {{1, L"places"}, {2, L"shape"}, {3, L"paint"}, {4, L"mask"}, {5, L"image"}},
        {{8, L"plane -"}, {7, L"plane +"}, {9, L"reload"}, {10, L"save"}, {61, L"save objs"}},
        {{30, L"delete"},
         {28, L"up"},
         {29, L"down"},
         {21, L"top-most"},
         {k_show_all_id, L"all places"}}};
    for (const auto& row : command_rows) {
        // Steps of 58 for buttons 56 wide leave a gap of 2; the fifth ends at 4 + 4 * 58 + 56 =
        // 292, inside the two columns' right edge at 296.
        for (int n = 0; n < 5; ++n)
            add_button_(row[n].first, row[n].second, k_margin + n * 58, y, 56);
        y += k_row;
    }
    y += 2;

    // The selected place's fields, two a row: a label and its text field; the hue's slider and
    // swatch and the shapes' reset take a field's cell.
    struct FieldRow {
        const char* label;
        std::pair<std::function<std::string()>, std::function<bool(const std::string&)>> access;
        int slot;
    };
    // The number after the accessors is the command run once a new value is taken; -1 only stores
    // the value. Both coordinates of the point share command 20. A row without a label is not a
    // field: 42 stands for the reset button and anything else for the slider and swatch.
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
        {"brush", number_field_(d.m_brush_size), -1},
        {"flag a", number_field_(d.m_shape_flag_a), 31},
        {"flag b", number_field_(d.m_shape_flag_b), 32},
        {"colour", number_field_(d.m_shape_colour_flag), 33},
        {"value 0", number_field_(d.m_shape_values[0]), 34},
        {"value 1", number_field_(d.m_shape_values[1]), 35},
        {"value 2", number_field_(d.m_shape_values[2]), 36},
        {"hue", number_field_(d.m_shape_values[3]), 37},
        {nullptr, {}, 0}, // the slider and the swatch
        {"value 4", number_field_(d.m_shape_values[4]), 38},
        {"angle", number_field_(d.m_shape_angle), 39},
        {"scale", number_field_(d.m_shape_scale), 40},
        {"3rd scale", number_field_(d.m_third_shape_scale), 41},
        {"2nd value", number_field_(d.m_second_shape_value), 43},
        {"2nd angle", number_field_(d.m_second_shape_angle), 44},
        {"2nd scale", number_field_(d.m_second_shape_scale), 45},
        {nullptr, {}, 42}, // reset shapes
    };
    int column = 0;
    // Two cells to a row. Rows without a label take a cell but no field index, so "hue" has id
    // 1016 and "value 4" has 1017.
    for (const FieldRow& row : fields) {
        const int x = k_margin + column * k_column;
        if (row.label)
            add_field_({row.label, nullptr, row.access.first, row.access.second, row.slot}, x, y);
        else if (row.slot == 42)
            add_button_(42, L"reset shapes", x, y, 90);
        else
            add_hue_(x, y);
        // y moves on only after the right-hand cell. The table holds an even number of rows; an
        // odd number would leave y on a row half filled, and the lists would start over it.
        if (++column == 2) {
            column = 0;
            y += k_row;
        }
    }
    y += 2;

    // The lists two a row, each under its title and its commands.
    const auto title = [this](const char* text, int x, int y) { add_label_(text, x, y); };
    const int left = k_margin;
    const int right = k_margin + k_column;
    const int button_x = k_list_width - 44; // of a command at a column's right end
    // Puts two lists under the title row at y and then moves y past them, so titles and commands
    // for the pair must be added before the call. A height of 76 moves y by 18 + 76 + 2 = 96.
    const auto list_pair = [&](List first, List second, int height) {
        add_list_(first, left, y + k_row, k_list_width, height);
        add_list_(second, right, y + k_row, k_list_width, height);
        y += k_row + height + 2;
    };
    title("objects", left, y);
    add_button_(18, L"apply", left + button_x, y, 44);
    title("shadows", right, y);
    add_button_(46, L"apply", right + button_x, y, 44);
    list_pair(List::objects, List::shadows, 76);
    title("places", left, y);
    add_button_(15, L"select", left + button_x, y, 44);
    title("levels", right, y);
    add_button_(0, L"open", right + button_x, y, 44);
    list_pair(List::places, List::levels, 76);
    // The dynamic objects' state goes with their step commands.
    add_field_({"state", nullptr, number_field_(d.m_dyn_obj_state).first,
                number_field_(d.m_dyn_obj_state).second, -1},
               left, y, 34, 38);
    // The two buttons fill the rest of the column: the state field ends at 72, "up" covers 76 to
    // 108 and "down" 110 to 144.
    add_button_(47, L"up", left + 76, y, 32);
    add_button_(48, L"down", left + 110, y, 34);
    title("presentations", right, y);
    list_pair(List::dyn_objs, List::presentations, 58);
    title("static objects", left, y);
    title("light sources", right, y);
    list_pair(List::static_objects, List::light_sources, 58);

    // The file chooser: a folder, its pictures and 3D objects, the three builders; the cursor
    // names beside it.
    title("cursors", left, y);
    add_label_("folder", right, y);
    // One below the fields' ids, so edit_text_entered can't take the folder for a field of the
    // record.
    m_folder = add_edit_(k_field_id - 1, right + 36, y, k_list_width - 36);
    list_pair(List::cursor_names, List::files, 62);
    add_button_(k_file_objects_id, L"objects from images", left, y, k_list_width);
    add_button_(k_file_shadow_id, L"shadow from image", right, y, k_list_width);
    add_button_(k_file_a3d_id, L"3D object", left, y + k_row, k_list_width);

    // Lets code that holds only the record bring the panel up to date. It captures the panel
    // itself, so it may be called only while the panel lives.
    record.refresh_dialog = [this] { refresh(); };
    // Needs the slider, the swatch and the lists to exist already, as it uses them without a test.
    refresh();
    // Last: the host's widget gets the whole tree.
    record.m_dialog_host->add_control(this);
}

EditorDialogPanel::~EditorDialogPanel() {
    // The record is going, and the host after it; the widgets before the control.
    remove_from_parent();
    // The container knows the widgets by plain pointers, so they are taken out of it before
    // m_widgets frees them.
    for (const std::unique_ptr<Lumo::Widget>& child : m_widgets)
        widget()->remove_widget(child.get());
}

// The id doubles as the command's number: button_press runs an id it has no case for as it is.
Lumo::ButtonWidget* EditorDialogPanel::add_button_(int id, const std::wstring& label, int x, int y,
                                                   int width) {
    auto button = std::make_unique<Lumo::ButtonWidget>(id, this);
    button->m_label = label;
    button->set_font(m_font.get()); // a copy
    button->resize(x, y, width, k_row - 2);
    // Taken before the move. m_widgets owns the button, while the container and m_buttons only
    // point at it.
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

void EditorDialogPanel::add_field_(Field field, int x, int y, int label_width, int width) {
    add_label_(field.label, x, y);
    // The id comes from the count before the field is added, so id minus k_field_id is the field's
    // index in m_fields; edit_text_entered relies on that.
    field.edit =
        add_edit_(k_field_id + static_cast<int>(m_fields.size()), x + label_width, y, width);
    m_fields.push_back(std::move(field));
}

void EditorDialogPanel::add_hue_(int x, int y) {
    // A track of three grey cels and a dark thumb, made here: the panel uses no skin image.
    m_slider_track = filled_image_(9, 4, 0xFF909090u);
    m_slider_thumb = filled_image_(8, k_row - 2, 0xFF404040u);
    auto slider =
        std::make_unique<Lumo::Slider>(m_slider_track.get(), m_slider_thumb.get(), k_hue_id, this);
    slider->resize(x, y, 110, k_row - 2);
    m_hue_slider = slider.get();
    widget()->add_widget(m_hue_slider);
    m_widgets.push_back(std::move(slider));
    auto swatch = std::make_unique<HueSwatch>();
    swatch->resize(x + 114, y, 26, k_row - 2);
    m_hue_swatch = swatch.get();
    widget()->add_widget(m_hue_swatch);
    m_widgets.push_back(std::move(swatch));
}

void EditorDialogPanel::add_label_(const std::string& text, int x, int y) {
    // Labels are not widgets: on_draw paints them and the mouse never hits them.
    m_labels.emplace_back(win::cp1251_to_wide(text), std::pair{x, y});
}

Lumo::ListWidget* EditorDialogPanel::add_list_(List which, int x, int y, int width, int height) {
    const int id = k_list_id + static_cast<int>(which);
    auto list = std::make_unique<Lumo::ListWidget>(id, m_font.get(), this);
    // A bar at its right, which the wheel moves too.
    auto bar = std::make_unique<Lumo::ScrollbarWidget>(id, list.get());
    list->m_scrollbar = bar.get();
    list->resize(x, y, width - k_bar_width, height);
    bar->resize_scrollbar(x + width - k_bar_width, y, k_bar_width, height);
    Lumo::ListWidget* made = list.get();
    widget()->add_widget(made);
    widget()->add_widget(bar.get());
    m_lists[static_cast<int>(which)].widget = made;
    m_widgets.push_back(std::move(list));
    m_widgets.push_back(std::move(bar));
    return made;
}

// Found by the text of its label, so labels must stay distinct; null if there is none.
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

// Null for a list that was never added.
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
    // The text is placed by its baseline, so a label's top becomes top + ascent + 1; 10 stands in
    // when there is no font.
    const int ascent = m_font ? m_font->get_ascent() : 10;
    for (const auto& [text, at] : m_labels)
        g.draw_string(text, at.first, at.second + ascent + 1);
}

// A hidden panel must not go on taking keys: without a focused field, handle passes them by.
void EditorDialogPanel::on_visible_changed() {
    if (!visible())
        focus_(nullptr);
}

Lumo::Widget* EditorDialogPanel::widget_at_(int x, int y) const {
    Lumo::Widget* found = nullptr;
    // No early end, so where widgets overlap the last one added is found. The right and bottom
    // edges don't belong to a widget: one at x = 4 with a width of 56 covers 4 to 59.
    for (const std::unique_ptr<Lumo::Widget>& child : m_widgets)
        if (child->m_visible && x >= child->m_x && y >= child->m_y &&
            x < child->m_x + child->m_width && y < child->m_y + child->m_height)
            found = child.get();
    // Into the widget's own children: a scroll bar's arrows.
    for (Lumo::Widget* inside = found; inside;) {
        // The point is made relative to the widget just found before its children are tested, as
        // their positions are relative to it. For a widget at (4, 22), the point (10, 30) becomes
        // (6, 8). The descent stops at a widget with no child under the point.
        x -= inside->m_x;
        y -= inside->m_y;
        found = inside;
        inside = nullptr;
        for (Lumo::Widget* child : found->m_widgets)
            if (child->m_visible && x >= child->m_x && y >= child->m_y &&
                x < child->m_x + child->m_width && y < child->m_y + child->m_height)
                inside = child;
    }
    return found;
}

// Turns a point of the panel into one of the widget by taking off the offset of each container on
// the way up to the panel's root. One subtraction would not do for a nested widget such as a
// scroll bar's arrow.
math::Point2<int> EditorDialogPanel::local_(const Lumo::Widget& widget,
                                            math::Point2<int> at) const {
    for (const Lumo::WidgetContainer* node = &widget; node && node != this->widget();
         node = node->m_parent) {
        at.x -= node->m_x;
        at.y -= node->m_y;
    }
    return at;
}

// The old widget is told before the new one, and focusing the same widget again does nothing.
// refresh reads m_has_focus to spare the field being typed in.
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
    // Mouse moves are wanted only while a widget is held down; without that they are left to
    // others.
    return dynamic_cast<const lumo::SelectPressEvent*>(&event) ||
           dynamic_cast<const lumo::SelectReleaseEvent*>(&event) ||
           (m_pressed && dynamic_cast<const lumo::PositionEvent*>(&event)) ||
           dynamic_cast<const lumo::WheelEvent*>(&event) ||
           dynamic_cast<const lumo::KeyPressEvent*>(&event) ||
           dynamic_cast<const lumo::CharEvent*>(&event);
}

// Returns true for an event that the panel used up and false for one that may go on, such as a
// press outside the panel or a key with no field focused.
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
            // Remembered until the release, so drags and the release still reach this widget after
            // the pointer has left it. It is null on a bare part of the panel, and the press is
            // used up all the same.
            m_pressed = widget_at_(at.x, at.y);
            if (m_pressed) {
                const math::Point2<int> local = local_(*m_pressed, at);
                // The panel passes on no hover moves, so the widget learns here, just before the
                // click, that the pointer is over it and where.
                m_pressed->m_is_over = true;
                m_pressed->mouse_move(local.x, local.y);
                // A left click, as the widget manager tells it.
                m_pressed->mouse_down(local.x, local.y, 1);
            }
            auto* field = dynamic_cast<Lumo::EditWidget*>(m_pressed);
            // Done after mouse_down, so this choice stands over the cursor the click may have set.
            // A second press in the same field skips it and leaves the cursor to the click.
            if (field && field != m_focus) {
                // A field entered anew has its whole text chosen, so typing replaces it.
                field->m_selection_anchor = 0;
                field->m_cursor_pos = static_cast<int>(field->m_text.size());
            }
            // Null unless an edit field was pressed, so pressing a button or a list also ends the
            // typing.
            focus_(field);
            return true;
        }
        // A move with the button held drags what it went down on (the hue's thumb).
        if (dynamic_cast<const lumo::PositionEvent*>(&event)) {
            if (m_pressed) {
                const math::Point2<int> local = local_(*m_pressed, at);
                m_pressed->mouse_drag(local.x, local.y);
            }
            return false;
        }
        if (const auto* wheel = dynamic_cast<const lumo::WheelEvent*>(&event)) {
            const auto size = dimensions();
            if (at.x < 0 || at.y < 0 || at.x >= size.width || at.y >= size.height)
                return false;
            // The wheel goes to whatever lies under the pointer, focused or not. Over a bare part
            // of the panel it is used up without effect, so it doesn't reach the level behind.
            if (Lumo::Widget* under = widget_at_(at.x, at.y))
                under->mouse_wheel(wheel->delta());
            return true;
        }
        // The widgets stay the panel's as long as it lives.
        if (Lumo::Widget* pressed = std::exchange(m_pressed, nullptr)) {
            const math::Point2<int> local = local_(*pressed, at);
            pressed->mouse_up(local.x, local.y, 1);
            pressed->m_is_over = false;
        }
        return false;
    }
    if (!m_focus)
        return false;
    if (const auto* key = dynamic_cast<const lumo::KeyPressEvent*>(&event)) {
        const int code = key->key_code();
        // Leaves the field without entering its text. As the field is no longer focused, the next
        // refresh puts the record's value back.
        if (code == win::VK_ESCAPE)
            focus_(nullptr);
        // The editing keys; the others come again as characters.
        else if (code == win::VK_RETURN || code == win::VK_BACK || code == win::VK_DELETE ||
                 code == win::VK_LEFT || code == win::VK_RIGHT || code == win::VK_HOME ||
                 code == win::VK_END)
            m_focus->key_down(code);
        // While a field has the focus a key is used up even if it was not passed on, so typing a
        // letter doesn't also act as a key elsewhere.
        return true;
    }
    if (const auto* character = dynamic_cast<const lumo::CharEvent*>(&event)) {
        // The character is taken as one byte of code page 1251 and widened, the same coding as the
        // record's texts.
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
    // Equal rows leave the widget alone, so a refresh after each command does not rebuild lists
    // that didn't change.
    if (entry.shown != rows) {
        // The row the designer chose stays chosen where it is in the new rows.
        int chosen = -1;
        if (entry.chosen >= 0 && entry.chosen < static_cast<int>(entry.shown.size())) {
            // Looked up by text while entry.shown still holds the old rows. With a, b, c shown and
            // b chosen, new rows b, c move the choice from 1 to 0; if b is gone, nothing is
            // chosen.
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
    // The record's own selection is shown only while the designer has chosen no row, so it never
    // overrides a click.
    if (selected >= 0 && selected < static_cast<int>(rows.size()) && entry.chosen < 0)
        entry.widget->set_selected_index(selected);
}

// Turns the clicked row into an index of the record's present list by its text. If b was clicked
// at 1 and the list is now x, a, b, the result is 2; -1 means that no row was chosen or that it is
// gone.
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

// Of the objects lists: (group, name).
std::vector<std::string> pair_rows_(const std::vector<EditorDialogData::TextPair>& list) {
    std::vector<std::string> rows;
    rows.reserve(list.size());
    for (const auto& [group, name] : list)
        rows.push_back(group + " / " + name);
    return rows;
}

// refresh and button_press both take their rows from here. The choice is matched by text, so the
// two must build them alike.
std::vector<std::string> object_rows_(const EditorDialogData& d) {
    return pair_rows_(d.m_objects_list);
}

std::vector<std::string> place_rows_(const EditorDialogData& d) {
    std::vector<std::string> rows;
    // The id in front keeps places with the same object name apart when the choice is looked up by
    // text.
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

// The record knows its selected place by id, the list by row; -1 when the id is not listed.
int place_row_of_(const EditorDialogData& d) {
    for (std::size_t n = 0; n < d.m_places_list.size(); ++n)
        if (d.m_places_list[n].first == d.m_selected_place_id)
            return static_cast<int>(n);
    return -1;
}

} // namespace

// Copies the record into the widgets and never the other way, so it can be called at any time
// after a change.
void EditorDialogPanel::refresh() {
    const EditorDialogData& d = *m_record;
    for (const Field& f : m_fields) {
        // The field being typed in keeps its unfinished text.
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
    // -1 where the panel passes no selection of the record: these lists show only the designer's
    // own choice.
    show_rows_(List::dyn_objs, dyn_obj_rows_(d), -1);
    show_rows_(List::presentations, d.m_presentations_list, -1);
    show_rows_(List::light_sources, d.m_light_sources_list, -1);
    show_rows_(List::static_objects, pair_rows_(d.m_static_objects_list), -1);
    show_rows_(List::cursor_names, d.m_cursor_names, -1);
    const float hue = d.m_shape_values[3];
    // The left end is 2 as well as the right end: the thumb moves only for another hue.
    Lumo::Slider& slider = *m_hue_slider;
    const double at = slider_of_hue_(hue);
    // A thumb being dragged is left alone, and so is one whose value already stands for this hue.
    // For hue 2 the computed place is 1, but a thumb at 0 means 2 as well and stays there.
    if (!slider.m_dragging && slider.m_value != at && hue_of_slider_(slider.m_value) != hue)
        slider.set_value(at);
    auto* swatch = static_cast<HueSwatch*>(m_hue_swatch);
    if (const Lumo::Color colour = hue_colour(hue); !(swatch->m_colour == colour)) {
        swatch->m_colour = colour;
        swatch->mark_dirty();
    }
    if (Lumo::ButtonWidget* all = button(k_show_all_id)) {
        // Names the present state, not what a press would do. Without the callback it reads as not
        // showing all places.
        const std::wstring label =
            d.show_all_places && d.show_all_places() ? L"all places" : L"shown only";
        if (all->m_label != label) {
            all->m_label = label;
            all->mark_dirty();
        }
    }
}

// The refresh comes after the command, since the command may change any part of the record.
void EditorDialogPanel::run_(int slot) {
    if (slot >= 0)
        m_record->run_command(slot);
    refresh();
}

// Commands that work on a list first put the chosen row into the record and then go on to run_
// with the button's id. The places switch and the file builders use the record's callbacks instead
// and return before run_.
void EditorDialogPanel::button_press(int id) {
    EditorDialogData& d = *m_record;
    switch (id) {
    case k_show_all_id:
        if (d.set_show_all_places)
            d.set_show_all_places(!(d.show_all_places && d.show_all_places()));
        refresh();
        return;
    case 18:
        // With no row chosen, -1 goes into the record and the command still runs; the same holds
        // for the shadows and the levels.
        d.m_selected_object = chosen_index_(List::objects, object_rows_(d));
        break;
    case 46:
        d.m_selected_shadow = chosen_index_(List::shadows, d.m_shadows_list);
        break;
    case 15: {
        const int row = chosen_index_(List::places, place_rows_(d));
        // Here a missing choice ends the press, so the record's selected place is not overwritten
        // and no command runs.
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
        // The object is handed over by name, and the button's id, 47 or 48, gives the direction of
        // the step.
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
        // One image only: the first marked in the order of the list.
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

// Called with a finished entry. The folder's text starts a new scan; any other id is turned back
// into the index add_field_ gave the field.
void EditorDialogPanel::edit_text_entered(int id, const std::wstring& text) {
    if (m_folder && id == m_folder->m_id) {
        scan_folder_();
        return;
    }
    const int index = id - k_field_id;
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        return;
    Field& f = m_fields[static_cast<std::size_t>(index)];
    // The command runs only if the value was taken. "abc" in "angle" is refused, command 39 is not
    // run and the old number comes back.
    if (f.write(win::wide_to_cp1251(text)) && f.slot >= 0)
        m_record->run_command(f.slot);
    // The field shows what the record holds now: the value taken, or the old one.
    f.edit->set_text(win::cp1251_to_wide(f.read()), true);
    refresh();
}

// Escape is kept out of the text, as handle uses it to leave the field.
bool EditorDialogPanel::allow_key(int, int key) {
    return key != win::VK_ESCAPE;
}

void EditorDialogPanel::list_clicked(int id, int index, int) {
    const int which = id - k_list_id;
    if (which < 0 || which >= k_list_count)
        return;
    ListEntry& entry = m_lists[which];
    // Only noted here; the list's button acts on it later.
    entry.chosen = index;
    // In the file list a click also flips the file's mark, so several files can be marked for one
    // builder. Marked rows are red, and a second click turns the row black again.
    if (static_cast<List>(which) == List::files && index >= 0 &&
        index < static_cast<int>(m_marked.size())) {
        m_marked[static_cast<std::size_t>(index)] = !m_marked[static_cast<std::size_t>(index)];
        entry.widget->set_line_color(index, m_marked[static_cast<std::size_t>(index)]
                                                ? Lumo::Color(200, 0, 0, 255)
                                                : Lumo::Color(0, 0, 0, 255));
    }
}

void EditorDialogPanel::slider_value(int id, double value) {
    if (id != k_hue_id)
        return;
    // Written without going through the hue field, then followed by the same command, 37, that the
    // field runs.
    m_record->m_shape_values[3] = hue_of_slider_(value);
    run_(37);
}

// Rebuilds m_files, m_marked and the shown rows together. Entry n of each belongs to the same
// file, which list_clicked and marked_paths_ depend on.
void EditorDialogPanel::scan_folder_() {
    m_files.clear();
    const std::string folder = win::wide_to_cp1251(m_folder->m_text);
    std::vector<std::string> names;
    // With the error code is_directory reports a bad path as false and doesn't throw.
    std::error_code error;
    // A missing folder lists nothing.
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        for (const DirectoryScan::Entry& entry :
             DirectoryScan(folder + "/*.*", DirectoryScan::k_other))
            if (is_chooser_file_(entry.name))
                names.push_back(entry.name);
    // Before the paths are built, so that paths and rows come in the same order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        m_files.push_back((std::filesystem::path(folder) / name).string());
    // A new scan drops the old marks, even for the same folder.
    m_marked.assign(m_files.size(), false);
    ListEntry& entry = m_lists[static_cast<int>(List::files)];
    entry.widget->remove_all(); // the marks' colours go with the rows
    // Emptied so that show_rows_ sees a difference: a second scan with the same names would
    // otherwise leave the list blank after remove_all.
    entry.shown.clear();
    show_rows_(List::files, names, -1);
}

// Full paths in the list's order; empty when nothing is marked.
std::vector<std::string> EditorDialogPanel::marked_paths_() const {
    std::vector<std::string> paths;
    for (std::size_t n = 0; n < m_files.size(); ++n)
        if (m_marked[n])
            paths.push_back(m_files[n]);
    return paths;
}

// Must run before anyone looks the entries up by name. They share one panel, that of the last
// record initialised.
void register_editor_dialog_module() {
    win::register_module("editor", {{"init_editor_dialog", win::module_entry(init_entry_)},
                                    {"inited_editor_dialog", win::module_entry(inited_entry_)},
                                    {"show_editor_dialog", win::module_entry(show_entry_)},
                                    {"hide_editor_dialog", win::module_entry(hide_entry_)},
                                    {"editor_dialog", win::module_entry(dialog_entry_)}});
}

// The lock lasts only for this expression, so the pointer is good only as long as the record keeps
// the panel. Null when there is none.
EditorDialogPanel* editor_dialog_panel() {
    return editor_module_panel_().lock().get();
}

} // namespace zorva::game::gui
