// A Direct3D 8 device of the kind the test asks for, on a 16 x 16 windowed back buffer, with
// helpers that draw pre-transformed quads and triangles and read the presented pixels.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/d3d8_control.h"
#include "platform/ddraw/desktop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace d3d8_test {

// The renderer's 40-byte vertex (format 0x2C4).
struct TLVertex {
    // Four floats, two colours and four floats make 16 + 8 + 16 = 40 bytes, in the order the
    // format code promises the device.
    float x, y, z, rhw;
    win::D3DCOLOR diffuse;
    win::D3DCOLOR specular;
    float u, v, tu2, tv2;
};
// The size is also the stride given to each draw, so a changed field must fail here and not shift
// the vertices read.
static_assert(sizeof(TLVertex) == 40);
constexpr win::DWORD k_tl_format = 0x2C4;

class D3DDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_ddraw();
        win::reset_d3d8();
        // Set before the device is created, so that this device is of the chosen kind. The virtual
        // call works because SetUp runs after the derived fixture is constructed.
        win::d3d_settings().device_kind = device_kind_();
        m_d3d = win::Direct3DCreate8(win::D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        win::D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 16;
        params.BackBufferHeight = 16;
        params.BackBufferFormat = win::D3DFMT_X8R8G8B8;
        params.SwapEffect = win::D3DSWAPEFFECT_COPY;
        params.Windowed = win::TRUE;
        ASSERT_EQ(m_d3d->CreateDevice(0, win::D3DDEVTYPE_HAL, nullptr,
                                      win::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &m_device),
                  win::D3D_OK);
        // Direct3D 8 takes a vertex format code here in place of a shader handle.
        m_device->SetVertexShader(k_tl_format);
        m_device->SetRenderState(win::D3DRS_CULLMODE, win::D3DCULL_NONE);
        m_device->SetRenderState(win::D3DRS_LIGHTING, 0);
    }
    void TearDown() override {
        // Either pointer may be null, since TearDown also runs after a failed SetUp.
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        // Counted after both releases and before the resets, so an object the test forgot to
        // release fails it.
        EXPECT_EQ(win::d3d_live_objects(), 0);
        win::reset_d3d8();
        win::reset_ddraw();
    }
    // A derived fixture overrides this to run its tests on another kind of device.
    virtual win::D3DDeviceKind device_kind_() const { return win::D3DDeviceKind::software; }

    static TLVertex vertex(float x, float y, win::D3DCOLOR diffuse = 0xFFFFFFFF, float u = 0,
                           float v = 0, float tu2 = 0, float tv2 = 0) {
        // Depth 0 and rhw 1: the position is already in screen pixels, without perspective.
        return TLVertex{x, y, 0.0f, 1.0f, diffuse, 0, u, v, tu2, tv2};
    }
    // A strip of two triangles over (x0, y0)-(x1, y1), texture coordinates across it.
    void quad(float x0, float y0, float x1, float y1, win::D3DCOLOR diffuse = 0xFFFFFFFF,
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
        // Top left, top right, bottom left, bottom right: the strip's triangles share the diagonal
        // from top right to bottom left. Both coordinate pairs get the same values, so either
        // stage can sample across the quad.
        TLVertex v[4] = {
            vertex(x0, y0, diffuse, u0, v0, u0, v0), vertex(x1, y0, diffuse, u1, v0, u1, v0),
            vertex(x0, y1, diffuse, u0, v1, u0, v1), vertex(x1, y1, diffuse, u1, v1, u1, v1)};
        ASSERT_EQ(m_device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)),
                  win::D3D_OK);
    }
    void clear(win::D3DCOLOR color) {
        ASSERT_EQ(m_device->Clear(0, nullptr, win::D3DCLEAR_TARGET, color, 1.0f, 0), win::D3D_OK);
    }
    // Presents and answers the frame's pixel (alpha is 255 on the screen).
    std::uint32_t pixel(int x, int y) {
        // Only the first read after a redraw presents; later reads use the same frame.
        if (!m_presented) {
            EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), win::D3D_OK);
            m_presented = true;
        }
        const win::PresentedFrame& frame = win::presented_frame();
        // Rows lie end to end: on the 16-wide frame, pixel(3, 2) is index 2 * 16 + 3 = 35. Both
        // coordinates must lie inside the frame.
        return frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
    }
    // Call this when drawing again after a pixel was read, or pixel keeps answering from the older
    // frame.
    void redraw() { m_presented = false; }

    // A managed texture filled row by row with the given texels of its format.
    template <class Texel>
    win::IDirect3DTexture8* texture(win::UINT width, win::UINT height, win::D3DFORMAT format,
                                    const std::vector<Texel>& texels) {
        win::IDirect3DTexture8* made = nullptr;
        EXPECT_EQ(m_device->CreateTexture(width, height, 1, 0, format, win::D3DPOOL_MANAGED, &made),
                  win::D3D_OK);
        // Copied row by row because the pitch, in bytes, may be wider than a row of texels. The
        // vector must hold width * height texels, each of the format's size.
        win::D3DLOCKED_RECT locked;
        EXPECT_EQ(made->LockRect(0, &locked, nullptr, 0), win::D3D_OK);
        for (win::UINT y = 0; y < height; ++y)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                        texels.data() + y * width, width * sizeof(Texel));
        EXPECT_EQ(made->UnlockRect(0), win::D3D_OK);
        return made;
    }
    // Takes over the caller's reference, so a test can bind a texture straight from the helper
    // that makes it and must not release it again.
    void bind(win::DWORD stage, win::IDirect3DTexture8* texture) {
        ASSERT_EQ(m_device->SetTexture(stage, texture), win::D3D_OK);
        texture->Release(); // the device holds it now
    }
    void stage(win::DWORD stage, win::D3DTEXTURESTAGESTATETYPE type, win::DWORD value) {
        ASSERT_EQ(m_device->SetTextureStageState(stage, type, value), win::D3D_OK);
    }
    void blend(win::DWORD source, win::DWORD dest) {
        // Blending stays on for each later draw until the test turns it off.
        m_device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, 1);
        m_device->SetRenderState(win::D3DRS_SRCBLEND, source);
        m_device->SetRenderState(win::D3DRS_DESTBLEND, dest);
    }

    win::IDirect3D8* m_d3d = nullptr;
    win::IDirect3DDevice8* m_device = nullptr;
    bool m_presented = false;
};

// Channel of a packed colour: 24 alpha, 16 red, 8 green, 0 blue.
inline int channel(std::uint32_t color, int shift) {
    // For 0x80FF4020 and shift 16 this gives 255. The result is signed, so tests can subtract
    // channels without wrapping.
    return static_cast<int>((color >> shift) & 0xFF);
}

} // namespace d3d8_test
