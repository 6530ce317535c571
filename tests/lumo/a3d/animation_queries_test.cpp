// What an animation answers besides its drawing: its box, its colour at a point, its length,
// whether it repeats and where its nodes are.
#include "lumo/a3d/animation_scenes.h"

#include "framework/graphics/images/test_services.h"
#include "framework/rasterizer/rasterize_strip.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "lumo/a3d/render/AnimationRender.h"

#include <gtest/gtest.h>

namespace a3d_test {
namespace {

using zorva::math::Box2;

// The model square x 0..10, y 0..-10, its texture red on the left half and transparent on the
// right.
struct Square {
    Square() {
        auto texture = make_texture(2, 1, 0xFFFF0000);
        texture->GetBits()[1] = 0;
        add_square(add_mesh(animation, texture), 0, 0, 10, -10);
    }
    Animation animation;
};

TEST(AnimationDimensionsTest, TheBoxOfWhatIsDrawn) {
    Square square;
    EXPECT_EQ(square.animation.dimensions(0), Box2<float>(-0.5f, -0.5f, 9.5f, 9.5f));

    Square hidden;
    hidden.animation.meshes()[0].material.set_alpha(0);
    EXPECT_EQ(hidden.animation.dimensions(0), Box2<float>(0, 0, 0, 0));

    // Its only chunk dropped behind the camera: the start values stay.
    Square behind;
    add_camera(behind.animation, 0, -10, 0);
    EXPECT_EQ(behind.animation.dimensions(0),
              Box2<float>(9999999.0f, 9999999.0f, -999999.0f, -999999.0f));
}

// Counts the strips handed over on their way to the rasterizer.
struct CountingRasterizer {
    CountingRasterizer() : m_previous(Lumo::set_triangle_strip_rasterizer(&count)) {}
    ~CountingRasterizer() { Lumo::set_triangle_strip_rasterizer(m_previous); }
    CountingRasterizer(const CountingRasterizer&) = delete;
    CountingRasterizer& operator=(const CountingRasterizer&) = delete;

    static void count(const Lumo::RasterVertex* vertices, std::int32_t vertex_count,
                      Lumo::MemoryImage* texture, const Lumo::Color& color, std::int32_t mode,
                      const Lumo::Rect& clip, std::uint32_t* bits, std::int32_t pitch,
                      std::int32_t format, bool linear_blend, bool vertex_colors) {
        ++strips;
        Lumo::rasterize_strip(vertices, vertex_count, texture, color, mode, clip, bits, pitch,
                              format, linear_blend, vertex_colors);
    }

    static inline int strips = 0;
    Lumo::TriangleStripRasterizer m_previous;
};

TEST(AnimationPixelTest, TheColourDrawnAtAPoint) {
    Lumo::init_triangle_drawers();
    CountingRasterizer rasterizer;
    Square square;
    CountingRasterizer::strips = 0;
    EXPECT_EQ(square.animation.get_pixel({9.5f, 3}, 0), 0u); // the right edge is outside
    EXPECT_EQ(CountingRasterizer::strips, 0);
    // Filtered, the red texel beside the transparent one and the empty row above: alpha weight
    // 173 at texel (0.7, 0.35), blended over the cleared target as alpha 172 and red
    // (172 << 24) / 173 = 254.
    constexpr std::uint32_t k_filtered_red = 0xACFE0000u;
    EXPECT_EQ(square.animation.get_pixel({3, 3}, 0), k_filtered_red);
    EXPECT_GT(CountingRasterizer::strips, 0);
    EXPECT_EQ(square.animation.get_pixel({8, 3}, 0), 0u);

    // An untransformed animation answers the same while the hardware renderer runs.
    Lumo::testing::TestServices services;
    services.m_accelerated = true;
    square.animation.set_untransformed(true);
    EXPECT_EQ(square.animation.get_pixel({3, 3}, 0), k_filtered_red);

    // The image it draws into is kept for the next point until it is released.
    ASSERT_TRUE(zorva::lumo::a3d::pixel_test_target());
    zorva::lumo::a3d::release_pixel_test_target();
    EXPECT_FALSE(zorva::lumo::a3d::pixel_test_target());
}

TEST(AnimationDurationTest, TheEndOfTheLastRangedController) {
    const struct {
        const char* what;
        std::vector<std::pair<float, float>> ranges; // one mesh transformation each
        std::vector<float> camera_keys;
        float duration;
    } cases[] = {
        {"one empty range", {{0, 0}}, {}, 0},
        {"two tracks", {{0, 2.5f}, {1, 2}}, {}, 2.5f},
        {"a late start", {{1, 3}}, {}, 3},
        {"camera keys", {{0, 0}}, {0, 4}, 4},
    };
    for (const auto& c : cases) {
        Animation animation;
        for (auto [start, end] : c.ranges) {
            auto& mesh = add_mesh(animation, make_texture(1, 1));
            mesh.transformation.set_start(start);
            mesh.transformation.set_end(end);
        }
        if (!c.camera_keys.empty()) {
            auto* track = new Animation::CameraTrack;
            for (float t : c.camera_keys)
                track->add_key({"cam", t});
            animation.set_camera_track(zorva::RefHandle<Animation::CameraTrack>(track));
        }
        EXPECT_EQ(animation.duration(), c.duration) << c.what;
    }
}

TEST(AnimationNodesTest, RepeatsAndNodeMatrices) {
    Animation animation;
    auto& mesh = add_mesh(animation, make_texture(1, 1));
    mesh.transformation.set_mode(0);
    mesh.transformation.set_end(5);
    EXPECT_FALSE(animation.is_animated());
    mesh.visibility =
        zorva::RefHandle<zorva::g::VisibilityController>(new zorva::g::VisibilityController);
    mesh.visibility->set_mode(0);
    EXPECT_FALSE(animation.is_animated());
    mesh.visibility->set_mode(1); // with its open end
    EXPECT_TRUE(animation.is_animated());

    EXPECT_EQ(animation.object_transformation("none", 1), zorva::math::Matrix4());
    EXPECT_FALSE(animation.has_node("none"));
    auto& node = animation.nodes()["hand"];
    auto* position = new zorva::g::LinearVectorInterpolator;
    position->add_key({{1, 2, 3}, 0});
    node.set_tracks(zorva::RefHandle<zorva::g::LinearVectorInterpolator>(position), {}, {});
    EXPECT_TRUE(animation.has_node("hand"));
    EXPECT_EQ(zorva::math::transform_point({0, 0, 0}, animation.object_transformation("hand", 1)),
              zorva::math::Vector3<float>(1, -2, 3));
}

} // namespace
} // namespace a3d_test
