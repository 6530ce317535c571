/*
 * Loads what a mini-game needs before its screen is built: first the skin groups, then the
 * settings and precompute data of its type. The base handles the group of the mini-game's skin
 * root and this class the host screen's group, each with its own flag, so that each destructor
 * gives back only what was loaded. Settings that fail to load are dropped together with the
 * precompute data, and the mini-game's screen has to cope with their absence.
 */
#include "gui/screen_data/MiniGameBasicScreenData.h"

#include "gui/minigame/mini_game_factories.h"
#include "gui/screen_data/mini_games_xml.h"
#include "lib/converters/enum_strings.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/base/MiniGamePrecomputeDataBase.h"
#include "minigames/base/MiniGameSettingsBase.h"
#include "zorva/log/LogChannel.h"

#include <exception>
#include <typeinfo>
#include <utility>

namespace zorva::game::gui {

namespace {
// The host screen's own group, whatever the skin root.
constexpr const char* k_mini_game_screen_group = "menu/MiniGameScreen";
} // namespace

// The position is the type number, so reordering the names renumbers the types: "pipe" is 3 and
// "restore_places" is 14. A new name needs k_type_count raised with it.
const char* const k_mini_game_types[MiniGameBasicScreenData::k_type_count] = {
    "gears",     "jumble",          "puzzle",         "pipe",  "combination_lock", "board_recovery",
    "walk",      "painter",         "pipe_move",      "radio", "associations",     "carving",
    "pick_lock", "puzzle_rotation", "restore_places",
};

// An unknown name gives 15, for which has_screen is false and mini_game_type_name gives an empty
// string.
int mini_game_type_of(const std::string& name) {
    return lib::enum_from_string(k_mini_game_types, MiniGameBasicScreenData::k_type_count, name,
                                 true);
}

std::string mini_game_type_name(int type) {
    return lib::enum_to_string(k_mini_game_types, MiniGameBasicScreenData::k_type_count, type,
                               false);
}

// The base is initialized first, so screen_skin_root reads the name before it is moved into
// m_name.
MiniGameBasicScreenData::MiniGameBasicScreenData(ScreenSystem* screen_system, int type,
                                                 std::string name)
    : ScreenDataBasic(screen_system, k_mini_game, screen_skin_root(name)), m_type(type),
      m_name(std::move(name)) {}

// Runs before the base's destructor, so the host group goes first and the skin root's group after
// it.
MiniGameBasicScreenData::~MiniGameBasicScreenData() {
    // Data kept past the language skin has nothing left to give back.
    if (m_screen_resources_loaded && lumo::skin_exists())
        lumo::skin().unload_resources(k_mini_game_screen_group);
}

std::shared_ptr<MiniGameBasicScreenData>
MiniGameBasicScreenData::create(ScreenSystem* screen_system, int type, const std::string& name) {
    return std::make_shared<MiniGameBasicScreenData>(screen_system, type, name);
}

bool MiniGameBasicScreenData::equals(const ScreenDataBasic& other) const {
    if (!ScreenDataBasic::equals(other) || typeid(other) != typeid(*this))
        return false;
    const auto& mini_game = static_cast<const MiniGameBasicScreenData&>(other);
    return mini_game.m_type == m_type && mini_game.m_name == m_name;
}

void MiniGameBasicScreenData::prepare() {
    ScreenDataBasic::prepare();
    if (!m_screen_resources_loaded) {
        lumo::skin().load_resources(k_mini_game_screen_group);
        // Set only after the load returned: a load that raises leaves no group owed back.
        m_screen_resources_loaded = true;
    }
    m_settings = create_mini_game_settings(m_type);
    m_precompute_data = create_mini_game_precompute_data(m_type);
    // If either is missing, nothing is loaded or computed, and whichever one was made stays as
    // created.
    if (!m_settings || !m_precompute_data)
        return;
    // On the loader thread an escaping error would end the process: the screen built from this
    // data finds no settings and reports that instead.
    try {
        m_settings->load(mini_games_xml_values(), m_name);
        // Needs the settings already loaded, as the step works from them.
        m_precompute_data->precompute(m_settings.get());
    } catch (const std::exception& error) {
        log_error.message(description() + ": ") << error.what() << std::endl;
        // Both go together, so the screen does not meet half-loaded settings or precompute data
        // without its settings.
        m_settings.reset();
        m_precompute_data.reset();
    }
}

std::string MiniGameBasicScreenData::description() const {
    return "MiniGameBasicScreenData(" + m_name + ")";
}

} // namespace zorva::game::gui
