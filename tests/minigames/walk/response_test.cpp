// The collision response: obstacles built round walls for a person's radius, the rectangle index
// against a scan of every box, where a step into walls ends, and the depth limits. The obstacles
// of one small field are also drawn to a picture, for a look.
#include "zorva/log_capture.h"

#include "framework/graphics/imagefiles/png_file.h"
#include "minigames/walk/walls.h"
#include "zorva/math/small_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace walk_response_test {

using namespace zorva::walk;
using zorva::math::Dimensions2;

// Half the diagonal of a 12 x 16 image: a person of radius 10.
const Dimensions2<int> g_person{12, 16};
constexpr float k_radius = 10;

// One long wall along y = 100 from x = 0 to 200: its obstacle lines lie at y = 90 and y = 110.
WalkCollisions long_wall() {
    WalkCollisions walls;
    walls.add_segment({{{0, 100}, {200, 100}}, true});
    return walls;
}

void expect_near(const Point& got, const Point& expected, const char* what) {
    EXPECT_NEAR(got.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3) << what;
}

TEST(WalkObstaclesTest, FourObstaclesPerWallInTheirOrder) {
    WalkCollisions walls = long_wall();
    walls.create_obstacles(k_radius);
    const auto& obstacles = walls.obstacles();
    ASSERT_EQ(obstacles.size(), 4u);
    ASSERT_EQ(obstacles[0]->type, Obstacle::k_segment);
    ASSERT_EQ(obstacles[1]->type, Obstacle::k_segment);
    const auto& below = static_cast<const ObstacleSegment&>(*obstacles[0]);
    const auto& above = static_cast<const ObstacleSegment&>(*obstacles[1]);
    EXPECT_EQ(below.m_segment, (Segment{{0, 110}, {200, 110}}));
    EXPECT_EQ(below.m_normal, Vec(0, 1));
    EXPECT_EQ(above.m_segment, (Segment{{0, 90}, {200, 90}}));
    EXPECT_EQ(above.m_normal, Vec(0, -1));
    EXPECT_EQ(static_cast<const ObstacleCircle&>(*obstacles[2]).m_circle,
              (Circle{{0, 100}, k_radius}));
    EXPECT_EQ(static_cast<const ObstacleCircle&>(*obstacles[3]).m_circle,
              (Circle{{200, 100}, k_radius}));

    // The same radius keeps them; another rebuilds them and is reported.
    const std::shared_ptr<Obstacle> first = obstacles[0];
    zorva::testing::LogCapture log;
    walls.create_obstacles(k_radius);
    EXPECT_EQ(walls.obstacles()[0], first);
    EXPECT_EQ(log.count("EXPECT: "), 0u) << log.messages();
    walls.create_obstacles(5);
    EXPECT_NE(walls.obstacles()[0], first);
    EXPECT_EQ(static_cast<const ObstacleCircle&>(*walls.obstacles()[2]).m_circle.radius, 5);
    EXPECT_EQ(log.count("EXPECT: m_obstacles.empty() || m_obj_radius_hack == obj_radius"), 1u)
        << log.messages();
}

TEST(WalkMoveTest, WhereAStepEnds) {
    struct Case {
        const char* what;
        Point from, to, arrives;
    };
    const Case cases[] = {
        {"free step", {100, 20}, {120, 40}, {120, 40}},
        {"ending exactly on the obstacle line", {100, 50}, {100, 90}, {100, 90}},
        {"straight into the middle", {100, 50}, {100, 150}, {100, 90}},
        {"at an angle: slides to where the wall is nearest the target",
         {100, 50},
         {140, 130},
         {140, 90}},
        {"at an angle past the end: slides to the end and goes on",
         {150, 50},
         {230, 130},
         {230, 130}},
        {"the same off the diagonal", {150, 50}, {240, 120}, {240, 120}},
        {"from below", {50, 150}, {50, 60}, {50, 110}},
    };
    for (const Case& row : cases) {
        WalkCollisions walls = long_wall();
        expect_near(walls.position_dst(g_person, row.from, row.to), row.arrives, row.what);
    }
    WalkCollisions empty;
    EXPECT_EQ(empty.position_dst(g_person, {3, 4}, {500, -7}), Point(500, -7));
}

TEST(WalkMoveTest, ACornerStopsTheSlide) {
    // The slide along the first wall runs into a second one and would have to go on into it.
    struct Case {
        const char* what;
        Segment second;
        Point from, to, arrives;
    };
    const Case cases[] = {
        {"walls sharing an end", {{200, 100}, {200, 0}}, {150, 60}, {260, 95}, {190, 90}},
        {"the same, drawn the other way", {{200, 0}, {200, 100}}, {150, 60}, {260, 95}, {190, 90}},
        {"a crossing wall", {{150, 120}, {150, 0}}, {100, 60}, {260, 95}, {140, 90}},
        {"a wall ending on the first", {{150, 100}, {150, 0}}, {100, 60}, {160, 130}, {140, 90}},
    };
    for (const Case& row : cases) {
        WalkCollisions walls = long_wall();
        walls.add_segment({row.second, true});
        expect_near(walls.position_dst(g_person, row.from, row.to), row.arrives, row.what);
    }
}

TEST(WalkMoveTest, AZeroLengthWallIsAPillar) {
    zorva::testing::LogCapture log;
    WalkCollisions walls;
    walls.add_segment({{{100, 100}, {100, 100}}, true});
    struct Case {
        Point to;
    };
    for (const Point& to : {Point(100, 150), Point(100, 105), Point(103, 100)}) {
        const Point arrived = walls.position_dst(g_person, {100, 50}, to);
        ASSERT_TRUE(std::isfinite(arrived.x) && std::isfinite(arrived.y)) << to.x << " " << to.y;
        EXPECT_GE(std::sqrt(distance2(arrived, {100, 100})), k_radius - 1e-3)
            << to.x << " " << to.y;
    }
    ASSERT_EQ(walls.obstacles().size(), 1u);
    EXPECT_EQ(walls.obstacles()[0]->type, Obstacle::k_circle);
    EXPECT_EQ(log.count("EXPECT: wall length > 0"), 1u) << log.messages();
    // The wall stays in the list.
    EXPECT_EQ(walls.segments().size(), 1u);
}

TEST(WalkMoveTest, TheDepthLimits) {
    WalkCollisions walls = long_wall();
    walls.create_obstacles(k_radius);
    struct Case {
        int depth; // calls already active
        bool logged;
        Point arrives;
    };
    // A step into the wall at an angle: it needs a slide, so it does work at every depth.
    for (const Case& row :
         {Case{0, false, {140, 90}}, Case{8, false, {140, 90}}, Case{9, true, {140, 90}},
          Case{20, true, {140, 90}}, Case{21, false, {100, 50}}}) {
        zorva::testing::LogCapture log;
        PathSegment piece({{100, 50}, {140, 130}}, {{100, 50}, {140, 130}});
        expect_near(walls.move(piece, k_radius, row.depth), row.arrives, "move");
        EXPECT_EQ(log.count("EXPECT: stack_n < 10") > 0, row.logged) << row.depth;

        PathSegment slide({{120, 90}, {140, 90}}, {{0, 90}, {200, 90}});
        const SlideResult result = walls.move_along_obstacle(*walls.obstacles()[1], slide,
                                                             {140, 130}, k_radius, row.depth);
        EXPECT_EQ(result.stopped, row.depth > 20) << row.depth;
        expect_near(result.point, row.depth > 20 ? Point(120, 90) : Point(140, 90), "slide");
    }
}

TEST(WalkIndexTest, LevelsByHeightAndTouchingBoxes) {
    ObstacleRectIndex index;
    auto obstacle = std::make_shared<ObstacleCircle>(Circle{{0, 0}, 1});
    struct Level {
        float height, cell;
    };
    for (const Level& row : {Level{3, 4}, Level{4, 4}, Level{0.5f, 1}, Level{1, 1}, Level{9, 16}}) {
        ObstacleRectIndex one;
        one.insert(obstacle, Box(0, 0, 1, row.height));
        ASSERT_EQ(one.levels().size(), 1u) << row.height;
        EXPECT_EQ(one.levels().begin()->first, row.cell) << row.height;
    }

    index.insert(obstacle, Box(10, 10, 20, 20));
    struct Query {
        const char* what;
        Box box;
        bool found;
    };
    for (const Query& row :
         {Query{"shared right edge", {20, 10, 30, 20}, false},
          Query{"shared left edge", {0, 10, 10, 20}, false},
          Query{"shared bottom edge", {10, 20, 20, 30}, false},
          Query{"shared top edge", {10, 0, 20, 10}, false},
          Query{"overlapping", {19, 19, 30, 30}, true}, Query{"inside", {12, 12, 13, 13}, true}}) {
        int calls = 0;
        index.enumerate(row.box, [&](const std::shared_ptr<Obstacle>&) { ++calls; });
        EXPECT_EQ(calls, row.found ? 1 : 0) << row.what;
    }
}

TEST(WalkIndexTest, FindsWhatAScanOfEveryBoxFinds) {
    // Boxes of many heights, negative coordinates included (rows truncate toward zero).
    std::uint32_t seed = 12345;
    const auto next = [&](float range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) % 100000) / 100000.0f * range;
    };
    ObstacleRectIndex index;
    std::vector<std::pair<std::shared_ptr<Obstacle>, Box>> all;
    for (int i = 0; i < 300; ++i) {
        const float x = next(400) - 200;
        const float y = next(400) - 200;
        const Box box(x, y, x + next(60) + 0.1f, y + next(i % 3 == 0 ? 80.0f : 6.0f) + 0.1f);
        auto obstacle = std::make_shared<ObstacleCircle>(Circle{{x, y}, 1});
        index.insert(obstacle, box);
        all.emplace_back(obstacle, box);
    }
    for (int q = 0; q < 200; ++q) {
        const float x = next(440) - 220;
        const float y = next(440) - 220;
        const Box query(x, y, x + next(50), y + next(50));
        std::set<const Obstacle*> expected;
        for (const auto& [obstacle, box] : all)
            if (zorva::math::boxes_intersect(query, box))
                expected.insert(obstacle.get());
        std::multiset<const Obstacle*> found;
        index.enumerate(query, [&](const std::shared_ptr<Obstacle>& o) { found.insert(o.get()); });
        EXPECT_EQ(std::set<const Obstacle*>(found.begin(), found.end()), expected) << q;
        EXPECT_EQ(found.size(), expected.size()) << "each box once, query " << q;
    }
}

// ---------------------------------------------------------------------------------------------
// The picture: walls white, obstacle lines green, end circles blue, and the steps of a person
// of radius 10 red from where they start to where they arrive.

constexpr std::uint32_t k_black = 0xFF000000;
constexpr std::uint32_t k_white = 0xFFFFFFFF;
constexpr std::uint32_t k_green = 0xFF00C000;
constexpr std::uint32_t k_blue = 0xFF4060FF;
constexpr std::uint32_t k_red = 0xFFFF2020;

struct Canvas {
    std::unique_ptr<ImageLib::Image> image = ImageLib::Image::create(240, 200);

    void plot(const Point& p, std::uint32_t colour) {
        const int x = static_cast<int>(std::floor(p.x));
        const int y = static_cast<int>(std::floor(p.y));
        if (x >= 0 && y >= 0 && x < image->m_width && y < image->m_height)
            image->m_bits[static_cast<std::size_t>(y) * image->m_width + x] = colour;
    }
    void line(const Point& a, const Point& b, std::uint32_t colour) {
        const int steps = 4 * static_cast<int>(std::sqrt(distance2(a, b))) + 1;
        for (int i = 0; i <= steps; ++i)
            plot(shift(a, vec(a, b) * (static_cast<float>(i) / steps)), colour);
    }
    void circle(const Circle& c, std::uint32_t colour) {
        for (int i = 0; i < 720; ++i) {
            const float angle = static_cast<float>(i) * 3.14159265f / 360;
            plot({c.center.x + c.radius * std::cos(angle), c.center.y + c.radius * std::sin(angle)},
                 colour);
        }
    }
    std::uint32_t at(int x, int y) const {
        return image->m_bits[static_cast<std::size_t>(y) * image->m_width + x];
    }
};

TEST(WalkObstaclesPictureTest, ObstaclesRoundTwoWallsAndWhereStepsEnd) {
    WalkCollisions walls;
    walls.add_segment({{{40.5f, 60.5f}, {180.5f, 60.5f}}, true});
    walls.add_segment({{{120.5f, 120.5f}, {120.5f, 180.5f}}, false});
    walls.create_obstacles(k_radius);

    Canvas canvas;
    for (std::int64_t i = 0; i < canvas.image->pixel_count(); ++i)
        canvas.image->m_bits[i] = k_black;
    // The steps first: where one stops, the obstacle line is drawn over its end.
    const Point from(100.5f, 20.5f);
    const Point arrived = walls.position_dst(g_person, from, {100.5f, 110.5f});
    canvas.line(from, arrived, k_red);
    const Point from_side(60.5f, 150.5f);
    const Point arrived_side = walls.position_dst(g_person, from_side, {160.5f, 150.5f});
    canvas.line(from_side, arrived_side, k_red);
    for (const auto& obstacle : walls.obstacles()) {
        if (obstacle->type == Obstacle::k_segment) {
            const auto& side = static_cast<const ObstacleSegment&>(*obstacle);
            canvas.line(side.m_segment.p0, side.m_segment.p1, k_green);
        } else {
            canvas.circle(static_cast<const ObstacleCircle&>(*obstacle).m_circle, k_blue);
        }
    }
    for (const CollisionSegment& wall : walls.segments())
        canvas.line(wall.segment.p0, wall.segment.p1, k_white);

    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    ASSERT_TRUE(
        ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/walk_obstacles.png", *canvas.image));

    // The walls, their obstacle lines one radius off each side, and the end circles.
    EXPECT_EQ(canvas.at(100, 60), k_white);
    EXPECT_EQ(canvas.at(100, 50), k_green);
    EXPECT_EQ(canvas.at(100, 70), k_green);
    EXPECT_EQ(canvas.at(30, 60), k_blue);  // left of the first wall's start
    EXPECT_EQ(canvas.at(190, 60), k_blue); // right of its end
    EXPECT_EQ(canvas.at(110, 150), k_green);
    EXPECT_EQ(canvas.at(130, 150), k_green);
    EXPECT_EQ(canvas.at(120, 190), k_blue);
    // The steps stop on the obstacle lines and nothing red lies beyond them.
    EXPECT_EQ(canvas.at(100, 45), k_red);
    for (int y = 51; y < 100; ++y)
        EXPECT_NE(canvas.at(100, y), k_red) << y;
    EXPECT_EQ(canvas.at(105, 150), k_red);
    for (int x = 111; x < 160; ++x)
        EXPECT_NE(canvas.at(x, 150), k_red) << x;
    expect_near(arrived, {100.5f, 50.5f}, "into the first wall");
    expect_near(arrived_side, {110.5f, 150.5f}, "into the second wall");
}

} // namespace walk_response_test
