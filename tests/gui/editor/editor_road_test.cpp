// The level editor on the demo level's road, as a designer uses it: the level runs with
// "debug/@cheating" on, F4 through the game window's keys, a drag of the place of "cup" by the
// window's mouse, Z and X, F4 again; the marking then holds the moved place, and a second F4, Z,
// F4 round puts it back.
#include "gui/level/road_fixture.h"

#include "gui/editor/EditorInterface.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/placement/Place.h"
#include "platform/win32/input/key_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
namespace key = win::input::key;
using Point = zorva::math::Point2<float>;

class EditorRoadTest : public gui_test::RoadTest {
protected:
    void TearDown() override {
        set_config("debug/@cheating", "false");
        RoadTest::TearDown();
    }
    void press_key(int key_number) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.key(key_number);
        run_one_step();
    }
    // The point of the marking's place of the object.
    Point marked_point(const std::string& name) const {
        for (const logic::Place& place : m_road->game().level_marking_data().places())
            if (place.m_obj_creation_data.obj_name.str() == name)
                return place.m_obj_creation_data.first_position().m_point;
        ADD_FAILURE() << "no place of " << name;
        return {};
    }
};

TEST_F(EditorRoadTest, APlaceDraggedInEditModeIsUndoneRedoneAndHandedToTheMarking) {
    start();
    set_config("debug/@fast_level_loading", "true");
    set_config("debug/@cheating", "true");
    ASSERT_NO_FATAL_FAILURE(enter_first_level());
    ASSERT_TRUE(m_road->editor());
    const gui_test::DemoPlace* cup = nullptr;
    for (const gui_test::DemoPlace& place : m_demo.places)
        if (place.obj == "cup")
            cup = &place;
    ASSERT_TRUE(cup);
    const Point start_point = marked_point("cup");
    ASSERT_EQ(start_point, Point(static_cast<float>(cup->x), static_cast<float>(cup->y)));

    press_key(key::f4);
    ASSERT_EQ(m_road->game().marking_mode(), 1);
    {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(cup->x, cup->y);
        input.button_down(0, cup->x, cup->y);
        run_one_step();
        input.move(cup->x + 40, cup->y);
        run_one_step();
        input.button_up(0, cup->x + 40, cup->y);
        run_one_step();
    }
    ASSERT_TRUE(m_road->editor()->first_selected_place());
    EXPECT_EQ(m_road->editor()->first_selected_place()->m_obj_creation_data.obj_name.str(), "cup");
    press_key(key::z);
    press_key(key::x);
    press_key(key::f4);
    EXPECT_EQ(m_road->game().marking_mode(), 0);
    EXPECT_EQ(marked_point("cup"), Point(start_point.x + 40, start_point.y));

    press_key(key::f4);
    press_key(key::z);
    press_key(key::f4);
    EXPECT_EQ(m_road->game().marking_mode(), 0);
    EXPECT_EQ(marked_point("cup"), start_point);
}

} // namespace
