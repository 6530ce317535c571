#include "platform/ddraw/desktop.h"

#include "platform/backend/backend.h"
#include "platform/core/call_failures.h"
#include "platform/ddraw/present_rows.h"
#include "platform/sys/clock.h"
#include "platform/sys/virtual_clock.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace win {

namespace {

struct DesktopState {
    std::recursive_mutex lock;
    Desktop desktop;
    bool desktop_ready = false;
    std::deque<ScanLineResult> scan_lines;
    CallFailures failures;
    std::atomic<bool> recording{false}; // tests switch the call log on
    std::vector<DDrawCall> calls;
    PresentedFrame frame;
    // The frame presented in place: its rows where they lie, read into frame.pixels when asked
    // for; null when frame.pixels holds the frame.
    const std::uint32_t* in_place = nullptr;
    std::ptrdiff_t in_place_stride = 0;
    bool keep_frames = false;     // a tool reads the frames' pixels
    bool present_pending = false; // a frame made off the main thread waits for it
};

DesktopState& desktop_state_() {
    static DesktopState state;
    return state;
}

void set_format_(Desktop& d, DWORD bits) {
    if (bits == 16) {
        d.bit_count = 16;
        d.red_mask = 0xF800;
        d.green_mask = 0x7E0;
        d.blue_mask = 0x1F;
    } else if (bits == 15) {
        d.bit_count = 16;
        d.red_mask = 0x7C00;
        d.green_mask = 0x3E0;
        d.blue_mask = 0x1F;
    } else {
        d.bit_count = bits;
        d.red_mask = 0xFF0000;
        d.green_mask = 0xFF00;
        d.blue_mask = 0xFF;
    }
}

Desktop default_desktop_() {
    // The backend's screen; frames are converted to its format when shown.
    const DisplayMode mode = backend().display_mode();
    Desktop desktop;
    desktop.width = mode.width;
    desktop.height = mode.height;
    desktop.refresh_rate = mode.refresh_rate;
    set_format_(desktop, mode.bit_count);
    return desktop;
}

} // namespace

Desktop& desktop() {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.desktop_ready) {
        s.desktop = default_desktop_();
        s.desktop_ready = true;
    }
    return s.desktop;
}

void set_desktop_format(DWORD bits) {
    set_format_(desktop(), bits);
}

bool record_ddraw_calls(bool on) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    const bool was = s.recording.exchange(on);
    if (!on)
        s.calls.clear();
    return was;
}

void script_scan_lines(std::vector<ScanLineResult> results) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.scan_lines.assign(results.begin(), results.end());
}

void fail_ddraw_call(const std::string& name, HRESULT result, int times) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.failures.set(name, result, times);
}

void fail_ddraw_call_always(const std::string& name, HRESULT result) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.failures.set_always(name, result);
}

const std::vector<DDrawCall>& ddraw_calls() {
    return desktop_state_().calls;
}

void clear_ddraw_calls() {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.calls.clear();
}

std::vector<std::string> ddraw_call_names(const std::string& prefix) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::vector<std::string> names;
    for (const DDrawCall& call : s.calls)
        if (call.name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(call.name);
    return names;
}

namespace {

// A frame presented in place into the frame's own pixels, with alpha 255. Under the lock.
void take_in_place_(DesktopState& s) {
    if (!s.in_place)
        return;
    const auto width = static_cast<std::size_t>(s.frame.width);
    s.frame.pixels.resize(width * static_cast<std::size_t>(s.frame.height));
    const ddraw_detail::RowToArgb convert =
        ddraw_detail::present_row(ddraw_detail::ScreenRows::k_xrgb8888);
    for (std::int32_t y = 0; y < s.frame.height; ++y) {
        const std::uint32_t* from = s.in_place + y * s.in_place_stride;
        std::uint32_t* to = s.frame.pixels.data() + static_cast<std::size_t>(y) * width;
        if (convert)
            convert(reinterpret_cast<const unsigned char*>(from), nullptr, to, width);
        else
            std::transform(from, from + width, to, [](std::uint32_t p) { return p | 0xFF000000u; });
    }
    s.in_place = nullptr;
}

} // namespace

const PresentedFrame& presented_frame() {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    take_in_place_(s);
    return s.frame;
}

std::int32_t presented_frame_count() {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.frame.count;
}

void keep_presented_frames(bool keep) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.keep_frames = keep;
}

void reset_ddraw() {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.desktop = default_desktop_();
    s.desktop_ready = true;
    s.scan_lines.clear();
    s.failures.clear();
    s.calls.clear();
    s.frame = PresentedFrame{};
    s.in_place = nullptr;
    s.present_pending = false;
}

namespace ddraw_detail {

bool recording() {
    return desktop_state_().recording.load(std::memory_order_relaxed);
}

HRESULT enter_call(std::string_view name, std::string_view detail) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.recording.load(std::memory_order_relaxed)) {
        // A long recorded run keeps the newest calls: the older half goes at the bound.
        if (s.calls.size() >= k_ddraw_call_log_bound)
            s.calls.erase(s.calls.begin(), s.calls.begin() + static_cast<std::ptrdiff_t>(
                                                                 k_ddraw_call_log_bound / 2));
        s.calls.push_back(DDrawCall{std::string(name), std::string(detail)});
    }
    return s.failures.take(name);
}

bool next_scripted_scan_line(ScanLineResult& result) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.scan_lines.empty())
        return false;
    result = s.scan_lines.front();
    s.scan_lines.pop_front();
    return true;
}

namespace {

// A present's frame: its size, its count, and where it lies when presented in place. Under the
// lock.
void new_frame_(DesktopState& s, std::int32_t width, std::int32_t height,
                const std::uint32_t* in_place, std::ptrdiff_t stride) {
    s.frame.width = width;
    s.frame.height = height;
    ++s.frame.count;
    s.in_place = in_place;
    s.in_place_stride = stride;
}

// The frame in frame.pixels to the backend: on the main thread at once, else kept for the main
// thread's next look at its queue. Under the lock.
void hand_over_(DesktopState& s, bool main) {
    if (!main) {
        s.present_pending = true;
        backend().wake();
        return;
    }
    s.present_pending = false;
    backend().present(s.frame.pixels.data(), s.frame.width, s.frame.height);
}

} // namespace

void present(std::int32_t width, std::int32_t height, const FillRows& fill) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    new_frame_(s, width, height, nullptr, 0);
    // Only the main thread presents (backend.h); a frame finished on another thread (the cursor
    // thread moving the cursor on the primary) is kept here and shown by the main thread's next
    // look at its queue.
    const bool main = headless::on_main_thread();
    // On the main thread, straight into the backend's memory: no copy of the frame on its way.
    if (main && !s.keep_frames && width > 0 && height > 0 &&
        backend().present_filled(width, height, fill)) {
        s.present_pending = false;
        s.frame.pixels.clear();
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The frame's memory is kept from present to present: a frame a present is no allocation.
    if (s.frame.pixels.size() != count)
        s.frame.pixels.assign(count, 0xFF000000u);
    fill(s.frame.pixels.data(), 0, height);
    hand_over_(s, main);
}

void present_in_place(const std::uint32_t* rows, std::ptrdiff_t stride, std::int32_t width,
                      std::int32_t height) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    new_frame_(s, width, height, rows, stride);
    const bool main = headless::on_main_thread();
    if (main && backend().present_rows(rows, stride, width, height)) {
        s.present_pending = false;
        return;
    }
    // Off the main thread the memory may change before the main thread shows it.
    take_in_place_(s);
    hand_over_(s, main);
}

void frame_memory_changing(const void* begin, const void* end) {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    const auto at = reinterpret_cast<std::uintptr_t>(s.in_place);
    if (s.in_place && at >= reinterpret_cast<std::uintptr_t>(begin) &&
        at < reinterpret_cast<std::uintptr_t>(end))
        take_in_place_(s);
}

std::recursive_mutex& frame_lock() {
    return desktop_state_().lock;
}

void present_pending() {
    DesktopState& s = desktop_state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.present_pending)
        return;
    s.present_pending = false;
    backend().present(s.frame.pixels.data(), s.frame.width, s.frame.height);
}

namespace {

ULONGLONG refresh_period_ns_() {
    return 1'000'000'000ull / std::max<DWORD>(desktop().refresh_rate, 1);
}

} // namespace

ULONGLONG beam_line(ULONGLONG now_ns, DWORD screen_height) {
    const ULONGLONG period = refresh_period_ns_();
    const ULONGLONG lines = ULONGLONG{screen_height} + 40;
    return (now_ns % period) * lines / period;
}

ULONGLONG next_blank_ns(ULONGLONG now_ns, DWORD screen_height) {
    const ULONGLONG period = refresh_period_ns_();
    const ULONGLONG lines = ULONGLONG{screen_height} + 40;
    // The first time within the period whose line is the screen's height.
    const ULONGLONG blank = (ULONGLONG{screen_height} * period + lines - 1) / lines;
    const ULONGLONG phase = now_ns % period;
    return now_ns - phase + (phase <= blank ? blank : period + blank);
}

void wait_for_vertical_blank(DWORD screen_height) {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const auto now = static_cast<ULONGLONG>(counter.QuadPart);
    const ULONGLONG refresh = backend().next_refresh_ns();
    const ULONGLONG due = refresh ? refresh : next_blank_ns(now, screen_height);
    if (due > now)
        backend().sleep(due - now);
}

} // namespace ddraw_detail

} // namespace win
