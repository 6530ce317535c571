// The settings and precompute data of a mini-game type, made by their constructors: what the
// screen data prepares and the mini-game screen loads. A type whose game is not built yet gives
// null, as does a number outside the type table.
#pragma once

#include <functional>
#include <memory>

namespace zorva::game::lib {
class MiniGameBase;
class MiniGamePrecomputeDataBase;
class MiniGameSettingsBase;
} // namespace zorva::game::lib

namespace zorva::game::gui {

// A new game of the type's class, not yet created; null for a type whose game is not built.
std::unique_ptr<lib::MiniGameBase> create_mini_game(int type);
// A new, empty settings object of the type's class: no callbacks, nothing loaded.
std::shared_ptr<lib::MiniGameSettingsBase> create_mini_game_settings(int type);
// New precompute data for the types that have it (2, 8 and 14); null for every other number.
std::shared_ptr<lib::MiniGamePrecomputeDataBase> create_mini_game_precompute_data(int type);

namespace testing {
// A test's own classes for a type number, answered in place of the table's until cleared.
using MiniGameSettingsMaker = std::function<std::shared_ptr<lib::MiniGameSettingsBase>()>;
using MiniGamePrecomputeMaker = std::function<std::shared_ptr<lib::MiniGamePrecomputeDataBase>()>;
using MiniGameMaker = std::function<std::unique_ptr<lib::MiniGameBase>()>;
void set_mini_game_makers(int type, MiniGameSettingsMaker settings,
                          MiniGamePrecomputeMaker precompute_data, MiniGameMaker game = {});
void clear_mini_game_makers();
} // namespace testing

} // namespace zorva::game::gui
