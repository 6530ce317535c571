// What a walk person sees and draws: the sight test against range, angle and walls, and the
// sector fan drawn with the headless software graphics, its walls cut out, into a recording
// destination.
#include "lumo/picture.h"
#include "zorva/log_capture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "minigames/walk/vision.h"
#include "minigames/walk/walls.h"
#include "platform/core/codepage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace walk_vision_test {

using namespace zorva::walk;

constexpr float k_up = -3.1415927f / 2;
constexpr std::uint32_t k_black = 0xFF000000u;

class TestPerson : public WalkVision::Person {
public:
    Point position() const override { return m_position; }
    float angle() const override { return m_angle; }
    std::shared_ptr<Lumo::Image> vision_sector() const override { return m_picture; }
    const WalkCollisions& collisions() const override { return m_walls; }

    void set_picture(int width, int height, std::uint32_t color) {
        m_picture = std::make_shared<Lumo::MemoryImage>();
        lumo_test::fill_chequer(*m_picture, width, height, width + height, color, color);
    }

    Point m_position;
    float m_angle = 0;
    std::shared_ptr<Lumo::MemoryImage> m_picture;
    WalkCollisions m_walls;
};

// A black destination that keeps what each textured-triangle call handed it, then draws it.
class RecordingImage : public Lumo::MemoryImage {
public:
    RecordingImage(int width, int height) {
        lumo_test::fill_chequer(*this, width, height, width + height, k_black, k_black);
    }

    void draw_triangles(Lumo::Image* texture, const Lumo::TexVertex* vertices,
                        std::int32_t triangle_count, const Lumo::Rect& clip,
                        const Lumo::Color& color, std::int32_t mode, float trans_x, float trans_y,
                        bool linear_blend) override {
        ++m_calls;
        m_texture = texture;
        m_vertices.assign(vertices, vertices + 3 * triangle_count);
        MemoryImage::draw_triangles(texture, vertices, triangle_count, clip, color, mode, trans_x,
                                    trans_y, linear_blend);
    }

    std::uint32_t pixel(int x, int y) { return GetBits()[y * get_width() + x]; }
    std::size_t triangles() const { return m_vertices.size() / 3; }

    int m_calls = 0;
    Lumo::Image* m_texture = nullptr;
    std::vector<Lumo::TexVertex> m_vertices;
};

void draw(WalkVision& vision, RecordingImage& target) {
    Lumo::init_triangle_drawers();
    Lumo::Graphics g(&target);
    vision.draw(g);
}

// The picture's quarters in four colours, so that its mapping shows.
void fill_quarters(Lumo::MemoryImage& picture, int width, int height) {
    picture.Create(width, height);
    std::uint32_t* bits = picture.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = y < height / 2 ? (x < width / 2 ? 0xFFFF0000u : 0xFF00FF00u)
                                                 : (x < width / 2 ? 0xFF0000FFu : 0xFFFFFF00u);
    picture.bits_changed();
}

// Each channel above a quarter of its range shows in full; the others not at all.
std::uint32_t hue(std::uint32_t pixel) {
    std::uint32_t shown = 0;
    for (int shift : {0, 8, 16})
        if (((pixel >> shift) & 0xFF) > 0x40)
            shown |= 0xFFu << shift;
    return shown;
}

TEST(WalkVisionDrawTest, WithoutWallsTheSectorIsThreeTrianglesWithThePictureWhole) {
    TestPerson person;
    person.m_position = {50, 60};
    person.m_angle = k_up;
    person.m_picture = std::make_shared<Lumo::MemoryImage>();
    fill_quarters(*person.m_picture, 20, 40);
    WalkVision vision(&person);
    RecordingImage target(100, 80);
    draw(vision, target);
    ASSERT_TRUE(lumo_test::write_picture("walk_vision_whole.png", target));

    ASSERT_EQ(target.m_calls, 1);
    EXPECT_EQ(target.m_texture, person.m_picture.get());
    ASSERT_EQ(target.triangles(), 3u);
    // Facing up, the picture stands upright with its bottom centre on the person: the apex,
    // then the corners from the bottom left round to the bottom right.
    struct Corner {
        float x, y, u, v;
        std::uint32_t color;
    };
    const Corner apex{50, 60, 0.5f, 1, 0};
    const Corner bottom_left{40, 60, 0, 1, 0xFFFFFFFFu}, top_left{40, 20, 0, 0, 0xFFFFFFFFu},
        top_right{60, 20, 1, 0, 0xFFFFFFFFu}, bottom_right{60, 60, 1, 1, 0xFFFFFFFFu};
    const Corner expected[9] = {apex,      bottom_left, top_left,  apex,        top_left,
                                top_right, apex,        top_right, bottom_right};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Lumo::TexVertex& v = target.m_vertices[static_cast<std::size_t>(i)];
        EXPECT_NEAR(v.x, expected[i].x, 1e-4);
        EXPECT_NEAR(v.y, expected[i].y, 1e-4);
        EXPECT_NEAR(v.u, expected[i].u, 1e-6);
        EXPECT_NEAR(v.v, expected[i].v, 1e-6);
        EXPECT_EQ(v.color, expected[i].color);
        EXPECT_EQ(v.z, 0);
        EXPECT_EQ(v.rhw, 1);
    }
    // The apex carries colour 0, which fades the sector towards the person: only the hue of
    // each quarter is compared.
    struct Pixel {
        int x, y;
        std::uint32_t hue; // the channels that show
    };
    for (const Pixel& p :
         {Pixel{44, 25, 0xFF0000u}, Pixel{56, 25, 0x00FF00u}, Pixel{44, 50, 0x0000FFu},
          Pixel{56, 50, 0xFFFF00u}, Pixel{35, 40, 0}, Pixel{50, 65, 0}, Pixel{50, 15, 0}})
        EXPECT_EQ(hue(target.pixel(p.x, p.y)), p.hue)
            << p.x << ";" << p.y << " " << std::hex << target.pixel(p.x, p.y);
}

// The sector 40 wide and 60 deep, upright over the person at (50, 90); a wall across it at
// y = 60 leaves what lies before it and nothing behind it.
TEST(WalkVisionDrawTest, AWallAcrossTheSectorLeavesOnlyThePartInFrontOfIt) {
    constexpr std::uint32_t k_sector = 0xFF00FFFFu;
    struct Case {
        const char* what;
        std::vector<CollisionSegment> walls;
        bool behind_drawn;
    };
    const Case cases[] = {
        {"no wall", {}, true},
        {"a sight-blocking wall", {{{{0, 60}, {100, 60}}, true}}, false},
        {"the same wall drawn the other way", {{{{100, 60}, {0, 60}}, true}}, false},
        {"a wall that only stops walking", {{{{0, 60}, {100, 60}}, false}}, true},
        {"a wall beside the sector", {{{{80, 0}, {80, 100}}, true}}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        TestPerson person;
        person.m_position = {50, 90};
        person.m_angle = k_up;
        person.set_picture(40, 60, k_sector);
        for (const CollisionSegment& wall : row.walls)
            person.m_walls.add_segment(wall);
        WalkVision vision(&person);
        RecordingImage target(100, 100);
        draw(vision, target);
        if (row.walls.size() == 1 && !row.behind_drawn) {
            ASSERT_TRUE(lumo_test::write_picture("walk_vision_wall.png", target));
        }
        // The sector fades towards the person (its apex carries colour 0): drawn or untouched
        // is what counts.
        for (int y = 62; y < 86; y += 3)
            for (int x : {38, 50, 62})
                EXPECT_NE(target.pixel(x, y), k_black) << "in front " << x << ";" << y;
        for (int y = 32; y < 59; y += 3)
            for (int x : {34, 50, 66})
                EXPECT_EQ(target.pixel(x, y) != k_black, row.behind_drawn)
                    << "behind " << x << ";" << y;
        // Outside the sector nothing is ever drawn.
        EXPECT_EQ(target.pixel(25, 70), k_black);
        EXPECT_EQ(target.pixel(50, 25), k_black);
    }
}

// A short wall inside the middle triangle: its shadow is cut out, and the fan is closed so that
// each triangle's second far vertex is the next one's first.
TEST(WalkVisionDrawTest, AShortWallCastsAShadowAndTheFanStaysClosed) {
    TestPerson person;
    person.m_position = {50, 90};
    person.m_angle = k_up;
    person.set_picture(40, 60, 0xFFFFFFFFu);
    person.m_walls.add_segment({{{45, 60}, {55, 60}}, true});
    WalkVision vision(&person);
    RecordingImage target(100, 100);
    draw(vision, target);
    ASSERT_TRUE(lumo_test::write_picture("walk_vision_shadow.png", target));

    // The middle triangle became three; closing the fan added one piece each side of the wall.
    ASSERT_EQ(target.triangles(), 7u);
    const auto vertex = [&](std::size_t triangle, std::size_t corner) {
        const Lumo::TexVertex& v = target.m_vertices[3 * triangle + corner];
        return Point(v.x, v.y);
    };
    for (std::size_t i = 0; i + 1 < 5; ++i) {
        EXPECT_EQ(vertex(i, 0), Point(50, 90)) << i;
        EXPECT_EQ(vertex(i, 2), vertex(i + 1, 1)) << i;
    }
    struct Pixel {
        int x, y;
        bool drawn;
    };
    for (const Pixel& p : {Pixel{50, 40, false}, Pixel{50, 57, false}, Pixel{44, 40, false},
                           Pixel{56, 40, false}, Pixel{50, 70, true}, Pixel{36, 40, true},
                           Pixel{64, 40, true}, Pixel{50, 33, false}, Pixel{38, 34, true}})
        EXPECT_EQ(target.pixel(p.x, p.y) != k_black, p.drawn) << p.x << ";" << p.y;
}

// Short walls on separate rays round the person, each inside one triangle: each turns that
// triangle into three. Past 128 triangles every piece a cut cannot add is dropped and reported.
TEST(WalkVisionDrawTest, AMazeNeedingMoreThan128TrianglesDrawsExactly128) {
    TestPerson person;
    person.m_position = {300, 300};
    person.m_angle = k_up;
    person.set_picture(400, 200, 0xFFFFFFFFu);
    constexpr float pi = 3.1415927f;
    int walls = 0;
    for (float degrees = -84; degrees < 85; degrees += 2.3f) {
        // Clear of the rays to the far corners, which bound the first triangles.
        if (std::abs(std::abs(degrees) - 45) < 3)
            continue;
        const auto at = [&](float d) {
            const float a = k_up + d * pi / 180;
            return Point(300 + 100 * std::cos(a), 300 + 100 * std::sin(a));
        };
        person.m_walls.add_segment({{at(degrees), at(degrees + 1)}, true});
        ++walls;
    }
    const int wanted = 3 + 2 * walls;
    ASSERT_GT(wanted, WalkVision::k_triangles_num_max);

    WalkVision vision(&person);
    RecordingImage target(600, 400);
    const std::string message = win::utf8_to_cp1251(
        "EXPECT: Треугольников понадобилось больше чем g_triangles_num_max = 128\n");
    for (int draw_number = 1; draw_number <= 2; ++draw_number) {
        SCOPED_TRACE(draw_number);
        zorva::testing::LogCapture log;
        draw(vision, target);
        EXPECT_EQ(target.triangles(), 128u);
        EXPECT_EQ(log.count(message), static_cast<std::size_t>(wanted - 128));
    }
}

TEST(WalkVisionDrawTest, WithoutAPictureNothingIsDrawn) {
    TestPerson person;
    WalkVision vision(&person);
    RecordingImage target(10, 10);
    zorva::testing::LogCapture log;
    draw(vision, target);
    EXPECT_EQ(target.m_calls, 0);
    EXPECT_EQ(log.count("EXPECT: image\n"), 1u) << log.messages();
}

// The person at (100, 100) looks along +x through a sector 60 wide and 100 deep: the range is
// 100 and the half angle about 17.5 degrees.
TEST(WalkVisionSightTest, WhatThePersonSees) {
    const CollisionSegment wall{{{150, 50}, {150, 150}}, true};
    const CollisionSegment low_wall{{{150, 50}, {150, 150}}, false};
    const auto toward = [](float degrees, float distance) {
        const float a = degrees * 3.1415927f / 180;
        return Point(100 + distance * std::cos(a), 100 + distance * std::sin(a));
    };
    struct Case {
        const char* what;
        int width, height; // the picture; 0 for none
        std::vector<CollisionSegment> walls;
        Point point;
        bool seen;
        bool wide_reported;
    };
    const Case cases[] = {
        {"straight ahead at exactly the range", 60, 100, {}, {200, 100}, true, false},
        {"just beyond the range", 60, 100, {}, {200.01f, 100}, false, false},
        {"behind a wall that only stops walking", 60, 100, {low_wall}, {180, 100}, true, false},
        {"behind a sight-blocking wall", 60, 100, {wall}, {180, 100}, false, false},
        {"before a sight-blocking wall", 60, 100, {wall}, {140, 100}, true, false},
        {"inside the half angle", 60, 100, {}, toward(-15, 50), true, false},
        {"outside the half angle", 60, 100, {}, toward(20, 50), false, false},
        {"behind the person", 60, 100, {}, {50, 100}, false, false},
        {"on the person", 60, 100, {}, {100, 100}, true, false},
        {"a picture wider than twice its height", 201, 100, {}, {150, 100}, false, true},
        {"no picture", 0, 0, {}, {150, 100}, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        TestPerson person;
        person.m_position = {100, 100};
        if (row.width > 0)
            person.set_picture(row.width, row.height, 0xFFFFFFFFu);
        for (const CollisionSegment& w : row.walls)
            person.m_walls.add_segment(w);
        const WalkVision vision(&person);
        zorva::testing::LogCapture log;
        EXPECT_EQ(vision.can_see(row.point), row.seen);
        EXPECT_EQ(log.count("EXPECT: r >= w_half\n") > 0, row.wide_reported) << log.messages();
    }
}

TEST(WalkVisionSightTest, TheHalfAngleAndTheRange) {
    TestPerson person;
    const WalkVision vision(&person);
    EXPECT_EQ(vision.range(), 0);
    EXPECT_EQ(vision.cos_half_angle(), std::numeric_limits<float>::infinity());
    person.set_picture(60, 100, 0xFFFFFFFFu);
    EXPECT_EQ(vision.range(), 100);
    EXPECT_NEAR(vision.cos_half_angle(), std::sqrt(1 - 0.09f), 1e-6);
    // Twice as wide as high: the sector is a half turn.
    person.set_picture(200, 100, 0xFFFFFFFFu);
    EXPECT_NEAR(vision.cos_half_angle(), 0, 1e-6);
}

TEST(WalkVisionTrianglesTest, PointsAgainstATriangle) {
    const TrianglePoints triangle{Point(0, 0), Point(100, 0), Point(0, 100)};
    struct Case {
        const char* what;
        Point p;
        std::optional<Point> found;
    };
    const Case cases[] = {
        {"on the edge from the apex to the first corner", {50, 0}, Point(100, 0)},
        {"on the edge from the apex to the second corner", {0, 50}, Point(0, 100)},
        {"on the far edge", {50, 50}, Point(50, 50)},
        {"inside: where its ray from the apex meets the far edge", {10, 30}, Point(25, 75)},
        {"outside", {80, 80}, std::nullopt},
        {"behind the apex", {-5, -5}, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const std::optional<Point> found = is_point_inside_triangle(triangle, row.p);
        ASSERT_EQ(found.has_value(), row.found.has_value());
        if (found) {
            EXPECT_NEAR(found->x, row.found->x, 1e-3);
            EXPECT_NEAR(found->y, row.found->y, 1e-3);
        }
    }
    EXPECT_TRUE(point_in_triangle_strict({0, 0}, {100, 0}, {0, 100}, {10, 10}));
    EXPECT_TRUE(point_in_triangle_strict({0, 0}, {0, 100}, {100, 0}, {10, 10})) << "either sense";
    EXPECT_FALSE(point_in_triangle_strict({0, 0}, {100, 0}, {0, 100}, {60, 60}));

    struct Shape {
        const char* what;
        Point a, b, c;
        bool degenerate;
    };
    for (const Shape& row :
         {Shape{"a sound triangle", {0, 0}, {10, 0}, {0, 10}, false},
          Shape{"two corners closer than 0.1", {0, 0}, {10, 0}, {10, 0.05f}, true},
          Shape{"three points on a line", {0, 0}, {10, 0}, {20, 0.0005f}, true}})
        EXPECT_EQ(triangle_degenerate(row.a, row.b, row.c, 0.1f), row.degenerate) << row.what;
}

} // namespace walk_vision_test
