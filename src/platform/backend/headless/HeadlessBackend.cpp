/*
 * Runs the platform layer without a real window or sound output, on a virtual clock. When that
 * clock advances, the audio device's listener works out how many frames have fallen due, pulls
 * them and keeps them until take_samples collects them. Window titles, cursor changes and
 * clipboard text are only stored, to be read back later. Message boxes and shell requests go to a
 * sink when one is set. The device and the backend each guard their stored state with an m_lock of
 * their own.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/sys/virtual_clock.h"
#include "platform/win32/cursor_object.h"
#include "platform/win32/message_box.h"
#include "platform/win32/shell.h"
#include "platform/win32/window.h"
#include "platform/win32/window_object.h"

namespace win {

HeadlessAudioDevice::~HeadlessAudioDevice() {
    close();
}

bool HeadlessAudioDevice::open(Pull pull) {
    close();
    {
        std::lock_guard guard(m_lock);
        m_pull = std::move(pull);
        m_last_ns = headless::virtual_time_ns();
        m_elapsed_ns = 0;
        m_pulled = 0;
    }
    // Set after m_lock is released: the listener takes m_lock while the clock holds its listener
    // lock, so taking the two in the other order here could deadlock.
    headless::set_virtual_time_listener([this](ULONGLONG now) { on_time_moved_(now); });
    return true;
}

void HeadlessAudioDevice::close() {
    bool was_open = false;
    {
        std::lock_guard guard(m_lock);
        was_open = static_cast<bool>(m_pull);
    }
    if (!was_open)
        return;
    // The listener goes first, so that no pull is running or can start once m_pull is dropped.
    headless::set_virtual_time_listener({});
    std::lock_guard guard(m_lock);
    m_pull = nullptr;
}

bool HeadlessAudioDevice::is_open() {
    std::lock_guard guard(m_lock);
    return static_cast<bool>(m_pull);
}

std::vector<std::int16_t> HeadlessAudioDevice::take_samples() {
    std::lock_guard guard(m_lock);
    std::vector<std::int16_t> taken;
    taken.swap(m_kept);
    return taken;
}

// The clock's listener lock keeps calls one at a time and close() waiting for a running one, so
// the pull runs outside the device's own lock: a reader of the kept samples may hold the mixer's
// lock, which the pull takes.
void HeadlessAudioDevice::on_time_moved_(ULONGLONG now_ns) {
    Pull pull;
    std::size_t frames = 0;
    {
        std::lock_guard guard(m_lock);
        if (!m_pull)
            return;
        // A clock put back (a test setting the time) pulls nothing until time passes again.
        if (now_ns > m_last_ns)
            m_elapsed_ns += now_ns - m_last_ns;
        m_last_ns = now_ns;
        // Counted from the total since open, so fractions are not lost: 1 ms gives 44 frames, 9 ms
        // 396 and 10 ms 441, so the tenth step of 1 ms pulls 45.
        const ULONGLONG due = m_elapsed_ns * k_rate / 1'000'000'000ull;
        if (due <= m_pulled)
            return;
        frames = static_cast<std::size_t>(due - m_pulled);
        m_pulled = due;
        pull = m_pull;
    }
    // Used without m_lock because listener calls come one at a time. Frames the pull leaves
    // unwritten stay silent.
    m_pulling.assign(frames * k_channels, 0);
    pull(m_pulling.data(), frames);
    std::lock_guard guard(m_lock);
    m_kept.insert(m_kept.end(), m_pulling.begin(), m_pulling.end());
}

ULONGLONG HeadlessBackend::now_ns() {
    return headless::virtual_time_ns();
}

void HeadlessBackend::sleep(ULONGLONG nanoseconds) {
    // The main thread moves the clock on itself; another thread waits for the clock to get there.
    if (headless::on_main_thread()) {
        headless::advance_virtual_time(nanoseconds);
        return;
    }
    headless::wait_virtual_time(headless::virtual_time_ns() + nanoseconds, nanoseconds);
}

bool HeadlessBackend::idle() {
    // An idle pass of the main loop is a wait: time moves on by a millisecond.
    if (!headless::on_main_thread())
        return false;
    headless::advance_virtual_time_ms(1);
    return true;
}

// Never reports an event. On the main thread the clock jumps straight to the deadline; one already
// past changes nothing, and the comparison keeps the unsigned subtraction from wrapping.
bool HeadlessBackend::wait_for_event(ULONGLONG deadline_ns) {
    const ULONGLONG now = headless::virtual_time_ns();
    if (!headless::on_main_thread()) {
        headless::wait_virtual_time(deadline_ns, deadline_ns > now ? deadline_ns - now : 0);
        return false;
    }
    if (deadline_ns > now)
        headless::advance_virtual_time(deadline_ns - now);
    return false;
}

void HeadlessBackend::spend(ULONGLONG nanoseconds) {
    headless::advance_virtual_time(nanoseconds);
}

bool HeadlessBackend::open_window(HWND window) {
    window_text_changed(window);
    window_icon_changed(window);
    return true;
}

void HeadlessBackend::window_icon_changed(HWND window) {
    if (HICON icon = detail::class_icon(window))
        record_cursor_("icon " + std::to_string(icon->width) + "x" + std::to_string(icon->height));
}

void HeadlessBackend::record_cursor_(std::string line) {
    std::lock_guard guard(m_lock);
    // A long headless run that nobody reads keeps only the newest lines.
    if (m_cursor_log.size() >= k_cursor_log_limit)
        m_cursor_log.erase(m_cursor_log.begin(), m_cursor_log.begin() + k_cursor_log_limit / 2);
    m_cursor_log.push_back(std::move(line));
}

void HeadlessBackend::show_cursor(HCURSOR cursor) {
    record_cursor_("cursor " + detail::cursor_name(cursor));
}

void HeadlessBackend::forget_cursor(HCURSOR cursor) {
    record_cursor_("forget " + detail::cursor_name(cursor));
}

std::vector<std::string> HeadlessBackend::take_cursor_log() {
    std::lock_guard guard(m_lock);
    std::vector<std::string> taken;
    taken.swap(m_cursor_log);
    return taken;
}

void HeadlessBackend::window_text_changed(HWND window) {
    // The text is fetched before locking, since the backend's lock must not be held while calling
    // into the windows.
    std::wstring text = window_text(window);
    std::lock_guard guard(m_lock);
    m_title = std::move(text);
}

std::wstring HeadlessBackend::window_title() {
    // The shown window's present text wins; m_title, the last text reported for whichever window,
    // serves when none is shown.
    if (HWND shown = detail::shown_window())
        return window_text(shown);
    std::lock_guard guard(m_lock);
    return m_title;
}

bool HeadlessBackend::clipboard_text(std::string* text) {
    std::lock_guard guard(m_lock);
    *text = m_clipboard;
    return !m_clipboard.empty();
}

void HeadlessBackend::set_clipboard_text(const std::string& text) {
    std::lock_guard guard(m_lock);
    m_clipboard = text;
}

bool HeadlessBackend::show_message_box(const MessageBoxRequest& request, int* answer) {
    // Without a sink the box counts as not shown, and answer is left alone.
    MessageBoxSink sink = message_box_sink();
    if (!sink)
        return false;
    *answer = sink(request);
    return true;
}

int HeadlessBackend::shell_open(const ShellRequest& request) {
    ShellSink sink = shell_sink();
    // Unlike a message box, a request without a sink counts as started, though nothing is opened.
    return sink ? sink(request) : SE_STARTED;
}

Backend& headless_backend() {
    static HeadlessBackend* backend = new HeadlessBackend(); // lives as long as the process
    return *backend;
}

} // namespace win
