#include "gui/screens/SessionControllerBase.h"

#include "gui/screens/BasicScreen.h"
#include "gui/screens/ScreenSystem.h"

#include "zorva/log/LogChannel.h"

#include <algorithm>

namespace zorva::game::gui {

namespace {

// Kept for the log's level file; nothing is written to it.
LogChannel g_session_controller_log("Orbel.SessionController", 4, 0);

} // namespace

SessionControllerBase::SessionControllerBase(ScreenSystem& system, core::ProfilesList& profiles)
    : m_system(system), m_profiles(profiles) {}

SessionControllerBase::~SessionControllerBase() = default;

void SessionControllerBase::on_update() {}

void SessionControllerBase::push_screen(std::shared_ptr<BasicScreen> screen) {
    push_(std::move(screen), false);
}

void SessionControllerBase::push_modal_screen(std::shared_ptr<BasicScreen> screen) {
    push_(std::move(screen), true);
}

void SessionControllerBase::push_(std::shared_ptr<BasicScreen> screen, bool modal) {
    ZORVA_EXPECT(screen);
    if (!screen)
        return;
    m_screens.push_back(screen);
    if (modal)
        m_system.push_modal_screen(screen.get());
    else
        m_system.push_screen(screen.get());
    screen->on_pushed();
}

void SessionControllerBase::pop_screen() {
    const std::vector<screens::Screen*> before = screens::visible_screens(m_system.screens());
    m_system.pop_screen();
    const std::vector<screens::Screen*> after =
        screens::visible_screens(m_system.screens_snapshot());
    for (screens::Screen* screen : after) {
        if (std::find(before.begin(), before.end(), screen) != before.end())
            continue;
        if (auto* game_screen = dynamic_cast<BasicScreen*>(screen))
            game_screen->on_revealed();
    }
}

void SessionControllerBase::update(std::uint64_t) {
    on_update();
    // A screen pushed again after a pop is on its way back and stays.
    const std::vector<screens::Screen*> coming = m_system.screens_snapshot();
    // Released once the list is whole again: a screen's destructor may push or pop.
    std::vector<std::shared_ptr<BasicScreen>> gone;
    std::vector<std::shared_ptr<BasicScreen>> kept;
    for (std::shared_ptr<BasicScreen>& screen : m_screens) {
        const bool left = screen->is_popped() &&
                          std::find(coming.begin(), coming.end(), screen.get()) == coming.end();
        (left ? gone : kept).push_back(std::move(screen));
    }
    m_screens = std::move(kept);
    gone.clear();
    // The single-player session has no step of its own.
}

} // namespace zorva::game::gui
