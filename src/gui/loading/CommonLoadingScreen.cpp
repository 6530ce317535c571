/*
 * Waits for one screen's data and then gives way to what follows. Each update polls the requests
 * list for the data's state, and when the data is prepared and the drawer has been shown long
 * enough it sets the done and close flags. A later update, once the screen is on top and idle,
 * does the closing: pop, optional push of the prepared screen, completion callback. Drawing only
 * reads this state, and ends with a sleep.
 */
#include "gui/loading/CommonLoadingScreen.h"

#include "gui/app/game_functions.h"
#include "gui/loading/LoadingDrawer.h"
#include "gui/screen_data/ScreenDataBasic.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/screens/push_screen.h"

#include "Core/cursors/CursorManager.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "logic/actions/action_kinds.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/sys/clock.h"
#include "zorva/errors/raise.h"
#include "zorva/log/LogChannel.h"

#include <ostream>
#include <string>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<bool> g_fast_level_loading("debug/@fast_level_loading", false);
lumo::ConfigValueReadOnly<bool> g_common_loading_debug_out("debug/@debug_out", false);
// Declared so that the configuration file shows it; nothing reads it.
lumo::ConfigValueReadOnly<bool> g_log_much("debug/@log_much", false);

const char* const k_debug_font = "DebugFont";
constexpr win::DWORD k_common_frame_sleep_ms = 50;

// Runs while the base class is being constructed, so without a screen system the constructor
// raises and no loading screen comes into being.
ScreenSystem& application_screens_() {
    ScreenSystem* screens = screen_system();
    if (!screens)
        raise_logic_error(ZORVA_HERE, "CommonLoadingScreen: no screen system");
    return *screens;
}

} // namespace

CommonLoadingScreen::CommonLoadingScreen(const std::string& skin_path, ScreenDataRequests* requests,
                                         std::shared_ptr<ScreenDataBasic> data, bool take_when_done)
    : BasicScreen(application_screens_(), skin_path), m_requests(requests), m_data(std::move(data)),
      m_take_when_done(take_when_done) {
    m_progress_image = std::make_unique<lumo::StaticImage>(&control(), skin_path + "/progress");
    // Without a controller or a session the packet client gets neither a sender nor a
    // subscription, and the screen works the same.
    if (const std::shared_ptr<SessionControllerBase> controller = session_controller())
        if (core::Session* session = controller->session()) {
            m_packet_client.set_sender(&session->packet_sender());
            m_packet_client.subscribe(logic::k_application_exit, [](logic::GameAction&) {});
        }
    m_loading_drawer = std::make_shared<LoadingDrawer>(skin_path + "/LoadingDrawer");
}

CommonLoadingScreen::~CommonLoadingScreen() = default;

std::shared_ptr<CommonLoadingScreen>
CommonLoadingScreen::create(const std::string& skin_path, ScreenDataRequests* requests,
                            std::shared_ptr<ScreenDataBasic> data, bool take_when_done,
                            std::function<void()> completion) {
    auto screen =
        std::make_shared<CommonLoadingScreen>(skin_path, requests, std::move(data), take_when_done);
    // An empty function is not stored; the closing tests the callback before calling it.
    if (completion)
        screen->m_completion_callback = std::move(completion);
    return screen;
}

void CommonLoadingScreen::attach_background() {
    BasicScreen::attach_background();
    if (m_attach_callback)
        m_attach_callback();
}

float CommonLoadingScreen::progress() const {
    if (m_done)
        return 1.0f;
    return m_requests ? m_requests->progress(m_data) : 0.0f;
}

std::wstring CommonLoadingScreen::progress_text() const {
    // Adding 0.5 before the cut rounds to the nearest percent: a progress of 0.256 gives 26.1 and
    // so 26.
    const int percent = static_cast<int>(100.0f * progress() + 0.5f);
    return L"loading_progress: " + std::to_wstring(percent) + L"%";
}

void CommonLoadingScreen::on_activated() {
    BasicScreen::on_activated();
    if (ScreenSystem* screens = screen_system())
        screens->cursor_manager().hide();
    log_info.message("CommonLoadingScreen::on_activated()") << std::endl;
    // The flags found here are kept for on_deactivated, which hands the same value back; the two
    // calls must stay paired.
    m_saved_retrace = hold_retrace_waits_off();
}

void CommonLoadingScreen::on_deactivated() {
    BasicScreen::on_deactivated();
    if (ScreenSystem* screens = screen_system())
        screens->cursor_manager().show();
    log_info.message("CommonLoadingScreen::on_deactivated()") << std::endl;
    restore_retrace_waits(m_saved_retrace);
}

void CommonLoadingScreen::on_calculate() {
    BasicScreen::on_calculate();
    // Tested before anything else, so the pop waits for a step in which the screen is on top and
    // idle. Until then the steps go on below and show a progress of 1.
    if (m_close_requested && is_top_and_idle()) {
        close_();
        return;
    }
    m_loading_drawer->set_progress(progress());
    if (m_done || !m_requests)
        return;
    int state = m_requests->state(m_data);
    // Data nobody requested would be waited for forever: the screen asks for it itself.
    if (state == ScreenDataLoader::k_unknown && !m_self_requested && m_data) {
        // Set before the request, so the screen asks once at most, even if the state stays unknown
        // in later steps.
        m_self_requested = true;
        log_info.message("CommonLoadingScreen: requesting the data nobody requested: ")
            << m_data->description() << std::endl;
        m_requests->request(m_data, true);
        // The state is read again because the request may have changed it, and the tests below
        // must see the new value.
        state = m_requests->state(m_data);
    }
    // A demo goes update by update: its level is ready at the same update in the recording and
    // in every replay, however fast the machine prepares it.
    if (state == ScreenDataLoader::k_preparing && demo_in_step()) {
        // Completes the preparation within this update instead of waiting for later ones; the
        // state read afterwards decides whether the screen may close.
        m_requests->finish(m_data);
        state = m_requests->state(m_data);
    }
    if (state != ScreenDataLoader::k_prepared)
        return;
    // The fast-loading setting skips only the drawer's minimum time; the data must be prepared
    // either way.
    if (!g_fast_level_loading.value() && !m_loading_drawer->minimum_time_passed())
        return;
    // Both flags are set in one step: the first asks for the close, the second fixes the progress
    // at 1 and ends the polling. The pop itself comes in a later update.
    m_close_requested = true;
    m_done = true;
}

void CommonLoadingScreen::close_() {
    // Once: the pop takes the screen off the stack. What the closing runs may release the
    // screen, so it works from copies.
    m_close_requested = false;
    const std::function<void()> completion = m_completion_callback;
    ScreenDataRequests* requests = m_requests;
    const std::shared_ptr<ScreenDataBasic> data = m_data;
    // The order matters to the callback: when it runs, this screen's pop has been asked for and
    // the prepared screen, if the list gave one, has been pushed. An empty answer from the list
    // pushes nothing, and the callback is still called.
    pop_screen();
    if (m_take_when_done && requests)
        if (std::shared_ptr<BasicScreen> next = requests->take(data))
            push_screen(std::move(next));
    if (completion)
        completion();
}

void CommonLoadingScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    m_loading_drawer->draw(g);
    if (g_common_loading_debug_out.value()) {
        draw_screen_data_debug(g);
        // A graphics object made from the given one takes the font and the color, so the text is
        // drawn through it and not through g.
        Lumo::Graphics text(&g);
        text.set_font(lumo::skin().font(k_debug_font));
        text.set_color(Lumo::Color(255, 255, 255));
        text.draw_string(progress_text(), 0, 20);
    }
    // The idle loader thread gets the processor while the screen is shown.
    win::Sleep(k_common_frame_sleep_ms);
}

} // namespace zorva::game::gui
