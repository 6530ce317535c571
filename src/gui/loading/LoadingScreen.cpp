/*
 * Loads the common resource group on a worker thread while the main thread shows how far it has
 * got. The two share one loading-data object: the main thread sets the stop flag, the worker sets
 * the loaded, failed and ended ones. When the worker has ended, the main thread joins it, reports
 * a failure or creates the main menu, and then waits for the drawers' minimum times. Closing is
 * asked for automatically or by the continue button; the pop follows in a later step, and the
 * completion callback receives the loading data with the next screen in it.
 */
#include "gui/loading/LoadingScreen.h"

#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/loading/LoadingDrawer.h"
#include "gui/loading/VeilworkLoading.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "gui/screens/SessionControllerBase.h"
#include "gui/screens/push_screen.h"

#include "Core/cursors/CursorManager.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "logic/actions/action_kinds.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/controls/Buttons.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/ResourceManager.h"
#include "platform/sys/clock.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/thread.h"
#include "zorva/errors/raise.h"

#include <string>

namespace zorva::game::gui {

namespace {

// When false, the finished screen stays and shows its continue button instead of closing by
// itself.
lumo::ConfigValueReadOnly<bool> g_close_auto("loading_screen/@close_auto", true);
// Declared so that the configuration file shows it; nothing reads it.
lumo::ConfigValueReadOnly<unsigned> g_loading_tick("loading_screen/@loading_tick", 10);
// Skips the drawers' minimum times, not the loading.
lumo::ConfigValueReadOnly<bool> g_fast_game_loading("debug/@fast_game_loading", false);
lumo::ConfigValueReadOnly<bool> g_loading_screen_debug_out("debug/@debug_out", false);

const char* const k_common_group = "Common";
const char* const k_veilwork_skin_path = "menu/VeilworkLoading";
const char* const k_counter_font = "menu/buttons/big/font";
constexpr win::DWORD k_frame_sleep_ms = 50;

std::function<std::shared_ptr<BasicScreen>(ScreenSystem&)>& main_menu_maker_() {
    static std::function<std::shared_ptr<BasicScreen>(ScreenSystem&)> maker;
    return maker;
}

// The worker reads this function without a lock, so it may be changed only while no worker is
// running.
std::function<void(const LoadingScreen::ScreenLoadingData&)>& loading_step_hook_() {
    static std::function<void(const LoadingScreen::ScreenLoadingData&)> hook;
    return hook;
}

lumo::ResourceManager* game_resources_() {
    GameApp* game = app();
    return game ? game->resource_manager() : nullptr;
}

// The worker: loads the started group a resource at a time until every one is loaded or the
// main thread asks it to stop. A resource that fails ends it with the manager's error text kept
// for the main thread, which reports it; nothing escapes the thread.
win::DWORD LoadingThread(win::LPVOID parameter) {
    auto* data = static_cast<LoadingScreen::ScreenLoadingData*>(parameter);
    if (!data)
        return 0;
    lumo::ResourceManager* resources = game_resources_();
    try {
        // Stop is looked at between resources, so whoever waits for the thread still waits for the
        // resource being loaded at that moment.
        while (resources && !data->stop.load()) {
            if (const auto& hook = loading_step_hook_())
                hook(*data);
            // Compared before loading, so a group with nothing to load counts as loaded at once,
            // and load_next is not called when nothing is left.
            if (resources->loaded_count() == resources->total_count()) {
                data->loaded.store(true);
                break;
            }
            resources->load_next();
        }
    } catch (...) {
        data->failed = true;
        // The copy may fail as the loading did (out of memory); the failure is then reported
        // without the manager's text rather than end the process.
        try {
            // The manager cannot be null here: the loop body, the only place that can throw, is
            // not entered without one.
            data->error_text = resources->get_error_text();
        } catch (...) {
            data->error_text.clear();
        }
    }
    // Stored last on each way out of the loop, after the failure flag and its text are written,
    // because the main thread takes it as the sign to join and read them.
    data->ended.store(true);
    return 0;
}

} // namespace

LoadingScreen::LoadingScreen(ScreenSystem& system, const std::string& skin_path)
    : BasicScreen(system, skin_path), m_loading_data(std::make_shared<ScreenLoadingData>()) {
    lumo::Control* root = &control();
    m_progress_image = std::make_unique<lumo::StaticImage>(root, skin_path + "/progress");
    m_continue_button = std::make_unique<lumo::ImagePushButton>(root, skin_path + "/continue");
    m_continue_button->set_on_activated([this] { request_close_(); });
    // Stays hidden until the loading is finished and automatic closing is switched off.
    m_continue_button->hide();
    if (const std::shared_ptr<SessionControllerBase> controller = session_controller())
        if (core::Session* session = controller->session()) {
            m_packet_client.set_sender(&session->packet_sender());
            // The exit command stops the loading and waits for the worker before the handler
            // returns, so no resource is being loaded after it.
            m_packet_client.subscribe(logic::k_application_exit,
                                      [this](logic::GameAction&) { stop_and_join(); });
        }
    lumo::Skin& skin = lumo::skin();
    // Each drawer has its own switch in the skin, and both may be on. With neither, the progress
    // picture serves as the bar.
    if (skin.bool_value(skin_path + "/LoadingDrawer", "enabled", false))
        m_loading_drawer = std::make_shared<LoadingDrawer>(skin_path + "/LoadingDrawer");
    if (skin.bool_value(skin_path + "/VeilworkLoading", "enabled", false)) {
        m_veilwork_drawer = std::make_shared<VeilworkLoading>(k_veilwork_skin_path);
        lumo::Skin& common = lumo::skin_common();
        if (common.attribute_exist(skin_path, "loading_time_min"))
            m_veilwork_drawer->set_minimum_time(common.float_value(skin_path, "loading_time_min"));
    }
    lumo::ResourceManager* resources = game_resources_();
    if (!resources)
        return;
    // Must come before the thread is created: the worker compares the manager's counts at once,
    // and they have to be those of this group.
    resources->start_loading(k_common_group);
    // The thread gets a plain pointer to the shared data, which stays valid because the destructor
    // joins the worker before the members are destroyed.
    m_worker = win::CreateThread(nullptr, 0, &LoadingThread, m_loading_data.get(), 0, nullptr);
    if (!m_worker) {
        // CreateThread reports failure with null, while join_worker_ takes INVALID_HANDLE_VALUE
        // for no thread, so the one is turned into the other.
        m_worker = win::INVALID_HANDLE_VALUE;
        return;
    }
    win::SetThreadPriority(m_worker, win::THREAD_PRIORITY_NORMAL);
}

LoadingScreen::~LoadingScreen() {
    stop_and_join();
}

void LoadingScreen::stop_and_join() {
    // The flag goes first; without it the join would last until the whole group is loaded.
    m_loading_data->stop.store(true);
    join_worker_();
}

void LoadingScreen::join_worker_() {
    if (m_worker == win::INVALID_HANDLE_VALUE)
        return;
    win::WaitForSingleObject(m_worker, win::INFINITE);
    win::CloseHandle(m_worker);
    // Marks the thread as gone, so that a second join, such as the destructor's after the exit
    // command, returns at once and does not close the handle twice.
    m_worker = win::INVALID_HANDLE_VALUE;
}

std::pair<unsigned, unsigned> LoadingScreen::progress_counts() const {
    lumo::ResourceManager* resources = game_resources_();
    const unsigned loaded = resources ? static_cast<unsigned>(resources->loaded_count()) : 0;
    const unsigned total = resources ? static_cast<unsigned>(resources->total_count()) : 0;
    // The main menu counts as one more unit. With 40 resources loaded the answer is 40 of 41, and
    // 41 of 41 once the menu exists. The total is therefore at least 1, and the divisions in
    // on_calculate cannot be by zero.
    return {loaded + (m_loading_data->next_screen ? 1u : 0u), total + 1u};
}

void LoadingScreen::on_activated() {
    BasicScreen::on_activated();
    if (ScreenSystem* screens = screen_system()) {
        CursorManager& cursors = screens->cursor_manager();
        // Only a cursor that this screen hid is shown again later; one that was hidden before
        // stays so.
        if (cursors.is_visible()) {
            cursors.hide();
            m_cursor_hidden = true;
        }
    }
    m_saved_retrace = hold_retrace_waits_off();
}

void LoadingScreen::on_deactivated() {
    BasicScreen::on_deactivated();
    // Skipped when the end of loading has already brought the cursor back.
    if (m_cursor_hidden) {
        if (ScreenSystem* screens = screen_system())
            screens->cursor_manager().show();
        m_cursor_hidden = false;
    }
    restore_retrace_waits(m_saved_retrace);
}

void LoadingScreen::on_calculate() {
    BasicScreen::on_calculate();
    ScreenSystem* screens = screen_system();
    if (m_close_requested && is_top_and_idle()) {
        // Once: the pop takes the screen off the stack, and the callback runs from a copy
        // because it may release the screen.
        m_close_requested = false;
        pop_screen();
        if (CompletionCallback callback = m_completion_callback)
            callback(*m_loading_data);
        return;
    }
    // A demo goes update by update: the menu comes at the same update in the recording and in
    // every replay, however fast the worker loads on this machine.
    if (!m_worker_reported && (m_loading_data->ended.load() || demo_in_step())) {
        // When the worker has ended, this returns without a real wait. In a demo it may be still
        // loading, and since no stop is requested the step blocks until the group is loaded or a
        // resource fails.
        join_worker_();
        // Set before the call because on_worker_ended_ may raise; the failure is then reported
        // once and not again at each step.
        m_worker_reported = true;
        on_worker_ended_();
    }

    const auto [done, total] = progress_counts();
    if (!m_loading_drawer && !m_veilwork_drawer) {
        const math::Dimensions2<int> picture = m_progress_image->image_size();
        // Multiplied before dividing, as whole numbers would otherwise give 0 until the end: a
        // picture 400 wide at 10 of 41 is cut to 4000 / 41 = 97.
        m_progress_image->set_dimensions(
            {static_cast<int>(static_cast<unsigned>(picture.width) * done / total),
             picture.height});
    } else {
        const float progress = static_cast<float>(done) / static_cast<float>(total);
        if (m_veilwork_drawer)
            m_veilwork_drawer->set_progress(progress);
        if (m_loading_drawer)
            m_loading_drawer->set_progress(progress);
    }
    // Equality needs the menu's unit as well, so nothing below runs before the next screen has
    // been made.
    if (done != total)
        return;
    if (!g_fast_game_loading.value()) {
        if (m_veilwork_drawer && !m_veilwork_drawer->minimum_time_passed())
            return;
        if (m_loading_drawer && !m_loading_drawer->minimum_time_passed())
            return;
    }
    if (m_finished)
        return;
    // The steps go on until the pop, or until the button is pressed; this flag keeps them from
    // asking for the close again.
    m_finished = true;
    if (m_cursor_hidden) {
        if (screens)
            screens->cursor_manager().show();
        m_cursor_hidden = false;
    }
    if (g_close_auto.value())
        request_close_();
    else
        m_continue_button->set_visible(true);
}

void LoadingScreen::on_worker_ended_() {
    ScreenLoadingData& data = *m_loading_data;
    // The worker's failure is raised here, on the main thread, with the position of the thread
    // function, where it happened.
    if (data.failed)
        raise_runtime_error(
            SourcePosition{".\\Gui\\LoadingScreen", 65,
                           "zorva::game::gui::`anonymous-namespace'::LoadingThread"},
            "Can't load resources" + data.error_text);
    // No menu is made after a stopped or incomplete load, and a next screen that is already there
    // is not replaced.
    if (!data.loaded.load() || data.stop.load() || data.next_screen)
        return;
    ScreenSystem* screens = screen_system();
    if (!screens)
        return;
    // Runs after the join, so the menu is built on the main thread with the group loaded and no
    // worker beside it.
    if (const auto& maker = main_menu_maker_())
        data.next_screen = maker(*screens);
    else
        data.next_screen = std::make_shared<MainMenuScreen>(*screens);
}

void LoadingScreen::request_close_() {
    // Only marks the wish; on_calculate pops the screen when it is on top and idle. The
    // application is told right away, before that pop.
    m_close_requested = true;
    if (GameApp* game = app())
        game->on_loading_finished();
}

void LoadingScreen::on_screen_control_draw(Lumo::Graphics& g) {
    BasicScreen::on_screen_control_draw(g);
    if (m_veilwork_drawer)
        m_veilwork_drawer->draw(g);
    if (m_loading_drawer)
        m_loading_drawer->draw(g);
    if (g_loading_screen_debug_out.value()) {
        // The same counts as the bar uses, so the total shown is one higher than the number of
        // resources.
        const auto [done, total] = progress_counts();
        Lumo::Graphics text(&g);
        text.set_font(lumo::skin().font(k_counter_font));
        text.set_color(Lumo::Color(255, 255, 255));
        text.draw_string(
            L"loading_progress: " + std::to_wstring(done) + L"/" + std::to_wstring(total), 0, 50);
    }
    // The worker gets the processor while the screen is shown.
    win::Sleep(k_frame_sleep_ms);
}

namespace testing {

// An empty function brings the ordinary main menu back. It has to be set before the worker's end
// is handled, which is when the menu is made.
void set_main_menu_maker(std::function<std::shared_ptr<BasicScreen>(ScreenSystem&)> maker) {
    main_menu_maker_() = std::move(maker);
}

void set_loading_step_hook(std::function<void(const LoadingScreen::ScreenLoadingData&)> hook) {
    loading_step_hook_() = std::move(hook);
}

} // namespace testing

} // namespace zorva::game::gui
