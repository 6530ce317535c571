// Runs the hidden-object game and mini-game actions of the campaign from a home screen (the main
// menu): the action's screen data is prepared in the background behind the level loading
// screen, or, when it is prepared already, its screen is pushed at once; when the level is over,
// every screen above the home screen leaves. The home screen owns the runner. Main thread only.
#pragma once

#include "gui/screen_data/ScreenDataRequests.h"

#include <memory>
#include <string>

namespace zorva {
class BasicStrDup;
}
namespace zorva::game::core {
class LevelActionData_MiniGame;
class LevelActionID;
} // namespace zorva::game::core

namespace zorva::game::gui {

class BasicScreen;
class GameScreenData;

class LevelActionRunner {
public:
    // The screens of the home screen's system; the home screen outlives the runner.
    explicit LevelActionRunner(BasicScreen& home);
    ~LevelActionRunner();
    LevelActionRunner(const LevelActionRunner&) = delete;
    LevelActionRunner& operator=(const LevelActionRunner&) = delete;

    // The level's first action when it is a mini-game, else its first game action; false, with
    // nothing done, when the level or the action is missing.
    bool start_level(const BasicStrDup& level_id);
    // The first game action of the campaign's first level.
    bool start_first_level();
    // The game action of the key, on the level file named.
    void run_game_action(const core::LevelActionID& key, const std::string& level_file);
    // The mini-game's screen, its data prepared behind the level loading screen unless it is
    // prepared already, pushed as a modal screen; its end, won or closed, goes back to the home
    // screen, as does a screen that cannot be built.
    void run_mini_game_action(const core::LevelActionData_MiniGame& action);

    ScreenDataRequests& requests() { return m_requests; }
    // The data of the last game action run; empty before.
    const std::shared_ptr<GameScreenData>& last_data() const { return m_last_data; }

private:
    BasicScreen& m_home;
    ScreenDataRequests m_requests;
    std::shared_ptr<GameScreenData> m_last_data;
};

} // namespace zorva::game::gui
