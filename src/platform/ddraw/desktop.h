// The screen under our DirectDraw: the desktop's size and pixel format, the monitor's refresh
// rate and beam, and what the layer was asked to do. The backend presents the primary surface
// after every change to it; tests set the desktop up, script the scan lines, make single calls
// fail, switch the call log on and read it, and read the presented frame.
#pragma once

#include "platform/backend/backend.h"
#include "platform/core/types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace win {

struct Desktop {
    DWORD width = 1280;
    DWORD height = 1024;
    DWORD bit_count = 32; // 16 (565 or, with the masks below, 555), 24 or 32
    DWORD red_mask = 0xFF0000;
    DWORD green_mask = 0xFF00;
    DWORD blue_mask = 0xFF;
    DWORD refresh_rate = 60;              // what GetMonitorFrequency gives
    HRESULT monitor_frequency_result = 0; // a failure makes GetMonitorFrequency fail
    // Tests: bytes added to every surface row beyond the 4-byte rounding, so a pitch mistaken for
    // a width shows.
    DWORD pitch_padding = 0;
};

struct ScanLineResult {
    HRESULT result = 0;
    DWORD line = 0;
};

struct DDrawCall {
    std::string name;   // "IDirectDrawSurface::Blt", "IDirectDraw::SetCooperativeLevel"...
    std::string detail; // the arguments that matter to tests, e.g. "primary 0,0-1024,384"
};

// The frame last presented: the window's client area (or the whole screen in full screen) as
// 0xAARRGGBB words with alpha 255.
struct PresentedFrame {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    std::int32_t count = 0; // presents so far
};

// The desktop of the current backend: headless defaults, or the real display's under SDL.
Desktop& desktop();
// Sets the format from a bit count: 16 → 565, 15 → 555 (16 bits), 24 and 32 → 888.
void set_desktop_format(DWORD bits);

// Scan-line reads come from the script while it has entries; then the beam is simulated.
void script_scan_lines(std::vector<ScanLineResult> results);

// The next `times` calls of the named method fail with the result (negative); 0 times clears.
void fail_ddraw_call(const std::string& name, HRESULT result, int times = 1);
// Every call of the named method fails until cleared.
void fail_ddraw_call_always(const std::string& name, HRESULT result);

// The call log records only while switched on, and then keeps the newest calls up to the bound
// (the older half goes when it is reached). Switching it off empties it. Answers the previous
// setting.
constexpr std::size_t k_ddraw_call_log_bound = 65536;
bool record_ddraw_calls(bool on);
const std::vector<DDrawCall>& ddraw_calls();
void clear_ddraw_calls();
// The names of the logged calls, in order, that begin with the prefix.
std::vector<std::string> ddraw_call_names(const std::string& prefix = "");

// A frame presented where it lies (a 32-bit primary) is read from there, on any backend. Of a
// frame filled on a backend that shows frames from its own memory (SDL) only the size and the
// count are kept, unless a tool asks for the pixels; the headless backend always keeps them.
// Read on one thread while no other presents.
const PresentedFrame& presented_frame();
// The presents so far, read under the lock the presenting threads (the cursor's too) write it
// under.
std::int32_t presented_frame_count();
void keep_presented_frames(bool keep);

// Restores the defaults: desktop, script, failures, log and frame (not the log's switch).
void reset_ddraw();

// Layer internals shared by the DirectDraw objects.
namespace ddraw_detail {
// Logs the call while the log records and answers its injected failure, or 0.
HRESULT enter_call(std::string_view name, std::string_view detail = {});
// Whether the log records: callers skip building details nobody reads.
bool recording();
bool next_scripted_scan_line(ScanLineResult& result);
// Lets `fill` write the frame (width · height words of 0xAARRGGBB), in bands of rows top to
// bottom as Backend::present_filled says, and hands it to the backend: on the main thread at
// once, straight into the backend's frame memory where it has one; on another thread the frame
// is kept and shown at the main thread's next present_pending.
void present(std::int32_t width, std::int32_t height, const FillRows& fill);
// A frame that lies in a primary surface's memory: height rows of width 0x__RRGGBB words (the
// top byte any), stride words apart. On the main thread the backend shows it from there and it
// stays the presented frame, read from there, until the next present or until
// frame_memory_changing names its memory; on another thread it is copied and kept as present
// keeps it. Under frame_lock, as every change of the memory is.
void present_in_place(const std::uint32_t* rows, std::ptrdiff_t stride, std::int32_t width,
                      std::int32_t height);
// Memory [begin, end) is about to change without a present, or to go: a frame presented in place
// from it is copied out first.
void frame_memory_changing(const void* begin, const void* end);
// The lock that presents, and the frame's readers, hold: the layer changes a primary's memory
// only under it, so a frame presented in place is read whole.
std::recursive_mutex& frame_lock();
// The main thread presents a frame another thread finished since its last present.
void present_pending();
// The simulated beam of a screen of the given height: a sweep of its lines plus a 40-line blank
// once per refresh period of the desktop, on the performance counter. The line it is on at the
// time (at or past the height: in the blank), and when the next blank begins.
ULONGLONG beam_line(ULONGLONG now_ns, DWORD screen_height);
ULONGLONG next_blank_ns(ULONGLONG now_ns, DWORD screen_height);
// Waits, as the names of WaitForVerticalBlank and the copy-vsync swap effect say, until the
// display's next refresh: the backend's own where it keeps one, else the simulated beam's blank.
void wait_for_vertical_blank(DWORD screen_height);
} // namespace ddraw_detail

} // namespace win
