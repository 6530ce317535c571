/*
 * Chains the start-up stages by callbacks: start shows the logo, whose callback runs
 * on_logo_finished, and the loading screen made there hands its prepared screen to
 * on_loading_finished. The logo is kept through the loading and released in that last step. The
 * callbacks capture the controller itself, so it must outlive the screens that hold them.
 */
#include "gui/screens/SingleSessionController.h"

#include "gui/loading/LoadingScreen.h"
#include "gui/menus/LogoScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"

#include "Core/cursors/CursorManager.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::gui {

namespace {

// Kept for the log's level file; nothing is written to it.
LogChannel g_single_session_controller_log("Orbel.SingleSessionController", 4, 0);

const char* const k_loading_screen_skin_path = "menu/loading";

// A function-local static is built on first use, so a maker can be set even during the static
// initialisation of another unit. set_loading_screen_maker writes to the same object that
// on_logo_finished tests.
testing::LoadingScreenMaker& loading_screen_maker_() {
    static testing::LoadingScreenMaker maker;
    return maker;
}

} // namespace

SingleSessionController::SingleSessionController(ScreenSystem& system, core::ProfilesList& profiles)
    : SessionControllerBase(system, profiles), m_session(profiles) {
    set_session_(&m_session);
}

SingleSessionController::~SingleSessionController() {
    // The logo's hand-over points at this controller.
    destroy_logo_screen();
    // Members are destroyed before the base, so the base lets go of m_session's address while the
    // session still exists.
    set_session_(nullptr);
}

void SingleSessionController::start() {
    show_logo_screen(screen_system(), [this] { on_logo_finished(); });
    screen_system().cursor_manager().hide();
}

void SingleSessionController::on_logo_finished() {
    auto on_loaded = [this](std::shared_ptr<BasicScreen> next) {
        on_loading_finished(std::move(next));
    };
    if (const testing::LoadingScreenMaker& maker = loading_screen_maker_()) {
        push_screen(maker(screen_system(), std::move(on_loaded)));
        return;
    }
    auto loading = std::make_shared<LoadingScreen>(screen_system(), k_loading_screen_skin_path);
    loading->set_completion_callback(
        [on_loaded](LoadingScreen::ScreenLoadingData& data) { on_loaded(data.next_screen); });
    push_screen(std::move(loading));
}

void SingleSessionController::on_loading_finished(std::shared_ptr<BasicScreen> next_screen) {
    destroy_logo_screen();
    CursorManager& cursors = screen_system().cursor_manager();
    if (!cursors.is_visible())
        cursors.show();
    if (!next_screen)
        next_screen = std::make_shared<MainMenuScreen>(screen_system());
    push_screen(std::move(next_screen));
}

namespace testing {

void set_loading_screen_maker(LoadingScreenMaker maker) {
    loading_screen_maker_() = std::move(maker);
}

} // namespace testing

} // namespace zorva::game::gui
