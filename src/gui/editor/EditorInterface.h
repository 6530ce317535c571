// The level editor built into the level screen, for designers only: the desktop creates it as
// its child when "debug/@cheating" is on, hidden and disabled, and hands the editor dialog
// library the record the editor binds its commands into. So far it edits nothing and draws
// nothing, and it shows every layer.
#pragma once

#include "lumo/controls/Control.h"

#include <cstdint>

namespace zorva::game::logic {
class Place;
}

namespace zorva::game::gui {

class GameDesktop;

// What the editor and its dialog share; its commands come with the editor.
struct EditorDialogData {};

// The external dialog's library: the desktop owns one, empty until the editor's record is set.
class EditorDialogLibrary {
public:
    void set_user_data(EditorDialogData* data) { m_user_data = data; }
    EditorDialogData* user_data() const { return m_user_data; }

private:
    EditorDialogData* m_user_data = nullptr; // the editor's record; not owned
};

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

protected:
    void on_draw(Lumo::Graphics& g) override;

private:
    GameDesktop* m_desktop; // the owner; not owned
    EditorDialogData m_dialog;
    std::int32_t m_layer_limit = 0;
};

} // namespace zorva::game::gui
