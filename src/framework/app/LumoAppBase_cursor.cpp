// The framework's two threads and the mouse cursor: the cursor thread that keeps the drawn cursor
// moving between frames, the loading thread, and the choice of the shown cursor.
#include "framework/app/LumoAppBase.h"

#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/services/values/CriticalSection.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/core/com.h"
#include "platform/core/debug.h"
#include "platform/sys/clock.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/thread.h"
#include "platform/win32/cursor.h"
#include "platform/win32/window_geometry.h"

#include <array>
#include <cstdio>
#include <exception>
#include <string>

namespace Lumo {

namespace {

// The two cursors' shapes: '#' black, '.' white, ' ' transparent.
using CursorArt = const char* const[32];
// Each row must be 32 characters long, because planes_of_ reads 32 from it without looking for an
// end. The hot spot set in make_cursors_, column 11 of row 4, lies on the tip of the finger.
const CursorArt k_hand_art = {
    "                                ", "                                ",
    "                                ", "                                ",
    "          ####                  ", "          #..#                  ",
    "          #..#                  ", "          #..#                  ",
    "          #..#                  ", "          #..####               ",
    "          #..#..####            ", "          #..#..#..####         ",
    "          #..#..#..#..#         ", "          #..#..#..#..#         ",
    "          #..#..#..#..#         ", "     ##  #......#..#..#         ",
    "     #.# #.........#..#         ", "     #..#.............#         ",
    "      #...............#         ", "      #...............#         ",
    "       #..............#         ", "       ##.............#         ",
    "         #............#         ", "         #............#         ",
    "         #............#         ", "          #..........#          ",
    "          #..........#          ", "          ############          ",
    "                                ", "                                ",
    "                                ", "                                ",
};
// The hot spot, column 15 of row 10, lies on the top edge of the closed hand.
const CursorArt k_dragging_art = {
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
    "             #######            ", "          ####..#..####         ",
    "          #..#..#..#..#         ", "          #..#..#..#..#         ",
    "        ##.............#        ", "      ##...............#        ",
    "      #................#        ", "      #................#        ",
    "      #................#        ", "      ##...............#        ",
    "        #..............#        ", "        #..............#        ",
    "        #..............#        ", "        #..............#        ",
    "         #............#         ", "         #............#         ",
    "         ##############         ", "                                ",
    "                                ", "                                ",
    "                                ", "                                ",
};

// The 128-byte AND and XOR planes of a 32 × 32 shape.
struct CursorPlanes {
    // One bit per pixel, 4 bytes per row and 32 rows make 128 bytes; the leftmost pixel is the
    // high bit of its byte.
    win::BYTE and_plane[128];
    win::BYTE xor_plane[128];
};

// Windows combines the planes with the screen: AND 0 with XOR 0 gives black, AND 0 with XOR 1
// white, and AND 1 with XOR 0 leaves the screen as it is. Both planes start as zeros, so '#' needs
// no bit set.
CursorPlanes planes_of_(const CursorArt& art) {
    CursorPlanes planes{};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const char pixel = art[y][x];
            // For x = 13 and y = 10 this is byte 41 and bit 0x04.
            const int byte = y * 4 + x / 8;
            const auto bit = static_cast<win::BYTE>(0x80 >> (x % 8));
            if (pixel == ' ')
                planes.and_plane[byte] |= bit;
            else if (pixel == '.')
                planes.xor_plane[byte] |= bit;
        }
    }
    return planes;
}

win::HCURSOR make_cursor_(const CursorArt& art, int hot_x, int hot_y) {
    const CursorPlanes planes = planes_of_(art);
    return win::CreateCursor(nullptr, hot_x, hot_y, 32, 32, planes.and_plane, planes.xor_plane);
}

} // namespace

// The old handles are overwritten without being destroyed, so destroy_cursors_ has to run before a
// second call.
void LumoAppBase::make_cursors_() {
    m_hand_cursor = make_cursor_(k_hand_art, 11, 4);
    m_dragging_cursor = make_cursor_(k_dragging_art, 15, 10);
}

// Goes through pointers to the members so that the members themselves become null, which makes a
// repeated call do nothing.
void LumoAppBase::destroy_cursors_() {
    for (win::HCURSOR* cursor : {&m_hand_cursor, &m_dragging_cursor}) {
        if (*cursor)
            win::DestroyCursor(*cursor);
        *cursor = nullptr;
    }
}

// --- The cursor.

win::HCURSOR LumoAppBase::table_cursor_(int number) const {
    using namespace cursor_number;
    // The two drawn cursors belong to this object. If their creation failed the result is null,
    // which SetCursor takes as no pointer.
    if (number == hand)
        return m_hand_cursor;
    if (number == dragging)
        return m_dragging_cursor;
    if (number == none || number == always_image)
        return nullptr;
    // The system's shapes by number; the arrow for any number without one.
    static const std::array<win::LPCWSTR, count> k_system_shapes = {
        win::IDC_ARROW,   nullptr,           nullptr,         win::IDC_IBEAM,    win::IDC_HAND,
        win::IDC_SIZEALL, win::IDC_SIZENESW, win::IDC_SIZENS, win::IDC_SIZENWSE, win::IDC_SIZEWE,
        win::IDC_WAIT,    nullptr,           nullptr};
    // The range is tested before the table is indexed; a number outside it and a null entry both
    // end up as the arrow.
    const bool shaped = number >= 0 && number < count && k_system_shapes[number];
    // Cursors loaded this way are shared by the system and must not be destroyed, unlike the two
    // made from the art.
    return win::LoadCursorW(nullptr, shaped ? k_system_shapes[number] : win::IDC_ARROW);
}

// Chooses who shows the cursor: the display, which draws an image into the frame, or the system
// pointer. Each path sets both sides, so that an earlier choice does not linger. A true result
// from set_cursor_image leads to a forced draw.
void LumoAppBase::update_cursor() {
    if (!m_display)
        return;
    // After a fatal error, or with the mouse outside, the plain arrow is shown whatever cursor
    // number is set.
    if (m_fatal_error || !m_mouse_in) {
        win::SetCursor(win::LoadCursorW(nullptr, win::IDC_ARROW));
        if (m_display->set_cursor_image(nullptr))
            m_force_draw = true;
        return;
    }
    const int number = m_cursor_num;
    Image* image =
        number >= 0 && number < cursor_number::count ? m_cursor_images[number].get() : nullptr;
    // Having an image is not enough: without a replay, custom cursors or the number always_image,
    // the system pointer is used in its place.
    if (image && (m_playing_demo || m_custom_cursors || number == cursor_number::always_image)) {
        if (m_display->set_cursor_image(image))
            m_force_draw = true;
        if (m_playing_demo) {
            // The real pointer shows where the replayed one is not.
            win::POINT point{};
            win::RECT client{};
            win::GetCursorPos(&point);
            win::ScreenToClient(m_hwnd, &point);
            win::GetClientRect(m_hwnd, &client);
            // The right and bottom edges of a client rectangle lie just outside it, hence the
            // strict comparisons.
            const bool inside = point.x >= client.left && point.y >= client.top &&
                                point.x < client.right && point.y < client.bottom;
            win::SetCursor(win::LoadCursorW(nullptr, inside ? win::IDC_HAND : win::IDC_ARROW));
        } else {
            win::SetCursor(nullptr); // the display draws the image
        }
        return;
    }
    // An override cursor takes precedence over the numbered one, but not over the arrow or the
    // image chosen above.
    win::SetCursor(m_override_cursor ? m_override_cursor : table_cursor_(number));
    if (m_display->set_cursor_image(nullptr))
        m_force_draw = true;
}

// --- The cursor thread.

void LumoAppBase::start_cursor_thread() {
    // The exchange tests and sets the flag in one step, so of several callers just one goes on to
    // create the thread.
    if (m_cursor_thread_running.exchange(true))
        return;
    // The calling thread is raised to the same priority that the cursor thread gives itself.
    win::SetThreadPriority(win::GetCurrentThread(), win::THREAD_PRIORITY_ABOVE_NORMAL);
    m_cursor_thread = win::CreateThread(nullptr, 0, &cursor_thread_entry_, this, 0, nullptr);
    // Clearing the flag lets a later call try again.
    if (!m_cursor_thread)
        m_cursor_thread_running = false;
}

win::DWORD LumoAppBase::cursor_thread_entry_(void* self) {
    auto* app = static_cast<LumoAppBase*>(self);
    win::CoInitialize(nullptr);
    win::SetThreadPriority(win::GetCurrentThread(), win::THREAD_PRIORITY_ABOVE_NORMAL);
    // Kept across the passes, so that each can compare the mouse with the position last drawn or
    // sent.
    CursorTrack track;
    // Nothing escapes the thread: an error ends it with a debugger line, as an end of the cursor
    // thread leaves the cursor where the frames draw it.
    try {
        // The loop looks at the two flags between passes, so an end is noticed after the current
        // pass and its 10 ms sleep.
        while (!app->m_shutdown && !app->m_threads_ending) {
            app->cursor_thread_pass(track);
            win::Sleep(10);
        }
    } catch (const std::exception& error) {
        win::OutputDebugStringA(
            (std::string("Cursor thread ended by an exception: ") + error.what() + "\r\n").c_str());
    } catch (...) {
        win::OutputDebugStringA("Cursor thread ended by an exception\r\n");
    }
    // Reached after a normal end and after a caught exception alike, so the CoInitialize above
    // stays paired.
    win::CoUninitialize();
    app->m_cursor_thread_running = false;
    return 0;
}

// One look at the mouse. If it has moved since the last drawn position, the cursor is either drawn
// at once, when frames are overdue, or left for the next present.
void LumoAppBase::cursor_thread_pass(CursorTrack& track) {
    DDInterface* display = m_display;
    if (!display)
        return;
    int x = 0;
    int y = 0;
    // In a replay the cursor follows the recorded mouse, not the real one.
    if (m_playing_demo) {
        x = m_demo_last_x;
        y = m_demo_last_y;
    } else {
        win::POINT point{};
        win::GetCursorPos(&point);
        win::ScreenToClient(m_hwnd, &point);
        x = point.x;
        y = point.y;
        if (m_widget_manager)
            m_widget_manager->remap_mouse(x, y);
    }
    std::uint32_t period = 0;
    {
        // Init rewrites the period and a present the drawn position, both under the lock.
        CriticalSectionLock guard(display->m_lock);
        period = display->m_millis_per_frame + 5;
        // Once frames are presented, the position on the screen is the one the last present drew,
        // so it replaces what this thread remembers.
        if (m_frame_presented) {
            track.x = display->m_cursor_drawn_x;
            track.y = display->m_cursor_drawn_y;
            track.sent = true;
        }
    }
    if (track.sent && x == track.x && y == track.y)
        return;
    const std::uint32_t now = win::GetTickCount();
    // The signed difference stays right when the tick count wraps, and is negative while the next
    // draw lies ahead. With 10 ms per frame the period is 15: a draw 20 ms overdue sends the
    // cursor directly, one 5 ms overdue does not.
    if (static_cast<std::int32_t>(now - m_next_draw_time) > static_cast<std::int32_t>(period)) {
        display->set_cursor_pos(x, y);
        track.x = x;
        track.y = y;
        track.sent = true;
    } else {
        // The next present draws it there.
        display->m_cursor_x = x;
        // The track is left unchanged, so if the present does not come, a later pass still sees
        // the move and sends it itself.
        display->m_cursor_y = y;
    }
}

// Waits without a limit, so m_shutdown or m_threads_ending must be set first, and the cursor
// thread must not call this itself.
void LumoAppBase::join_cursor_thread_() {
    if (!m_cursor_thread)
        return;
    win::WaitForSingleObject(m_cursor_thread, win::INFINITE);
    win::CloseHandle(m_cursor_thread);
    m_cursor_thread = nullptr;
}

// --- The loading thread.

void LumoAppBase::start_loading_thread() {
    if (m_loading_thread_started)
        return;
    m_loading_priority_boost = true;
    win::SetThreadPriority(win::GetCurrentThread(), win::THREAD_PRIORITY_ABOVE_NORMAL);
    // Set before the thread exists and not taken back on failure, so loading is started at most
    // once.
    m_loading_thread_started = true;
    m_loading_thread = win::CreateThread(nullptr, 0, &loading_thread_entry_, this, 0, nullptr);
    // Without a thread nothing loads, and nothing would ever report the loading done.
    if (!m_loading_thread)
        m_loading_thread_completed = true;
}

// Nothing escapes the thread: an error ends the loading, reported on the debugger output, and
// the loading counts as completed so that nobody waits for it for ever.
win::DWORD LumoAppBase::loading_thread_entry_(void* self) {
    auto* app = static_cast<LumoAppBase*>(self);
    try {
        app->load_in_thread();
    } catch (const std::exception& error) {
        win::OutputDebugStringA(
            (std::string("Loading thread ended by an exception: ") + error.what() + "\r\n")
                .c_str());
    } catch (...) {
        win::OutputDebugStringA("Loading thread ended by an exception\r\n");
    }
    char line[64];
    // The unsigned subtraction gives the right time even if the tick count wrapped during loading.
    std::snprintf(line, sizeof line, "Resource Loading Time: %d\r\n",
                  static_cast<int>(win::GetTickCount() - app->m_time_loaded));
    win::OutputDebugStringA(line);
    app->m_loading_thread_completed = true;
    return 0;
}

// The loading is waited for before the ending flag is set, so the cursor thread keeps following
// the mouse until the loading is done.
void LumoAppBase::end_threads() {
    wait_for_loading_thread();
    m_threads_ending = true;
    join_cursor_thread_();
}

// The completed flag is set shortly before the thread returns, so the polling is followed by a
// wait on the handle itself before it is closed. A null handle means the thread was not started,
// could not be created or has already been joined.
void LumoAppBase::wait_for_loading_thread() {
    while (m_loading_thread_started && !m_loading_thread_completed)
        win::Sleep(20);
    if (!m_loading_thread)
        return;
    win::WaitForSingleObject(m_loading_thread, win::INFINITE);
    win::CloseHandle(m_loading_thread);
    m_loading_thread = nullptr;
}

} // namespace Lumo
