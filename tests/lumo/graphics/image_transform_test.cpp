// The image drawn through a 4-by-4 transform: the two triangles handed to the drawing context.
#include "lumo/graphics/image_transform.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/test_services.h"
#include "zorva/math/Matrix4.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Serves as the drawing target and keeps what the last draw_triangles call received. A second call
// would overwrite the first, so a test can check one draw at a time.
class TriangleRecorder : public Lumo::Image {
public:
    TriangleRecorder() {
        m_width = 200;
        m_height = 200;
    }
    void draw_triangles(Lumo::Image* texture, const Lumo::TexVertex* vertices,
                        std::int32_t triangle_count, const Lumo::Rect&, const Lumo::Color&,
                        std::int32_t, float, float, bool) override {
        m_texture = texture;
        // Each triangle takes three vertices. They are copied because the caller's array need not
        // outlive the call.
        m_vertices.assign(vertices, vertices + 3 * triangle_count);
    }
    Lumo::Image* m_texture = nullptr;
    std::vector<Lumo::TexVertex> m_vertices;
};

TEST(DrawImageTransform, TwoTrianglesOfTheSourcePartThroughTheMatrix) {
    Lumo::testing::TestServices services;
    TriangleRecorder target;
    Lumo::Image image;
    image.m_width = 64;
    image.m_height = 32;
    Lumo::Graphics g(&target);
    zorva::math::Matrix4 transform;
    // Scaling comes first and the offset second, so the offset of 10 and 20 is not itself scaled.
    transform.scale(2, 3, 1);
    transform.translate(10, 20, 0);
    zorva::lumo::DrawImageTransform3F(g, &image, Lumo::Rect(16, 8, 32, 16), transform);
    ASSERT_EQ(target.m_texture, &image);
    ASSERT_EQ(target.m_vertices.size(), 6u);
    // The 32 by 16 part starts at the origin: x runs from 0 * 2 + 10 - 0.5 = 9.5 to 32 * 2 + 10 -
    // 0.5 = 73.5. For the texture, u runs from 16 / 64 = 0.25 to 48 / 64 = 0.75. The second
    // triangle repeats two corners of the first, the shared diagonal.
    const struct {
        float x, y, u, v;
    } expected[6] = {{9.5f, 19.5f, 0.25f, 0.25f}, {73.5f, 19.5f, 0.75f, 0.25f},
                     {9.5f, 67.5f, 0.25f, 0.75f}, {73.5f, 67.5f, 0.75f, 0.75f},
                     {9.5f, 67.5f, 0.25f, 0.75f}, {73.5f, 19.5f, 0.75f, 0.25f}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Lumo::TexVertex& v = target.m_vertices[i];
        EXPECT_FLOAT_EQ(v.x, expected[i].x);
        EXPECT_FLOAT_EQ(v.y, expected[i].y);
        EXPECT_FLOAT_EQ(v.u, expected[i].u);
        EXPECT_FLOAT_EQ(v.v, expected[i].v);
        EXPECT_EQ(v.z, 0);
        EXPECT_EQ(v.rhw, 1);
        EXPECT_EQ(v.color, 0u);
    }
}

} // namespace
