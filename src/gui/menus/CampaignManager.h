// Plays the level actions of the campaign from a home screen (the main menu): for the current
// level, the next action that the player's progress has not completed, each through its screen
// (a dialog, a scenario, a mini-game, a loading screen and then the level, a comic, a 3D
// animation), continuing when that screen reports back. When a level's actions are all done the
// level is left, the owner told, and the next incomplete level of the same group started. The
// screen data of coming actions are prepared ahead, a score result is recorded when the
// progress reports a completion, and a quick close of a minor action passes over the minor
// actions that follow. The home screen owns the runner and outlives it. Main thread only.
#pragma once

#include "gui/screen_data/ScreenDataRequests.h"

#include <functional>
#include <memory>
#include <string>

namespace zorva {
class BasicStrDup;
}
namespace zorva::game::core {
class LevelActionID;
} // namespace zorva::game::core

namespace zorva::game::gui {
class BasicScreen;
class GameScreenData;
} // namespace zorva::game::gui

namespace zorva::game {

class CampaignManager {
public:
    // Listens to the session's game actions; with "debug/@start_level_id" set, completes every
    // action of the active levels before the one it names.
    explicit CampaignManager(gui::BasicScreen& home);
    // A wait for the screen-change effect is called off; the screens still up no longer reach
    // the runner.
    ~CampaignManager();
    CampaignManager(const CampaignManager&) = delete;
    CampaignManager& operator=(const CampaignManager&) = delete;

    // Starts (or restarts) the level's actions at the progress's position. The current level
    // again keeps its prepared data; another level cancels them. False, nothing done, for an
    // empty id or without a player's progress.
    bool start_level(const BasicStrDup& level_id);
    // The campaign's first level.
    bool start_first_level();
    // The level named by "debug/@start_level_id", after the developer skip; false when the key
    // is empty.
    bool start_developer_level();
    // Whether "debug/@start_level_id" names a level.
    static bool has_developer_level();
    // The game action of the key, on the level file named, outside the action sequence: the
    // key's level becomes current and its level screen comes up behind the loading screen.
    void run_game_action(const core::LevelActionID& key, const std::string& level_file);

    // Called when a level's actions are done and another level is open.
    void set_on_levels_changed(std::function<void()> callback);
    // Called when a dialog hands over a text.
    void set_on_auto_start(std::function<void()> callback);

    gui::ScreenDataRequests& requests();
    // The data of the last game action shown; empty before.
    const std::shared_ptr<gui::GameScreenData>& last_data() const;

    // The rank of a level-action type: an action whose rank is not above the current skip rank
    // is passed over; 0 for an unknown type.
    static int rank_of(int type);

    class Impl;

private:
    std::shared_ptr<Impl> m; // shared with weak references in the screens' callbacks
};

} // namespace zorva::game
