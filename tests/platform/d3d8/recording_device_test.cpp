// The Direct3D layer as tests drive it: "d3d8.dll" in the module registry, the recording
// device's log, injected results, a lost device, texture locks and the count of live objects.
#include "platform/core/module.h"

#include "platform/d3d8/d3d8_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace win;
using d3d8_test::D3DDeviceTest;

// Checks the Direct3D 8 layer by its result codes, call log, recorded draws and live-object count,
// without reading a pixel. The fixture tests pick the recording device through device_kind_ and
// work on the fixture's m_device and drawing helpers, while the module test obtains its own
// interface through the module registry. Injected results and the values in d3d_settings() are
// changed while a device exists and act on its later calls, so the order of the statements within
// a test matters.
class RecordingDeviceTest : public D3DDeviceTest {
protected:
    D3DDeviceKind device_kind_() const override { return D3DDeviceKind::recording; }
};

TEST(Direct3DModule, CreatesThroughTheModuleRegistryForSdkVersion220Only) {
    reset_d3d8();
    reset_ddraw();
    const HMODULE module = LoadLibraryA("D3D8");
    ASSERT_NE(module, nullptr);
    using Create = IDirect3D8* (*)(UINT);
    // The detour through void (*)() is the usual way to cast between unrelated function pointer
    // types without a compiler warning. The pointer must be turned back into the real signature
    // before it is called.
    auto create = reinterpret_cast<Create>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "Direct3DCreate8")));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create(219), nullptr);
    IDirect3D8* d3d = create(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d_live_objects(), 1);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, desktop().width);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    set_desktop_format(16);
    // The same interface is asked again after the desktop changed, so the answer has to follow the
    // current desktop format and not one kept from creation.
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    d3d->Release();
    EXPECT_EQ(d3d_live_objects(), 0);
    FreeLibrary(module);
    reset_ddraw();
}

TEST_F(RecordingDeviceTest, LogsEveryCallWithItsArguments) {
    // Empties the log of whatever the fixture's own setup called, so the list below can be
    // compared whole.
    clear_d3d_calls();
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80FFFFFFu);
    IDirect3DTexture8* made = texture(2, 2, D3DFMT_A4R4G4B4, std::vector<std::uint16_t>(4));
    m_device->SetTexture(0, made);
    quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFF00FF00);
    // Enum values are logged as decimal numbers, so the factor 0x80FFFFFF appears as 2164260863.
    // The texture() helper accounts for three entries: it creates the texture, then locks and
    // unlocks it to fill in the texels.
    EXPECT_EQ(d3d_call_texts(), (std::vector<std::string>{
                                    "SetRenderState SRCBLEND 5",
                                    "SetTextureStageState 1 ALPHAOP 4",
                                    "SetRenderState TEXTUREFACTOR 2164260863",
                                    "CreateTexture 2x2 1 0 26 1",
                                    "LockRect tex1 0",
                                    "UnlockRect tex1 0",
                                    "SetTexture 0 tex1",
                                    "DrawPrimitiveUP TRIANGLESTRIP 2 40",
                                }));
    ASSERT_EQ(d3d_draws().size(), 1u);
    EXPECT_EQ(d3d_draws()[0].fvf, 0x2C4u);
    // A strip of two triangles has four vertices, and the recorded bytes must be all four at the
    // logged stride of 40.
    EXPECT_EQ(d3d_draws()[0].vertices.size(), 4u * 40);
    // Textures live while the device holds them.
    made->Release();
    // The test has given up its own reference, so the binding alone keeps the texture in the
    // count. Unbinding then drops the count from 3 to 2.
    EXPECT_EQ(d3d_live_objects(), 3);
    m_device->SetTexture(0, nullptr);
    EXPECT_EQ(d3d_live_objects(), 2);
}

TEST_F(RecordingDeviceTest, InjectedResultsAndALostDevice) {
    // The count of 2 covers the next two calls. Neither may open a scene, or the third call would
    // be refused as a nested one; the fourth fails by the device's own rule.
    fail_d3d_call("BeginScene", D3DERR_INVALIDCALL, 2);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL); // already in a scene
    // A result that is not a failure is answered without the call's effect.
    fail_d3d_call("EndScene", S_FALSE);
    EXPECT_EQ(m_device->EndScene(), S_FALSE);
    // Succeeds because the S_FALSE answer left the scene open. Without a count the injection
    // covers a single call.
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
    fail_d3d_call_always("Present", E_FAIL);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), E_FAIL);
    // A count of 0 ends the standing E_FAIL. If it stayed, the Present below would give E_FAIL in
    // place of the lost-device result.
    fail_d3d_call("Present", D3D_OK, 0);

    d3d_settings().cooperative_level = D3DERR_DEVICELOST;
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    d3d_settings().cooperative_level = D3DERR_DEVICENOTRESET;
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 8;
    params.BackBufferHeight = 8;
    params.Windowed = TRUE;
    // Reset itself brings the cooperative level back to D3D_OK; the test does not write the
    // setting again.
    EXPECT_EQ(m_device->Reset(&params), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(RecordingDeviceTest, TextureLocksAndLimits) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 2, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    D3DLOCKED_RECT locked;
    RECT rect{1, 1, 3, 2};
    ASSERT_EQ(texture->LockRect(0, &locked, &rect, 0), D3D_OK);
    // The pitch is that of a full row, 4 texels of 2 bytes, even though the locked rectangle is 2
    // texels wide.
    EXPECT_EQ(locked.Pitch, 8);
    // A level that is already locked refuses a second lock, and the refusal leaves the first lock
    // in place for the UnlockRect that follows.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    RECT outside{0, 0, 5, 1};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    texture->Release();

    // Sizes beyond the caps and formats we do not hold are refused.
    d3d_settings().caps = D3DCAPS8{256, 128, 0};
    // Of the two sizes just the width breaks a limit: 512 is over 256, while 64 is within 128.
    EXPECT_EQ(m_device->CreateTexture(512, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
    // The variable still held the address of the released texture, so null here shows that a
    // refused call clears the output pointer.
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(m_device->CreateTexture(64, 64, 1, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
    D3DCAPS8 caps;
    ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureWidth, 256u);
}

} // namespace
