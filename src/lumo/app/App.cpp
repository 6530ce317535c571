/*
 * Runs the application in steps of simulated time and routes window input to its screens. Every
 * try_update calls App_Impl_::tick, which turns elapsed milliseconds into steps; a step updates
 * the cursor, delivers the queued input and lets the screen system calculate. window_proc sits in
 * front of the window's previous procedure, calls that first, and then queues what the screens
 * should see; a demo's messages enter the same queue. init must load the configuration before it
 * derives the step length, and the destructor takes things down while the window, the widgets and
 * App_Impl_ still exist.
 */
#include "lumo/app/App.h"

#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/app/App_Impl_.h"
#include "lumo/app/app_paths.h"
#include "lumo/app/steps_run.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/ScreenSystem.h"
#include "lumo/properties/PropertyWindow.h"
#include "lumo/properties/PropertyWindowPanel.h"
#include "lumo/resources/ResourceManager.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/profile/ProfileScope.h"
#include "zorva/properties/property_manager_ids.h"

#include "framework/display/directdraw/CursorDrawer.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/services/sound/DSoundManager.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/last_error.h"
#include "platform/registry/registry.h"
#include "platform/sys/clock.h"
#include "platform/sys/thread.h"
#include "platform/win32/keys.h"
#include "platform/win32/window_geometry.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <string>

namespace zorva::lumo {

namespace {

// Seconds per step, turned into whole milliseconds once in init; the default gives 32.
ConfigValueReadOnly<float> g_dt("app/@dt", 0.032f);
ConfigValueReadOnly<bool> g_dt_fixed("app/@dt_fixed", true);
ConfigValueReadOnly<bool> g_use_visual_property_holders("app/@use_visual_property_holders", false);
// In milliseconds. The cast to DWORD turns -1 into 0xFFFFFFFF, which is HOVER_DEFAULT, the
// system's own hover time.
ConfigValueReadOnly<int> g_mouse_hover_time("app/@mouse_hover_time", -1);
ConfigValueReadOnly<bool> g_save_window_pos("app/@save_window_pos", false);

constexpr char k_window_position_key[] = "Software\\Zorvaline\\CommonParam\\AppPos";
// With the default step of 32 ms, at most 96 ms of unsimulated time is carried into a tick.
constexpr std::uint64_t k_backlog_steps = 3;
constexpr std::uint64_t k_inactive_sleep_after_ms = 5000;
constexpr win::UINT k_ncmousemove = 0x00A0;

// Counted for the whole process, not per App, and read through testing::steps_run.
std::atomic<std::uint64_t> g_app_steps_run{0};

void track_mouse_(win::HWND window, win::DWORD flags, win::DWORD hover_time) {
    win::TRACKMOUSEEVENT track;
    track.dwFlags = flags;
    track.hwndTrack = window;
    track.dwHoverTime = hover_time;
    win::TrackMouseEvent(&track);
}

// Decides which messages wait for the next step. The others reach no screen through the queue,
// though the previous window procedure has already handled them.
bool queued_(win::UINT message) {
    return (message >= 0x200 && message <= 0x20D) || (message >= 0x100 && message <= 0x108) ||
           message == k_ncmousemove || message >= 0x8000;
}

// An integer after optional white space; the rest of the text after it.
bool parse_int_(const char*& text, const char* end, int& value) {
    // std::from_chars does not skip leading white space itself.
    while (text < end && (*text == ' ' || *text == '\t'))
        ++text;
    auto [next, error] = std::from_chars(text, end, value);
    if (error != std::errc())
        return false;
    text = next;
    return true;
}

} // namespace

// Null while there is no application, and also when the running one is not an App.
App* app() {
    return dynamic_cast<App*>(Lumo::g_app);
}

// --- App_Impl_

App_Impl_::App_Impl_(App* owner_) : owner(owner_) {
    tick_clock.restart(0);
    // The main thread is not pinned to the first processor: the pin kept the tick on one
    // processor's counter, but the monotonic clock reads the same on every processor here, and a
    // pin would put every running copy of the program, each test process too, on processor 0.
    frame_rate.restart_frame();
    publish_property_managers(&property_managers);
}

// The global pointers are withdrawn only if they still point into this object, so that another
// instance's published managers stay in place.
App_Impl_::~App_Impl_() {
    property_managers.remove(properties::common_property_manager_id);
    property_managers.remove(properties::lang_property_manager_id);
    if (zorva::lumo::property_managers() == &property_managers)
        publish_property_managers(nullptr);
    if (LumoVisualHoldersManager::instance() == &visual_holders)
        LumoVisualHoldersManager::set_instance(nullptr);
}

std::uint64_t App_Impl_::step_from_seconds(float seconds) {
    const double ms = static_cast<double>(seconds) * 1000.0 + 0.5;
    return ms < 1.0 ? 1 : static_cast<std::uint64_t>(ms);
}

// The file set is worked out on the first call and kept. A config_name set after that no longer
// changes it, so set_config_name has to come before load_configuration.
const ConfigurationFiles& App_Impl_::files() {
    if (!m_files)
        m_files = configuration_files(config_name);
    return *m_files;
}

// Adds the time since the last reading to an accumulator and spends it in steps. With a 32 ms step
// and 70 ms gathered, fixed mode runs two steps and keeps 6 ms for the next tick, while variable
// mode runs one step of 70 ms and keeps nothing. Below 32 ms neither mode runs a step.
void App_Impl_::tick() {
    ProfileScope scope("App_Impl_::tick()");
    {
        ProfileScope fps_scope("fps update");
        frame_rate.update();
        frame_rate.restart_frame();
    }
    // Inside a demo's step the demo supplies the time, so the number of steps follows its clock
    // and not the speed of this machine.
    const std::uint64_t now =
        owner->demo_in_step() ? owner->demo_time_ms() : tick_clock.elapsed_ms();
    accumulator_ms += now - last_reading_ms;
    last_reading_ms = now;
    // Older backlog is dropped in both modes, so that a stall (a debugger, a dragged window)
    // costs at most three steps of simulation and never one huge step.
    const std::uint64_t backlog = k_backlog_steps * configured_step_ms;
    if (accumulator_ms > backlog)
        accumulator_ms = backlog;
    if (dt_fixed) {
        // Set again on each tick because tick_step_ms hands this value out, and the variable
        // branch stores other lengths in it.
        step_ms = configured_step_ms;
        while (accumulator_ms >= configured_step_ms) {
            accumulator_ms -= configured_step_ms;
            run_step_();
        }
    } else if (accumulator_ms >= configured_step_ms) {
        step_ms = accumulator_ms;
        accumulator_ms = 0;
        run_step_();
    }
    // Checked after the steps, so a quit requested during one of them takes effect in the same
    // tick.
    if (owner->should_quit())
        owner->shutdown();
}

// One step of simulation. Input goes before calculate, so that the screens work with the messages
// gathered up to this step rather than one step late.
void App_Impl_::run_step_() {
    ++g_app_steps_run;
    if (Lumo::DDInterface* display = owner->m_display)
        if (display->m_cursor_drawer)
            display->m_cursor_drawer->update(static_cast<float>(step_ms) / 1000.0f);
    process_input();
    if (screen_system)
        screen_system->calculate();
}

void App_Impl_::process_input() {
    ProfileScope scope("App_Impl_::process_input()");
    // Taken out first: what the delivery itself queues waits for the next step.
    std::list<MessageEntry> queued;
    queued.swap(input_queue);
    // Without a screen system the messages just taken out are dropped, not put back.
    if (!screen_system)
        return;
    for (const MessageEntry& entry : queued)
        screen_system->translate(entry.message, entry.wparam, entry.lparam);
}

// The activity clock runs only while the application is inactive: it restarts from 0 when activity
// ends and pauses when it returns. The result becomes true after more than 5000 ms without
// activity, and UpdateApp then sleeps on each pass.
bool App_Impl_::inactive_pass(bool active) {
    if (!active && activity.is_paused()) {
        activity.restart(0);
        activity.resume();
    }
    if (active && !activity.is_paused())
        activity.pause();
    return !active && activity.elapsed_ms() > k_inactive_sleep_after_ms;
}

void App_Impl_::toggle_property_window() {
    PropertyWindow& window = property_window();
    if (window.is_shown()) {
        window.hide();
        if (g_save_window_pos.value()) {
            // The position is stored before the window is centred; the other order would save the
            // centred place instead of the one the user chose.
            write_window_position();
            fit_to_work_area();
        }
        // Hiding the window is the point at which edits are saved; either manager may be absent.
        if (LumoPropertyManager* common = common_property_manager())
            common->save_if_modified();
        if (LumoPropertyManager* language = lang_property_manager())
            language->save_if_modified();
        return;
    }
    // The property window needs a windowed application, so full screen is left first. Hiding it
    // later does not switch back.
    if (!owner->m_windowed)
        owner->switch_screen_mode(true, true, false);
    if (g_save_window_pos.value())
        read_window_position();
    window.show();
}

// Stores the outer window's corner as text such as "120; 80" in the key's unnamed default value.
// Any failure leaves without a report, and the saved place is then simply not updated.
void App_Impl_::write_window_position() {
    win::RECT rect;
    if (!win::GetWindowRect(owner->m_hwnd, &rect))
        return;
    const std::string text = std::to_string(rect.left) + "; " + std::to_string(rect.top);
    win::HKEY key = nullptr;
    if (win::RegCreateKeyExA(win::HKEY_CURRENT_USER, k_window_position_key, 0, nullptr,
                             win::REG_OPTION_NON_VOLATILE, win::KEY_WRITE, nullptr, &key,
                             nullptr) != win::ERROR_SUCCESS)
        return;
    // The size passed for a REG_SZ value includes the terminator, hence the + 1.
    win::RegSetValueExA(key, "", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.c_str()),
                        static_cast<win::DWORD>(text.size() + 1));
    win::RegCloseKey(key);
}

// Moves the window to the stored corner and keeps its current size. If the key is absent or the
// text does not parse, the window stays where it is.
void App_Impl_::read_window_position() {
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, k_window_position_key, 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS)
        return;
    char buffer[256] = {};
    // One byte less than the buffer, so the last byte stays zero whatever the registry delivers.
    win::DWORD size = 255;
    win::DWORD type = 0;
    const win::LONG result =
        win::RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<win::BYTE*>(buffer), &size);
    win::RegCloseKey(key);
    if (result != win::ERROR_SUCCESS)
        return;
    // What is read need not end in a terminator.
    const char* text = buffer;
    const char* end = buffer + std::min<win::DWORD>(size, 255);
    end = std::find(text, end, '\0');
    int left = 0;
    int top = 0;
    // In "120; 80" this reads 120 and stops at the semicolon. Text that ends right after the first
    // number has no separator to step over and is refused.
    if (!parse_int_(text, end, left) || text == end)
        return;
    ++text; // the separator
    if (!parse_int_(text, end, top))
        return;
    win::RECT rect;
    if (!win::GetWindowRect(owner->m_hwnd, &rect))
        return;
    win::MoveWindow(owner->m_hwnd, left, top, rect.right - rect.left, rect.bottom - rect.top,
                    win::TRUE);
}

// Shrinks the window until it fits the work area, keeping the client area's aspect, and centres
// it. A window that already fits is only centred, never enlarged.
void App_Impl_::fit_to_work_area() {
    win::HWND window = owner->m_hwnd;
    win::RECT work;
    win::RECT outer;
    win::RECT client;
    if (!win::SystemParametersInfoA(win::SPI_GETWORKAREA, 0, &work, 0) ||
        !win::GetWindowRect(window, &outer) || !win::GetClientRect(window, &client))
        return;
    const int work_width = work.right - work.left;
    const int work_height = work.bottom - work.top;
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;
    const int client_width = client.right - client.left;
    const int client_height = client.bottom - client.top;
    // The borders are taken out of the scaling because their thickness does not change with the
    // window's size; only the client area has an aspect to keep.
    const int border_width = width - client_width;
    const int border_height = height - client_height;
    // A window without a client area has no aspect to keep.
    if (client_width > 0 && client_height > 0) {
        // Example: an outer size of 1296 x 1039 around a 1280 x 1000 client, in a work area of
        // 1000 x 700. The width becomes 1000 and the height 984 * 1000 / 1280 + 39 = 807; that is
        // still too high, so the height becomes 700 and the width 661 * 1280 / 1000 + 16 = 862.
        // The second cut only narrows the window further, so the width still fits.
        if (width > work_width) {
            width = work_width;
            height = (width - border_width) * client_height / client_width + border_height;
        }
        if (height > work_height) {
            height = work_height;
            width = (height - border_height) * client_width / client_height + border_width;
        }
    }
    win::SetWindowPos(window, nullptr, work.left + (work_width - width) / 2,
                      work.top + (work_height - height) / 2, width, height, win::SWP_NOZORDER);
}

// --- App

App::App() : m_impl(std::make_unique<App_Impl_>(this)) {
    // Replaces the resource manager the base holds. The pointer is cleared before the new one is
    // built, since its constructor receives this application and must not find the deleted object
    // through it.
    delete m_resource_manager;
    m_resource_manager = nullptr;
    m_impl->resource_manager = new ResourceManager(this);
    m_resource_manager = m_impl->resource_manager;
}

App::~App() {
    // The framework's threads reach this application's parts too.
    end_threads();
    // The instances played by name belong to the sound manager, which goes with the base.
    release_all_sounds();
    // Only a window still shown needs this, because hiding it already stored the position.
    if (g_save_window_pos.value() && property_window().is_shown())
        m_impl->write_window_position();
    // While the property window still answers: the holders' canvas is theirs, and the deletion
    // of the widgets below must not reach it.
    m_impl->visual_holders.deactivate();
    destroy_property_window();
    // Gives the window its earlier procedure back before m_impl goes, since window_proc reads
    // m_impl for each message.
    if (m_hwnd && m_impl->previous_proc)
        win::SetWindowLongPtrW(m_hwnd, win::GWLP_WNDPROC,
                               reinterpret_cast<win::LONG_PTR>(m_impl->previous_proc));
    if (m_widget_manager)
        m_widget_manager->remove_all_widgets(true, true);
    // Defaults never loaded must not replace what the player's file holds.
    if (m_impl->configuration_loaded)
        save_user_configuration(m_impl->files());
    a3d::release_pixel_test_target();
    m_impl.reset();
}

// The steps run before the base's update, so the base works with the state they leave behind.
bool App::try_update() {
    m_impl->tick();
    return Lumo::LumoAppBase::try_update();
}

void App::make_window() {
    Lumo::LumoAppBase::make_window();
    if (!m_hwnd)
        return;
    // Puts window_proc in front of the procedure the base installed and remembers that one for
    // forwarding.
    auto replaced = reinterpret_cast<win::WNDPROC>(win::SetWindowLongPtrW(
        m_hwnd, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(&App::window_proc)));
    // If window_proc was already in place, the remembered procedure is kept. Storing window_proc
    // as its own predecessor would make it call itself without end.
    if (replaced != &App::window_proc)
        m_impl->previous_proc = replaced;
    track_mouse_(m_hwnd, win::TME_HOVER | win::TME_LEAVE, win::HOVER_DEFAULT);
    if (m_windowed)
        m_impl->fit_to_work_area();
}

void App::init() {
    // Before the facade's first operation: it looks for its library once.
    register_property_window_module();
    // Has to precede the reads of g_dt and g_dt_fixed below, which would otherwise see the
    // defaults instead of the configured values.
    load_configuration();
    // step_ms gets a value here too, so tick_step_ms has an answer before the first step has run.
    m_impl->step_ms = m_impl->configured_step_ms = App_Impl_::step_from_seconds(g_dt.value());
    m_impl->dt_fixed = g_dt_fixed.value();
    Lumo::LumoAppBase::init();
    m_impl->screen_system = create_screen_system();
    // With the option off the instance is null, and Ctrl+H in window_proc then does nothing.
    LumoVisualHoldersManager::set_instance(
        g_use_visual_property_holders.value() ? &m_impl->visual_holders : nullptr);
    // The property files lie in the installation's data: a player's run keeps what it registers
    // in memory.
    if (!data_edits_allowed())
        m_impl->property_managers.make_read_only();
    m_impl->property_managers.register_manager(properties::common_property_manager_id,
                                               m_impl->common_property_file);
    m_impl->property_managers.register_manager(properties::lang_property_manager_id,
                                               m_impl->language_property_file);
    if (auto* sound = dynamic_cast<Lumo::DSoundManager*>(m_sound_manager))
        sound->set_cache_folder(product_file_path("cached"));
}

void App::do_main_loop() {
    Lumo::LumoAppBase::do_main_loop();
}

bool App::UpdateApp() {
    ProfileScope scope("App::UpdateApp()");
    {
        ProfileScope base_scope("Base_::UpdateApp()");
        Lumo::LumoAppBase::UpdateApp();
    }
    if (m_impl->inactive_pass(m_active)) {
        ProfileScope sleep_scope("sleep");
        // Gives the processor away while the application has long been inactive; ticks go on, only
        // at a slower pace.
        win::Sleep(10);
    }
    return true;
}

bool App::may_close() {
    return true;
}

std::uint64_t App::tick_step_ms() const {
    return m_impl->step_ms;
}

ScreenSystem* App::screen_system() const {
    return m_impl->screen_system;
}

ResourceManager* App::resource_manager() const {
    return m_impl->resource_manager;
}

void App::set_config_name(const std::string& name) {
    m_impl->config_name = name;
}

void App::set_common_property_file(const std::string& path) {
    m_impl->common_property_file = path;
}

void App::set_language_property_file(const std::string& path) {
    m_impl->language_property_file = path;
}

float App::fps() const {
    return m_impl->frame_rate.fps();
}

float App::min_fps() const {
    return m_impl->frame_rate.min_fps();
}

void App::load_configuration() {
    if (m_impl->configuration_loaded)
        return;
    // Set before the load, so that a call arriving during it returns at once. The destructor also
    // reads this mark to decide whether there is a user configuration to save.
    m_impl->configuration_loaded = true;
    zorva::lumo::load_configuration(m_impl->files());
}

// The previous procedure handles each message first, and its result is what the system gets,
// whatever the screens do with the message later. Only afterwards is the message examined for
// hover tracking, for the two key commands and for the queue.
win::LRESULT App::window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                              win::LPARAM lparam) {
    auto* base =
        reinterpret_cast<Lumo::LumoAppBase*>(win::GetWindowLongPtrW(hwnd, win::GWLP_USERDATA));
    App* self = dynamic_cast<App*>(base);
    // Messages can arrive before the window's user data is set or the previous procedure is
    // remembered; there is nothing to forward them to yet.
    if (!self || !self->m_impl->previous_proc)
        return win::DefWindowProcW(hwnd, message, wparam, lparam);
    App_Impl_& impl = *self->m_impl;
    // Only a close request with wparam 0 asks may_close; one with another value goes straight
    // through.
    if (message == win::WM_CLOSE && wparam == 0 && !self->may_close())
        return 0;
    const win::LRESULT result =
        win::CallWindowProcW(impl.previous_proc, hwnd, message, wparam, lparam);
    // A replay's input is the recording's alone (on_demo_input): what the real window gets
    // meanwhile, the hover its clock times included, reaches no screen.
    if (self->m_playing_demo)
        return result;
    const bool holders_active = LumoVisualHoldersManager::instance_active();
    switch (message) {
    case win::WM_MOUSEMOVE:
    case win::WM_MOUSELEAVE:
        // Windows ends hover tracking once it has sent a hover message, so it is asked for again
        // whenever the mouse moves or leaves.
        track_mouse_(hwnd, win::TME_HOVER, static_cast<win::DWORD>(g_mouse_hover_time.value()));
        break;
    case win::WM_MOUSEHOVER:
        // A hover goes to the screens at once instead of waiting for a step, and the return keeps
        // it out of the queue. While the visual holders are active it is not delivered.
        if (impl.screen_system && !holders_active)
            impl.screen_system->translate(message, static_cast<std::uint32_t>(wparam),
                                          static_cast<std::int32_t>(lparam));
        return result;
    case win::WM_KEYDOWN:
        // The key is not swallowed: after the toggle it still goes on to queue_input_ like any
        // other.
        if (wparam == static_cast<win::WPARAM>(win::VK_F9)) {
            impl.toggle_property_window();
        } else if (wparam == 'H' && (win::GetKeyState(win::VK_CONTROL) & 0x8000)) {
            if (LumoVisualHoldersManager* holders = LumoVisualHoldersManager::instance()) {
                if (holders->is_active())
                    holders->deactivate();
                else
                    holders->activate();
            }
        }
        break;
    default:
        break;
    }
    self->queue_input_(message, wparam, lparam);
    return result;
}

// Recorded input skips window_proc's extra handling, so a replayed F9 or Ctrl+H toggles nothing
// here, but it passes the same filters before it is queued.
void App::on_demo_input(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    queue_input_(message, wparam, lparam);
}

void App::queue_input_(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    App_Impl_& impl = *m_impl;
    // The property window's panel has first claim, so a click meant for it does not also reach the
    // screen underneath.
    if (m_widget_manager && property_window_panel_takes(*m_widget_manager, message, lparam))
        return;
    // Messages are dropped at this point, not held back, while there is no screen system or the
    // visual holders are active. Those accepted wait in arrival order for process_input.
    if (impl.screen_system && !LumoVisualHoldersManager::instance_active() && queued_(message))
        impl.input_queue.push_back(MessageEntry{message, static_cast<std::uint32_t>(wparam),
                                                static_cast<std::int32_t>(lparam)});
}

} // namespace zorva::lumo

namespace zorva::lumo::testing {

std::uint64_t steps_run() {
    return g_app_steps_run;
}

} // namespace zorva::lumo::testing
