/*
 * Holds the process-wide state behind the Direct3D 8 layer: settings, injected failures, the logs
 * of calls and draws, the count of live objects and the texture numbering. A logged call enters
 * through enter_logged_call, which records it and then takes its failure; injected_result takes
 * the failure alone. The mutex guards the failure table and changes to the logs, while the atomics
 * can be read without it. The settings and logs are handed out as references, outside the lock.
 */
#include "platform/d3d8/d3d8_control.h"

#include "platform/core/call_failures.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace win {

namespace {

struct State {
    std::mutex lock;
    D3DSettings settings;
    CallFailures failures;
    // Mirrors whether the failure table holds anything, so each change to the table must update it
    // under the lock.
    std::atomic<bool> any_failure{false}; // lets the drawing path skip the lookup
    std::atomic<bool> recording{false};   // the test's switch
    std::vector<D3DCall> calls;
    std::vector<D3DDraw> draws;
    std::atomic<std::int32_t> live{0};
    std::atomic<std::int32_t> texture_serial{0};
};

// Built on first use, which C++ makes thread-safe, so code running during static initialisation
// can call in as well.
State& state_() {
    static State state;
    return state;
}

// The caller must hold the lock. Taking a failure may empty the table, so the flag is worked out
// again and injected_result can go back to its short path.
HRESULT take_failure_(State& s, const char* name) {
    const HRESULT result = s.failures.take(name);
    s.any_failure = !s.failures.empty();
    return result;
}

} // namespace

// The reference is to the live settings, and changes through it take no lock; make them while no
// other thread uses the layer.
D3DSettings& d3d_settings() {
    return state_().settings;
}

void fail_d3d_call(const std::string& name, HRESULT result, int times) {
    State& s = state_();
    std::lock_guard<std::mutex> guard(s.lock);
    s.failures.set(name, result, times);
    s.any_failure = !s.failures.empty();
}

void fail_d3d_call_always(const std::string& name, HRESULT result) {
    State& s = state_();
    std::lock_guard<std::mutex> guard(s.lock);
    s.failures.set_always(name, result);
    s.any_failure = true;
}

void record_d3d_calls(bool on) {
    state_().recording = on;
}

// This is the live log, not a copy: a later call can grow it and clear_d3d_calls empties it, so
// iterate only while no calls are being made.
const std::vector<D3DCall>& d3d_calls() {
    return state_().calls;
}

const std::vector<D3DDraw>& d3d_draws() {
    return state_().draws;
}

void clear_d3d_calls() {
    State& s = state_();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls.clear();
    s.draws.clear();
}

std::vector<std::string> d3d_call_texts(const std::string& prefix) {
    State& s = state_();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<std::string> texts;
    for (const D3DCall& call : s.calls) {
        std::string text = call.text();
        // Keeps texts that start with the prefix; an empty prefix keeps every text, and a text
        // shorter than the prefix never matches.
        if (text.compare(0, prefix.size(), prefix) == 0)
            texts.push_back(std::move(text));
    }
    return texts;
}

std::int32_t d3d_live_objects() {
    return state_().live;
}

// The live count is left alone: objects that still exist will each subtract one when they go, and
// zeroing it here would drive it negative.
void reset_d3d8() {
    State& s = state_();
    std::lock_guard<std::mutex> guard(s.lock);
    s.settings = D3DSettings{};
    s.failures.clear();
    s.any_failure = false;
    s.recording = false;
    s.calls.clear();
    s.draws.clear();
    s.texture_serial = 0;
}

namespace d3d8_detail {

// Choosing the recording device turns logging on by itself; the switch adds it for the other kind.
bool logging() {
    State& s = state_();
    return s.recording || s.settings.device_kind == D3DDeviceKind::recording;
}

HRESULT enter_logged_call(const char* name, std::string detail) {
    State& s = state_();
    std::lock_guard<std::mutex> guard(s.lock);
    // Logged before the failure is taken, so a call made to fail still appears in the log. One
    // lock covers both steps, which keeps another thread's call from coming between them.
    s.calls.push_back(D3DCall{name, std::move(detail)});
    return take_failure_(s, name);
}

HRESULT injected_result(const char* name) {
    State& s = state_();
    // With no failure set, this costs one atomic read and no lock.
    if (!s.any_failure)
        return D3D_OK;
    std::lock_guard<std::mutex> guard(s.lock);
    return take_failure_(s, name);
}

void log_draw(D3DDraw draw) {
    State& s = state_();
    std::lock_guard<std::mutex> guard(s.lock);
    s.draws.push_back(std::move(draw));
}

void object_made() {
    ++state_().live;
}

void object_gone() {
    --state_().live;
}

// The increment comes first, so numbering starts at 1, and again at 1 after reset_d3d8. The atomic
// step gives threads different numbers.
std::int32_t next_texture_serial() {
    return ++state_().texture_serial;
}

std::string rect_text(const RECT* rect) {
    if (!rect)
        return "null";
    std::string text = std::to_string(rect->left);
    // A rectangle from 0,0 to 640,480 reads "0,0-640,480". Only the first pair spells out its
    // type; the list's element type is deduced from it and the other braces convert to it.
    for (const auto& [separator, value] :
         {std::pair{',', rect->top}, {'-', rect->right}, {',', rect->bottom}}) {
        text += separator;
        text += std::to_string(value);
    }
    return text;
}

// Gives the constant's name without its prefix, so state 7 reads "ZENABLE"; a state not listed,
// such as 28, reads as its number. A state added to d3d8.h logs as a number until it gets a case
// here.
std::string render_state_name(D3DRENDERSTATETYPE state) {
    switch (state) {
    case D3DRS_ZENABLE:
        return "ZENABLE";
    case D3DRS_FILLMODE:
        return "FILLMODE";
    case D3DRS_ZWRITEENABLE:
        return "ZWRITEENABLE";
    case D3DRS_SRCBLEND:
        return "SRCBLEND";
    case D3DRS_DESTBLEND:
        return "DESTBLEND";
    case D3DRS_CULLMODE:
        return "CULLMODE";
    case D3DRS_DITHERENABLE:
        return "DITHERENABLE";
    case D3DRS_ALPHABLENDENABLE:
        return "ALPHABLENDENABLE";
    case D3DRS_SPECULARENABLE:
        return "SPECULARENABLE";
    case D3DRS_TEXTUREFACTOR:
        return "TEXTUREFACTOR";
    case D3DRS_CLIPPING:
        return "CLIPPING";
    case D3DRS_LIGHTING:
        return "LIGHTING";
    default:
        return std::to_string(state);
    }
}

// Follows the same scheme for texture stages: 1 reads "COLOROP", and an unlisted 7 reads "7".
std::string stage_state_name(D3DTEXTURESTAGESTATETYPE type) {
    switch (type) {
    case D3DTSS_COLOROP:
        return "COLOROP";
    case D3DTSS_COLORARG1:
        return "COLORARG1";
    case D3DTSS_COLORARG2:
        return "COLORARG2";
    case D3DTSS_ALPHAOP:
        return "ALPHAOP";
    case D3DTSS_ALPHAARG1:
        return "ALPHAARG1";
    case D3DTSS_ALPHAARG2:
        return "ALPHAARG2";
    case D3DTSS_TEXCOORDINDEX:
        return "TEXCOORDINDEX";
    case D3DTSS_ADDRESSU:
        return "ADDRESSU";
    case D3DTSS_ADDRESSV:
        return "ADDRESSV";
    case D3DTSS_MAGFILTER:
        return "MAGFILTER";
    case D3DTSS_MINFILTER:
        return "MINFILTER";
    case D3DTSS_MIPFILTER:
        return "MIPFILTER";
    case D3DTSS_TEXTURETRANSFORMFLAGS:
        return "TEXTURETRANSFORMFLAGS";
    default:
        return std::to_string(type);
    }
}

// The six primitive types cover 1 to 6; other values, 0 included, come out as digits, so a wrong
// type stays visible in the text.
std::string primitive_name(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return "POINTLIST";
    case D3DPT_LINELIST:
        return "LINELIST";
    case D3DPT_LINESTRIP:
        return "LINESTRIP";
    case D3DPT_TRIANGLELIST:
        return "TRIANGLELIST";
    case D3DPT_TRIANGLESTRIP:
        return "TRIANGLESTRIP";
    case D3DPT_TRIANGLEFAN:
        return "TRIANGLEFAN";
    default:
        return std::to_string(type);
    }
}

} // namespace d3d8_detail

} // namespace win
