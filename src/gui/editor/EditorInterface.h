// The level editor built into the level screen, for designers only: the desktop creates it as
// its child when "debug/@cheating" is on, hidden and disabled, and hands the editor dialog
// library the record the editor binds its commands into. So far it edits nothing and draws
// nothing, and it shows every layer.
#pragma once

#include "gui/editor/EditorDialogData.h"
#include "lumo/controls/Control.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zorva::game::logic {
class DynamicObj;
}

namespace zorva::game::logic {
class Place;
}

namespace zorva::game::gui {

class GameDesktop;

class EditorInterface : public lumo::Control {
public:
    // A child of the desktop.
    explicit EditorInterface(GameDesktop& desktop);
    ~EditorInterface() override;

    // The record the dialog library is handed.
    EditorDialogData* bind_dialog_commands() { return &m_dialog; }
    // The lowest layer the scene draws, compared unsigned (layer -1 always passes); 0 while
    // the editor is hidden.
    std::int32_t layer_limit() const { return m_layer_limit; }
    void set_layer_limit(std::int32_t layer) { m_layer_limit = layer; }
    void draw(Lumo::Graphics& g);
    // The first of the places the designer selected; none while nothing is selected, which is
    // always so far.
    virtual logic::Place* first_selected_place() const { return nullptr; }
    // Whether places whose position is hidden are shown as well; off so far.
    virtual bool show_hidden_places() const { return false; }

    // --- What the desktop's keys and presses ask of the editor. Its own work comes with the
    // editor: until then each operation only tells the observer its name.
    // Whether the editor's own press handling takes the point; never yet.
    bool on_press(const math::Point2<int>& point);
    void select_at(const math::Point2<int>& point);
    void take_dyn_obj(logic::DynamicObj& obj);
    void save_undo_state();
    void delete_selected_place();
    void copy_selected_position();
    void paste_to_selected_place();
    void clear_everpresent_flags();
    void undo();
    void redo();
    void select_next_item();
    void select_previous_item();
    void show_panel_buttons(bool shown);
    // The planes and the object positions made again from the editor's places.
    void rebuild_from_places();
    // Hands the object-data reader the editor's own object data.
    void use_editor_objs_data();
    // The entering step for mode 1, the leaving step for mode 0.
    void on_edit_mode(std::int32_t mode);
    // The panel at the left or the right screen edge, shown.
    void show_at_left();
    void show_at_right();
    // Whether a control directly inside the panel holds the keyboard focus.
    bool panel_has_focus() const;
    // The tests' view of the operations asked for.
    void set_operation_observer(std::function<void(const std::string&)> observer) {
        m_observer = std::move(observer);
    }

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    GameDesktop* m_desktop;    // the owner; not owned
    EditorDialogData m_dialog; // shared with the dialog library
    std::int32_t m_layer_limit = 0;
    std::function<void(const std::string&)> m_observer; // empty unless a test listens

    void asked_(const char* operation);
};

} // namespace zorva::game::gui
