// The device both of our Direct3D devices are: it checks and keeps every state the renderer sets
// (render states, two texture stages with their bound textures, viewport, transforms, vertex
// format, scene), logs each call while logging is on, answers injected failures and a lost
// device, and leaves the pixels to its kind. The recording device draws nothing; the software
// device (software_device.h) draws into its back buffer and presents it.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <memory>

namespace win::d3d8_detail {

class Surface;
class Texture;

class Device : public RefCounted<IDirect3DDevice8> {
public:
    explicit Device(const D3DPRESENT_PARAMETERS& parameters);
    ~Device() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND override_window,
                    const RGNDATA* dirty) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** out) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices,
                            UINT stride) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** out) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** out) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth) override;
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* rects, UINT count,
                      IDirect3DSurface8* dest, const POINT* points) override;

    // The back buffer's pixels; null on a device that keeps none.
    virtual std::uint32_t* back_buffer_pixels() { return nullptr; }

    static constexpr DWORD k_stages = 8;
    static constexpr DWORD k_stage_states = 32;
    static constexpr DWORD k_render_states = 256;

protected:
    // What the device's kind does with pixels. The back buffer is width · height.
    virtual void resize_back_buffer_(UINT width, UINT height) = 0;
    virtual void clear_(const RECT& rect, D3DCOLOR color) = 0;
    // The vertices are valid for the primitive count (already checked).
    virtual void draw_(D3DPRIMITIVETYPE type, UINT primitive_count, const BYTE* vertices,
                       UINT stride) = 0;
    virtual void present_() = 0;

    DWORD render_state_(D3DRENDERSTATETYPE state) const { return m_render_states[state]; }
    DWORD stage_state_(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
        return m_stage_states[stage][type];
    }
    Texture* texture_(DWORD stage) const { return m_textures[stage]; }
    DWORD vertex_format_() const { return m_vertex_format; }
    const D3DVIEWPORT8& viewport_() const { return m_viewport; }
    // The texture drawn into instead of the back buffer; null for the back buffer.
    Texture* render_target_() const;
    // WORLD, VIEW, PROJECTION, TEXTURE0 and TEXTURE1 as last set; identity at first.
    const D3DMATRIX& transform_(D3DTRANSFORMSTATETYPE state) const;
    UINT back_buffer_width_() const { return m_width; }
    UINT back_buffer_height_() const { return m_height; }

    // Back-buffer size and every state back to the defaults. Derived constructors call it.
    void apply_parameters_(const D3DPRESENT_PARAMETERS& parameters);

private:
    void reset_states_();

    D3DPRESENT_PARAMETERS m_parameters;
    UINT m_width = 0; // the back buffer
    UINT m_height = 0;
    DWORD m_render_states[k_render_states];
    DWORD m_stage_states[k_stages][k_stage_states];
    Texture* m_textures[k_stages] = {}; // each holds a reference
    D3DVIEWPORT8 m_viewport;
    DWORD m_vertex_format = 0;
    bool m_in_scene = false;
    Surface* m_render_target = nullptr; // holds a reference; null: the back buffer
    D3DMATRIX m_transforms[5];          // world, view, projection, texture 0, texture 1
};

// The device CreateDevice hands out under the current settings.
Device* make_device(const D3DPRESENT_PARAMETERS& parameters);

// Bytes per vertex of a flexible vertex format: positions, colours and two-float coordinates.
UINT vertex_size(DWORD fvf);

} // namespace win::d3d8_detail
