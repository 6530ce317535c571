// Every vector level of the software device's pixel pipeline draws the bytes of the scalar
// reference: random triangles, lines and screen-aligned quads (the row shortcuts) through random
// stage operations, arguments, filters, addressing, blends and texture formats, each drawn once
// at the scalar level and once at the level under test, back buffers compared.
#include "d3d8_fixture.h"

#include "platform/d3d8/device.h"
#include "platform/d3d8/raster_kernels.h"
#include "platform/d3d8/rasterizer.h"
#include "platform/simd/vector_level.h"
#include "support/vector_level_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace d3d8_test {
namespace {

using win::simd::VectorLevel;

constexpr int k_width = 67; // odd, so spans end off the vector width
constexpr int k_height = 41;

class RasterLevelsTest : public ::testing::TestWithParam<VectorLevel> {
protected:
    void SetUp() override {
        if (!win::simd::vector_level_supported(GetParam()))
            GTEST_SKIP() << win::simd::vector_level_name(GetParam())
                         << " is not available on this processor; its spans are not tested here";
        win::reset_ddraw();
        win::reset_d3d8();
        m_d3d = win::Direct3DCreate8(win::D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
    }
    void TearDown() override {
        if (m_d3d)
            m_d3d->Release();
        EXPECT_EQ(win::d3d_live_objects(), 0);
        win::reset_d3d8();
        win::reset_ddraw();
    }

    win::IDirect3DDevice8* make_device() {
        win::D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = k_width;
        params.BackBufferHeight = k_height;
        params.BackBufferFormat = win::D3DFMT_X8R8G8B8;
        params.SwapEffect = win::D3DSWAPEFFECT_COPY;
        params.Windowed = win::TRUE;
        win::IDirect3DDevice8* device = nullptr;
        EXPECT_EQ(m_d3d->CreateDevice(0, win::D3DDEVTYPE_HAL, nullptr,
                                      win::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
                  win::D3D_OK);
        return device;
    }

    // The back buffer after draw(device, random) at the scalar level and at the level under
    // test, each on a fresh device from the same seed.
    void draw_both(std::uint32_t seed,
                   const std::function<void(win::IDirect3DDevice8*, std::mt19937&)>& draw,
                   std::vector<std::uint32_t> (&out)[2]) {
        for (int pass = 0; pass < 2; ++pass) {
            test_support::VectorLevelScope level(pass == 0 ? VectorLevel::k_scalar : GetParam());
            ASSERT_TRUE(level.set());
            win::IDirect3DDevice8* device = make_device();
            ASSERT_NE(device, nullptr);
            std::mt19937 random(seed);
            draw(device, random);
            const std::uint32_t* pixels =
                static_cast<win::d3d8_detail::Device*>(device)->back_buffer_pixels();
            out[pass].assign(pixels, pixels + k_width * k_height);
            device->Release();
        }
    }

    // The back buffer after draw(device, random, together) with together false and true, at the
    // level under test, each on a fresh device from the same seed.
    void draw_two_ways(std::uint32_t seed,
                       const std::function<void(win::IDirect3DDevice8*, std::mt19937&, bool)>& draw,
                       std::vector<std::uint32_t> (&out)[2]) {
        test_support::VectorLevelScope level(GetParam());
        ASSERT_TRUE(level.set());
        for (int pass = 0; pass < 2; ++pass) {
            win::IDirect3DDevice8* device = make_device();
            ASSERT_NE(device, nullptr);
            std::mt19937 random(seed);
            draw(device, random, pass == 1);
            const std::uint32_t* pixels =
                static_cast<win::d3d8_detail::Device*>(device)->back_buffer_pixels();
            out[pass].assign(pixels, pixels + k_width * k_height);
            device->Release();
        }
    }

    // For each seed from 1 to seeds, draw(device, random) at the scalar level and at the level
    // under test: the same pixels, or a failure that names the seed and the pixel.
    void expect_as_scalar(std::uint32_t seeds,
                          const std::function<void(win::IDirect3DDevice8*, std::mt19937&)>& draw) {
        std::vector<std::uint32_t> out[2];
        for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
            draw_both(seed, draw, out);
            expect_same(out, "seed " + std::to_string(seed));
            if (HasFailure())
                return;
        }
    }

    // For each seed from 1 to seeds, four draws of draw_one(device, random, together), each under
    // random states, over a random background, drawn with together false and true: the same
    // pixels, or a failure that names the pixel beside apart (what drew it the other way).
    void expect_together_as_apart(
        std::uint32_t seeds,
        const std::function<void(win::IDirect3DDevice8*, std::mt19937&, bool)>& draw_one,
        const char* apart);

    static void expect_same(const std::vector<std::uint32_t> (&out)[2], const std::string& what,
                            const char* reference = "the scalar pipeline") {
        for (int i = 0; i < k_width * k_height; ++i)
            if (out[0][static_cast<std::size_t>(i)] != out[1][static_cast<std::size_t>(i)]) {
                ADD_FAILURE() << what << ": pixel " << i % k_width << "," << i / k_width << " is "
                              << std::hex << out[1][static_cast<std::size_t>(i)] << " where "
                              << reference << " drew " << out[0][static_cast<std::size_t>(i)];
                return;
            }
    }

    win::IDirect3D8* m_d3d = nullptr;
};

std::uint32_t pick(std::mt19937& random, std::initializer_list<std::uint32_t> values) {
    return *(values.begin() + random() % values.size());
}

// A texture of a random format and size (powers of two and not) unless the size is given, random
// texels whose alphas include 0 and 255 often, or are all 255 where opaque.
win::IDirect3DTexture8* random_texture(win::IDirect3DDevice8* device, std::mt19937& random,
                                       win::UINT width = 0, win::UINT height = 0,
                                       bool opaque = false) {
    const win::D3DFORMAT format =
        pick(random, {win::D3DFMT_A8R8G8B8, win::D3DFMT_A8R8G8B8, win::D3DFMT_X8R8G8B8,
                      win::D3DFMT_A4R4G4B4, win::D3DFMT_R5G6B5});
    if (width == 0) {
        width = pick(random, {1, 8, 13, 16, 64, 80});
        height = pick(random, {1, 4, 7, 16, 50});
    }
    win::IDirect3DTexture8* texture = nullptr;
    if (device->CreateTexture(width, height, 1, 0, format, win::D3DPOOL_MANAGED, &texture) < 0)
        return nullptr;
    win::D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    const win::UINT bytes = format == win::D3DFMT_A4R4G4B4 || format == win::D3DFMT_R5G6B5 ? 2 : 4;
    for (win::UINT y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (win::UINT x = 0; x < width * bytes; x += 4) {
            std::uint32_t word = random();
            const std::uint32_t alpha = opaque ? 255 : pick(random, {0, 255, 255, word >> 24});
            word = (word & 0xFFFFFF) | alpha << 24;
            std::memcpy(row + x, &word, std::min<win::UINT>(4, width * bytes - x));
        }
    }
    texture->UnlockRect(0);
    return texture;
}

float coordinate(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

win::D3DCOLOR random_colour(std::mt19937& random) {
    return static_cast<win::D3DCOLOR>(pick(
        random, {0xFFFFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu, 0u, static_cast<std::uint32_t>(random())}));
}

void random_states(win::IDirect3DDevice8* device, std::mt19937& random) {
    const std::uint32_t ops[] = {win::D3DTOP_SELECTARG1, win::D3DTOP_SELECTARG2,
                                 win::D3DTOP_MODULATE,   7,
                                 win::D3DTOP_ADDSIGNED,  win::D3DTOP_BLENDFACTORALPHA};
    auto op = [&] { return ops[random() % std::size(ops)]; };
    auto arg = [&] {
        return pick(random, {win::D3DTA_TEXTURE, win::D3DTA_TEXTURE, win::D3DTA_DIFFUSE,
                             win::D3DTA_CURRENT, win::D3DTA_TFACTOR});
    };
    // The factor's alpha at the ends of its range and between, its colour white or not.
    device->SetRenderState(win::D3DRS_TEXTUREFACTOR,
                           pick(random, {0xFFFFFFFFu, 0x00FFFFFFu, 0x80FFFFFFu, 0x7F123456u,
                                         static_cast<std::uint32_t>(random())}));
    for (win::DWORD s = 0; s < 2; ++s) {
        const bool plain = s == 0 && random() % 3 == 0;
        // The renderer's own textured draw often: the texture modulated by the vertex colour.
        device->SetTextureStageState(s, win::D3DTSS_COLOROP,
                                     plain                    ? win::D3DTOP_MODULATE
                                     : s == 1 && random() % 2 ? win::D3DTOP_DISABLE
                                                              : op());
        device->SetTextureStageState(s, win::D3DTSS_COLORARG1, plain ? win::D3DTA_TEXTURE : arg());
        device->SetTextureStageState(s, win::D3DTSS_COLORARG2, plain ? win::D3DTA_DIFFUSE : arg());
        device->SetTextureStageState(s, win::D3DTSS_ALPHAOP,
                                     plain               ? win::D3DTOP_MODULATE
                                     : random() % 5 == 0 ? win::D3DTOP_DISABLE
                                                         : op());
        device->SetTextureStageState(s, win::D3DTSS_ALPHAARG1, plain ? win::D3DTA_TEXTURE : arg());
        device->SetTextureStageState(s, win::D3DTSS_ALPHAARG2, plain ? win::D3DTA_DIFFUSE : arg());
        device->SetTextureStageState(s, win::D3DTSS_TEXCOORDINDEX, random() % 2);
        const win::DWORD filter = random() % 2 ? win::D3DTEXF_LINEAR : win::D3DTEXF_POINT;
        device->SetTextureStageState(s, win::D3DTSS_MAGFILTER, filter);
        device->SetTextureStageState(s, win::D3DTSS_MINFILTER,
                                     random() % 4 ? filter : win::D3DTEXF_POINT);
        device->SetTextureStageState(s, win::D3DTSS_ADDRESSU,
                                     random() % 2 ? win::D3DTADDRESS_WRAP : win::D3DTADDRESS_CLAMP);
        device->SetTextureStageState(s, win::D3DTSS_ADDRESSV,
                                     random() % 2 ? win::D3DTADDRESS_WRAP : win::D3DTADDRESS_CLAMP);
        win::IDirect3DTexture8* texture = random() % 6 ? random_texture(device, random) : nullptr;
        device->SetTexture(s, texture);
        if (texture)
            texture->Release();
    }
    const std::pair<win::DWORD, win::DWORD> blends[] = {
        {win::D3DBLEND_SRCALPHA, win::D3DBLEND_INVSRCALPHA},
        {win::D3DBLEND_SRCALPHA, win::D3DBLEND_INVSRCALPHA},
        {win::D3DBLEND_SRCALPHA, win::D3DBLEND_ONE},
        {win::D3DBLEND_ZERO, win::D3DBLEND_SRCCOLOR},
        {win::D3DBLEND_ONE, win::D3DBLEND_ONE},
        {win::D3DBLEND_DESTCOLOR, win::D3DBLEND_INVSRCALPHA}};
    const auto& [source, dest] = blends[random() % 6];
    device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, random() % 5 != 0);
    device->SetRenderState(win::D3DRS_SRCBLEND, source);
    device->SetRenderState(win::D3DRS_DESTBLEND, dest);
    device->SetRenderState(win::D3DRS_CULLMODE, win::D3DCULL_NONE);
}

// The renderer's own textured draw at stage 0: the texture modulated by the vertex colour.
void texture_times_diffuse(win::IDirect3DDevice8* device) {
    device->SetTextureStageState(0, win::D3DTSS_COLOROP, win::D3DTOP_MODULATE);
    device->SetTextureStageState(0, win::D3DTSS_COLORARG1, win::D3DTA_TEXTURE);
    device->SetTextureStageState(0, win::D3DTSS_COLORARG2, win::D3DTA_DIFFUSE);
    device->SetTextureStageState(0, win::D3DTSS_ALPHAOP, win::D3DTOP_MODULATE);
    device->SetTextureStageState(0, win::D3DTSS_ALPHAARG1, win::D3DTA_TEXTURE);
    device->SetTextureStageState(0, win::D3DTSS_ALPHAARG2, win::D3DTA_DIFFUSE);
    device->SetTextureStageState(0, win::D3DTSS_TEXCOORDINDEX, 0);
}

TLVertex corner(float x, float y, win::D3DCOLOR colour, float u, float v, float u2, float v2) {
    return TLVertex{x, y, 0.0f, 1.0f, colour, 0, u, v, u2, v2};
}

// A strip over the pixels x to x + w and y to y + h (whose centres lie on whole coordinates), the
// texture from u0, v0 to u1, v1 across it.
void grid_quad(float x, float y, float w, float h, win::D3DCOLOR colour, float u0, float v0,
               float u1, float v1, TLVertex (&quad)[4]) {
    quad[0] = corner(x - 0.5f, y - 0.5f, colour, u0, v0, u0, v0);
    quad[1] = corner(x + w - 0.5f, y - 0.5f, colour, u1, v0, u1, v0);
    quad[2] = corner(x - 0.5f, y + h - 0.5f, colour, u0, v1, u0, v1);
    quad[3] = corner(x + w - 0.5f, y + h - 0.5f, colour, u1, v1, u1, v1);
}

// A background of random pixels, so blends over it show every alpha.
void random_background(win::IDirect3DDevice8* device, std::mt19937& random) {
    device->SetVertexShader(k_tl_format);
    device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(win::D3DRS_CULLMODE, win::D3DCULL_NONE);
    device->SetTextureStageState(0, win::D3DTSS_COLOROP, win::D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, win::D3DTSS_ALPHAOP, win::D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, win::D3DTSS_COLORARG2, win::D3DTA_DIFFUSE);
    device->SetTextureStageState(0, win::D3DTSS_ALPHAARG2, win::D3DTA_DIFFUSE);
    for (int i = 0; i < 8; ++i) {
        TLVertex t[3];
        for (TLVertex& v : t)
            v = corner(coordinate(random, -30, k_width + 30),
                       coordinate(random, -30, k_height + 30), static_cast<win::D3DCOLOR>(random()),
                       0, 0, 0, 0);
        device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, t, sizeof(TLVertex));
    }
}

void RasterLevelsTest::expect_together_as_apart(
    std::uint32_t seeds,
    const std::function<void(win::IDirect3DDevice8*, std::mt19937&, bool)>& draw_one,
    const char* apart) {
    std::vector<std::uint32_t> out[2];
    for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
        draw_two_ways(
            seed,
            [&](win::IDirect3DDevice8* device, std::mt19937& random, bool together) {
                random_background(device, random);
                for (int draw = 0; draw < 4; ++draw) {
                    random_states(device, random);
                    draw_one(device, random, together);
                }
            },
            out);
        expect_same(out, "seed " + std::to_string(seed), apart);
        if (HasFailure())
            return;
    }
}

TEST_P(RasterLevelsTest, RandomTrianglesAndLinesThroughRandomStates) {
    expect_as_scalar(150, [](win::IDirect3DDevice8* device, std::mt19937& random) {
        random_background(device, random);
        for (int draw = 0; draw < 6; ++draw) {
            random_states(device, random);
            TLVertex t[3];
            const bool flat = random() % 2;
            const win::D3DCOLOR colour = random_colour(random);
            for (TLVertex& v : t)
                v = corner(coordinate(random, -20, k_width + 20),
                           coordinate(random, -20, k_height + 20),
                           flat ? colour : random_colour(random), coordinate(random, -2, 3),
                           coordinate(random, -2, 3), coordinate(random, -1, 2),
                           coordinate(random, -1, 2));
            if (draw == 5)
                device->DrawPrimitiveUP(win::D3DPT_LINESTRIP, 2, t, sizeof(TLVertex));
            else
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, t, sizeof(TLVertex));
        }
    });
}

// Lines of one colour and no texture (the renderer's lines), set and blended: along x and along
// y, forwards and back, shallow and steep, through the target's edges and through pixel centres
// where the rounding of the other axis falls on a half.
TEST_P(RasterLevelsTest, LinesOfOneColourInEveryDirection) {
    struct Line {
        float x0, y0, x1, y1;
    };
    const Line lines[] = {
        {-10.0f, 5.3f, 80.0f, 30.7f},  // along x, forwards, through the left and right edges
        {75.2f, 2.4f, 3.1f, 20.9f},    // along x, back
        {10.6f, -5.0f, 30.2f, 50.0f},  // along y, forwards, through the top and bottom
        {50.5f, 45.0f, 40.1f, 1.7f},   // along y, back
        {0.0f, 0.0f, 40.0f, 20.0f},    // halves of the other axis, forwards
        {60.0f, 30.0f, 20.0f, 10.0f},  // and back
        {5.0f, 2.0f, 15.0f, 40.0f},    // steep, along y, halves
        {30.0f, 38.0f, 20.0f, 0.0f},   // and back
        {3.25f, 20.5f, 63.75f, 20.5f}, // level
        {33.5f, 39.75f, 33.5f, 0.25f}, // upright, back
    };
    expect_as_scalar(4, [&](win::IDirect3DDevice8* device, std::mt19937& random) {
        random_background(device, random);
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(1, win::D3DTSS_COLOROP, win::D3DTOP_DISABLE);
        for (const Line& line : lines) {
            device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, random() % 3 != 0);
            device->SetRenderState(win::D3DRS_SRCBLEND, win::D3DBLEND_SRCALPHA);
            device->SetRenderState(win::D3DRS_DESTBLEND, win::D3DBLEND_INVSRCALPHA);
            const auto colour = static_cast<win::D3DCOLOR>(random());
            const TLVertex ends[2] = {corner(line.x0, line.y0, colour, 0, 0, 0, 0),
                                      corner(line.x1, line.y1, colour, 0, 0, 0, 0)};
            device->DrawPrimitiveUP(win::D3DPT_LINELIST, 1, ends, sizeof(TLVertex));
        }
    });
}

// Quads on the pixel grid with one texel a pixel, at whole, half and quarter texel offsets, inside
// and across the texture's edges: the rows the shortcuts read in place or blend by fixed weights.
TEST_P(RasterLevelsTest, ScreenAlignedQuadsAtEveryTexelOffset) {
    expect_as_scalar(150, [](win::IDirect3DDevice8* device, std::mt19937& random) {
        random_background(device, random);
        for (int draw = 0; draw < 4; ++draw) {
            random_states(device, random);
            if (random() % 2) {
                // The renderer's textured quad: modulated by an opaque white.
                texture_times_diffuse(device);
            }
            const float tw = 64;
            const float th = 50;
            const float w = static_cast<float>(random() % 70 + 1);
            const float h = static_cast<float>(random() % 30 + 1);
            const float x = static_cast<float>(static_cast<int>(random() % 90) - 20);
            const float y = static_cast<float>(static_cast<int>(random() % 60) - 15);
            const float offset = pick(random, {0, 0, 2, 4, 1}) / 4.0f;
            const float u0 =
                (static_cast<float>(static_cast<int>(random() % 80) - 10) + offset) / tw;
            const float v0 = (static_cast<float>(static_cast<int>(random() % 60) - 10) +
                              pick(random, {0, 0, 1, 2}) / 4.0f) /
                             th;
            const float u1 = u0 + w / tw;
            const float v1 = v0 + h / th;
            const win::D3DCOLOR colour = random() % 3 ? 0xFFFFFFFFu : random_colour(random);
            TLVertex quad[4];
            grid_quad(x, y, w, h, colour, u0, v0, u1, v1, quad);
            device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
        }
    });
}

// The renderer's sprites: unscaled quads on the pixel grid from a texture of a power-of-two size,
// its texels times opaque white and stage 1 off, at whole texel offsets (nearest and bilinear),
// so that their rows are blended straight from the texture's rows; from inside it and across each
// of its edges, wrapped and clamped, through every blend. Opaque textures too (copied where they
// blend over), and again after a lock has made some of their texels clear.
TEST_P(RasterLevelsTest, SpritesBlendedFromTheTexturesRows) {
    expect_as_scalar(150, [](win::IDirect3DDevice8* device, std::mt19937& random) {
        random_background(device, random);
        for (int draw = 0; draw < 4; ++draw) {
            random_states(device, random);
            texture_times_diffuse(device);
            device->SetTextureStageState(1, win::D3DTSS_COLOROP, win::D3DTOP_DISABLE);
            const auto tw = static_cast<win::UINT>(pick(random, {16, 32, 64}));
            const auto th = static_cast<win::UINT>(pick(random, {8, 16, 32}));
            const bool opaque = random() % 2;
            win::IDirect3DTexture8* texture = random_texture(device, random, tw, th, opaque);
            device->SetTexture(0, texture);
            const float w = static_cast<float>(random() % 70 + 1);
            const float h = static_cast<float>(random() % 40 + 1);
            const float x = static_cast<float>(static_cast<int>(random() % 90) - 20);
            const float y = static_cast<float>(static_cast<int>(random() % 60) - 15);
            const float u0 =
                static_cast<float>(static_cast<int>(random() % 80) - 10) / static_cast<float>(tw);
            const float v0 = static_cast<float>(static_cast<int>(random() % (th + 30)) - 15) /
                             static_cast<float>(th);
            const float u1 = u0 + w / static_cast<float>(tw);
            const float v1 = v0 + h / static_cast<float>(th);
            TLVertex quad[4];
            grid_quad(x, y, w, h, 0xFFFFFFFFu, u0, v0, u1, v1, quad);
            device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
            if (texture && opaque && random() % 2) {
                win::D3DLOCKED_RECT locked;
                ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), win::D3D_OK);
                // The top byte of a texel: its alpha, in the formats that have one.
                auto* texels = static_cast<std::uint8_t*>(locked.pBits);
                const auto bytes = static_cast<win::UINT>(locked.Pitch) / tw;
                for (win::UINT k = 0; k < tw * th / 4; ++k)
                    texels[random() % th * static_cast<win::UINT>(locked.Pitch) +
                           random() % tw * bytes + bytes - 1] = 0;
                texture->UnlockRect(0);
                for (TLVertex& corner : quad)
                    corner.x += 3;
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
            }
            if (texture)
                texture->Release();
        }
    });
}

// Pictures drawn with an alpha or a tint: unscaled quads on the pixel grid whose texels are
// modulated by a flat vertex colour (constant alphas 0, 1, 128, 254 and 255, white or coloured)
// and blended over, nearest and bilinear at texel centres, from inside the texture and across its
// edges, as strips (the rectangle's rows) and as two triangles drawn apart (their spans), into the
// X8R8G8B8 back buffer or an A8R8G8B8 render target, from textures of every format.
TEST_P(RasterLevelsTest, PicturesDrawnWithAnAlphaOrATint) {
    expect_as_scalar(200, [](win::IDirect3DDevice8* device, std::mt19937& random) {
        win::IDirect3DTexture8* target = nullptr;
        win::IDirect3DSurface8* surface = nullptr;
        win::IDirect3DSurface8* back = nullptr;
        const bool into_texture = random() % 3 == 0;
        if (into_texture) {
            ASSERT_EQ(device->CreateTexture(k_width, k_height, 1, win::D3DUSAGE_RENDERTARGET,
                                            win::D3DFMT_A8R8G8B8, win::D3DPOOL_DEFAULT, &target),
                      win::D3D_OK);
            ASSERT_EQ(target->GetSurfaceLevel(0, &surface), win::D3D_OK);
            ASSERT_EQ(device->GetRenderTarget(&back), win::D3D_OK);
            ASSERT_EQ(device->SetRenderTarget(surface, nullptr), win::D3D_OK);
        }
        random_background(device, random);
        for (int draw = 0; draw < 4; ++draw) {
            random_states(device, random);
            texture_times_diffuse(device);
            device->SetTextureStageState(1, win::D3DTSS_COLOROP, win::D3DTOP_DISABLE);
            if (random() % 4) {
                device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, 1);
                device->SetRenderState(win::D3DRS_SRCBLEND, win::D3DBLEND_SRCALPHA);
                device->SetRenderState(win::D3DRS_DESTBLEND, win::D3DBLEND_INVSRCALPHA);
            }
            const auto tw = static_cast<win::UINT>(pick(random, {16, 64, 80}));
            const auto th = static_cast<win::UINT>(pick(random, {8, 32, 50}));
            win::IDirect3DTexture8* texture =
                random_texture(device, random, tw, th, random() % 4 == 0);
            device->SetTexture(0, texture);
            if (texture)
                texture->Release();
            const float w = static_cast<float>(random() % 70 + 1);
            const float h = static_cast<float>(random() % 40 + 1);
            const float x = static_cast<float>(static_cast<int>(random() % 90) - 20);
            const float y = static_cast<float>(static_cast<int>(random() % 60) - 15);
            const float u0 = static_cast<float>(static_cast<int>(random() % (tw + 20)) - 10) /
                             static_cast<float>(tw);
            const float v0 = static_cast<float>(static_cast<int>(random() % (th + 30)) - 15) /
                             static_cast<float>(th);
            const float u1 = u0 + w / static_cast<float>(tw);
            const float v1 = v0 + h / static_cast<float>(th);
            const std::uint32_t alpha =
                pick(random, {0, 1, 128, 254, 255, static_cast<std::uint32_t>(random() % 256)});
            const std::uint32_t rgb =
                random() % 2 ? 0xFFFFFFu : static_cast<std::uint32_t>(random()) & 0xFFFFFFu;
            TLVertex quad[4];
            grid_quad(x, y, w, h, alpha << 24 | rgb, u0, v0, u1, v1, quad);
            if (random() % 2) {
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
            } else {
                const TLVertex list[6] = {quad[0], quad[1], quad[2], quad[1], quad[3], quad[2]};
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, list, sizeof(TLVertex));
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, list + 3, sizeof(TLVertex));
            }
        }
        if (into_texture) {
            // The target's pixels into the back buffer's, to compare.
            device->SetRenderTarget(back, nullptr);
            device->SetTexture(0, nullptr);
            const win::RECT rect{0, 0, k_width, k_height};
            const win::POINT at{0, 0};
            EXPECT_EQ(device->CopyRects(surface, &rect, 1, back, &at), win::D3D_OK);
            back->Release();
            surface->Release();
            target->Release();
        }
    });
}

// The one-pass kernel of texels modulated by a colour and blended over gives, at every level, the
// bytes of the stages' modulate followed by the blend over, as the scalar table draws them apart:
// constant alphas 0, 1, 128, 254 and 255, white or coloured, texel alphas at random, 0 and 255
// (one and whole vectors of them), spans of every length up to three vectors and a long one. The
// comparison catches kernels off by one: an alpha product rounded down, a blend by the weight a
// in place of a + a / 128, the last pixel left out.
TEST_P(RasterLevelsTest, TexelsModulatedAndBlendedInOnePass) {
    namespace d = win::d3d8_detail;
    namespace r = win::d3d8_detail::raster;
    using Kernel = void (*)(std::uint32_t*, const std::uint32_t*, std::uint32_t, std::int32_t);
    test_support::VectorLevelScope level(GetParam());
    ASSERT_TRUE(level.set());
    const d::RasterKernels& k = d::raster_kernels();
    const d::RasterKernels& reference = d::scalar_raster_kernels();
    ASSERT_NE(&k, &reference);
    constexpr std::int32_t k_long = 300;
    std::mt19937 random(11);
    // The cases: texels, target and colour, each span from an offset off the vector's alignment.
    struct Case {
        std::vector<std::uint32_t> texels, target;
        std::uint32_t colour;
    };
    std::vector<Case> cases;
    for (const std::uint32_t alpha : {0u, 1u, 128u, 254u, 255u})
        for (int coloured = 0; coloured < 2; ++coloured)
            for (std::int32_t n = 1; n <= 25; ++n)
                for (int fill = 0; fill < 4; ++fill) {
                    const std::int32_t count = n == 25 ? k_long : n;
                    Case c;
                    c.colour =
                        alpha << 24 |
                        (coloured ? static_cast<std::uint32_t>(random()) & 0xFFFFFFu : 0xFFFFFFu);
                    for (std::int32_t i = 0; i < count + 1; ++i) {
                        const auto word = static_cast<std::uint32_t>(random());
                        // 0: alphas at random; 1: all opaque; 2: all clear; 3: 0, 255 and others.
                        const std::uint32_t a =
                            fill == 0   ? word >> 24
                            : fill == 1 ? 255u
                            : fill == 2 ? 0u
                                        : pick(random, {0u, 255u, 255u, 1u, word >> 24});
                        c.texels.push_back((word & 0xFFFFFFu) | a << 24);
                        c.target.push_back(static_cast<std::uint32_t>(random()));
                    }
                    cases.push_back(std::move(c));
                }
    // The stages' way: modulate (the scalar combine) into a buffer, then blend it over.
    auto apart = [&](std::uint32_t* d, const std::uint32_t* t, std::uint32_t colour,
                     std::int32_t n) {
        std::vector<std::uint32_t> colours(static_cast<std::size_t>(n), colour), shaded(colours);
        reference.combine[r::k_modulate][r::k_modulate](
            d::CombineArgs{t, colours.data(), t, colours.data(), shaded.data(), n});
        reference.blend_over(d, shaded.data(), n);
    };
    // The first case where kernel's bytes differ from the stages', or an empty text.
    auto mismatch = [&](const std::function<void(std::uint32_t*, const std::uint32_t*,
                                                 std::uint32_t, std::int32_t)>& kernel) {
        for (const Case& c : cases) {
            const auto n = static_cast<std::int32_t>(c.texels.size()) - 1;
            std::vector<std::uint32_t> expected = c.target, got = c.target;
            apart(expected.data() + 1, c.texels.data() + 1, c.colour, n);
            kernel(got.data() + 1, c.texels.data() + 1, c.colour, n);
            for (std::size_t i = 0; i < got.size(); ++i)
                if (got[i] != expected[i]) {
                    std::ostringstream text;
                    text << "pixel " << i << " of " << n << ", colour " << std::hex << c.colour
                         << ", texel " << c.texels[i] << ", target " << c.target[i] << ": "
                         << got[i] << " where the stages give " << expected[i];
                    return text.str();
                }
        }
        return std::string();
    };
    for (const Kernel kernel : {k.modulate_over, reference.modulate_over}) {
        ASSERT_NE(kernel, nullptr);
        EXPECT_EQ(mismatch(kernel), "")
            << (kernel == reference.modulate_over ? "scalar" : "vector");
    }
    // Planted faults, each off by one somewhere, which the same comparison must catch.
    auto scalar_with = [](std::uint32_t (*modulate_alpha)(std::uint32_t, std::uint32_t),
                          std::uint32_t (*weight)(std::uint32_t), std::int32_t less) {
        return [=](std::uint32_t* d, const std::uint32_t* t, std::uint32_t colour, std::int32_t n) {
            for (std::int32_t i = 0; i < n - less; ++i) {
                const std::uint32_t m =
                    r::combine_pixel<r::k_modulate, r::k_modulate>(t[i], colour, t[i], colour);
                const std::uint32_t a = modulate_alpha(t[i] >> 24, colour >> 24);
                const std::uint32_t s = (m & 0xFFFFFFu) | a << 24;
                d[i] = a == 255 ? s : a == 0 ? d[i] : r::lerp_packed(d[i], s, weight(a));
            }
        };
    };
    constexpr auto exact = [](std::uint32_t a, std::uint32_t b) { return r::mul8(a, b); };
    constexpr auto truncated = [](std::uint32_t a, std::uint32_t b) { return a * b / 255; };
    constexpr auto weight = [](std::uint32_t a) { return a + (a >> 7); };
    constexpr auto short_weight = [](std::uint32_t a) { return a; };
    EXPECT_EQ(mismatch(scalar_with(exact, weight, 0)), "") << "the fault-free form of the faults";
    EXPECT_NE(mismatch(scalar_with(truncated, weight, 0)), "") << "alpha rounded down";
    EXPECT_NE(mismatch(scalar_with(exact, short_weight, 0)), "") << "weight a, not a + a / 128";
    EXPECT_NE(mismatch(scalar_with(exact, weight, 1)), "") << "last pixel left out";
}

// The renderer's crossfade of the texture at stage 0 into the one at stage 1 by t: stage 0 its
// texels times the opaque white vertex colour, stage 1 its own texels weighed by the texture
// factor's alpha t and stage 0's by the rest, in both operations, blended over; clamped, by the
// filter given.
void crossfade_states(win::IDirect3DDevice8* device, std::uint32_t t,
                      win::DWORD filter = win::D3DTEXF_POINT) {
    texture_times_diffuse(device);
    for (win::DWORD s = 0; s < 2; ++s) {
        device->SetTextureStageState(s, win::D3DTSS_ADDRESSU, win::D3DTADDRESS_CLAMP);
        device->SetTextureStageState(s, win::D3DTSS_ADDRESSV, win::D3DTADDRESS_CLAMP);
        device->SetTextureStageState(s, win::D3DTSS_MINFILTER, filter);
        device->SetTextureStageState(s, win::D3DTSS_MAGFILTER, filter);
        device->SetTextureStageState(s, win::D3DTSS_MIPFILTER, win::D3DTEXF_POINT);
    }
    device->SetTextureStageState(1, win::D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(1, win::D3DTSS_COLORARG1, win::D3DTA_TEXTURE);
    device->SetTextureStageState(1, win::D3DTSS_COLORARG2, win::D3DTA_CURRENT);
    device->SetTextureStageState(1, win::D3DTSS_COLOROP, win::D3DTOP_BLENDFACTORALPHA);
    device->SetTextureStageState(1, win::D3DTSS_ALPHAARG1, win::D3DTA_TEXTURE);
    device->SetTextureStageState(1, win::D3DTSS_ALPHAARG2, win::D3DTA_CURRENT);
    device->SetTextureStageState(1, win::D3DTSS_ALPHAOP, win::D3DTOP_BLENDFACTORALPHA);
    device->SetRenderState(win::D3DRS_TEXTUREFACTOR, t << 24 | 0x00FFFFFFu);
    device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(win::D3DRS_SRCBLEND, win::D3DBLEND_SRCALPHA);
    device->SetRenderState(win::D3DRS_DESTBLEND, win::D3DBLEND_INVSRCALPHA);
}

// A quad over the pixels x to x + w and y to y + h, white, with each stage's coordinates from its
// own texel (u, v) of a texture tw x th, one texel a pixel.
void crossfade_quad(float x, float y, float w, float h, const float (&at)[2][4],
                    TLVertex (&quad)[4]) {
    for (int k = 0; k < 4; ++k) {
        const float dx = k & 1 ? w : 0;
        const float dy = k & 2 ? h : 0;
        quad[k] = corner(x + dx - 0.5f, y + dy - 0.5f, 0xFFFFFFFFu, (at[0][0] + dx) / at[0][2],
                         (at[0][1] + dy) / at[0][3], (at[1][0] + dx) / at[1][2],
                         (at[1][1] + dy) / at[1][3]);
    }
}

// Pictures crossfaded: the renderer's two-stage state for one texture faded into another by the
// factor's alpha (0, 1, 127, 128, 254, 255 and between), unscaled quads on the pixel grid from
// inside both textures and across their edges, each texture of its own size, format and offset,
// opaque or with clear and translucent texels, blended over or stored, nearest and bilinear at
// texel centres, as strips (the rectangle's rows) and as two triangles drawn apart (their spans).
TEST_P(RasterLevelsTest, PicturesCrossfadedThroughTwoStages) {
    expect_as_scalar(200, [](win::IDirect3DDevice8* device, std::mt19937& random) {
        random_background(device, random);
        for (int draw = 0; draw < 4; ++draw) {
            random_states(device, random);
            const auto t = pick(
                random, {0, 1, 127, 128, 254, 255, static_cast<std::uint32_t>(random() % 256)});
            crossfade_states(device, t, random() % 3 ? win::D3DTEXF_POINT : win::D3DTEXF_LINEAR);
            if (random() % 4 == 0)
                device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, 0);
            float at[2][4];
            for (win::DWORD s = 0; s < 2; ++s) {
                const auto tw = static_cast<win::UINT>(pick(random, {16, 64, 64, 80}));
                const auto th = static_cast<win::UINT>(pick(random, {8, 32, 32, 50}));
                win::IDirect3DTexture8* texture =
                    random_texture(device, random, tw, th, random() % 2 == 0);
                device->SetTexture(s, texture);
                if (texture)
                    texture->Release();
                at[s][0] = static_cast<float>(static_cast<int>(random() % (tw + 20)) - 10);
                at[s][1] = static_cast<float>(static_cast<int>(random() % (th + 20)) - 10);
                at[s][2] = static_cast<float>(tw);
                at[s][3] = static_cast<float>(th);
            }
            const float w = static_cast<float>(random() % 70 + 1);
            const float h = static_cast<float>(random() % 40 + 1);
            const float x = static_cast<float>(static_cast<int>(random() % 90) - 20);
            const float y = static_cast<float>(static_cast<int>(random() % 60) - 15);
            TLVertex quad[4];
            crossfade_quad(x, y, w, h, at, quad);
            if (random() % 2) {
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
            } else {
                const TLVertex list[6] = {quad[0], quad[1], quad[2], quad[1], quad[3], quad[2]};
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, list, sizeof(TLVertex));
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, list + 3, sizeof(TLVertex));
            }
        }
    });
}

// The crossfade kernels give, at every level, the bytes of stage 1's factor-weighed operation
// on the two textures' texels as the scalar table works it, then stored or blended over: factor
// alphas 0, 1, 127, 128, 254, 255 and between, texels opaque, clear and at random (one and whole
// vectors of them), spans of every length up to three vectors and a long one. The comparison
// catches kernels off by one: the weight a in place of a + a / 128, a lerp rounded to nearest,
// the weights the wrong way round, the last pixel left out.
TEST_P(RasterLevelsTest, TwoTexturesCrossfadedInOnePass) {
    namespace d = win::d3d8_detail;
    namespace r = win::d3d8_detail::raster;
    using Kernel = std::function<void(std::uint32_t*, const std::uint32_t*, const std::uint32_t*,
                                      std::uint32_t, std::int32_t)>;
    test_support::VectorLevelScope level(GetParam());
    ASSERT_TRUE(level.set());
    const d::RasterKernels& k = d::raster_kernels();
    const d::RasterKernels& reference = d::scalar_raster_kernels();
    ASSERT_NE(&k, &reference);
    std::mt19937 random(13);
    struct Case {
        std::vector<std::uint32_t> t0, t1, target;
        std::uint32_t f;
    };
    std::vector<Case> cases;
    for (const std::uint32_t alpha : {0u, 1u, 127u, 128u, 254u, 255u, 77u})
        for (std::int32_t n = 1; n <= 25; ++n)
            for (int fill = 0; fill < 4; ++fill) {
                const std::int32_t count = n == 25 ? 300 : n;
                Case c;
                c.f = r::factor_weight(alpha << 24);
                for (std::int32_t i = 0; i < count + 1; ++i) {
                    // 0: alphas at random; 1: all opaque; 2: all clear; 3: 0, 255 and others.
                    auto texel = [&] {
                        const auto word = static_cast<std::uint32_t>(random());
                        const std::uint32_t a =
                            fill == 0   ? word >> 24
                            : fill == 1 ? 255u
                            : fill == 2 ? 0u
                                        : pick(random, {0u, 255u, 255u, 1u, word >> 24});
                        return (word & 0xFFFFFFu) | a << 24;
                    };
                    c.t0.push_back(texel());
                    c.t1.push_back(texel());
                    c.target.push_back(static_cast<std::uint32_t>(random()));
                }
                cases.push_back(std::move(c));
            }
    // The first case where kernel's bytes differ from the stages' (stored, or blended over), or
    // an empty text.
    auto mismatch = [&](const Kernel& kernel, bool over) {
        for (const Case& c : cases) {
            const auto n = static_cast<std::int32_t>(c.t0.size()) - 1;
            std::vector<std::uint32_t> expected = c.target, got = c.target;
            std::vector<std::uint32_t> shaded(static_cast<std::size_t>(n));
            const std::uint32_t* t0 = c.t0.data() + 1;
            const std::uint32_t* t1 = c.t1.data() + 1;
            reference.combine[r::k_blend_factor][r::k_blend_factor](
                d::CombineArgs{t1, t0, t1, t0, shaded.data(), n, c.f});
            if (over)
                reference.blend_over(expected.data() + 1, shaded.data(), n);
            else
                std::copy(shaded.begin(), shaded.end(), expected.begin() + 1);
            kernel(got.data() + 1, t0, t1, c.f, n);
            for (std::size_t i = 0; i < got.size(); ++i)
                if (got[i] != expected[i]) {
                    std::ostringstream text;
                    text << "pixel " << i << " of " << n << ", weight " << c.f << std::hex
                         << ", texels " << c.t0[i] << " and " << c.t1[i] << ", target "
                         << c.target[i] << ": " << got[i] << " where the stages give "
                         << expected[i];
                    return text.str();
                }
        }
        return std::string();
    };
    for (const d::RasterKernels* table : {&k, &reference}) {
        const char* which = table == &k ? "vector" : "scalar";
        ASSERT_NE(table->crossfade, nullptr);
        ASSERT_NE(table->crossfade_over, nullptr);
        EXPECT_EQ(mismatch(table->crossfade, false), "") << which << " stored";
        EXPECT_EQ(mismatch(table->crossfade_over, true), "") << which << " over";
    }
    // Planted faults, each off by one somewhere, which the same comparison must catch.
    auto scalar_with = [](bool rounded, bool short_weight, bool swapped, std::int32_t less) {
        return [=](std::uint32_t* d, const std::uint32_t* t0, const std::uint32_t* t1,
                   std::uint32_t f, std::int32_t n) {
            if (short_weight && f > 128)
                f -= 1; // back from a + a / 128 to a
            for (std::int32_t i = 0; i < n - less; ++i) {
                const std::uint32_t x = swapped ? t0[i] : t1[i];
                const std::uint32_t y = swapped ? t1[i] : t0[i];
                std::uint32_t s = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const std::uint32_t v = ((y >> shift & 0xFF) * (256 - f) +
                                             (x >> shift & 0xFF) * f + (rounded ? 128 : 0)) >>
                                            8;
                    s |= std::min(v, 255u) << shift;
                }
                d[i] = r::blend_over(d[i], s);
            }
        };
    };
    EXPECT_EQ(mismatch(scalar_with(false, false, false, 0), true), "")
        << "the fault-free form of the faults";
    EXPECT_NE(mismatch(scalar_with(true, false, false, 0), true), "") << "rounded to nearest";
    EXPECT_NE(mismatch(scalar_with(false, true, false, 0), true), "")
        << "weight a, not a + a / 128";
    EXPECT_NE(mismatch(scalar_with(false, false, true, 0), true), "") << "weights swapped";
    EXPECT_NE(mismatch(scalar_with(false, false, false, 1), true), "") << "last pixel left out";
}

// One colour blended over a span (every flat panel and shade), over and added, gives at every
// level the bytes of the reference blends pixel by pixel: every alpha, black (the shade), white
// and coloured, spans of every length up to three vectors and long ones, from starts off the
// vector's alignment, the words on either side left alone. The comparison catches kernels off by
// one: a blend by the weight a in place of a + a / 128, a sum rounded in place of floored, an
// alpha of 255 blended in place of set, the last pixel left out.
TEST_P(RasterLevelsTest, OneColourBlendedOverASpan) {
    namespace d = win::d3d8_detail;
    namespace r = win::d3d8_detail::raster;
    using Kernel = std::function<void(std::uint32_t*, std::uint32_t, std::int32_t)>;
    test_support::VectorLevelScope level(GetParam());
    ASSERT_TRUE(level.set());
    const d::RasterKernels& k = d::raster_kernels();
    const d::RasterKernels& reference = d::scalar_raster_kernels();
    ASSERT_NE(&k, &reference);
    std::mt19937 random(17);
    std::vector<std::uint32_t> target(1100);
    for (std::uint32_t& t : target)
        t = static_cast<std::uint32_t>(random());
    // The first case where kernel's bytes differ from blend's pixel by pixel, or an empty text.
    auto mismatch = [&](const Kernel& kernel,
                        std::uint32_t (*blend)(std::uint32_t, std::uint32_t)) {
        std::vector<std::uint32_t> expected, got;
        for (std::uint32_t alpha = 0; alpha < 256; ++alpha)
            for (const std::uint32_t rgb :
                 {0u, 0xFFFFFFu, static_cast<std::uint32_t>(random()) & 0xFFFFFFu}) {
                const std::uint32_t colour = alpha << 24 | rgb;
                for (std::int32_t n = 1; n <= 27; ++n) {
                    const std::int32_t count = n == 26 ? 300 : n == 27 ? 1027 : n;
                    // Starts at every offset from the buffer's alignment, one word kept on each
                    // side.
                    const auto start = static_cast<std::size_t>(1 + (alpha + n) % 8);
                    expected.assign(target.begin(), target.begin() + count + 10);
                    got = expected;
                    for (std::int32_t i = 0; i < count; ++i)
                        expected[start + i] = blend(expected[start + i], colour);
                    kernel(got.data() + start, colour, count);
                    for (std::size_t i = 0; i < got.size(); ++i)
                        if (got[i] != expected[i]) {
                            std::ostringstream text;
                            text << "pixel " << i << " of " << count << " from " << start
                                 << ", colour " << std::hex << colour << ", target " << target[i]
                                 << ": " << got[i] << " where the blend gives " << expected[i];
                            return text.str();
                        }
                }
            }
        return std::string();
    };
    for (const d::RasterKernels* table : {&k, &reference}) {
        const char* which = table == &reference ? "scalar" : "vector";
        ASSERT_NE(table->flat_over, nullptr) << which;
        ASSERT_NE(table->flat_add, nullptr) << which;
        EXPECT_EQ(mismatch(table->flat_over, r::blend_over), "") << which << " over";
        EXPECT_EQ(mismatch(table->flat_add, r::blend_add), "") << which << " added";
    }
    // Planted faults, each off by one somewhere, which the same comparison must catch.
    auto over_with = [](std::uint32_t (*weight)(std::uint32_t), std::uint32_t rounding,
                        bool opaque_set, std::int32_t less) {
        return [=](std::uint32_t* d, std::uint32_t colour, std::int32_t n) {
            const std::uint32_t a = colour >> 24;
            const std::uint32_t f = weight(a);
            for (std::int32_t i = 0; i < n - less; ++i) {
                if (a == 0 || (a == 255 && opaque_set)) {
                    d[i] = a == 0 ? d[i] : colour;
                    continue;
                }
                std::uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const std::uint32_t sum = ((d[i] >> shift) & 0xFF) * (256 - f) +
                                              ((colour >> shift) & 0xFF) * f + rounding;
                    out |= std::min(sum >> 8, 255u) << shift;
                }
                d[i] = out;
            }
        };
    };
    constexpr auto weight = [](std::uint32_t a) { return a + (a >> 7); };
    constexpr auto short_weight = [](std::uint32_t a) { return a; };
    EXPECT_EQ(mismatch(over_with(weight, 0, true, 0), r::blend_over), "")
        << "the fault-free form of the faults";
    EXPECT_NE(mismatch(over_with(short_weight, 0, true, 0), r::blend_over), "")
        << "weight a, not a + a / 128";
    EXPECT_NE(mismatch(over_with(weight, 128, true, 0), r::blend_over), "") << "sum rounded";
    EXPECT_NE(mismatch(over_with(short_weight, 0, false, 0), r::blend_over), "")
        << "alpha 255 blended by the weight a";
    EXPECT_NE(mismatch(over_with(weight, 0, true, 1), r::blend_over), "") << "last pixel left out";
}

// Untextured quads of one colour (the renderer's filled rectangles), blended over and added at
// alphas 0, 1, 127, 128, 150, 254, 255 and others, black, white and coloured, across part of the
// rows and across the whole of them (a band of rows that lie end to end), inside the target and
// through its edges, on a target wider than the span buffer: the bytes the scalar pipeline draws.
TEST_P(RasterLevelsTest, FlatTranslucentQuadsAsTheScalarPipeline) {
    constexpr win::UINT k_wide = 1030;
    constexpr win::UINT k_rows = 24;
    std::vector<std::uint32_t> out[2];
    for (int pass = 0; pass < 2; ++pass) {
        test_support::VectorLevelScope level(pass == 0 ? VectorLevel::k_scalar : GetParam());
        ASSERT_TRUE(level.set());
        win::D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = k_wide;
        params.BackBufferHeight = k_rows;
        params.BackBufferFormat = win::D3DFMT_X8R8G8B8;
        params.SwapEffect = win::D3DSWAPEFFECT_COPY;
        params.Windowed = win::TRUE;
        win::IDirect3DDevice8* device = nullptr;
        ASSERT_EQ(m_d3d->CreateDevice(0, win::D3DDEVTYPE_HAL, nullptr,
                                      win::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
                  win::D3D_OK);
        std::mt19937 random(23);
        // A background of random pixels, set one row at a time.
        device->SetVertexShader(k_tl_format);
        device->SetRenderState(win::D3DRS_CULLMODE, win::D3DCULL_NONE);
        device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, 0);
        device->SetTextureStageState(0, win::D3DTSS_COLOROP, win::D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, win::D3DTSS_ALPHAOP, win::D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, win::D3DTSS_COLORARG2, win::D3DTA_DIFFUSE);
        device->SetTextureStageState(0, win::D3DTSS_ALPHAARG2, win::D3DTA_DIFFUSE);
        for (win::UINT y = 0; y < k_rows; ++y)
            for (win::UINT x = 0; x < k_wide; x += 7) {
                TLVertex quad[4];
                grid_quad(static_cast<float>(x), static_cast<float>(y), 7, 1,
                          static_cast<win::D3DCOLOR>(random()), 0, 0, 0, 0, quad);
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
            }
        device->SetTexture(0, nullptr);
        texture_times_diffuse(device);
        device->SetTextureStageState(1, win::D3DTSS_COLOROP, win::D3DTOP_DISABLE);
        device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(win::D3DRS_SRCBLEND, win::D3DBLEND_SRCALPHA);
        for (int draw = 0; draw < 60; ++draw) {
            device->SetRenderState(win::D3DRS_DESTBLEND,
                                   random() % 3 ? win::D3DBLEND_INVSRCALPHA : win::D3DBLEND_ONE);
            const std::uint32_t alpha = pick(random, {0, 1, 127, 128, 150, 254, 255,
                                                      static_cast<std::uint32_t>(random() % 256)});
            const std::uint32_t rgb =
                pick(random, {0u, 0xFFFFFFu, static_cast<std::uint32_t>(random() & 0xFFFFFF)});
            const bool band = random() % 3 == 0;
            const float x = band ? 0 : static_cast<float>(static_cast<int>(random() % 1100) - 40);
            const float w = band ? k_wide : static_cast<float>(random() % 1100 + 1);
            const float y = static_cast<float>(static_cast<int>(random() % 30) - 4);
            const float h = static_cast<float>(random() % 12 + 1);
            TLVertex quad[4];
            grid_quad(x, y, w, h, alpha << 24 | rgb, 0, 0, 0, 0, quad);
            device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
        }
        const std::uint32_t* pixels =
            static_cast<win::d3d8_detail::Device*>(device)->back_buffer_pixels();
        out[pass].assign(pixels, pixels + k_wide * k_rows);
        device->Release();
    }
    for (std::size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ(out[1][i], out[0][i]) << "pixel " << i % k_wide << "," << i / k_wide;
}

// Upright quads scaled along their rows and down their columns, bilinear: each row's samples lie
// along one pair of texture rows, read by the row samplers inside the texture and at its edges.
TEST_P(RasterLevelsTest, UprightQuadsScaledThroughTheBilinearRows) {
    expect_as_scalar(150, [](win::IDirect3DDevice8* device, std::mt19937& random) {
        random_background(device, random);
        for (int draw = 0; draw < 4; ++draw) {
            random_states(device, random);
            device->SetTextureStageState(0, win::D3DTSS_MAGFILTER, win::D3DTEXF_LINEAR);
            device->SetTextureStageState(0, win::D3DTSS_MINFILTER, win::D3DTEXF_LINEAR);
            const float w = static_cast<float>(random() % 70 + 1);
            const float h = static_cast<float>(random() % 40 + 1);
            const float x = static_cast<float>(static_cast<int>(random() % 80) - 15);
            const float y = static_cast<float>(static_cast<int>(random() % 50) - 10);
            const float across = pick(random, {1, 2, 3, 5, 6, 7, 9, 12}) / 8.0f;
            const float down = pick(random, {3, 4, 8, 12}) / 8.0f;
            const float u0 = coordinate(random, -0.3f, 1.0f);
            const float v0 = coordinate(random, -0.3f, 1.0f);
            float u1 = u0 + w * across / 64;
            const float v1 = v0 + h * down / 50;
            float left = u0;
            if (random() % 4 == 0)
                std::swap(left, u1);
            TLVertex quad[4] = {corner(x - 0.5f, y - 0.5f, 0xFFFFFFFF, left, v0, left, v0),
                                corner(x + w - 0.5f, y - 0.5f, 0xFFFFFFFF, u1, v0, u1, v0),
                                corner(x - 0.5f, y + h - 0.5f, 0xFFFFFFFF, left, v1, left, v1),
                                corner(x + w - 0.5f, y + h - 0.5f, 0xFFFFFFFF, u1, v1, u1, v1)};
            device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
        }
    });
}

// Two triangles drawn in one call (a strip, a fan or a list of two) give the pixels of the same
// two drawn one call each: upright rectangles at whole, half and quarter texel offsets, mirrored,
// stretched, clipped by the target and cut along either diagonal, and pairs of any shape that
// overlap or lie apart, under random states and blends.
TEST_P(RasterLevelsTest, TwoTrianglesInOneCallDrawAsTheyDoApart) {
    expect_together_as_apart(
        200,
        [](win::IDirect3DDevice8* device, std::mt19937& random, bool together) {
            if (random() % 2) {
                texture_times_diffuse(device);
            }
            const int shape = static_cast<int>(random() % 6);
            TLVertex v[4];
            if (shape < 5) {
                // An upright rectangle; shape 4 with random corners and texels.
                const float w = static_cast<float>(random() % 80 + 1) / (shape == 3 ? 3.0f : 1.0f);
                const float h = static_cast<float>(random() % 50 + 1) / (shape == 3 ? 7.0f : 1.0f);
                const float x = static_cast<float>(static_cast<int>(random() % 90) - 20) -
                                pick(random, {0, 2, 1, 3}) / 4.0f;
                const float y = static_cast<float>(static_cast<int>(random() % 60) - 15) -
                                pick(random, {0, 2, 1}) / 4.0f;
                const float tw = pick(random, {64, 64, 50, 13});
                const float th = pick(random, {16, 16, 50, 7});
                float u0 = (static_cast<float>(static_cast<int>(random() % 80) - 10) +
                            pick(random, {0, 0, 2, 1}) / 4.0f) /
                           tw;
                float v0 = (static_cast<float>(static_cast<int>(random() % 60) - 10) +
                            pick(random, {0, 0, 2}) / 4.0f) /
                           th;
                const float scale = shape == 2 ? pick(random, {2, 3, 1}) / 2.0f : 1.0f;
                float u1 = u0 + w * scale / tw;
                float v1 = v0 + h * scale / th;
                if (random() % 4 == 0)
                    std::swap(u0, u1);
                if (random() % 4 == 0)
                    std::swap(v0, v1);
                if (shape == 4) {
                    u0 = coordinate(random, -1, 2);
                    v1 = coordinate(random, -1, 2);
                }
                const win::D3DCOLOR colour = random() % 3 ? 0xFFFFFFFFu : random_colour(random);
                const win::D3DCOLOR other = shape == 4 ? random_colour(random) : colour;
                v[0] = corner(x, y, colour, u0, v0, u0, v0);
                v[1] = corner(x + w, y, colour, u1, v0, u1, v0);
                v[2] = corner(x, y + h, other, u0, v1, u0, v1);
                v[3] = corner(x + w, y + h, colour, u1, v1, u1, v1);
            } else {
                for (TLVertex& c : v)
                    c = corner(coordinate(random, -20, k_width + 20),
                               coordinate(random, -20, k_height + 20), random_colour(random),
                               coordinate(random, -2, 3), coordinate(random, -2, 3),
                               coordinate(random, -1, 2), coordinate(random, -1, 2));
            }
            // As a strip (cut from top right to bottom left), as a fan around the top
            // left corner (cut the other way), or as a list of the same two.
            const int kind = static_cast<int>(random() % 3);
            TLVertex fan[4] = {v[0], v[1], v[3], v[2]};
            const TLVertex* corners = kind == 1 ? fan : v;
            TLVertex list[6] = {corners[0],
                                corners[1],
                                corners[2],
                                kind == 1 ? corners[0] : corners[2],
                                kind == 1 ? corners[2] : corners[1],
                                corners[3]};
            if (!together) {
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, list, sizeof(TLVertex));
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, list + 3, sizeof(TLVertex));
            } else if (kind == 0) {
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
            } else if (kind == 1) {
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLEFAN, 2, fan, sizeof(TLVertex));
            } else {
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 2, list, sizeof(TLVertex));
            }
        },
        "the triangles drawn apart");
}

// The two halves of a parallelogram (a mesh's quad) whose values share one gradient: on one
// function, as a mesh's are but for the roundings, or with the second half's colours and
// coordinates moved by a constant, so that the spans of a row meet with values of their own;
// sheared with random coordinates, or upright with one texel a pixel and the second half read a
// few texels on, where both spans lie in the texture as they are. Drawn in one call and one call
// each, under random states and blends, they give the same pixels.
TEST_P(RasterLevelsTest, HalvesOfAQuadOnOneGradientWithValuesOfTheirOwn) {
    expect_together_as_apart(
        150,
        [](win::IDirect3DDevice8* device, std::mt19937& random, bool together) {
            const bool upright = random() % 3 == 0;
            float x = coordinate(random, -10, k_width - 10);
            float y = coordinate(random, -10, k_height - 10);
            float ax = coordinate(random, 4, 30), ay = coordinate(random, -4, 4);
            float bx = coordinate(random, -4, 4), by = coordinate(random, 4, 30);
            float ua = coordinate(random, -0.5f, 0.5f), va = coordinate(random, -0.5f, 0.5f);
            float ub = coordinate(random, -0.5f, 0.5f), vb = coordinate(random, -0.5f, 0.5f);
            float u0 = coordinate(random, -1, 2), v0 = coordinate(random, -1, 2);
            float shift_u = random() % 2 ? 0.0f : coordinate(random, -0.3f, 0.3f);
            float shift_v = random() % 2 ? 0.0f : coordinate(random, -0.3f, 0.3f);
            bool white = false;
            if (upright) {
                // The renderer's textured quad, one texel a pixel of a 64 x 16 texture
                // modulated by opaque white half the time: rows read in place.
                constexpr int k_tw = 64, k_th = 16;
                win::IDirect3DTexture8* texture = nullptr;
                ASSERT_EQ(device->CreateTexture(k_tw, k_th, 1, 0, win::D3DFMT_A8R8G8B8,
                                                win::D3DPOOL_MANAGED, &texture),
                          win::D3D_OK);
                win::D3DLOCKED_RECT locked;
                texture->LockRect(0, &locked, nullptr, 0);
                for (int row = 0; row < k_th; ++row)
                    for (int column = 0; column < k_tw; ++column)
                        static_cast<std::uint32_t*>(locked.pBits)[row * locked.Pitch / 4 + column] =
                            static_cast<std::uint32_t>(random()) |
                            (random() % 2 ? 0xFF000000u : 0u);
                texture->UnlockRect(0);
                device->SetTexture(0, texture);
                texture->Release();
                texture_times_diffuse(device);
                white = random() % 2;
                x = std::floor(x) - 0.5f;
                y = std::floor(y) - 0.5f;
                ax = static_cast<float>(random() % 30 + 2);
                by = static_cast<float>(random() % 12 + 2);
                ay = bx = 0;
                u0 = static_cast<float>(random() % 8) / k_tw;
                v0 = static_cast<float>(random() % 2) / k_th;
                ua = ax / k_tw;
                vb = by / k_th;
                va = ub = 0;
                shift_u = static_cast<float>(random() % 5) / k_tw;
                shift_v = 0;
            }
            // Colour channels on one gradient too, the second half's moved alike.
            const bool flat = white || random() % 2;
            const std::uint32_t base = 40 + random() % 80;
            const std::uint32_t step_a = flat ? 0 : random() % 40;
            const std::uint32_t step_b = flat ? 0 : random() % 40;
            const std::uint32_t moved = flat ? 0 : random() % 40;
            auto colour = [&](std::uint32_t c) {
                return white ? 0xFFFFFFFFu
                             : static_cast<win::D3DCOLOR>(0xFF000000u | c << 16 | (c + 7) << 8 |
                                                          (255 - c));
            };
            auto at = [&](float i, float j, std::uint32_t more, float su, float sv) {
                const float u = u0 + i * ua + j * ub + su;
                const float v = v0 + i * va + j * vb + sv;
                return corner(x + i * ax + j * bx, y + i * ay + j * by,
                              colour(base + static_cast<std::uint32_t>(i) * step_a +
                                     static_cast<std::uint32_t>(j) * step_b + more),
                              u, v, u, v);
            };
            TLVertex list[6] = {at(0, 0, 0, 0, 0),
                                at(1, 0, 0, 0, 0),
                                at(0, 1, 0, 0, 0),
                                at(1, 0, moved, shift_u, shift_v),
                                at(1, 1, moved, shift_u, shift_v),
                                at(0, 1, moved, shift_u, shift_v)};
            if (together) {
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 2, list, sizeof(TLVertex));
            } else {
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, list, sizeof(TLVertex));
                device->DrawPrimitiveUP(win::D3DPT_TRIANGLELIST, 1, list + 3, sizeof(TLVertex));
            }
        },
        "the halves drawn apart");
}

// A row's two spans sampled in one call (a mesh quad's halves, each from values of its own) give
// the samples of the two sampled apart by the reference, at the level under test and at the
// scalar one: nearest and bilinear, wrapped and clamped, textures of powers of two and not, along
// one pair of texture rows (the same pair for the second span or another) or across them, on the
// texture, off it and beyond what the lanes hold.
TEST_P(RasterLevelsTest, ARowsTwoSpansSampledInOneCall) {
    namespace d = win::d3d8_detail;
    test_support::VectorLevelScope level(GetParam());
    ASSERT_TRUE(level.set());
    const d::RasterKernels* tables[] = {&d::raster_kernels(), &d::scalar_raster_kernels()};
    ASSERT_NE(tables[0], tables[1]);
    const d::RasterKernels& reference = d::scalar_raster_kernels();
    std::mt19937 random(5);
    std::vector<std::uint32_t> texels(64 * 50);
    for (std::uint32_t& t : texels)
        t = static_cast<std::uint32_t>(random());
    alignas(32) std::uint32_t joined[d::Rasterizer::k_span];
    alignas(32) std::uint32_t apart[d::Rasterizer::k_span];
    auto fixed = [](float texels) { return static_cast<std::int64_t>(texels * 65536.0f); };
    for (int round = 0; round < 3000; ++round) {
        const auto width = static_cast<std::int32_t>(pick(random, {64, 50, 13, 16}));
        const auto height = static_cast<std::int32_t>(pick(random, {16, 7, 50, 1}));
        // 0, 1: along rows, the second span on the same pair or moved; 2: across; 3: far off.
        const int kind = static_cast<int>(random() % 4);
        const auto count = static_cast<std::int32_t>(2 + random() % 40);
        const auto split = static_cast<std::int32_t>(1 + random() % (count - 1));
        std::int64_t u = fixed(coordinate(random, -10, static_cast<float>(width) + 10));
        std::int64_t v = fixed(coordinate(random, -3, static_cast<float>(height) + 3));
        // Magnified often: a vector's samples on one pair of texture rows.
        const float scale = pick(random, {1, 8});
        const std::int64_t du = fixed(coordinate(random, -2, 2) / scale);
        const std::int64_t dv = kind < 2 ? 0 : fixed(coordinate(random, -1, 1) / scale);
        if (kind == 3) {
            u += std::int64_t{1} << 35;
            v -= std::int64_t{1} << 33;
        }
        // The second span's start, off the first's steps by its own roundings or by texels.
        const auto moved = [&] {
            return random() % 4 ? static_cast<std::int64_t>(random() % 4001) - 2000
                                : static_cast<std::int64_t>(random() % 5) * 0x10000 - 0x20000;
        };
        const std::int64_t u2 = u + du * split + moved();
        const std::int64_t v2 = kind == 0 ? v : v + dv * split + moved();
        for (int filter = 0; filter < 2; ++filter)
            for (int wrap = 0; wrap < 4; ++wrap) {
                auto sampler = [&](const d::RasterKernels& k) {
                    return filter ? k.bilinear[wrap & 1][wrap >> 1] : k.point[wrap & 1][wrap >> 1];
                };
                sampler(reference)(
                    d::SampleSpan{texels.data(), width, height, u, du, v, dv, apart, split});
                sampler(reference)(d::SampleSpan{texels.data(), width, height, u2, du, v2, dv,
                                                 apart + split, count - split});
                for (const d::RasterKernels* k : tables) {
                    d::SampleSpan span{texels.data(), width, height, u, du, v, dv, joined, count};
                    span.split = split;
                    span.u2 = u2;
                    span.v2 = v2;
                    const d::SampleFn joined_sampler = sampler(*k);
                    joined_sampler(span);
                    for (std::int32_t i = 0; i < count; ++i)
                        ASSERT_EQ(joined[i], apart[i])
                            << "pixel " << i << " of " << count << ", the second span from "
                            << split << ", kind " << kind << ", texture " << width << " x "
                            << height << (filter ? ", bilinear" : ", nearest") << ", wrap " << wrap
                            << (k == tables[1] ? ", scalar" : "");
                }
            }
    }
}

// A render target drawn with itself as the texture: the samplers read it before the blend writes,
// so the shortcuts must not read it in place.
TEST_P(RasterLevelsTest, ATargetSampledWhileDrawnInto) {
    std::vector<std::uint32_t> out[2];
    draw_both(
        7,
        [](win::IDirect3DDevice8* device, std::mt19937& random) {
            win::IDirect3DTexture8* target = nullptr;
            ASSERT_EQ(device->CreateTexture(64, 32, 1, win::D3DUSAGE_RENDERTARGET,
                                            win::D3DFMT_A8R8G8B8, win::D3DPOOL_DEFAULT, &target),
                      win::D3D_OK);
            win::IDirect3DSurface8* surface = nullptr;
            ASSERT_EQ(target->GetSurfaceLevel(0, &surface), win::D3D_OK);
            win::IDirect3DSurface8* back = nullptr;
            ASSERT_EQ(device->GetRenderTarget(&back), win::D3D_OK);
            ASSERT_EQ(device->SetRenderTarget(surface, nullptr), win::D3D_OK);
            random_background(device, random);
            device->SetTexture(0, target);
            device->SetTextureStageState(0, win::D3DTSS_COLOROP, win::D3DTOP_MODULATE);
            device->SetTextureStageState(0, win::D3DTSS_COLORARG1, win::D3DTA_TEXTURE);
            device->SetTextureStageState(0, win::D3DTSS_ALPHAOP, win::D3DTOP_MODULATE);
            device->SetTextureStageState(0, win::D3DTSS_ALPHAARG1, win::D3DTA_TEXTURE);
            device->SetRenderState(win::D3DRS_ALPHABLENDENABLE, 1);
            device->SetRenderState(win::D3DRS_SRCBLEND, win::D3DBLEND_SRCALPHA);
            device->SetRenderState(win::D3DRS_DESTBLEND, win::D3DBLEND_INVSRCALPHA);
            // One texel a pixel, moved three pixels right and one down.
            const float u0 = 0, v0 = 0, u1 = 40.0f / 64, v1 = 20.0f / 32;
            TLVertex quad[4] = {corner(2.5f, 0.5f, 0xFFFFFFFF, u0, v0, u0, v0),
                                corner(42.5f, 0.5f, 0xFFFFFFFF, u1, v0, u1, v0),
                                corner(2.5f, 20.5f, 0xFFFFFFFF, u0, v1, u0, v1),
                                corner(42.5f, 20.5f, 0xFFFFFFFF, u1, v1, u1, v1)};
            device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
            // The target's pixels into the back buffer's, to compare.
            device->SetRenderTarget(back, nullptr);
            device->SetTexture(0, nullptr);
            const win::RECT rect{0, 0, 64, 32};
            const win::POINT at{0, 0};
            EXPECT_EQ(device->CopyRects(surface, &rect, 1, back, &at), win::D3D_OK);
            back->Release();
            surface->Release();
            target->Release();
        },
        out);
    expect_same(out, "the target drawn from itself");
}

// The edges' rounded-up x, worked out through a reciprocal, is the division's at every row: on
// edges through pixel corners and centres (where it lands on whole pixels), at random, steep and
// long.
TEST(EdgeCeil, EveryRowRoundsUpAsTheDivisionDoes) {
    std::mt19937 random(31);
    auto place = [&](int kind) {
        switch (kind) {
        case 0: // corners and centres
            return static_cast<float>(static_cast<int>(random() % 2000) - 1000) / 2.0f - 0.5f;
        case 1: // quarters
            return static_cast<float>(static_cast<int>(random() % 4000) - 2000) / 4.0f;
        case 2:
            return std::uniform_real_distribution<float>(-3000, 3000)(random);
        default: // far off the screen
            return std::uniform_real_distribution<float>(-3e7f, 3e7f)(random);
        }
    };
    int whole = 0; // rows where the edge lies on a whole pixel
    for (int edge = 0; edge < 20000; ++edge) {
        const int kind = edge % 4;
        win::d3d8_detail::RasterVertex p, q;
        p.x = place(kind);
        p.y = place(kind);
        q.x = place(kind);
        q.y = p.y + std::fabs(place(kind)) + 0.25f;
        const win::d3d8_detail::EdgeCeil ceiling(p, q);
        for (double y = std::ceil(p.y); y < q.y && y < std::ceil(p.y) + 40; y += 1.0) {
            const double exact = p.x + (y - p.y) * (static_cast<double>(q.x) - p.x) /
                                           (static_cast<double>(q.y) - p.y);
            whole += exact == std::floor(exact);
            ASSERT_EQ(ceiling.at(y), std::ceil(exact))
                << "edge " << p.x << "," << p.y << " to " << q.x << "," << q.y << " at " << y;
        }
    }
    EXPECT_GT(whole, 1000);
}

// The edges' and rows' rounding up is std::ceil to the bit: the sign of a zero, halves, values
// a rounding below a whole number, the last fractions below 2^52, whole numbers beyond it,
// infinities and NaN.
TEST(RoundUp, IsTheLibrarysCeilingBitForBit) {
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1e-300,
                            -1e-300,
                            1.0,
                            -1.0,
                            2.5,
                            -2.5,
                            std::nextafter(3.0, 0.0),
                            std::nextafter(-3.0, 0.0),
                            std::nextafter(3.0, 4.0),
                            std::nextafter(-3.0, -4.0),
                            0x1p52 - 0.5,
                            -(0x1p52 - 0.5),
                            0x1p52,
                            -0x1p52,
                            0x1p60 + 4096.0,
                            -0x1p60,
                            1e300,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    for (const double v : cases)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(win::d3d8_detail::round_up(v)),
                  std::bit_cast<std::uint64_t>(std::ceil(v)))
            << v;
    EXPECT_TRUE(std::isnan(win::d3d8_detail::round_up(std::nan(""))));
}

// A texture of opaque random texels: A8R8G8B8 with alpha 255, or of a format without alpha
// (X8R8G8B8 whose unused byte is random, R5G6B5).
win::IDirect3DTexture8* opaque_picture(win::IDirect3DDevice8* device, std::mt19937& random,
                                       win::UINT width, win::UINT height) {
    const win::D3DFORMAT format =
        pick(random, {win::D3DFMT_A8R8G8B8, win::D3DFMT_X8R8G8B8, win::D3DFMT_R5G6B5});
    win::IDirect3DTexture8* texture = nullptr;
    if (device->CreateTexture(width, height, 1, 0, format, win::D3DPOOL_MANAGED, &texture) < 0)
        return nullptr;
    win::D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    const win::UINT bytes = format == win::D3DFMT_R5G6B5 ? 2 : 4;
    for (win::UINT y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch;
        for (win::UINT x = 0; x < width * bytes; x += 4) {
            auto word = static_cast<std::uint32_t>(random());
            if (format == win::D3DFMT_A8R8G8B8)
                word |= 0xFF000000u;
            std::memcpy(row + x, &word, 4);
        }
    }
    texture->UnlockRect(0);
    return texture;
}

// The crossfade at every level, the scalar one too.
class CrossfadeTest : public RasterLevelsTest {};

// The crossfade in one draw gives the red, green and blue of the two draws it stands for: the
// opaque picture A drawn, then the opaque picture B modulated by white at alpha t blended over
// it, at the ends of the fade and between, for quads over the whole target, inside it and
// clipped by it, of textures of every format, each from its own texel.
TEST_P(CrossfadeTest, OneDrawGivesTheColoursOfTheTwoItStandsFor) {
    std::vector<std::uint32_t> out[2];
    for (const std::uint32_t t : {0u, 1u, 2u, 64u, 127u, 128u, 129u, 200u, 254u, 255u}) {
        draw_two_ways(
            t + 1,
            [t](win::IDirect3DDevice8* device, std::mt19937& random, bool together) {
                random_background(device, random);
                // Pictures of the target's size, then smaller ones.
                const float sizes[2][2] = {{k_width, k_height}, {64, 32}};
                win::IDirect3DTexture8* pictures[2][2];
                for (int p = 0; p < 2; ++p)
                    for (win::IDirect3DTexture8*& picture : pictures[p]) {
                        picture =
                            opaque_picture(device, random, static_cast<win::UINT>(sizes[p][0]),
                                           static_cast<win::UINT>(sizes[p][1]));
                        ASSERT_NE(picture, nullptr);
                    }
                // The whole target, then inside and over its left and bottom edges, each
                // picture from its own texel.
                struct Place {
                    int pictures;
                    float x, y, w, h;
                    float texel[2][2];
                };
                const Place places[] = {{0, 0, 0, k_width, k_height, {{0, 0}, {0, 0}}},
                                        {1, 3, 2, 50, 30, {{5, 1}, {0, 0}}},
                                        {1, -7, 20, 64, 32, {{0, 0}, {3, 0}}}};
                for (const Place& place : places) {
                    const float(&size)[2] = sizes[place.pictures];
                    const float at[2][4] = {
                        {place.texel[0][0], place.texel[0][1], size[0], size[1]},
                        {place.texel[1][0], place.texel[1][1], size[0], size[1]}};
                    TLVertex quad[4];
                    crossfade_quad(place.x, place.y, place.w, place.h, at, quad);
                    win::IDirect3DTexture8* const(&pair)[2] = pictures[place.pictures];
                    if (together) {
                        crossfade_states(device, t);
                        device->SetTexture(0, pair[0]);
                        device->SetTexture(1, pair[1]);
                        device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, quad,
                                                sizeof(TLVertex));
                        continue;
                    }
                    // Stage 0 as the crossfade sets it (clamped too), stage 1 off.
                    crossfade_states(device, t);
                    device->SetTextureStageState(1, win::D3DTSS_COLOROP, win::D3DTOP_DISABLE);
                    device->SetTextureStageState(1, win::D3DTSS_ALPHAOP, win::D3DTOP_DISABLE);
                    for (int k = 0; k < 2; ++k) {
                        // Each picture from its own coordinates, in the first pair.
                        TLVertex pass[4];
                        for (int i = 0; i < 4; ++i) {
                            pass[i] = quad[i];
                            pass[i].diffuse = k == 0 ? 0xFFFFFFFFu : t << 24 | 0xFFFFFFu;
                            if (k == 1) {
                                pass[i].u = quad[i].tu2;
                                pass[i].v = quad[i].tv2;
                            }
                        }
                        device->SetTexture(0, pair[k]);
                        device->DrawPrimitiveUP(win::D3DPT_TRIANGLESTRIP, 2, pass,
                                                sizeof(TLVertex));
                    }
                }
                for (auto& pair : pictures)
                    for (win::IDirect3DTexture8* picture : pair)
                        picture->Release();
            },
            out);
        // The two draws leave another alpha, which the screen never shows.
        for (std::vector<std::uint32_t>& pixels : out)
            for (std::uint32_t& p : pixels)
                p &= 0xFFFFFFu;
        expect_same(out, "t " + std::to_string(t), "the two draws");
        if (HasFailure())
            return;
    }
}

std::string level_label(const ::testing::TestParamInfo<VectorLevel>& info) {
    return win::simd::vector_level_name(info.param);
}

INSTANTIATE_TEST_SUITE_P(Levels, RasterLevelsTest,
                         ::testing::Values(VectorLevel::k_sse2, VectorLevel::k_avx2), level_label);
INSTANTIATE_TEST_SUITE_P(Levels, CrossfadeTest,
                         ::testing::Values(VectorLevel::k_scalar, VectorLevel::k_sse2,
                                           VectorLevel::k_avx2),
                         level_label);

} // namespace
} // namespace d3d8_test
