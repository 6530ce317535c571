/*
 * Turns a level id of the current campaign into a running screen. start_level picks the action,
 * and the two run methods build its screen data, pass it through the shared m_requests and push
 * the resulting screen. A game action loads behind a loading screen unless its data is prepared
 * already, while a mini-game is prepared on the spot. Completion of either runs a callback that
 * holds the home screen's address and pops what lies above it, so the home screen must still exist
 * then.
 */
#include "gui/menus/LevelActionRunner.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/Chapters.h"
#include "Core/campaign/LevelActionDescriptor.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "gui/app/game_functions.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace zorva::game::gui {

namespace {

const char* const k_runner_loading_screen = "menu/LevelLoadingScreen";

} // namespace

LevelActionRunner::LevelActionRunner(BasicScreen& home) : m_home(home) {}

LevelActionRunner::~LevelActionRunner() = default;

bool LevelActionRunner::start_first_level() {
    core::Session* session = current_session();
    core::CampaignBase* campaign = session ? session->campaign() : nullptr;
    if (!campaign)
        return false;
    const std::vector<BasicStrDup> ids = campaign->level_ids();
    return !ids.empty() && start_level(ids.front());
}

bool LevelActionRunner::start_level(const BasicStrDup& level_id) {
    core::Session* session = current_session();
    core::CampaignBase* campaign = session ? session->campaign() : nullptr;
    if (!campaign || level_id.empty())
        return false;
    const core::LevelActionList& actions = campaign->level_actions(level_id);
    // Only the first action is tried as a mini-game. With a mini-game first and a game second the
    // mini-game runs; with the order reversed the cast gives null and the game action is looked
    // for below.
    if (!actions.empty())
        if (const auto* mini_game =
                dynamic_cast<const core::LevelActionData_MiniGame*>(actions.front().data.get())) {
            run_mini_game_action(*mini_game);
            return true;
        }
    const unsigned index = core::first_game_action_index(actions);
    // An index at or past the end is taken as no game action: in a list of two, an index of 2
    // stops here, before actions[index] is read.
    if (index >= actions.size()) {
        log_warning.message("No game action in the level ") << level_id.str() << std::endl;
        return false;
    }
    const auto* game = dynamic_cast<const core::LevelActionData_Game*>(actions[index].data.get());
    if (!game)
        return false;
    // The index becomes part of the key, so that the finish callback can mark this very action as
    // done.
    run_game_action(core::LevelActionID(level_id, index), game->fname);
    return true;
}

void LevelActionRunner::run_game_action(const core::LevelActionID& key,
                                        const std::string& level_file) {
    core::Session* session = current_session();
    // Any missing link, from the session to the progress, skips only this step; the level still
    // starts.
    if (session)
        if (const std::shared_ptr<core::Profile> player = session->player())
            if (const auto campaign_player = campaign_player_of(*player))
                if (const auto& progress = campaign_player->progress())
                    progress->set_level_id_curr(key.level_id());
    auto data = std::make_shared<GameScreenData>(m_home.screen_system(),
                                                 std::make_shared<LevelPathInfo>(key, level_file));
    // The level action is done and the level left: the progress counts it, so that a campaign
    // played to its end has no level open any more. Then back to the home screen, whatever the
    // level left above it.
    BasicScreen* home = &m_home;
    // Captures the home screen's address and a copy of the key, not the runner. Session, player
    // and progress are looked up again when the level ends; if one is missing the progress is left
    // as it was, and the screens above home are still popped.
    data->set_on_level_finished([home, key] {
        if (core::Session* now = current_session())
            if (const std::shared_ptr<core::Profile> player = now->player())
                if (const auto campaign_player = campaign_player_of(*player))
                    if (const auto& progress = campaign_player->progress()) {
                        progress->level_action_done(
                            key.level_id(), static_cast<std::int32_t>(key.level_action_index()));
                        progress->leave_level(key.level_id());
                    }
        pop_screens_above(*home);
    });
    m_last_data = data;
    const int state = m_requests.state(data);
    // Prepared data needs no loading screen. If take yields no screen, nothing is pushed and the
    // method just returns.
    if (state == ScreenDataLoader::k_prepared) {
        if (std::shared_ptr<BasicScreen> level = m_requests.take(data))
            push_screen(std::move(level));
        return;
    }
    // Only unknown data is requested; in the remaining states the requests know it already, so the
    // loading screen is pushed without a second request.
    if (state == ScreenDataLoader::k_unknown)
        m_requests.request(data, true);
    push_screen(CommonLoadingScreen::create(k_runner_loading_screen, &m_requests, data, true, {}));
}

void LevelActionRunner::run_mini_game_action(const core::LevelActionData_MiniGame& action) {
    const std::shared_ptr<MiniGameBasicScreenData> data = MiniGameBasicScreenData::create(
        m_home.screen_system(), mini_game_type_of(action.mini_game_type), action.id);
    BasicScreen* home = &m_home;
    ScreenDataRequests* requests = &m_requests;
    const std::string id = action.id;
    const auto show = [home, requests, data, id] {
        const auto finish = [home] { pop_screens_above(*home); };
        // Null both when there is no screen to take and when the screen is of another type; either
        // way the error is logged and the home screen comes back.
        auto screen = std::dynamic_pointer_cast<MiniGameScreen>(requests->take(data));
        if (!screen) {
            log_error.message("The mini-game did not start: ") << id << std::endl;
            finish();
            return;
        }
        screen->set_on_complete(finish);
        // The close button pops its screen itself, after this: a pop here as well would take the
        // home screen with it, and the program would end.
        screen->set_on_close([] {});
        push_modal_screen(std::move(screen));
    };
    // A mini-game's data is small: prepared here, at once, so the screen follows the menu on
    // the next step.
    if (m_requests.state(data) != ScreenDataLoader::k_prepared)
        m_requests.request(data, false);
    show();
}

} // namespace zorva::game::gui
