#include "platform/backend/sdl/SdlBackend.h"

#include "platform/backend/sdl/sdl_cursor.h"
#include "platform/backend/sdl/sdl_message_box.h"
#include "platform/core/codepage.h"
#include "platform/sys/clock.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/process.h"
#include "platform/sys/virtual_clock.h"
#include "platform/win32/cursor_object.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/shell.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"
#include "platform/win32/window_object.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace win {

namespace {

bool display_named_(const char* value) {
    return value && *value;
}

void say_nothing_(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library writes its own errors to the terminal when it finds no card. SDL loads it by
// its name, so the library loaded here is the one SDL uses: its errors go to a handler that
// says nothing, and the one line below says that sound is off.
void quiet_alsa_() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa)
            return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&say_nothing_);
        // Kept loaded for as long as the process runs: the handler belongs to this load.
    });
}

// Once per process, however often the mixer asks again.
bool no_sound_(const char* why) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr, "Sound is off: no sound device could be opened (%s).\n", why);
    return false;
}

} // namespace

SdlAudioDevice::~SdlAudioDevice() {
    close();
}

bool SdlAudioDevice::open(Pull pull) {
    close();
    quiet_alsa_();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return no_sound_(SDL_GetError());
    m_pull = std::move(pull);
    SDL_AudioSpec wanted{};
    wanted.freq = k_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = k_channels;
    wanted.samples = 1024;
    wanted.callback = &SdlAudioDevice::callback_;
    wanted.userdata = this;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device == 0) {
        m_pull = nullptr;
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return no_sound_(why.c_str());
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioDevice::close() {
    if (m_device == 0)
        return;
    // Closing waits for a running callback.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_pull = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's own thread calls this from C: nothing may escape it. A pull that fails plays silence.
void SdlAudioDevice::callback_(void* self, unsigned char* stream, int length) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // SDL made the thread: its first call gives it a stack for fault reports.
    ensure_signal_stack();
    const auto bytes = static_cast<std::size_t>(length);
    std::memset(stream, 0, bytes);
    const std::size_t frames = bytes / (2 * k_channels);
    try {
        device->m_pull(reinterpret_cast<std::int16_t*>(stream), frames);
    } catch (...) {
        std::memset(stream, 0, bytes);
    }
}

SdlBackend::~SdlBackend() {
    close_window();
}

ULONGLONG SdlBackend::now_ns() {
    return monotonic_nanoseconds();
}

void SdlBackend::sleep(ULONGLONG nanoseconds) {
    if (nanoseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

bool SdlBackend::wait_for_event(ULONGLONG deadline_ns) {
    bool video = false;
    {
        std::lock_guard guard(m_lock);
        video = m_video;
    }
    for (;;) {
        const ULONGLONG now = monotonic_nanoseconds();
        if (now >= deadline_ns)
            return false;
        const ULONGLONG left = deadline_ns - now;
        if (!video) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(left));
            return false;
        }
        // Whole milliseconds, rounded up so the wait does not end just short of the deadline.
        const auto ms = static_cast<int>(std::min<ULONGLONG>((left + 999'999) / 1'000'000, 60'000));
        // A null event leaves the event in SDL's queue for the next pump.
        if (SDL_WaitEventTimeout(nullptr, ms) == 1) {
            m_last_pump_ns = 0;
            return true;
        }
    }
}

void SdlBackend::wake() {
    const std::uint32_t type = m_wake_type.load();
    if (type == 0)
        return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

void SdlBackend::pump_events() {
    {
        std::lock_guard guard(m_lock);
        if (!m_video)
            return;
        if (m_cursor_pending) {
            m_cursor_pending = false;
            show_cursor_(m_pending_cursor);
        }
    }
    // Asking the machine costs a system call or more; a loop that looks for messages many times
    // a millisecond asks once. What is in SDL's queue already is read every time.
    const ULONGLONG now = monotonic_nanoseconds();
    if (m_last_pump_ns == 0 || now - m_last_pump_ns >= 1'000'000) {
        m_last_pump_ns = now;
        SDL_PumpEvents();
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MOVED) {
            follow_move_(event.window.data1, event.window.data2);
            continue;
        }
        // The window's contents may be gone: the next frame is shown even where it is the same.
        if ((event.type == SDL_WINDOWEVENT && event.window.event != SDL_WINDOWEVENT_ENTER &&
             event.window.event != SDL_WINDOWEVENT_LEAVE) ||
            event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET)
            m_repaint = true;
        input::InputRecord record;
        if (!translate_sdl_event(event, m_pointer, &record))
            continue;
        if (HWND window = detail::shown_window())
            input::feed(window, record);
    }
}

bool SdlBackend::video_() {
    std::lock_guard guard(m_lock);
    if (m_video)
        return true;
    // With no display SDL falls back to its offscreen driver, which shows nobody anything: that
    // one serves only when asked for by name (SDL_VIDEODRIVER, as the tests do). Without a
    // display named at all SDL is not asked: its drivers would only print why they failed.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((!asked || !*asked) && !display_named_(std::getenv("DISPLAY")) &&
        !display_named_(std::getenv("WAYLAND_DISPLAY")))
        return false;
    // Closing the window is the user's close; the end of the session comes as its own event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((!asked || !*asked) && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_video = true;
    const Uint32 wake_type = SDL_RegisterEvents(1);
    if (wake_type != static_cast<Uint32>(-1))
        m_wake_type.store(wake_type);
    return m_video;
}

DisplayMode SdlBackend::display_mode() {
    DisplayMode mode;
    SDL_DisplayMode real;
    if (video_() && SDL_GetDesktopDisplayMode(0, &real) == 0) {
        mode.width = static_cast<DWORD>(real.w);
        mode.height = static_cast<DWORD>(real.h);
        if (real.refresh_rate > 0)
            mode.refresh_rate = static_cast<DWORD>(real.refresh_rate);
    }
    return mode;
}

void SdlBackend::follow_move_(int x, int y) {
    HWND shown = detail::shown_window();
    RECT client;
    POINT origin{0, 0};
    if (!shown || !GetClientRect(shown, &client) || !ClientToScreen(shown, &origin))
        return;
    if (origin.x != x || origin.y != y)
        MoveWindow(shown, x, y, client.right, client.bottom, FALSE);
}

void SdlBackend::window_placed(HWND window, const RECT& client) {
    // Another thread's move reaches the real window at its next present, which follows the shown
    // window's place when it first shows it.
    if (!headless::on_main_thread())
        return;
    const bool shown = window == detail::shown_window();
    std::lock_guard guard(m_lock);
    if (!m_window || !shown)
        return;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    if (x != client.left || y != client.top)
        SDL_SetWindowPosition(m_window, client.left, client.top);
}

void SdlBackend::show_cursor(HCURSOR cursor) {
    std::lock_guard guard(m_lock);
    // Another thread's cursor is shown by the main thread's next look at its events.
    if (!headless::on_main_thread()) {
        m_pending_cursor = cursor;
        m_cursor_pending = true;
        return;
    }
    m_cursor_pending = false;
    show_cursor_(cursor);
}

void SdlBackend::show_cursor_(HCURSOR cursor) {
    if (!m_window)
        return;
    if (!cursor) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_Cursor*& made = m_cursors[cursor];
    if (!made)
        made = make_sdl_cursor(cursor);
    if (made)
        SDL_SetCursor(made);
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::forget_cursor(HCURSOR cursor) {
    std::lock_guard guard(m_lock);
    if (m_pending_cursor == cursor)
        m_cursor_pending = false;
    auto found = m_cursors.find(cursor);
    if (found == m_cursors.end())
        return;
    if (found->second)
        SDL_FreeCursor(found->second);
    m_cursors.erase(found);
}

void SdlBackend::take_icon_(HICON icon) {
    if (!icon || icon->pixels.empty())
        return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels.data(), icon->width, icon->height, 32,
                                           icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    SDL_SetWindowIcon(m_window, surface); // SDL keeps a copy
    SDL_FreeSurface(surface);
}

bool SdlBackend::make_window_() {
    std::lock_guard guard(m_lock);
    if (m_window)
        return true;
    if (!video_())
        return false;
    // Hidden until a frame is shown in it, at that frame's size and the shown window's place.
    m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!m_window)
        return false;
    // Presents wait for the display's vertical blank where the driver can.
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer)
        m_renderer =
            SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    m_title.clear();
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(m_window);
    m_refresh_ns = 1'000'000'000 / 60;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        m_refresh_ns = 1'000'000'000ull / static_cast<ULONGLONG>(mode.refresh_rate);
    m_next_present_ns = 0;
    return true;
}

void SdlBackend::close_window() {
    std::lock_guard guard(m_lock);
    for (auto& [cursor, made] : m_cursors)
        if (made)
            SDL_FreeCursor(made);
    m_cursors.clear();
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    m_width = m_height = 0;
    m_title.clear();
    m_wake_type.store(0);
    if (m_video)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_video = false;
}

SDL_Window* SdlBackend::real_window() {
    std::lock_guard guard(m_lock);
    return m_window;
}

bool SdlBackend::open_window(HWND window) {
    // Off the main thread the real window cannot be made; a window there shows in the real one
    // when it exists, and the main thread's presents give it its title.
    if (!headless::on_main_thread()) {
        std::lock_guard guard(m_lock);
        return m_window != nullptr;
    }
    if (!make_window_())
        return false;
    window_icon_changed(window);
    window_text_changed(window);
    return true;
}

void SdlBackend::window_icon_changed(HWND window) {
    // Only the main thread touches the real window.
    if (!headless::on_main_thread())
        return;
    HICON icon = detail::class_icon(window);
    std::lock_guard guard(m_lock);
    if (m_window)
        take_icon_(icon);
}

SdlBackend::ShownWindow SdlBackend::shown_window_() {
    ShownWindow shown;
    shown.window = detail::shown_window();
    if (shown.window) {
        shown.title = window_text(shown.window);
        POINT origin{0, 0};
        shown.placed = ClientToScreen(shown.window, &origin) != FALSE;
        shown.origin = origin;
    }
    return shown;
}

void SdlBackend::follow_title_(const ShownWindow& shown) {
    if (!shown.window || shown.title == m_title)
        return;
    m_title = shown.title;
    SDL_SetWindowTitle(m_window, wide_to_utf8(m_title).c_str());
}

void SdlBackend::window_text_changed(HWND window) {
    if (!headless::on_main_thread())
        return;
    const ShownWindow shown = shown_window_();
    // Before any window shows, the newest top-level one names the real window.
    const std::wstring newest = shown.window ? std::wstring() : window_text(window);
    std::lock_guard guard(m_lock);
    if (!m_window)
        return;
    if (!shown.window) {
        m_title = newest;
        SDL_SetWindowTitle(m_window, wide_to_utf8(m_title).c_str());
        return;
    }
    follow_title_(shown);
}

std::wstring SdlBackend::window_title() {
    std::lock_guard guard(m_lock);
    if (!m_window)
        return {};
    return utf8_to_wide(SDL_GetWindowTitle(m_window));
}

void SdlBackend::pace_() {
    const ULONGLONG due = m_next_present_ns.load();
    const ULONGLONG now = monotonic_nanoseconds();
    if (due > now)
        std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
}

bool SdlBackend::frame_texture_(std::int32_t width, std::int32_t height, const ShownWindow& shown) {
    if (width <= 0 || height <= 0 || !m_renderer)
        return false;
    if (!m_texture || width != m_width || height != m_height) {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        // The top byte is not alpha: frames shown where they lie leave it as it is.
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, width, height);
        m_width = width;
        m_height = height;
        // The logical size keeps the aspect: the real window shows it letterboxed.
        SDL_RenderSetLogicalSize(m_renderer, width, height);
        SDL_SetWindowSize(m_window, width, height);
        if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_HIDDEN) {
            // Where the shown window lies; centred while none shows.
            if (shown.placed)
                SDL_SetWindowPosition(m_window, shown.origin.x, shown.origin.y);
            else
                SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            SDL_ShowWindow(m_window);
        }
    }
    return m_texture != nullptr;
}

void SdlBackend::show_frame_(ULONGLONG started_ns, const ShownWindow& shown) {
    follow_title_(shown);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
    // The next refresh follows this one; a present that came late starts the count again.
    m_next_present_ns = std::max(m_next_present_ns.load(), started_ns) + m_refresh_ns;
    SDL_PumpEvents();
}

void SdlBackend::present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height) {
    pace_();
    const ULONGLONG started = monotonic_nanoseconds();
    const ShownWindow shown = shown_window_();
    std::lock_guard guard(m_lock);
    if (!frame_texture_(width, height, shown))
        return;
    SDL_UpdateTexture(m_texture, nullptr, pixels, width * 4);
    m_shown.clear();
    show_frame_(started, shown);
}

bool SdlBackend::present_filled(std::int32_t width, std::int32_t height, const FillRows& fill) {
    // Each band is filled into the frame being made, compared with the shown frame's band while
    // it is in the cache, and sent from there; then the made frame is the shown one.
    const bool shown = show_bands_(
        width, height,
        [&](std::int32_t first, std::int32_t rows, bool compare) {
            const std::size_t offset = static_cast<std::size_t>(first) * width;
            if (first == 0)
                m_frame.resize(m_shown.size());
            fill(m_frame.data() + offset, first, rows);
            return !compare || std::memcmp(m_frame.data() + offset, m_shown.data() + offset,
                                           static_cast<std::size_t>(rows) * width * 4) != 0;
        },
        [&](std::int32_t first) {
            return m_frame.data() + static_cast<std::size_t>(first) * width;
        },
        width);
    if (shown)
        m_frame.swap(m_shown);
    return shown;
}

bool SdlBackend::present_rows(const std::uint32_t* rows, std::ptrdiff_t stride, std::int32_t width,
                              std::int32_t height) {
    // Each band of rows is compared with the shown frame's where it lies, a changed one kept as
    // the shown frame's, and the rows are sent from where they lie.
    auto row = [&](std::int32_t y) { return rows + static_cast<std::ptrdiff_t>(y) * stride; };
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    return show_bands_(
        width, height,
        [&](std::int32_t first, std::int32_t count, bool compare) {
            std::uint32_t* kept = m_shown.data() + static_cast<std::size_t>(first) * width;
            std::int32_t y = first;
            if (compare)
                while (y < first + count &&
                       std::memcmp(row(y), kept + static_cast<std::size_t>(y - first) * width,
                                   row_bytes) == 0)
                    ++y;
            if (y == first + count)
                return false;
            for (std::int32_t at = first; at < first + count; ++at)
                std::memcpy(kept + static_cast<std::size_t>(at - first) * width, row(at),
                            row_bytes);
            return true;
        },
        row, static_cast<int>(stride));
}

template <class Band, class Source>
bool SdlBackend::show_bands_(std::int32_t width, std::int32_t height, Band&& band, Source&& source,
                             int source_stride) {
    pace_();
    const ULONGLONG started = monotonic_nanoseconds();
    const ShownWindow shown = shown_window_();
    std::lock_guard guard(m_lock);
    const bool made = m_texture == nullptr || width != m_width || height != m_height;
    if (!frame_texture_(width, height, shown))
        return false;
    // A static screen is drawn anew each frame: only the bands that changed since the shown
    // frame are sent to the renderer, a band at a time while it is in the cache. A frame with no
    // band changed costs neither the upload nor the draw of the texture.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const bool compare = !m_repaint.exchange(false) && !made && m_shown.size() == count;
    m_shown.resize(count);
    constexpr std::size_t k_band_bytes = 64 * 1024;
    const std::int32_t band_rows = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(k_band_bytes / (4 * static_cast<std::size_t>(width))));
    // The rows from the first changed band to the last go to the renderer in one upload: an
    // upload costs a renderer more than the unchanged bands between that it carries.
    std::int32_t changed_first = -1;
    std::int32_t changed_end = 0;
    for (std::int32_t first = 0; first < height; first += band_rows) {
        const std::int32_t rows = std::min(band_rows, height - first);
        if (!band(first, rows, compare))
            continue;
        if (changed_first < 0)
            changed_first = first;
        changed_end = first + rows;
    }
    if (changed_first < 0) {
        m_next_present_ns = std::max(m_next_present_ns.load(), started) + m_refresh_ns;
        return true;
    }
    const SDL_Rect rows{0, changed_first, width, changed_end - changed_first};
    SDL_UpdateTexture(m_texture, &rows, source(changed_first), source_stride * 4);
    show_frame_(started, shown);
    return true;
}

bool SdlBackend::clipboard_text(std::string* text) {
    std::lock_guard guard(m_lock);
    if (!video_()) {
        *text = m_clipboard;
        return !text->empty();
    }
    if (!SDL_HasClipboardText())
        return false;
    char* utf8 = SDL_GetClipboardText();
    *text = utf8 ? utf8 : "";
    SDL_free(utf8);
    return !text->empty();
}

void SdlBackend::set_clipboard_text(const std::string& text) {
    std::lock_guard guard(m_lock);
    if (!video_()) {
        m_clipboard = text;
        return;
    }
    SDL_SetClipboardText(text.c_str());
}

// The parent is the game's window on the main thread only. A box raised on another thread (an
// assertion on the loading thread, the crash catcher on the faulting thread) has no parent and
// is shown on that thread: the main thread may be waiting for that very thread, and SDL's X11
// box runs in a process of its own, so neither thread waits for the other.
bool SdlBackend::show_message_box(const MessageBoxRequest& request, int* answer) {
    SDL_Window* parent = nullptr;
    if (request.owner && headless::on_main_thread()) {
        std::lock_guard guard(m_lock);
        parent = m_window;
    }
    return sdl_show_message_box(request, parent, answer);
}

// The address (checked, and in UTF-8 by now) is xdg-open's one argument and no shell stands
// between: nothing in it is interpreted. Success means the opener started.
int SdlBackend::shell_open(const ShellRequest& request) {
    return start_program("xdg-open", {request.file}) ? SE_STARTED : SE_ERR_NOASSOC;
}

Backend& sdl_backend() {
    static SdlBackend* backend = new SdlBackend(); // lives as long as the process
    return *backend;
}

} // namespace win
