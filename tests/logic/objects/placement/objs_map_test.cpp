// The object map over a game with one window of 800 x 600 and two planes, the second moved left
// by 100: which objects a point finds, in which order, and what the map keeps between steps.
#include "logic/actions/action_kinds.h"
#include "logic/objects/objs_fixture.h"
#include "logic/objects/records_fixture.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/rect_index_containing.h"
#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;
using logic::StaticObj;
using logic::TakingRegionType;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;

TEST(RectIndexContaining, TheFirstRectangleHoldingThePointEdgesIncluded) {
    std::vector<logic::Game::WindowRect> rects = {{0, 0, 800, 600}, {700, 0, 400, 600}};
    struct Case {
        Point point;
        int index;
    };
    for (const Case& c : {Case{{0, 0}, 0}, Case{{800, 600}, 0}, Case{{750, 300}, 0},
                          Case{{800.5f, 300}, 1}, Case{{1100, 600}, 1}, Case{{1100.5f, 0}, -1},
                          Case{{-0.5f, 0}, -1}, Case{{0, 600.5f}, -1}})
        EXPECT_EQ(logic::rect_index_containing(rects, c.point), c.index)
            << c.point.x << ", " << c.point.y;
    EXPECT_EQ(logic::rect_index_containing({}, {0, 0}), -1);
}

class ObjsMapTest : public logic_test::ObjsTest {
protected:
    // A static object of a kind of its own, whose one presentation is taken as given; its shape
    // covers the box with boxes and pixels alike.
    std::shared_ptr<StaticObj> object(const std::string& name, const Box& box, int level,
                                      int plane = 0,
                                      TakingRegionType type = TakingRegionType::take_by_image) {
        static_kind(name, {name});
        presentation(name).taking_region_type = type;
        auto obj = add<StaticObj>(name, at(level, plane));
        shape(*obj).place(box);
        return obj;
    }
    // Hit only through its visible box: a candidate of the square, never a pixel hit.
    std::shared_ptr<StaticObj> near_object(const std::string& name, const Box& box, int level,
                                           int plane = 0) {
        auto obj = object(name, box, level, plane, TakingRegionType::take_by_image_box);
        shape(*obj).m_pixels = {};
        return obj;
    }

    static std::vector<std::string> names(const logic::ObjsMap::SearchResult& result) {
        std::vector<std::string> texts;
        for (const auto& entry : result) {
            auto obj = entry.lock();
            texts.push_back(obj ? obj->obj_data_id().str() : "(expired)");
        }
        return texts;
    }
    std::vector<std::string> found(const Point& point) {
        return names(m_game->objs_map().find(*m_game, point));
    }
    std::string topmost(const Point& point) {
        auto obj = m_game->objs_map().find_obj(*m_game, point).lock();
        return obj ? obj->obj_data_id().str() : "";
    }
    Box obj_box(const logic::MaterialObj& obj) { return m_game->objs_map().obj_box(obj); }
};

TEST_F(ObjsMapTest, TheWindowsEdgesBelongToIt) {
    object("corner", {790, 590, 810, 610}, 0);
    update_map();
    EXPECT_EQ(topmost({800, 600}), "corner");
    EXPECT_EQ(found({800, 600}), std::vector<std::string>{"corner"});
    EXPECT_EQ(topmost({800.5f, 600}), "");
}

TEST_F(ObjsMapTest, APointOnTheLeftOrTopEdgeHitsTheRightOrBottomEdgeDoesNot) {
    object("tile", {10, 20, 13, 23}, 0);
    update_map();
    struct Case {
        Point point;
        const char* topmost;
    };
    for (const Case& c : {Case{{10, 20}, "tile"}, Case{{10, 22}, "tile"}, Case{{12, 20}, "tile"},
                          Case{{12.5f, 22.5f}, "tile"}, Case{{13, 21}, ""}, Case{{11, 23}, ""},
                          Case{{9.999f, 21}, ""}})
        EXPECT_EQ(topmost(c.point), c.topmost) << c.point.x << ", " << c.point.y;
}

TEST_F(ObjsMapTest, ABoxThatOnlyTouchesTheSquareIsNotVisited) {
    // Filed under its taking box, which equals its picture here; a visited take_by_box object
    // is always a candidate.
    for (auto [name, left] : {std::pair{"touching", 102.5f}, std::pair{"reaching", 102.4f}}) {
        auto obj = object(name, {left, 90, left + 10, 110}, 0, 0, TakingRegionType::take_by_box);
        presentation(name).taking_box = {0, 0, 10, 20};
        shape(*obj).m_pixels = {};
    }
    update_map();
    EXPECT_EQ(found({100, 100}), std::vector<std::string>{"reaching"});
    EXPECT_EQ(m_log.text(), "");
}

TEST_F(ObjsMapTest, TheHigherLevelWinsTheExactHitAndOfEqualOnesTheFirstVisited) {
    object("low", {0, 0, 50, 50}, 2);
    object("high", {0, 0, 50, 50}, 3);
    object("first", {100, 0, 150, 50}, 2);
    object("second", {100, 0, 150, 50}, 2);
    update_map();
    EXPECT_EQ(topmost({10, 10}), "high");
    EXPECT_EQ(topmost({110, 10}), "first");
}

TEST_F(ObjsMapTest, APictureUnderACornerOfTheSquareIsNearButNotHit) {
    // The square around (100, 100) reaches to 102.5; the picture begins at 102.
    object("corner", {102, 102, 120, 120}, 0);
    update_map();
    EXPECT_EQ(found({100, 100}), std::vector<std::string>{"corner"});
    EXPECT_EQ(topmost({100, 100}), "");
}

TEST_F(ObjsMapTest, ATakingBoxAwayFromThePictureIsStillACandidate) {
    // The picture is at (200, 200)-(220, 220); the taking box is moved back onto the click.
    object("far", {200, 200, 220, 220}, 0, 0, TakingRegionType::take_by_box);
    presentation("far").taking_box = {-110, -110, -100, -100};
    update_map();
    EXPECT_EQ(obj_box(*m_game->objs_map().find(*m_game, {100, 100}).at(0).lock()),
              Box(95, 95, 105, 105));
    EXPECT_EQ(found({100, 100}), std::vector<std::string>{"far"});
    EXPECT_TRUE(logged("EXPECT: intersecting(obj->shape()->visible_box(), m_box_for_intersection)"))
        << m_log.text();
}

TEST_F(ObjsMapTest, CandidatesFollowTheExactHitsLevel) {
    object("hit5", {0, 0, 50, 50}, 5);
    near_object("near4", {0, 0, 50, 50}, 4);
    near_object("near6", {0, 0, 50, 50}, 6);
    near_object("near5a", {0, 0, 50, 50}, 5);
    near_object("near5b", {0, 0, 50, 50}, 5);
    update_map();
    // Highest level first; within a level the last visited first, the exact hit last.
    EXPECT_EQ(found({10, 10}), (std::vector<std::string>{"near6", "near5b", "near5a", "hit5"}));
    EXPECT_EQ(topmost({10, 10}), "hit5");
    // Off the picture, whose corner still reaches the square: nothing is dropped, and the
    // picture is one more candidate at its level.
    EXPECT_EQ(found({51, 51}),
              (std::vector<std::string>{"near6", "near5b", "near5a", "hit5", "near4"}));
    EXPECT_EQ(found({60, 60}), std::vector<std::string>{});
}

TEST_F(ObjsMapTest, AnExactHitOnTheFirstPlaneHidesTheSecond) {
    // Both planes' objects lie under the same draw position; the second plane's are filed 100
    // further right in its own coordinates.
    object("hit_p0", {0, 0, 50, 50}, 1, 0);
    auto near_p1 = near_object("near_p1", {0, 0, 50, 50}, 9, 1);
    near_object("near_p0", {100, 0, 150, 50}, 1, 0);
    near_object("far_p1", {100, 0, 150, 50}, 9, 1);
    update_map();
    EXPECT_EQ(obj_box(*near_p1), Box(100, 0, 150, 50));
    EXPECT_EQ(found({10, 10}), std::vector<std::string>{"hit_p0"});
    EXPECT_EQ(topmost({10, 10}), "hit_p0");
    EXPECT_EQ(found({110, 10}), (std::vector<std::string>{"near_p0", "far_p1"}));
}

TEST_F(ObjsMapTest, AListenerForbiddingTheSearchEmptiesThatPointForTheStep) {
    object("apple", {0, 0, 50, 50}, 0);
    update_map();
    int asked = 0;
    bool allowed = false;
    m_creator.sender().connect(logic::k_point_search_allowed, [&](logic::GameAction& action) {
        ++asked;
        auto payload = action.data<logic::GameActionData_Value<std::pair<Point, bool>>>();
        ASSERT_TRUE(payload);
        if (payload->value.first == Point(10, 10))
            payload->value.second = allowed;
    });
    EXPECT_EQ(found({10, 10}), std::vector<std::string>{});
    EXPECT_EQ(topmost({10, 10}), "");
    EXPECT_EQ(m_game->objs_map().find(*m_game, {10, 10}, false).size(), 0u);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(found({20, 20}), std::vector<std::string>{"apple"});
    EXPECT_EQ(asked, 2);

    allowed = true;
    EXPECT_EQ(topmost({10, 10}), "");
    update_map();
    EXPECT_EQ(topmost({10, 10}), "apple");
    EXPECT_EQ(asked, 3);
}

TEST_F(ObjsMapTest, OnlyAMovedObjectIsFiledAgain) {
    // Of two equal exact hits the first visited wins; a re-filed entry goes after its equals.
    auto first = object("first", {0, 0, 50, 50}, 2);
    object("second", {0, 0, 50, 50}, 2);
    update_map();
    update_map();
    EXPECT_EQ(topmost({10, 10}), "first");

    shape(*first).place({0.25f, 0, 50.25f, 50});
    update_map();
    EXPECT_EQ(obj_box(*first), Box(0.25f, 0, 50.25f, 50));
    shape(*first).place({0, 0, 50, 50});
    update_map();
    EXPECT_EQ(topmost({10, 10}), "second");
}

TEST_F(ObjsMapTest, AnswersHoldForTheStep) {
    auto apple = object("apple", {0, 0, 50, 50}, 0);
    update_map();
    EXPECT_EQ(topmost({10, 10}), "apple");
    EXPECT_EQ(found({10, 10}), std::vector<std::string>{"apple"});
    shape(*apple).place({500, 500, 550, 550});
    EXPECT_EQ(topmost({10, 10}), "apple");
    EXPECT_EQ(found({10, 10}), std::vector<std::string>{"apple"});
    // Keys are exact points: a point a little apart is asked anew.
    EXPECT_EQ(topmost({10.001f, 10}), "");
    update_map();
    EXPECT_EQ(topmost({10, 10}), "");
    EXPECT_EQ(topmost({510, 510}), "apple");
}

TEST_F(ObjsMapTest, AfterClearingNothingIsFoundUntilTheNextUpdate) {
    auto apple = object("apple", {0, 0, 50, 50}, 0);
    update_map();
    EXPECT_EQ(topmost({10, 10}), "apple");
    m_game->objs_map().clear();
    EXPECT_EQ(topmost({10, 10}), "");
    EXPECT_EQ(found({10, 10}), std::vector<std::string>{});
    EXPECT_EQ(obj_box(*apple), Box());
    update_map();
    EXPECT_EQ(topmost({10, 10}), "apple");
}

TEST_F(ObjsMapTest, ObjectsThatCannotBeFiledAreNotFound) {
    auto unfiled = std::make_shared<StaticObj>();
    EXPECT_EQ(obj_box(*unfiled), Box());

    // A damaged marking: a window and a plane the game does not have, a negative plane.
    auto huge = object("huge_window", {0, 0, 50, 50}, 0, 0);
    huge->set_position(logic::Position(2000000000, 0, {0, 0}, 0, true));
    object("huge_plane", {0, 0, 50, 50}, 0, 7);
    object("no_plane", {0, 0, 50, 50}, 0, -1);
    object("flat", {0, 0, 50, 0}, 0);
    auto unplaced = object("unplaced", {100, 0, 150, 50}, 0);
    unplaced->set_position(logic::Position(0, 0, {0, 0}, 0, false));
    update_map();
    EXPECT_EQ(found({10, 10}), std::vector<std::string>{});
    EXPECT_EQ(topmost({10, 10}), "");
    EXPECT_EQ(obj_box(*huge), Box());
    // Filed, since its box is there, but never hit while it is not placed.
    EXPECT_EQ(obj_box(*unplaced), Box(100, 0, 150, 50));
    EXPECT_EQ(topmost({110, 10}), "");
}

// Updates over the same list find the placements by their place in it; one that is dropped and
// filed again on later updates must not leave a stale placement behind.
TEST_F(ObjsMapTest, AnObjectLeavingAndRejoiningTheIndexIsFiledAfresh) {
    object("left", {0, 0, 50, 50}, 0);
    auto middle = object("middle", {100, 0, 150, 50}, 0);
    object("right", {200, 0, 250, 50}, 0);
    update_map();
    update_map();
    middle->set_position(logic::Position(2000000000, 0, {0, 0}, 0, true));
    update_map();
    EXPECT_EQ(obj_box(*middle), Box());
    EXPECT_EQ(topmost({110, 10}), "");
    update_map();
    middle->set_position(at(0, 0));
    update_map();
    update_map();
    EXPECT_EQ(obj_box(*middle), Box(100, 0, 150, 50));
    EXPECT_EQ(topmost({10, 10}), "left");
    EXPECT_EQ(topmost({110, 10}), "middle");
    EXPECT_EQ(topmost({210, 10}), "right");
}

TEST_F(ObjsMapTest, AnObjectWithoutPresentationIsLeftOut) {
    auto ghost = object("ghost", {0, 0, 50, 50}, 0);
    m_manager->data()->presentations.clear();
    update_map();
    EXPECT_TRUE(logged("EXPECT: presentation_data")) << m_log.text();
    EXPECT_EQ(obj_box(*ghost), Box());
    EXPECT_EQ(topmost({10, 10}), "");
}

TEST_F(ObjsMapTest, AnObjectMarkedForRemovalIsNotOfferedAgainInTheSameStep) {
    auto apple = object("apple", {0, 0, 50, 50}, 0);
    object("below", {0, 0, 50, 50}, -1);
    update_map();
    EXPECT_EQ(topmost({10, 10}), "apple");
    EXPECT_EQ(found({10, 10}), std::vector<std::string>{"apple"});
    // Taken: it stays listed until the sweep, but a second click must not find it, neither in
    // the answers kept for the step nor in a new search.
    m_game->remove_obj(apple.get());
    EXPECT_EQ(topmost({10, 10}), "");
    EXPECT_EQ(found({10, 10}), std::vector<std::string>{});
    EXPECT_EQ(found({20, 20}), std::vector<std::string>{"below"});
    EXPECT_EQ(topmost({20, 20}), "below");
}

TEST_F(ObjsMapTest, TheSearchSquaresSideIsASetting) {
    // A picture whose corner is 4 from the click on each axis: outside a square of 5, inside 10.
    near_object("near", {104, 104, 150, 150}, 0);
    update_map();
    EXPECT_EQ(found({100, 100}), std::vector<std::string>{});
    zorva::lumo::app_config().set("game/@objs_box_search_size", 10.0f);
    zorva::lumo::app_config().sync_values();
    update_map();
    EXPECT_EQ(found({100, 100}), std::vector<std::string>{"near"});
    zorva::lumo::app_config().set("game/@objs_box_search_size", 5.0f);
    zorva::lumo::app_config().sync_values();
}

TEST_F(ObjsMapTest, TheRecordIsOneByteAndReadingClears) {
    object("apple", {0, 0, 50, 50}, 0);
    update_map();
    zorva::io::MemBuf buffer;
    zorva::io::OStream out(&buffer);
    m_game->objs_map().write(out);
    EXPECT_EQ(zorva::testing::contents(buffer), logic_test::byte(0));

    zorva::io::MemBuf input;
    zorva::testing::fill(input, logic_test::byte(7));
    zorva::io::IStream in(&input);
    EXPECT_EQ(topmost({10, 10}), "apple");
    m_game->objs_map().read(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(topmost({10, 10}), "");
}

} // namespace
