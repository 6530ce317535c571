// The real backend on SDL2: the machine's monotonic clock, SDL's events fed to the message
// synthesiser, one real window showing the presented frame (letterboxed from the logical size,
// titled with the shown window's text, placed where the shown window lies and showing its class's
// icon), SDL cursors, the desktop's mode, and SDL audio output. Presents keep to the display's
// refresh: SDL's vertical sync, and where that does not block (a virtual X display, the offscreen
// driver) a wait of their own for the rest of the refresh period.
//
// Threads: SDL lets only the thread that made the window render and take its events, so every
// SDL window, renderer and event call is made on the main thread. The layer presents, pumps and
// waits for events only there (backend.h); a cursor, a title, a window or a move asked for on
// another thread is held until the main thread's next look at its events or its next present.
// The clock, sleep, the clipboard, message boxes and the shell may be called from any thread.
// The backend's lock guards its own state; it is never held while the backend calls into the
// windows, whose procedures may call back here.
#pragma once

#include "platform/backend/backend.h"
#include "platform/backend/sdl/sdl_events.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace win {

struct HICON__;
using HICON = HICON__*; // as platform/win32/window.h has it

// SDL's audio callback pulls from the mixer on SDL's own thread.
class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override;
    bool open(Pull pull) override;
    void close() override;

private:
    static void callback_(void* self, unsigned char* stream, int length);

    Pull m_pull;
    std::uint32_t m_device = 0; // SDL's audio device id; 0 while closed
};

class SdlBackend : public Backend {
public:
    ~SdlBackend() override;

    ULONGLONG now_ns() override;
    void sleep(ULONGLONG nanoseconds) override;
    bool idle() override { return false; }
    // SDL_WaitEventTimeout; a plain sleep while SDL's video is down.
    bool wait_for_event(ULONGLONG deadline_ns) override;
    // An event of our own into SDL's queue, which takes events from any thread.
    void wake() override;
    void spend(ULONGLONG) override {}
    bool real_time() const override { return true; }

    // SDL's queue is read on every call, the machine asked for new events at most once a
    // millisecond.
    void pump_events() override;

    DisplayMode display_mode() override;
    void present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height) override;
    // A band at a time into the frame shown: a band the same as the one shown is not sent to the
    // renderer again, and a frame the same as the one shown is not drawn again (a static screen
    // is drawn anew each frame), unless a window event may have lost it.
    bool present_filled(std::int32_t width, std::int32_t height, const FillRows& fill) override;
    // The same, compared where the rows lie and sent from there.
    bool present_rows(const std::uint32_t* rows, std::ptrdiff_t stride, std::int32_t width,
                      std::int32_t height) override;
    ULONGLONG next_refresh_ns() override { return m_next_present_ns.load(); }

    bool open_window(HWND window) override;
    void window_text_changed(HWND window) override;
    void window_icon_changed(HWND window) override;
    void window_placed(HWND window, const RECT& client) override;
    std::wstring window_title() override;

    // SDL's system cursors for the system ones, SDL cursors from the planes for made ones; nothing
    // while no real window is open.
    void show_cursor(HCURSOR cursor) override;
    void forget_cursor(HCURSOR cursor) override;

    bool show_message_box(const MessageBoxRequest& request, int* answer) override;
    // Starts xdg-open with the address.
    int shell_open(const ShellRequest& request) override;

    // SDL's clipboard; in memory while SDL's video cannot start.
    bool clipboard_text(std::string* text) override;
    void set_clipboard_text(const std::string& text) override;

    bool keeps_settings() const override { return true; }
    AudioDevice& audio() override { return m_audio; }

    // Closes the real window and SDL's video, as at the end of a run; a later window opens anew.
    void close_window();
    // The real window, for tests that read it back; null while none is open.
    SDL_Window* real_window();

private:
    // What the real window follows of the shown window, read from the windows before the
    // backend's lock is taken.
    struct ShownWindow {
        HWND window = nullptr;
        std::wstring title;
        bool placed = false; // the origin is known
        POINT origin;        // of the client area, on the screen
    };
    static ShownWindow shown_window_();

    bool video_();
    bool make_window_();
    void show_cursor_(HCURSOR cursor);
    void follow_title_(const ShownWindow& shown);
    void take_icon_(HICON icon);
    // SDL's moves of the real window become the shown window's.
    void follow_move_(int x, int y);
    // Waits for the rest of the refresh period since the last present.
    void pace_();
    // The streaming texture of the frame's size, made anew (and the window sized and shown) when
    // the size changes; false when there is none. Under the lock.
    bool frame_texture_(std::int32_t width, std::int32_t height, const ShownWindow& shown);
    // The texture to the window, and the next refresh set. Under the lock.
    void show_frame_(ULONGLONG started_ns, const ShownWindow& shown);
    // A frame a band of rows at a time: band(first, count, compare) answers whether the band
    // changed since the shown frame (every band does without compare) and leaves m_shown's
    // band, or m_frame's, holding it; source(first) is where the rows from first on are sent
    // from, source_stride words apart. m_shown has the frame's size when the first band comes.
    template <class Band, class Source>
    bool show_bands_(std::int32_t width, std::int32_t height, Band&& band, Source&& source,
                     int source_stride);

    std::recursive_mutex m_lock;               // guards the window and its renderer
    bool m_video = false;                      // SDL's video is up
    std::atomic<std::uint32_t> m_wake_type{0}; // SDL's event type for wake(); 0 before the video
    SDL_Window* m_window = nullptr;            // the one real window; hidden until the first frame
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::int32_t m_width = 0; // size of the texture
    std::int32_t m_height = 0;
    std::wstring m_title;                     // what the real window is titled
    std::string m_clipboard;                  // the clipboard while SDL's video is down
    std::map<HCURSOR, SDL_Cursor*> m_cursors; // SDL's cursor made for each of ours shown so far
    HCURSOR m_pending_cursor = nullptr;       // asked for off the main thread, not shown yet
    bool m_cursor_pending = false;
    SdlPointer m_pointer; // where the wheel turns
    SdlAudioDevice m_audio;
    ULONGLONG m_refresh_ns = 1'000'000'000 / 60; // the display's refresh period
    std::atomic<ULONGLONG> m_next_present_ns{
        0};                             // the next refresh after the last present; 0 before
    ULONGLONG m_last_pump_ns = 0;       // when the machine was last asked for events
    std::vector<std::uint32_t> m_frame; // the frame being presented
    std::vector<std::uint32_t> m_shown; // the frame the window shows, as sent
    std::atomic<bool> m_repaint{false}; // a window event may have lost the shown frame (main)
};

} // namespace win
