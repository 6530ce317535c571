#include "platform/ddraw/desktop.h"

#include "platform/core/backend.h"
#include "platform/ddraw/presenter.h"

#include <map>
#include <mutex>

namespace win {

namespace {

struct Failure {
    HRESULT result = 0;
    int times = 0; // -1: always
};

struct State {
    std::recursive_mutex lock;
    Desktop desktop;
    bool desktop_ready = false;
    std::deque<ScanLineResult> scan_lines;
    std::map<std::string, Failure> failures;
    std::vector<DDrawCall> calls;
    PresentedFrame frame;
};

State& state_() {
    static State state;
    return state;
}

} // namespace

bool sdl_desktop_size(DWORD& width, DWORD& height);

namespace {

Desktop default_desktop_() {
    Desktop desktop;
    if (backend() == Backend::sdl) {
        // The real screen's size; the window's frames are converted to its format when shown.
        DWORD width = 0;
        DWORD height = 0;
        if (sdl_desktop_size(width, height)) {
            desktop.width = width;
            desktop.height = height;
        }
    }
    return desktop;
}

} // namespace

Desktop& desktop() {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.desktop_ready) {
        s.desktop = default_desktop_();
        s.desktop_ready = true;
    }
    return s.desktop;
}

void set_desktop_format(DWORD bits) {
    Desktop& d = desktop();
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

void script_scan_lines(std::vector<ScanLineResult> results) {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.scan_lines.assign(results.begin(), results.end());
}

void fail_ddraw_call(const std::string& name, HRESULT result, int times) {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (times <= 0)
        s.failures.erase(name);
    else
        s.failures[name] = Failure{result, times};
}

void fail_ddraw_call_always(const std::string& name, HRESULT result) {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.failures[name] = Failure{result, -1};
}

const std::vector<DDrawCall>& ddraw_calls() {
    return state_().calls;
}

void clear_ddraw_calls() {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.calls.clear();
}

std::vector<std::string> ddraw_call_names(const std::string& prefix) {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::vector<std::string> names;
    for (const DDrawCall& call : s.calls)
        if (call.name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(call.name);
    return names;
}

const PresentedFrame& presented_frame() {
    return state_().frame;
}

void reset_ddraw() {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.desktop = default_desktop_();
    s.desktop_ready = true;
    s.scan_lines.clear();
    s.failures.clear();
    s.calls.clear();
    s.frame = PresentedFrame{};
}

namespace ddraw_detail {

HRESULT enter_call(const std::string& name, const std::string& detail) {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.calls.push_back(DDrawCall{name, detail});
    auto found = s.failures.find(name);
    if (found == s.failures.end())
        return 0;
    const HRESULT result = found->second.result;
    if (found->second.times > 0 && --found->second.times == 0)
        s.failures.erase(found);
    return result;
}

bool next_scripted_scan_line(ScanLineResult& result) {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.scan_lines.empty())
        return false;
    result = s.scan_lines.front();
    s.scan_lines.pop_front();
    return true;
}

void present(std::vector<std::uint32_t> pixels, std::int32_t width, std::int32_t height) {
    State& s = state_();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.frame.width = width;
    s.frame.height = height;
    s.frame.pixels = std::move(pixels);
    ++s.frame.count;
    if (backend() == Backend::sdl)
        if (Presenter* presenter = sdl_presenter())
            presenter->present(s.frame.pixels.data(), width, height);
}

} // namespace ddraw_detail

} // namespace win
