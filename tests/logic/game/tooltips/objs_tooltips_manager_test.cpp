/*
 * Checks when the tooltip manager asks for an object's tooltip and when it takes it back, by
 * moving a pretended cursor and the game clock over four objects. A request leaves the manager as
 * an action through the creator's sender; the fixture records it and answers with a hide callback,
 * and a later call of that callback marks the request's index as hidden. In the other direction, a
 * request carries an expiry callback that a test can call as the screen would. The times and
 * distances in the tests follow from the skin text: a rest of 3 seconds and a hide distance of 20.
 */
#include "logic/actions/action_kinds.h"
#include "logic/game/game_objs_fixture.h"

#include "logic/game/tooltips/ObjsTooltipsManager.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/TooltipCallbacks.h"
#include "logic/objects/records/ObjReaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

using namespace game_objs_test;
using logic::ObjsTooltipsManager;

// The manager in a game whose screen answers every tooltip request with a hide callback of its
// own. The apple and the pear have titles, the leaf has none, the lamp shows its own tooltip.
class ObjsTooltipsManagerTest : public GameObjsTest {
protected:
    void SetUp() override {
        GameObjsTest::SetUp();
        titled_kind("apple", "apple_title");
        titled_kind("pear", "pear_title");
        titled_kind("leaf", "");
        titled_kind("lamp", "lamp_title");
        auto& lamp_states = m_manager->obj_data(zorva::BasicStrDup("lamp"))->states;
        // Pointing at the lamp in its state 0 starts a tooltip action of its own. This pairing in
        // the current state is what has_tooltip_reaction looks for.
        lamp_states[0].reactions.push_back({logic::ObjEvent(logic::ObjEventId::cursor_pointing),
                                            logic::ObjAction(logic::ObjActionId::tooltip)});
        // The objects stand 200 apart, ten times the hide distance.
        m_apple = put_at("apple", 100, 100);
        m_pear = put_at("pear", 300, 100);
        m_leaf = put_at("leaf", 500, 100);
        m_lamp = put_at("lamp", 700, 100);
        // The handler captures the fixture, so the connection is kept for TearDown to cut.
        m_screen.push_back(
            m_creator.sender().connect(logic::k_create_tooltip, [this](logic::GameAction& action) {
                auto request = action.data<logic::GameActionCreateTooltip>();
                ASSERT_TRUE(request);
                // Which tooltip the call hides; a hidden one may be told again.
                m_hide =
                    std::make_shared<logic::TooltipHideCallback>([this, shown = m_requests.size()] {
                        // The size was captured before the request was added, so it equals that
                        // request's index: 0 for the first one.
                        m_hidden.insert(shown);
                        ++m_hide_calls;
                    });
                request->tooltip_interface = m_hide;
                m_requests.push_back(request);
            }));
        m_tooltips = std::make_shared<ObjsTooltipsManager>();
        m_game->add_obj(m_tooltips);
    }
    void TearDown() override {
        // Disconnected before the base takes its part down, so that no late action reaches a
        // handler of this fixture.
        for (const auto& connection : m_screen)
            m_creator.sender().disconnect(connection);
        GameObjsTest::TearDown();
    }
    std::string skin_text() const override {
        return "<menu><game><ObjsTooltipsManager enabled=\"true\" time_for_tooltip=\"3.0\" "
               "tooltip_hide_distance=\"20.0\"/></game></menu>";
    }

    // The cursor at the point, then one step at that game time: the map, then the manager.
    void step(float time, float x, float y) {
        m_creator.cursor = {x, y};
        // The time given is absolute and only the difference is added: step(13.0f) after
        // step(10.0f) adds 3 seconds. The times within a test must not go backwards.
        m_game->add_game_time(time - m_game->game_time());
        update_map();
        // A step of zero is enough, since the rest is measured by the game time and not by this
        // argument.
        m_tooltips->update(0.0f);
    }
    void bad_click(float x, float y) {
        m_creator.cursor = {x, y};
        // The map has to find the object under the new cursor position before the click is sent.
        // No game time passes here, so what a bad click causes does not depend on a rest.
        update_map();
        send(logic::k_bad_click, std::make_shared<logic::GameActionData_BadClick>());
    }
    // A tooltip on the apple requested at (100, 100) and game time 13.
    void apple_shown() {
        // The first step begins the rest and the second ends it exactly 3 seconds later. A failed
        // assertion in this helper leaves the helper alone, and the calling test goes on.
        step(10.0f, 100, 100);
        step(13.0f, 100, 100);
        ASSERT_EQ(m_requests.size(), 1u);
    }
    std::string attended() const {
        auto obj = m_tooltips->tooltip_obj().lock();
        // An empty text means either that no object is attended or that the attended one no longer
        // exists.
        return obj ? obj->obj_data_id().str() : "";
    }

    std::shared_ptr<logic::StaticObj> m_apple, m_pear, m_leaf, m_lamp;
    std::shared_ptr<ObjsTooltipsManager> m_tooltips;
    std::vector<logic::GamePacketSender::Connection> m_screen; // the screen's answer to 69
    std::shared_ptr<logic::TooltipHideCallback> m_hide;        // the screen's, of the last request
    std::vector<std::shared_ptr<logic::GameActionCreateTooltip>> m_requests;
    std::set<std::size_t> m_hidden; // the requests whose tooltips were hidden, by index
    // Counts repeated calls for the same tooltip, which the set above would merge into one.
    int m_hide_calls = 0;
};

TEST_F(ObjsTooltipsManagerTest, ATooltipIsAskedForAfterTheRestTimeExactly) {
    step(10.0f, 100, 100);
    step(11.5f, 100, 100);
    // 2.5 seconds of rest are too few; the next step makes exactly 3, which is enough.
    step(12.5f, 100, 100);
    EXPECT_TRUE(m_requests.empty());
    step(13.0f, 100, 100);
    ASSERT_EQ(m_requests.size(), 1u);
    const logic::GameActionCreateTooltip& request = *m_requests[0];
    EXPECT_EQ(request.title_key, "apple_title");
    EXPECT_EQ(request.skin_path, "menu/game/ObjsTooltipsManager/tooltip");
    EXPECT_EQ(request.position, zorva::math::Point2<int>(100, 100));
    EXPECT_TRUE(request.text.empty());
    EXPECT_TRUE(request.lang_text_key.empty());
    EXPECT_FALSE(request.expired_callback.expired());
    EXPECT_EQ(attended(), "apple");
    // Resting on goes on showing the same tooltip.
    step(20.0f, 100, 100);
    EXPECT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{}));
}

TEST_F(ObjsTooltipsManagerTest, TheRequestPositionIsTruncated) {
    step(0.0f, 100.9f, 99.9f);
    step(3.0f, 100.9f, 99.9f);
    ASSERT_EQ(m_requests.size(), 1u);
    // Rounding would give (101, 100).
    EXPECT_EQ(m_requests[0]->position, zorva::math::Point2<int>(100, 99));
}

TEST_F(ObjsTooltipsManagerTest, TheCursorMayWanderAsFarAsTheHideDistance) {
    apple_shown();
    step(14.0f, 112, 116); // 12 and 16: exactly 20 away
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{}));
    step(15.0f, 100, 120);
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{}));
    // The distance is now 20.01 from (100, 100), where the tooltip was asked for. From the
    // previous step the cursor moved just 0.01, so the measure is not taken step by step.
    step(16.0f, 100, 120.01f);
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{0}));
    EXPECT_EQ(attended(), "");
    EXPECT_EQ(m_requests.size(), 1u);
}

TEST_F(ObjsTooltipsManagerTest, AnotherObjectHidesAtOnceAndShowsAfterANewRest) {
    apple_shown();
    step(13.5f, 300, 100);
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{0}));
    EXPECT_EQ(m_requests.size(), 1u);
    // The rest on the pear began at 13.5, so 16.0 is 2.5 seconds in and 16.5 completes the 3. The
    // time spent on the apple does not count.
    step(16.0f, 300, 100);
    EXPECT_EQ(m_requests.size(), 1u);
    step(16.5f, 300, 100);
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[1]->title_key, "pear_title");
    // Onto empty space: hidden.
    step(17.0f, 900, 500);
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{0, 1}));
}

TEST_F(ObjsTooltipsManagerTest, AnObjectWithItsOwnTooltipNeverGetsOne) {
    EXPECT_TRUE(logic::has_tooltip_reaction(*m_lamp));
    EXPECT_FALSE(logic::has_tooltip_reaction(*m_apple));
    step(0.0f, 700, 100);
    step(10.0f, 700, 100);
    // A bad click, which shows other titled objects' tooltips at once, makes no request for the
    // lamp either.
    bad_click(700, 100);
    EXPECT_TRUE(m_requests.empty());
    // A bad click on it still hides another object's tooltip.
    apple_shown();
    bad_click(700, 100);
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{0}));
    EXPECT_EQ(m_requests.size(), 1u);
    // A state outside the kind's list has no reactions.
    m_lamp->set_state(5, false);
    EXPECT_FALSE(logic::has_tooltip_reaction(*m_lamp));
}

TEST_F(ObjsTooltipsManagerTest, ABadClickShowsTheClickedObjectsTooltipAtOnce) {
    apple_shown();
    // Still the apple and 10 away from the request, so the tooltip stays and is not asked for
    // again.
    bad_click(110, 100);
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{}));
    EXPECT_EQ(m_requests.size(), 1u);
    // Hiding the apple's tooltip and asking for the pear's happen within this one click, without a
    // rest.
    bad_click(300, 100);
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{0}));
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_requests[1]->title_key, "pear_title");
    EXPECT_EQ(m_requests[1]->position, zorva::math::Point2<int>(300, 100));
    // A click on empty space hides the tooltip and leaves no object attended.
    bad_click(900, 500);
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{0, 1}));
    EXPECT_EQ(attended(), "");
    EXPECT_EQ(m_requests.size(), 2u);
}

TEST_F(ObjsTooltipsManagerTest, AnExpiredTooltipIsAskedForAgainWhileTheCursorRests) {
    apple_shown();
    // Held weakly, so the test does not keep the callback alive and can see it go when the next
    // request replaces it.
    const std::weak_ptr<logic::TooltipExpiredCallback> first = m_requests[0]->expired_callback;
    (*first.lock())();
    EXPECT_EQ(attended(), "");
    // Just 0.1 seconds after the last step the request is repeated: an expiry does not start a new
    // rest while the cursor stays.
    step(13.1f, 100, 100);
    ASSERT_EQ(m_requests.size(), 2u);
    // Only the last request's callback is alive.
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(m_requests[1]->expired_callback.expired());
}

TEST_F(ObjsTooltipsManagerTest, AnUntitledObjectIsAttendedWithoutARequest) {
    step(0.0f, 500, 100);
    step(3.0f, 500, 100);
    EXPECT_TRUE(m_requests.empty());
    // The rest makes the leaf the attended object as usual; its empty title just keeps the request
    // from being sent.
    EXPECT_EQ(attended(), "leaf");
    // Measured from where the manager met it, a small move keeps it attended.
    step(4.0f, 505, 100);
    EXPECT_EQ(attended(), "leaf");
    EXPECT_EQ(m_hidden, (std::set<std::size_t>{}));
    step(8.0f, 505, 100);
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(ObjsTooltipsManagerTest, TheTooltipOfAnObjectThatWentIsHiddenOnce) {
    apple_shown();
    // The object is taken out of the game's list directly, and then the fixture's own reference is
    // dropped, so the manager is left with an object that is gone.
    auto& objs = logic::GameTestAccess::objs(*m_game);
    std::erase(objs, std::static_pointer_cast<logic::Obj>(m_apple));
    m_apple->detach();
    m_apple.reset();
    step(13.5f, 100, 100);
    EXPECT_EQ(m_hide_calls, 1);
    // Later steps at the same place must not call the hide callback again, so the count stays at
    // 1.
    step(14.0f, 100, 100);
    step(20.0f, 100, 100);
    EXPECT_EQ(m_hide_calls, 1);
    EXPECT_EQ(m_requests.size(), 1u);
}

TEST_F(ObjsTooltipsManagerTest, NothingOfTheStateIsSaved) {
    apple_shown();
    // The record is taken while a tooltip is shown, and the object read back from it attends
    // nothing.
    EXPECT_EQ(tasks_test::record_body(*m_tooltips), std::string(2, '\0'));
    auto back = tasks_test::shared_round_trip(m_tooltips);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tooltip_obj().lock(), nullptr);
    // Copying differs from saving: the copy does take over the attended object.
    auto copy = std::make_shared<ObjsTooltipsManager>(*m_tooltips);
    EXPECT_EQ(copy->tooltip_obj().lock(), m_apple);
    // The shown tooltip's expiry reaches the manager that asked for it, never a copy that
    // outlives it.
    const std::weak_ptr<logic::TooltipExpiredCallback> expired = m_requests[0]->expired_callback;
    // The game's reference goes first and the fixture's last, which destroys the manager while the
    // copy still lives. The expiry callback has to go with the original.
    m_game->remove_obj(m_tooltips.get());
    drop_marked();
    m_tooltips.reset();
    EXPECT_TRUE(expired.expired());
}

} // namespace
