// The editor's movable points: a place follows the mouse at the distance of its grab, through a
// window offset and a scrolled plane; a shape's corner waits for a clear step before it slides
// along the edge it chose, and an edge handle slides its edge.
#include "gui/editor/MoveablePoint.h"

#include "gui/app/position_transforms.h"
#include "logic/game/Plane.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objects/placement/Place.h"
#include "logic/objects/placement/Position.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = gui::MoveablePoint::Point;
using Corners = std::array<Point, 4>;

// A 100 by 60 rectangle around the position's point: top left, top right, bottom right, bottom
// left.
const Corners k_rectangle = {Point(-50, -30), Point(50, -30), Point(50, 30), Point(-50, 30)};

class MoveablePointTest : public ::testing::Test {
protected:
    void SetUp() override {
        logic::GameTestAccess::windows(m_game) = {{5, 7, 800, 600}};
        auto plane = std::make_shared<logic::Plane>();
        plane->position = {-30, 12}; // scrolled
        logic::GameTestAccess::planes(m_game) = {plane};
        m_place = logic::Place(1, logic::Position(0, 0, {100, 50}, 0, true));
        for (int i = 0; i < 4; ++i)
            position().m_drawing_params.corner(i) = k_rectangle[static_cast<std::size_t>(i)];
    }
    logic::Position& position() { return m_place.m_obj_creation_data.positions[0]; }
    Point screen_point() { return zorva::game::position_to_screen(m_game, position()); }

    win::testing::Sandbox m_sandbox;
    logic::Game m_game;
    logic::Place m_place;
};

TEST_F(MoveablePointTest, APlaceKeepsItsDistanceFromTheMouse) {
    const Point handle = screen_point();
    ASSERT_EQ(handle, Point(75, 69));
    const Point grab = handle + Point(3, 0); // 3 pixels right of the handle
    gui::MoveablePoint_Place point(m_game, m_place, grab);
    for (const Point& mouse : {Point(78, 69), Point(100, 40), Point(-20.5f, 300), Point(0, 0)}) {
        point.drag_to(mouse);
        const Point now = screen_point();
        EXPECT_FLOAT_EQ(now.x, mouse.x - 3) << mouse.x << "," << mouse.y;
        EXPECT_FLOAT_EQ(now.y, mouse.y) << mouse.x << "," << mouse.y;
    }
    EXPECT_EQ(position().m_point, Point(22, -19)) << "the point on its plane";
}

TEST_F(MoveablePointTest, CornersWaitForAClearStepAndEdgesSlide) {
    struct Case {
        const char* what;
        unsigned handle;
        std::vector<Point> steps; // mouse moves, one per frame
        Corners corners;
        int partner;
    };
    const Case cases[] = {
        {"tiny diagonal steps move nothing",
         1,
         {{0.6f, -0.6f}, {0.6f, -0.6f}, {-0.9f, 0.2f}},
         k_rectangle,
         -1},
        // Along the top edge more than the right one: corner 0 is the partner and stays so when
        // the mouse turns upward; the edge grows by twice the share along it.
        {"a clear step chooses the edge it followed more closely",
         1,
         {{0.6f, -0.6f}, {2, -0.5f}, {0, -3}, {1, 5}},
         {Point(-53, -30), Point(53, -30), Point(50, 30), Point(-50, 30)},
         0},
        {"a step as large along both edges chooses the next corner",
         1,
         {{1, -1}},
         {Point(-50, -30), Point(50, -31), Point(50, 31), Point(-50, 30)},
         2},
        {"corner 0 along its left edge",
         0,
         {{0.5f, -4}},
         {Point(-50, -34), Point(50, -30), Point(50, 30), Point(-50, 34)},
         3},
        {"the middle of edge 3-0 slides edge 3",
         7,
         {{4, -2}},
         {Point(-50, -32), Point(50, -30), Point(50, 30), Point(-50, 28)},
         -1},
        {"the middle of edge 1-2 slides edge 1",
         5,
         {{4, 3}},
         {Point(-50, -30), Point(50, -27), Point(50, 33), Point(-50, 30)},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 4; ++i)
            position().m_drawing_params.corner(i) = k_rectangle[static_cast<std::size_t>(i)];
        Point mouse = screen_point() + Point(1, 1);
        gui::MoveablePoint_TextureCorner point(m_game, m_place, c.handle, mouse);
        for (const Point& step : c.steps) {
            mouse = mouse + step;
            point.drag_to(mouse);
        }
        for (int i = 0; i < 4; ++i) {
            const Point got = position().m_drawing_params.corner(i);
            const Point want = c.corners[static_cast<std::size_t>(i)];
            EXPECT_NEAR(got.x, want.x, 1e-4) << "corner " << i;
            EXPECT_NEAR(got.y, want.y, 1e-4) << "corner " << i;
        }
        EXPECT_EQ(point.partner(), c.partner);
        EXPECT_EQ(position().m_point, Point(100, 50)) << "the position stays";
    }
}

} // namespace
