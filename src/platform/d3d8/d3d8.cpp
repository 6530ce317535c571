/*
 * Provides the entry point of Direct3D 8: Direct3DCreate8 makes the Direct3D object, which reports
 * the display mode and creates devices. Each of these three calls goes through enter_call before
 * its arguments are checked, so an injected failure takes precedence over D3DERR_INVALIDCALL. The
 * settings in d3d8_control decide the reported mode and the kind of device.
 */
#include "platform/d3d8/d3d8.h"

#include "platform/d3d8/d3d8_control.h"
#include "platform/d3d8/recording_device.h"
#include "platform/d3d8/software_device.h"
#include "platform/ddraw/desktop.h"

#include <stdexcept>
#include <string>

namespace win {

namespace {

// At 16 bits the green mask tells the two layouts apart: 0x3E0 covers five bits and means
// X1R5G5B5, while any other mask is taken as R5G6B5. Depths other than 16 and 24 report X8R8G8B8.
D3DFORMAT desktop_format_() {
    const Desktop& d = desktop();
    if (d.bit_count == 16)
        return d.green_mask == 0x3E0 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5;
    if (d.bit_count == 24)
        return D3DFMT_R8G8B8;
    return D3DFMT_X8R8G8B8;
}

// Constructor and destructor keep the count behind d3d_live_objects, so an object that is never
// released shows up there.
class Direct3D8 : public RefCounted<IDirect3D8> {
public:
    Direct3D8() { d3d8_detail::object_made(); }
    ~Direct3D8() override { d3d8_detail::object_gone(); }

    HRESULT QueryInterface(REFIID, void** out) override {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        const HRESULT injected = d3d8_detail::enter_call("GetAdapterDisplayMode",
                                                         [&] { return std::to_string(adapter); });
        if (injected != D3D_OK)
            return injected;
        if (adapter != 0 || !mode)
            return D3DERR_INVALIDCALL;
        const D3DSettings& settings = d3d_settings();
        // A mode set in the settings replaces the desktop's as a whole, format included.
        if (settings.display_mode_set) {
            *mode = settings.display_mode;
        } else {
            const Desktop& d = desktop();
            *mode = D3DDISPLAYMODE{d.width, d.height, d.refresh_rate, desktop_format_()};
        }
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behaviour,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** out) override {
        // The detail text is built before the parameters are checked, so it has to cope with null
        // ones and then leaves their part out.
        const HRESULT injected = d3d8_detail::enter_call("CreateDevice", [&] {
            std::string detail = std::to_string(adapter) + " " + std::to_string(type) + " " +
                                 (focus_window ? "window" : "null") + " " +
                                 std::to_string(behaviour);
            if (parameters) {
                const D3DPRESENT_PARAMETERS& p = *parameters;
                detail += " " + std::to_string(p.BackBufferWidth) + "x" +
                          std::to_string(p.BackBufferHeight) + " format " +
                          std::to_string(p.BackBufferFormat) + " count " +
                          std::to_string(p.BackBufferCount) + " swap " +
                          std::to_string(p.SwapEffect) + (p.Windowed ? " windowed" : " full") +
                          " refresh " + std::to_string(p.FullScreen_RefreshRateInHz) + " depth " +
                          std::to_string(p.EnableAutoDepthStencil) + " flags " +
                          std::to_string(p.Flags) + (p.hDeviceWindow ? " device-window" : "");
            }
            return detail;
        });
        // Cleared ahead of the failure returns, so a caller never keeps an old pointer after a
        // failed creation.
        if (out)
            *out = nullptr;
        if (injected != D3D_OK)
            return injected;
        if (adapter != 0 || type != D3DDEVTYPE_HAL || !parameters || !out)
            return D3DERR_INVALIDCALL;
        // The fallback to the focus window goes into a copy; the caller's structure stays as it
        // was.
        D3DPRESENT_PARAMETERS used = *parameters;
        if (!used.hDeviceWindow)
            used.hDeviceWindow = focus_window;
        *out = d3d8_detail::make_device(used);
        return D3D_OK;
    }
};

} // namespace

namespace d3d8_detail {

// The kind is read at each creation: changing the setting affects later devices, not those already
// made.
Device* make_device(const D3DPRESENT_PARAMETERS& parameters) {
    if (d3d_settings().device_kind == D3DDeviceKind::recording)
        return new RecordingDevice(parameters);
    return new SoftwareDevice(parameters);
}

} // namespace d3d8_detail

IDirect3D8* Direct3DCreate8(UINT sdk_version) {
    const HRESULT injected =
        d3d8_detail::enter_call("Direct3DCreate8", [&] { return std::to_string(sdk_version); });
    // The throw comes before the other checks, so it wins over an injected result and a wrong SDK
    // version. An injected failure can only show as null here, since the function has no HRESULT
    // to return.
    if (d3d_settings().create_throws)
        throw std::runtime_error("Direct3DCreate8: the driver failed");
    if (injected != D3D_OK || sdk_version != D3D_SDK_VERSION)
        return nullptr;
    return new Direct3D8();
}

std::vector<ModuleSymbol> d3d8_module_symbols() {
    // The address travels as a generic function pointer and must be cast back to the type of
    // Direct3DCreate8 before it is called.
    return {{"Direct3DCreate8",
             reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Direct3DCreate8))}};
}

} // namespace win
