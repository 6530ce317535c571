// The animation spot: its millisecond clock and frame choice, looping, playing backward and
// stopping, the values it clamps and splits, the copy, the skin it loads from, and the three
// ways it draws a frame, checked pixel for pixel on a four-cel image.
#include "lumo/controls/control_fixture.h"

#include "lumo/spots/AnimationSpot.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "lumo/gui/Skin.h"
#include "lumo/picture.h"
#include "lumo/resources/AnimationData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

using lumo_test::ControlTest;
using zorva::lumo::AnimationSpot;
using Point = zorva::math::Point2<int>;
using PointF = zorva::math::Point2<float>;
using Size = zorva::math::Dimensions2<int>;

constexpr int k_cel = 8;

// Cels side by side; every pixel of every cel has its own colour.
std::uint32_t cel_pixel(int cel, int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(40 + cel * 60) << 16 |
           static_cast<std::uint32_t>(x * 30) << 8 | static_cast<std::uint32_t>(y * 30);
}

void make_cels(Lumo::MemoryImage& image, int count) {
    image.Create(count * k_cel, k_cel);
    image.m_columns = count;
    std::uint32_t* bits = image.GetBits();
    for (int cel = 0; cel < count; ++cel)
        for (int y = 0; y < k_cel; ++y)
            for (int x = 0; x < k_cel; ++x)
                bits[y * count * k_cel + cel * k_cel + x] = cel_pixel(cel, x, y);
    image.bits_changed();
}

class AnimationSpotTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        language_skin();
        make_cels(m_cels, 4);
    }
    // Playing from the start over the four cels: one second, 250 ms a frame.
    void play(AnimationSpot& spot) {
        spot.set_animation(&m_cels);
        spot.set_play_time(1.0f);
        spot.reset();
    }

    Lumo::MemoryImage m_cels;
};

TEST_F(AnimationSpotTest, FrameTimeAndFrameFollowTheRoundedMilliseconds) {
    struct Case {
        int frames;
        float play_time, time;
        int expected_frame;
    } cases[] = {
        {10, 2.5f, 2.249f, 8}, // 250 ms a frame
        {10, 2.5f, 2.25f, 9},    {10, 2.5f, 2.499f, 9},
        {10, 2.5f, 2.5f, 9},     // the end shows the last frame
        {100, 0.04f, 0.099f, 0}, // 0.4 ms rounds to none: 100 ms instead
        {100, 0.04f, 0.1f, 1},
    };
    for (const Case& c : cases) {
        Lumo::MemoryImage cels;
        make_cels(cels, c.frames);
        AnimationSpot spot;
        spot.set_animation(&cels);
        EXPECT_EQ(spot.dimensions(), Size(k_cel, k_cel));
        spot.set_play_time(c.play_time);
        spot.set_time(c.time);
        EXPECT_EQ(spot.frame_count(), c.frames);
        EXPECT_EQ(spot.current_frame(), c.expected_frame) << c.frames << " " << c.time;
    }

    // No frames yet: 100 ms a frame, kept when the animation comes later.
    AnimationSpot early;
    early.set_play_time(1.0f);
    EXPECT_EQ(early.current_frame(), 0);
    early.set_animation(&m_cels);
    early.set_time(0.25f);
    EXPECT_EQ(early.current_frame(), 2);
    EXPECT_EQ(early.source_rect(), Lumo::Rect(2 * k_cel, 0, k_cel, k_cel));
}

TEST_F(AnimationSpotTest, UpdateLoopsStopsAndRunsBackward) {
    Lumo::testing::RecordingImage target(64, 64);
    Lumo::Graphics g(&target);
    {
        AnimationSpot spot;
        play(spot);
        spot.set_time(0.99f);
        EXPECT_EQ(spot.current_frame(), 3);
        EXPECT_TRUE(spot.update(0.02f)); // 1010 > 1000: the end
        EXPECT_FALSE(spot.is_playing());
        EXPECT_EQ(spot.time(), 0.0f);
        EXPECT_EQ(spot.current_frame(), 0);
        spot.draw(g);
        EXPECT_TRUE(target.take().empty()); // hidden when stopped
        spot.set_hide_when_stopped(false);
        spot.draw(g);
        EXPECT_EQ(target.take().size(), 1u);
        EXPECT_EQ(spot.source_rect(), Lumo::Rect(0, 0, k_cel, k_cel));
    }
    {
        AnimationSpot spot;
        play(spot);
        spot.set_loop(true);
        spot.set_time(0.99f);
        EXPECT_TRUE(spot.update(0.02f)); // wraps to 0, not 10: frame 3 -> 0
        EXPECT_EQ(spot.time(), 0.0f);
        EXPECT_TRUE(spot.is_playing());

        spot.set_direction(1);
        spot.set_time(0.005f);
        EXPECT_TRUE(spot.update(0.01f));
        EXPECT_EQ(spot.time(), 1.0f);
        EXPECT_EQ(spot.current_frame(), 3);
    }
    {
        AnimationSpot spot;
        play(spot);
        EXPECT_FALSE(spot.update(0.0004f));
        EXPECT_EQ(spot.time(), 0.0f);
        EXPECT_FALSE(spot.update(0.0005f));
        EXPECT_EQ(spot.time(), 0.001f);
        // Backward without loop ends at 0 as forward ends at the length.
        spot.set_direction(1);
        EXPECT_TRUE(spot.update(0.002f));
        EXPECT_FALSE(spot.is_playing());
    }
    {
        AnimationSpot spot;
        play(spot);
        spot.set_direction(2);
        EXPECT_THROW(spot.set_time(0.3f), std::exception); // resolving it meets the direction
    }
}

TEST_F(AnimationSpotTest, AnUnknownDirectionRaisesWithoutTouchingTheTime) {
    AnimationSpot spot;
    play(spot);
    spot.set_time(0.3f);
    spot.set_direction(5);
    EXPECT_THROW(spot.update(0.1f), std::exception);
    EXPECT_EQ(spot.time(), 0.3f);
}

TEST_F(AnimationSpotTest, SetTimePastTheEndIsResolvedByTheDirection) {
    struct Case {
        bool loop;
        int direction;
        float expected_time;
        bool playing;
        int frame;
    } cases[] = {
        {false, 0, 0.0f, false, 0}, // stops at once
        {true, 0, 0.0f, true, 0},   // wraps
        {false, 1, 5.0f, true, 3},  // stays, on the last frame
    };
    for (const Case& c : cases) {
        AnimationSpot spot;
        play(spot);
        spot.set_loop(c.loop);
        spot.set_direction(c.direction);
        spot.set_time(5.0f);
        EXPECT_EQ(spot.time(), c.expected_time) << c.loop << c.direction;
        EXPECT_EQ(spot.is_playing(), c.playing) << c.loop << c.direction;
        EXPECT_EQ(spot.current_frame(), c.frame) << c.loop << c.direction;
    }
    // A paused spot keeps its frame and is drawn.
    AnimationSpot spot;
    play(spot);
    spot.set_time(0.5f);
    spot.pause();
    EXPECT_FALSE(spot.is_playing());
    EXPECT_FALSE(spot.update(1.0f));
    EXPECT_EQ(spot.time(), 0.5f);
    Lumo::testing::RecordingImage target(64, 64);
    Lumo::Graphics g(&target);
    spot.draw(g);
    EXPECT_EQ(target.take().size(), 1u);
    spot.resume();
    EXPECT_TRUE(spot.update(0.25f));
}

TEST_F(AnimationSpotTest, AlphaPositionAndTheCopy) {
    AnimationSpot spot;
    for (auto [alpha, expected] : {std::pair{1.2f, 255}, {-0.1f, 0}, {0.5f, 128}}) {
        spot.set_alpha(alpha);
        EXPECT_EQ(spot.color().m_alpha, expected) << alpha;
    }
    EXPECT_FLOAT_EQ(spot.alpha(), 128.0f / 255);
    spot.set_alpha(1.0f);
    EXPECT_EQ(spot.alpha(), 1.0f);

    spot.set_position_f(PointF(10.75f, -3.25f));
    EXPECT_EQ(spot.position(), Point(10, -3));
    EXPECT_EQ(spot.position_f(), PointF(10.75f, -3.25f));
    spot.set_position(Point(10, -3));
    EXPECT_EQ(spot.position_f(), PointF(10.0f, -3.0f));

    AnimationSpot red;
    play(red);
    red.set_time(0.6f);
    red.set_color(Lumo::Color(255, 0, 0, 128));
    red.set_loop(true);
    red.set_direction(1);
    red.set_mirror(true);
    red.set_position_f(PointF(4.5f, 6.0f));
    red.set_rotation(0.5f);
    red.set_scale(2.0f);
    std::unique_ptr<AnimationSpot> copy = red.clone();
    EXPECT_EQ(copy->color(), Lumo::Color(255, 255, 255, 128));
    EXPECT_EQ(copy->animation(), &m_cels);
    EXPECT_EQ(copy->play_time(), 1.0f);
    EXPECT_EQ(copy->time(), 0.0f);
    EXPECT_FALSE(copy->is_playing());
    EXPECT_TRUE(copy->loop());
    EXPECT_EQ(copy->direction(), 1);
    EXPECT_FALSE(copy->mirror());
    EXPECT_EQ(copy->position_f(), PointF(4.5f, 6.0f));
    EXPECT_EQ(copy->rotation(), 0.5f);
    EXPECT_EQ(copy->scale(), 2.0f);
    copy->reset();
    copy->set_time(0.6f);
    EXPECT_EQ(copy->current_frame(), 2);
}

// A copy taken over a spot of its own keeps the other's colour, alpha and mirror too, and its
// own time and play state.
TEST_F(AnimationSpotTest, CopyingFromAnotherSpotTakesItsLookAndPlaceButNotItsClock) {
    AnimationSpot shadow;
    play(shadow);
    shadow.set_color(Lumo::Color(10, 20, 30, 128));
    shadow.set_additive(true);
    shadow.set_mirror(true);
    shadow.set_loop(true);
    shadow.set_position_f(PointF(4.5f, 6.0f));
    shadow.set_rotation(0.5f);
    shadow.set_scale(2.0f);
    shadow.set_time(0.6f);
    AnimationSpot copy;
    copy.copy_from(shadow);
    EXPECT_EQ(copy.animation(), &m_cels);
    EXPECT_EQ(copy.play_time(), 1.0f);
    EXPECT_EQ(copy.color(), Lumo::Color(10, 20, 30, 128));
    EXPECT_TRUE(copy.additive());
    EXPECT_TRUE(copy.mirror());
    EXPECT_TRUE(copy.loop());
    EXPECT_EQ(copy.position_f(), PointF(4.5f, 6.0f));
    EXPECT_EQ(copy.rotation(), 0.5f);
    EXPECT_EQ(copy.scale(), 2.0f);
    EXPECT_EQ(copy.time(), 0.0f);
    EXPECT_FALSE(copy.is_playing());
    copy.reset();
    EXPECT_TRUE(copy.is_playing());
}

TEST_F(AnimationSpotTest, LoadsFromTheSkinAndLetsItsErrorsThrough) {
    put("properties/resources.xml",
        R"(<ResourceManifest><Resources id="Init">)"
        R"(<Image path="data/gfx/cels.png" id="menu/sparkle" rows="2" cols="4"/>)"
        R"(</Resources></ResourceManifest>)");
    zorva::lumo::Skin& skin =
        skin_with(R"(<menu><sparkle position="30;40" play_time="0.8" loop="true" additive="true"/>)"
                  R"(<no_time position="1;2"/></menu>)");
    skin.load_resources("Init");
    AnimationSpot spot;
    spot.load_from_skin("menu/sparkle");
    EXPECT_EQ(spot.position(), Point(30, 40));
    EXPECT_EQ(spot.animation(), skin.image("menu/sparkle"));
    EXPECT_EQ(spot.frame_count(), 8);
    EXPECT_EQ(spot.play_time(), 0.8f);
    EXPECT_TRUE(spot.loop());
    EXPECT_TRUE(spot.additive());
    AnimationSpot other;
    EXPECT_THROW(other.load_from_skin("menu/no_time"), std::exception); // no image resource
    EXPECT_THROW(other.load_from_skin("menu/nothing"), std::exception);
}

// The frame drawn on a black 48 by 32 frame; what lies outside the expected cel stays black.
class DrawnFrame {
public:
    DrawnFrame() : m_g((m_frame.Create(48, 32), &m_frame)) {
        m_g.set_color(Lumo::Color(0, 0, 0, 255));
        m_g.fill_rect(0, 0, 48, 32);
        m_g.set_color(Lumo::Color(255, 255, 255, 255));
    }
    Lumo::Graphics& g() { return m_g; }
    Lumo::MemoryImage& image() { return m_frame; }
    // Pixels that differ from the cel placed at (left, top), read through the mapping.
    template <class Map>
    int misses(int cel, int left, int top, Map map) {
        const std::uint32_t* bits = m_frame.GetBits();
        int count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                const int cx = x - left;
                const int cy = y - top;
                std::uint32_t expected = 0xFF000000u;
                if (cx >= 0 && cx < k_cel && cy >= 0 && cy < k_cel) {
                    auto [sx, sy] = map(cx, cy);
                    expected = cel_pixel(cel, sx, sy);
                }
                count += !lumo_test::near_pixel(bits[y * 48 + x], expected, 1);
            }
        return count;
    }

private:
    Lumo::MemoryImage m_frame;
    Lumo::Graphics m_g;
};

TEST_F(AnimationSpotTest, ThePlainPathBlitsTheFrameAtItsPlace) {
    auto same = [](int x, int y) { return std::pair{x, y}; };
    auto mirrored = [](int x, int y) { return std::pair{k_cel - 1 - x, y}; };
    Lumo::MemoryImage sheet;
    sheet.Create(96, 32);
    Lumo::Graphics both(&sheet);
    for (bool mirror : {false, true}) {
        AnimationSpot spot;
        play(spot);
        spot.set_time(0.3f); // frame 1
        spot.set_position(Point(10, 4));
        spot.set_mirror(mirror);
        DrawnFrame frame;
        spot.draw(frame.g());
        EXPECT_EQ(mirror ? frame.misses(1, 10, 4, mirrored) : frame.misses(1, 10, 4, same), 0)
            << mirror;
        both.draw_image(&frame.image(), mirror ? 48 : 0, 0);
    }
    EXPECT_TRUE(lumo_test::write_picture("animation_spot_plain.png", sheet));
}

// What the transformed paths hand to the triangle rasterizer.
std::vector<Lumo::RasterVertex> g_vertices;

void record_vertices_(const Lumo::RasterVertex* vertices, std::int32_t count, Lumo::MemoryImage*,
                      const Lumo::Color&, std::int32_t, const Lumo::Rect&, std::uint32_t*,
                      std::int32_t, std::int32_t, bool, bool) {
    g_vertices.insert(g_vertices.end(), vertices, vertices + count);
}

TEST_F(AnimationSpotTest, TransformedPathsMapTheFrameCornersOntoTheCanvas) {
    // Frame 1 of the 32 by 8 strip: u from 0.25 to 0.5, v from 0 to 1. Screen positions are
    // given less half a pixel, at pixel centres.
    struct Corner {
        float u, v, x, y;
    };
    struct Case {
        const char* name;
        void (*set_up)(AnimationSpot&);
        Corner corners[4];
    } cases[] = {
        {"half a turn about the canvas centre (14, 8)",
         [](AnimationSpot& s) { s.set_rotation(std::numbers::pi_v<float>); },
         {{0.25f, 0, 17.5f, 11.5f},
          {0.5f, 0, 9.5f, 11.5f},
          {0.25f, 1, 17.5f, 3.5f},
          {0.5f, 1, 9.5f, 3.5f}}},
        {"a fraction of a pixel",
         [](AnimationSpot& s) { s.set_position_f(PointF(10.25f, 4.0f)); },
         {{0.25f, 0, 9.75f, 3.5f},
          {0.5f, 0, 17.75f, 3.5f},
          {0.25f, 1, 9.75f, 11.5f},
          {0.5f, 1, 17.75f, 11.5f}}},
        {"twice the size, mirrored",
         [](AnimationSpot& s) {
             s.set_scale(2.0f);
             s.set_mirror(true);
         },
         {{0.25f, 0, 21.5f, -0.5f},
          {0.5f, 0, 5.5f, -0.5f},
          {0.25f, 1, 21.5f, 15.5f},
          {0.5f, 1, 5.5f, 15.5f}}},
        {"through a matrix",
         [](AnimationSpot& s) {
             zorva::math::Matrix4 m;
             m.translate(5, 3, 0);
             s.set_matrix(m);
         },
         {{0.25f, 0, 14.5f, 6.5f},
          {0.5f, 0, 22.5f, 6.5f},
          {0.25f, 1, 14.5f, 14.5f},
          {0.5f, 1, 22.5f, 14.5f}}},
    };
    const Lumo::TriangleStripRasterizer previous =
        Lumo::set_triangle_strip_rasterizer(record_vertices_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationSpot spot;
        play(spot);
        spot.set_time(0.3f);
        spot.set_position(Point(10, 4));
        c.set_up(spot);
        DrawnFrame frame;
        g_vertices.clear();
        spot.draw(frame.g());
        EXPECT_EQ(frame.misses(0, -k_cel, -k_cel,
                               [](int x, int y) {
                                   return std::pair{x, y};
                               }),
                  0)
            << "the plain blit drew";
        ASSERT_FALSE(g_vertices.empty());
        for (const Corner& corner : c.corners) {
            bool found = false;
            for (const Lumo::RasterVertex& v : g_vertices)
                if (std::abs(v.u - corner.u) < 1e-4f && std::abs(v.v - corner.v) < 1e-4f) {
                    found = true;
                    EXPECT_NEAR(v.x, corner.x, 1e-3f) << corner.u << "," << corner.v;
                    EXPECT_NEAR(v.y, corner.y, 1e-3f) << corner.u << "," << corner.v;
                }
            EXPECT_TRUE(found) << corner.u << "," << corner.v;
        }
    }
    Lumo::set_triangle_strip_rasterizer(previous);
}

TEST_F(AnimationSpotTest, AQuarterTurnLandsAlikeOnBothTransformedPaths) {
    const Lumo::TriangleStripRasterizer previous =
        Lumo::set_triangle_strip_rasterizer(record_vertices_);
    // Where the texture's top-left corner lands, turned through the 2-D transform and through
    // the full matrix (a shift along z makes the matrix count without moving anything).
    auto top_left = [&](bool through_matrix) {
        AnimationSpot spot;
        play(spot);
        spot.set_position(Point(10, 4));
        spot.set_rotation(std::numbers::pi_v<float> / 2);
        if (through_matrix) {
            zorva::math::Matrix4 m;
            m.translate(0, 0, 1);
            spot.set_matrix(m);
        }
        DrawnFrame frame;
        g_vertices.clear();
        spot.draw(frame.g());
        for (const Lumo::RasterVertex& v : g_vertices)
            if (std::abs(v.u) < 1e-4f && std::abs(v.v) < 1e-4f)
                return PointF(v.x, v.y);
        ADD_FAILURE() << "no corner at (0, 0)";
        return PointF();
    };
    const PointF turned = top_left(false);
    const PointF matrix = top_left(true);
    EXPECT_NEAR(turned.x, matrix.x, 1e-3f);
    EXPECT_NEAR(turned.y, matrix.y, 1e-3f);
    // A corner, not the centre: the turn moved it off its place at (9.5, 3.5).
    EXPECT_GT(std::abs(turned.x - 9.5f) + std::abs(turned.y - 3.5f), 4.0f);
    Lumo::set_triangle_strip_rasterizer(previous);
}

// The transformed paths in pixels, through the software rasterizer: frame 1 at (10, 4). The
// cels are opaque, so a nearest draw copies each texel whole; a filtered one (the default) at
// a texel's centre weighs that texel 0xFFFE alone, which gives alpha 254 and every channel
// c x 254 / 256, stored opaque since 254 >= 240.
TEST_F(AnimationSpotTest, TransformedPathsDrawTheFrameInPixels) {
    Lumo::init_triangle_drawers();
    auto drawn = [&](bool linear, const std::function<void(AnimationSpot&)>& set_up) {
        AnimationSpot spot;
        play(spot);
        spot.set_time(0.3f);
        spot.set_position(Point(10, 4));
        set_up(spot);
        auto frame = std::make_unique<DrawnFrame>();
        frame->g().set_linear_blend(linear);
        spot.draw(frame->g());
        return frame;
    };
    auto filtered = [](std::uint32_t texel) {
        std::uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16})
            out |= ((((texel >> shift) & 0xFF) * 254) >> 8) << shift;
        return out;
    };
    // Counts the pixels that differ from the cel's texels put where map says, black elsewhere.
    auto misses = [](DrawnFrame& frame, auto map) {
        int count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                count += frame.image().GetBits()[y * 48 + x] != map(x, y);
        return count;
    };
    // Half a turn, filtered: the corners at (17.5, 11.5) and (9.5, 3.5) put every pixel of
    // (10, 4)-(17, 11) on a texel's centre, pixel (10, 4) on texel (7, 7), and the top-left
    // texel at the bottom-right, (17, 11).
    auto turned = drawn(true, [](AnimationSpot& s) { s.set_rotation(std::numbers::pi_v<float>); });
    EXPECT_EQ(misses(*turned,
                     [&](int x, int y) {
                         return x >= 10 && x < 18 && y >= 4 && y < 12
                                    ? filtered(cel_pixel(1, 17 - x, 11 - y))
                                    : 0xFF000000u;
                     }),
              0);
    EXPECT_EQ(turned->image().GetBits()[11 * 48 + 17], filtered(cel_pixel(1, 0, 0)));
    // Twice the size about the canvas centre, nearest: x from 5.5 to 21.5, y from -0.5 to
    // 15.5, two pixels a texel; mirrored, the columns run the other way.
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        auto big = drawn(false, [mirror](AnimationSpot& s) {
            s.set_scale(2.0f);
            s.set_mirror(mirror);
        });
        EXPECT_EQ(misses(*big,
                         [mirror](int x, int y) {
                             if (x < 6 || x >= 22 || y >= 16)
                                 return 0xFF000000u;
                             const int column = (x - 6) / 2;
                             return cel_pixel(1, mirror ? 7 - column : column, y / 2);
                         }),
                  0);
    }
    // A quarter turn through the 2-D transform and through the full matrix: the same pixels.
    auto quarter = [](AnimationSpot& s) { s.set_rotation(std::numbers::pi_v<float> / 2); };
    auto by_turn = drawn(true, quarter);
    auto by_matrix = drawn(true, [&](AnimationSpot& s) {
        quarter(s);
        zorva::math::Matrix4 m;
        m.translate(0, 0, 1);
        s.set_matrix(m);
    });
    const std::uint32_t* a = by_turn->image().GetBits();
    const std::uint32_t* b = by_matrix->image().GetBits();
    EXPECT_TRUE(std::equal(a, a + 48 * 32, b));
    EXPECT_EQ(std::count_if(a, a + 48 * 32, [](std::uint32_t p) { return p != 0xFF000000u; }), 64);
}

TEST_F(AnimationSpotTest, TintAndAdditiveModeAreRestoredAfterDrawing) {
    Lumo::testing::RecordingImage target(64, 64);
    Lumo::Graphics g(&target);
    g.set_color(Lumo::Color(1, 2, 3, 4));
    AnimationSpot spot;
    play(spot);
    spot.set_color(Lumo::Color(255, 0, 0, 128));
    spot.set_additive(true);
    spot.set_position(Point(3, 5));
    spot.draw(g);
    const std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("at 3,5"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("c255.0.0.128 m1"), std::string::npos) << calls[0];
    EXPECT_EQ(g.get_color(), Lumo::Color(1, 2, 3, 4));
    EXPECT_EQ(g.get_draw_mode(), 0);
    EXPECT_FALSE(g.get_colorize_images());
}

TEST_F(AnimationSpotTest, TrimmedFramesMirrorInsideTheirCanvasAndFrameRectFollows) {
    // data/gfx/x.png: a 3 by 3 canvas; frame 1 is the 2 by 2 part at (2, 0), offset (0, 1).
    std::shared_ptr<Lumo::DDImage> strip = zorva::lumo::skin().get_image("data/gfx/x.png");
    ASSERT_TRUE(strip);
    AnimationSpot spot;
    spot.set_animation(strip.get());
    spot.set_play_time(0.3f);
    spot.reset();
    spot.set_time(0.15f);
    ASSERT_EQ(spot.current_frame(), 1);
    spot.set_position(Point(20, 10));
    Lumo::testing::RecordingImage target(64, 64);
    Lumo::Graphics g(&target);
    spot.draw(g);
    spot.set_mirror(true);
    spot.draw(g);
    const std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("at 20,11 from (2,0,2,2)"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("at 21,11 from (2,0,2,2)"), std::string::npos) << calls[1];

    spot.set_mirror(false);
    EXPECT_EQ(spot.frame_rect(), zorva::math::Box2<float>(20, 11, 22, 13));
    spot.set_scale(2.0f); // about the canvas centre (21.5, 11.5)
    EXPECT_EQ(spot.frame_rect(), zorva::math::Box2<float>(20 - 1.5f, 12 - 1.5f, 22.5f, 14.5f));
}

} // namespace
