// Initialisation: the library checks, the settings, the data folder, the single-instance guard,
// the window classes and windows, and the display mode with its fallbacks.
#include "framework/app/LumoAppBase.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/archive/pak.h"
#include "framework/services/files/folders.h"
#include "framework/services/sound/DSoundManager.h"
#include "framework/services/text/strings.h"
#include "framework/services/values/MersenneTwister.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/codepage.h"
#include "platform/core/last_error.h"
#include "platform/crt/stdlib.h"
#include "platform/fs/files.h"
#include "platform/fs/folders.h"
#include "platform/registry/registry.h"
#include "platform/sys/clock.h"
#include "platform/sys/mutex.h"
#include "platform/sys/thread.h"
#include "platform/win32/cursor.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <cstdio>
#include <cstdlib>

namespace Lumo {

namespace {

// The same id serves SetTimer and KillTimer in make_window, so the two must change together.
constexpr win::UINT_PTR k_activity_timer = 100;

// "c:\demo" and "/demo" pass; "c:demo", "c:/demo" and "demo" do not, and init() then puts the data
// folder in front of them.
bool is_absolute_or_rooted_(const std::string& path) {
    // A drive path ("c:\...") or, on this system, a path from the root.
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') ||
           (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

} // namespace

// The order matters: settings and command line come before the instance check, the seed before the
// demo file, the demo file before the window, and the window before sound. A shutdown already
// under way ends it after the thread id is stored.
void LumoAppBase::init() {
    m_main_thread_id = win::GetCurrentThreadId();
    if (m_shutdown)
        return;
    if (!g_ddraw_module || !g_dsound_module) {
        message_box_w(get_string("APP_REQUIRES_DIRECTX",
                                 L"This application requires DirectX to run.  You can get DirectX "
                                 L"at http://www.microsoft.com/directx"),
                      get_string("YOU_NEED_DIRECTX", L"You need DirectX"),
                      win::MB_OK | win::MB_ICONERROR);
        exit_process(0);
    }
    on_before_registry_read();
    read_registry_settings();

    // The framework's data lives in the user's own data folder, on every system.
    wchar_t data_folder[win::MAX_PATH] = {};
    if (win::SHGetSpecialFolderPathW(nullptr, data_folder, win::CSIDL_APPDATA, win::TRUE)) {
        std::string folder =
            wstring_to_string(data_folder) + "\\" + m_company_name + "\\" + m_product_name + "\\";
        // The folder ends in a backslash, so a file name can be appended directly. A relative demo
        // name held at this point is moved into it before the demo is opened below.
        set_app_data_folder(folder);
        if (!is_absolute_or_rooted_(m_demo_file_name))
            m_demo_file_name = folder + m_demo_file_name;
    }

    if (!m_command_line_parsed)
        read_command_line();
    // A screensaver may run beside another copy, so on_second_instance() returns and start-up goes
    // on.
    if (m_screensaver_mode)
        m_exit_on_second_instance = false;
    // The system call is a second try, made only when change_directory fails and a folder was
    // named.
    if (!change_directory(m_change_dir) && !m_change_dir.empty())
        win::SetCurrentDirectoryA(m_change_dir.c_str());
    // A missing archive adds nothing: files are then read from the disk alone.
    if (auto* archive = dynamic_cast<PakInterface*>(GetPakPtr()))
        archive->add_pak_file("main.pak");

    // Windows gives the same number to every process that registers the same text, which lets a
    // second copy address the first.
    m_notify_message = win::RegisterWindowMessageA(("Notify" + m_product_name).c_str());
    m_mutex = win::CreateMutexA(nullptr, win::TRUE, (m_product_name + "Mutex").c_str());
    // CreateMutexA returns a handle even when the name exists already, so only the last error
    // tells the two cases apart. It has to be read before another system call can change it.
    if (win::GetLastError() == win::ERROR_ALREADY_EXISTS)
        on_second_instance();

    // A clock seed is the default. A recording stores it in its file, and read_demo_file replaces
    // it during playback, which is why the generator is pinned only after that call.
    m_random_seed = win::GetTickCount();
    seed_random(m_random_seed);

    if (m_playing_demo) {
        std::string error;
        if (!read_demo_file(&error)) {
            m_playing_demo = false;
            popup_fatal_error(error);
            exit_process(0);
        }
    }

    // The game's own generator: in a demo it follows the recorded seed alone, so the level's
    // draws do not depend on the clock of the machine that records or replays it.
    if (m_playing_demo || m_recording_demo)
        win::pin_random_seed(m_random_seed);
    else
        win::srand(win::GetTickCount());

    m_wide_window = true;
    win::WNDCLASSEXW main_class;
    main_class.style = win::CS_DBLCLKS;
    main_class.lpfnWndProc = window_proc;
    main_class.lpszClassName = L"MainWindow";
    main_class.hIcon = win::LoadIconW(nullptr, L"IDI_MAIN_ICON");
    win::RegisterClassExW(&main_class);
    win::WNDCLASSEXW invisible_class;
    invisible_class.lpfnWndProc = window_proc;
    invisible_class.lpszClassName = L"InvisWindow";
    win::RegisterClassExW(&invisible_class);
    // This window is made once and is not replaced by make_window, so the music interface created
    // on it below keeps a valid handle across screen mode changes.
    m_invisible_window = win::CreateWindowExW(0, L"InvisWindow", m_title.c_str(), 0, 0, 0, 0, 0,
                                              nullptr, nullptr, nullptr, nullptr);
    win::SetWindowLongPtrW(m_invisible_window, win::GWLP_USERDATA,
                           reinterpret_cast<win::LONG_PTR>(this));

    make_cursors_();
    on_window_classes_made();
    // A first guess at the game's own size; init_display sets the real rectangles once the display
    // has started.
    if (m_widget_manager)
        m_widget_manager->set_mouse_rects(Rect(0, 0, m_width, m_height),
                                          Rect(0, 0, m_width, m_height));
    make_window();

    if (m_playing_demo) {
        // The demo's first record is the display mode it was recorded in.
        if (!m_demo_buffer.at_end())
            read_demo_header();
        // When the first record is of another kind, its header stays marked as read, and the next
        // reader goes on from its body.
        if (!m_demo_short_record && m_demo_command == static_cast<int>(DemoCommand::display_mode)) {
            m_demo_need_header = true;
            DemoInput input = read_demo_input(m_demo_buffer, false, m_demo_command);
            // These values replace the refresh rate that init_display has just stored. The window
            // itself is not rebuilt, since make_window uses a windowed style for playback in
            // either case.
            m_windowed = input.a != 0;
            m_refresh_rate = input.b;
        }
    }
    // This program has no switch that turns sound off, so the manager always plays for the
    // main window.
    if (!m_sound_manager)
        m_sound_manager = new DSoundManager(m_hwnd, m_use_fmod);
    // The volumes are applied once their managers exist.
    set_sfx_volume(m_sfx_volume);
    m_music_interface = create_music_interface(m_invisible_window);
    set_music_volume(m_music_volume);
    if (m_screensaver_mode)
        set_cursor(11);
    on_init_done();
    // Set last, after the on_init_done() hook has returned.
    m_initialized = true;
}

// The first copy comes to the front; this one says why it ends, and ends as having failed, so
// that whoever started it sees that nothing new runs.
void LumoAppBase::on_second_instance() {
    if (!m_exit_on_second_instance)
        return;
    // Zero means that the registration failed and there is no message to send.
    if (m_notify_message)
        win::PostMessageW(win::HWND_BROADCAST, m_notify_message, 0, 0);
    std::fprintf(stderr, "%s is running already: its window comes to the front.\n",
                 m_product_name.c_str());
    exit_process(1);
}

// Replaces any existing window, starts the display on the new one and picks a fallback if that
// fails. A fallback to the other screen mode comes back into this method through
// switch_screen_mode.
void LumoAppBase::make_window() {
    if (m_hwnd) {
        win::HWND old = m_hwnd;
        // The link to the application is cut before the window is destroyed, so messages sent
        // during DestroyWindow do not find it through the window's user data.
        win::SetWindowLongPtrW(old, win::GWLP_USERDATA, 0);
        m_hwnd = nullptr;
        win::KillTimer(old, k_activity_timer);
        win::DestroyWindow(old);
        // The old screen image must not be drawn to while the display is rebuilt; a new one is set
        // near the end.
        if (m_widget_manager)
            m_widget_manager->m_image = nullptr;
    }
    // Playback is windowed whatever m_windowed says. m_windowed holds the chosen mode,
    // m_running_windowed the one actually built.
    if (m_playing_demo || m_windowed) {
        win::DWORD style = win::WS_POPUP | win::WS_CLIPCHILDREN | win::WS_CAPTION |
                           win::WS_SYSMENU | win::WS_MINIMIZEBOX;
        win::RECT outer{0, 0, m_width, m_height};
        // Grows the rectangle by the frame and caption, so that the client area keeps the full
        // game size.
        win::AdjustWindowRectEx(&outer, style, win::FALSE, 0);
        int outer_width = outer.right - outer.left;
        int outer_height = outer.bottom - outer.top;
        win::RECT work;
        win::SystemParametersInfoA(win::SPI_GETWORKAREA, 0, &work, 0);
        int x = 64;
        int y = 64;
        // A horizontal position of -1 means no preference. Otherwise the window is kept 4 pixels
        // inside the work area: with a work area from 0 to 1024 and a width of 806, a preferred
        // 500 becomes 1024 - 806 - 4 = 214. The right and bottom limits are applied last, so they
        // win when the window is too large to fit.
        if (m_preferred_x != -1) {
            x = m_preferred_x;
            y = m_preferred_y;
            if (x < work.left + 4)
                x = work.left + 4;
            if (y < work.top + 4)
                y = work.top + 4;
            if (x + outer_width >= work.right - 4)
                x = work.right - outer_width - 4;
            if (y + outer_height >= work.bottom - 4)
                y = work.bottom - outer_height - 4;
        }
        m_hwnd = win::CreateWindowExW(0, L"MainWindow", m_title.c_str(), style, x, y, outer_width,
                                      outer_height, nullptr, nullptr, nullptr, nullptr);
        if (m_hwnd && m_preferred_x == -1) {
            int centred_x = work.left + (work.right - work.left - outer_width) / 2;
            // The spare height is split with 38.2 percent above the window: a work height of 768
            // and a window of 631 leave 137, of which 52 go on top.
            int placed_y =
                work.top + static_cast<int>((work.bottom - work.top - outer_height) * 0.382);
            win::MoveWindow(m_hwnd, centred_x, placed_y, outer_width, outer_height, win::FALSE);
        }
        m_running_windowed = true;
    } else {
        m_hwnd = win::CreateWindowExW(win::WS_EX_TOPMOST, L"MainWindow", m_title.c_str(),
                                      win::WS_POPUP | win::WS_VISIBLE, 0, 0, m_width, m_height,
                                      nullptr, nullptr, nullptr, nullptr);
        m_running_windowed = false;
    }
    win::SetWindowLongPtrW(m_hwnd, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(this));

    // The display object is created for the first window and reused for later ones.
    if (!m_display) {
        m_display = new DDInterface(this);
        m_display->m_cursor_area_width = m_cursor_area_width;
        m_display->m_cursor_area_height = m_cursor_area_height;
        // The wanted 3D state is applied only when the setting exists; otherwise the display keeps
        // its own initial choice.
        bool stored_3d = false;
        if (reg_read_boolean("Is3D", &stored_3d))
            m_display->m_is_3d = m_want_3d;
    }
    std::int32_t result = init_display();
    if (m_windowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        // Full screen has already failed if windowed mode was forced, so trying it again would go
        // round in a circle. The program ends with a message instead.
        if (m_force_windowed) {
            popup_fatal_error_w(get_string("PLEASE_SET_COLOR_DEPTH",
                                           L"Please set your desktop color depth to 16 bit."));
            exit_process(1);
            return;
        }
        m_force_fullscreen = true;
        switch_screen_mode_keep_3d(false);
        // The nested make_window has finished the new window, so the rest must not run on the old
        // result.
        return;
    }
    if (!m_windowed && (result == DDInterface::RESULT_EXCLUSIVE_FAIL ||
                        result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
        // Set before the switch, so that a colour depth failure in the nested call ends the
        // program. The steps below then run again on the window m_hwnd names by that time;
        // SetTimer with the same id replaces the timer.
        m_force_windowed = true;
        switch_screen_mode_keep_3d(true);
    } else if (result == DDInterface::RESULT_RENDERER_FAIL ||
               (result != DDInterface::RESULT_OK && is_3d_accelerated())) {
        // Drawing without 3D; the window then goes on as after a good start, timer included.
        set_3d_acceleration(false, true);
    } else if (result != DDInterface::RESULT_OK) {
        fail_display_(result);
    }

    m_active = win::GetActiveWindow() == m_hwnd;
    // The new window does not start minimised, so the mute and focus state left by the old one are
    // undone.
    if (m_minimised) {
        if (m_mute_on_lost_focus)
            unmute(true);
        m_minimised = false;
        rehup_focus();
    }
    // init_display released the image buffers, so they are rebuilt before the widgets are drawn
    // again.
    reinit_images();
    if (m_widget_manager && m_display) {
        m_widget_manager->m_image = m_display->get_screen_image();
        m_widget_manager->mark_all_dirty();
    }
    win::SetTimer(m_hwnd, k_activity_timer, static_cast<win::UINT>(m_frame_time), nullptr);
}

// Needs an existing m_display, whose error text is added to the name of the result.
void LumoAppBase::fail_display_(std::int32_t result) {
    popup_fatal_error_w(
        get_string("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
        string_to_wstring(DDInterface::result_name(result) + " " + m_display->m_error_text));
    exit_process(1);
    std::abort(); // exit_process does not come back
}

// Starts the display on the current window and hands the result back; choosing a fallback and
// calling reinit_images() are left to the caller.
std::int32_t LumoAppBase::init_display() {
    on_before_display_init();
    release_image_buffers();
    std::int32_t result = m_display->init(m_hwnd, m_running_windowed);
    m_refresh_rate = static_cast<int>(m_display->m_refresh_rate);
    // Written before the result is tested, so a failed attempt leaves a record as well.
    if (m_recording_demo) {
        begin_demo_record();
        write_demo_display_mode(m_demo_buffer, m_windowed, m_refresh_rate);
    }
    if (result == DDInterface::RESULT_OK) {
        int width = m_display->m_width;
        int height = m_display->m_height;
        // Centres the display area on the game area. A game of 800 by 600 on a display of 1024 by
        // 768 gives x = -112 and y = -84, and a viewport reaching to 912 and 684.
        int x = (m_width - width) / 2;
        int y = (m_height - height) / 2;
        m_viewport = win::RECT{x, y, x + width, y + height};
        if (m_widget_manager)
            m_widget_manager->set_mouse_rects(Rect(x, y, width, height),
                                              m_display->m_presentation_rect);
        on_after_display_init();
    }
    return result;
}

// If the mode stays the same and force is off, only the 3D state changes and the window is kept. A
// forced full screen overrides a request for windowed mode.
void LumoAppBase::switch_screen_mode(bool windowed, bool is_3d, bool force) {
    if (m_force_fullscreen)
        windowed = false;
    if (windowed == m_windowed && !force) {
        set_3d_acceleration(is_3d, true);
        return;
    }
    // No reinitialisation here, because make_window starts the display anyway and it would
    // otherwise be done twice. Both this state and m_windowed must be set before that call.
    set_3d_acceleration(is_3d, false);
    m_windowed = windowed;
    make_window();
    if (m_hwnd) {
        // While a link is waiting to open, the window is shown without being brought to the
        // foreground.
        if (m_url_open_pending) {
            win::ShowWindow(m_hwnd, win::SW_SHOW);
        } else {
            win::ShowWindow(m_hwnd, win::SW_SHOWNORMAL);
            win::SetForegroundWindow(m_hwnd);
        }
    }
    // The previous window is gone, so the sound manager must be given the new handle.
    if (m_sound_manager)
        m_sound_manager->set_cooperation(m_hwnd, 1);
}

void LumoAppBase::switch_screen_mode_keep_3d(bool windowed) {
    switch_screen_mode(windowed, is_3d_accelerated(), false);
}

// The force flag rebuilds the window although neither the mode nor the 3D state changes.
void LumoAppBase::reapply_screen_mode() {
    switch_screen_mode(m_windowed, is_3d_accelerated(), true);
}

// Does nothing without a display or when the state is already set. With reinit off the state is
// only stored, for a later init_display to use.
void LumoAppBase::set_3d_acceleration(bool on, bool reinit) {
    if (!m_display || on == m_display->m_is_3d)
        return;
    m_3d_changed = true;
    m_display->m_is_3d = on;
    m_want_3d = on;
    if (!reinit)
        return;
    std::int32_t result = init_display();
    if (result != DDInterface::RESULT_OK) {
        if (on) {
            // A failed start with 3D is tried once more without it. The second call gets past the
            // first check because m_is_3d is now true, and if it fails too it ends in
            // fail_display_, so the recursion stops there.
            set_3d_acceleration(false, true);
            return;
        }
        fail_display_(result);
    }
    reinit_images();
    if (m_widget_manager) {
        m_widget_manager->m_image = m_display->get_screen_image();
        m_widget_manager->mark_all_dirty();
    }
}

void LumoAppBase::set_screen_image_option(bool on) {
    m_screen_image_option = on;
}

} // namespace Lumo
