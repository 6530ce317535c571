#include "gui/screens/SingleSessionController.h"

#include "gui/app/GameApp.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"

#include <algorithm>

namespace zorva::game::gui {

SingleSessionController::SingleSessionController(ScreenSystem& system, core::ProfilesList& profiles)
    : m_system(system), m_session(profiles) {}

SingleSessionController::~SingleSessionController() = default;

void SingleSessionController::start() {
    // The logo and the start-up loading screen come first once they exist; until then the
    // menu is the first screen and the loading counts as finished at once.
    push_screen(std::make_shared<MainMenuScreen>(m_system));
    m_system.game_app().on_loading_finished();
}

void SingleSessionController::update(std::uint64_t) {
    // A screen is forgotten once it is neither on the stack nor about to be pushed.
    const std::vector<screens::Screen*> coming = m_system.screens_snapshot();
    std::erase_if(m_screens, [&](const std::shared_ptr<lumo::BasicScreen>& screen) {
        return !m_system.contains(screen.get()) &&
               std::find(coming.begin(), coming.end(), screen.get()) == coming.end();
    });
}

void SingleSessionController::push_screen(std::shared_ptr<lumo::BasicScreen> screen) {
    m_screens.push_back(screen);
    m_system.push_screen(screen.get());
}

void SingleSessionController::push_modal_screen(std::shared_ptr<lumo::BasicScreen> screen) {
    m_screens.push_back(screen);
    m_system.push_modal_screen(screen.get());
}

void SingleSessionController::pop_screen() {
    m_system.pop_screen();
}

std::shared_ptr<lumo::BasicScreen>& logo_screen() {
    static std::shared_ptr<lumo::BasicScreen> screen;
    return screen;
}

} // namespace zorva::game::gui
