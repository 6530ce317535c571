// The software device's pixels: coverage by the top-left rule, sampling, the two stages, the
// blend factors, culling, texture formats, lines and the presented frame.
#include "platform/d3d8/software_device.h"

#include "platform/d3d8/d3d8_fixture.h"
#include "platform/sys/virtual_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace win;
using d3d8_test::channel;
using d3d8_test::D3DDeviceTest;
using d3d8_test::TLVertex;

// Draws small figures with the software device and compares the pixels with known colours. A pixel
// can be read in two ways: pixel() presents the back buffer once and keeps reading that frame
// until redraw() discards it, while back_pixel() reads the back buffer directly. A test that draws
// after calling pixel() therefore needs redraw() before it looks again, and one that checks alpha
// needs back_pixel(), because the presented frame is opaque. Pixel centres lie at whole
// coordinates, so a quad from -0.5 to n - 0.5 covers pixels 0 to n - 1.
class SoftwareDeviceTest : public D3DDeviceTest {
protected:
    // The row length of 16 is the fixture's back buffer width and must change with it. The cast is
    // unchecked, so m_device has to be the software device, and x and y must lie inside the
    // buffer.
    std::uint32_t back_pixel(int x, int y) {
        const auto* device = static_cast<d3d8_detail::SoftwareDevice*>(m_device);
        return device->back_buffer()[static_cast<std::size_t>(y) * 16 + x];
    }
    // Untextured drawing: stage 0 passes the vertex colour.
    void untextured() {
        // Both operations select argument 2, so a texture that is still bound has no effect on the
        // result.
        stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    // Texture colour and alpha alone.
    void texture_only() {
        // Argument 1 is not set here. The helper relies on its Direct3D default, the texture, so a
        // test that has pointed argument 1 elsewhere must set it back itself.
        stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
};

// Compares the four channels one by one, since a rounding difference of 1 in red would be 65536 in
// the whole number. With a tolerance of 1, 0x7F matches 0x80.
void expect_near(std::uint32_t actual, std::uint32_t expected, int tolerance = 1) {
    for (int shift : {0, 8, 16, 24})
        EXPECT_LE(std::abs(channel(actual, shift) - channel(expected, shift)), tolerance)
            << std::hex << "actual 0x" << actual << " expected 0x" << expected;
}

TEST_F(SoftwareDeviceTest, ClearFillsTheViewportOrTheRectangles) {
    clear(0xFF102030);
    EXPECT_EQ(pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(pixel(15, 15), 0xFF102030u);
    // The right and bottom edges are exclusive: columns 2 and 3 and rows 3 and 4 are filled. Pixel
    // (4, 4) is just past the right edge and (3, 5) just past the bottom one.
    D3DRECT rect{2, 3, 4, 5};
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    redraw();
    EXPECT_EQ(pixel(2, 3), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(3, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(4, 4), 0xFF102030u);
    EXPECT_EQ(pixel(3, 5), 0xFF102030u);
    D3DVIEWPORT8 view{8, 8, 4, 4, 0.0f, 1.0f};
    m_device->SetViewport(&view);
    // Without rectangles Clear fills the viewport, here columns and rows 8 to 11. Pixels (7, 8)
    // and (12, 11) are its nearest neighbours outside and keep the first colour.
    clear(0xFF000000);
    redraw();
    EXPECT_EQ(pixel(8, 8), 0xFF000000u);
    EXPECT_EQ(pixel(7, 8), 0xFF102030u);
    EXPECT_EQ(pixel(12, 11), 0xFF102030u);
}

TEST_F(SoftwareDeviceTest, HalfPixelOffsetQuadCoversExactlyItsPixels) {
    clear(0xFF000000);
    untextured();
    // The right edge at 9.5 lies past the centre of pixel 9 and short of pixel 10. The loop runs
    // on to 11 so that a column or row too many would be seen.
    quad(-0.5f, -0.5f, 9.5f, 9.5f);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(pixel(x, y), x <= 9 && y <= 9 ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
}

TEST_F(SoftwareDeviceTest, NeighbouringQuadsAndTrianglesTouchEachPixelOnce) {
    clear(0xFF000000);
    untextured();
    blend(D3DBLEND_ONE, D3DBLEND_ONE);
    // Two quads sharing x = 4.3 and a fan of slanted triangles: an additive 0x40 shows any pixel
    // drawn twice as 0x80, and a missed one as 0.
    quad(0.2f, 0.0f, 4.3f, 8.0f, 0xFF404040);
    // The shared edge at 4.3 divides the centres: the first quad takes columns 1 to 4 and this one
    // 5 to 9. Both take rows 0 to 7, since the bottom edge at 8 is exclusive and row 8 falls to
    // the fan below.
    quad(4.3f, 0.0f, 9.7f, 8.0f, 0xFF404040);
    // The first vertex is the hub, and the last repeats the first rim vertex, so the four
    // triangles close around the hub and every inner edge is shared by two of them.
    TLVertex fan[] = {vertex(3.3f, 12.1f, 0xFF404040), vertex(0.0f, 8.0f, 0xFF404040),
                      vertex(7.9f, 8.0f, 0xFF404040),  vertex(9.4f, 15.6f, 0xFF404040),
                      vertex(0.0f, 16.0f, 0xFF404040), vertex(0.0f, 8.0f, 0xFF404040)};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 4, fan, sizeof(TLVertex)), D3D_OK);
    // The pass over the whole frame finds pixels drawn twice. The second pass also finds gaps, but
    // just in the quads, whose covered columns and rows are known exactly.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_LE(channel(pixel(x, y), 0), 0x40) << x << "," << y;
    for (int y = 0; y < 8; ++y)
        for (int x = 1; x <= 9; ++x)
            EXPECT_EQ(channel(pixel(x, y), 0), 0x40) << x << "," << y;
}

TEST_F(SoftwareDeviceTest, MagnifiedTextureWithPointAndBilinearSampling) {
    // 2 x 2 texels magnified twice: point sampling repeats each texel over 2 x 2 pixels;
    // bilinear sampling blends neighbours a quarter and three quarters in.
    const std::vector<std::uint32_t> texels = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF0000FF};
    bind(0, texture(2, 2, D3DFMT_A8R8G8B8, texels));
    texture_only();
    // Clamping matters for the bilinear half of the test: with wrapping, the edge pixels would mix
    // in the texel from the opposite side and the corners would not be pure.
    stage(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    stage(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    quad(-0.5f, -0.5f, 3.5f, 3.5f);
    const std::uint32_t point[4][4] = {{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF},
                                       {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF},
                                       {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF},
                                       {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(x, y), point[y][x]) << x << "," << y;

    stage(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    stage(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    // The quad covers the same 4 x 4 pixels and blending is off, so nothing of the point-sampled
    // picture remains.
    quad(-0.5f, -0.5f, 3.5f, 3.5f);
    redraw();
    // Corners are the texels themselves (clamped); (1, 0) is 3/4 black + 1/4 white.
    EXPECT_EQ(pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(pixel(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(0, 3), 0xFFFF0000u);
    EXPECT_EQ(pixel(3, 3), 0xFF0000FFu);
    // The centre of pixel 1 is at 1.5 / 4 of the width, or 0.75 in texels. Less the half texel to
    // a texel's centre that is 0.25, so white has a weight of 1/4: 255 / 4 is about 0x40. Pixel 2
    // comes to 0.75 and 0xBF.
    expect_near(pixel(1, 0), 0xFF404040);
    expect_near(pixel(2, 0), 0xFFBFBFBF);
    // (1, 1): 9/16 black, 3/16 white, 3/16 red, 1/16 blue.
    expect_near(pixel(1, 1), 0xFF602F40, 2);
}

TEST_F(SoftwareDeviceTest, WrapAndClampBeyondTheTexture) {
    const std::vector<std::uint32_t> texels = {0xFF110000, 0xFF220000, 0xFF330000, 0xFF440000};
    bind(0, texture(4, 1, D3DFMT_A8R8G8B8, texels));
    texture_only();
    // Six pixels over u 0 ... 1.5 of four texels: one texel per pixel.
    quad(-0.5f, -0.5f, 5.5f, 0.5f, 0xFFFFFFFF, 0.0f, 0.0f, 1.5f, 1.0f);
    // Pixel 4 samples u = 4.5 / 4 = 1.125, which wraps to 0.125 and so to the first texel. The
    // addressing mode is not set before this draw, and wrapping is the Direct3D default.
    const int wrapped[6] = {0x11, 0x22, 0x33, 0x44, 0x11, 0x22};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(channel(pixel(x, 0), 16), wrapped[x]) << x;
    stage(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    quad(-0.5f, -0.5f, 5.5f, 0.5f, 0xFFFFFFFF, 0.0f, 0.0f, 1.5f, 1.0f);
    redraw();
    // With clamping, any u beyond 1 stays on the last texel, so pixels 4 and 5 repeat 0x44.
    const int clamped[6] = {0x11, 0x22, 0x33, 0x44, 0x44, 0x44};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(channel(pixel(x, 0), 16), clamped[x]) << x;
}

TEST_F(SoftwareDeviceTest, StageOperations) {
    // Modulate multiplies as fractions of 255: 0x80 by 0x80 gives 0x40. Add signed is a + b -
    // 0x80, limited to 0 ... 0xFF: 0x40 + 0xA0 - 0x80 = 0x60, while 0xF0 + 0xA0 - 0x80 = 0x110
    // stops at 0xFF and 0x10 + 0x20 - 0x80 stops at 0.
    struct Row {
        const char* name;
        DWORD color_op;
        std::uint32_t texel;
        std::uint32_t diffuse;
        std::uint32_t expected; // back buffer, blending off
    } rows[] = {
        {"modulate by the vertex colour", D3DTOP_MODULATE, 0xFFFF8040, 0x80808080, 0x80804020},
        {"add signed", D3DTOP_ADDSIGNED, 0xFF804020, 0xFFA0A0A0, 0xFFA06040},
        {"add signed saturates", D3DTOP_ADDSIGNED, 0xFFF01008, 0xFFA02020, 0xFFFF0000},
        {"select the texture", D3DTOP_SELECTARG1, 0xFF123456, 0xFF000000, 0xFF123456},
        {"select the vertex colour", D3DTOP_SELECTARG2, 0xFF123456, 0xFF654321, 0xFF654321},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bind(0, texture(1, 1, D3DFMT_A8R8G8B8, std::vector<std::uint32_t>{row.texel}));
        stage(0, D3DTSS_COLOROP, row.color_op);
        stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        // The alpha operation is modulate in all rows, so the colour operation under test must not
        // change it: an opaque texel with an opaque vertex stays 0xFF.
        stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        quad(-0.5f, -0.5f, 1.5f, 1.5f, row.diffuse);
        expect_near(back_pixel(0, 0), row.expected);
    }
    // No bound texture reads as opaque white: modulate gives the vertex colour.
    m_device->SetTexture(0, nullptr);
    stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    quad(-0.5f, -0.5f, 1.5f, 1.5f, 0x80336699);
    // Exact equality is asked for here: multiplying by white must not lose a step to rounding.
    EXPECT_EQ(back_pixel(1, 1), 0x80336699u);
}

// The texture factor as an argument and as the weight of the factor-alpha blend of the two
// arguments: each channel floor((arg2 · (256 - f) + arg1 · f) / 256), f the factor's alpha a
// as a + a / 128, so that alpha 0 gives arg2 and 255 gives arg1 exactly. Unset, the factor is
// opaque white.
TEST_F(SoftwareDeviceTest, TheTextureFactorAndTheBlendByItsAlpha) {
    bind(0, texture(1, 1, D3DFMT_A8R8G8B8, std::vector<std::uint32_t>{0xFFFF8000}));
    stage(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    stage(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    quad(-0.5f, -0.5f, 1.5f, 1.5f);
    EXPECT_EQ(back_pixel(0, 0), 0xFFFFFFFFu) << "the factor before it is set";
    // Worked through for the second row: alpha 0x80 gives f = 129, and red is (32 · 127 + 255 ·
    // 129) / 256 = 144, or 0x90. Alpha is blended by the same formula, (0 · 127 + 255 · 129) / 256
    // = 128.
    struct Row {
        DWORD factor;
        DWORD arg1, arg2;
        std::uint32_t expected; // back buffer, blending off; texel 0xFFFF8000, diffuse 0x00204060
    } rows[] = {
        {0x80123456, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0x80123456}, // selected: arg1
        {0x80000000, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x8090602F}, // f = 129
        {0x40FFFFFF, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x3F575048}, // f = 64, the colour unread
        {0x00FFFFFF, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x00204060}, // arg2 as it is
        {0xFF000000, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFFFF8000}, // arg1 as it is
        {0xFF000000, D3DTA_DIFFUSE, D3DTA_TEXTURE, 0x00204060}, // the arguments the other way
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factor);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_TEXTUREFACTOR, row.factor), D3D_OK);
        // A row whose first argument is the factor tests it as a plain argument; the other rows
        // use its alpha as the weight.
        const DWORD op = row.arg1 == D3DTA_TFACTOR ? D3DTOP_SELECTARG1 : D3DTOP_BLENDFACTORALPHA;
        stage(0, D3DTSS_COLOROP, op);
        stage(0, D3DTSS_ALPHAOP, op);
        stage(0, D3DTSS_COLORARG1, row.arg1);
        stage(0, D3DTSS_ALPHAARG1, row.arg1);
        stage(0, D3DTSS_COLORARG2, row.arg2);
        stage(0, D3DTSS_ALPHAARG2, row.arg2);
        quad(-0.5f, -0.5f, 1.5f, 1.5f, 0x00204060);
        // The formula is exact integer arithmetic, so no tolerance is allowed; rounding to nearest
        // in place of the floor would fail the second and third rows.
        EXPECT_EQ(back_pixel(0, 0), row.expected);
    }
    // A reset sets it back to white.
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 16;
    params.BackBufferHeight = 16;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.Windowed = TRUE;
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    // A reset returns the render and stage states to their defaults, so the vertex format, culling
    // and stage 0 are set up again. The texture factor is left alone on purpose: its default is
    // what the next draw shows.
    m_device->SetVertexShader(d3d8_test::k_tl_format);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    stage(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    stage(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    quad(-0.5f, -0.5f, 1.5f, 1.5f);
    EXPECT_EQ(back_pixel(0, 0), 0xFFFFFFFFu) << "the factor after a reset";
}

TEST_F(SoftwareDeviceTest, SecondStageModulatesTheAlpha) {
    clear(0xFF000000);
    bind(0, texture(1, 1, D3DFMT_A8R8G8B8, std::vector<std::uint32_t>{0xFFFF0000}));
    bind(1, texture(2, 1, D3DFMT_A8R8G8B8, std::vector<std::uint32_t>{0x80FFFFFF, 0x00FFFFFF}));
    stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Makes stage 1 read the second pair of texture coordinates in the vertex; the first pair
    // belongs to stage 0.
    stage(1, D3DTSS_TEXCOORDINDEX, 1);
    stage(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Selecting D3DTA_CURRENT passes stage 0's colour through, so the second texture contributes
    // its alpha alone.
    stage(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    stage(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    stage(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    stage(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // Stage 1's coordinates span its two texels over the two pixels.
    TLVertex v[4] = {
        vertex(-0.5f, -0.5f, 0xFFFFFFFF, 0, 0, 0, 0), vertex(1.5f, -0.5f, 0xFFFFFFFF, 1, 0, 1, 0),
        vertex(-0.5f, 0.5f, 0xFFFFFFFF, 0, 1, 0, 1), vertex(1.5f, 0.5f, 0xFFFFFFFF, 1, 1, 1, 1)};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), D3D_OK);
    // Alpha is 0xFF · 0x80 = 0x80, so half of the red goes over black and gives 0x80. The
    // neighbouring pixel gets alpha 0 from the second texel and keeps the background.
    expect_near(pixel(0, 0), 0xFF800000);
    EXPECT_EQ(pixel(1, 0), 0xFF000000u);
    // With stage 1 disabled the first stage's result is drawn as it is.
    stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), D3D_OK);
    // pixel() has already presented the two-stage picture; without this the check would read the
    // old frame.
    redraw();
    EXPECT_EQ(pixel(1, 0), 0xFFFF0000u);
}

TEST_F(SoftwareDeviceTest, BlendFactorsOverABackground) {
    // Alpha goes through the same factors as colour. In the first row it is 0x80 · 0x80/0xFF +
    // 0xFF · 0x7F/0xFF, about 0x40 + 0x7F = 0xBF. Sums saturate: the blue of the additive row is
    // 0x60 + 0xC0 = 0x120 and becomes 0xFF.
    struct Row {
        const char* name;
        DWORD source;
        DWORD dest;
        std::uint32_t color;
        std::uint32_t expected;
    } rows[] = {
        {"alpha over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF0000, 0xBFA04060},
        {"opaque over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF00FF00, 0xFF00FF00},
        {"transparent over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x0000FF00, 0xFF4080C0},
        {"additive", D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF204060, 0xFF60C0FF},
        {"additive at half alpha", D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x80404040, 0xFF60A0E0},
        {"one and one", D3DBLEND_ONE, D3DBLEND_ONE, 0x00204060, 0xFF60C0FF},
        {"multiply", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0xFF808080, 0xFF204060},
        {"source alone", D3DBLEND_ONE, D3DBLEND_ZERO, 0x80123456, 0x80123456},
    };
    untextured();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The target is an input to the blend, so each row has to start from the same background
        // and not from the previous row's result.
        clear(0xFF4080C0);
        blend(row.source, row.dest);
        quad(-0.5f, -0.5f, 1.5f, 1.5f, row.color);
        expect_near(back_pixel(0, 0), row.expected);
    }
    // Blending off writes the colour as it is.
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    clear(0xFF4080C0);
    quad(-0.5f, -0.5f, 1.5f, 1.5f, 0x40112233);
    EXPECT_EQ(back_pixel(0, 0), 0x40112233u);
}

TEST_F(SoftwareDeviceTest, CullingByWinding) {
    untextured();
    // On screen (y downwards) the first triangle runs clockwise, the second counter-clockwise.
    TLVertex clockwise[3] = {vertex(0, 0), vertex(8, 0), vertex(0, 8)};
    TLVertex counter[3] = {vertex(8, 8), vertex(15, 15), vertex(15, 8)};
    // The state names the winding that is removed: D3DCULL_CCW drops counter-clockwise triangles
    // and keeps clockwise ones.
    struct Row {
        DWORD cull;
        bool clockwise_drawn;
        bool counter_drawn;
    } rows[] = {{D3DCULL_CCW, true, false}, {D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cull);
        clear(0xFF000000);
        m_device->SetRenderState(D3DRS_CULLMODE, row.cull);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(TLVertex));
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(TLVertex));
        redraw();
        // Pixel (2, 2) lies inside the first triangle and (13, 10) inside the second. The two do
        // not overlap, so one frame answers for both.
        EXPECT_EQ(pixel(2, 2) == 0xFFFFFFFFu, row.clockwise_drawn);
        EXPECT_EQ(pixel(13, 10) == 0xFFFFFFFFu, row.counter_drawn);
    }
    // Both triangles of a strip keep the winding of the first.
    clear(0xFF000000);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // In a strip the vertex order alternates, so taken literally the second triangle runs the
    // other way and would be culled. Pixel (0, 0) belongs to the first triangle and (3, 3) to the
    // second.
    quad(-0.5f, -0.5f, 3.5f, 3.5f);
    redraw();
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(3, 3), 0xFFFFFFFFu);
}

TEST_F(SoftwareDeviceTest, SixteenBitTextureFormats) {
    texture_only();
    // A4R4G4B4 fields (8, 15, 3, 12) widen to (136, 255, 51, 204); R5G6B5 is opaque.
    bind(0, texture(2, 1, D3DFMT_A4R4G4B4, std::vector<std::uint16_t>{0x8F3C, 0xF000}));
    quad(-0.5f, -0.5f, 1.5f, 0.5f);
    // A 4-bit field is widened by repeating it, which is a multiplication by 17: 3 becomes 0x33
    // and 15 becomes 0xFF.
    EXPECT_EQ(back_pixel(0, 0), 0x88FF33CCu);
    EXPECT_EQ(back_pixel(1, 0), 0xFF000000u);
    bind(0, texture(3, 1, D3DFMT_R5G6B5, std::vector<std::uint16_t>{0xFFFF, 0xF800, 0x07E0}));
    quad(-0.5f, -0.5f, 2.5f, 0.5f);
    EXPECT_EQ(back_pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(back_pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(back_pixel(2, 0), 0xFF00FF00u);
    // A texture changed after drawing is sampled anew.
    IDirect3DTexture8* changing = texture(1, 1, D3DFMT_R5G6B5, std::vector<std::uint16_t>{0x001F});
    // Bound directly, with the pointer kept, because the same texture is locked and rewritten
    // below while it stays bound.
    m_device->SetTexture(0, changing);
    quad(-0.5f, -0.5f, 0.5f, 0.5f);
    EXPECT_EQ(back_pixel(0, 0), 0xFF0000FFu);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(changing->LockRect(0, &locked, nullptr, 0), D3D_OK);
    *static_cast<std::uint16_t*>(locked.pBits) = 0xF800;
    ASSERT_EQ(changing->UnlockRect(0), D3D_OK);
    // The texture is not bound again. The new texel must arrive through the lock and unlock alone,
    // so a converted copy kept from the first draw must not be used.
    quad(-0.5f, -0.5f, 0.5f, 0.5f);
    EXPECT_EQ(back_pixel(0, 0), 0xFFFF0000u);
    changing->Release();
}

TEST_F(SoftwareDeviceTest, GouraudColoursAcrossAQuad) {
    untextured();
    // The quad is one pixel high and runs from x = -0.5 to 15.5, a span of 16, so the centre of
    // pixel x lies (x + 0.5) / 16 of the way across.
    TLVertex v[4] = {vertex(-0.5f, -0.5f, 0xFF000000), vertex(15.5f, -0.5f, 0xFFFF0000),
                     vertex(-0.5f, 0.5f, 0xFF000000), vertex(15.5f, 0.5f, 0xFFFF0000)};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), D3D_OK);
    int previous = -1;
    for (int x = 0; x < 16; ++x) {
        const int red = channel(pixel(x, 0), 16);
        // Red has to rise at every step, from about 8 at pixel 0 to about 247 at pixel 15.
        // Starting from -1 lets the first pixel pass the same test.
        EXPECT_GT(red, previous);
        EXPECT_NEAR(red, (x + 0.5) * 255 / 16, 1.0);
        previous = red;
    }
}

TEST_F(SoftwareDeviceTest, LineStripsLeaveOutTheirLastPixel) {
    clear(0xFF000000);
    untextured();
    TLVertex strip[3] = {vertex(1, 1, 0xFFFF0000), vertex(5, 1, 0xFFFF0000),
                         vertex(5, 4, 0xFFFF0000)};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINESTRIP, 2, strip, sizeof(TLVertex)), D3D_OK);
    // The first segment covers columns 1 to 4. Its end at (5, 1) is drawn as the start of the
    // second segment, so the joint has no gap, and just the strip's final point (5, 4) stays
    // black.
    for (int x = 0; x <= 6; ++x)
        EXPECT_EQ(pixel(x, 1), x >= 1 && x <= 5 ? 0xFFFF0000u : 0xFF000000u) << x;
    for (int y = 2; y <= 4; ++y)
        EXPECT_EQ(pixel(5, y), y < 4 ? 0xFFFF0000u : 0xFF000000u) << y;
    // A zero-length line draws nothing.
    TLVertex dot[2] = {vertex(8, 8), vertex(8, 8)};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINESTRIP, 1, dot, sizeof(TLVertex)), D3D_OK);
    redraw();
    EXPECT_EQ(pixel(8, 8), 0xFF000000u);
}

TEST_F(SoftwareDeviceTest, DrawingStaysInsideTheViewportAndTheTarget) {
    clear(0xFF000000);
    untextured();
    D3DVIEWPORT8 view{4, 4, 8, 8, 0.0f, 1.0f};
    m_device->SetViewport(&view);
    // Both triangles reach far beyond the target on all sides, so the limits of what is drawn come
    // from the viewport: columns and rows 4 to 11.
    quad(-100.0f, -100.0f, 1000.0f, 1000.0f);
    EXPECT_EQ(pixel(3, 3), 0xFF000000u);
    EXPECT_EQ(pixel(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(11, 11), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(12, 12), 0xFF000000u);
    TLVertex line[2] = {vertex(-50, 6), vertex(50, 6)};
    // The drawing area is then the part of the viewport inside the 16 x 16 target. The line's ends
    // at -50 and 50 are cut to columns 0 and 15, which the earlier quad did not touch.
    view = D3DVIEWPORT8{0, 0, 100, 100, 0.0f, 1.0f}; // larger than the back buffer
    m_device->SetViewport(&view);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINESTRIP, 1, line, sizeof(TLVertex)), D3D_OK);
    redraw();
    EXPECT_EQ(pixel(0, 6), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(15, 6), 0xFFFFFFFFu);
}

// Red, green and blue corners at pixel centres (0, 0), (15, 0) and (0, 15): each pixel inside
// takes the corners' colours by its barycentric weights; the long edge, a bottom-right one, and
// everything beyond it stay as cleared.
void gouraud_triangle(IDirect3DDevice8* device) {
    // The corners are at whole coordinates, without the half-pixel offset used for quads, so pixel
    // (0, 0) sits exactly on the red corner. ASSERT_EQ returns from this helper alone; the caller
    // goes on to its pixel checks even if the draw failed.
    TLVertex v[3] = {{0, 0, 0, 1, 0xFFFF0000, 0, 0, 0, 0, 0},
                     {15, 0, 0, 1, 0xFF00FF00, 0, 0, 0, 0, 0},
                     {0, 15, 0, 1, 0xFF0000FF, 0, 0, 0, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TLVertex)), D3D_OK);
}

// The three weights add up to 1. At (5, 5) each is 1/3, or 85, which gives 0xFF555555. Valid for x
// + y up to 15; beyond that the red weight is negative, so callers test the sum first.
std::uint32_t gouraud_expected(int x, int y) {
    auto level = [](double weight) { return static_cast<std::uint32_t>(weight * 255 + 0.5); };
    return 0xFF000000u | level(1 - (x + y) / 15.0) << 16 | level(x / 15.0) << 8 | level(y / 15.0);
}

TEST_F(SoftwareDeviceTest, AnUntexturedGouraudTriangleTakesItsCornersColoursAtEachPixel) {
    clear(0xFF000000);
    untextured();
    gouraud_triangle(m_device);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            // The top row and the left column belong to the triangle by the top-left rule. Pixels
            // with x + y = 15 lie exactly on the long edge and are left out.
            if (x + y < 15)
                expect_near(pixel(x, y), gouraud_expected(x, y), 2);
            else
                EXPECT_EQ(pixel(x, y), 0xFF000000u);
        }
}

// Vertex alpha 0 on the left edge, 255 on the right, one colour: source over the background by
// each pixel's share of the way across.
TEST_F(SoftwareDeviceTest, VertexAlphaAcrossAQuadBlendsTheColourInFromNoneToFull) {
    clear(0xFF204060);
    untextured();
    blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    TLVertex v[4] = {vertex(-0.5f, -0.5f, 0x00FF8020), vertex(15.5f, -0.5f, 0xFFFF8020),
                     vertex(-0.5f, 15.5f, 0x00FF8020), vertex(15.5f, 15.5f, 0xFFFF8020)};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), D3D_OK);
    // Rows at the top, middle and bottom pass through both triangles of the strip, so a difference
    // between the two along the diagonal would be seen.
    for (int y : {0, 7, 15})
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            const double a = (x + 0.5) / 16;
            // Source over, rounded to nearest. For red at x = 0, a = 1/32 and the result is 255/32
            // + 32 · 31/32 + 0.5, cut to 39.
            auto over = [a](int source, int back) {
                return static_cast<std::uint32_t>(source * a + back * (1 - a) + 0.5);
            };
            expect_near(
                pixel(x, y),
                0xFF000000u | over(0xFF, 0x20) << 16 | over(0x80, 0x40) << 8 | over(0x20, 0x60), 2);
        }
    // Fixed limits for the two ends, independent of the formula above: red is about 39 at the left
    // and 248 at the right.
    EXPECT_LT(channel(pixel(0, 0), 16), 0x30);
    EXPECT_GT(channel(pixel(15, 0), 16), 0xF0);
}

// A viewport cuts the triangle without moving it: inside, every pixel is the one the whole
// triangle has there; outside nothing changes.
TEST_F(SoftwareDeviceTest, ATriangleCutByTheViewportKeepsItsColoursInside) {
    clear(0xFF000000);
    untextured();
    // Columns 3 to 8 and rows 2 to 8. The long edge crosses this area, since (7, 7) has the sum 14
    // and (8, 7) has 15, so both the cut and the triangle's own edge are tested.
    D3DVIEWPORT8 view{3, 2, 6, 7, 0.0f, 1.0f};
    m_device->SetViewport(&view);
    gouraud_triangle(m_device);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            const bool inside = x >= 3 && x < 9 && y >= 2 && y < 9;
            if (inside && x + y < 15)
                expect_near(pixel(x, y), gouraud_expected(x, y), 2);
            else
                EXPECT_EQ(pixel(x, y), 0xFF000000u);
        }
}

TEST_F(SoftwareDeviceTest, PresentShowsTheBackBufferOpaque) {
    untextured();
    clear(0x00000000);
    // Both source alphas are below 0xFF, 0x20 here and 0 in the clear, yet both pixels must come
    // out with alpha 0xFF and their colours unchanged.
    quad(-0.5f, -0.5f, 0.5f, 0.5f, 0x20FFFFFF);
    const std::int32_t before = presented_frame_count();
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(1, 0), 0xFF000000u);
    // Two pixels were read for one presented frame: the second pixel() call reuses the frame of
    // the first.
    EXPECT_EQ(presented_frame_count(), before + 1);
    EXPECT_EQ(presented_frame().width, 16);
    EXPECT_EQ(presented_frame().height, 16);
}

// The copy-vsync swap effect waits for the display's vertical blank before it shows the frame;
// the plain copy does not wait.
TEST_F(SoftwareDeviceTest, TheVsyncSwapEffectPresentsAtTheVerticalBlank) {
    const ULONGLONG before = headless::virtual_time_ns();
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Time is virtual, so a present that waits would show as a change of the clock. The fixture's
    // device uses the plain copy and must leave it untouched.
    EXPECT_EQ(headless::virtual_time_ns(), before);

    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 16;
    params.BackBufferHeight = 16;
    params.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
    params.Windowed = TRUE;
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    // Moves the clock on before the present, so the time from which it has to wait is not the
    // moment of the reset.
    headless::advance_virtual_time(5'000'000);
    const std::int32_t shown = presented_frame_count();
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const ULONGLONG now = headless::virtual_time_ns();
    EXPECT_EQ(presented_frame_count(), shown + 1);
    // Visible lines are numbered from 0 to height - 1, so a beam at line height has just entered
    // the vertical blank. Present must have advanced the virtual clock to that point before it
    // returned.
    EXPECT_EQ(ddraw_detail::beam_line(now, desktop().height), desktop().height);
}

} // namespace
