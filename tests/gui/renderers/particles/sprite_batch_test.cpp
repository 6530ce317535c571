// The sprite batch as the triangle drawer sees it: the calls a frame's sprites become, their
// vertices, the draw modes and the two shared vertex lists; and a spot's frame as a sprite.
#include "gui/screens/screens_fixture.h"
#include "lumo/a3d/recording_target.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "gui/renderers/particles/SpriteBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using a3d_test::DrawCall;
using a3d_test::RecordingTarget;
using Sprite = gui::SpriteBatch::Sprite;

constexpr float k_quarter_turn = 1.57079633f;

// A vertex as the batch writes it: position, texture point and colour.
struct Corner {
    float x, y, u, v;
    std::uint32_t color;
};

// What one call must be: which of the test's pictures, the draw mode (0 for the context's own,
// which the normal sprites keep) and, where given, the corners of its triangles in order.
struct ExpectedCall {
    int image;
    std::int32_t mode;
    std::int32_t triangles;
    std::vector<Corner> corners;
};

class SpriteBatchTest : public ::testing::Test {
protected:
    SpriteBatchTest() {
        for (auto& image : m_images)
            image.Create(16, 16);
    }
    // A sprite of a whole 16 x 16 picture, or of a part of it.
    Sprite sprite(int image, float x, float y) {
        Sprite s;
        s.image = image < 0 ? nullptr : &m_images[image];
        s.source = {0, 0, 16, 16};
        s.position = {x, y};
        return s;
    }
    int image_index(const Lumo::Image* image) const {
        for (int i = 0; i < 3; ++i)
            if (image == &m_images[i])
                return i;
        return -1;
    }

    Lumo::MemoryImage m_images[3];
};

TEST_F(SpriteBatchTest, EachRunOfOneImageIsOneCallPerModeWithTwoTrianglesASprite) {
    const Sprite plain = sprite(0, 100, 50);
    Sprite part = plain;
    part.source = {2, 4, 10, 16};
    Sprite doubled = plain;
    doubled.scale = 2.0f;
    Sprite turned = plain; // a quarter turn about its middle
    turned.angle = k_quarter_turn;
    turned.rotation_centre = {8, 8};
    Sprite turned_at_corner = turned;
    turned_at_corner.rotation_centre = {0, 0};
    Sprite scaled_turned = turned; // the centre is scaled with the sprite, from the scaled corner
    scaled_turned.scale = 2.0f;
    Sprite additive = plain;
    additive.additive = true;
    Sprite half = plain;
    half.alpha = 128;

    struct Case {
        const char* what;
        std::vector<Sprite> sprites;
        std::vector<ExpectedCall> calls;
    } const cases[] = {
        {"an empty batch", {}, {}},
        {"images A, A, B, A",
         {sprite(0, 0, 0), sprite(0, 20, 0), sprite(1, 40, 0), sprite(0, 60, 0)},
         {{0, 0, 4, {}}, {1, 0, 2, {}}, {0, 0, 2, {}}}},
        {"a sprite without image does not break a run",
         {sprite(0, 0, 0), sprite(-1, 10, 0), sprite(0, 20, 0)},
         {{0, 0, 4, {}}}},
        {"a part of the picture, upright: the source's size at the position",
         {part},
         {{0,
           0,
           2,
           {{100, 50, 0.125f, 0.25f, 0},
            {108, 50, 0.625f, 0.25f, 0},
            {100, 62, 0.125f, 1, 0},
            {108, 50, 0.625f, 0.25f, 0},
            {100, 62, 0.125f, 1, 0},
            {108, 62, 0.625f, 1, 0}}}}},
        {"scale 2 about the middle",
         {doubled},
         {{0,
           0,
           2,
           {{92, 42, 0, 0, 0},
            {124, 42, 1, 0, 0},
            {92, 74, 0, 1, 0},
            {124, 42, 1, 0, 0},
            {92, 74, 0, 1, 0},
            {124, 74, 1, 1, 0}}}}},
        {"a quarter turn about the middle",
         {turned},
         {{0,
           0,
           2,
           {{116, 50, 0, 0, 0},
            {116, 66, 1, 0, 0},
            {100, 50, 0, 1, 0},
            {116, 66, 1, 0, 0},
            {100, 50, 0, 1, 0},
            {100, 66, 1, 1, 0}}}}},
        {"a quarter turn about the top-left corner",
         {turned_at_corner},
         {{0,
           0,
           2,
           {{100, 50, 0, 0, 0},
            {100, 66, 1, 0, 0},
            {84, 50, 0, 1, 0},
            {100, 66, 1, 0, 0},
            {84, 50, 0, 1, 0},
            {84, 66, 1, 1, 0}}}}},
        {"scaled, then a quarter turn about the scaled middle",
         {scaled_turned},
         {{0,
           0,
           2,
           {{124, 42, 0, 0, 0},
            {124, 74, 1, 0, 0},
            {92, 42, 0, 1, 0},
            {124, 74, 1, 0, 0},
            {92, 42, 0, 1, 0},
            {92, 74, 1, 1, 0}}}}},
        {"additive only: one additive call", {additive, additive}, {{0, 1, 4, {}}}},
        {"normal before additive in a group, then the next group",
         {additive, plain, sprite(1, 0, 0)},
         {{0, 0, 2, {}}, {0, 1, 2, {}}, {1, 0, 2, {}}}},
        {"alpha 128 tints white with that alpha",
         {half},
         {{0,
           0,
           2,
           {{100, 50, 0, 0, 0x80FFFFFFu},
            {116, 50, 1, 0, 0x80FFFFFFu},
            {100, 66, 0, 1, 0x80FFFFFFu},
            {116, 50, 1, 0, 0x80FFFFFFu},
            {100, 66, 0, 1, 0x80FFFFFFu},
            {116, 66, 1, 1, 0x80FFFFFFu}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTarget target(1024, 768);
        Lumo::Graphics g(&target);
        g.set_draw_mode(2);
        gui::SpriteBatch batch;
        batch.reserve(c.sprites.size());
        for (const Sprite& s : c.sprites)
            batch.add(s);
        batch.draw(g);
        EXPECT_EQ(g.get_draw_mode(), 2) << "the previous mode restored";
        ASSERT_EQ(target.calls.size(), c.calls.size());
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            SCOPED_TRACE(i);
            const DrawCall& call = target.calls[i];
            const ExpectedCall& expected = c.calls[i];
            EXPECT_EQ(call.kind, DrawCall::k_triangles);
            EXPECT_EQ(image_index(call.texture), expected.image);
            EXPECT_EQ(call.mode, expected.mode == 0 ? 2 : expected.mode);
            ASSERT_EQ(call.count, expected.triangles);
            ASSERT_EQ(call.vertices.size(), static_cast<std::size_t>(call.count) * 3);
            for (const Lumo::TexVertex& v : call.vertices) {
                EXPECT_EQ(v.z, 0.0f);
                EXPECT_EQ(v.rhw, 1.0f);
            }
            if (expected.corners.empty())
                continue;
            for (std::size_t k = 0; k < expected.corners.size(); ++k) {
                SCOPED_TRACE(k);
                const Lumo::TexVertex& v = call.vertices[k];
                const Corner& e = expected.corners[k];
                EXPECT_NEAR(v.x, e.x, 1e-3);
                EXPECT_NEAR(v.y, e.y, 1e-3);
                EXPECT_FLOAT_EQ(v.u, e.u);
                EXPECT_FLOAT_EQ(v.v, e.v);
                EXPECT_EQ(v.color, e.color);
            }
        }
    }
}

// An opaque sprite carries no colour at all: colour 0 leaves the texture as it is, where white
// would still be a tint to the drawers.
TEST_F(SpriteBatchTest, AnOpaqueSpriteLeavesItsVerticesUncoloured) {
    RecordingTarget target(64, 64);
    Lumo::Graphics g(&target);
    gui::SpriteBatch batch;
    Sprite translucent = sprite(0, 0, 0);
    translucent.alpha = 10;
    batch.add(translucent);
    batch.add(sprite(0, 5, 5));
    batch.draw(g);
    ASSERT_EQ(target.calls.size(), 1u);
    ASSERT_EQ(target.calls[0].vertices.size(), 12u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(target.calls[0].vertices[k].color, 0x0AFFFFFFu);
    for (int k = 6; k < 12; ++k)
        EXPECT_EQ(target.calls[0].vertices[k].color, 0u);
}

TEST_F(SpriteBatchTest, TheSharedListsGrowTogetherAndOnlyWhenAGroupNeedsMore) {
    Lumo::Graphics g;
    gui::SpriteBatch small;
    small.add(sprite(0, 0, 0));
    small.draw(g);
    ASSERT_GE(gui::SpriteBatch::normal_capacity(), 2u);
    EXPECT_EQ(gui::SpriteBatch::additive_capacity(), gui::SpriteBatch::normal_capacity());

    // One group of more sprites than the lists hold triangles: exactly two triangles a sprite.
    const std::size_t sprites = gui::SpriteBatch::normal_capacity() + 7;
    gui::SpriteBatch large;
    for (std::size_t i = 0; i < sprites; ++i) {
        Sprite s = sprite(1, static_cast<float>(i), 0);
        s.additive = i % 3 == 0;
        large.add(s);
    }
    large.draw(g);
    EXPECT_EQ(gui::SpriteBatch::normal_capacity(), 2 * sprites);
    EXPECT_EQ(gui::SpriteBatch::additive_capacity(), 2 * sprites);

    // The small one again, then the large one in two groups: the room stays as it is.
    small.draw(g);
    large.add(sprite(0, 0, 0));
    large.draw(g);
    EXPECT_EQ(gui::SpriteBatch::normal_capacity(), 2 * sprites);
    EXPECT_EQ(gui::SpriteBatch::additive_capacity(), 2 * sprites);
}

// Drawn for real, to look at: an opaque red square untinted, a half-transparent one, and a green
// square turned by an eighth of a turn over a blue one. Sampled nearest, so that the colours are
// exact. (The memory image's triangles draw only the normal mode, as the 2-D path always has.)
TEST_F(SpriteBatchTest, ADrawnFrameShowsTheSpritesAsTheirPicturesSay) {
    Lumo::init_triangle_drawers();
    const std::uint32_t colours[3] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u};
    for (int i = 0; i < 3; ++i) {
        std::uint32_t* bits = m_images[i].GetBits();
        for (int p = 0; p < 16 * 16; ++p)
            bits[p] = colours[i];
        m_images[i].bits_changed();
    }
    Lumo::MemoryImage frame;
    frame.Create(80, 32);
    Lumo::Graphics g(&frame);
    g.set_linear_blend(false);
    g.set_color(Lumo::Color(0, 0, 0));
    g.fill_rect(0, 0, 80, 32);
    gui::SpriteBatch batch;
    batch.add(sprite(0, 4, 8));
    Sprite half = sprite(0, 24, 8);
    half.alpha = 128;
    batch.add(half);
    batch.add(sprite(1, 52, 8));
    Sprite turned = sprite(2, 52, 8);
    turned.angle = k_quarter_turn / 2;
    turned.rotation_centre = {8, 8};
    batch.add(turned);
    batch.draw(g);
    EXPECT_TRUE(gui_test::write_look_picture("sprite_batch.png", frame.GetBits(), 80, 32));
    const auto pixel = [&](int x, int y) { return frame.GetBits()[y * 80 + x] & 0xFFFFFFu; };
    EXPECT_EQ(pixel(12, 16), 0xFF0000u) << "opaque: the picture as it is";
    EXPECT_EQ(pixel(2, 16), 0u);
    EXPECT_NEAR(static_cast<int>(pixel(32, 16) >> 16), 128, 3) << "half: about half the red";
    EXPECT_EQ(pixel(60, 16), 0x00FF00u) << "the green over the blue";
    EXPECT_EQ(pixel(53, 9), 0x0000FFu) << "the blue corner outside the turned green";
    EXPECT_EQ(pixel(60, 7), 0x00FF00u) << "the turned green's corner above the blue";
    EXPECT_EQ(pixel(60, 3), 0u) << "and no further";
}

// The batch keeps its sprites for the caller to clear; a cleared batch draws nothing.
TEST_F(SpriteBatchTest, SpritesStayUntilCleared) {
    RecordingTarget target(64, 64);
    Lumo::Graphics g(&target);
    gui::SpriteBatch batch;
    batch.add(sprite(2, 0, 0));
    batch.draw(g);
    batch.draw(g);
    EXPECT_EQ(target.calls.size(), 2u);
    batch.clear();
    batch.draw(g);
    EXPECT_EQ(target.calls.size(), 2u);
}

} // namespace
