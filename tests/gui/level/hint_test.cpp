// Showing a hint on the desktop: the targets' own tips, the stars of a place waiting for a
// carried target, the hint sound and the camera's move to the middle of the targets' boxes; and
// the tooltip of a hint asked for before it has recharged.
#include "gui/level/desktop_fixture.h"

#include "gui/actions/gui_game_actions.h"
#include "gui/renderers/BasicRenderer.h"
#include "gui/renderers/TooltipRenderer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/task_elements/TaskPlaceObjectRenderer.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Targets = std::vector<logic::TaskElementAction>;

// Fixture of the hint tests. level() comes first in each test, because the other helpers take the
// desktop it returns; they reach a named object, the drawer that shows it and the desktop's
// private state, which the tests both set and read.
class HintTest : public gui_test::DesktopTest {
protected:
    gui::GameDesktop& level() {
        // The skin goes in before start() so that the level opens with it. Its times of 3 is the
        // count the place test later expects from stars_left().
        set_common_skin("<tip><tip_data_0 type=\"stars_by_contour\"/>"
                        "<stars_by_contour times=\"3\" dtime=\"1.0\"/></tip>");
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        // After the level's preload, so that the recorded plays know its path.
        put_sound("tip");
        return desktop;
    }
    // Looks the object up anew on each call, so the result follows the game's present objects and
    // no test has to keep a list of its own.
    std::shared_ptr<logic::MaterialObj> obj(gui::GameDesktop& desktop, const char* name) const {
        return desktop.game().find_obj(zorva::BasicStrDup(name));
    }
    // Null when the object's drawer is of another type than ObjRenderer: the cast fails rather
    // than the lookup. The object need live only for the length of the call, as just its address
    // is passed.
    std::shared_ptr<gui::ObjRenderer> renderer(gui::GameDesktop& desktop, const char* name) const {
        return std::dynamic_pointer_cast<gui::ObjRenderer>(
            desktop.renderer_of(obj(desktop, name).get()));
    }
    // The object's anchor moved to the screen point, its drawer with it.
    void move_to(gui::GameDesktop& desktop, const char* name, float x, float y) const {
        // Only the point of the position is replaced, so whatever else the position holds stays.
        // The update of 0 seconds then lets the drawer take the new place without its animations
        // moving on.
        const std::shared_ptr<logic::MaterialObj> moved = obj(desktop, name);
        logic::Position position = moved->position();
        position.m_point = {x, y};
        moved->set_position(position);
        renderer(desktop, name)->update(0.0f);
    }
    gui::GameDesktop::Impl_& impl(gui::GameDesktop& desktop) const { return Access::impl(desktop); }
};

// The camera's way is the middle of the box around all targets less 512. Ring and bar span 100 to
// 1100, middle 600, which gives 88; the ring alone has its middle at 120 and gives -392, so the
// way can be negative.
TEST_F(HintTest, TheCameraGoesToTheMiddleOfTheTargetsBoxesWhenOneShows) {
    gui::GameDesktop& desktop = level();
    // The ring is 40 wide, anchored in its middle; the bar 60, anchored at its left.
    move_to(desktop, "ring", 120.0f, 300.0f); // 100 to 140
    move_to(desktop, "bar", 1040.0f, 500.0f); // 1040 to 1100
    // Made here and not added to the game, so no renderer exists for it. It shows that such a
    // target still sounds the hint but adds nothing to the box.
    const auto stray = std::make_shared<logic::DynamicObj>();
    struct Row {
        const char* name;
        Targets targets;
        int sounds;
        bool moving;
        float remaining; // 7 when the move stays as it was
    };
    const Row rows[] = {
        {"no target", {}, 0, false, 7.0f},
        {"a target without renderer", {{stray, logic::TaskElementAction::take}}, 1, false, 7.0f},
        {"two boxes", {{obj(desktop, "ring")}, {obj(desktop, "bar")}}, 1, true, 88.0f},
        {"a box beside a target without one",
         {{stray}, {obj(desktop, "ring")}},
         1,
         true,
         120.0f - 512.0f},
    };
    // Each row starts from the same state: a fresh sound record, a camera at rest and a remaining
    // way of 7, a value no moving row expects. A 7 afterwards therefore proves that show_hint left
    // the move alone.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gui_test::RecordedSounds sounds;
        impl(desktop).m_camera_moving = false;
        impl(desktop).m_camera_remaining = 7.0f;
        desktop.show_hint(row.targets);
        EXPECT_EQ(sounds.played("tip"), row.sounds);
        EXPECT_EQ(impl(desktop).m_camera_moving, row.moving);
        EXPECT_FLOAT_EQ(impl(desktop).m_camera_remaining, row.remaining);
    }
}

TEST_F(HintTest, EachTargetShowsItsTipAndAWaitingPlaceStartsItsStarsWhenItAnswers) {
    gui::GameDesktop& desktop = level();
    const std::shared_ptr<logic::MaterialObj> ring = obj(desktop, "ring");
    const std::shared_ptr<logic::MaterialObj> bar = obj(desktop, "bar");
    // The bar waits to be carried onto the box; nothing waits for the ring.
    auto manager = std::make_shared<logic::TaskPlaceObjManager>(bar, obj(desktop, "box"));
    desktop.game().add_obj(manager);
    // Adding the manager appends its renderer to the desktop's list, so it is the last one. Were
    // it of another type, the cast would give null and the test would stop at the assertion.
    const auto place =
        std::dynamic_pointer_cast<gui::TaskPlaceObjectRenderer>(desktop.renderers().back());
    ASSERT_TRUE(place);
    gui_test::RecordedSounds sounds;

    desktop.show_hint({{ring, logic::TaskElementAction::move}});
    EXPECT_TRUE(renderer(desktop, "ring")->tip_shown()) << "no place answered";
    EXPECT_EQ(sounds.played("tip"), 1);
    EXPECT_EQ(place->stars_left(), 0);

    // The same target is shown twice with different actions, so the action alone decides: take
    // leaves the stars at 0, move sets them to 3. The sound count runs on through the test, one
    // for each of the three hints.
    desktop.show_hint({{bar, logic::TaskElementAction::take}});
    EXPECT_EQ(place->stars_left(), 0) << "only a target to carry asks for its place";
    desktop.show_hint({{bar, logic::TaskElementAction::move}});
    EXPECT_TRUE(renderer(desktop, "bar")->tip_shown());
    EXPECT_EQ(place->stars_left(), 3) << "the place's stars wait for the next update";
    EXPECT_EQ(sounds.played("tip"), 3);
}

TEST_F(HintTest, TheTaskElementsHintGoesToTheTestsHookAndIsShown) {
    gui::GameDesktop& desktop = level();
    std::vector<Targets> heard;
    // The hook holds a reference to the local list, so it must not be called after this test ends.
    impl(desktop).m_on_use_hint = [&](const Targets& targets) { heard.push_back(targets); };
    desktop.use_hint(Targets{{obj(desktop, "box"), logic::TaskElementAction::take}});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(renderer(desktop, "box")->tip_shown());
    // The vector's type picks the other form of use_hint. It shows the tip just the same but
    // passes the hook by, so the list keeps its single entry.
    desktop.use_hint(std::vector<std::shared_ptr<logic::MaterialObj>>{obj(desktop, "ring")});
    EXPECT_TRUE(renderer(desktop, "ring")->tip_shown());
    EXPECT_EQ(heard.size(), 1u) << "the objects' form is not a task element's";
}

TEST_F(HintTest, AHintNotReadyIsOneTooltipOfKind69AtTheMouse) {
    gui::GameDesktop& desktop = level();
    // The text lies under the tooltip's own skin path, with not_avail as its last part; the
    // request below must carry both the path and this text.
    zorva::lumo::skin().set_text("menu/game/tip/tooltip/not_avail", L"Not yet");
    std::vector<std::shared_ptr<logic::GameActionCreateTooltip>> asked;
    // The listener is in place before the hint is asked for, as it hears only actions sent from
    // then on. It keeps the payloads, so they can be checked after the call.
    listen(logic::k_create_tooltip, [&](logic::GameAction& action) {
        asked.push_back(action.data<logic::GameActionCreateTooltip>());
    });
    move_mouse(400, 300);
    desktop.show_tip_tooltip();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(asked[0]);
    EXPECT_EQ(asked[0]->skin_path, "menu/game/tip/tooltip");
    EXPECT_EQ(asked[0]->position, zorva::math::Point2<int>(400, 300));
    EXPECT_EQ(asked[0]->text, L"Not yet");
    // No live callback comes with the request, so nobody is told when the tooltip goes away.
    EXPECT_TRUE(asked[0]->expired_callback.expired());
    // The whole list is searched, so the tooltip's place among the renderers does not matter; with
    // several, the last would be taken.
    std::shared_ptr<gui::TooltipRenderer> shown;
    for (const auto& listed : desktop.renderers())
        if (auto tooltip = std::dynamic_pointer_cast<gui::TooltipRenderer>(listed))
            shown = tooltip;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), L"Not yet");
}

} // namespace
