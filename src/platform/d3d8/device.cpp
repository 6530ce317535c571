/*
 * Checks and keeps the state a caller sets on the device, and hands the pixel work to the virtual
 * hooks resize_back_buffer_, clear_, draw_ and present_. Apart from QueryInterface, the interface
 * methods here go through enter_call first, and an injected result other than D3D_OK ends the call
 * before any device state changes. The constructor only stores the parameters, so
 * apply_parameters_ has to run before the first use to fill the state tables; Reset runs it again.
 * Bound textures and a texture render target are held by reference, and SetTexture,
 * SetRenderTarget, reset_states_ and the destructor give those references back.
 */
#include "platform/d3d8/device.h"

#include "platform/d3d8/d3d8_control.h"
#include "platform/d3d8/texture.h"
#include "platform/ddraw/desktop.h"
#include "platform/win32/window_geometry.h"

#include <cstring>
#include <string>

namespace win::d3d8_detail {

namespace {

std::string number_(DWORD value) {
    return std::to_string(value);
}

// A strip of 40 triangles needs 42 vertices, a list of 40 needs 120. An unknown type gives 0,
// which DrawPrimitiveUP answers with D3DERR_INVALIDCALL.
UINT vertex_count_(D3DPRIMITIVETYPE type, UINT primitives) {
    switch (type) {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

} // namespace

namespace {

// The transform slot of a state: WORLD, VIEW, PROJECTION, TEXTURE0, TEXTURE1; -1 for others.
int transform_slot_(D3DTRANSFORMSTATETYPE state) {
    // The results index the five entries of m_transforms, so a further case needs a larger array
    // too.
    switch (state) {
    case D3DTS_WORLD:
        return 0;
    case D3DTS_VIEW:
        return 1;
    case D3DTS_PROJECTION:
        return 2;
    case D3DTS_TEXTURE0:
        return 3;
    case D3DTS_TEXTURE1:
        return 4;
    default:
        return -1;
    }
}

// The braces zero the whole matrix, so only the diagonal has to be written.
D3DMATRIX identity_() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// A plain function taking the device, in the form GetRenderTarget passes to Surface. The cast
// holds only for devices derived from Device.
std::uint32_t* back_buffer_of_(IDirect3DDevice8* device) {
    return static_cast<Device*>(device)->back_buffer_pixels();
}

} // namespace

// A format with XYZRHW, a diffuse colour and two coordinate sets gives 16 + 4 + 2 * 8 = 36 bytes.
// DrawPrimitiveUP uses the result as the smallest stride it accepts.
UINT vertex_size(DWORD fvf) {
    UINT size = 0;
    if (fvf & D3DFVF_XYZRHW)
        size += 16;
    else if (fvf & D3DFVF_XYZ)
        size += 12;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    // Bits 8 to 11 hold the number of texture coordinate sets; each is counted as two floats, 8
    // bytes.
    size += ((fvf >> 8) & 0xF) * 8;
    return size;
}

// The hooks are pure virtual and a derived class is not yet constructed here, so sizing the back
// buffer has to wait until the derived constructor calls apply_parameters_.
Device::Device(const D3DPRESENT_PARAMETERS& parameters) : m_parameters(parameters) {
    object_made();
}

// Gives back the references the device still holds; object_gone balances the object_made of the
// constructor.
Device::~Device() {
    if (m_render_target)
        m_render_target->Release();
    for (Texture*& texture : m_textures) {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
    object_gone();
}

// Each zero dimension of a windowed device is filled from the window on its own: 0x480 in a client
// area of 640x400 becomes 640x480. m_parameters keeps the zeros as given, while m_width and
// m_height hold the size really used.
void Device::apply_parameters_(const D3DPRESENT_PARAMETERS& parameters) {
    m_parameters = parameters;
    UINT width = parameters.BackBufferWidth;
    UINT height = parameters.BackBufferHeight;
    if (parameters.Windowed && (width == 0 || height == 0)) {
        RECT client;
        // A client rectangle starts at 0,0, so right and bottom are its width and height. Without
        // a window, or when the call fails, a zero dimension stays zero.
        if (parameters.hDeviceWindow && GetClientRect(parameters.hDeviceWindow, &client)) {
            if (width == 0)
                width = static_cast<UINT>(client.right);
            if (height == 0)
                height = static_cast<UINT>(client.bottom);
        }
    }
    // The size must be stored before reset_states_, which builds the default viewport from it.
    m_width = width;
    m_height = height;
    resize_back_buffer_(width, height);
    reset_states_();
}

// Runs for a new device as well as for Reset. The texture and render target pointers start as
// null, so the first run has nothing to release; the state tables have no initial values until
// this fills them.
void Device::reset_states_() {
    std::memset(m_render_states, 0, sizeof(m_render_states));
    m_render_states[D3DRS_ZENABLE] = 0;
    m_render_states[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_render_states[D3DRS_ZWRITEENABLE] = 1;
    m_render_states[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_render_states[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_render_states[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_render_states[D3DRS_CLIPPING] = 1;
    m_render_states[D3DRS_LIGHTING] = 1;
    m_render_states[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    std::memset(m_stage_states, 0, sizeof(m_stage_states));
    for (DWORD stage = 0; stage < k_stages; ++stage) {
        DWORD* s = m_stage_states[stage];
        // Only stage 0 combines at first. The other stages are disabled, so binding a texture
        // there shows nothing until their operations are set.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the coordinate set of its own number.
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        if (m_textures[stage])
            m_textures[stage]->Release();
        m_textures[stage] = nullptr;
    }
    m_viewport = D3DVIEWPORT8{0, 0, m_width, m_height, 0.0f, 1.0f};
    m_vertex_format = 0;
    m_in_scene = false;
    // Dropping the reference makes the back buffer the target again, which matches the viewport
    // set above.
    if (m_render_target)
        m_render_target->Release();
    m_render_target = nullptr;
    for (D3DMATRIX& m : m_transforms)
        m = identity_();
}

Texture* Device::render_target_() const {
    return m_render_target ? m_render_target->texture() : nullptr;
}

// A state without a slot reads the world matrix, so the reference is valid for any argument.
// SetTransform refuses such states instead.
const D3DMATRIX& Device::transform_(D3DTRANSFORMSTATETYPE state) const {
    const int slot = transform_slot_(state);
    return m_transforms[slot < 0 ? 0 : slot];
}

// No interface is offered, not even the device's own, and the call is neither logged nor open to
// injected failures.
HRESULT Device::QueryInterface(REFIID, void** out) {
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

// An injected result wins over the level in the settings.
HRESULT Device::TestCooperativeLevel() {
    const HRESULT injected = enter_call("TestCooperativeLevel");
    if (injected != D3D_OK)
        return injected;
    return d3d_settings().cooperative_level;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* caps) {
    const HRESULT injected = enter_call("GetDeviceCaps");
    if (injected != D3D_OK)
        return injected;
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = d3d_settings().caps;
    return D3D_OK;
}

// Our devices can always be reset, also while the settings call them lost.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    // The lambda runs only while logging and before the argument checks, so it has to cope with a
    // null pointer itself. The other methods' lambdas follow the same rule.
    const HRESULT injected = enter_call("Reset", [&] {
        return parameters ? number_(parameters->BackBufferWidth) + "x" +
                                number_(parameters->BackBufferHeight)
                          : std::string("null");
    });
    if (injected != D3D_OK)
        return injected;
    if (!parameters)
        return D3DERR_INVALIDCALL;
    // Reached only once the call can no longer fail, so a refused Reset leaves the states,
    // textures and render target as they were.
    apply_parameters_(*parameters);
    // The level lives in the shared settings, not in this device, so TestCooperativeLevel and
    // Present succeed again from here on.
    d3d_settings().cooperative_level = D3D_OK;
    return D3D_OK;
}

HRESULT Device::Present(const RECT* source, const RECT* dest, HWND override_window,
                        const RGNDATA* dirty) {
    const HRESULT injected = enter_call("Present", [&] {
        return rect_text(source) + " " + rect_text(dest) + (override_window ? " window" : "") +
               (dirty ? " region" : "");
    });
    if (injected != D3D_OK)
        return injected;
    // Any level but D3D_OK is reported as lost: with D3DERR_DEVICENOTRESET in the settings,
    // TestCooperativeLevel answers that value but Present answers D3DERR_DEVICELOST.
    const HRESULT level = d3d_settings().cooperative_level;
    if (level != D3D_OK)
        return D3DERR_DEVICELOST;
    // Only this swap effect waits for the blank, and it does so before the picture is handed over;
    // the others present at once.
    if (m_parameters.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC)
        ddraw_detail::wait_for_vertical_blank(desktop().height);
    // The rectangles, window and region are only logged. The hook takes no arguments and so cannot
    // see them.
    present_();
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture8** out) {
    const HRESULT injected = enter_call("CreateTexture", [&] {
        return number_(width) + "x" + number_(height) + " " + number_(levels) + " " +
               number_(usage) + " " + number_(format) + " " + number_(pool);
    });
    // Cleared before the injected result is looked at, so that a caller never finds a stale
    // pointer after a failure.
    if (out)
        *out = nullptr;
    if (injected != D3D_OK)
        return injected;
    // A limit of 0 in the caps means no limit, and a size equal to the limit passes: 2048 is
    // accepted under a limit of 2048, 2049 is not. Level counts 0 and 1 are both accepted and make
    // the same texture.
    const D3DCAPS8& caps = d3d_settings().caps;
    if (!out || width == 0 || height == 0 || levels > 1 || !texture_format_supported(format) ||
        (caps.MaxTextureWidth && width > caps.MaxTextureWidth) ||
        (caps.MaxTextureHeight && height > caps.MaxTextureHeight))
        return D3DERR_INVALIDCALL;
    *out = new Texture(width, height, format, usage, pool);
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    const HRESULT injected = enter_call("BeginScene");
    if (injected != D3D_OK)
        return injected;
    // Scenes do not nest. Reset also clears the flag, so a scene left open before a Reset needs no
    // EndScene after it.
    if (m_in_scene)
        return D3DERR_INVALIDCALL;
    m_in_scene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    const HRESULT injected = enter_call("EndScene");
    if (injected != D3D_OK)
        return injected;
    if (!m_in_scene)
        return D3DERR_INVALIDCALL;
    m_in_scene = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
    const HRESULT injected = enter_call("Clear", [&] {
        char text[96];
        std::snprintf(text, sizeof(text), "%u %s %u 0x%08X %g %u", count, rects ? "rects" : "null",
                      flags, color, static_cast<double>(z), stencil);
        return std::string(text);
    });
    if (injected != D3D_OK)
        return injected;
    if (count > 0 && !rects)
        return D3DERR_INVALIDCALL;
    // Clearing only depth or stencil succeeds without doing anything, as there is no such buffer.
    if (!(flags & D3DCLEAR_TARGET))
        return D3D_OK;
    const RECT view{static_cast<LONG>(m_viewport.X), static_cast<LONG>(m_viewport.Y),
                    static_cast<LONG>(m_viewport.X + m_viewport.Width),
                    static_cast<LONG>(m_viewport.Y + m_viewport.Height)};
    // A count of 0 clears the whole viewport, even when a rectangle pointer is given.
    if (count == 0) {
        clear_(view, color);
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i) {
        const D3DRECT& r = rects[i];
        // Each rectangle is cut to the viewport: x from 0 to 100 in a viewport from 50 to 200
        // leaves 50 to 100. One that lies wholly outside comes out with right below left and is
        // passed to clear_ like that.
        clear_(RECT{std::max(r.x1, view.left), std::max(r.y1, view.top), std::min(r.x2, view.right),
                    std::min(r.y2, view.bottom)},
               color);
    }
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    const HRESULT injected = enter_call("SetTransform", [&] { return number_(state); });
    if (injected != D3D_OK)
        return injected;
    const int slot = transform_slot_(state);
    if (!matrix || slot < 0)
        return D3DERR_INVALIDCALL;
    m_transforms[slot] = *matrix;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT8* viewport) {
    const HRESULT injected = enter_call("GetViewport");
    if (injected != D3D_OK)
        return injected;
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(IDirect3DSurface8** out) {
    const HRESULT injected = enter_call("GetRenderTarget");
    if (out)
        *out = nullptr;
    if (injected != D3D_OK)
        return injected;
    if (!out)
        return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own beside the device's. For the back buffer a new
    // Surface is made on each call, so two calls return different pointers for the same pixels.
    if (m_render_target) {
        m_render_target->AddRef();
        *out = m_render_target;
    } else {
        *out = new Surface(this, back_buffer_of_, m_width, m_height);
    }
    return D3D_OK;
}

// Our devices are made without a depth buffer.
HRESULT Device::GetDepthStencilSurface(IDirect3DSurface8** out) {
    const HRESULT injected = enter_call("GetDepthStencilSurface");
    if (out)
        *out = nullptr;
    if (injected != D3D_OK)
        return injected;
    return out ? D3DERR_NOTFOUND : D3DERR_INVALIDCALL;
}

HRESULT Device::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth) {
    auto* ours = static_cast<Surface*>(target);
    const HRESULT injected = enter_call("SetRenderTarget", [&] {
        return std::string(ours ? (ours->texture() ? ours->texture()->tag() : "backbuffer")
                                : "null") +
               (depth ? " depth" : " null");
    });
    if (injected != D3D_OK)
        return injected;
    // A null target keeps the current one and its viewport. The depth surface is not used beyond
    // the log.
    if (!ours)
        return D3D_OK;
    // A texture can be drawn into only if it was created with the render target usage; the back
    // buffer has no texture and passes.
    if (ours->texture() && !(ours->texture()->usage() & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    if (m_render_target)
        m_render_target->Release();
    m_render_target = nullptr;
    // A back buffer surface is not kept, since null already stands for it.
    if (ours->texture()) {
        ours->AddRef();
        m_render_target = ours;
    }
    // A new target resets the viewport to its full size, so a caller's SetViewport has to come
    // after this call.
    m_viewport = D3DVIEWPORT8{0, 0, ours->width(), ours->height(), 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT Device::CopyRects(IDirect3DSurface8* source, const RECT* rects, UINT count,
                          IDirect3DSurface8* dest, const POINT* points) {
    const HRESULT injected = enter_call("CopyRects", [&] {
        std::string detail = number_(count);
        for (UINT i = 0; rects && i < count; ++i) {
            detail += ' ';
            detail += rect_text(&rects[i]);
        }
        return detail;
    });
    if (injected != D3D_OK)
        return injected;
    auto* from = static_cast<Surface*>(source);
    auto* to = static_cast<Surface*>(dest);
    // Only the texel size has to match. The bytes are copied unchanged, with no conversion between
    // formats of equal size.
    if (!from || !to || from->bytes_per_texel() != to->bytes_per_texel())
        return D3DERR_INVALIDCALL;
    BYTE* in = from->bytes();
    BYTE* out = to->bytes();
    const RECT whole{0, 0, static_cast<LONG>(from->width()), static_cast<LONG>(from->height())};
    // Null rectangles mean one copy of the whole source, whatever the count; given rectangles with
    // a count of 0 copy nothing.
    const UINT n = rects ? count : 1;
    for (UINT i = 0; i < n; ++i) {
        const RECT& r = rects ? rects[i] : whole;
        // Without points, a rectangle lands at the position it has in the source.
        const LONG dx = points ? points[i].x : r.left;
        const LONG dy = points ? points[i].y : r.top;
        const LONG w = r.right - r.left;
        const LONG h = r.bottom - r.top;
        // Nothing is clipped: 64 texels placed at x 200 of a 256 wide target would end at 264 and
        // are refused. Rectangles are checked as they are reached, so earlier ones are already
        // copied when a later one fails.
        if (r.left < 0 || r.top < 0 || w < 0 || h < 0 ||
            r.right > static_cast<LONG>(from->width()) ||
            r.bottom > static_cast<LONG>(from->height()) || dx < 0 || dy < 0 ||
            dx + w > static_cast<LONG>(to->width()) || dy + h > static_cast<LONG>(to->height()))
            return D3DERR_INVALIDCALL;
        if (!in || !out)
            continue; // the recording device keeps no pixels
        const UINT bpp = from->bytes_per_texel();
        // Goes row by row because the two surfaces can differ in pitch.
        for (LONG row = 0; row < h; ++row)
            std::memcpy(out + static_cast<std::size_t>(dy + row) * to->pitch() + dx * bpp,
                        in + static_cast<std::size_t>(r.top + row) * from->pitch() + r.left * bpp,
                        static_cast<std::size_t>(w) * bpp);
    }
    if (to->texture())
        to->texture()->mark_written();
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT8* viewport) {
    const HRESULT injected = enter_call("SetViewport", [&] {
        if (!viewport)
            return std::string("null");
        char text[96];
        std::snprintf(text, sizeof(text), "%u,%u %ux%u %g-%g", viewport->X, viewport->Y,
                      viewport->Width, viewport->Height, static_cast<double>(viewport->MinZ),
                      static_cast<double>(viewport->MaxZ));
        return std::string(text);
    });
    if (injected != D3D_OK)
        return injected;
    if (!viewport)
        return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    const HRESULT injected = enter_call(
        "SetRenderState", [&] { return render_state_name(state) + " " + number_(value); });
    if (injected != D3D_OK)
        return injected;
    // Any number inside the table is stored, whether or not the device uses that state; the check
    // only protects the array.
    if (state >= k_render_states)
        return D3DERR_INVALIDCALL;
    m_render_states[state] = value;
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    auto* ours = static_cast<Texture*>(texture);
    const HRESULT injected = enter_call(
        "SetTexture", [&] { return number_(stage) + " " + (ours ? ours->tag() : "null"); });
    if (injected != D3D_OK)
        return injected;
    if (stage >= k_stages)
        return D3DERR_INVALIDCALL;
    // Taking the new reference before releasing the old one keeps a texture alive when it is bound
    // again to the stage that holds its last reference. Null just unbinds.
    if (ours)
        ours->AddRef();
    if (m_textures[stage])
        m_textures[stage]->Release();
    m_textures[stage] = ours;
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    const HRESULT injected = enter_call("SetTextureStageState", [&] {
        return number_(stage) + " " + stage_state_name(type) + " " + number_(value);
    });
    if (injected != D3D_OK)
        return injected;
    if (stage >= k_stages || type >= k_stage_states)
        return D3DERR_INVALIDCALL;
    m_stage_states[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::SetVertexShader(DWORD handle) {
    const HRESULT injected = enter_call("SetVertexShader", [&] {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%X", handle);
        return std::string(text);
    });
    if (injected != D3D_OK)
        return injected;
    // The handle is kept unchecked and read as a vertex format: vertex_size takes the stride
    // check's minimum from it at the next draw.
    m_vertex_format = handle;
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices,
                                UINT stride) {
    const HRESULT injected = enter_call("DrawPrimitiveUP", [&] {
        return primitive_name(type) + " " + number_(primitive_count) + " " + number_(stride);
    });
    const UINT count = vertex_count_(type, primitive_count);
    // Logged before the injected result and the stride are checked, so a draw that fails still
    // shows its vertices. The copy takes count * stride bytes from the caller: a strip of 40
    // triangles at stride 28 is 42 * 28 = 1176.
    if (logging() && vertices && count > 0) {
        const auto* bytes = static_cast<const BYTE*>(vertices);
        log_draw(
            D3DDraw{type, primitive_count, stride, m_vertex_format,
                    std::vector<BYTE>(bytes, bytes + static_cast<std::size_t>(count) * stride)});
    }
    if (injected != D3D_OK)
        return injected;
    // A stride above the format's size is fine, the extra bytes merely lie between vertices; a
    // smaller one would make vertices overlap and the last one run past the data.
    if (!vertices || count == 0 || stride < vertex_size(m_vertex_format))
        return D3DERR_INVALIDCALL;
    draw_(type, primitive_count, static_cast<const BYTE*>(vertices), stride);
    return D3D_OK;
}

} // namespace win::d3d8_detail
