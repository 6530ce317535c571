// The one seam between the layer and the machine. Generic platform code (clock, processor,
// registry, desktop, DirectDraw, message queue, windows, message boxes) asks the backend that
// runs for time, input, the desktop, the window and sound, and never which backend it is. Two
// stand behind it: backend/sdl (the real window on SDL2) and backend/headless (virtual clock,
// readable frame, scripted boxes and input, an audio device that pulls on virtual time).
// LUMO_PLATFORM chooses one ("sdl", the default, or "headless"); any other value ends the
// process with a message naming the accepted values.
//
// Which thread calls what: the window and event calls of a backend (pump_events, present, the
// window's making, text and place, the cursor) are the main thread's alone, because SDL renders
// and takes events only on the thread that made its window. The layer keeps to it: a frame that
// another thread finishes (the cursor thread moving the software cursor on the primary, a crash
// window on the faulting thread) waits for the main thread's next look at its queue, which
// presents it. The clock, sleeps, the clipboard, message boxes, the shell and the audio device
// may be used from any thread. A backend's own lock is never held while it calls into the
// windows (platform/win32), whose procedures may call the backend again.
#pragma once

#include "platform/core/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace win {

// Writes a band of a frame's rows: see Backend::present_filled.
using FillRows = std::function<void(std::uint32_t* rows, std::int32_t first, std::int32_t count)>;

struct HICON__;
using HCURSOR = HICON__*; // as platform/win32/window.h has it
struct MessageBoxRequest;
struct ShellRequest;

// The desktop as the backend reports it: what GetSystemMetrics and DirectDraw see.
struct DisplayMode {
    DWORD width = 1280;
    DWORD height = 1024;
    DWORD bit_count = 32; // the real screen's depth does not matter: frames are converted
    DWORD refresh_rate = 60;
};

// Where mixed sound goes. The mixer hands the device a pull; the device calls it for as many
// interleaved 16-bit stereo frames as it needs, from its own thread (SDL) or as virtual time
// passes (headless).
class AudioDevice {
public:
    using Pull = std::function<void(std::int16_t* samples, std::size_t frames)>;
    static constexpr int k_rate = 44100; // frames per second
    static constexpr int k_channels = 2;

    virtual ~AudioDevice() = default;
    // Starts pulling; false when no output can be opened.
    virtual bool open(Pull pull) = 0;
    // Stops pulling; no call of the pull is running when it returns.
    virtual void close() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // --- the clock source
    // Nanoseconds of the clock behind QueryPerformanceCounter and GetTickCount.
    virtual ULONGLONG now_ns() = 0;
    // Sleep: the calling thread waits this long on the backend's clock.
    virtual void sleep(ULONGLONG nanoseconds) = 0;
    // The main thread found nothing in its queue. True when that look has moved the clock on,
    // so the caller need not wait for real; false when the caller should wait.
    virtual bool idle() = 0;
    // The main thread has nothing to do before the deadline (nanoseconds of this clock): returns
    // when the machine has an event for it, or at the deadline; true for an event, which stays
    // for the next pump_events. Main thread only.
    virtual bool wait_for_event(ULONGLONG deadline_ns) = 0;
    // Any thread: something waits for the main thread (a frame finished on another thread), so
    // its wait_for_event ends now, or the next one does at once.
    virtual void wake() = 0;
    // An operation that takes this long on real hardware (reading the beam) was made.
    virtual void spend(ULONGLONG nanoseconds) = 0;
    // Whether the clock is the machine's own, so the processor's cycle counter measures it. A
    // backend's answer never changes.
    virtual bool real_time() const = 0;

    // --- the event source
    // The main thread's message pump takes in what the machine has queued, feeding it to the
    // message synthesiser (platform/win32/input).
    virtual void pump_events() = 0;

    // --- the desktop and the presenter
    virtual DisplayMode display_mode() = 0;
    // A finished frame: 0xAARRGGBB words, width · height, rows without gaps.
    virtual void present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height) = 0;
    // A finished frame written straight into the backend's own frame memory, in bands of rows
    // the backend chooses, top to bottom: fill writes every word of the band of `count` rows from
    // row `first` (count · width words, rows without gaps), so that each band is still in the
    // cache for what the backend does with it. False, with nothing shown, where the backend has
    // no such memory; the caller then presents a copy.
    virtual bool present_filled(std::int32_t width, std::int32_t height, const FillRows& fill) = 0;
    // A finished frame read where it lies (the primary surface's memory): height rows of width
    // 0x__RRGGBB words, `stride` words apart, whose top bytes the backend ignores; read during
    // the call only. False, with nothing shown, where the backend cannot show it so; the caller
    // then presents a copy.
    virtual bool present_rows(const std::uint32_t* rows, std::ptrdiff_t stride, std::int32_t width,
                              std::int32_t height) = 0;
    // When the display shows its next frame after the last present (this clock's nanoseconds);
    // 0 where the backend keeps no such time, and the layer follows its simulated beam instead.
    virtual ULONGLONG next_refresh_ns() = 0;

    // --- the window
    // A top-level window was made; the real window opens where it lies, with its class's icon.
    // False when the machine can show no window: CreateWindowExW then fails as it does on
    // Windows.
    virtual bool open_window(HWND window) = 0;
    // The window's text changed (SetWindowTextW); the shown window's text is the title.
    virtual void window_text_changed(HWND window) = 0;
    // The window's class was given a new icon (SetClassLongPtrW); the real window shows it.
    virtual void window_icon_changed(HWND window) = 0;
    // The window was moved or sized (client rectangle in screen pixels); the real window follows
    // its place. The real window's own moves come back as MoveWindow of the shown window.
    virtual void window_placed(HWND window, const RECT& client) = 0;
    // The title the real window shows now.
    virtual std::wstring window_title() = 0;

    // --- message boxes
    // Shows the box and gives the pressed button; false when the backend cannot show it (the
    // caller then writes it to the error output and takes the answer that lets the program go on).
    virtual bool show_message_box(const MessageBoxRequest& request, int* answer) = 0;

    // --- the shell
    // Hands a checked "open" request's file (a web address) to the user's opener: ShellExecuteA's
    // result, above 32 when the opener started.
    virtual int shell_open(const ShellRequest& request) = 0;

    // --- the cursor over the window (platform/win32/cursor.h)
    // The cursor to show now; null shows none.
    virtual void show_cursor(HCURSOR cursor) = 0;
    // A made cursor is being destroyed: whatever the backend made for it goes too.
    virtual void forget_cursor(HCURSOR cursor) = 0;

    // --- the clipboard, as UTF-8 text
    // False when the machine's clipboard holds no text.
    virtual bool clipboard_text(std::string* text) = 0;
    // An empty text empties it.
    virtual void set_clipboard_text(const std::string& text) = 0;

    // --- settings and sound
    // Whether the registry is kept in the user's configuration folder (else in memory).
    virtual bool keeps_settings() const = 0;
    virtual AudioDevice& audio() = 0;
};

// The backend that runs: chosen from LUMO_PLATFORM at the first call.
Backend& backend();
// Puts another backend under the layer, answering the previous one (tests use the real clock
// this way). Null goes back to the chosen one.
Backend* use_backend(Backend* replacement);
// backend().real_time(), for reads too frequent for a virtual call each (the cycle counter under
// every profiler scope): the chosen backend's answer is taken once, a replacement's at each call.
bool backend_real_time();
// Checks LUMO_PLATFORM at once: the process ends here on an unknown value.
void choose_backend();

// The two backends, each made on first use.
Backend& sdl_backend();
Backend& headless_backend();

} // namespace win
