/*
 * Hosts one level desktop and puts the pause, menu, options and failure screens over it. The
 * constructor connects the desktop's callbacks and then sets the level up; on_calculate() drives
 * the desktop from there on. The game is locked before one of these screens is pushed, and the
 * answer that closes it unlocks, finishes or restarts the level. The pause and options callbacks
 * hold the desktop weakly, while the menu and failure callbacks use this screen by plain pointer
 * and need it alive when they are answered.
 */
#include "gui/level/screen/GameScreen.h"

#include "Core/session/Session.h"
#include "gui/dialogs/GamePauseScreen.h"
#include "gui/dialogs/MissionFailedScreen.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/OptionsScreen.h"
#include "gui/screen_data/GameScreenData.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/screens/push_screen.h"
#include "logic/game/game/GameView.h"
#include "logic/marking/LevelMarkingData.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/errors/raise.h"

#include <algorithm>
#include <functional>
#include <string>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_disable_pause_if_lost_focus("debug/@disable_pause_if_lost_focus",
                                                              false);
lumo::ConfigValueReadOnly<bool>
    g_screen_check_complete_ability("debug/@check_level_complete_ability", false);

const char* const k_game_screen_skin_path = "menu/game";
const char* const k_level_failed_sound = "data//sound//game//game_level_failed";

// Called while the base class is being built, which needs a reference: a null system has to be
// caught before it is dereferenced.
ScreenSystem& screen_system_of_level(const GameScreenData& data) {
    ScreenSystem* system = data.screen_system();
    if (!system)
        raise_logic_error(ZORVA_HERE, "A level screen needs the screen system of its data");
    return *system;
}

} // namespace

struct GameScreen::Impl_ {
    Impl_(GameScreen& screen, GameScreenData& data);

    // Asked for at each use and not stored; it may be null, and then push_modal_ and pop_top_ do
    // nothing.
    SessionControllerBase* controller_() const { return m_screen->session_controller().get(); }
    void push_modal_(std::shared_ptr<BasicScreen> dialog) const {
        if (SessionControllerBase* controller = controller_())
            controller->push_modal_screen(std::move(dialog));
    }
    void pop_top_() const {
        if (SessionControllerBase* controller = controller_())
            controller->pop_screen();
    }
    void on_menu_answer_(GameBreakScreen::ButtonId id);
    void on_mission_failed_answer_(MissionFailedScreen::ButtonId id);

    GameScreen* m_screen;
    core::Session* m_session; // of the screen system's controller when the screen was made
    std::shared_ptr<GameDesktop> m_desktop;
    bool m_has_focus = true; // as the previous step saw it
    // Kept here and not handed to the desktop, whose failure callback is on_mission_failed(); that
    // method calls this one in turn.
    std::function<void()> m_on_level_failed;
};

// The screen's base part is complete by now, so its control and session controller can be used.
// Its pointer m is not yet set, so nothing run from here may go through it.
GameScreen::Impl_::Impl_(GameScreen& screen, GameScreenData& data)
    : m_screen(&screen),
      m_session(screen.session_controller() ? screen.session_controller()->session() : nullptr),
      m_desktop(std::make_shared<GameDesktop>(&screen.control(), data)) {
    m_desktop->set_position({0, 0});
    m_desktop->set_dimensions(screen.control_dimensions());
}

GameScreen::GameScreen(GameScreenData& data)
    : BasicScreen(screen_system_of_level(data), k_game_screen_skin_path),
      m(std::make_unique<Impl_>(*this, data)) {
    GameDesktop& desktop = *m->m_desktop;
    desktop.set_on_menu([this] { open_menu(); });
    desktop.set_on_pause([this] { open_pause(); });
    desktop.set_on_level_failed([this] { on_mission_failed(); });
    // A level without an action id starts with an empty playlist; on_calculate() can still set the
    // one its marking data names.
    if (data.level() && data.level()->level_action_id().empty())
        set_playlist("", false);
    desktop.set_on_level_complete(data.on_level_complete());
    m->m_on_level_failed = data.on_level_failed();
    desktop.set_on_level_finished(data.on_level_finished());
    desktop.set_hud_leave_callback(data.on_campaign());
    // Comes last so that every callback is in place if setting the level up triggers one.
    desktop.set_up_level(data);
}

GameScreen::~GameScreen() = default;

GameDesktop& GameScreen::desktop() const {
    return *m->m_desktop;
}

void GameScreen::on_calculate() {
    BasicScreen::on_calculate();
    GameDesktop& desktop = *m->m_desktop;
    if (!desktop.level_id().empty() && desktop.enabled()) {
        const std::string& playlist =
            logic::view_of(desktop.game()).level_marking_data().music_playlist();
        // The comparison keeps a playlist that is already current from being set again at each
        // step.
        if (!playlist.empty() && playlist != this->playlist())
            set_playlist(playlist, true);
    }
    if (ScreenSystem* screens = screen_system()) {
        const bool focus = screens->is_app_active();
        // Only the change of focus counts, and it is recorded even when no pause follows. Focus
        // lost under another screen therefore does not open a pause later, when this screen is on
        // top again.
        if (focus != m->m_has_focus) {
            m->m_has_focus = focus;
            if (!focus && screens->top_screen() == this &&
                !g_screen_check_complete_ability.value() && !g_disable_pause_if_lost_focus.value())
                open_pause();
        }
    }
    // Runs after the focus check, so a pause opened above has already locked the game for this
    // step.
    desktop.calculate();
    desktop.mark_dirty();
}

void GameScreen::open_pause() {
    GameDesktop& desktop = *m->m_desktop;
    // A locked game already has something holding it, such as the menu. Stopping here avoids a
    // second lock and a pause screen on top of the first.
    if (logic::view_of(desktop.game()).is_locked())
        return;
    ScreenSystem* screens = screen_system();
    if (!screens)
        return;
    // Locked only after both early returns, because the unlocking is left to the pause screen's
    // close callback.
    desktop.lock_game();
    std::shared_ptr<GamePauseScreen> pause = create_game_pause_screen(*screens);
    // A weak reference lets the pause screen outlast the level without keeping the desktop alive.
    const std::weak_ptr<GameDesktop> held = m->m_desktop;
    pause->set_on_close([held] {
        if (const std::shared_ptr<GameDesktop> level = held.lock())
            level->unlock_game();
    });
    m->push_modal_(std::move(pause));
}

void GameScreen::open_menu() {
    ScreenSystem* screens = screen_system();
    if (!screens)
        return;
    // The stack as it will be: a menu pushed a moment ago counts.
    const std::vector<screens::Screen*> stack = screens->screens_snapshot();
    // A repeated request while the menu is on top ends here, before the game is locked again for a
    // single answer.
    if (!stack.empty() && dynamic_cast<GameBreakScreen*>(stack.back()))
        return;
    m->m_desktop->lock_game();
    auto menu = std::make_shared<GameBreakScreen>(*screens);
    menu->set_callback([this](GameBreakScreen::ButtonId id) { m->on_menu_answer_(id); });
    m->push_modal_(std::move(menu));
}

void GameScreen::Impl_::on_menu_answer_(GameBreakScreen::ButtonId id) {
    // Any other id leaves the menu open and the game locked.
    if (id != GameBreakScreen::exit && id != GameBreakScreen::continue_game &&
        id != GameBreakScreen::options)
        return;
    // The menu never closes itself.
    pop_top_();
    GameDesktop& desktop = *m_desktop;
    switch (id) {
    case GameBreakScreen::exit:
        // Saving comes before finish(), and only for a level with an id whose plane index is not
        // 1.
        if (!desktop.level_id().empty() && logic::view_of(desktop.game()).plane_index() != 1)
            desktop.save_level_game_if_running();
        desktop.finish();
        // The menu is already popped, so this removes whatever else lies above the level and then
        // the level screen itself.
        pop_screens_down_to(*m_screen);
        break;
    case GameBreakScreen::continue_game:
        desktop.unlock_game();
        break;
    case GameBreakScreen::options:
        if (ScreenSystem* screens = m_screen->screen_system()) {
            auto options = std::make_shared<OptionsScreen>(*screens);
            const std::weak_ptr<GameDesktop> held = m_desktop;
            // The lock taken for the menu stays on while the options are open; closing them pops
            // their screen first and then lets the game run.
            options->set_close_callback([held] {
                pop_screen();
                if (const std::shared_ptr<GameDesktop> level = held.lock())
                    level->unlock_game();
            });
            push_modal_(std::move(options));
        }
        break;
    }
}

void GameScreen::on_mission_failed() {
    ScreenSystem* screens = screen_system();
    // The lock, the owner's callback and the sound do not depend on a screen system; only the
    // notice does.
    m->m_desktop->lock_game();
    if (screens) {
        std::shared_ptr<MissionFailedScreen> failed = create_mission_failed_screen(*screens);
        failed->set_callback(
            [this](MissionFailedScreen::ButtonId id) { m->on_mission_failed_answer_(id); });
        m->push_modal_(std::move(failed));
    }
    if (m->m_on_level_failed)
        m->m_on_level_failed();
    lumo::play_sound(k_level_failed_sound, false, true);
}

void GameScreen::Impl_::on_mission_failed_answer_(MissionFailedScreen::ButtonId id) {
    // The notice never closes itself.
    pop_top_();
    // Every answer finishes the level, and restart then begins it again on the same desktop.
    m_desktop->finish();
    // The level comes again on this screen, behind the level loading screen.
    if (id == MissionFailedScreen::restart)
        m_desktop->restart_level();
}

void GameScreen::on_activated() {
    BasicScreen::on_activated();
    m->m_desktop->on_screen_activated();
}

void GameScreen::on_deactivated() {
    BasicScreen::on_deactivated();
    m->m_desktop->on_screen_deactivated();
}

void GameScreen::on_popped() {
    BasicScreen::on_popped();
    m->m_desktop->on_screen_popped();
}

void GameScreen::on_pushed() {
    m->m_desktop->on_screen_pushed();
}

std::shared_ptr<BasicScreen> create_game_screen(ScreenDataBasic& data) {
    // Data of another kind yields a null screen, not an exception, because the cast is made on a
    // pointer.
    auto* level = dynamic_cast<GameScreenData*>(&data);
    if (!level)
        return nullptr;
    return std::make_shared<GameScreen>(*level);
}

namespace {

// The screens from the top of the stack as it will be down to the given one, and whether one
// more is popped for it; nothing when it is not in the stack.
void pop_screens_to_(const lumo::BasicScreen& screen, bool including) {
    const auto* game_screens = dynamic_cast<const ScreenSystem*>(screen.system());
    if (!game_screens || !game_screens->session_controller())
        return;
    // The count is taken from one snapshot before the first pop, so the loop does not depend on
    // when the controller carries the pops out.
    const std::vector<screens::Screen*> stack = game_screens->screens_snapshot();
    const auto found = std::find(stack.begin(), stack.end(), &screen);
    if (found == stack.end())
        return;
    // For a stack of map, level, menu, options and the level as the given screen, the distance to
    // the end is 3: three pops with the level included, two without.
    const std::ptrdiff_t count = std::distance(found, stack.end()) - (including ? 0 : 1);
    for (std::ptrdiff_t i = 0; i < count; ++i)
        game_screens->session_controller()->pop_screen();
}

} // namespace

void pop_screens_down_to(const lumo::BasicScreen& screen) {
    pop_screens_to_(screen, true);
}

void pop_screens_above(const lumo::BasicScreen& screen) {
    pop_screens_to_(screen, false);
}

} // namespace zorva::game::gui
