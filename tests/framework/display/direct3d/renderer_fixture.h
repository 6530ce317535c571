// The display in 3D on the recording Direct3D device, its renderer started by the display's
// init, the application's registry key set so the renderer's error texts reach the registry.
#pragma once

#include "framework/display/direct3d/D3DInterface.h"
#include "framework/display/direct3d/TextureData.h"
#include "framework/display/display_fixture.h"
#include "framework/graphics/images/MemoryImage.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RendererTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        win::d3d_settings().device_kind = win::D3DDeviceKind::recording;
        m_host->m_want_3d = true;
        m_host->m_registry_key = "Lumo Renderer Test";
    }

    Lumo::D3DInterface& renderer() { return *display().m_d3d; }
    // Starts the display in 3D and forgets the calls made so far.
    void start(bool windowed = true) {
        ASSERT_EQ(init(windowed), 0) << display().m_error_text;
        win::clear_d3d_calls();
    }
    static std::vector<std::string> calls(const std::string& prefix = "") {
        return win::d3d_call_texts(prefix);
    }
    // The registry value the renderer's error check writes; empty when there is none.
    std::string runtime_error() {
        char text[256] = {};
        win::DWORD type = 0;
        win::DWORD size = sizeof(text) - 1;
        if (!m_host->reg_read_value("Test3D\\RuntimeError", &type,
                                    reinterpret_cast<win::BYTE*>(text), &size))
            return "";
        return std::string(text, size);
    }
    // A memory image of the given pixels, texture flags 0 unless given.
    static void fill(Lumo::MemoryImage& image, std::int32_t width, std::int32_t height,
                     const std::vector<std::uint32_t>& pixels, std::uint32_t flags = 0) {
        image.set_bits(pixels.data(), width, height, true);
        image.m_renderer_flags = flags;
    }
    static void fill(Lumo::MemoryImage& image, std::int32_t width, std::int32_t height,
                     std::uint32_t pixel, std::uint32_t flags = 0) {
        fill(image, width, height,
             std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, pixel), flags);
    }
    // Texel (x, y) of a texture as its raw 16 or 32 bits.
    static std::uint32_t texel(win::IDirect3DTexture8* texture, int x, int y, int bytes) {
        win::D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, win::D3DLOCK_READONLY), win::D3D_OK);
        const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
        std::uint32_t value = 0;
        std::memcpy(&value, row + x * bytes, static_cast<std::size_t>(bytes));
        texture->UnlockRect(0);
        return value;
    }
};
