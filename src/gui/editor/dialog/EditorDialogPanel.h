// The level editor's dialog built into the program: a widget tree over the framework's widgets
// and a system font, a child of the editor control's widget, so it lies inside the control's
// rectangle, moves with it and goes with it. Each control writes its record field and then runs
// its slot; refresh reads the record back. register_editor_dialog_module makes it reachable as
// the "editor" library the editor's bridge loads.
#pragma once

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/EditListener.h"
#include "framework/widgets/ListListener.h"
#include "framework/widgets/SliderListener.h"
#include "lumo/controls/Control.h"
#include "zorva/math/Point2.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Lumo {
class ButtonWidget;
class EditWidget;
class Font;
class ListWidget;
class MemoryImage;
class Slider;
class Widget;
} // namespace Lumo

namespace zorva::game::gui {

struct EditorDialogData;

class EditorDialogPanel : public lumo::Control,
                          public Lumo::ButtonListener,
                          public Lumo::EditListener,
                          public Lumo::ListListener,
                          public Lumo::SliderListener {
public:
    // The panel's lists: the first five with the command their button runs on the chosen row,
    // the file chooser's, then the four only shown.
    enum class List {
        objects,
        shadows,
        places,
        levels,
        dyn_objs,
        files,
        presentations,
        light_sources,
        static_objects,
        cursor_names
    };
    static constexpr int k_list_count = 10;

    // Added to the record's host (m_dialog_host), over its whole rectangle, hidden; installs
    // the record's refresh_dialog. The record owns it (m_dialog_state).
    explicit EditorDialogPanel(EditorDialogData& record);
    // Leaves the host, which outlives the record.
    ~EditorDialogPanel() override;
    EditorDialogPanel(const EditorDialogPanel&) = delete;
    EditorDialogPanel& operator=(const EditorDialogPanel&) = delete;

    // Every field and list of the record into the widgets; lists are rebuilt only when they
    // changed, texts set only when they differ.
    void refresh();

    // --- The tests' view: the widgets by what they edit or run.
    // The text field writing that record field, by its label ("point x", "lighting", …).
    Lumo::EditWidget* field(const std::string& label) const;
    // The button running that slot; for the file chooser's three, slots 11, 12 and 14.
    Lumo::ButtonWidget* button(int slot) const;
    Lumo::ListWidget* list(List which) const;
    // The first shape's value 3 over (-2, 2], and the swatch in its colour beside it.
    Lumo::Slider* hue_slider() const { return m_hue_slider; }
    Lumo::Widget* hue_swatch() const { return m_hue_swatch; }
    // The file chooser's folder field and the files it lists, marked or not.
    Lumo::EditWidget* folder_field() const { return m_folder; }
    const std::vector<std::string>& files() const { return m_files; }
    const std::vector<bool>& marked_files() const { return m_marked; }

    // The presses, releases, keys and characters go to the framework widgets under the mouse
    // or holding the focus, as a widget manager would hand them on.
    bool accepts(const lumo::events::Event& event) override;
    bool handle(const lumo::events::Event& event) override;
    void button_press(int id) override;
    void edit_text_entered(int id, const std::wstring& text) override;
    bool allow_key(int id, int key) override;
    void list_clicked(int id, int index, int click_count) override;
    // The slider's 0 to 1 as a hue into the record, then slot 37.
    void slider_value(int id, double value) override;

protected:
    void on_draw(Lumo::Graphics& g) override;
    // Hidden (with the editor or by the bridge), it lets go of the keys.
    void on_visible_changed() override;

private:
    struct Field {
        std::string label;
        Lumo::EditWidget* edit = nullptr;
        std::function<std::string()> read;             // the record's value as text
        std::function<bool(const std::string&)> write; // false: not a value, nothing written
        int slot;
    };
    struct ListEntry {
        Lumo::ListWidget* widget = nullptr;
        std::vector<std::string> shown; // the rows as the widget shows them
        int chosen = -1;                // the row clicked, of the rows shown
    };

    Lumo::ButtonWidget* add_button_(int id, const std::wstring& label, int x, int y, int width);
    Lumo::EditWidget* add_edit_(int id, int x, int y, int width);
    // The label, then its text field at x + label_width.
    void add_field_(Field field, int x, int y, int label_width = 60, int width = 80);
    Lumo::ListWidget* add_list_(List which, int x, int y, int width, int height);
    // The hue's slider and its swatch in a field's cell.
    void add_hue_(int x, int y);
    // The rows shown now, rebuilt into the widget when they changed.
    void show_rows_(List which, const std::vector<std::string>& rows, int selected);
    // The record's index of the row chosen in the list shown; -1 when it is gone.
    int chosen_index_(List which, const std::vector<std::string>& rows) const;
    void run_(int slot);
    void scan_folder_();
    std::vector<std::string> marked_paths_() const;
    void add_label_(const std::string& text, int x, int y);
    // The innermost widget under the point, in the panel's coordinates.
    Lumo::Widget* widget_at_(int x, int y) const;
    // The point of the panel in that widget's coordinates.
    math::Point2<int> local_(const Lumo::Widget& widget, math::Point2<int> at) const;
    void focus_(Lumo::Widget* widget);

    EditorDialogData* m_record;                        // the editor's; not owned
    std::unique_ptr<Lumo::Font> m_font;                // of the labels and lists
    std::unique_ptr<Lumo::MemoryImage> m_slider_track; // made here, no skin's
    std::unique_ptr<Lumo::MemoryImage> m_slider_thumb;
    std::vector<Field> m_fields;
    std::vector<std::pair<int, Lumo::ButtonWidget*>> m_buttons;         // by slot (or id)
    std::vector<std::unique_ptr<Lumo::Widget>> m_widgets;               // every child, owned
    std::vector<std::pair<std::wstring, std::pair<int, int>>> m_labels; // text, x, y
    ListEntry m_lists[k_list_count];
    Lumo::EditWidget* m_folder = nullptr;
    Lumo::Slider* m_hue_slider = nullptr;
    Lumo::Widget* m_hue_swatch = nullptr;
    std::vector<std::string> m_files; // full paths, as listed
    std::vector<bool> m_marked;
    Lumo::Widget* m_focus = nullptr;   // the field holding the keys
    Lumo::Widget* m_pressed = nullptr; // the widget the left button went down on
};

// Registers the module "editor" with its five entry points; "init_editor_dialog" makes the
// record's panel, and the others act on the panel of the last record handed over.
void register_editor_dialog_module();
// The panel the module made last; null before, or once its record is gone.
EditorDialogPanel* editor_dialog_panel();

} // namespace zorva::game::gui
