// The SDL backend in CI: its event translation with constructed events, and the real window
// path on SDL's offscreen video driver (no X server needed).
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/sdl_cursor.h"
#include "platform/backend/sdl/sdl_events.h"
#include "platform/ddraw/desktop.h"
#include "platform/sys/clock.h"
#include "platform/win32/cursor.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// SDL's video and audio drivers keep some memory until the process ends; what they hold is
// theirs, not a leak of ours.
#define SDL_ALLOCATIONS_ARE_NOT_LEAKS __lsan::ScopedDisabler sdl_allocations
#else
#define SDL_ALLOCATIONS_ARE_NOT_LEAKS
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using win::input::InputKind;
using win::input::InputRecord;

SDL_Event key_event(Uint32 type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    return event;
}

SDL_Event button_event(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event window_event(Uint8 which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    return event;
}

TEST(SdlEvents, KeysButtonsAndWindowEventsBecomeTheirRecords) {
    struct Case {
        const char* what;
        SDL_Event event;
        InputKind kind;
        int key_number, button, x, y;
    };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 320;
    motion.motion.y = 200;
    const Case cases[] = {
        {"key down", key_event(SDL_KEYDOWN, SDL_SCANCODE_A), InputKind::key_down, SDL_SCANCODE_A, 0,
         0, 0},
        {"key up", key_event(SDL_KEYUP, SDL_SCANCODE_F10), InputKind::key_up, SDL_SCANCODE_F10, 0,
         0, 0},
        {"motion", motion, InputKind::mouse_move, 0, 0, 320, 200},
        {"left down", button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
         InputKind::button_down, 0, 0, 10, 20},
        {"right up", button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 11, 21),
         InputKind::button_up, 0, 1, 11, 21},
        {"middle down", button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 12, 22),
         InputKind::button_down, 0, 2, 12, 22},
        {"focus gained", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), InputKind::focus_gained, 0, 0,
         0, 0},
        {"focus lost", window_event(SDL_WINDOWEVENT_FOCUS_LOST), InputKind::focus_lost, 0, 0, 0, 0},
        {"leave", window_event(SDL_WINDOWEVENT_LEAVE), InputKind::mouse_leave, 0, 0, 0, 0},
        {"minimised", window_event(SDL_WINDOWEVENT_MINIMIZED), InputKind::minimised, 0, 0, 0, 0},
        {"restored", window_event(SDL_WINDOWEVENT_RESTORED), InputKind::restored, 0, 0, 0, 0},
        {"close", window_event(SDL_WINDOWEVENT_CLOSE), InputKind::close, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        win::SdlPointer pointer;
        InputRecord record;
        ASSERT_TRUE(win::translate_sdl_event(c.event, pointer, &record)) << c.what;
        EXPECT_EQ(record.kind, c.kind) << c.what;
        EXPECT_EQ(record.key_number, c.key_number) << c.what;
        EXPECT_EQ(record.button, c.button) << c.what;
        EXPECT_EQ(record.x, c.x) << c.what;
        EXPECT_EQ(record.y, c.y) << c.what;
    }
}

TEST(SdlEvents, TheWheelTurnsWhereThePointerLastWasAndFlippedWheelsTurnBack) {
    win::SdlPointer pointer;
    InputRecord record;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    ASSERT_TRUE(win::translate_sdl_event(motion, pointer, &record));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_TRUE(win::translate_sdl_event(wheel, pointer, &record));
    EXPECT_EQ(record.kind, InputKind::wheel);
    EXPECT_EQ(record.steps, 2);
    EXPECT_EQ(record.x, 100);
    EXPECT_EQ(record.y, 50);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ASSERT_TRUE(win::translate_sdl_event(wheel, pointer, &record));
    EXPECT_EQ(record.steps, -2);
}

TEST(SdlEvents, QuitClosesAndTextInputGivesNothing) {
    win::SdlPointer pointer;
    InputRecord record;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_TRUE(win::translate_sdl_event(quit, pointer, &record));
    EXPECT_EQ(record.kind, InputKind::close);
    // Characters come from the key-downs through TranslateMessage, never twice.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = 'a';
    EXPECT_FALSE(win::translate_sdl_event(text, pointer, &record));
    SDL_Event exposed = window_event(SDL_WINDOWEVENT_EXPOSED);
    EXPECT_FALSE(win::translate_sdl_event(exposed, pointer, &record));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

TEST(SdlBackend, OpensAWindowOnTheOffscreenDriverPresentsAndTitlesItWithTheWindowText) {
    SDL_ALLOCATIONS_ARE_NOT_LEAKS;
    ScopedVariable driver("SDL_VIDEODRIVER", "offscreen");
    win::SdlBackend sdl;
    win::Backend* previous = win::use_backend(&sdl);
    win::HWND window = win::create_plain_window(0, 0, 64, 48);
    win::SetWindowTextW(window, L"Zorvaline \u00e9cran");
    const bool opened = sdl.open_window(window);
    if (opened) {
        std::vector<std::uint32_t> frame(64 * 48, 0xFF336699u);
        sdl.present(frame.data(), 64, 48);
        EXPECT_EQ(sdl.window_title(), L"Zorvaline \u00e9cran");
        // The title follows the window's text.
        win::SetWindowTextW(window, L"Second title");
        EXPECT_EQ(sdl.window_title(), L"Second title");
        const win::DisplayMode mode = sdl.display_mode();
        EXPECT_GT(mode.width, 0u);
        EXPECT_GT(mode.height, 0u);
        sdl.pump_events();
        sdl.close_window();
        EXPECT_EQ(sdl.window_title(), L"");
    }
    win::use_backend(previous);
    win::destroy_plain_window(window);
    ASSERT_TRUE(opened) << SDL_GetError();
}

// The filled frame shows; presents keep a refresh period
// apart even where the driver's vertical sync does not block; the wait for an event ends with
// the event still queued for the pump.
TEST(SdlBackend, PresentsShowTheFilledFrameKeepToTheRefreshAndTheWaitEndsAtAnEvent) {
    SDL_ALLOCATIONS_ARE_NOT_LEAKS;
    ScopedVariable driver("SDL_VIDEODRIVER", "offscreen");
    win::SdlBackend sdl;
    win::Backend* previous = win::use_backend(&sdl);
    win::HWND window = win::create_plain_window(0, 0, 32, 24);
    const bool opened = sdl.open_window(window);
    std::vector<std::uint32_t> read(32 * 24, 0);
    bool filled = false;
    win::ULONGLONG second_end = 0;
    win::ULONGLONG refresh = 0;
    bool woke = false;
    bool still_queued = false;
    bool timed_out = true;
    int frames = -1;
    std::size_t kept = 1;
    if (opened) {
        filled = sdl.present_filled(32, 24, [](std::uint32_t* rows, int first, int count) {
            for (int i = 0; i < 32 * count; ++i)
                rows[i] = first * 32 + i == 33 ? 0xFFFF0000u : 0xFF336699u;
        });
        refresh = sdl.next_refresh_ns();
        SDL_Renderer* renderer = SDL_GetRenderer(sdl.real_window());
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(), 32 * 4);
        std::vector<std::uint32_t> frame(32 * 24, 0xFF000000u);
        sdl.present(frame.data(), 32, 24);
        second_end = win::monotonic_nanoseconds();

        // Through the layer's present the pixels are not copied on their way, nor kept.
        const int before = win::presented_frame_count();
        win::ddraw_detail::present(32, 24, [](std::uint32_t* rows, int, int count) {
            std::fill(rows, rows + 32 * count, 0xFF00FF00u);
        });
        frames = win::presented_frame_count() - before;
        kept = win::presented_frame().pixels.size();

        // What showing the window queued goes first.
        sdl.pump_events();
        timed_out = sdl.wait_for_event(win::monotonic_nanoseconds() + 2'000'000);
        SDL_Event user{};
        user.type = SDL_USEREVENT;
        SDL_PushEvent(&user);
        woke = sdl.wait_for_event(win::monotonic_nanoseconds() + 60'000'000'000ull);
        still_queued = SDL_HasEvent(SDL_USEREVENT) == SDL_TRUE;
        sdl.pump_events();
        sdl.close_window();
    }
    win::use_backend(previous);
    win::destroy_plain_window(window);
    ASSERT_TRUE(opened) << SDL_GetError();
    EXPECT_TRUE(filled);
    EXPECT_EQ(read[33], 0xFFFF0000u);
    EXPECT_EQ(read[0], 0xFF336699u);
    // The second present waited for the refresh after the first.
    EXPECT_GT(refresh, 0u);
    EXPECT_GE(second_end, refresh);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(kept, 0u);
    EXPECT_FALSE(timed_out);
    EXPECT_TRUE(woke);
    EXPECT_TRUE(still_queued);
}

// A frame finished on another thread waits for the main thread's next look: a main thread
// waiting for events is woken for it, and not a whole wait later.
TEST(SdlBackend, AFrameFinishedOnAnotherThreadEndsTheMainThreadsWait) {
    SDL_ALLOCATIONS_ARE_NOT_LEAKS;
    ScopedVariable driver("SDL_VIDEODRIVER", "offscreen");
    win::SdlBackend sdl;
    win::Backend* previous = win::use_backend(&sdl);
    win::HWND window = win::create_plain_window(0, 0, 32, 24);
    const bool opened = sdl.open_window(window);
    bool woke = false;
    double waited_s = 0;
    std::uint32_t shown[32 * 24] = {};
    if (opened) {
        // What showing the window queued goes first.
        sdl.pump_events();
        for (int i = 0; i < 100 && sdl.wait_for_event(win::monotonic_nanoseconds() + 2'000'000);
             ++i)
            sdl.pump_events();
        std::thread other([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            win::ddraw_detail::present(32, 24, [](std::uint32_t* rows, int, int count) {
                std::fill(rows, rows + 32 * count, 0xFF00FF00u);
            });
        });
        const auto start = std::chrono::steady_clock::now();
        woke = sdl.wait_for_event(win::monotonic_nanoseconds() + 20'000'000'000ull);
        waited_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        other.join();
        // The main thread's look shows it.
        sdl.pump_events();
        win::ddraw_detail::present_pending();
        SDL_Renderer* renderer = SDL_GetRenderer(sdl.real_window());
        if (renderer)
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown, 32 * 4);
        sdl.close_window();
    }
    win::use_backend(previous);
    win::destroy_plain_window(window);
    ASSERT_TRUE(opened) << SDL_GetError();
    EXPECT_TRUE(woke);
    EXPECT_LT(waited_s, 10.0);
    EXPECT_EQ(shown[0], 0xFF00FF00u);
}

// A frame the same as the one shown is not drawn again (the renderer keeps what was put there
// since), a changed one is, and so is the same one after a window event.
TEST(SdlBackend, AnUnchangedFrameIsNotDrawnAgainUnlessAWindowEventCame) {
    SDL_ALLOCATIONS_ARE_NOT_LEAKS;
    ScopedVariable driver("SDL_VIDEODRIVER", "offscreen");
    win::SdlBackend sdl;
    win::Backend* previous = win::use_backend(&sdl);
    win::HWND window = win::create_plain_window(0, 0, 32, 24);
    const bool opened = sdl.open_window(window);
    auto fill_with = [](std::uint32_t colour) {
        return [colour](std::uint32_t* rows, int, int count) {
            std::fill(rows, rows + 32 * count, colour);
        };
    };
    // What the renderer holds after a present, with a marker drawn over it first; filled, or
    // shown where the rows lie (their top bytes not alpha).
    std::vector<std::uint32_t> seen;
    bool in_place = false;
    auto present_over_marker = [&](std::uint32_t colour) {
        SDL_Renderer* renderer = SDL_GetRenderer(sdl.real_window());
        SDL_SetRenderDrawColor(renderer, 0x10, 0x20, 0x30, 255);
        SDL_RenderClear(renderer);
        if (in_place) {
            const std::vector<std::uint32_t> rows(40 * 24, (colour & 0xFFFFFFu) | 0x5A000000u);
            EXPECT_TRUE(sdl.present_rows(rows.data(), 40, 32, 24));
        } else {
            EXPECT_TRUE(sdl.present_filled(32, 24, fill_with(colour)));
        }
        std::uint32_t pixel = 0;
        const SDL_Rect one{5, 5, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        seen.push_back(pixel);
    };
    if (opened) {
        sdl.present_filled(32, 24, fill_with(0xFF336699u));
        sdl.pump_events(); // the window's showing
        present_over_marker(0xFF336699u);
        present_over_marker(0xFF336699u);
        present_over_marker(0xFFCC0000u);
        SDL_Event exposed{};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        exposed.window.windowID = SDL_GetWindowID(sdl.real_window());
        SDL_PushEvent(&exposed);
        sdl.pump_events();
        present_over_marker(0xFFCC0000u);
        in_place = true;
        present_over_marker(0xFF336699u);
        present_over_marker(0xFF336699u);
        present_over_marker(0xFFCC0000u);
        sdl.close_window();
    }
    win::use_backend(previous);
    win::destroy_plain_window(window);
    ASSERT_TRUE(opened) << SDL_GetError();
    // The first after the window showed is drawn; the same again is not; a new one is; the same
    // after an exposure is. Then in place: a new frame is drawn, the same again is not.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0xFF336699u, 0xFF102030u, 0xFFCC0000u, 0xFFCC0000u,
                                                0xFF336699u, 0xFF102030u, 0xFFCC0000u}));
}

// The frame is made a band of rows at a time and only the rows from its first changed band to
// its last are sent: a frame of many bands that changes in a few rows only (at the top, in the
// middle, in the last row) shows whole, the bands that did not change as they were shown
// before, and so does one changed in every row. Alike for a frame filled and for one shown
// where it lies, its rows apart by more than their width and their top bytes not alpha.
TEST(SdlBackend, AFrameChangedInSomeBandsShowsWhole) {
    SDL_ALLOCATIONS_ARE_NOT_LEAKS;
    ScopedVariable driver("SDL_VIDEODRIVER", "offscreen");
    constexpr int k_width = 512; // 32 rows a band
    constexpr int k_height = 300;
    win::SdlBackend sdl;
    win::Backend* previous = win::use_backend(&sdl);
    win::HWND window = win::create_plain_window(0, 0, k_width, k_height);
    const bool opened = sdl.open_window(window);
    // A colour per row, its shade the frame's, and a white pixel at each mark.
    struct Mark {
        int row;
        int x;
    };
    struct Frame {
        std::uint32_t shade;
        std::vector<Mark> marks;
    };
    auto frame_of = [](const Frame& wanted) {
        std::vector<std::uint32_t> frame(static_cast<std::size_t>(k_width) * k_height);
        for (int y = 0; y < k_height; ++y)
            std::fill(frame.begin() + y * k_width, frame.begin() + (y + 1) * k_width,
                      0xFF000000u | (static_cast<std::uint32_t>(y) * 0x030507u ^ wanted.shade));
        for (const Mark& m : wanted.marks)
            frame[static_cast<std::size_t>(m.row) * k_width + m.x] = 0xFFFFFFFFu;
        return frame;
    };
    const std::vector<Frame> frames = {{0, {}},
                                       {0, {{0, 5}}},
                                       {0, {{40, 300}, {41, 0}}},
                                       {0, {{k_height - 1, k_width - 1}}},
                                       {0x808080u, {}},
                                       {0, {}}};
    constexpr int k_stride = k_width + 7;
    std::vector<int> wrong;
    std::vector<std::int32_t> bands;
    if (opened) {
        sdl.pump_events(); // the window's showing
        for (const bool in_place : {false, true})
            for (const Frame& wanted : frames) {
                const std::vector<std::uint32_t> frame = frame_of(wanted);
                int band_count = 0;
                if (in_place) {
                    std::vector<std::uint32_t> lying(static_cast<std::size_t>(k_stride) * k_height);
                    for (int y = 0; y < k_height; ++y)
                        for (int x = 0; x < k_stride; ++x)
                            lying[static_cast<std::size_t>(y) * k_stride + x] =
                                x < k_width ? (frame[static_cast<std::size_t>(y) * k_width + x] &
                                               0xFFFFFFu) |
                                                  static_cast<std::uint32_t>(x * 37 + y) << 24
                                            : 0xFF00FF00u;
                    EXPECT_TRUE(sdl.present_rows(lying.data(), k_stride, k_width, k_height));
                } else {
                    EXPECT_TRUE(sdl.present_filled(
                        k_width, k_height,
                        [&](std::uint32_t* rows, std::int32_t first, std::int32_t count) {
                            ++band_count;
                            std::copy(frame.begin() + first * k_width,
                                      frame.begin() + (first + count) * k_width, rows);
                        }));
                    bands.push_back(band_count);
                }
                std::vector<std::uint32_t> read(frame.size(), 0);
                SDL_Renderer* renderer = SDL_GetRenderer(sdl.real_window());
                SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(),
                                     k_width * 4);
                int differ = 0;
                for (std::size_t i = 0; i < frame.size(); ++i)
                    differ += read[i] != frame[i];
                wrong.push_back(differ);
            }
        sdl.close_window();
    }
    win::use_backend(previous);
    win::destroy_plain_window(window);
    ASSERT_TRUE(opened) << SDL_GetError();
    EXPECT_EQ(wrong, std::vector<int>(2 * frames.size(), 0));
    for (const std::int32_t count : bands)
        EXPECT_GT(count, 2);
}

TEST(SdlBackend, TheAudioDevicePullsMixedSamplesOnTheDummyDriver) {
    SDL_ALLOCATIONS_ARE_NOT_LEAKS;
    ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
    win::SdlAudioDevice device;
    std::atomic<std::size_t> frames{0};
    ASSERT_TRUE(device.open([&](std::int16_t* samples, std::size_t count) {
        samples[0] = 1;
        frames += count;
    })) << SDL_GetError();
    while (frames.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Closing waits for a running callback and stops the device's thread: nothing pulls after.
    device.close();
    const std::size_t at_close = frames.load();
    EXPECT_GT(at_close, 0u);
    EXPECT_EQ(frames.load(), at_close);
}

TEST(SdlCursor, EachPairOfPlaneBitsBecomesItsSdlPair) {
    struct Case {
        const char* what;
        std::uint8_t and_bit, xor_bit, data, mask;
    };
    const Case cases[] = {
        {"black", 0, 0, 1, 1},
        {"white", 0, 1, 0, 1},
        {"transparent", 1, 0, 0, 0},
        {"inverted", 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pixel in the top bit of the first byte, its neighbours transparent.
        const std::vector<std::uint8_t> and_plane{static_cast<std::uint8_t>(0x7F | c.and_bit << 7)};
        const std::vector<std::uint8_t> xor_plane{static_cast<std::uint8_t>(c.xor_bit << 7)};
        const win::SdlCursorPlanes planes = win::sdl_cursor_planes(and_plane, xor_plane);
        EXPECT_EQ(planes.data[0], c.data << 7);
        EXPECT_EQ(planes.mask[0], c.mask << 7);
    }
}

// Notes the moves our window hears of.
std::vector<std::pair<int, int>> g_moves;
win::LRESULT moves_procedure(win::HWND window, win::UINT message, win::WPARAM wparam,
                             win::LPARAM lparam) {
    if (message == win::WM_MOVE)
        g_moves.emplace_back(win::GET_X_LPARAM(lparam), win::GET_Y_LPARAM(lparam));
    return win::DefWindowProcW(window, message, wparam, lparam);
}

TEST(SdlBackend, TheRealWindowOpensWhereOursLiesAndItsMovesBecomeOurs) {
    SDL_ALLOCATIONS_ARE_NOT_LEAKS;
    ScopedVariable driver("SDL_VIDEODRIVER", "offscreen");
    win::SdlBackend sdl;
    win::Backend* previous = win::use_backend(&sdl);
    win::WNDCLASSEXW moves_class;
    moves_class.lpfnWndProc = moves_procedure;
    moves_class.lpszClassName = L"SdlMovesWindow";
    moves_class.hIcon = win::LoadIconW(nullptr, L"IDI_MAIN_ICON");
    win::RegisterClassExW(&moves_class);
    win::HWND window = win::CreateWindowExW(0, L"SdlMovesWindow", L"", win::WS_POPUP, 120, 70, 64,
                                            48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    win::ShowWindow(window, win::SW_SHOW);
    std::vector<std::uint32_t> frame(64 * 48, 0xFF336699u);
    sdl.present(frame.data(), 64, 48);
    SDL_Window* real = sdl.real_window();
    std::vector<std::pair<int, int>> places;
    auto place = [&] {
        int x = 0, y = 0;
        SDL_GetWindowPosition(real, &x, &y);
        places.emplace_back(x, y);
    };
    if (real) {
        place();
        win::MoveWindow(window, 200, 150, 64, 48, win::FALSE);
        place();
        // The machine moves the real window: ours follows and hears WM_MOVE.
        g_moves.clear();
        SDL_Event moved{};
        moved.type = SDL_WINDOWEVENT;
        moved.window.event = SDL_WINDOWEVENT_MOVED;
        moved.window.windowID = SDL_GetWindowID(real);
        moved.window.data1 = 300;
        moved.window.data2 = 40;
        SDL_PushEvent(&moved);
        sdl.pump_events();
        // Cursors become SDL's while the real window is open.
        sdl.show_cursor(win::LoadCursorW(nullptr, win::IDC_HAND));
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
        sdl.show_cursor(nullptr);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    }
    win::POINT origin{0, 0};
    win::ClientToScreen(window, &origin);
    sdl.close_window();
    win::use_backend(previous);
    win::DestroyWindow(window);
    win::UnregisterClassW(L"SdlMovesWindow", nullptr);
    ASSERT_NE(real, nullptr) << SDL_GetError();
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{120, 70}, {200, 150}}));
    EXPECT_EQ(origin.x, 300);
    EXPECT_EQ(origin.y, 40);
    EXPECT_EQ(g_moves, (std::vector<std::pair<int, int>>{{300, 40}}));
}

} // namespace
