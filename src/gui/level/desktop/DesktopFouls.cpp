// The level desktop's answers to the penalties of wrong clicks and to the end of the bonus task:
// a bad click sounds and says whether it counts towards a foul; a foul takes a ghost from the
// display, score, or the cursor for a while, or starts the blot or the cursor take-away, as the
// session's foul type says; a bonus task won adds its prize with a rising score over the display's
// bonus panel, one lost says so there.
#include "gui/level/desktop/DesktopFouls.h"
#include "gui/level/GameDesktop.h"

#include "Core/cursors/CursorManager.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/FoulParams.h"
#include "Core/session/Session.h"
#include "gui/effects/Ghost.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/TextRenderer.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/renderers/pop_up_score.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/sound/random_sounds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/tasks/Mission.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>

namespace zorva::game::gui {

namespace {

constexpr const char* k_foul_blot_path = "menu/game/fouls/FoulBlot";
constexpr const char* k_foul_cursor_take_away_path = "menu/game/fouls/FoulCursorTakeAway";
constexpr const char* k_bonus_task_success_sound = "data/sound/game/BonusTask/success";
constexpr const char* k_bonus_task_fail_sound = "data/sound/game/BonusTask/fail";
constexpr const char* k_score_foul_path = "menu/game/fouls";
constexpr const char* k_bonus_task_fail_path = "menu/game/interface/BonusTask/fail";
constexpr const char* k_bonus_task_fail_colour = "menu/game/text_colors/bonus_task_fail";
// The score event of a bonus task won.
constexpr std::int32_t k_bonus_task_score_event = 3;
// The progress's kinds: the ghosts left, the current level's score.
constexpr std::int32_t k_foul_ghosts_kind = 0;
constexpr std::int32_t k_foul_level_score_kind = 0;

void play_foul_sound(const char* name) {
    lumo::play_sound(name, false, false);
}

// The current player's campaign progress; null without one.
core::CampaignProgressBase* player_progress(const core::Session& session) {
    const std::shared_ptr<core::Profile> player = session.player();
    const std::shared_ptr<core::CampaignPlayer> campaign =
        player ? campaign_player_of(*player) : nullptr;
    return campaign ? campaign->progress().get() : nullptr;
}

} // namespace

const char* const DesktopFouls::k_foul_sound = "data/sound/game/foul";
const char* const DesktopFouls::k_bad_click_sound = "data/sound/game/bad_click";

DesktopFouls::DesktopFouls(GameDesktop& desktop, ScreenSystem& screen_system,
                           core::Session& session, logic::Game& game, Interface* interface)
    : m_desktop(&desktop), m_screen_system(&screen_system), m_session(&session), m_game(game),
      m_interface(interface) {}

void DesktopFouls::load_settings() {
    m_foul_blot.load_settings(*m_session, *m_desktop, k_foul_blot_path);
    if (m_session->foul_cursor_hide_params().type == core::foul_type_cursor_take_away) {
        FoulCursorTakeAwayParams params;
        params.read(k_foul_cursor_take_away_path);
        m_foul_cursor_take_away.set(*m_desktop, params);
    }
}

void DesktopFouls::on_foul(logic::GameAction&) {
    const core::FoulParams& foul = m_session->foul_cursor_hide_params();
    core::CampaignProgressBase* progress = player_progress(*m_session);
    switch (foul.type) {
    case core::foul_type_ghosts:
        if (m_interface && progress && progress->fouls_left(k_foul_ghosts_kind) > 0) {
            progress->subtract_fouls_left(k_foul_ghosts_kind, 1);
            // The display's last idle ghost flies out; one of its own when the display has none.
            std::shared_ptr<Ghost> ghost = m_interface->pop_ghost();
            if (!ghost)
                ghost = std::make_shared<Ghost>(*m_desktop, 0.0f);
            m_desktop->add_renderer(std::make_shared<GhostRenderer>(*m_desktop, std::move(ghost)));
        }
        break;
    case core::foul_type_score:
        if (progress) {
            const std::int32_t score = progress->score(k_foul_level_score_kind);
            const std::int32_t value = lumo::skin_common().int_value(k_score_foul_path, "value");
            progress->dec_score(std::min(value, score), core::CampaignProgressBase::k_event_foul);
            // An empty level score fails the level.
            if (progress->score(k_foul_level_score_kind) == 0 && m_game.mission())
                m_game.mission()->fail();
        }
        break;
    case core::foul_type_cursor_hide:
        if (const auto* hide = dynamic_cast<const core::FoulCursorHideParams*>(foul.params.get()))
            hide_cursor_for(hide->value);
        break;
    case core::foul_type_blot:
        m_foul_blot.start();
        break;
    case core::foul_type_cursor_take_away:
        m_foul_cursor_take_away.start();
        break;
    default:
        break;
    }
    play_foul_sound(k_foul_sound);
}

void DesktopFouls::on_bonus_task_complete(logic::GameAction& action) {
    const auto payload = action.data<logic::GameActionData_BonusTaskComplete>();
    if (!payload) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_BonusTaskComplete>()");
        return;
    }
    if (!m_interface)
        return;
    if (core::CampaignProgressBase* progress = player_progress(*m_session))
        progress->inc_score(payload->score, k_bonus_task_score_event);
    const math::Box2<int> box = m_interface->bonus_task_box();
    m_desktop->add_renderer(create_pop_up_score_renderer(*m_desktop, payload->score, box.center()));
    play_foul_sound(k_bonus_task_success_sound);
}

void DesktopFouls::on_bonus_task_failed(logic::GameAction&) {
    if (!m_interface)
        return;
    lumo::Skin& common = lumo::skin_common();
    const math::Box2<int> box = m_interface->bonus_task_box();
    const Lumo::Color colour = common.color(k_bonus_task_fail_colour);
    m_desktop->add_renderer(std::make_shared<TextRenderer>(
        *m_desktop, -1, std::vector<std::wstring>{lumo::skin().text(k_bonus_task_fail_path)},
        math::Point2<float>(static_cast<float>(box.left + box.right) / 2.0f,
                            static_cast<float>(box.top + box.bottom) / 2.0f),
        common.font_at(k_bonus_task_fail_path), colour.m_red, colour.m_green, colour.m_blue,
        colour.m_alpha));
    play_foul_sound(k_bonus_task_fail_sound);
}

void DesktopFouls::on_bad_click(logic::GameAction& action, bool counts) {
    lib::play_sound_rand(k_bad_click_sound);
    const auto payload = action.data<logic::GameActionData_BadClick>();
    if (!payload) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_BadClick>()");
        return;
    }
    payload->count = counts;
    // A ghost foul keeps the error sum; the others empty it.
    payload->reset = m_session->foul_cursor_hide_params().type != core::foul_type_ghosts;
}

void DesktopFouls::hide_cursor_for(float seconds) {
    if (m_cursor_hidden_until == k_never) {
        m_cursor_hidden_until = m_game.game_time() + seconds;
        m_screen_system->cursor_manager().hide();
    } else {
        m_cursor_hidden_until += seconds;
    }
}

void DesktopFouls::show_cursor_when_due() {
    if (m_cursor_hidden_until <= m_game.game_time()) {
        m_cursor_hidden_until = k_never;
        m_screen_system->cursor_manager().show();
    }
}

void DesktopFouls::reset_for_fresh_start() {
    m_foul_blot.reset_count();
    m_foul_cursor_take_away.stop();
}

void DesktopFouls::update(float dt) {
    m_foul_blot.update(dt);
    m_foul_cursor_take_away.update(dt);
}

void DesktopFouls::draw(Lumo::Graphics& g) {
    m_foul_blot.draw(g);
}

void DesktopFouls::on_screen_deactivated() {
    m_foul_blot.restore_cursor();
    m_foul_cursor_take_away.stop();
}

} // namespace zorva::game::gui
