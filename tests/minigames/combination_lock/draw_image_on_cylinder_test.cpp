// A picture wrapped around a drum: the number of slices drawn, the cut of a slice that leaves
// the drum's rectangle, and the drawn pixels of the software path.
#include "minigames/combination_lock/draw_image_on_cylinder.h"

#include "framework/rasterizer/installed_rasterizer.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lock_test {

namespace lock = zorva::combination_lock;

namespace {

using zorva::math::Box2;

constexpr float k_half_pi = 1.5707964f;

// Records the triangles asked of it instead of drawing them.
class TriangleRecorder : public Lumo::MemoryImage {
public:
    void draw_triangles(Lumo::Image* texture, const Lumo::TexVertex* vertices,
                        std::int32_t triangle_count, const Lumo::Rect& clip,
                        const Lumo::Color& color, std::int32_t, float, float, bool) override {
        m_texture = texture;
        m_triangles += triangle_count;
        m_vertices.assign(vertices, vertices + 3 * triangle_count);
        m_clip = clip;
        m_color = color;
    }

    Lumo::Image* m_texture = nullptr;
    int m_triangles = 0;
    std::vector<Lumo::TexVertex> m_vertices;
    Lumo::Rect m_clip;
    Lumo::Color m_color;
};

Lumo::MemoryImage white_picture(int width, int height) {
    Lumo::MemoryImage image;
    image.Create(width, height);
    std::uint32_t* bits = image.GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = 0xFFFFFFFFu;
    image.bits_changed();
    return image;
}

TEST(CylinderDrawing, TwoHundredSlicesAskedDrawAHundredAndTwentyEightClippedToTheDrum) {
    TriangleRecorder target;
    target.Create(200, 200);
    Lumo::MemoryImage symbol = white_picture(20, 30);
    Lumo::Graphics g(&target);
    const Box2<int> rect(30, 40, 90, 120);
    lock::draw_image_on_cylinder(g, &symbol, Lumo::Color(255, 0, 0, 255), k_half_pi, 40.0f, rect,
                                 200);
    EXPECT_EQ(target.m_triangles, 2 * 128);
    EXPECT_EQ(target.m_texture, &symbol);
    EXPECT_EQ(target.m_clip.m_x, 30);
    EXPECT_EQ(target.m_clip.m_y, 40);
    EXPECT_EQ(target.m_clip.m_width, 60);
    EXPECT_EQ(target.m_clip.m_height, 80);
    EXPECT_EQ(target.m_color.m_green, 0) << "colourised";
    // The first slice's two triangles, both clockwise: (top-left, top-right, bottom-left) and
    // (top-right, bottom-right, bottom-left), the picture's width across the drum's middle.
    ASSERT_GE(target.m_vertices.size(), 6u);
    const std::vector<Lumo::TexVertex>& v = target.m_vertices;
    EXPECT_FLOAT_EQ(v[0].x, 50.0f);
    EXPECT_FLOAT_EQ(v[1].x, 70.0f);
    EXPECT_FLOAT_EQ(v[0].y, 80.0f) << "the top edge at the angle of the front";
    EXPECT_FLOAT_EQ(v[0].y, v[1].y);
    EXPECT_FLOAT_EQ(v[1].x, v[3].x);
    EXPECT_FLOAT_EQ(v[2].x, v[5].x);
    EXPECT_FLOAT_EQ(v[2].y, v[4].y);
    EXPECT_GT(v[4].y, v[1].y);
    EXPECT_FLOAT_EQ(v[4].v, 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(v[4].u, 1.0f);
}

TEST(CylinderDrawing, NoSlicesOrNoRadiusDrawNothing) {
    for (const auto& [slices, radius] : {std::pair<unsigned, float>{0, 40.0f}, {16, 0.0f}}) {
        TriangleRecorder target;
        target.Create(100, 100);
        Lumo::MemoryImage symbol = white_picture(20, 30);
        Lumo::Graphics g(&target);
        lock::draw_image_on_cylinder(g, &symbol, Lumo::Color(255, 255, 255, 255), k_half_pi, radius,
                                     Box2<int>(0, 0, 100, 100), slices);
        EXPECT_EQ(target.m_triangles, 0) << slices << " slices, radius " << radius;
    }
}

TEST(CylinderDrawing, ASliceLeavingTheDrumIsCutAndItsPictureRangeInTheSameProportion) {
    // A 20 × 40 picture centred on the front of a drum of radius 40, in two slices, the drum's
    // rectangle only 20 high: the first slice is cut at its top, the second at its bottom.
    const float a = k_half_pi - 0.5f;
    const struct {
        unsigned i;
        float top, bottom, v_top, v_bottom;
    } cases[] = {
        {0, 40.0f, 50.0f, 0.239271f, 0.5f},
        {1, 50.0f, 60.0f, 0.5f, 0.760729f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        const lock::CylinderSlice cut =
            lock::cylinder_slice(20, 40, a, 40, Box2<int>(0, 40, 100, 60), 2, c.i);
        EXPECT_NEAR(cut.box.top, c.top, 1e-3);
        EXPECT_NEAR(cut.box.bottom, c.bottom, 1e-3);
        EXPECT_NEAR(cut.texture.top, c.v_top, 1e-4);
        EXPECT_NEAR(cut.texture.bottom, c.v_bottom, 1e-4);
        EXPECT_FLOAT_EQ(cut.box.left, 40.0f) << "across, inside: uncut";
        EXPECT_FLOAT_EQ(cut.texture.left, 0.0f);
        EXPECT_FLOAT_EQ(cut.texture.right, 1.0f);
        // Inside a rectangle that holds it the slice is whole.
        const lock::CylinderSlice whole =
            lock::cylinder_slice(20, 40, a, 40, Box2<int>(0, 0, 100, 100), 2, c.i);
        EXPECT_FLOAT_EQ(whole.texture.top, 0.5f * static_cast<float>(c.i));
        EXPECT_FLOAT_EQ(whole.texture.bottom, 0.5f * static_cast<float>(c.i + 1));
    }
}

TEST(CylinderDrawing, ASymbolAtAQuarterTurnLandsInsideTheDrumRectangle) {
    const raster_test::InstalledRasterizer rasterizer;
    Lumo::MemoryImage frame;
    frame.Create(100, 100);
    std::uint32_t* bits = frame.GetBits();
    for (int i = 0; i < 100 * 100; ++i)
        bits[i] = 0xFF000000u;
    frame.bits_changed();
    Lumo::MemoryImage symbol = white_picture(20, 30);
    const Box2<int> rect(30, 30, 70, 70);
    {
        Lumo::Graphics g(&frame);
        // Radius 15: the strip runs from the front over the bottom onto the back, past rect.
        lock::draw_image_on_cylinder(g, &symbol, Lumo::Color(255, 200, 0, 255), k_half_pi, 15.0f,
                                     rect, 32);
    }
    EXPECT_TRUE(lumo_test::write_picture("combination_lock_cylinder.png", frame));
    int inside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const std::uint32_t p = frame.GetBits()[y * 100 + x];
            if ((p & 0xFFFFFFu) == 0)
                continue;
            EXPECT_TRUE(rect.contains({x, y})) << x << ", " << y << ": " << std::hex << p;
            ++inside;
            EXPECT_EQ(p & 0xFFu, 0u) << "colourised: no blue";
        }
    // From the front (y 50) down to the drum's bottom edge, 20 wide; its back is not drawn.
    EXPECT_GE(inside, 20 * 14);
    EXPECT_LE(inside, 20 * 16);
    EXPECT_NE(frame.GetBits()[55 * 100 + 50] & 0xFFFFFFu, 0u);
    EXPECT_EQ(frame.GetBits()[45 * 100 + 50] & 0xFFFFFFu, 0u) << "nothing above the front";
}

} // namespace
} // namespace lock_test
