// The screen data of a mini-game: the mini-game's type number (the index of its type name in
// the type table below) and the mini-game's name, the key prefix of its settings in
// "mini_games.xml". The level's desktop and the campaign's action runner ask for one; the
// screen-data loader prepares it, possibly on its thread (resource groups and, for the three
// types with precomputed data, their settings and the precompute step), and the mini-game
// host's builder makes its screen from it.
#pragma once

#include "gui/screen_data/ScreenDataBasic.h"

#include <memory>
#include <string>

namespace zorva::game::lib {
class MiniGamePrecomputeDataBase;
class MiniGameSettingsBase;
} // namespace zorva::game::lib

namespace zorva::game::gui {

class MiniGameBasicScreenData : public ScreenDataBasic {
public:
    // The types 0 to 14 have a screen; any other number names no mini-game.
    static constexpr int k_type_count = 15;

    // The skin root is the mini-game's (screen_skin_root).
    MiniGameBasicScreenData(ScreenSystem* screen_system, int type, std::string name);
    // Gives back "menu/MiniGameScreen" when prepare loaded it.
    ~MiniGameBasicScreenData() override;

    // The data of the type and name.
    static std::shared_ptr<MiniGameBasicScreenData> create(ScreenSystem* screen_system, int type,
                                                           const std::string& name);

    // The base's test (kind and skin root), the same class, type and name.
    bool equals(const ScreenDataBasic& other) const override;
    // The skin root's group, "menu/MiniGameScreen", then the type's settings and precompute
    // data; for a type with precompute data the settings are loaded and the step run here. A
    // load or a step that raises is logged and leaves neither: the screen reports the failure.
    void prepare() override;
    // "MiniGameBasicScreenData(" + name + ")".
    std::string description() const override;

    int type() const { return m_type; }
    const std::string& name() const { return m_name; }
    // A type the host can play.
    bool has_screen() const { return m_type >= 0 && m_type < k_type_count; }
    // Made by prepare; empty before, for a type not built yet and after a failed preparation.
    const std::shared_ptr<lib::MiniGameSettingsBase>& settings() const { return m_settings; }
    // Empty for the types without precompute data.
    const std::shared_ptr<lib::MiniGamePrecomputeDataBase>& precompute_data() const {
        return m_precompute_data;
    }

private:
    int m_type; // the type number, 0 to 15
    std::string m_name;
    bool m_screen_resources_loaded = false; // prepare loaded "menu/MiniGameScreen", owed back
    std::shared_ptr<lib::MiniGameSettingsBase> m_settings;
    std::shared_ptr<lib::MiniGamePrecomputeDataBase> m_precompute_data;
};

// The mini-game type names, indexed by the type number.
extern const char* const k_mini_game_types[MiniGameBasicScreenData::k_type_count];
// The type number of the name; an unknown name is reported ("Not exists enum string = ") and
// gives k_type_count, which no mini-game has.
int mini_game_type_of(const std::string& name);
// The name of a type number; "" outside the table.
std::string mini_game_type_name(int type);

} // namespace zorva::game::gui
