// What stands behind our Direct3D 8 and what tests make of it: which device CreateDevice hands
// out (the software device that draws, or the recording device that only remembers), the caps
// and display mode, single calls that fail, a lost device, the call log and the count of live
// Direct3D objects. The software device logs only while a test switches the log on; the
// recording device always logs.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win {

enum class D3DDeviceKind { software, recording };

struct D3DSettings {
    D3DDeviceKind device_kind = D3DDeviceKind::software;
    D3DCAPS8 caps{2048, 2048, 2048};
    // The display mode GetAdapterDisplayMode gives; unset, the desktop's (X8R8G8B8 or R5G6B5).
    bool display_mode_set = false;
    D3DDISPLAYMODE display_mode;
    bool create_throws = false; // Direct3DCreate8 throws, as a broken driver can
    // What TestCooperativeLevel answers: D3D_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET. A
    // successful Reset makes it D3D_OK again.
    HRESULT cooperative_level = D3D_OK;
};

struct D3DCall {
    std::string name;   // "CreateDevice", "SetRenderState", "LockRect"...
    std::string detail; // the arguments, e.g. "CULLMODE 3", "0 tex2", "TRIANGLESTRIP 2 40"
    std::string text() const { return detail.empty() ? name : name + " " + detail; }
};

// A logged DrawPrimitiveUP with its vertices as given.
struct D3DDraw {
    D3DPRIMITIVETYPE type = 0;
    UINT primitive_count = 0;
    UINT stride = 0;
    DWORD fvf = 0;
    std::vector<BYTE> vertices;
};

D3DSettings& d3d_settings();

// The next `times` calls of the named method fail with the result; 0 times clears. A result
// that is not negative is answered without the call's effect.
void fail_d3d_call(const std::string& name, HRESULT result, int times = 1);
void fail_d3d_call_always(const std::string& name, HRESULT result);

// The software device's log is kept only while this is on.
void record_d3d_calls(bool on);
const std::vector<D3DCall>& d3d_calls();
const std::vector<D3DDraw>& d3d_draws();
void clear_d3d_calls();
// "name detail" of each logged call whose text begins with the prefix, in order.
std::vector<std::string> d3d_call_texts(const std::string& prefix = "");

// Direct3D objects, devices and textures alive now.
std::int32_t d3d_live_objects();

// Restores the defaults: settings, failures, log and counts.
void reset_d3d8();

// Layer internals shared by the Direct3D objects.
namespace d3d8_detail {
bool logging();
// Logs the call and answers its injected result, or D3D_OK.
HRESULT enter_logged_call(const char* name, std::string detail);
// The injected result alone; cheap while no failure is set.
HRESULT injected_result(const char* name);
// The detail is built only while logging.
template <class Detail>
HRESULT enter_call(const char* name, Detail&& detail) {
    if (logging())
        return enter_logged_call(name, detail());
    return injected_result(name);
}
inline HRESULT enter_call(const char* name) {
    return logging() ? enter_logged_call(name, {}) : injected_result(name);
}
void log_draw(D3DDraw draw);
void object_made();
void object_gone();
// Textures are named "tex1", "tex2"... in the log, counted from the last reset.
std::int32_t next_texture_serial();
// Symbolic names for the log; a number when there is none.
std::string render_state_name(D3DRENDERSTATETYPE state);
std::string stage_state_name(D3DTEXTURESTAGESTATETYPE type);
std::string primitive_name(D3DPRIMITIVETYPE type);
// "left,top-right,bottom", or "null".
std::string rect_text(const RECT* rect);
} // namespace d3d8_detail

} // namespace win
