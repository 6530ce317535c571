// The drawing of an animation: controllers applied once per time, the chunks of both paths (skips,
// projection, morphing, order), the batches of the projected path and the calls of the
// untransformed one, all seen through a recording destination behind a real drawing context.
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/recording_controller.h"
#include "lumo/a3d/recording_target.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/test_services.h"
#include "lumo/a3d/render/projections.h"
#include "zorva/math/Vector4.h"
#include "zorva/profile/ProfileScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace a3d_test {
namespace {

using zorva::math::Matrix4;
using Chunk = Animation::RenderChunk;
using zorva::lumo::a3d::Material;

// Builds small animations by hand and checks them at two levels: the chunk lists that
// get_render_chunks (projected) and get_render_chunks_ut (model space) return for a time, and the
// draw calls that Animation::render leaves in a recording target. Chunks are kept for the time
// they were built for, so a test that changes a mesh and wants to see the effect asks for a time
// not used just before. Screen bundles target, drawing context and services for the render tests.
// Expected positions without a camera follow one rule: y is negated, then half a pixel is taken
// off x and y.
Matrix4 identity() {
    return Matrix4();
}

// Turns a chunk list into mesh letters, 'A' for mesh 0, by comparing material addresses. It relies
// on chunks pointing at the material inside the animation's own mesh; a chunk with a copied
// material would vanish from the result. Empty slots are skipped, and a template serves the list
// types of both paths.
template <class Chunks>
std::vector<std::string> drawn_order(const Chunks& chunks, const Animation& animation) {
    std::vector<std::string> order;
    for (const auto& chunk : chunks)
        if (chunk)
            for (std::size_t i = 0; i < animation.meshes().size(); ++i)
                if (chunk->material == &animation.meshes()[i].material)
                    order.push_back(std::string(1, static_cast<char>('A' + i)));
    return order;
}

// The mesh A with a recording controller in its material's list.
struct OneMesh {
    // The material's list takes the controller through a handle, while the raw pointer stays here
    // so tests can read which times were applied; it is good only as long as the animation keeps
    // the controller. The visibility controller has no track, and the mesh is still drawn.
    OneMesh() {
        Animation::Mesh& mesh = add_mesh(animation, make_texture(128, 64));
        add_square(mesh, 0, 0, 10, -10);
        controller = new RecordingController;
        mesh.material.add_controller(zorva::RefHandle<zorva::g::Controller>(controller));
        mesh.visibility =
            zorva::RefHandle<zorva::g::VisibilityController>(new zorva::g::VisibilityController);
    }
    Animation animation;
    RecordingController* controller = nullptr;
};

TEST(AnimationChunksTest, BuiltOncePerTime) {
    OneMesh scene;
    // A copy of the list, not a reference, so the entry for 1.0 is still at hand to compare after
    // the animation has moved on to 2.0.
    const Animation::RenderChunks first = scene.animation.get_render_chunks(1.0f);
    const Animation::RenderChunks again = scene.animation.get_render_chunks(1.0f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], again[0]);
    EXPECT_EQ(scene.controller->applied, std::vector<float>{1.0f});

    const Animation::RenderChunks later = scene.animation.get_render_chunks(2.0f);
    EXPECT_NE(later[0], first[0]);
    EXPECT_EQ(scene.controller->applied, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(scene.animation.meshes()[0].transformation.current(), 2.0f);
    EXPECT_EQ(scene.animation.meshes()[0].visibility->current(), 2.0f);

    // The untransformed chunks of an applied time apply nothing again.
    scene.animation.get_render_chunks(1.0f);
    // Counted after the return to 1.0, so whatever that call applied is already included and only
    // the untransformed call can change the number.
    const std::size_t applied = scene.controller->applied.size();
    EXPECT_EQ(scene.animation.get_render_chunks_ut(1.0f).size(), 1u);
    EXPECT_EQ(scene.controller->applied.size(), applied);
}

TEST(AnimationChunksTest, MeshesLeftOut) {
    struct Case {
        const char* what;
        float visibility; // below 0: no visibility controller
        float alpha;
        bool textured;
        int chunks;
        float chunk_alpha;
    };
    // The chunk's alpha is visibility times material alpha: 0.5 * 0.8 = 0.4 for the half visible
    // mesh. A product of 0 or a missing texture leaves no chunk at all.
    const Case cases[] = {
        {"hidden", 0, 1, true, 0, 0},       {"half visible", 0.5f, 0.8f, true, 1, 0.4f},
        {"transparent", -1, 0, true, 0, 0}, {"untextured", -1, 1, false, 0, 0},
        {"shown", -1, 1, true, 1, 1},
    };
    for (const Case& c : cases) {
        Animation animation;
        Animation::Mesh& mesh = add_mesh(animation, make_texture(4, 4));
        add_square(mesh, 0, 0, 10, -10);
        mesh.material.set_alpha(c.alpha);
        if (!c.textured)
            mesh.material.set_texture("t", nullptr);
        auto* recording = new RecordingController;
        mesh.material.add_controller(zorva::RefHandle<zorva::g::Controller>(recording));
        if (c.visibility >= 0) {
            auto* track = new zorva::g::LinearFloatKeyInterpolator;
            // Keys are written as value, then time. This single key at time 0 also sets the value
            // at 1.5, the time asked for below.
            track->add_key({c.visibility, 0});
            mesh.visibility = zorva::RefHandle<zorva::g::VisibilityController>(
                new zorva::g::VisibilityController);
            mesh.visibility->set_track(
                zorva::RefHandle<zorva::g::LinearFloatKeyInterpolator>(track));
        }
        // The time is not 0, so a transformation that still reports 0 afterwards was truly never
        // applied.
        const auto& chunks = animation.get_render_chunks(1.5f);
        ASSERT_EQ(static_cast<int>(chunks.size()), c.chunks) << c.what;
        if (c.chunks) {
            EXPECT_FLOAT_EQ(chunks[0]->alpha, c.chunk_alpha) << c.what;
        }
        if (c.visibility == 0) {
            // Nothing else of a hidden mesh is applied.
            EXPECT_TRUE(recording->applied.empty()) << c.what;
            EXPECT_EQ(mesh.transformation.current(), 0) << c.what;
        }
    }
}

TEST(AnimationChunksTest, ProjectionWithoutACamera) {
    Animation animation;
    Animation::Mesh& mesh = add_mesh(animation, make_texture(4, 4));
    // The z values 0, 3 and -2 become 4, 7 and 2 once the mesh is placed at z 4, which gives the
    // depth of 7. The first vertex (100, -50) lands on (99.5, 49.5).
    mesh.geometry.vertices = {vertex(100, -50, 0), vertex(0, 0, 3), vertex(5, 5, -2)};
    mesh.geometry.indices = {0, 1, 2};
    place(mesh.transformation, 0, 0, 4);
    const auto& chunks = animation.get_render_chunks(0.5f);
    ASSERT_EQ(chunks.size(), 1u);
    const Animation::RenderVertex& v = chunks[0]->vertices[0];
    EXPECT_FLOAT_EQ(v.x, 99.5f);
    EXPECT_FLOAT_EQ(v.y, 49.5f);
    EXPECT_FLOAT_EQ(v.rhw, 1.0f);
    EXPECT_FLOAT_EQ(chunks[0]->depth, 7.0f); // the greatest z after the transformation

    // Behind where a camera would be: nothing is dropped without one.
    place(mesh.transformation, 0, 0, -500);
    EXPECT_EQ(animation.get_render_chunks(1.0f).size(), 1u);
}

TEST(AnimationChunksTest, ProjectionThroughACamera) {
    Animation animation;
    add_camera(animation, 0, 10, 0); // looks along -y at the origin
    for (int i = 0; i < 3; ++i) {
        Animation::Mesh& mesh = add_mesh(animation, make_texture(4, 4));
        mesh.geometry.vertices = {vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 0, 1)};
        mesh.geometry.indices = {0, 1, 2};
    }
    auto& meshes = animation.meshes();
    place(meshes[1].transformation, 0, 30, 0); // 20 units behind the eye
    const auto& chunks = animation.get_render_chunks(0.0f);
    // B is missing because it lies behind the eye. The list itself may still be three slots long,
    // with an empty one at the end, so code that walks it must test a slot before using it.
    ASSERT_EQ(drawn_order(chunks, animation), (std::vector<std::string>{"A", "C"}));
    EXPECT_LE(chunks.size(), 3u);
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i)
        EXPECT_TRUE(chunks[i]) << "only the last slot may be empty";
    EXPECT_FLOAT_EQ(chunks[0]->depth, 10.0f);
    // rhw = -1/W, and W = -10 in front of the camera.
    EXPECT_FLOAT_EQ(chunks[0]->vertices[0].rhw, 0.1f);
    EXPECT_FLOAT_EQ(chunks[0]->vertices[0].x, 511.5f); // the viewport's centre

    // A track naming a camera the map lacks leaves none: the no-camera projection.
    auto* track = new Animation::CameraTrack;
    track->add_key({"cam_b", 0});
    animation.set_camera_track(zorva::RefHandle<Animation::CameraTrack>(track));
    // Without a camera nothing counts as behind, so B is back and all three meshes have chunks.
    // The new time is what makes the animation evaluate the track and build again.
    const auto& plain = animation.get_render_chunks(1.0f);
    EXPECT_EQ(animation.current_camera(), nullptr);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_FLOAT_EQ(plain[0]->vertices[0].rhw, 1.0f);
}

TEST(AnimationChunksTest, AVertexOnTheCameraPlaneDropsItsTriangle) {
    Animation animation;
    add_camera(animation, 0, 10, 0);
    Animation::Mesh& mesh = add_mesh(animation, make_texture(4, 4));
    mesh.geometry.vertices = {vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 0, 1),
                              vertex(0, 10, 0)}; // the last one at the eye: W = 0
    // Chunks hold plain triples of vertices instead of indices. The first triangle gives three;
    // the second uses the vertex with W = 0, where the division has no finite result, and is
    // dropped whole, so three remain.
    mesh.geometry.indices = {0, 1, 2, 0, 1, 3};
    const auto& chunks = animation.get_render_chunks(0.0f);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0]->vertices.size(), 3u);
    for (const auto& v : chunks[0]->vertices)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// A morph of two frames, x 0 in opaque red and x 10 in opaque green, keyed (0 -> 0) and (2 -> 1).
struct Morph {
    // Frames hold the vertices and share one index list. A key's value is a frame number and its
    // second member the morph time, so {1, 2} reaches frame 1 at time 2.
    Morph() {
        Animation::Mesh& mesh = add_mesh(animation, make_texture(4, 4));
        auto& morph = mesh.morph;
        morph.frames() = {{vertex(0, 0, 0, 0, 0, 0xFFFF0000), vertex(0, 1, 0, 0, 0, 0xFFFF0000),
                           vertex(1, 0, 0, 0, 0, 0xFFFF0000)},
                          {vertex(10, 0, 0, 0, 0, 0xFF00FF00), vertex(10, 1, 0, 0, 0, 0xFF00FF00),
                           vertex(11, 0, 0, 0, 0, 0xFF00FF00)}};
        morph.indices() = {0, 1, 2};
        morph.keys().add_key({0, 0});
        morph.keys().add_key({1, 2});
    }
    // Takes slot 0 without a check, so it suits only meshes that yield a chunk, even one without
    // vertices. The result refers to data held by the animation and should be read before the next
    // call.
    const Chunk& at(float morph_time) {
        animation.meshes()[0].morph.set_morph_time(morph_time);
        // A fresh time rebuilds; the morph time is set by hand here.
        return *animation.get_render_chunks(time += 1)[0];
    }
    Animation animation;
    float time = 0;
};

TEST(AnimationChunksTest, MorphFramesAndBlends) {
    // Before the first key and after the last the end frames hold. At time 1, halfway, x is 5 and
    // the colour is blended as one 32-bit number, not channel by channel: 0xFF00FF00 - 0xFFFF0000
    // is -0x00FE0100, half of that is -0x007F0080, and 0xFFFF0000 - 0x007F0080 = 0xFF7FFF80. The
    // borrow is why blue is not 0.
    const struct {
        float morph_time;
        float x;
        std::uint32_t color;
    } cases[] = {{-1, 0, 0xFFFF0000}, {1, 5, 0xFF7FFF80}, {2, 10, 0xFF00FF00}, {3, 10, 0xFF00FF00}};
    for (const auto& c : cases) {
        Morph morph;
        const Chunk& chunk = morph.at(c.morph_time);
        ASSERT_EQ(chunk.vertices.size(), 3u) << c.morph_time;
        EXPECT_FLOAT_EQ(chunk.vertices[0].x, c.x - 0.5f) << c.morph_time;
        EXPECT_EQ(chunk.vertices[0].color, c.color) << c.morph_time;
    }
    // Alphas on either side of 0x80: the difference wraps instead of overflowing.
    Morph straddling;
    // The step from 0x7F000000 to 0x80000000 is 0x01000000, and half of it added to the first
    // gives 0x7F800000. Read as signed numbers the two would lie at opposite ends of the range.
    auto& frames = straddling.animation.meshes()[0].morph.frames();
    for (auto& v : frames[0])
        v.color = 0x7F000000;
    for (auto& v : frames[1])
        v.color = 0x80000000;
    EXPECT_EQ(straddling.at(1).vertices[0].color, 0x7F800000u);
}

TEST(AnimationChunksTest, BrokenMorphsDrawNothingOfTheirBadParts) {
    Morph no_keys;
    no_keys.animation.meshes()[0].morph.keys() = {};
    EXPECT_TRUE(no_keys.at(1).vertices.empty());

    // The added key asks for frame 7 at time 4, but there are two frames. Time 3 falls between the
    // keys at 2 and 4, so the blend needs the frame that is not there, and the chunk comes back
    // empty.
    Morph missing_frame;
    missing_frame.animation.meshes()[0].morph.keys().add_key({7, 4});
    EXPECT_TRUE(missing_frame.at(3).vertices.empty());

    // Index 9 is beyond the frame's three vertices. Only the second triangle is lost; the first
    // still gives its three vertices.
    Morph bad_index;
    bad_index.animation.meshes()[0].morph.indices() = {0, 1, 2, 0, 1, 9};
    EXPECT_EQ(bad_index.at(1).vertices.size(), 3u);

    Animation animation;
    Animation::Mesh& mesh = add_mesh(animation, make_texture(4, 4));
    add_square(mesh, 0, 0, 1, 1);
    // The same rule for plain geometry: the added triangle names a vertex the square lacks, and
    // the square's own two triangles stay, 6 vertices in all.
    mesh.geometry.indices.insert(mesh.geometry.indices.end(), {0, 4, 1});
    EXPECT_EQ(animation.get_render_chunks(0)[0]->vertices.size(), 6u);
}

TEST(AnimationChunksTest, DeeperFirstEqualDepthsInMeshOrder) {
    Animation animation;
    for (float z : {1.0f, 5.0f, 5.0f}) {
        Animation::Mesh& mesh = add_mesh(animation, make_texture(4, 4));
        add_square(mesh, 0, 0, 1, -1, z);
        // The projected path takes its depth from the vertices, the untransformed one from this
        // centre. Both are set to the same z, so both paths must give the same order.
        mesh.geometry.centre = {0, 0, z};
    }
    EXPECT_EQ(drawn_order(animation.get_render_chunks(0), animation),
              (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(drawn_order(animation.get_render_chunks_ut(0), animation),
              (std::vector<std::string>{"B", "C", "A"}));
}

TEST(AnimationChunksTest, UntransformedChunksKeepModelSpace) {
    Animation animation;
    Animation::Mesh& mesh = add_mesh(animation, make_texture(4, 4));
    mesh.geometry.vertices = {vertex(100, -50, 0, 0.25f, 0.75f, 0xFF102030), vertex(1, 0, 0),
                              vertex(0, 1, 0)};
    mesh.geometry.indices = {0, 1, 2};
    // The untransformed depth is the centre's z after the transformation plus the sort offset: 5 +
    // 2 + 3 = 10.
    mesh.geometry.centre = {0, 0, 5};
    place(mesh.transformation, 0, 0, 2);
    mesh.sort_offset = 3;
    Matrix4 texture;
    texture.scale(2, 2, 1);
    mesh.material.diffuse_map().set_texture_matrix(texture);
    const auto& chunks = animation.get_render_chunks_ut(0);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_FLOAT_EQ(chunks[0]->depth, 10.0f);
    EXPECT_EQ(chunks[0]->world, mesh.transformation.result());
    // The matrix travels beside the vertices and is not applied to them: u stays 0.25 although the
    // matrix scales by 2. Likewise y stays -50, with no flip and no half-pixel shift. The second
    // texture coordinates repeat the first.
    EXPECT_EQ(chunks[0]->texture_matrix, texture);
    const Animation::RenderVertex& v = chunks[0]->vertices[0];
    EXPECT_EQ(v.x, 100);
    EXPECT_EQ(v.y, -50);
    EXPECT_EQ(v.u, 0.25f);
    EXPECT_EQ(v.tu2, 0.25f);
    EXPECT_EQ(v.tv2, 0.75f);
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.color, 0xFF102030u);

    // A pivot node replaces the centre.
    mesh.pivot_name = "pivot";
    // The node's own z stands in for the transformed centre, and the mesh's shift of 2 is not
    // added: 20 + 3 = 23.
    place(animation.nodes()["pivot"], 0, 0, 20);
    EXPECT_FLOAT_EQ(animation.get_render_chunks_ut(1)[0]->depth, 23.0f);
}

// A 1024 x 768 recording destination with its drawing context.
struct Screen {
    // Declared before the context, which is given its address; members are built in this order and
    // destroyed in reverse, so the context never outlives its target.
    RecordingTarget target{1024, 768};
    Lumo::Graphics graphics{&target};
    Lumo::testing::TestServices services;

    std::vector<DrawCall> draw(Animation& animation, float time = 0, int a = 255,
                               int draw_mode = -1, int filter = -1,
                               const Matrix4& placement = identity(),
                               Lumo::Color color = {255, 255, 255}) {
        // Clearing first makes the result the calls of this draw alone. It is returned as a copy,
        // so a test can hold it against a later draw.
        target.calls.clear();
        animation.render(graphics, placement, time, color.m_red, color.m_green, color.m_blue, a,
                         draw_mode, filter);
        return target.calls;
    }
};

std::vector<std::int32_t> counts(const std::vector<DrawCall>& calls) {
    std::vector<std::int32_t> out;
    for (const DrawCall& call : calls)
        out.push_back(call.count);
    return out;
}

// Meshes of the given triangle counts, one texture of the size for all.
void add_meshes(Animation& animation, std::initializer_list<std::int32_t> triangles,
                std::int32_t width = 128, std::int32_t height = 64) {
    // All meshes get the same texture object. Batches are split by texture, so one per mesh would
    // keep them from merging.
    auto texture = make_texture(width, height);
    for (std::int32_t n : triangles)
        add_triangles(add_mesh(animation, texture), n);
}

TEST(AnimationRenderTTest, BatchesMergeAndSplit) {
    // Two small meshes merge at width 128 but stay apart at 100. Three of 600 triangles make 1200
    // and 600, so a batch is closed before it would reach 1800. A single mesh may go beyond that
    // and be drawn on its own, up to 5000 triangles; with 5001 nothing is drawn.
    const struct {
        std::initializer_list<std::int32_t> meshes;
        std::int32_t width;
        std::vector<std::int32_t> calls;
    } cases[] = {
        {{2, 3}, 128, {5}},
        {{2, 3}, 100, {2, 3}},
        {{600, 600, 600}, 128, {1200, 600}},
        {{800, 4500}, 128, {800, 4500}},
        {{5000}, 128, {5000}},
        {{5001}, 128, {}},
    };
    for (const auto& c : cases) {
        Animation animation;
        add_meshes(animation, c.meshes, c.width);
        Screen screen;
        EXPECT_EQ(counts(screen.draw(animation)), c.calls) << c.width;
    }
}

TEST(AnimationRenderTTest, AnyChangeOfStateSplitsTheBatch) {
    // It has the size of the texture the meshes share, so a split comes from its being a different
    // object and not from its dimensions.
    auto other = make_texture(128, 64);
    const std::function<void(Animation::Mesh&)> changes[] = {
        [](Animation::Mesh& m) {
            m.material.set_diffuse_color({1, 0, 0, 1});
        },
        [](Animation::Mesh& m) { m.material.set_draw_mode(1); },
        [](Animation::Mesh& m) { m.material.set_two_sided(true); },
        [&](Animation::Mesh& m) {
            m.material.second_map().set_texture_name("s");
            m.material.second_map().set_texture("s", other);
        },
        [&](Animation::Mesh& m) { m.material.set_texture("t", other); },
    };
    for (const auto& change : changes) {
        Animation animation;
        add_meshes(animation, {2, 3});
        // Only the second mesh is changed. Left alone, the two would merge into one call of 5
        // triangles, as the case above shows.
        change(animation.meshes()[1]);
        Screen screen;
        const auto calls = screen.draw(animation);
        ASSERT_EQ(counts(calls), (std::vector<std::int32_t>{2, 3}));
        // Each call sees its own batch's state in the context.
        const Material& second = animation.meshes()[1].material;
        EXPECT_EQ(calls[1].mode, second.draw_mode());
        EXPECT_EQ(calls[1].two_sided, second.two_sided());
        EXPECT_EQ(calls[1].second_texture, second.second_map().current_texture().get());
        EXPECT_EQ(calls[1].texture, second.diffuse_map().current_texture().get());
        EXPECT_EQ(calls[1].color.m_red, second.diffuse_color().m_red);
        EXPECT_TRUE(calls[1].colorize);
    }
}

TEST(AnimationRenderTTest, PlacementBoundsAndTheContextAfterwards) {
    Animation animation;
    add_mesh(animation, make_texture(128, 64)).geometry = {};
    auto& outside = animation.meshes()[0];
    add_square(outside, 2000, 0, 2010, -10, 1); // right of the destination, drawn first
    auto& inside = add_mesh(animation, make_texture(64, 64));
    inside.geometry.vertices = {vertex(5.5f, -5.5f, 0, 0.5f, 0.25f, 0xFF00FF00), vertex(8, 0, 0),
                                vertex(0, -8, 0)};
    inside.geometry.indices = {0, 1, 2};
    Screen screen;
    Lumo::Image* second = &screen.target;
    // The context gets values unlike those the meshes use, to tell apart what render restores from
    // what it resets. Draw mode, two-sidedness and colour come back as they were set here; the
    // second texture ends up null and colorizing off.
    screen.graphics.set_second_texture(second);
    screen.graphics.set_color(Lumo::Color(1, 2, 3, 4));
    screen.graphics.set_draw_mode(1);
    screen.graphics.set_two_sided(false);
    Matrix4 placement;
    // Scaling comes before the shift: 5 * 2 + 10 = 20 and 5 * 2 + 20 = 30. The other order would
    // give 30 and 50.
    placement.scale(2, 2, 2);
    placement.translate(10, 20, 0);
    const auto calls = screen.draw(animation, 0, 255, -1, -1, placement);
    // The square starts at x 2000, past the 1024 pixels of the target, and produces no call, so
    // the single call is the inner mesh's.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texture, inside.material.diffuse_map().current_texture().get());
    const Lumo::TexVertex& v = calls[0].vertices[0];
    EXPECT_FLOAT_EQ(v.x, 20); // (5, 5) after the half-pixel offset, placed
    EXPECT_FLOAT_EQ(v.y, 30);
    EXPECT_EQ(v.z, -0.0f);
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.u, 0.5f);
    EXPECT_EQ(v.v, 0.25f);
    EXPECT_EQ(v.color, 0xFF00FF00u);
    EXPECT_EQ(calls[0].mode, 0);
    EXPECT_EQ(screen.graphics.get_second_texture(), nullptr);
    EXPECT_EQ(screen.graphics.get_draw_mode(), 1);
    EXPECT_FALSE(screen.graphics.get_colorize_images());
    EXPECT_FALSE(screen.graphics.get_two_sided());
    EXPECT_EQ(screen.graphics.get_color(), Lumo::Color(1, 2, 3, 4));
}

TEST(AnimationRenderTTest, ColoursModesAndFilters) {
    // Channels are multiplied and cut down to whole numbers: 128 * 128 / 255 gives 64, and 255 *
    // 0.5 gives 127. An alpha of 1 * 0.5 falls to 0, which draws nothing. A material alpha of 3 is
    // held to 255, and one that is not a number draws nothing.
    const struct {
        Lumo::Color render;
        float alpha;
        zorva::g::RgbaF material;
        std::vector<Lumo::Color> colors;
    } cases[] = {
        {{255, 255, 255, 128}, 1, {1, 1, 1, 1}, {{255, 255, 255, 128}}},
        {{128, 128, 128, 255}, 1, {1, 128 / 255.0f, 0, 1}, {{128, 64, 0, 255}}},
        {{255, 255, 255, 255}, 0.5f, {1, 1, 1, 1}, {{255, 255, 255, 127}}},
        {{255, 255, 255, 1}, 0.5f, {1, 1, 1, 1}, {}},
        {{255, 255, 255, 255}, 3, {1, 1, 1, 1}, {{255, 255, 255, 255}}},
        {{255, 255, 255, 255}, NAN, {1, 1, 1, 1}, {}},
    };
    for (const auto& c : cases) {
        Animation animation;
        add_meshes(animation, {1});
        animation.meshes()[0].material.set_alpha(c.alpha);
        animation.meshes()[0].material.set_diffuse_color(c.material);
        Screen screen;
        std::vector<Lumo::Color> colors;
        // The alpha goes in as its own argument because Screen::draw uses only red, green and blue
        // of the colour.
        for (const DrawCall& call :
             screen.draw(animation, 0, c.render.m_alpha, -1, -1, identity(), c.render))
            colors.push_back(call.color);
        EXPECT_EQ(colors, c.colors) << c.alpha;
    }

    Animation animation;
    add_meshes(animation, {1, 2, 3});
    animation.meshes()[1].material.set_draw_mode(1);
    Screen screen;
    // A filter of 1 keeps only meshes of draw mode 1, here the one with 2 triangles. The call
    // below instead forces mode 0 on all of them, which removes the only difference in state, so 1
    // + 2 + 3 = 6 triangles go out in one batch.
    EXPECT_EQ(counts(screen.draw(animation, 0, 255, -1, 1)), std::vector<std::int32_t>{2});
    const auto all_normal = screen.draw(animation, 0, 255, 0, -1);
    EXPECT_EQ(counts(all_normal), std::vector<std::int32_t>{6});
    EXPECT_EQ(all_normal[0].mode, 0);
}

// Runs (x, y, z) through world, view, projection and a 1024 x 768 viewport.
std::pair<float, float> on_screen(const DrawCall& call, float x, float y, float z) {
    auto matrix = [](const DrawCall::Matrix& m) {
        Matrix4 out;
        for (int i = 0; i < 16; ++i)
            out(i / 4, i % 4) = m[i];
        return out;
    };
    // Points are row vectors, so the matrices multiply from left to right, world first. After the
    // division by w the range -1 to 1 maps to the viewport with y turned over: (0, 0) becomes
    // (512, 384).
    zorva::math::Vector4 p(x, y, z, 1);
    p.transform(matrix(call.world) * matrix(call.view) * matrix(call.projection));
    return {(p.x / p.w + 1) * 512, (1 - p.y / p.w) * 384};
}

TEST(AnimationRenderUtTest, OneCallPerChunkThroughTheMatrices) {
    Animation animation;
    animation.set_untransformed(true);
    add_meshes(animation, {1, 1});
    auto& mesh = animation.meshes()[0];
    mesh.geometry.vertices[0] = vertex(100, -50, 0);
    Matrix4 texture;
    texture.translate(0.5f, 0, 0);
    mesh.material.diffuse_map().set_texture_matrix(texture);
    place(mesh.transformation, 0, 0, 1);

    Screen screen;
    screen.services.m_accelerated = true;
    const auto calls = screen.draw(animation);
    // One call per mesh although both share a texture: this path does not merge batches. With the
    // hardware renderer on, no projected call comes before them.
    ASSERT_EQ(calls.size(), 2u);
    for (const DrawCall& call : calls)
        EXPECT_EQ(call.kind, DrawCall::k_triangles_3d);
    // The 64 bytes are the sixteen floats of a matrix, compared bit for bit, so the matrix has to
    // arrive unchanged and not merely close.
    Matrix4 world = mesh.transformation.result();
    EXPECT_EQ(0, std::memcmp(calls[0].world.data(), world.data(), 64));
    EXPECT_EQ(0, std::memcmp(calls[0].texture0.data(), texture.data(), 64));
    const Matrix4 ortho = zorva::lumo::a3d::orthographic(0, 1000000, 1024, 768);
    EXPECT_EQ(0, std::memcmp(calls[0].projection.data(), ortho.data(), 64));
    // The point render_t gives for it.
    auto [x, y] = on_screen(calls[0], 100, -50, 0);
    EXPECT_NEAR(x, 99.5f, 1e-3);
    EXPECT_NEAR(y, 49.5f, 1e-3);

    // The chunk is not changed by what the renderer does with its copy.
    const auto again = screen.draw(animation);
    // This draw uses the same time, so the same chunk serves again; an equal x shows that the
    // first draw left no shift behind in it.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].vertices[0].x, calls[0].vertices[0].x);

    // Without the hardware renderer the projected path draws first.
    screen.services.m_accelerated = false;
    const auto fallback = screen.draw(animation);
    // Both one-triangle meshes merge into a single projected call of 2 triangles, and the two
    // untransformed calls still follow, which makes three.
    ASSERT_EQ(fallback.size(), 3u);
    EXPECT_EQ(fallback[0].kind, DrawCall::k_triangles);
    EXPECT_EQ(fallback[0].count, 2);
    EXPECT_EQ(fallback[1].kind, DrawCall::k_triangles_3d);
}

TEST(AnimationRenderUtTest, ThroughTheCamerasMatrices) {
    Animation animation;
    animation.set_untransformed(true);
    zorva::lumo::a3d::Camera& camera = add_camera(animation, 0, 10, 0);
    add_meshes(animation, {1});
    Screen screen;
    screen.services.m_accelerated = true;
    Matrix4 placement;
    placement.translate(3, 4, 0);
    const auto calls = screen.draw(animation, 0, 255, -1, -1, placement);
    ASSERT_EQ(calls.size(), 1u);
    // The placement stands on the left, so it moves the scene before the camera's view is applied.
    // The projection is the camera's own.
    const Matrix4 view = placement * camera.view_matrix();
    EXPECT_EQ(0, std::memcmp(calls[0].view.data(), view.data(), 64));
    EXPECT_EQ(0, std::memcmp(calls[0].projection.data(), camera.projection_matrix().data(), 64));
    EXPECT_EQ(screen.graphics.get_color(), Lumo::Color());
}

TEST(AnimationRenderTest, ProfilingScopesNest) {
    Animation animation;
    add_meshes(animation, {1});
    Screen screen;
    screen.draw(animation);
    const zorva::ThreadProfile* profile = zorva::this_thread_profile();
    ASSERT_TRUE(profile);
    // Compares scope names by their text and searches direct children only, so each lookup also
    // checks the nesting. The cast on the null gives both returns the same type, which a lambda
    // without a stated return type needs.
    auto find = [](const zorva::ProfileNode& node, const std::string& name) {
        for (const auto& [key, child] : node.children())
            if (name == key)
                return &child;
        return static_cast<const zorva::ProfileNode*>(nullptr);
    };
    const zorva::ProfileNode* render = find(profile->root(), "a3d::Animation::render");
    ASSERT_TRUE(render);
    const zorva::ProfileNode* render_t = find(*render, "a3d::Animation::render_t");
    ASSERT_TRUE(render_t);
    EXPECT_TRUE(find(*render_t, "a3d::Animation::render.DrawTrianglesTex"));
}

} // namespace
} // namespace a3d_test
