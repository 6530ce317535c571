// Carrying an object to its place: the catch and its three falses, clicks and long presses,
// the drop radius, the placement, the return flight and the owed true values, the click answer,
// the cursor, what a save, a removal and a lost object do to a carry, and the record.
#include "logic/actions/action_kinds.h"
#include "logic/tasks/managers/place_fixture.h"

#include "lib/motion/Motion1D.h"
#include "lib/motion/MotionParams.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/game/obj_refs.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/managers/TaskPlaceObjManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace logic = zorva::game::logic;

using namespace place_test;
using logic::TaskPlaceObjManager;

// Plays whole carries against TaskPlaceObjManager: a press catches the vase, updates move it with
// the cursor, and a second press or a late release drops it. A drop within 25 of the shelf's point
// places it; any other starts a flight home. The manager sends three false values at the catch and
// owes the matching true ones afterwards, which the tests read as text lines through
// movement_since(). Further fixtures cover managers read from a record and those the game creates
// from element pairs. The constant is the level of an object being carried or flying back.
constexpr std::int32_t k_carried = 499999999;

class PlaceObjManager : public PlaceTest {
protected:
    // The log is restarted last, so expects() in a test lists what the test itself caused and
    // nothing from building the scene.
    void SetUp() override {
        PlaceTest::SetUp();
        // The vase stands at (100, 100); its picture covers the upper left of the window. The
        // shelf's place is (300, 200), hidden until the vase is put there.
        m_vase = put_at("vase", {100, 100}, 3, true, {0, 0, 400, 300});
        m_shelf = put_at("shelf", {300, 200}, 2, false, {280, 180, 320, 220});
        m_manager = std::make_shared<TaskPlaceObjManager>(m_vase, m_shelf);
        m_game->add_obj(m_manager);
        update_map();
        record_movement();
        m_seen = 0;
        m_log = zorva::testing::LogCapture();
    }

    // Hides the base class's step, so a test with another object list has to call PlaceTest::step
    // by its full name. The objects update before the manager.
    void step(float dt = 0.032f) { PlaceTest::step({m_vase, m_shelf, m_manager}, dt); }

    // Caught with the cursor on the vase's point, so it follows the cursor exactly.
    void catch_vase() {
        // Pressing on the vase's own point makes the grab offset zero, so later cursor positions
        // are also the vase's positions.
        press(m_vase->position().m_point);
        step();
        release(); // a short click: it stays on the cursor
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(m_manager->obj_catched());
    }
    // Carried to the point and put down there with a second press.
    void drop_at(const Point& point) {
        // The step comes before the press so that the vase has followed the cursor to the point.
        // The press itself ends the carry, so no release follows.
        m_creator.cursor = point;
        step();
        press(point);
    }

    // Gives one level for each position, so comparing with a list of one also checks that the
    // object has a single position.
    std::vector<std::int32_t> levels(logic::MaterialObj& obj) {
        std::vector<std::int32_t> out;
        obj.for_each_position([&](logic::Position& p) { out.push_back(p.m_level); });
        return out;
    }

    std::shared_ptr<logic::StaticObj> m_vase;
    std::shared_ptr<logic::StaticObj> m_shelf;
    std::shared_ptr<TaskPlaceObjManager> m_manager;
    std::size_t m_seen = 0; // movement lines already looked at
};

TEST_F(PlaceObjManager, APressOnTheObjectCatchesItAndSendsTheThreeFalses) {
    press({105, 103});
    EXPECT_TRUE(m_manager->obj_catched());
    EXPECT_EQ(movement_since(m_seen),
              (std::vector<std::string>{"91 false", "92 false", "93 false"}));
    EXPECT_EQ(levels(*m_vase), std::vector<std::int32_t>{k_carried});
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

TEST_F(PlaceObjManager, PressesElsewhereOrDuringTheReturnChangeNothing) {
    press({600, 500});
    EXPECT_FALSE(m_manager->obj_catched());
    EXPECT_TRUE(m_movement.empty());
    EXPECT_EQ(m_vase->position().m_level, 3);

    catch_vase();
    // (150, 120) is 150 and 80 away from the shelf's (300, 200), a distance of 170, so the drop
    // misses and the flight home begins.
    drop_at({150, 120});
    ASSERT_TRUE(m_manager->obj_returning());
    step();
    movement_since(m_seen);
    press({120, 110});
    EXPECT_FALSE(m_manager->obj_catched());
    EXPECT_TRUE(m_manager->obj_returning());
    EXPECT_TRUE(movement_since(m_seen).empty());
}

TEST_F(PlaceObjManager, AShortClickCarriesTheObjectAtItsGrabOffsetUntilTheNextPress) {
    press({105, 103}); // 5 right of and 3 below the vase's point
    step();
    m_creator.cursor = {110, 108}; // within 10 of the catch
    step();
    release();
    EXPECT_TRUE(m_manager->obj_catched());
    m_creator.cursor = {205, 153};
    step();
    // The offset (5, 3) from the first press is kept: (205, 153) less (5, 3) gives (200, 150).
    EXPECT_EQ(m_vase->position().m_point, (Point{200, 150}));
    press({205, 153});
    EXPECT_FALSE(m_manager->obj_catched());
    release(); // finds it dropped
    EXPECT_FALSE(m_manager->obj_catched());
}

TEST_F(PlaceObjManager, AReleaseAfterALongPressDrops) {
    press({105, 103});
    step();
    // The cursor never moves, so it is the time held, 0.672 s with the step above, that makes this
    // release a drop and not the end of a short click.
    for (int i = 0; i < 20; ++i) // 0.64 s
        step();
    release();
    EXPECT_FALSE(m_manager->obj_catched());
}

TEST_F(PlaceObjManager, ADropExactlyOnTheRadiusIsAPlacement) {
    struct Case {
        Point drop;
        bool placed;
    };
    // 15² + 20² = 25²: the edge itself counts.
    for (const Case& c :
         {Case{{315, 220}, true}, Case{{315, 220.01f}, false}, Case{{300, 200}, true},
          Case{{285, 180}, true}, Case{{326, 200}, false}}) {
        SCOPED_TRACE(std::to_string(c.drop.x) + "," + std::to_string(c.drop.y));
        // A placement marks the vase and the manager for removal, so each case needs a fresh
        // scene. Calling TearDown before SetUp keeps both paired with the calls gtest makes around
        // the test.
        TearDown();
        SetUp();
        catch_vase();
        movement_since(m_seen);
        drop_at(c.drop);
        EXPECT_FALSE(m_manager->obj_catched());
        // (315, 220.01) gives 225 + 400.4001 = 625.4001, just over 625, and flies back. A miss
        // sends nothing at the press; its owed values follow with the updates.
        EXPECT_EQ(movement_since(m_seen),
                  c.placed ? std::vector<std::string>{"75"} : std::vector<std::string>{});
        EXPECT_EQ(m_manager->obj_returning(), !c.placed);
        EXPECT_EQ(m_shelf->position().m_placed, c.placed);
        EXPECT_EQ(m_game->marked_for_removal(m_vase.get()), c.placed);
        EXPECT_EQ(m_game->marked_for_removal(m_manager.get()), c.placed);
    }
}

TEST_F(PlaceObjManager, APlacementNamesBothObjectsAndOwesNinetyOneUntilTheManagerLeaves) {
    std::shared_ptr<logic::GameActionData_ObjPlaced> placed;
    m_creator.sender().connect(logic::k_obj_placed, [&](logic::GameAction& action) {
        placed = action.data<logic::GameActionData_ObjPlaced>();
    });
    catch_vase();
    movement_since(m_seen);
    drop_at({300, 200});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->obj_moving.lock(), m_vase);
    EXPECT_EQ(placed->obj_appear.lock(), m_shelf);
    EXPECT_TRUE(expects().empty()) << m_log.messages();

    movement_since(m_seen);
    // The first update after the drop pays 93 and 92 at once, while 91 waits for its time or for
    // the manager's leaving.
    step();
    EXPECT_EQ(movement_since(m_seen), (std::vector<std::string>{"93 true", "92 true"}));
    m_manager->detach(); // the sweep lets it go
    EXPECT_EQ(movement_since(m_seen), std::vector<std::string>{"91 true"});
}

TEST_F(PlaceObjManager, AnAppearObjectOfSeveralPositionsIsReportedAndStillShown) {
    auto holder = put_at("door", {0, 0}, 0, true, {});
    // Both positions lie at the same point, so the drop is on target whichever is used, and only
    // their number breaks the rule.
    m_shelf->set_parent(holder, {logic::Position(0, 0, {300, 200}, 2, false),
                                 logic::Position(0, 0, {300, 200}, 2, false)});
    catch_vase();
    drop_at({300, 200});
    EXPECT_EQ(expects(),
              std::vector<std::string>{"obj_appear_.all_possible_positions().size() == 1"});
    EXPECT_TRUE(m_shelf->position().m_placed);
    EXPECT_EQ(m_movement.back(), "75");
}

TEST_F(PlaceObjManager, AFailedDropFliesBackOnTheLineAndOwesItsTruesInOrder) {
    catch_vase();
    movement_since(m_seen);
    // The drop shares its y with the home point, so only x changes in flight.
    drop_at({200, 100});
    ASSERT_TRUE(m_manager->obj_returning());
    const float dropped_at = m_game->game_time();

    // The same motion the manager runs, from the skin's parameters.
    zorva::game::lib::Motion1D motion;
    // Runs from 0 to 1 as the share of the way home. The numbers repeat moving_params in
    // common_skin_text() and must change with them.
    motion.start(0, 1, zorva::game::lib::MotionParams(20, 4, 20));
    int steps = 0;
    // The bound of 1000 steps, 32 s of game time, ends the loop if the flight never does.
    while (m_manager->obj_returning() && steps < 1000) {
        step();
        motion.update(0.032f);
        ++steps;
        if (steps == 1) {
            EXPECT_EQ(movement_since(m_seen), (std::vector<std::string>{"93 true", "92 true"}));
        }
        // On the landing step the vase already has its old level and point back, so the checks for
        // a flying object no longer apply.
        if (!m_manager->obj_returning())
            break;
        EXPECT_EQ(levels(*m_vase), std::vector<std::int32_t>{k_carried});
        EXPECT_EQ(m_vase->position().m_point,
                  (Point{200.0f + (100.0f - 200.0f) * motion.value(), 100.0f}));
    }
    ASSERT_FALSE(m_manager->obj_returning());
    EXPECT_TRUE(motion.complete());
    EXPECT_EQ(levels(*m_vase), std::vector<std::int32_t>{3});
    EXPECT_EQ(m_vase->position().m_point, (Point{100, 100}));
    EXPECT_TRUE(expects().empty()) << m_log.messages(); // no record left over or missing

    // 91 waits two seconds of play after the drop.
    const float before = dropped_at + 1.99f - m_game->game_time();
    if (before > 0)
        step(before);
    EXPECT_LT(m_game->game_time(), dropped_at + 2.0f);
    EXPECT_TRUE(movement_since(m_seen).empty());
    // The step is sized to land on exactly 2 s, which shows that reaching the limit is enough to
    // send 91; the step after it shows that it is sent once.
    step((dropped_at + 2.0f) - m_game->game_time());
    EXPECT_EQ(m_game->game_time(), dropped_at + 2.0f);
    EXPECT_EQ(movement_since(m_seen), std::vector<std::string>{"91 true"});
    step();
    EXPECT_TRUE(movement_since(m_seen).empty());
}

TEST_F(PlaceObjManager, TheClickOnTheCaughtObjectIsHandled) {
    EXPECT_FALSE(click_answer(*m_vase)); // not caught
    catch_vase();
    EXPECT_TRUE(click_answer(*m_vase));
    EXPECT_FALSE(click_answer(*m_shelf)); // another object
}

TEST_F(PlaceObjManager, TheCursorDragsAfterEveryUpdateWhileCaught) {
    catch_vase();
    for (int i = 0; i < 3; ++i) {
        // Resetting the id each time proves that the manager sets it again in every update and
        // does not rely on an earlier one.
        m_game->set_cursor_id("pointer"); // as every game step begins
        step();
        EXPECT_EQ(m_game->cursor_id(), "dragging");
    }
    drop_at({200, 100});
    m_game->set_cursor_id("pointer");
    step();
    EXPECT_EQ(m_game->cursor_id(), "pointer");
}

TEST_F(PlaceObjManager, AManagerLeavingWhileCaughtSendsEachOwedTrueOnce) {
    catch_vase();
    movement_since(m_seen);
    // Detaching cuts the wait for 91 short: all three owed values go out at once, in the order 93,
    // 92, 91.
    m_manager->detach();
    EXPECT_EQ(movement_since(m_seen), (std::vector<std::string>{"93 true", "92 true", "91 true"}));
    // Gone: it hears no more presses.
    press({100, 100});
    EXPECT_TRUE(movement_since(m_seen).empty());
}

TEST_F(PlaceObjManager, AMovingObjectLeavingWhileCaughtEndsTheCatch) {
    catch_vase();
    movement_since(m_seen);
    auto& objs = logic::GameTestAccess::objs(*m_game);
    // Takes the vase out of the game's list by hand; with the fixture's own reference dropped as
    // well, the manager's weak reference expires in the middle of the carry.
    objs.erase(std::find(objs.begin(), objs.end(), m_vase));
    m_vase->detach();
    m_vase.reset();
    m_game->set_cursor_id("pointer");
    // m_vase is null by now and step() calls update through each pointer it gets, so only the
    // manager is passed.
    PlaceTest::step({m_manager});
    EXPECT_FALSE(m_manager->obj_catched());
    EXPECT_EQ(m_game->cursor_id(), "pointer");
    EXPECT_EQ(movement_since(m_seen), (std::vector<std::string>{"93 true", "92 true", "91 true"}));
    m_log = zorva::testing::LogCapture();
    PlaceTest::step({m_manager});
    EXPECT_TRUE(movement_since(m_seen).empty());
    // The first update closed the carry; a later one reports the lost object and sends nothing
    // more.
    EXPECT_EQ(expects(), std::vector<std::string>{"!m_obj_moving.expired()"});
}

TEST_F(PlaceObjManager, BeforeASaveACarriedOrReturningObjectGoesHome) {
    for (bool returning : {false, true}) {
        SCOPED_TRACE(returning);
        TearDown();
        SetUp();
        catch_vase();
        m_creator.cursor = {250, 40};
        step();
        if (returning) {
            press({250, 40});
            step();
            ASSERT_TRUE(m_manager->obj_returning());
        }
        // Without this check the test would also pass for a vase that had never left home.
        ASSERT_NE(m_vase->position().m_point, (Point{100, 100}));
        logic::GameTestAccess::impl(*m_game).put_back_carried_objs();
        EXPECT_FALSE(m_manager->obj_catched());
        EXPECT_FALSE(m_manager->obj_returning());
        EXPECT_EQ(levels(*m_vase), std::vector<std::int32_t>{3});
        EXPECT_EQ(m_vase->position().m_point, (Point{100, 100}));
        EXPECT_TRUE(expects().empty()) << m_log.messages();
    }
}

TEST_F(PlaceObjManager, AGameSavedWhileTheObjectIsCarriedKeepsItAtHome) {
    catch_vase();
    m_creator.cursor = {250, 40};
    step();
    ASSERT_EQ(levels(*m_vase), std::vector<std::int32_t>{k_carried});
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        // Writing puts the vase home in the running game too, which is why the manager holds
        // nothing at the end of the test.
        m_game->write(out);
        ASSERT_TRUE(out.good());
    }
    logic::Game read;
    {
        zorva::io::IStream in(&buffer);
        read.read(in);
        ASSERT_TRUE(in.good());
    }
    std::shared_ptr<logic::MaterialObj> vase;
    for (const auto& obj : logic::GameTestAccess::objs(read))
        if (auto material = std::dynamic_pointer_cast<logic::MaterialObj>(obj))
            if (material->obj_data_id() == zorva::BasicStrDup("vase"))
                vase = material;
    ASSERT_NE(vase, nullptr);
    EXPECT_EQ(levels(*vase), std::vector<std::int32_t>{3});
    EXPECT_EQ(vase->position().m_point, (Point{100, 100}));
    EXPECT_FALSE(m_manager->obj_catched());
}

TEST_F(PlaceObjManager, InTheGamesStepsAPlacementLeavesAtTheSweepWithItsOwedTrues) {
    logic::GameTestAccess::created(*m_game) = true;
    record_kinds({logic::k_bad_click});
    // The desktop sends 27, then hands the click to the game: the click on the carried object
    // is its own, never a bad click.
    press({100, 100});
    m_game->on_click();
    ASSERT_TRUE(m_manager->obj_catched());
    EXPECT_TRUE(m_kinds.empty()); // no bad click
    m_game->update(0.032f);
    release();
    for (int i = 0; i < 3; ++i) {
        // The cursor goes from 300 to 290 and 280 after the release, so the carry goes on with the
        // button up, as after any short click.
        m_creator.cursor = {300.0f - 10 * i, 200};
        m_game->update(0.032f);
        EXPECT_EQ(m_game->cursor_id(), "dragging");
    }
    movement_since(m_seen);
    m_creator.cursor = {300, 200};
    m_game->update(0.032f);
    press({300, 200});
    EXPECT_EQ(movement_since(m_seen), std::vector<std::string>{"75"});

    std::weak_ptr<TaskPlaceObjManager> manager = m_manager;
    std::weak_ptr<logic::StaticObj> vase = m_vase;
    // The fixture gives up its references, so expired() below proves that the game let both
    // objects go in this one update.
    m_manager.reset();
    m_vase.reset();
    m_game->update(0.032f);
    EXPECT_EQ(m_game->cursor_id(), "pointer");
    // 91 comes in the same update, well short of two seconds, because the manager leaves the game
    // in it.
    EXPECT_EQ(movement_since(m_seen), (std::vector<std::string>{"93 true", "92 true", "91 true"}));
    EXPECT_TRUE(manager.expired());
    EXPECT_TRUE(vase.expired());
}

TEST_F(PlaceObjManager, ThePressThatPutsTheObjectDownIsNoBadClick) {
    struct Case {
        const char* what;
        Point drop;
        bool placed;
    };
    for (const Case& c : {Case{"flies back", {150, 120}, false}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        logic::GameTestAccess::created(*m_game) = true;
        record_kinds({logic::k_bad_click});
        press(m_vase->position().m_point);
        m_game->on_click();
        step();
        release();
        ASSERT_TRUE(m_manager->obj_catched());
        drop_at(c.drop);
        ASSERT_FALSE(m_manager->obj_catched());
        EXPECT_EQ(m_manager->obj_returning(), !c.placed);
        // The manager no longer holds the vase when the game gets this click, yet the press that
        // dropped it must still count as answered.
        m_game->on_click();
        EXPECT_TRUE(m_kinds.empty());
        // Answered once: the next click on nothing is a bad one again.
        step();
        // This point lies outside the boxes of the vase and the shelf, so neither can answer the
        // click.
        press({700, 550});
        m_game->on_click();
        EXPECT_EQ(m_kinds, std::vector<int>{logic::k_bad_click});
    }
}

// ---- Record ------------------------------------------------------------------------------

TEST_F(PlaceObjManager, TheRecordIsTheBasePartAVersionAndTwoWeakReferences) {
    // The Obj part, version 0, two empty references of two zero keys each.
    const std::string fixture =
        tasks_test::Record().byte(0).byte(0).i32(0).i32(0).i32(0).i32(0).bytes();
    TaskPlaceObjManager read;
    // Empty references do not fail the read. Only the appear object is reported in the log, and
    // writing again gives the same bytes.
    EXPECT_TRUE(read_body(read, fixture));
    EXPECT_TRUE(read.obj_moving().expired());
    EXPECT_TRUE(read.obj_appear().expired());
    EXPECT_EQ(expects(), std::vector<std::string>{"!obj_appear.expired()"});
    EXPECT_EQ(body(read), fixture);
}

} // namespace

namespace {

using namespace place_test;
using logic::TaskPlaceObjManager;

// Starts without a ready scene, unlike PlaceObjManager, because each test decides which objects
// exist when the list is written.
class PlaceObjManagerRecord : public PlaceTest {
protected:
    // The objects written as the game writes its list, and read back into a fresh game.
    std::vector<std::shared_ptr<logic::Obj>>
    through_stream(const std::vector<std::shared_ptr<logic::Obj>>& objs) {
        zorva::io::MemBuf buffer;
        {
            zorva::io::OStream out(&buffer);
            EXPECT_TRUE(logic::write_shared_list(out, objs));
        }
        std::vector<std::shared_ptr<logic::Obj>> back;
        zorva::io::IStream in(&buffer);
        // The objects go through one stream together, so a manager's weak references can find the
        // vase and the shelf read with it.
        EXPECT_TRUE(logic::read_shared_list(in, back));
        return back;
    }
    // A fresh game holding the read objects, each joined as a loaded game joins them.
    void load_into_new_game(const std::vector<std::shared_ptr<logic::Obj>>& objs) {
        new_game();
        read_scene();
        for (const auto& obj : objs)
            m_game->add_obj(obj);
        update_map();
        record_movement();
    }
};

TEST_F(PlaceObjManagerRecord, ARestoredManagerStartsIdleAndAimsAtTheAppearObjectsPoint) {
    auto vase = put_at("vase", {100, 100}, 3, true, {});
    auto shelf = put_at("shelf", {300, 200}, 2, false, {});
    auto manager = std::make_shared<TaskPlaceObjManager>(vase, shelf);
    m_game->add_obj(manager);
    // Carried when written: the record keeps nothing of it.
    press({100, 100});
    auto back = through_stream({vase, shelf, manager});
    ASSERT_EQ(back.size(), 3u);
    auto read = std::dynamic_pointer_cast<TaskPlaceObjManager>(back[2]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->obj_moving().lock(), back[0]);
    EXPECT_EQ(read->obj_appear().lock(), back[1]);

    vase.reset(); // the old game is their only owner now
    shelf.reset();
    manager.reset();
    load_into_new_game(back);
    auto read_vase = std::static_pointer_cast<logic::MaterialObj>(back[0]);
    // The vase was made with an empty box, so the read one gets a box over (100, 100), and the map
    // is updated before the press has to find it.
    shape(*read_vase).place({0, 0, 400, 300});
    update_map();
    EXPECT_FALSE(read->obj_catched());
    press({100, 100});
    m_game->add_game_time(0.032f);
    // Time and update are run by hand for 0.032 s, so the release below ends a short click and the
    // vase stays on the cursor.
    read->update(0.032f);
    release();
    m_creator.cursor = {300, 200};
    read->update(0.032f);
    press({300, 200});
    EXPECT_EQ(m_movement.back(), "75");
}

TEST_F(PlaceObjManagerRecord, WithoutItsAppearObjectARestoredManagerNeverPlaces) {
    auto vase = put_at("vase", {100, 100}, 3, true, {});
    auto shelf = std::make_shared<logic::StaticObj>();
    auto manager = std::make_shared<TaskPlaceObjManager>(vase, shelf);
    // The manager does not own its appear object, so this frees the shelf, and the reference is
    // written as an empty one.
    shelf.reset(); // gone before the save
    auto back = through_stream({vase, manager});
    EXPECT_EQ(expects(), std::vector<std::string>{"!obj_appear.expired()"});

    vase.reset();
    manager.reset();
    load_into_new_game(back);
    auto read = std::static_pointer_cast<TaskPlaceObjManager>(back[1]);
    shape(*std::static_pointer_cast<logic::MaterialObj>(back[0])).place({0, 0, 400, 300});
    update_map();
    // Without a target it was never set up: the object cannot even be picked up.
    press({100, 100});
    EXPECT_FALSE(read->obj_catched());
    read->update(0.032f);
    press({300, 200});
    EXPECT_FALSE(read->obj_catched());
    EXPECT_EQ(std::count(m_movement.begin(), m_movement.end(), "75"), 0);
    EXPECT_TRUE(expected("m_game && !m_obj_moving.expired()"));
}

} // namespace

namespace {

using namespace place_test;
using logic::TaskPlaceObjManager;

class PlaceObjManagersOfTheGame : public PlaceTest {
protected:
    std::vector<std::shared_ptr<TaskPlaceObjManager>> managers() const {
        std::vector<std::shared_ptr<TaskPlaceObjManager>> out;
        for (const auto& obj : m_game->objs())
            if (auto manager = std::dynamic_pointer_cast<TaskPlaceObjManager>(obj))
                out.push_back(manager);
        return out;
    }
    // Each pair is given as appear object, then moving object, the reverse of the manager's
    // constructor, which takes the moving one first.
    logic::TaskElementPlaceObjects
    element(const std::vector<std::pair<std::string, std::string>>& pairs) {
        logic::TaskElementPlaceObjects out;
        for (const auto& [appear, moving] : pairs)
            out.items.push_back({zorva::BasicStrDup(appear), zorva::BasicStrDup(moving)});
        return out;
    }
};

TEST_F(PlaceObjManagersOfTheGame, EachPairGetsOneManagerOnce) {
    auto shelf = put_at("shelf", {300, 200}, 2, false, {});
    auto vase = put_at("vase", {100, 100}, 3, true, {});
    auto door = put_at("door", {500, 200}, 2, false, {});
    auto apple = put_at("apple", {50, 50}, 3, true, {});
    const auto two_pairs = element({{"shelf", "vase"}, {"door", "apple"}});
    logic::Game::Impl& impl = logic::GameTestAccess::impl(*m_game);
    impl.create_place_obj_managers(two_pairs);
    ASSERT_EQ(managers().size(), 2u);
    // The lookup takes the moving object, then the appear object, so the pair {shelf, vase}
    // answers to (vase, shelf).
    EXPECT_EQ(impl.place_obj_manager(vase.get(), shelf.get()), managers()[0]);
    EXPECT_EQ(impl.place_obj_manager(apple.get(), door.get()), managers()[1]);
    EXPECT_EQ(impl.place_obj_manager(shelf.get(), vase.get()), nullptr); // the order counts
    impl.create_place_obj_managers(two_pairs);
    EXPECT_EQ(managers().size(), 2u);
    EXPECT_TRUE(expects().empty()) << m_log.messages();

    impl.create_place_obj_managers(element({{"shelf", "nowhere"}}));
    EXPECT_EQ(managers().size(), 2u);
    EXPECT_EQ(expects(), std::vector<std::string>{"objs.obj_appear && objs.obj_moving"});
}

TEST_F(PlaceObjManagersOfTheGame, APlaceObjectsElementBecomingCurrentGetsItsManagers) {
    put_at("shelf", {300, 200}, 2, false, {});
    put_at("vase", {100, 100}, 3, true, {});
    put_at("door", {500, 200}, 2, false, {});
    put_at("apple", {50, 50}, 3, true, {});
    auto list = game_task_list();
    list->show(scene_test::by_title("pear"));
    list->show(std::make_shared<logic::TaskElementPlaceObjects>(
        element({{"shelf", "vase"}, {"door", "apple"}})));
    auto current = [this](int index) {
        m_game->do_action(std::make_shared<logic::GameAction>(
            logic::k_task_list_element_shown,
            std::make_shared<logic::GameActionData_Value<int>>(index)));
    };
    current(0); // another kind of element
    EXPECT_TRUE(managers().empty());
    current(1);
    EXPECT_EQ(managers().size(), 2u);
    current(1);
    EXPECT_EQ(managers().size(), 2u);
    // An index of -1 names no element: no manager is added, none is removed, and no failed
    // expectation is logged.
    current(-1);
    EXPECT_EQ(managers().size(), 2u);
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

} // namespace
