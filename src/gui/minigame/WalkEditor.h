// The mini-game screen's developer panel for the stealth walk, made by F4 on the screen's
// control: an edit box with the turns of the walk editor's current path point and a check
// button with its path's circular flag (in the editor's enemies mode), or with the flag that
// new and touched walls block sight (in its obstacles mode). Editing the text or clicking the
// button gives the values to the walk editor. Not the walk's own editor (zorva::walk::WalkEditor),
// which this panel drives. Main thread only.
#pragma once

#include "minigames/walk/editor.h"

#include <memory>
#include <string>
#include <vector>

namespace zorva::lumo {
class Control;
class EditBox;
class ImageCheckButton;
} // namespace zorva::lumo
namespace zorva::walk {
class Walk;
}

namespace zorva::game::gui {

// The panel's text of turns: each "(" angle "; " time ")," with nothing between them.
std::wstring walk_rotations_text(const std::vector<walk::Rotation>& rotations);
// From the first "(": each entry two numbers apart by ";" (each read from as many characters as
// form a number, none giving 0), then on past the next ")" to the next "("; an entry without
// ";" ends the reading, keeping the entries before it. One scan forward, however long the text.
std::vector<walk::Rotation> read_walk_rotations(const std::wstring& text);

class WalkEditor {
public:
    WalkEditor(lumo::Control& control, walk::Walk& game);
    ~WalkEditor();
    WalkEditor(const WalkEditor&) = delete;
    WalkEditor& operator=(const WalkEditor&) = delete;

    // Each step of the screen: shown or hidden by the game's and the editor's modes; a newly
    // selected path point is shown.
    void step();
    // The editor's values into the edit box and the button.
    void refresh();
    // The edit box and the button into the editor; nothing while the game plays.
    void apply();

    lumo::EditBox& rotations_box() const { return *m_rotations; }
    lumo::ImageCheckButton& circular_button() const { return *m_circular; }

private:
    walk::Walk& m_game;
    std::unique_ptr<lumo::EditBox> m_rotations;         // the current path point's turns
    std::unique_ptr<lumo::ImageCheckButton> m_circular; // or the walls' blocking of sight
    walk::PathPointID m_shown;                          // the path point last shown
    bool m_enemies_shown = false; // the enemies mode was shown at the last step
};

} // namespace zorva::game::gui
