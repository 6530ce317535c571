#include "logic/objects/records_fixture.h"

#include "logic/objects/placement/ShapeQuad.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using logic_test::byte;
using logic_test::f32;
using zorva::game::logic::ObjDrawingImageParams;
using zorva::game::logic::ShapeQuad;
using Point = ShapeQuad::Point;

class ShapeQuadTest : public logic_test::LogicTest {
protected:
    static ShapeQuad quad(Point c0, Point c1, Point c2, Point c3) {
        ShapeQuad q;
        q.m_corners = {c0, c1, c2, c3};
        return q;
    }
    // Top 80 wide, bottom 120: its diagonals cross at (0, -10).
    static ShapeQuad trapezoid() { return quad({-40, -50}, {40, -50}, {60, 50}, {-60, 50}); }
    static void expect_near(const Point& actual, const Point& expected, float tolerance,
                            const char* what = "") {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    }
};

TEST_F(ShapeQuadTest, ANewRecordIsTheDefaultImagesRectangle) {
    ShapeQuad q;
    EXPECT_EQ(q.m_corners, (std::array<Point, 4>{Point{-64, -64}, {64, -64}, {64, 64}, {-64, 64}}));
    EXPECT_TRUE(q.is_rectangle());
    EXPECT_EQ(q.m_image_params, ObjDrawingImageParams({128, 128, 0.5f, 0.5f}));
    EXPECT_FALSE(q.m_image_params_inited);
    EXPECT_EQ(q.m_scale, 1);

    // Edges from tail to head: top runs from corner 0 towards corner 1.
    ShapeQuad::Line top = q.edge_line(0);
    EXPECT_EQ(top.origin, (Point{-64, -64}));
    EXPECT_EQ(top.direction, (ShapeQuad::Vector{128, 0}));
    ShapeQuad::Line left = q.edge_line(3);
    EXPECT_EQ(left.origin, (Point{-64, 64}));
    EXPECT_EQ(left.direction, (ShapeQuad::Vector{0, -128}));
    // Parallel pairs: along the pair's first edge.
    EXPECT_EQ(q.vanishing_line(0, {1, 2}).direction, top.direction);

    // The trapezoid's sides meet at (0, -250), above it; the line through a point runs from
    // there through the point.
    ShapeQuad t = trapezoid();
    EXPECT_FALSE(t.is_rectangle());
    ShapeQuad::Line vertical = t.vanishing_line(1, {0, 0});
    EXPECT_EQ(vertical.origin, (Point{0, 0}));
    EXPECT_NEAR(vertical.direction.x, 0, 1e-4);
    EXPECT_NEAR(vertical.direction.y, 250, 1e-3);
}

TEST_F(ShapeQuadTest, IsRectangleWithinATenthStrictly) {
    struct Case {
        float stretch;
        bool rectangle;
    };
    for (Case c : {Case{0, true}, Case{0.09f, true}, Case{0.1f, false}, Case{0.5f, false}}) {
        // The bottom side longer by the stretch, its corners moved apart along it.
        ShapeQuad q = quad({0, 0}, {10, 0}, {10 + c.stretch, 10}, {0, 10});
        EXPECT_EQ(q.is_rectangle(), c.rectangle) << c.stretch;
    }
}

TEST_F(ShapeQuadTest, SettingTheBoxScalesTheQuadToTheImage) {
    ShapeQuad q;
    ShapeQuad before = q;
    q.set_box({128, 128}, {0.5f, 0.5f});
    EXPECT_TRUE(q.m_image_params_inited);
    before.m_image_params_inited = true;
    EXPECT_EQ(q, before);

    q.set_box({200, 100}, {0.5f, 0.5f});
    EXPECT_EQ(q.m_corners,
              (std::array<Point, 4>{Point{-100, -50}, {100, -50}, {100, 50}, {-100, 50}}));
    q.set_rect({200, 100, 0, 0});
    EXPECT_EQ(q.m_image_params, ObjDrawingImageParams({200, 100, 0, 0}));
    // The anchor moved to the top left: the quad keeps its size and moves with it.
    expect_near(q.corner(0), {0, 0}, 0.001f);
    expect_near(q.corner(2), {200, 100}, 0.001f);

    q.reset_to_image();
    expect_near(q.corner(2), {200, 100}, 0.001f);
}

TEST_F(ShapeQuadTest, AQuarterTurnSwapsTheQuadsWidthAndHeight) {
    ShapeQuad q;
    q.set_box({200, 100}, {0.5f, 0.5f});
    EXPECT_TRUE(q.set_angle(std::numbers::pi_v<float> / 2));
    EXPECT_EQ(q.m_angle, std::numbers::pi_v<float> / 2);
    expect_near(q.corner(0), {-50, -100}, 0.001f);
    expect_near(q.corner(2), {50, 100}, 0.001f);
    EXPECT_TRUE(q.set_angle(std::numbers::pi_v<float> / 2));

    // A point right of the middle moves up.
    Point right =
        ShapeQuad::rotated_relative_pos({200, 100}, std::numbers::pi_v<float> / 2, {1, 0.5f});
    expect_near(right, {0.5f, 0}, 0.0001f);
    expect_near(q.transform_point({1, 0.5f}, {200, 100}), {0, -100}, 0.001f);
}

TEST_F(ShapeQuadTest, SetScaleLogsAChangeAndScalesAboutTheAnchor) {
    ShapeQuad q;
    EXPECT_TRUE(q.set_scale(2));
    EXPECT_EQ(q.m_scale, 2);
    EXPECT_EQ(q.m_corners,
              (std::array<Point, 4>{Point{-128, -128}, {128, -128}, {128, 128}, {-128, 128}}));
    EXPECT_TRUE(logged("set_scale(2)\n")) << m_log.text();

    zorva::testing::LogCapture again;
    EXPECT_TRUE(q.set_scale(2));
    EXPECT_EQ(again.text().find("set_scale("), std::string::npos) << again.text();

    // Too small to keep sides of 0.5: nothing changes.
    ShapeQuad failed = q;
    EXPECT_FALSE(failed.set_scale(0.001f));
    EXPECT_EQ(failed, q);
}

TEST_F(ShapeQuadTest, ExtendCoversTheEightNeighbours) {
    ShapeQuad square = quad({-1, -1}, {1, -1}, {1, 1}, {-1, 1});
    ASSERT_TRUE(square.extend());
    EXPECT_EQ(square.m_corners, (std::array<Point, 4>{Point{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}));

    // In perspective the old corners lie a third of the way into the extended grid.
    ShapeQuad t = trapezoid();
    ShapeQuad grid = t;
    ASSERT_TRUE(grid.extend());
    expect_near(grid.relative_to_point(1.0f / 3, 1.0f / 3), t.corner(0), 0.2f, "corner 0");
    expect_near(grid.relative_to_point(2.0f / 3, 2.0f / 3), t.corner(2), 0.2f, "corner 2");

    // A quad folded over itself has no grid to extend.
    ShapeQuad folded = quad({0, 0}, {10, 0}, {0, 10}, {10, 10});
    ShapeQuad before = folded;
    EXPECT_FALSE(folded.extend());
    EXPECT_EQ(folded, before);
}

TEST_F(ShapeQuadTest, ScalingAPerspectiveQuadAndBack) {
    ShapeQuad t = trapezoid();
    ASSERT_TRUE(t.set_scale(2));
    // Twice as far from the anchor along the perspective grid, whose rows close up towards the
    // vanishing point above and open out below.
    EXPECT_LT(t.corner(0).y, -75);
    EXPECT_GT(t.corner(3).y, 100);
    EXPECT_GT(t.corner(2).x, 100);
    ASSERT_TRUE(t.set_scale(1));
    ShapeQuad original = trapezoid();
    for (int i = 0; i < 4; ++i)
        expect_near(t.corner(i), original.corner(i), 0.5f);

    // A failed scale leaves the corners, the angle and the scale alone.
    ShapeQuad failed = trapezoid();
    failed.m_angle = 0.25f;
    ShapeQuad before = failed;
    EXPECT_FALSE(failed.scale_about(0.001f, 0.001f, {0.5f, 0.5f}));
    EXPECT_EQ(failed, before);
    EXPECT_FALSE(failed.set_scale(0.0001f));
    EXPECT_EQ(failed, before);
}

TEST_F(ShapeQuadTest, RelativePointsOfAPerspectiveQuad) {
    ShapeQuad t = trapezoid();
    expect_near(t.relative_to_point(0.5f, 0.5f), {0, -10}, 0.1f);
    expect_near(t.relative_to_point(0, 0), t.corner(0), 0.1f);
    expect_near(t.relative_to_point(1, 1), t.corner(2), 0.1f);
    EXPECT_EQ(m_log.text().find("EXPECT"), std::string::npos) << m_log.text();

    // Outside the unit square: reported, and the search ends at the border.
    expect_near(t.relative_to_point(2, 2), t.corner(2), 0.1f);
    EXPECT_TRUE(
        logged("EXPECT: " +
               zorva::to_narrow_string(L"Не поддержано для relative_pos за пределами [0,1]x[0,1]")))
        << m_log.text();

    // A rectangle is bilinear, outside the square too, without a report.
    zorva::testing::LogCapture rectangle_log;
    ShapeQuad r;
    EXPECT_EQ(r.relative_to_point(0.25f, 2), (Point{-32, 192}));
    EXPECT_EQ(rectangle_log.text(), "");
}

TEST_F(ShapeQuadTest, EdgesKeepHalfAUnitAndStopShortOfTheOppositeLine) {
    ShapeQuad q = quad({-2, -2}, {2, -2}, {2, 2}, {-2, 2});
    q.stretch_edge(0, -2);
    EXPECT_EQ(q.corner(1), (Point{0.25f, -2}));
    EXPECT_EQ(q.corner(0), (Point{-0.25f, -2}));
    ShapeQuad longer = quad({-2, -2}, {2, -2}, {2, 2}, {-2, 2});
    longer.stretch_edge(1, 1);
    EXPECT_EQ(longer.corner(1), (Point{2, -3}));
    EXPECT_EQ(longer.corner(2), (Point{2, 3}));

    // Top and bottom lines meet at (-10, 0): sliding the top edge that way, the near corner
    // stops 1 short of it and the far one keeps its shift.
    ShapeQuad s = quad({0, 0}, {10, 0}, {10, 10}, {0, 5});
    s.slide_edge(0, -15);
    EXPECT_EQ(s.corner(0), (Point{-9, 0}));
    EXPECT_EQ(s.corner(1), (Point{-5, 0}));
}

TEST_F(ShapeQuadTest, AnImageWithoutAreaNeverPutsNaNIntoTheCorners) {
    ShapeQuad q;
    q.set_box({0, 0}, {0.5f, 0.5f});
    EXPECT_EQ(q.m_image_params, ObjDrawingImageParams({0, 0, 0.5f, 0.5f}));
    EXPECT_TRUE(q.set_angle(1));
    EXPECT_EQ(q.m_angle, 1);
    EXPECT_TRUE(q.set_scale(3));
    EXPECT_EQ(q.m_scale, 3);
    q.set_box({100, 50}, {0.5f, 0.5f});
    Point p = q.transform_point({0.5f, 0.5f}, {0, 0});
    for (const Point& c : q.m_corners) {
        EXPECT_FALSE(std::isnan(c.x) || std::isnan(c.y));
    }
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
    // Reset before the image parameters were set is reported and ignored.
    ShapeQuad fresh;
    fresh.m_scale = 2;
    fresh.reset_to_image();
    EXPECT_EQ(fresh.m_scale, 2);
    EXPECT_TRUE(logged("EXPECT: m_image_params_inited")) << m_log.text();
}

TEST_F(ShapeQuadTest, EqualityLooksAtEveryField) {
    const std::function<void(ShapeQuad&)> changes[] = {
        [](ShapeQuad& q) { q.m_brightness = 0.1f; },
        [](ShapeQuad& q) { q.m_contrast = 0.1f; },
        [](ShapeQuad& q) { q.m_saturation = 0.1f; },
        [](ShapeQuad& q) { q.m_hue = 0.1f; },
        [](ShapeQuad& q) { q.m_image_alpha_k = 0.1f; },
        [](ShapeQuad& q) { q.m_extra_params[2] = 0.1f; },
        [](ShapeQuad& q) { q.m_colorize = true; },
        [](ShapeQuad& q) { q.m_colorize_color[1] = 1; },
        [](ShapeQuad& q) { q.m_reflected_hor = true; },
        [](ShapeQuad& q) { q.m_reflected_ver = true; },
        [](ShapeQuad& q) { q.m_angle = 0.1f; },
        [](ShapeQuad& q) { q.m_scale = std::nextafter(1.0f, 2.0f); },
        [](ShapeQuad& q) { q.m_corners[3].y = std::nextafter(64.0f, 65.0f); },
        [](ShapeQuad& q) { q.m_image_params.center_y = 0.6f; },
        [](ShapeQuad& q) { q.m_image_params_inited = true; },
    };
    int i = 0;
    for (const auto& change : changes) {
        ShapeQuad q;
        change(q);
        EXPECT_FALSE(q == ShapeQuad()) << "change " << i++;
    }
}

// Version 3: no image parameters, reflections, extras or inited flag.
std::string v3_bytes() {
    std::string bytes = byte(3);
    for (float value : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.25f, 1.5f})
        bytes += f32(value);
    bytes += byte(1) + zorva::testing::Bytes().u32(10).u32(20).u32(30).str();
    for (float value : {-1.0f, -2.0f, 3.0f, -4.0f, 5.0f, 6.0f, -7.0f, 8.0f})
        bytes += f32(value);
    return bytes;
}

TEST_F(ShapeQuadTest, StreamFormOfVersionsThreeAndSeven) {
    ShapeQuad old = logic_test::read_bytes<ShapeQuad>(v3_bytes());
    EXPECT_EQ(old.m_brightness, 0.1f);
    EXPECT_EQ(old.m_image_alpha_k, 0.5f);
    EXPECT_EQ(old.m_angle, 0.25f);
    EXPECT_EQ(old.m_scale, 1.5f);
    EXPECT_TRUE(old.m_colorize);
    EXPECT_EQ(old.m_colorize_color, (std::array<std::int32_t, 3>{10, 20, 30}));
    EXPECT_EQ(old.corner(3), (Point{-7, 8}));
    EXPECT_EQ(old.m_image_params, ObjDrawingImageParams({128, 128, 0.5f, 0.5f}));
    EXPECT_FALSE(old.m_reflected_hor || old.m_reflected_ver);
    EXPECT_TRUE(old.m_image_params_inited);

    // Version 7 holds every field and is written back byte for byte.
    std::string v7 = byte(7) + v3_bytes().substr(1);
    for (float value : {200.0f, 100.0f, 0.25f, 0.75f})
        v7 += f32(value);
    v7 += byte(1) + byte(0) + f32(9) + f32(8) + f32(7) + byte(0);
    ShapeQuad q = logic_test::read_bytes<ShapeQuad>(v7);
    EXPECT_EQ(q.m_image_params, ObjDrawingImageParams({200, 100, 0.25f, 0.75f}));
    EXPECT_TRUE(q.m_reflected_hor);
    EXPECT_FALSE(q.m_reflected_ver);
    EXPECT_EQ(q.m_extra_params, (std::array<float, 3>{9, 8, 7}));
    EXPECT_FALSE(q.m_image_params_inited);
    EXPECT_EQ(logic_test::bytes_of(q), v7);
    EXPECT_EQ(logic_test::read_bytes<ShapeQuad>(logic_test::bytes_of(q)), q);

    // A record cut short raises the stream's failure.
    EXPECT_NE(
        zorva::testing::failure_text([&] { logic_test::read_bytes<ShapeQuad>(v7.substr(0, 30)); }),
        "(no failure)");
}

} // namespace
