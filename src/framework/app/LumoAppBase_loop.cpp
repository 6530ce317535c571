// The main loop: message phases, fixed-period updates against the multimedia clock with a capped
// catch-up, a wait for input or the next update where none is due, drawing and presenting only
// what changed, the demo fast-forward and step mode, the present's display recovery, and
// shutdown.
#include "framework/app/LumoAppBase.h"
#include "framework/app/loop_state.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/j2k_file.h"
#include "framework/services/music/MusicInterface.h"
#include "framework/services/sound/SoundManager.h"
#include "framework/services/timing/Profiler.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/debug.h"
#include "platform/sys/clock.h"
#include "platform/sys/thread.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <cmath>
#include <cstdio>

namespace Lumo {

namespace {

// Differences of the millisecond clocks, taken modulo 2^32.
std::int32_t since_(std::uint32_t now, std::uint32_t then) {
    // The signed result keeps the order of two readings across the wrap of the counter: now 5 and
    // then 0xFFFFFFFB give 10, and a time still ahead gives a negative number. It holds for
    // readings less than 2^31 ms apart, about 24 days.
    return static_cast<std::int32_t>(now - then);
}

// Text past 63 characters is cut off by snprintf rather than written beyond the buffer. The
// overload is picked by the argument, so a format with %g needs a double and one with %d an int.
void debug_line_(const char* format, double value) {
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    win::OutputDebugStringA(line);
}

void debug_line_(const char* format, int value) {
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    win::OutputDebugStringA(line);
}

} // namespace

// The one state shared by the loop, drawing, display recovery and the idle watch, built on the
// first call.
LoopState& loop_state() {
    static LoopState state;
    return state;
}

// Blocks until the application has shut down; what follows do_main_loop is the clean-up and the
// statistics. A call after shutdown does nothing.
void LumoAppBase::start() {
    if (m_shutdown)
        return;
    start_cursor_thread();
    if (m_loading_thread_auto_start)
        start_loading_thread();
    if (m_hwnd) {
        win::ShowWindow(m_hwnd, win::SW_SHOWNORMAL);
        win::SetFocus(m_hwnd);
    }
    // Asks for 1 ms timer resolution, on which the short waits between updates depend. The
    // matching timeEndPeriod below must take the same value.
    win::timeBeginPeriod(1);
    std::uint32_t start_time = win::timeGetTime();
    m_loop_running = true;
    // Idle time is counted from here until the idle watch obtains a real time of last input.
    m_last_input_time = start_time;
    m_last_timer_tick = start_time;

    do_main_loop();

    process_safe_deletes();
    m_loop_running = false;
    wait_for_loading_thread();

    debug_line_("Seconds       = %g\r\n", since_(win::timeGetTime(), start_time) / 1000.0);
    debug_line_("Sleep Count   = %d\r\n", m_sleep_count);
    debug_line_("Update Count  = %d\r\n", m_update_count);
    debug_line_("Draw Count    = %d\r\n", m_draw_count);
    debug_line_("Draw Time     = %d\r\n", m_draw_time);
    debug_line_("Screen Blt    = %d\r\n", m_screen_blt_time);
    int measured = m_draw_time + m_screen_blt_time;
    // With no time measured, as when nothing was drawn, the division would be by zero.
    if (measured > 0)
        debug_line_("Avg FPS       = %d\r\n", m_draw_count * 1000 / measured);

    win::timeEndPeriod(1);
    on_loop_ended();
    write_registry_settings();
}

// m_exit_to_top makes UpdateApp return at once, which unwinds nested calls down to this loop. It
// is cleared only here, after which the loop goes on; shutdown() also sets m_shutdown, so then the
// loop ends.
void LumoAppBase::do_main_loop() {
    while (!m_shutdown) {
        if (m_exit_to_top)
            m_exit_to_top = false;
        UpdateApp();
    }
}

// Steps until an update has run (true) or an exit to the top is asked for (false). Steps that only
// take messages, wait or draw do not end it.
bool LumoAppBase::UpdateApp() {
    for (;;) {
        bool updated = false;
        if (!update_app_step(&updated))
            return false;
        if (updated)
            return true;
    }
}

// Runs one phase per call and leaves the next in m_update_app_state: messages, process_one,
// process_two if an update ran, process_done. An ordinary update thus takes three calls, and
// messages are read again before the next one.
bool LumoAppBase::update_app_step(bool* updated) {
    if (updated)
        *updated = false;
    if (m_exit_to_top)
        return false;
    if (m_update_app_state == UpdateAppState::process_done)
        m_update_app_state = UpdateAppState::messages;
    ++m_update_app_depth;
    if (m_update_app_state == UpdateAppState::messages) {
        win::MSG msg;
        // m_shutdown is tested before each message, so one that shuts the application down is the
        // last dispatched here.
        while (!m_shutdown && win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            win::TranslateMessage(&msg);
            win::DispatchMessageW(&msg);
        }
        process_demo();
        while (process_deferred_messages(false)) {
        }
        m_update_app_state = UpdateAppState::process_one;
    } else if (m_step_mode == StepMode::run) {
        // The count is compared because the result of update_frame is also true for the
        // process_two pass, which finishes an update without running a new one.
        int count = m_update_count;
        update_frame(true);
        if (updated)
            *updated = m_update_count != count;
    } else if (m_step_mode == StepMode::stopped_after_step) {
        win::Sleep(static_cast<win::DWORD>(m_frame_time));
        m_update_app_state = UpdateAppState::process_done;
    } else if (m_step_mode == StepMode::one_step) {
        // The mode changes first, so a single update is tried and drawn, and later calls only
        // sleep and read messages until the mode is set again.
        m_step_mode = StepMode::stopped_after_step;
        try_update();
        update_fraction(1.0f);
        draw_dirty();
    }
    --m_update_app_depth;
    return true;
}

// One pass of the timed loop: it runs an update, finishes one, draws or waits. The result is true
// for the first two; the argument is not used.
bool LumoAppBase::update_frame(bool) {
    // Carries out a shutdown that another thread could only request.
    if (m_shutdown_requested)
        shutdown();
    // A multiplier of 2 turns a frame time of 10 ms into a period of 5 ms. The value is used only
    // past the test below that turns away multipliers of zero or less.
    double period = m_frame_time / m_update_multiplier;

    if (m_playing_demo) {
        if (m_update_count < m_demo_target_update || m_demo_fast_forward) {
            if (!m_demo_muted && !m_demo_step_draw) {
                m_demo_muted = true;
                mute(true);
            }
            while (m_update_count < m_demo_target_update || m_demo_fast_forward) {
                // Time spent fast-forwarding must not count as owed, or normal play would begin
                // with a burst of catch-up updates.
                reset_timing();
                int count = m_update_count;
                if (try_update()) {
                    process_safe_deletes();
                    update_fraction(1.0f);
                    process_safe_deletes();
                }
                // With no update run, the count cannot advance, and staying in this loop would
                // only repeat the refusal.
                if (m_update_count == count)
                    return false;
                std::uint32_t ticks = win::GetTickCount();
                // Fast-forward draws about once a second, or at once for a demo step, so that most
                // of the time goes to updates.
                if (since_(ticks, loop_state().last_fast_forward_present) > 999 ||
                    m_demo_step_draw) {
                    m_demo_step_draw = false;
                    loop_state().last_fast_forward_present = ticks;
                    draw_dirty();
                    return false;
                }
            }
        }
        // Fast-forward is over. Sounds started while muted are stopped before the volume returns,
        // or they would all be heard at once.
        if (m_demo_muted) {
            m_demo_muted = false;
            if (m_sound_manager)
                m_sound_manager->stop_all_sounds();
            unmute(true);
        }
    }

    bool updated = false;
    if (m_paused || m_update_multiplier <= 0) {
        // The pass is done, so that the next one takes the messages and demo records again.
        if (m_update_app_state == UpdateAppState::process_one ||
            m_update_app_state == UpdateAppState::process_two)
            m_update_app_state = UpdateAppState::process_done;
        // The plain frame time is used because the period has no meaning when the multiplier is
        // zero.
        wait_for_update_(m_frame_time);
    } else {
        update_pending_time();
        if (m_update_app_state == UpdateAppState::process_one) {
            // Counts passes since the last one without an update. At a multiplier of 1, ten
            // updates may run back to back and the eleventh pass draws, even if more are due; at
            // 0.25 the limit is ceil(2.5), so three. Before loading has completed no draw is
            // forced this way.
            ++m_non_draw_count;
            // The count includes this pass: a draw follows every ceil(10 x multiplier)th update.
            bool draw_due =
                m_non_draw_count > static_cast<int>(std::ceil(10 * m_update_multiplier)) &&
                m_loaded;
            // A refused update (the idle suspension) is no update: the pass goes on to the draw,
            // whose idle watch ends the suspension, and then back to the messages. Counted as one,
            // it would keep the loop here for ever while the loading has not completed.
            if (!draw_due && period <= m_pending_time) {
                if (try_update()) {
                    m_update_app_state = UpdateAppState::process_two;
                    updated = true;
                }
                // Set even when the update was refused: without it the pass would wait below and
                // never reach draw_dirty, where the idle watch runs.
                m_has_pending_draw = true;
            }
        } else if (m_update_app_state == UpdateAppState::process_two) {
            // Set before update_fraction, so that a step nested inside it would begin with the
            // messages instead of repeating this block.
            m_update_app_state = UpdateAppState::process_done;
            process_safe_deletes();
            update_fraction(1.0f);
            process_safe_deletes();
            // Only one period is taken off, so the remainder carries over: 25 ms pending at a
            // period of 10 leaves 15, and another update is due at once.
            m_pending_time -= period;
            updated = true;
        }
        if (!updated) {
            m_update_app_state = UpdateAppState::process_done;
            m_non_draw_count = 0;
            if (!m_has_pending_draw) {
                // Nothing to do before the next update: the rest of the period is waited out.
                const double due_in = period - m_pending_time;
                // An update refused while due (the idle suspension) waits a whole period.
                wait_for_update_(due_in > 0 ? due_in : period);
                return false;
            }
            // draw_dirty clears m_has_pending_draw on each of its paths, so the passes that follow
            // wait until an update sets it again.
            draw_dirty();
            // While the idle suspension holds there is nothing to update or draw: the loop waits
            // a period between its looks at the messages instead of spinning until it ends.
            if (loop_state().idle_suspended)
                wait_for_update_(period);
        }
    }
    process_safe_deletes();
    return updated;
}

// Returns when the time is up or as soon as input arrives, so messages are not held back. A period
// of 16.67 ms with 4 pending gives 12.67, waited as 13.
void LumoAppBase::wait_for_update_(double milliseconds) {
    ++m_sleep_count;
    // Whole milliseconds, rounded up: a wait that ends short of the update finds it not due yet.
    win::MsgWaitForMultipleObjects(
        0, nullptr, win::FALSE, static_cast<win::DWORD>(std::ceil(milliseconds)), win::QS_ALLINPUT);
}

// Runs at most one update and tells whether it did. It also makes the change to the loaded state,
// which must happen on this thread and between updates.
bool LumoAppBase::try_update() {
    if (loop_state().idle_suspended)
        return false;
    if (m_playing_demo) {
        // In playback the end of loading takes effect only when the thread has finished and the
        // demo has reached its own loading record, so it falls at the recorded update.
        if (m_loading_thread_completed && !m_loaded && m_demo_loading_completed) {
            m_loaded = true;
            win::SetThreadPriority(win::GetCurrentThread(), win::THREAD_PRIORITY_NORMAL);
            m_loading_priority_boost = false;
            on_loading_completed();
        }
        // Updates are held while the demo says loading is complete but the thread is still busy,
        // and while the count stands at the update of the next demo record.
        if (m_loaded == m_demo_loading_completed && m_update_count != m_demo_record_update) {
            run_update();
            return true;
        }
        return false;
    }
    if (m_loading_thread_completed && !m_loaded) {
        win::SetThreadPriority(win::GetCurrentThread(), win::THREAD_PRIORITY_NORMAL);
        // Set before the callback, so that on_loading_completed finds the application loaded and
        // this branch cannot be taken twice.
        m_loaded = true;
        m_loading_priority_boost = false;
        on_loading_completed();
        if (m_recording_demo) {
            // Written before run_update, so that the record comes ahead of the first update made
            // in the loaded state.
            begin_demo_record();
            write_demo_empty(m_demo_buffer, DemoCommand::loading_completed);
        }
    }
    run_update();
    return true;
}

// The count rises first, so widgets already see the number of the update being run. While
// minimised the widgets stand still, but counting, music and sound go on.
void LumoAppBase::run_update() {
    ++m_update_count;
    if (!m_minimised && m_widget_manager)
        m_widget_manager->update_widgets();
    clean_shared_images();
    if (m_music_interface)
        m_music_interface->update();
    if (m_sound_manager)
        m_sound_manager->update();
}

// Adds the time since the last reading to what is owed to updates. A last time of zero means no
// reading yet, so the first call only sets the base.
void LumoAppBase::update_pending_time() {
    std::uint32_t now = win::timeGetTime();
    if (m_last_time != 0) {
        m_pending_time += since_(now, m_last_time);
        // After a stall of five seconds at a period of 10 ms, 20 updates are owed rather than 500.
        if (m_pending_time > 200)
            m_pending_time = 200;
    }
    m_last_time = now;
}

void LumoAppBase::reset_timing() {
    m_last_time = win::timeGetTime();
    m_pending_time = 0;
}

void LumoAppBase::reset_frame_stats() {
    m_frame_triangles = 0;
    m_frame_pixels = 0;
    m_frame_texels = 0;
    m_frame_draw_calls = 0;
    // Peaks cover 100 draw passes and then start afresh. The current pass still counts, since
    // draw_dirty raises them after this reset.
    if (--m_peak_countdown <= 0) {
        m_peak_countdown = 100;
        m_peak_triangles = 0;
        m_peak_pixels = 0;
        m_peak_texels = 0;
        m_peak_draw_calls = 0;
    }
}

// Draws what changed and presents it; false means the present was skipped. The order matters: a
// lost display is dealt with first, then the idle watch, then widgets, overlays and the present.
bool LumoAppBase::draw_dirty() {
    Profiler::Nesting nesting;
    LoopState& state = loop_state();
    // Nothing is drawn while the display is lost; redraw is called only to present or to attempt
    // the recovery.
    if (state.display_lost) {
        redraw(nullptr);
        m_has_pending_draw = false;
        m_last_draw_skipped = true;
        return false;
    }
    if (m_show_fps) {
        if (m_fps_overlay_kind == 0)
            draw_fps_overlay();
        else if (m_fps_overlay_kind == 1)
            draw_mouse_overlay(m_widget_manager ? m_widget_manager->m_last_mouse_x : 0,
                               m_widget_manager ? m_widget_manager->m_last_mouse_y : 0);
        if (m_playing_demo)
            draw_demo_overlay();
    }
    std::uint32_t start = win::timeGetTime();
    // Comes before the suspension test below, because this call is what can end the suspension.
    if (since_(start, state.last_idle_watch) > 1000) {
        state.last_idle_watch = start;
        idle_watch(start);
    }
    if (state.idle_suspended) {
        m_has_pending_draw = false;
        m_last_draw_skipped = true;
        return false;
    }
    // While set, redraw returns at once, so a call made from inside the widgets' drawing cannot
    // present a half-drawn frame.
    m_drawing = true;
    reset_frame_stats();
    bool drew = m_widget_manager && m_widget_manager->draw_screen();
    if (m_frame_triangles > m_peak_triangles)
        m_peak_triangles = m_frame_triangles;
    if (m_frame_pixels > m_peak_pixels)
        m_peak_pixels = m_frame_pixels;
    if (m_frame_texels > m_peak_texels)
        m_peak_texels = m_frame_texels;
    if (m_frame_draw_calls > m_peak_draw_calls)
        m_peak_draw_calls = m_frame_draw_calls;
    m_drawing = false;

    std::uint32_t now = win::timeGetTime();
    // An unchanged screen is still presented if the last present is a second old or a draw is
    // forced. The second condition is the spacing set during loading, which even a forced draw
    // respects.
    if ((!drew && since_(now, m_last_present_time) < 1000 && !m_force_draw) ||
        since_(now, m_next_draw_time) < 0) {
        m_has_pending_draw = false;
        m_last_draw_skipped = true;
        return false;
    }
    m_last_draw_skipped = false;
    ++m_draw_count;
    m_draw_time += since_(win::timeGetTime(), start);

    if (m_show_fps)
        draw_overlay_images_();
    if (DDImage* screen = m_display ? m_display->get_screen_image() : nullptr) {
        Graphics over(screen);
        draw_over_frame(over);
    }

    std::uint32_t before_present = win::timeGetTime();
    m_last_present_time = before_present;
    redraw(nullptr);
    m_frame_presented = true;
    update_pending_time();
    m_screen_blt_time = since_(win::timeGetTime(), before_present);

    now = win::timeGetTime();
    if (m_loading_thread_started && !m_loading_thread_completed) {
        int spent = since_(now, start);
        // While loading, the next present is set at least 50 ms after the previous mark: 5 ms
        // spent gives 50, 20 ms gives 55. A mark already passed is moved up to now, so missed
        // slots do not pile up.
        m_next_draw_time += static_cast<std::uint32_t>((spent > 15 ? spent : 15) + 35);
        if (since_(now, m_next_draw_time) >= 0)
            m_next_draw_time = now;
    } else {
        m_next_draw_time = now;
    }
    m_has_pending_draw = false;
    m_force_draw = false;
    return true;
}

// Empty by default. It is called after widgets and overlays and just before the present, so
// whatever is drawn here lies on top.
void LumoAppBase::draw_over_frame(Graphics&) {}

// Places the overlays in the lower right corner, 10 pixels from the edges, with the demo's time 5
// pixels above the statistics. On a screen 600 high with images 96 and 16 high, the tops are at
// 494 and 473. Without the statistics image neither is drawn.
void LumoAppBase::draw_overlay_images_() {
    DDImage* screen = m_display ? m_display->get_screen_image() : nullptr;
    if (!screen || !m_fps_overlay_image)
        return;
    Graphics graphics(screen);
    int width = screen->get_width();
    int height = screen->get_height();
    int fps_height = m_fps_overlay_image->get_height();
    graphics.draw_image(m_fps_overlay_image, width - m_fps_overlay_image->get_width() - 10,
                        height - fps_height - 10);
    if (m_playing_demo && m_demo_overlay_image)
        graphics.draw_image(m_demo_overlay_image, width - m_demo_overlay_image->get_width() - 10,
                            height - fps_height - m_demo_overlay_image->get_height() - 15);
}

// Presents the screen image; when that fails, marks the display lost and may rebuild it. The
// rectangle is ignored and the whole screen is presented.
void LumoAppBase::redraw(const win::RECT*) {
    LoopState& state = loop_state();
    if (m_drawing || m_shutdown || state.idle_suspended || !m_display)
        return;
    if (m_display->redraw(nullptr)) {
        if (state.display_lost) {
            state.display_lost = false;
            state.last_recovery_attempt = 0;
        }
        return;
    }
    state.display_lost = true;
    bool minimised = (m_hwnd && win::IsIconic(m_hwnd)) || m_minimised;
    std::uint32_t ticks = win::GetTickCount();
    // An active application tries at each call, an inactive one only in a window and at most about
    // once a second, and a minimised one not at all.
    bool attempt =
        !minimised &&
        (m_active || (since_(ticks, state.last_recovery_attempt) > 1000 && m_running_windowed));
    if (!attempt)
        return;
    state.last_recovery_attempt = ticks;
    // The widgets must not keep the old screen image while the display is set up again; they get
    // the current one below once that has succeeded.
    if (m_widget_manager)
        m_widget_manager->m_image = nullptr;
    int full_width = win::GetSystemMetrics(win::SM_CXSCREEN);
    int full_height = win::GetSystemMetrics(win::SM_CYSCREEN);
    // A window as large as the desktop in either direction counts as not fitting: 800 by 600 fails
    // on a desktop of 800 by 600.
    if (m_windowed && (m_width >= full_width || m_height >= full_height)) {
        if (m_force_windowed) {
            popup_fatal_error_w(get_string("PLEASE_SET_COLOR_DEPTH",
                                           L"Please set your desktop color depth to 16 bit."));
            shutdown();
        } else {
            m_force_fullscreen = true;
            switch_screen_mode(false, true, false);
        }
        return;
    }
    // The whole display start again: hooks, refresh rate, viewport, mouse rectangles, demo record.
    std::int32_t result = init_display();
    if (result == DDInterface::RESULT_INVALID_COLORDEPTH && m_windowed) {
        if (m_active) {
            switch_screen_mode(false, true, false);
            m_force_fullscreen = true;
        }
        return;
    }
    // display_lost stays set, so a later draw comes back here and tries again.
    if (result != DDInterface::RESULT_OK)
        return;
    // Images are restored before the widgets are marked for a full redraw. display_lost is still
    // set at this point; the next successful present clears it, and normal drawing resumes after
    // that.
    reinit_images();
    if (m_widget_manager) {
        m_widget_manager->m_image = m_display->get_screen_image();
        m_widget_manager->mark_all_dirty();
    }
}

// May be called from any thread, but the work is done on the main one: other threads leave a
// request that update_frame picks up. A main thread id of zero counts as not yet known, and the
// caller proceeds.
void LumoAppBase::shutdown() {
    if (m_main_thread_id != 0 && m_main_thread_id != win::GetCurrentThreadId()) {
        m_shutdown_requested = true;
        return;
    }
    if (m_shutdown)
        return;
    // Both flags are set before the rest: the first unwinds nested UpdateApp calls, the second
    // ends the main loop and stops redraw. A second call returns above.
    m_exit_to_top = true;
    m_shutdown = true;
    on_shutdown();
    // The volumes saved for the time of the demo are put back before the settings are written
    // below.
    if (m_playing_demo) {
        set_music_volume(m_saved_music_volume);
        set_sfx_volume(m_saved_sfx_volume);
    }
    // Waits for the cursor thread to report its end before joining it, so this call blocks for as
    // long as that thread runs.
    while (m_cursor_thread_running)
        win::Sleep(10);
    join_cursor_thread_();
    if (m_music_interface)
        m_music_interface->stop_all_music();
    // Only a full-screen run has changed the display mode, so a windowed one has nothing to
    // restore.
    if (!m_running_windowed && m_display && m_display->m_dd)
        m_display->m_dd->RestoreDisplayMode();
    if (m_hwnd)
        win::ShowWindow(m_hwnd, win::SW_HIDE);
    if (m_registry_read)
        write_registry_settings();
    ImageLib::free_j2k_codec();
}

} // namespace Lumo
