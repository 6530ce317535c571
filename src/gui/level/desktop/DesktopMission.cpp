// The end of a level's mission on the desktop: the results of a completed level, the wait for
// the listeners' permission, the lock, the completion dialog, effect and sound, and the
// hand-over to what follows the level; the failure notice once no ghost flies any more, after
// which the level's end brings the player's state back from the restart snapshot.
#include "gui/level/desktop/DesktopMission.h"
#include "gui/level/GameDesktop.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/PlayResults.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/Session.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/ScalingGameScreen.h"
#include "gui/level/desktop/DesktopSaves.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/screens/push_screen.h"
#include "lib/sound/random_sounds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/tasks/Mission.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/effects/ChangeScreenEffect.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/MusicPlayer.h"
#include "zorva/log/LogChannel.h"

#include <atomic>
#include <ostream>
#include <utility>

namespace zorva::game::gui {

namespace {

// When set, complete_mission_ hands the level over right after recording the results, with no
// permission, lock, dialog, effect or sound, and hand_over leaves the scaling screen out.
lumo::ConfigValueReadOnly<bool>
    g_mission_check_complete_ability("debug/@check_level_complete_ability", false);

// The game actions of the completion.
// The score events of the bonuses; the prize is the progress's level-complete event.
constexpr std::int32_t k_event_good_clicks = 1;
constexpr std::int32_t k_event_without_tips = 2;

const char* const k_complete_row = "menu/LevelCompleteScreen/table_bonuses/level_complete";
const char* const k_good_clicks_row = "menu/LevelCompleteScreen/table_bonuses/BonusGoodClicks";
const char* const k_without_tips_row = "menu/LevelCompleteScreen/table_bonuses/BonusWithoutTips";
const char* const k_complete_effect = "data/gui/game/LevelCompleteEffect/animation.a3d";
const char* const k_level_complete_sound = "data//sound//game//game_level_complete";
const char* const k_scaling_screen_path = "menu/ScalingGameScreen";
// The play mode whose level goes straight to what follows it, even when the skin has a background
// for the scaling screen.
constexpr std::int32_t k_differences_mode = 2;

// Said on the first hand-over of the process only.
std::atomic<bool> g_clean_results_logged{false};

// The current player's campaign record; null, with the soft check, without one.
std::shared_ptr<core::CampaignPlayer> campaign_player_(core::Session& session) {
    // Either a missing player or a player without a campaign record gives null, so each caller
    // tests the result before it uses the progress.
    const std::shared_ptr<core::Profile> player = session.player();
    std::shared_ptr<core::CampaignPlayer> campaign = player ? campaign_player_of(*player) : nullptr;
    if (!campaign)
        ZORVA_EXPECT_MSG(false, "campaign_player");
    return campaign;
}

void save_profiles_(core::Session& session) {
    // A failed save is only logged: the end of the level goes on with what is in memory.
    if (!session.profiles().save())
        log_error.message("The profiles were not saved at the end of the level") << std::endl;
}

// The value a bonus listener wrote into the broadcast payload.
template <class Payload>
std::int32_t bonus_of_(core::Session& session, int kind) {
    // The action and this function share the payload, so the listeners must have written the score
    // by the time send_packet returns. With no listener the payload's initial score comes back.
    auto payload = std::make_shared<Payload>();
    logic::GameAction bonus(kind, payload);
    session.packet_sender().send_packet(bonus);
    return payload->score;
}

} // namespace

// The session controller, the game, the level info and the saves are kept as references and must
// outlive this object. The controller is a reference to the shared pointer itself, so one assigned
// or emptied later is seen here, and a temporary must not be passed.
DesktopMission::DesktopMission(GameDesktop& desktop, ScreenSystem& screen_system,
                               const std::shared_ptr<SessionControllerBase>& session_controller,
                               core::Session& session, logic::Game& game,
                               const LevelPathInfo& level, DesktopSaves& saves)
    : m_desktop(&desktop), m_screen_system(&screen_system),
      m_session_controller(session_controller), m_session(&session), m_game(game), m_level(level),
      m_saves(saves) {}

DesktopMission::~DesktopMission() = default;

void DesktopMission::set_on_level_complete(Callback on_level_complete) {
    m_on_level_complete = std::move(on_level_complete);
}

void DesktopMission::set_on_level_failed(Callback on_level_failed) {
    m_on_level_failed = std::move(on_level_failed);
}

void DesktopMission::set_on_level_finished(Callback on_level_finished) {
    m_on_level_finished = std::move(on_level_finished);
}

// Clears the flags that let each step run once, so the next level goes through them again. The
// rows, the score and the place may stay, because record_results_ rewrites them before the
// level-complete screen reads them; the callbacks stay wired.
void DesktopMission::reset() {
    m_complete_screen_shown = false;
    m_complete_dialog_started = false;
    m_failure_handled = false;
    m_results_recorded = false;
    m_locked_for_completion = false;
    m_complete_effect.reset();
}

// A level without an id has no saved game deleted at its end and asks for no restore from the
// snapshot.
bool DesktopMission::has_level_id_() const {
    return !m_level.level_action_id().empty();
}

void DesktopMission::on_mission_end(int state) {
    if (state == logic::Mission::completed)
        complete_mission_();
    else if (state == logic::Mission::failed)
        fail_mission_();
}

// Runs again on every frame of the completed state and moves on as far as it can; a flag or the
// effect pointer marks each step done. If a listener refuses on frame 1, the results are already
// recorded; frame 2 skips them and asks again, and once allowed it locks the game and starts the
// dialog and the effect.
void DesktopMission::complete_mission_() {
    if (!m_results_recorded)
        record_results_();
    if (g_mission_check_complete_ability.value()) {
        hand_over();
        return;
    }
    // Asked again after the lock as well, so a listener can still hold back the dialog, the effect
    // or the final screen on a later frame.
    if (!complete_allowed())
        return;
    if (!m_locked_for_completion) {
        m_game.lock();
        m_locked_for_completion = true;
    }
    if (!m_complete_dialog_started) {
        const std::string& dialog = m_game.level_marking_data().dialogs().complete_dialog_id;
        // While another screen covers the level the dialog is not started and the flag stays
        // false, so the next frame tries again.
        if (!dialog.empty() && m_desktop->is_top_screen()) {
            auto start = std::make_shared<logic::GameAction>(
                logic::k_start_dialog,
                std::make_shared<logic::GameActionData_StartDialog>(dialog, nullptr));
            m_desktop->on_game_action(start);
            m_complete_dialog_started = true;
        }
    }
    // Without the animation in the skin the pointer stays empty: input is left as it was, and the
    // completion does not wait for an effect.
    if (!m_complete_effect) {
        if (std::shared_ptr<lumo::a3d::Animation> animation =
                lumo::skin().shared_a3d_animation(k_complete_effect)) {
            m_complete_effect = std::make_shared<lumo::a3d::AnimationRender>();
            m_complete_effect->set_animation(std::move(animation));
            m_desktop->set_game_input_enabled(false);
            // The hand-over's change of screens comes without its animation.
            if (const std::shared_ptr<lumo::ChangeScreenEffect> change =
                    m_screen_system->change_screen_effect())
                change->set_play_animation(false, true);
        }
    }
    const bool effect_done = !m_complete_effect || m_complete_effect->finished();
    // The top screen is asked for again because the dialog started above may now cover the level;
    // the final step then waits until the level is on top and the effect has ended.
    if (!m_complete_screen_shown && m_desktop->is_top_screen() && effect_done) {
        if (level_complete_screen_enabled())
            push_level_complete_screen_();
        else
            hand_over();
        lib::play_sound_rand(k_level_complete_sound);
        if (GameApp* game = app())
            game->music().stop();
        m_complete_screen_shown = true;
    }
}

// The order matters: the score is read before the prize, raised by the prize and the bonuses, then
// stored as the result and saved. With a score of 1000, a prize of 500, good clicks of 200 and no
// tips bonus, the rows are 500 and 200, m_score_before_bonuses is 1000, and the result takes the
// score read after both additions.
void DesktopMission::record_results_() {
    if (m_on_level_complete)
        m_on_level_complete();
    const std::shared_ptr<core::CampaignPlayer> player = campaign_player_(*m_session);
    const std::shared_ptr<core::CampaignProgressBase> progress =
        player ? player->progress() : nullptr;
    // Only game mode 0 carries the lives and points over; fail_mission_ takes the carry-over back
    // for the same mode.
    if (player && player->game_mode() == 0) {
        player->set_carry_over(true);
        player->set_carried(m_game.lives_left(), m_game.points());
    }
    m_score_before_bonuses = progress ? progress->score(0) : 0;
    m_bonus_rows.clear();
    lumo::Skin& texts = lumo::skin();
    const std::int32_t prize = m_game.level_marking_data().prize();
    // This row is listed even for a prize of 0, unlike the bonuses below, which leave no row and
    // no score event when they are 0.
    m_bonus_rows.push_back({texts.text(k_complete_row), prize});
    if (progress)
        progress->inc_score(prize, core::CampaignProgressBase::k_event_level_complete);
    const auto add_bonus = [&](const char* row, std::int32_t value, std::int32_t event) {
        if (value == 0)
            return;
        m_bonus_rows.push_back({texts.text(row), value});
        if (progress)
            progress->inc_score(value, event);
    };
    add_bonus(
        k_good_clicks_row,
        bonus_of_<logic::GameActionData_BonusGoodClicks>(*m_session, logic::k_bonus_good_clicks),
        k_event_good_clicks);
    add_bonus(
        k_without_tips_row,
        bonus_of_<logic::GameActionData_BonusWithoutTips>(*m_session, logic::k_bonus_without_tips),
        k_event_without_tips);
    // Stays 0 when there is no player or progress, so no result is stored. Otherwise the place
    // counts from 1: a level_place of 0 becomes 1.
    m_results_place = 0;
    if (player && progress) {
        const std::shared_ptr<core::Profile> profile = m_session->player();
        auto result = std::make_shared<core::ScoreLevelResult>(
            BasicStrDup(profile->name()), m_level.level_action_id(), progress->score(0));
        core::ResultsManager& results = m_session->results_manager();
        if (!results.add_level_result(result))
            log_error.message("The level's result was not saved") << std::endl;
        m_results_place = results.level_place(result) + 1;
    }
    save_profiles_(*m_session);
    // The level is over: a saved game of it would resume what was completed.
    if (has_level_id_())
        m_saves.delete_saved_level_game();
    // Keeps the following frames from adding the prize and the bonuses to the score again.
    m_results_recorded = true;
}

void DesktopMission::push_level_complete_screen_() {
    // The continue callback holds this object's bare pointer, so the mission must still exist when
    // it runs. It pops the level-complete screen first, then hands over the level beneath.
    auto screen =
        std::make_shared<LevelCompleteScreen>(*m_screen_system, m_level.level_action_id(), [this] {
            pop_screen();
            hand_over();
        });
    screen->enable_restart(*m_desktop);
    screen->set_bonus_rows(m_bonus_rows);
    screen->set_level_score(m_score_before_bonuses);
    const std::shared_ptr<core::CampaignPlayer> player = campaign_player_(*m_session);
    const std::shared_ptr<core::CampaignProgressBase> progress =
        player ? player->progress() : nullptr;
    screen->set_result(progress ? progress->score(0) : 0, m_results_place);
    if (m_session_controller)
        m_session_controller->push_modal_screen(std::move(screen));
}

// The answer starts as true, so silence means consent; a listener objects by writing false into
// the shared payload, and the last write counts.
bool DesktopMission::complete_allowed() {
    auto allowed = std::make_shared<logic::GameActionData_Bool>(true);
    logic::GameAction question(logic::k_game_idle_request, allowed);
    m_session->packet_sender().send_packet(question);
    return allowed->value;
}

void DesktopMission::hand_over() {
    if (!g_clean_results_logged.exchange(true)) {
        const GameApp* game = app();
        log_info.message("M_PROFILE_CLEAN_RESULTS() time = ")
            << (game ? game->time_seconds() : 0.0f) << std::endl;
    }
    // A local copy, because popping the level's screen may take the desktop and this object with
    // it. After the pops below no member is touched.
    const Callback finished = m_on_level_finished;
    if (!g_mission_check_complete_ability.value() && m_game.play_mode() != k_differences_mode &&
        lumo::skin_common().attribute_exist(k_scaling_screen_path, "background_fname")) {
        // Built before the pop, while the desktop it is given is still there. It receives the
        // callback, which is therefore not called here.
        auto scaling = create_scaling_game_screen(*m_screen_system, *m_desktop, finished);
        if (const lumo::BasicScreen* screen = own_screen())
            pop_screens_down_to(*screen);
        push_screen(std::move(scaling));
        return;
    }
    // With no screen found nothing is popped, but the callback still runs.
    if (const lumo::BasicScreen* screen = own_screen())
        pop_screens_down_to(*screen);
    if (finished)
        finished();
}

// While a ghost flies this returns without setting the flag, so a later frame tries again; once
// handled, further frames do nothing.
void DesktopMission::fail_mission_() {
    if (m_failure_handled || m_desktop->has_ghost())
        return;
    if (const std::shared_ptr<core::CampaignPlayer> player = campaign_player_(*m_session))
        if (player->game_mode() == 0) {
            // The next level must not start from the lives and points of an earlier success, so
            // the carry-over is switched off and the mode's record zeroed before the profiles are
            // saved.
            player->set_carry_over(false);
            core::ModeRecord& record = player->current_mode_record();
            record.a = record.b = record.c = 0;
            record.flag_1 = false;
        }
    if (m_on_level_failed)
        m_on_level_failed();
    m_failure_handled = true;
    save_profiles_(*m_session);
    if (has_level_id_())
        m_saves.delete_saved_level_game();
    // The snapshot's read replaces the player's progress, which the game still points at: it
    // comes back once the level has ended.
    m_saves.set_restore_on_end(has_level_id_());
}

// Climbs from the desktop to its topmost parent, then looks for the screen whose control is that
// very object, compared by address. Screens of other classes are passed over.
const lumo::BasicScreen* DesktopMission::own_screen() const {
    const lumo::Control* root = m_desktop;
    while (root->parent())
        root = root->parent();
    for (screens::Screen* screen : m_screen_system->screens_snapshot())
        if (const auto* shown = dynamic_cast<const lumo::BasicScreen*>(screen))
            if (&shown->control() == root)
                return shown;
    return nullptr;
}

} // namespace zorva::game::gui
