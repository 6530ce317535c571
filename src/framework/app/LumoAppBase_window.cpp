// The window procedure of both window classes, the deferred messages it queues for the main
// loop, the demo playback of recorded input, the focus bookkeeping and the safe-delete list.
#include "framework/app/LumoAppBase.h"

#include "framework/services/crash/CrashCatcher.h"

#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/debug.h"
#include "platform/sys/clock.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <cstdio>

namespace Lumo {

// Holds the latest monitor power request and its tick time. window_proc stores it before it
// decides, so refused requests are noted as well.
MonitorPowerRequest g_last_monitor_power_request;

namespace {

// A fatal error is shown, or the crash catcher is reporting (on the faulting thread, which may
// not be this one): painting, activation, the timer's work and mouse input stop.
bool halted_(const LumoAppBase& app) {
    return app.m_fatal_error || crash_state().reporting.load();
}

bool is_mouse_message_(win::UINT message) {
    // The range takes in moves, the left and right buttons with their double clicks, and the
    // middle button's press and release. The middle double click and the wheel lie just above it,
    // so is_deferred_ lists the wheel by itself.
    return message >= win::WM_MOUSEMOVE && message <= win::WM_MBUTTONUP;
}

// Selects what window_proc queues for process_deferred_messages. A message that is to be handled
// there must be listed here as well, or it goes straight to default processing.
bool is_deferred_(win::UINT message) {
    switch (message) {
    case win::WM_MOVE:
    case win::WM_SIZE:
    case win::WM_CLOSE:
    case win::WM_SYSCOLORCHANGE:
    case win::WM_ACTIVATEAPP:
    case win::WM_DISPLAYCHANGE:
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_CHAR:
    case win::WM_SYSKEYDOWN:
    case win::WM_SYSKEYUP:
    case win::WM_TIMER:
    case win::WM_MOUSEWHEEL:
        return true;
    default:
        return is_mouse_message_(message);
    }
}

// Both notices lead to the same work in process_deferred_messages, so one waiting in the queue can
// stand for the other.
bool is_display_notice_(win::UINT message) {
    return message == win::WM_SYSCOLORCHANGE || message == win::WM_DISPLAYCHANGE;
}

// The widget manager's button codes: left 1, left double click 2, right -1, right double
// click -2, middle 3.
int button_code_(win::UINT message) {
    // A press and its release share a code; is_button_down_ tells them apart. demo_button_message_
    // turns the codes back into messages and has to change together with this table.
    switch (message) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
        return 1;
    case win::WM_LBUTTONDBLCLK:
        return 2;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
        return -1;
    case win::WM_RBUTTONDBLCLK:
        return -2;
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONUP:
        return 3;
    default:
        return 0;
    }
}

bool is_button_down_(win::UINT message) {
    // Windows sends a double click in place of the second press, so it counts as a button going
    // down.
    return message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONDBLCLK ||
           message == win::WM_RBUTTONDOWN || message == win::WM_RBUTTONDBLCLK ||
           message == win::WM_MBUTTONDOWN;
}

int wheel_steps_(win::WPARAM wparam) {
    // Windows reports the wheel in units of 120, signed: -240 gives -2. The division drops the
    // remainder, so a movement of 60 gives no step.
    return static_cast<std::int8_t>(win::GET_WHEEL_DELTA_WPARAM(wparam) / 120);
}

} // namespace

// Answers urgent messages at once and queues the deferred ones for process_deferred_messages,
// where widgets can be called outside the window procedure. The application comes from the
// window's user data and is null until that has been set, so each use tests it.
win::LRESULT LumoAppBase::window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                      win::LPARAM lparam) {
    auto* app = reinterpret_cast<LumoAppBase*>(win::GetWindowLongPtrW(hwnd, win::GWLP_USERDATA));
    auto default_processing = [&]() -> win::LRESULT {
        // The number of this message is known only at run time, so it cannot be a case label; zero
        // means there is none. Only the main window reacts, which keeps the same message at
        // another window from being handled too.
        if (app && app->m_notify_message && message == app->m_notify_message &&
            hwnd == app->m_hwnd) {
            app->on_instance_notify(wparam, lparam);
            return 0;
        }
        // The default procedure has to match the kind of window, ANSI or wide, or text in messages
        // would be misread.
        if (g_app && !g_app->m_wide_window)
            return win::DefWindowProcA(hwnd, message, wparam, lparam);
        return win::DefWindowProcW(hwnd, message, wparam, lparam);
    };

    if (g_app && g_app->m_screensaver_mode) {
        win::LRESULT result = 0;
        if (g_app->screensaver_filter(hwnd, message, wparam, lparam, &result))
            return result;
    }

    switch (message) {
    case win::WM_ERASEBKGND:
        // Claims that the background is already erased, so Windows does not fill it before the
        // redraw and cause flicker.
        return 1;
    case win::WM_DESTROY: {
        char line[64];
        std::snprintf(line, sizeof line, "DESTROYED HWND: %d\r\n",
                      static_cast<int>(reinterpret_cast<std::intptr_t>(hwnd)));
        win::OutputDebugStringA(line);
        return default_processing();
    }
    case win::WM_ENABLE:
        if (app)
            app->m_disabled = wparam == 0;
        return default_processing();
    case win::WM_QUERYOPEN:
        // Answering 0 refuses to open the window from its icon, so it stays minimised as long as
        // it is disabled.
        if (app && !app->is_window_enabled())
            return 0;
        return default_processing();
    case win::WM_PAINT:
        // Before initialisation and while halted, default processing marks the window as painted
        // without any drawing by the application.
        if (app && app->m_initialized && !halted_(*app)) {
            if (app->m_loop_running)
                app->redraw(nullptr);
            return 0;
        }
        return default_processing();
    case win::WM_SETCURSOR:
        if (app && !app->m_fatal_error)
            app->update_cursor();
        // A nonzero answer keeps Windows from putting the class cursor in place of the one just
        // chosen.
        return 1;
    case win::WM_ENDSESSION:
        // Shutdown runs at once and not through the queue, because Windows may end the process as
        // soon as this message is answered.
        if (app)
            app->shutdown();
        return default_processing();
    case win::WM_NCLBUTTONDOWN:
        if (app) {
            // Pressing on the frame or title bar can start a move or resize loop inside default
            // processing, which returns only when the drag is over. The timing is reset
            // afterwards, so that the drag does not count as time to catch up with.
            win::LRESULT result = default_processing();
            app->reset_timing();
            return result;
        }
        return default_processing();
    case win::WM_SYSCHAR:
        if (app && app->swallow_sys_char(static_cast<int>(wparam)))
            return 0;
        return default_processing();
    case win::WM_SYSCOMMAND:
        // Windows uses the low four bits of the command for itself, so they are masked off before
        // the comparison.
        if ((wparam & 0xFFF0) == win::SC_MONITORPOWER) {
            g_last_monitor_power_request = MonitorPowerRequest{true, win::GetTickCount()};
            if (app && !(app->m_allow_monitor_power_off && app->m_loaded))
                return 0;
        } else if ((wparam & 0xFFF0) == win::SC_SCREENSAVE) {
            // The screen saver may start only when loading is done and the program runs in a
            // window.
            if (app && !(app->m_loaded && app->m_running_windowed))
                return 0;
        }
        return default_processing();
    default:
        break;
    }

    if (!is_deferred_(message))
        return default_processing();

    if (message == win::WM_SIZE && g_app && g_app->m_widget_manager && g_app->m_hwnd) {
        // The client rectangle scales mouse positions; the size change itself is deferred too,
        // so that minimising mutes and restoring redraws.
        win::RECT client;
        // A minimised window has an empty client area; the manager then keeps the previous
        // rectangle.
        if (win::GetClientRect(g_app->m_hwnd, &client) && client.right - client.left >= 1 &&
            client.bottom - client.top >= 1)
            g_app->m_widget_manager->set_mouse_source_rect(Rect(
                client.left, client.top, client.right - client.left, client.bottom - client.top));
    }
    // The flag changes at once, while the reaction to it waits in the queue, where rehup_focus
    // reads it. During playback it comes from the recorded active commands instead.
    if (message == win::WM_ACTIVATEAPP && app && !app->m_playing_demo && hwnd == app->m_hwnd)
        app->m_active = wparam != 0;

    // While a system popup is open its messages are left to Windows, and nothing is queued for the
    // widgets.
    if (!app || app->m_in_system_popup)
        return default_processing();
    bool key_down = message == win::WM_KEYDOWN || message == win::WM_SYSKEYDOWN;
    bool key_up = message == win::WM_KEYUP || message == win::WM_SYSKEYUP;
    if (key_down || key_up) {
        // These two flags follow the keys at once, whereas the widget manager learns of them only
        // when the queue is worked off. intercept_key_down below needs the present state.
        if (wparam == static_cast<win::WPARAM>(win::VK_CONTROL))
            app->m_ctrl_down = key_down;
        else if (wparam == static_cast<win::WPARAM>(win::VK_MENU))
            app->m_alt_down = key_down;
    }
    // An intercepted key ends here: it is neither queued nor passed to Windows.
    if (key_down &&
        app->intercept_key_down(static_cast<int>(wparam), app->m_ctrl_down, app->m_alt_down))
        return 0;
    // During playback the real keyboard steers the player. The widgets do not get these keys,
    // since process_deferred_messages passes no real input on while a demo plays.
    if (app->m_playing_demo) {
        if (message == win::WM_CHAR)
            app->demo_key_(static_cast<int>(wparam));
        else if (message == win::WM_KEYDOWN)
            app->debug_key_down(static_cast<int>(wparam));
    }

    auto& list = app->m_deferred_messages;
    // A timer message is dropped only when another one is last in the queue: after a timer and a
    // key, the next timer is still added, which keeps the order. A display notice is dropped when
    // one waits anywhere in the queue.
    bool queue = true;
    if (!list.empty() && list.back().message == win::WM_CLOSE)
        queue = false; // nothing more after a close
    else if (message == win::WM_TIMER && !list.empty() && list.back().message == win::WM_TIMER)
        queue = false;
    else if (is_display_notice_(message))
        for (const DeferredMessage& waiting : list)
            if (is_display_notice_(waiting.message))
                queue = false;
    if (queue)
        list.push_back(DeferredMessage{hwnd, message, wparam, lparam});

    // The key has already been queued, so Alt+Enter still works. F4 goes on to default processing,
    // which turns Alt+F4 into a close message.
    if (message == win::WM_SYSKEYDOWN && wparam != static_cast<win::WPARAM>(win::VK_F4))
        return 0; // no system menu
    // Default processing would destroy the window at once, before the messages queued ahead of the
    // close had been handled.
    if (message == win::WM_CLOSE) {
        app->on_close_requested();
        return 0; // the deferred close ends the program
    }
    return default_processing();
}

// Acts on a character typed during playback: speed, jumps, single steps, pause and sound. Jump
// targets are counted in updates, not in milliseconds.
void LumoAppBase::demo_key_(int character) {
    int end = m_demo_length;
    switch (character) {
    case '+':
        m_update_multiplier *= 1.5;
        break;
    case '-':
        m_update_multiplier /= 1.5;
        break;
    case '=':
        m_update_multiplier = 1;
        break;
    case '0':
        m_demo_target_update = end;
        break;
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
        // Each key jumps to a fixed time before the end, from 120 seconds for '4' to 5 seconds for
        // '9'. Dividing by the frame time turns milliseconds into updates: at 10 ms a frame, '9'
        // aims 500 updates before the end.
        static constexpr int k_back_ms[] = {120000, 90000, 60000, 30000, 10000, 5000};
        m_demo_target_update = end - k_back_ms[character - '4'] / m_frame_time;
        break;
    }
    case 'M':
    case 'm':
        m_demo_fast_forward = true;
        break;
    case 'N':
    case 'n':
        m_demo_target_update = m_update_count + 1;
        m_demo_step_draw = true;
        break;
    case 'P':
    case 'p':
        m_paused = !m_paused;
        // Restarting the clock with nothing pending keeps the length of the pause from being
        // played as a burst of updates.
        m_last_time = win::timeGetTime();
        m_pending_time = 0;
        break;
    case 'J':
    case 'j':
        show_jump_to_time();
        break;
    case 'L':
    case 'l':
        show_marker_list();
        break;
    case 'S':
    case 's':
        toggle_demo_sound();
        break;
    default:
        break;
    }
}

// Writes the demo records of one message. process_deferred_messages calls it before acting on the
// message, so the input stands in the stream ahead of anything its handling records, such as
// registry reads. Window moves, timer ticks and display notices leave no record.
void LumoAppBase::record_deferred_(const DeferredMessage& deferred) {
    win::UINT message = deferred.message;
    if (is_mouse_message_(message)) {
        // The coordinates are signed: a captured mouse can be left of or above the client area and
        // then has negative values.
        int x = win::GET_X_LPARAM(deferred.lparam);
        int y = win::GET_Y_LPARAM(deferred.lparam);
        // Playback feeds the widget manager directly: record where the manager sees the mouse.
        if (m_widget_manager)
            m_widget_manager->remap_mouse(x, y);
        // A button record holds no position, so a changed position is written first as a move.
        // Playback then presses the button at the place it has reached.
        if (demo_mouse_move_needed(m_demo_last_x, m_demo_last_y, x, y)) {
            begin_demo_record();
            write_demo_mouse_move(m_demo_buffer, m_demo_last_x, m_demo_last_y, x, y);
        }
        if (message != win::WM_MOUSEMOVE) {
            begin_demo_record();
            write_demo_mouse_button(m_demo_buffer, is_button_down_(message), button_code_(message));
        }
        // This position must change exactly as it does in process_demo, since relative moves are
        // added to it there.
        m_demo_last_x = x;
        m_demo_last_y = y;
        return;
    }
    switch (message) {
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
        begin_demo_record();
        // System keys are recorded as plain keys, and only the low byte is kept, which is enough
        // for virtual key codes.
        write_demo_key(m_demo_buffer, message == win::WM_KEYDOWN || message == win::WM_SYSKEYDOWN,
                       static_cast<int>(deferred.wparam & 0xFF));
        break;
    case win::WM_CHAR:
        begin_demo_record();
        write_demo_character(m_demo_buffer, static_cast<int>(deferred.wparam & 0xFFFF));
        break;
    case win::WM_MOUSEWHEEL:
        begin_demo_record();
        write_demo_mouse_wheel(m_demo_buffer, wheel_steps_(deferred.wparam));
        break;
    case win::WM_SIZE:
        begin_demo_record();
        write_demo_minimised(m_demo_buffer, deferred.wparam == win::SIZE_MINIMIZED);
        break;
    case win::WM_CLOSE:
        // The same two windows count here as in process_deferred_messages, so a close is recorded
        // only if it also ends the program.
        if (deferred.hwnd == m_hwnd || deferred.hwnd == m_invisible_window) {
            begin_demo_record();
            write_demo_empty(m_demo_buffer, DemoCommand::close);
        }
        break;
    case win::WM_ACTIVATEAPP:
        if (deferred.hwnd == m_hwnd) {
            begin_demo_record();
            write_demo_active(m_demo_buffer, deferred.wparam != 0);
        }
        break;
    default:
        break;
    }
}

// Callers come here only when the state really changes. That keeps each automatic mute matched by
// one unmute; a repeated call would upset the pairing.
void LumoAppBase::set_minimised_(bool minimised) {
    m_minimised = minimised;
    if (minimised) {
        if (m_mute_on_lost_focus)
            mute(true);
    } else {
        if (m_mute_on_lost_focus)
            unmute(true);
        // The widgets are all marked for drawing, as the restored window needs its full picture
        // again.
        if (m_widget_manager)
            m_widget_manager->mark_all_dirty();
    }
}

// Called on each handled timer tick, because a mouse that leaves the window sends it no further
// moves that would show it.
void LumoAppBase::check_mouse_in_() {
    win::POINT cursor;
    win::GetCursorPos(&cursor);
    win::POINT origin;
    win::ClientToScreen(m_hwnd, &origin);
    int width = m_display ? m_display->m_width : m_width;
    int height = m_display ? m_display->m_height : m_height;
    // The window test rules out places covered by another window. The rectangle rules out the
    // frame and title bar, which belong to the same window. The right and bottom edges are
    // exclusive: a width of 800 covers columns 0 to 799.
    bool in = win::WindowFromPoint(cursor) == m_hwnd && cursor.x >= origin.x &&
              cursor.y >= origin.y && cursor.x < origin.x + width && cursor.y < origin.y + height;
    if (in == m_mouse_in)
        return;
    if (m_recording_demo) {
        begin_demo_record();
        write_demo_empty(m_demo_buffer, in ? DemoCommand::mouse_enter : DemoCommand::mouse_leave);
    }
    if (!in && m_widget_manager) {
        // The screen position becomes a client position and then the manager's own, the same path
        // that mouse messages take.
        int x = cursor.x - origin.x;
        int y = cursor.y - origin.y;
        m_widget_manager->remap_mouse(x, y);
        m_widget_manager->mouse_exit(x, y);
    }
    m_mouse_in = in;
    update_cursor();
}

// Works the queue off in order of arrival, or takes just one message when single is set, and
// returns whether any are left. While a demo plays, real input is taken off the queue without
// reaching the widgets; only a close still has its effect.
bool LumoAppBase::process_deferred_messages(bool single) {
    while (!m_deferred_messages.empty()) {
        // The message is copied and removed before it is handled, so handling that adds messages
        // or comes back to this method does not meet it again.
        DeferredMessage deferred = m_deferred_messages.front();
        m_deferred_messages.pop_front();
        win::UINT message = deferred.message;
        if (m_recording_demo && !m_shutdown)
            record_deferred_(deferred);

        if (!m_playing_demo && m_widget_manager) {
            WidgetManager& widgets = *m_widget_manager;
            int key = static_cast<int>(deferred.wparam);
            switch (message) {
            case win::WM_KEYDOWN:
            case win::WM_SYSKEYDOWN:
                // Input is stamped with the last timer tick and not the present time, so it is
                // only as exact as the timer messages.
                m_last_input_time = m_last_timer_tick;
                // Alt+Enter switches between window and full screen unless one of them is forced.
                if (message == win::WM_SYSKEYDOWN && key == win::VK_RETURN && !m_force_fullscreen &&
                    !m_force_windowed) {
                    switch_screen_mode_keep_3d(!m_windowed);
                    // Key releases can get lost during the switch; without this, Alt and Enter
                    // could remain held for the widgets.
                    clear_keys();
                    break;
                }
                // Ctrl+Alt+D turns the debug keys on or off. The key then goes on below, so right
                // after turning them on debug_key_down sees it first.
                if (key == 'D' && widgets.m_keys_down[win::VK_CONTROL] &&
                    widgets.m_keys_down[win::VK_MENU]) {
                    play_menu_command_sound_();
                    m_debug_keys_enabled = !m_debug_keys_enabled;
                }
                // A debug key that is not taken up still reaches the widgets.
                if (!(m_debug_keys_enabled && debug_key_down(key)))
                    widgets.key_down(key);
                break;
            case win::WM_KEYUP:
            case win::WM_SYSKEYUP:
                m_last_input_time = m_last_timer_tick;
                widgets.key_up(key);
                break;
            case win::WM_CHAR:
                m_last_input_time = m_last_timer_tick;
                widgets.key_char(static_cast<wchar_t>(deferred.wparam & 0xFFFF));
                break;
            case win::WM_MOVE:
                // The position is kept only for a window that is neither full screen nor
                // minimised, because in those states the rectangle is not the place the user
                // chose. write_registry_settings stores it later.
                if (deferred.hwnd == m_hwnd && m_windowed && !win::IsIconic(m_hwnd)) {
                    win::WINDOWINFO info;
                    if (win::GetWindowInfo(m_hwnd, &info)) {
                        m_preferred_x = info.rcWindow.left;
                        m_preferred_y = info.rcWindow.top;
                    }
                }
                break;
            case win::WM_SIZE:
                if (deferred.hwnd == m_hwnd && !m_shutdown) {
                    bool minimised = deferred.wparam == win::SIZE_MINIMIZED;
                    if (minimised != m_minimised)
                        set_minimised_(minimised);
                    // The focus depends on the minimised state as well, so it is worked out again
                    // after every size change of the main window.
                    rehup_focus();
                    // Maximising is taken as a wish for full screen: the argument says whether to
                    // be windowed.
                    if (deferred.wparam == win::SIZE_MAXIMIZED)
                        switch_screen_mode_keep_3d(false);
                }
                break;
            case win::WM_SYSCOLORCHANGE:
            case win::WM_DISPLAYCHANGE:
                widgets.system_colors_changed_all();
                widgets.mark_all_dirty();
                break;
            case win::WM_ACTIVATEAPP:
                if (deferred.hwnd == m_hwnd && !halted_(*this) && !m_shutdown) {
                    rehup_focus();
                    if (m_active && !m_windowed)
                        widgets.mark_all_dirty();
                    // Losing activation while a page is being opened is taken as a sign that the
                    // browser has come to the front.
                    if (m_url_open_pending && !m_active)
                        on_url_opened(m_pending_url);
                }
                break;
            case win::WM_TIMER:
                if (!halted_(*this) && m_loop_running) {
                    std::uint32_t now = win::GetTickCount();
                    // A gap of more than 500 ms means the ticks were held up, and the period of
                    // steady activity starts afresh. The unsigned difference stays right when the
                    // tick count wraps around.
                    if (now - m_last_timer_tick > 500)
                        m_timer_activity_start = now;
                    m_last_timer_tick = now;
                    // The outcome is judged only after five seconds of steady ticks. An inactive
                    // program then counts the page as opened after 8 seconds, and an active one
                    // gives up after 12. In between, an active program goes on waiting.
                    if (m_url_open_pending && now - m_timer_activity_start > 5000) {
                        if (now - m_url_open_time > 8000 && !m_active)
                            on_url_opened(m_pending_url);
                        else if (now - m_url_open_time > 12000 && m_active)
                            on_url_open_failed(m_pending_url);
                    }
                    check_mouse_in_();
                }
                break;
            case win::WM_MOUSEWHEEL:
                widgets.mouse_wheel(wheel_steps_(deferred.wparam));
                break;
            default:
                if (is_mouse_message_(message) && !halted_(*this)) {
                    int x = win::GET_X_LPARAM(deferred.lparam);
                    int y = win::GET_Y_LPARAM(deferred.lparam);
                    widgets.remap_mouse(x, y);
                    m_last_input_time = m_last_timer_tick;
                    // The move goes first, so that the widget under the mouse is up to date before
                    // a button reaches it.
                    widgets.mouse_move(x, y);
                    if (!m_mouse_in) {
                        if (m_recording_demo) {
                            begin_demo_record();
                            write_demo_empty(m_demo_buffer, DemoCommand::mouse_enter);
                        }
                        m_mouse_in = true;
                        update_cursor();
                    }
                    if (message != win::WM_MOUSEMOVE) {
                        if (is_button_down_(message)) {
                            // Capture makes sure the release arrives even when the mouse has left
                            // the window by then.
                            win::SetCapture(deferred.hwnd);
                            widgets.mouse_down(x, y, button_code_(message));
                        } else {
                            // Capture ends only with the last button: if left and right are held
                            // and left is released, it stays until right is released too.
                            bool others = false;
                            for (int button : {win::VK_LBUTTON, win::VK_RBUTTON, win::VK_MBUTTON})
                                others = others || (win::GetKeyState(button) & 0x8000);
                            if (!others)
                                win::ReleaseCapture();
                            widgets.mouse_up(x, y, button_code_(message));
                        }
                    }
                }
                break;
            }
        }
        // Stands outside the block for live input, so a close also works during playback and
        // without a widget manager. The flag tells the registry methods to leave the demo stream
        // alone from now on.
        if (message == win::WM_CLOSE &&
            (deferred.hwnd == m_hwnd || deferred.hwnd == m_invisible_window)) {
            m_closed_by_window = true;
            shutdown();
        }
        if (single)
            break;
    }
    return !m_deferred_messages.empty();
}

// The reverse of button_code_. A double click ends with an ordinary release, so codes 1 and 2
// share one message for it. An unknown code gives 0, and process_demo then reports no input.
win::UINT LumoAppBase::demo_button_message_(bool down, int button) {
    switch (button) {
    case 1:
        return down ? win::WM_LBUTTONDOWN : win::WM_LBUTTONUP;
    case 2:
        return down ? win::WM_LBUTTONDBLCLK : win::WM_LBUTTONUP;
    case 3:
        return down ? win::WM_MBUTTONDOWN : win::WM_MBUTTONUP;
    case -1:
        return down ? win::WM_RBUTTONDOWN : win::WM_RBUTTONUP;
    case -2:
        return down ? win::WM_RBUTTONDBLCLK : win::WM_RBUTTONUP;
    default:
        return 0;
    }
}

// Recorded positions are in the manager's coordinates, while window messages carry client
// coordinates, so the position is converted back.
win::LPARAM LumoAppBase::demo_client_point_() const {
    int x = m_demo_last_x;
    int y = m_demo_last_y;
    if (m_widget_manager)
        m_widget_manager->manager_to_client(x, y);
    return win::MAKELPARAM(x, y);
}

// Does nothing by itself. process_demo calls it with the window message that corresponds to each
// played mouse, key, character or wheel input.
void LumoAppBase::on_demo_input(win::UINT, win::WPARAM, win::LPARAM) {}

// Plays all records that are due, straight into the widget manager. It stops at shutdown, at the
// end of the stream, at a record for a later update, or at one that belongs to other code.
void LumoAppBase::process_demo() {
    if (!m_playing_demo)
        return;
    while (!m_shutdown) {
        if (m_demo_buffer.at_end())
            return;
        if (!read_demo_header())
            return; // due at a later update
        int command = m_demo_command;
        bool short_record = m_demo_short_record;
        if (!short_record) {
            switch (static_cast<DemoCommand>(command)) {
            // The header has been read but is not marked as used, so it remains for the method
            // that replays this record, such as reg_read_value_root.
            case DemoCommand::registry_read:
            case DemoCommand::registry_write:
            case DemoCommand::file_read:
            case DemoCommand::http_result:
            case DemoCommand::data:
                return; // the registry and file code replays these
            default:
                break;
            }
        }
        // The header is marked as used and the input read in full before anything is handled. A
        // widget that reads the registry in response must find the stream at the start of the next
        // record.
        m_demo_need_header = true;
        DemoInput input = read_demo_input(m_demo_buffer, short_record, command);
        WidgetManager* widgets = m_widget_manager;
        if (short_record) {
            // Taken before the widgets see the button, so the reported place does not depend on
            // what they do in response.
            const win::LPARAM at_before = demo_client_point_();
            if (command == static_cast<int>(DemoShortCommand::relative_move)) {
                // The record holds distances: from 100, 50 a move of 3, -2 leads to 103, 48.
                m_demo_last_x += input.a;
                m_demo_last_y += input.b;
                if (widgets)
                    widgets->mouse_move(m_demo_last_x, m_demo_last_y);
                on_demo_input(win::WM_MOUSEMOVE, 0, demo_client_point_());
            } else {
                if (widgets) {
                    // For a button record, the first number tells press from release and the
                    // second is the button code.
                    if (input.a)
                        widgets->mouse_down(m_demo_last_x, m_demo_last_y, input.b);
                    else
                        widgets->mouse_up(m_demo_last_x, m_demo_last_y, input.b);
                }
                if (const win::UINT message = demo_button_message_(input.a != 0, input.b))
                    on_demo_input(message, 0, at_before);
            }
            continue;
        }
        switch (static_cast<DemoCommand>(command)) {
        case DemoCommand::absolute_mouse:
            m_demo_last_x = input.a;
            m_demo_last_y = input.b;
            if (widgets)
                widgets->mouse_move(m_demo_last_x, m_demo_last_y);
            on_demo_input(win::WM_MOUSEMOVE, 0, demo_client_point_());
            break;
        case DemoCommand::active:
            // window_proc leaves this flag alone during playback, so the recorded state is the one
            // that counts.
            m_active = input.a != 0;
            rehup_focus();
            if (m_active && !m_windowed && widgets)
                widgets->mark_all_dirty();
            if (m_url_open_pending && !m_active)
                on_url_opened(m_pending_url);
            break;
        case DemoCommand::minimised:
            // A record that repeats the present state is skipped, which keeps mute and unmute
            // paired in set_minimised_.
            if (!m_shutdown && (input.a != 0) != m_minimised) {
                set_minimised_(input.a != 0);
                rehup_focus();
            }
            break;
        case DemoCommand::key_down:
            if (widgets)
                widgets->key_down(input.a);
            on_demo_input(win::WM_KEYDOWN, static_cast<win::WPARAM>(input.a), 0);
            break;
        case DemoCommand::key_up:
            if (widgets)
                widgets->key_up(input.a);
            on_demo_input(win::WM_KEYUP, static_cast<win::WPARAM>(input.a), 0);
            break;
        case DemoCommand::character:
            if (widgets)
                widgets->key_char(static_cast<wchar_t>(input.a));
            on_demo_input(win::WM_CHAR, static_cast<win::WPARAM>(input.a), 0);
            break;
        case DemoCommand::close:
            // Unlike a real close, this one leaves m_closed_by_window unset, so the registry calls
            // made while ending still take their results from the recording.
            shutdown();
            break;
        case DemoCommand::mouse_enter:
            m_mouse_in = true;
            update_cursor();
            break;
        case DemoCommand::mouse_leave:
            if (widgets)
                widgets->mouse_exit(m_demo_last_x, m_demo_last_y);
            m_mouse_in = false;
            update_cursor();
            break;
        case DemoCommand::loading_completed:
            m_demo_loading_completed = true;
            break;
        case DemoCommand::mouse_wheel:
            if (widgets)
                widgets->mouse_wheel(input.a);
            // The steps go back into the high word in units of 120, as Windows sends them. The
            // 16-bit cast keeps the sign: -1 becomes 0xFF88, which wheel_steps_ reads as -1 again.
            on_demo_input(win::WM_MOUSEWHEEL,
                          static_cast<win::WPARAM>(static_cast<std::uint16_t>(input.a * 120)) << 16,
                          demo_client_point_());
            break;
        case DemoCommand::display_mode:
            // Only the two fields change here; the screen mode itself is not switched.
            m_windowed = input.a != 0;
            m_refresh_rate = input.b;
            break;
        default:
            break;
        }
    }
}

// Works out the focus from activation and the minimised state and acts only when it changes. It
// can therefore be called after any event that may affect either, and mute and unmute stay paired.
void LumoAppBase::rehup_focus() {
    bool focus = m_active && !m_minimised;
    if (focus == m_has_focus)
        return;
    // Set before the callbacks, so that a nested call from one of them finds the new state and
    // returns.
    m_has_focus = focus;
    if (focus) {
        if (m_mute_on_lost_focus)
            unmute(true);
        if (m_widget_manager)
            m_widget_manager->app_got_focus();
        on_got_focus();
    } else {
        if (m_mute_on_lost_focus)
            mute(true);
        if (m_widget_manager)
            m_widget_manager->app_lost_focus();
        on_lost_focus();
        // The release of a held button may now go to another window, so capture and the held
        // buttons are given up here; otherwise a widget could stay pressed.
        win::ReleaseCapture();
        if (m_widget_manager)
            m_widget_manager->release_held_buttons();
    }
}

// Key states are held twice, by the widget manager and in the two flags that window_proc keeps,
// and both must be cleared together.
void LumoAppBase::clear_keys() {
    if (m_widget_manager)
        m_widget_manager->m_keys_down.fill(false);
    m_ctrl_down = false;
    m_alt_down = false;
}

// Hands the widget over for later deletion, since it may still be in use by the code that is
// running. The present update depth is kept with it; the caller must not delete the widget itself.
void LumoAppBase::safe_delete(Widget* object) {
    m_safe_deletes.push_back(SafeDelete{m_update_app_depth, object});
}

void LumoAppBase::process_safe_deletes() {
    for (auto it = m_safe_deletes.begin(); it != m_safe_deletes.end();) {
        // A widget goes only when the updates are no deeper than when it was handed over: one
        // queued at depth 2 stays while depth 3 runs and is deleted at depth 2 or 1.
        if (it->depth >= m_update_app_depth) {
            Widget* object = it->object;
            // The entry leaves the list before the widget is deleted, so the list never holds a
            // pointer to a destroyed widget.
            it = m_safe_deletes.erase(it);
            delete object;
        } else {
            ++it;
        }
    }
}

} // namespace Lumo
