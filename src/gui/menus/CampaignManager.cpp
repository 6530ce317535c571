/*
 * Plays a campaign level as a chain of actions. run_next_action asks the progress for the current
 * action, reports it started, and either shows its screen or passes it over; the screen's closing
 * callback sets the skip rank and calls finish_action, which records the action and leads back to
 * run_next_action. When no action is left, end_level_ leaves the level and looks for the next
 * incomplete one of its group. Screens likely to come next are requested ahead through m_requests.
 * The public class at the end only forwards to the runner, whose callbacks hold it weakly.
 */
#include "gui/menus/CampaignManager.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/LevelActionDescriptor.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/PlayResults.h"
#include "Core/results/ResultEntry.h"
#include "Core/session/Session.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/DialogsDescription.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/screen_data/AnimationScreenData.h"
#include "gui/screen_data/DialogScreenData.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"
#include "gui/story/AnimationA3D_Screen.h"
#include "gui/story/ComicsScreen.h"
#include "gui/story/DialogScreen.h"
#include "gui/story/ScenarioActionScreen.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/Control.h"
#include "lumo/effects/ChangeScreenEffect.h"
#include "lumo/quests/DiaryRecord.h"
#include "lumo/quests/QuestDialog.h"
#include "lumo/quests/QuestsEvents.h"
#include "lumo/quests/SubQuest.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/BasicStrDup.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <ostream>
#include <utility>
#include <vector>

namespace zorva::game::gui {

namespace {

using lumo::ConfigValueReadOnly;

// These switches are read by skipped_by_switches_ when an action is about to run. An action they
// skip is still reported started and done, so the progress moves on as if it had been played.
ConfigValueReadOnly<bool> g_debug_skip_dialogs("debug/@skip_dialogs", false);
ConfigValueReadOnly<bool> g_debug_skip_level_game_actions("debug/@skip_level_game_actions", false);
ConfigValueReadOnly<bool> g_debug_play_all_game_actions("debug/@play_all_game_actions", false);
ConfigValueReadOnly<std::string> g_debug_start_level_id("debug/@start_level_id", "");

const char* const k_runner_loading_screen = "menu/LevelLoadingScreen";
// The kind of score a completed action records.
constexpr std::int32_t k_result_score_kind = 2;

using Action = core::LevelActionDescriptor;

} // namespace

class CampaignManagerImpl_ : public std::enable_shared_from_this<CampaignManagerImpl_> {
public:
    // Nothing may call bound from here: weak_from_this is still empty during construction and the
    // callback would do nothing for good. That is why subscribe is a separate step.
    explicit CampaignManagerImpl_(BasicScreen& home) : m_home(home) {}

    // A callback that reaches this runner while it lives and does nothing afterwards.
    template <class F>
    auto bound(F f) {
        // The lock holds the runner until f returns, even if the call makes the manager drop its
        // own pointer. The stored f is const inside this lambda, so a mutable lambda cannot be
        // passed to bound.
        return [weak = weak_from_this(), f](auto&&... args) {
            if (const std::shared_ptr<CampaignManagerImpl_> self = weak.lock())
                f(*self, std::forward<decltype(args)>(args)...);
        };
    }

    void subscribe() {
        core::Session* session = current_session();
        if (!session)
            return;
        // The sender belongs to the session present at this moment. Without a session the method
        // has returned already, and neither packet is listened for.
        m_packet_client.set_sender(&session->packet_sender());
        m_packet_client.subscribe(logic::k_campaign_complete,
                                  bound([](CampaignManagerImpl_& self, logic::GameAction&) {
                                      self.on_level_action_complete();
                                  }));
        m_packet_client.subscribe(logic::k_level_action_started,
                                  bound([](CampaignManagerImpl_& self, logic::GameAction& action) {
                                      self.on_prefetch_request(action);
                                  }));
    }

    // The developer start: every action of the active levels before the named one is
    // completed. A pass that completes nothing ends it: the level is not among them.
    void developer_skip() {
        const std::string wanted = g_debug_start_level_id.value();
        core::CampaignProgressBase* progress = progress_();
        core::CampaignBase* campaign = campaign_();
        if (wanted.empty() || !progress || !campaign)
            return;
        for (;;) {
            // A copy is walked, because completing actions may change which levels are active. If
            // A and B are active and finishing B opens the wanted C, the first pass completes A
            // and B and the second finds C.
            const std::vector<BasicStrDup> active = progress->levels_active();
            if (active.empty())
                return;
            bool completed = false;
            for (const BasicStrDup& id : active) {
                // The wanted level's own actions stay untouched, but levels listed before it in
                // this pass have been completed by now.
                if (id.str() == wanted)
                    return;
                progress->set_level_id_curr(id);
                const auto count = static_cast<std::int32_t>(campaign->level_actions(id).size());
                // Counting starts at the level's current action, so a partly played level only has
                // its remainder completed. A level with nothing left adds nothing to the pass,
                // which is what lets the outer loop end.
                for (std::int32_t i = progress->level_action_curr_index(id); i < count; ++i) {
                    progress->level_action_started(id, i);
                    progress->level_action_done(id, i);
                    completed = true;
                }
            }
            if (!completed) {
                log_warning.message("debug/@start_level_id: no active level is ")
                    << wanted << std::endl;
                return;
            }
        }
    }

    // Returns false only when the id is empty or there is no progress. True means the run was
    // entered, not that a screen appeared: the first action may fail to build its screen.
    bool start_level(const BasicStrDup& level_id) {
        core::CampaignProgressBase* progress = progress_();
        if (level_id.empty() || !progress)
            return false;
        // Starting the same level again keeps the requests made for it, so data prepared earlier
        // can still be used; another level cancels them first.
        if (level_id == m_current_level) {
            m_requests.clear_use_counts();
        } else {
            m_requests.cancel_all();
            m_current_level = level_id;
        }
        // A skip made in an earlier run must not carry over, or the opening dialogs of this level
        // would be passed over unseen.
        m_skip_rank = 0;
        progress->set_level_id_curr(level_id);
        run_next_action();
        return true;
    }

    void run_next_action() {
        const std::shared_ptr<lumo::ChangeScreenEffect> effect = effect_();
        // This can be reached while a finished callback is still set, for example by start_level
        // during a screen change. The callback is taken back first; otherwise the end of the
        // effect would start an action a second time.
        if (m_waiting_for_effect && effect) {
            effect->set_finished_callback({});
            m_waiting_for_effect = false;
        }
        core::CampaignProgressBase* progress = progress_();
        core::CampaignBase* campaign = campaign_();
        if (!progress || !campaign)
            return;
        const BasicStrDup level = progress->level_id_curr();
        const core::LevelActionList& actions = campaign->level_actions(level);
        const std::int32_t index = progress->level_action_curr_index(level);
        // An index outside the list, negative or past the end, means the level has no action to
        // run. With three actions, index 3 ends the level.
        if (index < 0 || static_cast<std::size_t>(index) >= actions.size()) {
            end_level_(*progress, *campaign, level);
            return;
        }
        const Action& action = actions[static_cast<std::size_t>(index)];
        // Reported before the skip test, so an action that is passed over also has its start
        // recorded ahead of its completion.
        progress->level_action_started(level, index);
        log_info.message("level_action start, type = ") << action.type << std::endl;
        const core::LevelActionID key(level, static_cast<unsigned>(index));
        // An action runs only if its rank is above the skip rank. After a skipped dialog the skip
        // rank is 2: scenarios (1) and further dialogs (2) are passed over, while comics (3),
        // animations (4) and games (5) still run. A type with rank 0 is passed over even when
        // nothing was skipped.
        if (m_skip_rank < CampaignManager::rank_of(action.type)) {
            // For a game the following actions are not requested here; on_prefetch_request does it
            // when a k_level_action_started packet brings the action's key.
            if (action.type != Action::game)
                prefetch_following(key);
            if (skipped_by_switches_(action.type))
                finish_action(true);
            else
                run_action_(key, action);
            return;
        }
        // A scenario passed over still gives the player its quest's done key, just as
        // on_scenario_closed does for one that was shown.
        if (action.type == Action::scenario_action)
            if (const auto* scenario =
                    dynamic_cast<const core::LevelActionData_ScenarioAction*>(action.data.get()))
                if (const auto found = load_dialogs_xml_once(scenario->id)) {
                    m_skip_rank = std::max(m_skip_rank, 1);
                    apply_quest_change_(glimmer_field::quest_change_of(*found));
                }
        finish_action(true);
    }

    // Closes the current action and moves on. False leaves the action's record alone: a game's
    // outcome is told to the progress by on_level_won or on_level_failed, so on_level_continue
    // must not mark it done here. Passing over several actions in a row nests these calls, as
    // run_next_action calls back here for each.
    void finish_action(bool completed) {
        core::Session* session = current_session();
        core::CampaignProgressBase* progress = progress_();
        if (!session || !progress)
            return;
        const BasicStrDup level = progress->level_id_curr();
        // A saved game of the level would resume an action that is over.
        session->delete_saved_game(level);
        // The index is read before the action is marked done, so it names the action that has just
        // ended and not the one after it.
        if (completed)
            progress->level_action_done(level, progress->level_action_curr_index(level));
        // Recording the action may leave the progress with no current level, and then there is
        // nothing to go on with.
        if (progress->level_id_curr().empty())
            return;
        // The next screen waits until the screen change now queued has played; an effect that
        // is not about to run would never call back.
        const std::shared_ptr<lumo::ChangeScreenEffect> effect = effect_();
        if (effect && effect->is_enabled() && !effect->is_running() && effect->is_pending()) {
            effect->set_finished_callback(
                bound([](CampaignManagerImpl_& self) { self.run_next_action(); }));
            m_waiting_for_effect = true;
            return;
        }
        run_next_action();
    }

    // Requests up to two actions: the next one, for a player who watches to the end, and the first
    // of higher rank, for one who skips. From the first of dialog, dialog, animation, game it
    // requests the animation at index 2 and then the dialog at index 1.
    void prefetch_following(const core::LevelActionID& key) {
        core::CampaignBase* campaign = campaign_();
        if (!campaign)
            return;
        const core::LevelActionList& actions = campaign->level_actions(key.level_id());
        const std::size_t i = key.level_action_index();
        if (i >= actions.size())
            return;
        const int rank = CampaignManager::rank_of(actions[i].type);
        // The list size stands for none requested. It cannot equal i + 1 in the last test, which
        // requires i + 1 to be below the size, so the next action is left out only when the loop
        // has already requested it.
        std::size_t prefetched = actions.size();
        // No rank is above a game's, so the search would find nothing for a game or a mini-game.
        if (rank != CampaignManager::rank_of(Action::game))
            for (std::size_t j = i + 1; j < actions.size(); ++j)
                if (CampaignManager::rank_of(actions[j].type) > rank) {
                    prefetch_action(core::LevelActionID(key.level_id(), static_cast<unsigned>(j)),
                                    actions[j]);
                    prefetched = j;
                    break;
                }
        if (i + 1 < actions.size() && i + 1 != prefetched)
            prefetch_action(core::LevelActionID(key.level_id(), static_cast<unsigned>(i + 1)),
                            actions[i + 1]);
    }

    // Shows one game action directly, outside the chain. It makes the key's level current in the
    // progress but does not report the action started, cancel requests or reset the skip rank.
    void run_game_action(const core::LevelActionID& key, const std::string& level_file) {
        if (core::CampaignProgressBase* progress = progress_())
            progress->set_level_id_curr(key.level_id());
        show_game_(key, level_file);
    }

    // The effect is looked up again and may be gone, in which case only the flag is reset.
    void clear_effect_wait() {
        if (!m_waiting_for_effect)
            return;
        if (const std::shared_ptr<lumo::ChangeScreenEffect> effect = effect_())
            effect->set_finished_callback({});
        m_waiting_for_effect = false;
    }

    // Held by reference and not owned: the home screen must outlive the runner, since the screen
    // system is reached through it.
    BasicScreen& m_home;
    logic::GamePacketClient m_packet_client;
    std::function<void()> m_on_levels_changed;
    std::function<void()> m_on_auto_start;
    ScreenDataRequests m_requests;
    // The level last given to start_level. run_game_action changes the progress's current level
    // but not this one, so the two can differ.
    BasicStrDup m_current_level;
    bool m_waiting_for_effect = false;
    // The highest rank passed over after a skip. It is 0 when nothing is being skipped and reaches
    // 4 at most, so games and mini-games, with rank 5, are not passed over by it.
    int m_skip_rank = 0;
    // Set by show_game_ only; game data requested ahead by prefetch_action does not appear here.
    std::shared_ptr<GameScreenData> m_last_data;

private:
    // Looked up at each use, so a change of player between two callbacks is noticed. The pointer
    // returned does not own the progress and should not be stored; it is null without a player.
    static core::CampaignProgressBase* progress_() {
        const std::shared_ptr<core::CampaignPlayer> player = current_campaign_player();
        return player ? player->progress().get() : nullptr;
    }
    static core::CampaignBase* campaign_() {
        core::Session* session = current_session();
        return session ? session->campaign() : nullptr;
    }
    ScreenSystem* system_() const { return m_home.screen_system(); }
    std::shared_ptr<lumo::ChangeScreenEffect> effect_() const {
        ScreenSystem* system = system_();
        return system ? system->change_screen_effect() : nullptr;
    }

    // The switch for playing all game actions passes over dialogs, scenarios, mini-games and
    // comics, so games and animations remain. Games have a switch of their own, and animations
    // have none.
    static bool skipped_by_switches_(int type) {
        switch (type) {
        case Action::dialog:
            return g_debug_skip_dialogs.value() || g_debug_play_all_game_actions.value();
        case Action::scenario_action:
        case Action::mini_game:
        case Action::comics:
            return g_debug_play_all_game_actions.value();
        case Action::game:
            return g_debug_skip_level_game_actions.value();
        default:
            return false;
        }
    }

    // The screen of a data, prepared here when the loader has not; a preparation that fails is
    // logged and gives none, so a content error stops the run at its action.
    std::shared_ptr<BasicScreen> take_(const std::shared_ptr<ScreenDataBasic>& data) {
        try {
            return m_requests.take(data);
        } catch (const std::exception& error) {
            log_error.message("The level action's screen was not built: ")
                << data->description() << ": " << error.what() << std::endl;
            return nullptr;
        }
    }

    // Carries an empty id instead of an action key and gets no level callbacks, because this level
    // only serves as a picture behind a dialog.
    std::shared_ptr<GameScreenData> background_data_(const std::string& level_name) const {
        return std::make_shared<GameScreenData>(
            system_(), std::make_shared<LevelPathInfo>(BasicStrDup(), level_name));
    }
    std::shared_ptr<DialogScreenData> dialog_data_(const std::string& id, int value) const {
        return std::make_shared<DialogScreenData>(system_(), DialogScreen::screen_skin_name(), id,
                                                  value);
    }
    std::shared_ptr<MiniGameBasicScreenData>
    mini_game_data_(const core::LevelActionData_MiniGame& mini_game) const {
        return MiniGameBasicScreenData::create(
            system_(), mini_game_type_of(mini_game.mini_game_type), mini_game.id);
    }

    // Both the prefetch and show_game_ build their data here, so a level prepared ahead already
    // has the callbacks it needs.
    std::shared_ptr<GameScreenData> make_game_screen_data(const core::LevelActionID& key,
                                                          const std::string& level_file) {
        auto data = std::make_shared<GameScreenData>(
            system_(), std::make_shared<LevelPathInfo>(key, level_file));
        // The data may be held by m_requests, which the runner owns. A callback holding the runner
        // strongly would close a ring and keep both alive, so each goes through bound.
        data->set_on_level_complete(bound([](CampaignManagerImpl_& self) { self.on_level_won(); }));
        data->set_on_level_failed(
            bound([](CampaignManagerImpl_& self) { self.on_level_failed(); }));
        data->set_on_level_finished(
            bound([](CampaignManagerImpl_& self) { self.on_level_continue(); }));
        data->set_on_campaign(bound([](CampaignManagerImpl_& self) { self.on_level_exit(true); }));
        return data;
    }

    // Builds the same data that the show methods will build for the action, so the two sides must
    // be changed together. An action whose data is missing or of another kind fails the cast and
    // requests nothing.
    void prefetch_action(const core::LevelActionID& key, const Action& action) {
        const auto queue = [this](std::shared_ptr<ScreenDataBasic> data) {
            m_requests.request(data, true);
        };
        switch (action.type) {
        case Action::dialog:
            if (const auto* dialog =
                    dynamic_cast<const core::LevelActionData_Dialog*>(action.data.get())) {
                // The background is requested before the dialog, in the order show_dialog_ takes
                // them.
                if (!dialog->background_level.empty())
                    queue(background_data_(dialog->background_level));
                queue(dialog_data_(dialog->id, 0));
            }
            break;
        case Action::mini_game:
            if (const auto* mini_game =
                    dynamic_cast<const core::LevelActionData_MiniGame*>(action.data.get()))
                queue(mini_game_data_(*mini_game));
            break;
        case Action::game:
            if (const auto* game =
                    dynamic_cast<const core::LevelActionData_Game*>(action.data.get()))
                queue(make_game_screen_data(key, game->fname));
            break;
        case Action::animation_a3d:
            if (const auto* animation =
                    dynamic_cast<const core::LevelActionData_animation_a3d*>(action.data.get()))
                queue(std::make_shared<AnimationScreenData>(system_(), animation->id));
            break;
        // Comics and scenarios end here: their screens are built directly when shown, without
        // screen data to prepare.
        default:
            break;
        }
    }

    // If the data does not match the type, no screen is shown and finish_action is not called, so
    // the run stays at this action.
    void run_action_(const core::LevelActionID& key, const Action& action) {
        const core::LevelActionData* data = action.data.get();
        switch (action.type) {
        case Action::dialog:
            if (const auto* dialog = dynamic_cast<const core::LevelActionData_Dialog*>(data))
                show_dialog_(*dialog);
            break;
        case Action::scenario_action:
            if (const auto* scenario =
                    dynamic_cast<const core::LevelActionData_ScenarioAction*>(data))
                show_scenario_(*scenario);
            break;
        case Action::mini_game:
            if (const auto* mini_game = dynamic_cast<const core::LevelActionData_MiniGame*>(data))
                show_mini_game_(*mini_game);
            break;
        case Action::game:
            if (const auto* game = dynamic_cast<const core::LevelActionData_Game*>(data))
                show_game_(key, game->fname);
            break;
        case Action::comics:
            if (const auto* comics = dynamic_cast<const core::LevelActionData_Comics*>(data))
                show_comics_(*comics);
            break;
        case Action::animation_a3d:
            if (const auto* animation =
                    dynamic_cast<const core::LevelActionData_animation_a3d*>(data))
                show_animation_(*animation);
            break;
        default:
            log_error.message("Unknown level action type ") << action.type << std::endl;
            break;
        }
    }

    void show_dialog_(const core::LevelActionData_Dialog& dialog) {
        ScreenSystem* system = system_();
        if (!system)
            return;
        bool background = false;
        if (!dialog.background_level.empty()) {
            const std::shared_ptr<BasicScreen> level =
                take_(background_data_(dialog.background_level));
            // If the level does not come out as a GameScreen, the dialog is shown without a
            // picture and the flag stays false, so closing the dialog will not pop a screen that
            // was not pushed.
            if (dynamic_cast<GameScreen*>(level.get())) {
                // Only a picture behind the dialog: the level takes no input.
                level->control().set_enabled(false);
                push_screen(level);
                background = true;
            }
        }
        // The value is worked out after the background has been pushed; prefetch_action passes 0
        // for the same dialog.
        const auto screen = std::dynamic_pointer_cast<DialogScreen>(
            take_(dialog_data_(dialog.id, system->has_pending_commands() ? 1 : 0)));
        if (!screen)
            return;
        screen->set_string_callback(bound([](CampaignManagerImpl_& self, const std::string& text) {
            self.on_dialog_text(text);
        }));
        const lumo::quests::QuestDialog* played = screen->sub_quest().dialog();
        // Copied now and captured by value, so the closing callback does not need the screen's
        // quest data any more. A sub-quest without a dialog gives an empty record, which
        // on_dialog_closed ignores.
        const lumo::quests::DiaryRecord record =
            played ? played->diary_record() : lumo::quests::DiaryRecord();
        screen->set_on_finished(
            bound([background, record](CampaignManagerImpl_& self, bool skipped) {
                self.on_dialog_closed(background, skipped, record);
            }));
        push_modal_screen(screen);
    }

    void show_scenario_(const core::LevelActionData_ScenarioAction& action) {
        GameApp* game = app();
        const std::shared_ptr<lumo::quests::SubQuest> scenario = load_dialogs_xml_once(action.id);
        // Nothing is finished on this path, so the level stops at the scenario instead of marking
        // it done unseen.
        if (!game || !scenario) {
            log_error.message("The scenario is not in the dialogs: ") << action.id << std::endl;
            return;
        }
        const std::shared_ptr<glimmer_field::ScenarioActionScreen> screen =
            glimmer_field::create_scenario_action_screen(
                *game, *scenario, action.image, std::make_shared<lumo::quests::QuestsEvents>());
        if (!screen)
            return;
        const glimmer_field::QuestChange change = glimmer_field::quest_change_of(*scenario);
        // The scenario is kept by the dialogs description for the whole run.
        screen->set_on_finished(bound(
            [change](CampaignManagerImpl_& self) { self.on_scenario_closed(change, false); }));
        screen->set_on_skipped(
            bound([change](CampaignManagerImpl_& self) { self.on_scenario_closed(change, true); }));
        push_screen(screen);
    }

    void show_mini_game_(const core::LevelActionData_MiniGame& mini_game) {
        const std::shared_ptr<MiniGameBasicScreenData> data = mini_game_data_(mini_game);
        // The lambda owns the data, so the object requested below is the one later taken, however
        // long the loading screen stays up.
        auto show = bound([data, id = mini_game.id](CampaignManagerImpl_& self) {
            self.push_mini_game_(data, id);
        });
        // The data was created just now, so being prepared already can only mean that it was
        // matched with an earlier request by its content, not by its address. Arguments that
        // differ from those in prefetch_action could lose that match.
        const int state = m_requests.state(data);
        // Data prepared ahead is shown at once; a demo goes through the loading screen whatever
        // the loader thread has done, so that its screen comes at the same update in the
        // recording and in every replay.
        if (state == ScreenDataLoader::k_prepared && !demo_in_step()) {
            show();
            return;
        }
        // Behind the loading screen, as a level: the data (a game's precomputed pictures among it)
        // is prepared by a loader thread. The loading screen does not take the screen itself, which
        // it would push without the callbacks and not modal.
        if (state == ScreenDataLoader::k_unknown)
            m_requests.request(data, true);
        push_screen(CommonLoadingScreen::create(k_runner_loading_screen, &m_requests, data, false,
                                                std::move(show)));
    }
    void push_mini_game_(const std::shared_ptr<MiniGameBasicScreenData>& data,
                         const std::string& id) {
        const auto screen = std::dynamic_pointer_cast<MiniGameScreen>(take_(data));
        if (!screen) {
            log_error.message("The mini-game did not start: ") << id << std::endl;
            return;
        }
        // The callbacks are set before the push, so the screen cannot end without the runner
        // hearing of it.
        screen->set_on_complete(
            bound([](CampaignManagerImpl_& self) { self.on_mini_game_complete(); }));
        screen->set_on_close(bound([](CampaignManagerImpl_& self) { self.on_level_exit(false); }));
        push_modal_screen(screen);
    }

    void show_game_(const core::LevelActionID& key, const std::string& level_file) {
        const std::shared_ptr<GameScreenData> data = make_game_screen_data(key, level_file);
        // Stored before the state is looked at, so last_data names this level on both paths,
        // through the loading screen or not.
        m_last_data = data;
        const int state = m_requests.state(data);
        // Data prepared ahead is shown at once; a demo goes through the loading screen whatever
        // the loader thread has done by then, so that the level comes at the same update in the
        // recording and in every replay.
        if (state == ScreenDataLoader::k_prepared && !demo_in_step()) {
            if (std::shared_ptr<BasicScreen> level = take_(data))
                push_screen(std::move(level));
            return;
        }
        if (state == ScreenDataLoader::k_unknown)
            m_requests.request(data, true);
        // Here the loading screen may take the level itself, unlike for a mini-game: the level's
        // callbacks travel inside its data, so nothing has to be attached after the screen is
        // built.
        push_screen(
            CommonLoadingScreen::create(k_runner_loading_screen, &m_requests, data, true, {}));
    }

    void show_comics_(const core::LevelActionData_Comics& comics) {
        ScreenSystem* system = system_();
        if (!system)
            return;
        push_screen(std::make_shared<ComicsScreen>(
            *system, comics.images_folder, comics.fragments_skin_path,
            bound([](CampaignManagerImpl_& self) { self.on_comics_finished(); })));
    }

    void show_animation_(const core::LevelActionData_animation_a3d& animation) {
        const auto screen = std::dynamic_pointer_cast<AnimationA3D_Screen>(
            take_(std::make_shared<AnimationScreenData>(system_(), animation.id)));
        if (!screen)
            return;
        screen->set_on_finished(bound([](CampaignManagerImpl_& self, bool interrupted) {
            self.on_animation_finished(interrupted);
        }));
        push_screen(screen);
    }

    // Leaves the finished level and starts another if one can be found. With no active level left
    // the campaign is over: the exit picture is shown if there is one, and the listener for
    // changed levels is not called.
    void end_level_(core::CampaignProgressBase& progress, const core::CampaignBase& campaign,
                    const BasicStrDup& level) {
        progress.leave_level(level);
        if (progress.levels_active().empty()) {
            if (GameApp* game = app(); game && game->has_exit_picture())
                game->show_exit_picture();
            return;
        }
        // Called after the level is left and before the next one starts, so the listener sees the
        // progress between the two.
        if (m_on_levels_changed)
            m_on_levels_changed();
        const auto* groups =
            dynamic_cast<const core::campaign::CampaignLevelsGroupInterface*>(&campaign);
        // A campaign without level groups has no next level to offer, and the run ends here.
        if (!groups)
            return;
        const std::vector<BasicStrDup> levels = groups->group_levels(groups->group_id(level));
        const auto incomplete = [&progress](const BasicStrDup& id) {
            return !progress.level_info(id).complete;
        };
        // From the level's place on, then from the start: a level absent from the list is
        // found only by the second search.
        auto next =
            std::find_if(std::find(levels.begin(), levels.end(), level), levels.end(), incomplete);
        if (next == levels.end())
            next = std::find_if(levels.begin(), levels.end(), incomplete);
        if (next != levels.end() && !next->empty())
            start_level(*next);
    }

    // A scenario without a quest change adds no key. The screen's callbacks and the passing over
    // in run_next_action both come through here.
    void apply_quest_change_(const glimmer_field::QuestChange& change) {
        if (change.empty())
            return;
        if (const std::shared_ptr<core::CampaignPlayer> player = current_campaign_player())
            player->add_done_key(change.quest_name);
    }

    // --- The continuations.

    // The game action ends: the progress told by the call, then the level's saved game goes.
    template <class Tell>
    void end_game_action_(Tell tell) {
        core::CampaignProgressBase* progress = progress_();
        core::Session* session = current_session();
        if (!progress || !session)
            return;
        const BasicStrDup level = progress->level_id_curr();
        tell(*progress, level, progress->level_action_curr_index(level));
        session->delete_saved_game(level);
    }
    // Records the win but starts nothing; the chain goes on in on_level_continue. The packet is
    // sent last, so whoever receives it finds the progress already updated.
    void on_level_won() {
        end_game_action_([](core::CampaignProgressBase& progress, const BasicStrDup& level,
                            std::int32_t index) { progress.level_action_done(level, index); });
        logic::GameAction won(logic::k_level_won);
        m_packet_client.send_packet(won);
    }
    // The failure is recorded against the same action index, and no packet is sent.
    void on_level_failed() {
        end_game_action_([](core::CampaignProgressBase& progress, const BasicStrDup& level,
                            std::int32_t index) { progress.level_action_failed(level, index); });
    }
    void on_level_continue() {
        // Playing a game ends an earlier skip, so the dialogs that follow it are shown again.
        m_skip_rank = 0;
        // Back to the home screen, whatever the level left above it, before the next action.
        pop_screens_above(m_home);
        finish_action(false);
    }
    // Leaves the level without running a further action, so the chain rests until something starts
    // it again. The level's campaign callback asks for the pop; the mini-game's close callback
    // does not.
    void on_level_exit(bool pop) {
        if (core::CampaignProgressBase* progress = progress_())
            progress->leave_level(progress->level_id_curr());
        if (pop)
            pop_screen();
    }
    void on_mini_game_complete() {
        m_skip_rank = 0;
        finish_action(true);
    }
    void on_dialog_closed(bool background, bool skipped, const lumo::quests::DiaryRecord& record) {
        // The dialog's diary page is the player's once the dialog was on screen and closed, a
        // quick close too; a dialog the runner passes over was never seen and adds none. It goes
        // in with the action's completion, so a saved progress never has one without the other.
        if (!record.lang_xml_path.empty())
            if (core::CampaignProgressBase* progress = progress_())
                progress->add_diary_record(record);
        // Watching to the end clears an earlier skip; skipping raises the rank to at least 2 and
        // does not lower a higher one.
        m_skip_rank = skipped ? std::max(m_skip_rank, 2) : 0;
        // The pop is for the level show_dialog_ pushed behind the dialog. It must come before
        // finish_action, which may push the next screen, or that screen would be the one removed.
        if (background)
            pop_screen();
        finish_action(true);
    }
    void on_dialog_text(const std::string& text) {
        if (const std::shared_ptr<core::CampaignPlayer> player = current_campaign_player())
            player->add_done_key(text);
        if (m_on_auto_start)
            m_on_auto_start();
    }
    void on_scenario_closed(const glimmer_field::QuestChange& change, bool skipped) {
        // A skipped scenario sets a rank of at least 1: further scenarios are passed over, but the
        // next dialog, with rank 2, is shown.
        m_skip_rank = skipped ? std::max(m_skip_rank, 1) : 0;
        apply_quest_change_(change);
        finish_action(true);
    }
    void on_animation_finished(bool interrupted) {
        // An interrupted animation sets rank 4, so everything up to the next game or mini-game is
        // passed over.
        m_skip_rank = interrupted ? std::max(m_skip_rank, 4) : 0;
        finish_action(true);
    }
    // The skip rank stays as it was. After a skipped dialog (2) the comics still play, and a
    // dialog following them is passed over too.
    void on_comics_finished() { finish_action(true); }

    // Answers the k_campaign_complete packet by adding the player's score to the session's
    // results. Without a progress or a player nothing is added.
    void on_level_action_complete() {
        core::Session* session = current_session();
        core::CampaignProgressBase* progress = progress_();
        const std::shared_ptr<core::Profile> player = session ? session->player() : nullptr;
        if (!progress || !player)
            return;
        session->add_result(core::ResultEntry(
            player->name(),
            std::make_shared<core::GameScoreResult>(progress->score(k_result_score_kind))));
    }
    void on_prefetch_request(logic::GameAction& action) {
        // A packet that carries another kind of payload gives no key and requests nothing.
        if (const auto key = action.data<logic::GameActionData_Value<core::LevelActionID>>())
            prefetch_following(key->value);
    }
};

} // namespace zorva::game::gui

namespace zorva::game {

class CampaignManager::Impl : public gui::CampaignManagerImpl_ {
public:
    using CampaignManagerImpl_::CampaignManagerImpl_;
};

// The runner must be owned by a shared pointer before subscribe is called, since bound takes its
// weak pointer from that ownership. The developer skip then brings the progress up to the named
// level, but no level is started here.
CampaignManager::CampaignManager(gui::BasicScreen& home) : m(std::make_shared<Impl>(home)) {
    m->subscribe();
    m->developer_skip();
}

CampaignManager::~CampaignManager() {
    // The effect can outlive the manager. Its callback would find the runner gone and do nothing,
    // but it is taken off here instead of being left behind.
    m->clear_effect_wait();
}

bool CampaignManager::start_level(const BasicStrDup& level_id) {
    return m->start_level(level_id);
}

// Takes the first id in the campaign's own order, whether or not that level is complete. It
// returns false for a missing session or campaign and for a campaign without levels.
bool CampaignManager::start_first_level() {
    core::Session* session = current_session();
    core::CampaignBase* campaign = session ? session->campaign() : nullptr;
    if (!campaign)
        return false;
    const std::vector<BasicStrDup> ids = campaign->level_ids();
    return !ids.empty() && start_level(ids.front());
}

bool CampaignManager::has_developer_level() {
    return !gui::g_debug_start_level_id.value().empty();
}

bool CampaignManager::start_developer_level() {
    const std::string level_id = gui::g_debug_start_level_id.value();
    if (level_id.empty())
        return false;
    // Repeated although the constructor has done it, because the progress may have changed since.
    // The level is then started even if the skip did not find it among the active ones.
    m->developer_skip();
    return start_level(BasicStrDup(level_id));
}

void CampaignManager::run_game_action(const core::LevelActionID& key,
                                      const std::string& level_file) {
    m->run_game_action(key, level_file);
}

void CampaignManager::set_on_levels_changed(std::function<void()> callback) {
    m->m_on_levels_changed = std::move(callback);
}

void CampaignManager::set_on_auto_start(std::function<void()> callback) {
    m->m_on_auto_start = std::move(callback);
}

// Gives out the runner's own request queue, so cancelling in it also affects what the runner has
// requested ahead.
gui::ScreenDataRequests& CampaignManager::requests() {
    return m->m_requests;
}

const std::shared_ptr<gui::GameScreenData>& CampaignManager::last_data() const {
    return m->m_last_data;
}

// Orders the action types by how strong a skip must be to pass over them; run_next_action and
// prefetch_following both rely on it. Games and mini-games share the top rank. A new type needs a
// case here, or its rank of 0 means it is completed without being shown.
int CampaignManager::rank_of(int type) {
    switch (type) {
    case core::LevelActionDescriptor::dialog:
        return 2;
    case core::LevelActionDescriptor::scenario_action:
        return 1;
    case core::LevelActionDescriptor::mini_game:
    case core::LevelActionDescriptor::game:
        return 5;
    case core::LevelActionDescriptor::comics:
        return 3;
    case core::LevelActionDescriptor::animation_a3d:
        return 4;
    default:
        return 0;
    }
}

} // namespace zorva::game
