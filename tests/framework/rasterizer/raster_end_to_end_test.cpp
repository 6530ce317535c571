// The rasterizer behind the images' own front ends: matrix blits and triangle batches into a
// memory image and into a 32-bit surface of the headless display.
#include "framework/display/surface_fixture.h"
#include "framework/graphics/geometry/Matrix3x3.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "installed_rasterizer.h"

#include <gtest/gtest.h>

namespace {

using Lumo::Color;
using Lumo::Matrix3x3;
using Lumo::Rect;

const Color k_end_to_end_white(255, 255, 255, 255);

// Texel (x, y) of the 4 x 4 test texture: opaque, each one different.
std::uint32_t texel(int x, int y) {
    // The terms fill separate channels: x goes to red, y to blue and x ^ y to green, so texel (2,
    // 1) is 0xFF803040. Even texel (0, 0) is 0xFF000000 and not 0, which lets the tests tell drawn
    // pixels from an empty background.
    return 0xFF000000u | static_cast<std::uint32_t>(0x400000 * x + 0x40 * y + 0x1000 * (x ^ y));
}

class RasterEndToEnd : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // Laid out row by row, as memory_image gets them with a width of 4. The base SetUp comes
        // first because it prepares the fixture that the image is made from.
        std::vector<std::uint32_t> bits;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                bits.push_back(texel(x, y));
        m_texture = memory_image(bits, 4);
    }
    // The images belong to the application, which goes with the display.
    void TearDown() override {
        m_texture.reset();
        SurfaceTest::TearDown();
    }
    // A memory image forced opaque, so that it is drawn as 0x888.
    std::unique_ptr<Lumo::MemoryImage> opaque_image(int width, int height) {
        auto image = std::make_unique<Lumo::MemoryImage>(m_host.get());
        image->Create(width, height);
        image->set_image_mode(false, false);
        image->GetBits();
        return image;
    }
    static std::uint32_t at(Lumo::MemoryImage& image, int x, int y) {
        // Rows follow each other without a gap, and the coordinates are not checked, so they must
        // lie inside the image.
        return image.GetBits()[y * image.m_width + x];
    }

    // A member, so the rasterizer is in place before SetUp and stays until after TearDown.
    raster_test::InstalledRasterizer m_rasterizer;
    std::unique_ptr<Lumo::MemoryImage> m_texture;
};

TEST_F(RasterEndToEnd, TheIdentityMatrixReproducesTheTexture) {
    bring_up(surface_format("rgb32"));
    auto memory = opaque_image(20, 20);
    ASSERT_EQ(memory->raster_format(), Lumo::k_format_888);
    // The 4 x 4 source is centred on (10, 10), so it covers pixels 8 to 11 both ways, and pixel
    // (8, 8) must show texel (0, 0). The surface below gets the same call and must match pixel for
    // pixel.
    memory->blit_matrix(m_texture.get(), 10, 10, Matrix3x3(), Rect(0, 0, 20, 20),
                        k_end_to_end_white, 0, Rect(0, 0, 4, 4), false);
    auto surface = surface_image(20, 20, 0);
    surface->blit_matrix(m_texture.get(), 10, 10, Matrix3x3(), Rect(0, 0, 20, 20),
                         k_end_to_end_white, 0, Rect(0, 0, 4, 4), false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const bool inside = x >= 8 && x < 12 && y >= 8 && y < 12;
            const std::uint32_t want = inside ? texel(x - 8, y - 8) : 0;
            EXPECT_EQ(at(*memory, x, y), want);
            EXPECT_EQ(pixel(*surface, x, y), want);
        }
}

TEST_F(RasterEndToEnd, AQuarterTurnMovesEachTexelWhole) {
    // Sends an offset (x, y) from the centre to (-y, x). Texel (0, 0) lies at (-1.5, -1.5), moves
    // to (1.5, -1.5) and lands on pixel (11, 8).
    Matrix3x3 turn;
    turn(0, 0) = 0;
    turn(0, 1) = -1;
    turn(1, 0) = 1;
    turn(1, 1) = 0;
    auto memory = opaque_image(20, 20);
    memory->blit_matrix(m_texture.get(), 10, 10, turn, Rect(0, 0, 20, 20), k_end_to_end_white, 0,
                        Rect(0, 0, 4, 4), false);
    for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x)
            EXPECT_EQ(at(*memory, x, y), texel(y - 8, 11 - x)) << x << ", " << y;
    // These two pixels touch the block from outside; a turn that was off by half a pixel could
    // spill into them.
    EXPECT_EQ(at(*memory, 7, 8), 0u);
    EXPECT_EQ(at(*memory, 12, 11), 0u);
}

TEST_F(RasterEndToEnd, TheClipsLastColumnAndRowStayUnwritten) {
    auto memory = opaque_image(20, 20);
    Matrix3x3 large;
    large.scale(10, 10);
    // Starts at (2, 3) and is 10 wide and 8 high. Columns 2 to 10 and rows 3 to 9 are drawn, while
    // column 11 and row 10 stay empty. The enlarged texture spans -10 to 30, so the clip alone
    // sets these limits.
    const Rect clip(2, 3, 10, 8);
    memory->blit_matrix(m_texture.get(), 10, 10, large, clip, k_end_to_end_white, 0,
                        Rect(0, 0, 4, 4), false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool drawn = x >= 2 && x < 11 && y >= 3 && y < 10;
            EXPECT_EQ(at(*memory, x, y) != 0, drawn) << x << ", " << y;
        }
}

TEST_F(RasterEndToEnd, AClipBeyondAMemoryImageIsCutToIt) {
    Matrix3x3 large;
    large.scale(10, 10);
    // Covers x + y below 39, which includes the whole 12 x 12 image, as its far corner only
    // reaches 24.
    std::vector<Lumo::TexVertex> triangle(3);
    triangle[1].x = 39;
    triangle[1].u = 1;
    triangle[2].y = 39;
    triangle[2].v = 1;
    // Each way in, the matrix blit and the triangle batch, has to cut the clip itself and gets a
    // fresh image.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        Lumo::MemoryImage image(m_host.get());
        image.Create(12, 12);
        if (way == 0)
            image.blit_matrix(m_texture.get(), 10, 10, large, Rect(0, 0, 40, 40),
                              k_end_to_end_white, 0, Rect(0, 0, 4, 4), false);
        else
            image.draw_triangles(m_texture.get(), triangle.data(), 1, Rect(0, 0, 40, 40),
                                 k_end_to_end_white, 0, 0, 0, false);
        // Word 144 = 12 x 12 is the first one past the pixels; a drawing that ran on after the
        // last row would overwrite it.
        EXPECT_EQ(image.m_bits[144], Lumo::MemoryImage::k_guard_word);
        EXPECT_EQ(at(image, 0, 0) >> 24, 0xFFu);
        // The last pixel sure to be drawn: once the clip is cut to 12 x 12, its last column and
        // row, number 11, stay unwritten.
        EXPECT_EQ(at(image, 10, 10) >> 24, 0xFFu);
    }
}

} // namespace
