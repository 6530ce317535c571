/*
 * Waits for one press over the whole screen and keeps the application's sleep tied to the time the
 * pause is shown. The press sets m_closing while this screen is on top; the next on_calculate pops
 * it and runs the close callback. The set_sleep(1) at the end of the show effect is paired with
 * the set_sleep(0) in on_deactivated.
 */
#include "gui/dialogs/GamePauseScreen.h"

#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/DummyAnyKeyScreenControl.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/push_screen.h"

#include "lumo/controls/Control.h"

namespace zorva::game::gui {

namespace {
const char* const k_game_pause_skin_path = "menu/game-pause";
}

GamePauseScreen::GamePauseScreen(ScreenSystem& system)
    : ModalScreenWithText(system, k_game_pause_skin_path),
      m_any_key(std::make_unique<DummyAnyKeyScreenControl>(&control())) {
    m_any_key->set_position({0, 0});
    m_any_key->set_dimensions(control_dimensions());
    m_any_key->set_handler([this] {
        if (screen_system() && screen_system()->top_screen() == this)
            m_closing = true;
    });
}

GamePauseScreen::~GamePauseScreen() = default;

void GamePauseScreen::on_show_effect_finished() {
    ModalScreenWithText::on_show_effect_finished();
    // A screen deactivated while its effect still ran must not start the sleep: the on_deactivated
    // that ends it has already gone by.
    if (is_active())
        if (GameApp* game = app())
            game->set_sleep(1);
}

void GamePauseScreen::on_deactivated() {
    ModalScreenWithText::on_deactivated();
    if (GameApp* game = app())
        game->set_sleep(0);
}

void GamePauseScreen::on_calculate() {
    ModalScreenWithText::on_calculate();
    if (!m_closing)
        return;
    // Cleared before the pop, so that a further step taken while the screen is still on the stack
    // does not pop again.
    m_closing = false;
    // The callback is copied: the pop may be the screen's last step on the stack.
    const std::function<void()> on_close = m_on_close;
    pop_screen();
    if (on_close)
        on_close();
}

std::shared_ptr<GamePauseScreen> create_game_pause_screen(ScreenSystem& system) {
    return std::make_shared<GamePauseScreen>(system);
}

} // namespace zorva::game::gui
