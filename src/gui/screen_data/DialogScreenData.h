// The screen data of a dialog: the sub-quest of the game's dialogs description that the dialog
// screen plays, found by name when the data is prepared. The level-action runner asks for one
// before a dialog level action, a level's preparation for the level's start dialog.
#pragma once

#include "gui/screen_data/ScreenDataBasic.h"

#include <memory>
#include <string>

namespace zorva::lumo::quests {
class SubQuest;
}

namespace zorva::game::gui {

class DialogScreenData : public ScreenDataBasic {
public:
    // The skin path is the dialog screen's; the value goes to the dialog screen.
    DialogScreenData(ScreenSystem* screen_system, const std::string& skin_path,
                     std::string dialog_name, int value);
    ~DialogScreenData() override;

    // The same class and the same dialog name.
    bool equals(const ScreenDataBasic& other) const override;
    // Finds the dialog in the dialogs description (loaded by the first preparation that asks)
    // and preloads its pictures and animations into the images cache.
    void prepare() override;
    // "DialogScreenData(" + dialog name + ")".
    std::string description() const override;

    const std::string& dialog_name() const { return m_dialog_name; }
    // None until prepared, and when the description has no dialog of that name.
    const std::shared_ptr<lumo::quests::SubQuest>& dialog() const { return m_dialog; }
    int value() const { return m_value; }

private:
    std::string m_dialog_name;
    std::shared_ptr<lumo::quests::SubQuest> m_dialog; // the description's; set by prepare
    int m_value;
};

} // namespace zorva::game::gui
