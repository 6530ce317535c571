// The search-differences play over two windows of 500 x 768, 24 apart: where a click probes,
// which object of a spot is the difference, when it is counted, and its saved form.
#include "logic/objects/objs_fixture.h"
#include "logic/tasks/tasks_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/modes/ModeSearchDifferences.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/tasks/lists/TasksListDifferences.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;
using logic::ModeSearchDifferences;
using logic::StaticObj;
using Point = zorva::math::Point2<float>;
using zorva::testing::Bytes;
using zorva::testing::contents;
using zorva::testing::fill;

// Each test lays objects out, clicks and reads what was sent from m_events. The recorder both
// listens and judges: it notes the two action kinds and, for the one sent before a take, also
// answers whether the take may go on.
class DifferencesTest : public logic_test::ObjsTest {
protected:
    void SetUp() override {
        ObjsTest::SetUp();
        lay_out();
    }
    void TearDown() override {
        // The handlers capture this fixture and the mode was given the game by reference, so both
        // go before the base class takes its part down.
        m_recorder.disconnect_all();
        m_mode.reset();
        ObjsTest::TearDown();
    }

    // The two windows, a list of three differences and the mode, on the game as it is now.
    void lay_out() {
        // A point of the left window matches the one 524 further right, so screen x 724 is x 200
        // of the second window.
        logic::GameTestAccess::windows(*m_game) = {{0, 0, 500, 768}, {524, 0, 500, 768}};
        m_list = std::make_shared<logic::TasksListDifferences>(3);
        logic::GameTestAccess::task_list(*m_game) = m_list;
        m_mode = std::make_unique<ModeSearchDifferences>();
        m_mode->set_game(*m_game);
        m_events.clear();
        // This method runs again after new_game(), so old subscriptions are dropped before the
        // handlers are added; otherwise one take could be noted twice.
        m_recorder.disconnect_all();
        m_recorder.set_sender(&m_creator.sender());
        m_recorder.subscribe(logic::k_before_take_obj, [this](logic::GameAction& action) {
            auto before = action.data<logic::GameActionBeforeTakeObj>();
            m_events.push_back("8 " + before->obj->obj_data_id().str());
            before->allowed = m_allow_takes;
        });
        m_recorder.subscribe(logic::k_take_obj, [this](logic::GameAction& action) {
            m_events.push_back("9 " +
                               action.data<logic::GameActionTakeObj>()->obj->obj_data_id().str());
        });
        m_log = zorva::testing::LogCapture();
    }

    // An object of its own kind at a point of its window and plane, hit within 5 of the point
    // on every side.
    std::shared_ptr<StaticObj> object(const std::string& name, std::int32_t window, Point point,
                                      std::int32_t level = 0, std::int32_t plane = 0) {
        static_kind(name, {name});
        auto obj = add<StaticObj>(name, logic::Position(window, plane, point, level, true));
        const logic::Game::WindowRect& rect = m_game->windows()[static_cast<std::size_t>(window)];
        const auto& plane_at = m_game->planes()[static_cast<std::size_t>(plane)]->position;
        // The hit box is in screen coordinates: window origin, plus plane position, plus the
        // point. With the plane at 0, point {50, 60} of window 1 is centred at x 574 and hit from
        // x 569 to 579 and from y 55 to 65.
        const float x = rect.x + plane_at.x + point.x;
        const float y = rect.y + plane_at.y + point.y;
        shape(*obj).place({x - 5, y - 5, x + 5, y + 5});
        return obj;
    }
    // The click after the map took in the objects.
    bool click(Point point) {
        update_map();
        return m_mode->on_click(point);
    }
    std::vector<std::string> expects() const { return tasks_test::expect_lines(m_log); }

    std::shared_ptr<logic::TasksListDifferences> m_list;
    std::unique_ptr<ModeSearchDifferences> m_mode;
    logic::GamePacketClient m_recorder;
    std::vector<std::string> m_events; // "8 name" and "9 name", as sent
    bool m_allow_takes = true;         // the k_before_take_obj answer
};

TEST(DifferencesProbes, XOuterYInnerFromTheLowerSide) {
    const std::vector<Point> expected = {{97.5f, 97.5f},  {97.5f, 100},  {97.5f, 102.5f},
                                         {100, 97.5f},    {100, 100},    {100, 102.5f},
                                         {102.5f, 97.5f}, {102.5f, 100}, {102.5f, 102.5f}};
    // The second argument is the side of the probed square, not its half: 5 gives offsets of -2.5,
    // 0 and +2.5. The order matters as well as the set, because an earlier probe wins over a later
    // one.
    const auto probes = ModeSearchDifferences::probe_points({100, 100}, 5);
    EXPECT_EQ(std::vector<Point>(probes.begin(), probes.end()), expected);
}

TEST_F(DifferencesTest, ClicksOutsideTheWindowsAreNoBadClicksAndEmptySpotsAre) {
    object("lamp", 0, {300, 300});
    // 512 lies in the gap between 500 and 524, and true means that the click is not a miss. The
    // next click is inside the left window but far from the lamp's box of 295 to 305, so it
    // returns false.
    EXPECT_TRUE(click({512, 100}));
    EXPECT_FALSE(click({100, 100}));
    EXPECT_EQ(m_events, std::vector<std::string>{});
    EXPECT_EQ(expects(), std::vector<std::string>{});
}

TEST_F(DifferencesTest, AnObjectOfOneWindowOnlyIsTakenFromEitherWindowAndCountedWhenItsTakeComes) {
    object("cat", 1, {50, 60});
    EXPECT_TRUE(click({50, 60}));
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 cat", "9 cat"}));
    // The take is sent during the click itself, so by now the list has counted it, going from 3 to
    // 2, and the mode has dropped its waiting entry.
    EXPECT_EQ(m_list->num_left(), 2);
    EXPECT_TRUE(m_mode->differences_objs().empty());

    object("dog", 0, {200, 60});
    EXPECT_TRUE(click({724, 60}));
    EXPECT_EQ(m_events.back(), "9 dog");
    EXPECT_EQ(m_list->num_left(), 1);
    EXPECT_EQ(expects(), std::vector<std::string>{});
}

TEST_F(DifferencesTest, WhichObjectOfASpotIsTheDifference) {
    struct Case {
        const char* what;
        Point right; // where the right window's cup stands
        std::vector<std::string> events;
        bool result;
    };
    // Both cups share one kind, so only the position tells them apart. Moved to 51, the right one
    // is hit from 570 to 580 and the matching point 574 still finds it, yet the spot differs and
    // the left cup is taken.
    const Case cases[] = {
        {"twins", {50, 60}, {}, false},
        {"the twin moved by 1", {51, 60}, {"8 cup", "9 cup"}, true},
    };
    for (const Case& c : cases) {
        // The game is replaced before lay_out(), which writes the windows and the list into m_game
        // and ties the new mode to it; the other order would leave the case without them.
        new_game();
        lay_out();
        auto left = object("cup", 0, {50, 60});
        object("cup", 1, c.right);
        EXPECT_EQ(click({50, 60}), c.result) << c.what;
        EXPECT_EQ(m_events, c.events) << c.what;
        EXPECT_EQ(m_game->marked_for_removal(left.get()), !c.events.empty()) << c.what;
    }
}

TEST_F(DifferencesTest, TwoDifferentObjectsWithTwinsElsewhereAreReportedAndNothingIsTaken) {
    // Each window shows its own object on top of the other's twin.
    object("vase", 0, {50, 60}, 1);
    object("book", 0, {50, 60}, 0);
    object("book", 1, {50, 60}, 1);
    object("vase", 1, {50, 60}, 0);
    EXPECT_FALSE(click({50, 60}));
    EXPECT_EQ(m_events, std::vector<std::string>{});
    const std::vector<std::string> lines = expects();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "difference_found");
}

TEST_F(DifferencesTest, ADifferenceClickedAgainBeforeItsTakeIsListedOnce) {
    object("cat", 1, {50, 60});
    m_allow_takes = false;
    EXPECT_TRUE(click({50, 60}));
    EXPECT_TRUE(click({50, 60}));
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 cat", "8 cat"}));
    // The refused cat stays on the waiting list, so the second click asks about it again but does
    // not add it twice. The count stays at 3 because it falls only when a take arrives.
    EXPECT_EQ(m_mode->differences_objs().size(), 1u);
    EXPECT_EQ(m_list->num_left(), 3);
}

TEST_F(DifferencesTest, TheLeftColumnOfProbesIsTriedFirst) {
    // Hit from 89 to 99 and from 102 to 112 around the click at 100.
    auto left = object("pen", 0, {94, 100});
    auto right = object("ink", 0, {107, 100});
    // The probe column at 97.5 falls into the pen, the one at 100 into neither object and the one
    // at 102.5 into the ink.
    EXPECT_TRUE(click({100, 100}));
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 pen", "9 pen"}));

    // Only the +0.5 column reaches the object 2 to the right of the centre.
    m_events.clear();
    update_map();
    EXPECT_TRUE(click({100, 100}));
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 ink", "9 ink"}));
}

TEST_F(DifferencesTest, AnItemIsReportedAndStillDecidedOn) {
    auto key = object("key", 0, {50, 60});
    m_manager->data()->objs[zorva::BasicStrDup("key")]->item = true;
    EXPECT_TRUE(click({50, 60}));
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 key", "9 key"}));
    // The soft check logs and the code goes on: the item is taken like another difference.
    EXPECT_EQ(expects(), std::vector<std::string>{"!obj0 || !obj0->obj_data().item"});
}

TEST_F(DifferencesTest, OneWindowHasNoMatchingPointAndThreeUseNone) {
    for (std::size_t windows : {1u, 3u}) {
        m_events.clear();
        auto& rects = logic::GameTestAccess::windows(*m_game);
        rects = {{0, 0, 500, 768}};
        if (windows == 3)
            rects = {{0, 0, 500, 768}, {524, 0, 500, 768}, {0, 800, 500, 100}};
        // The windows are set before object() is called, because that reads them to place the hit
        // box. Each round has its own lamp name, as the first lamp has already been taken.
        const std::string name = "lamp" + std::to_string(windows);
        object(name, 0, {300, 300});
        EXPECT_TRUE(click({300, 300}));
        EXPECT_EQ(m_events, (std::vector<std::string>{"8 " + name, "9 " + name}));
    }
}

TEST_F(DifferencesTest, WithoutAGameAClickDoesNothing) {
    ModeSearchDifferences detached;
    EXPECT_FALSE(detached.on_click({50, 60}));
    EXPECT_EQ(expects(), std::vector<std::string>{"m_game"});
}

TEST_F(DifferencesTest, TheRecordHoldsTheWaitingDifferences) {
    object("cat", 1, {50, 60});
    m_allow_takes = false;
    click({50, 60});
    ASSERT_EQ(m_mode->differences_objs().size(), 1u);

    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        m_mode->write(out);
        ASSERT_TRUE(out.good());
    }
    const std::string bytes = contents(buffer);
    EXPECT_EQ(bytes.substr(0, 5), Bytes().text(std::string(1, '\1')).u32(1).str());
    {
        zorva::io::IStream in(&buffer);
        ModeSearchDifferences back;
        back.read(in);
        ASSERT_TRUE(in.good());
        ASSERT_EQ(back.differences_objs().size(), 1u);
        // The mode holds weak references, so an object read back lives no longer than the stream
        // unless it is locked; this has to happen inside the scope of the stream.
        auto obj = back.differences_objs()[0].lock();
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->obj_data_id().str(), "cat");
    }

    // Hand-made: version 1 with the count marker and one empty reference; version 0 ends there.
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t size;
    };
    // 0xFFFFFFFE is -2 as a signed count and says that the real count follows. The eight zero
    // bytes at the end are an empty reference, which this list keeps as an entry, so the size is
    // 1.
    const Case cases[] = {
        {"marker", Bytes().text("\1").u32(0xFFFFFFFEu).u32(1).u32(0).u32(0).str(), 1},
        {"version 0", Bytes().text(std::string(1, '\0')).str(), 0},
    };
    for (const Case& c : cases) {
        zorva::io::MemBuf hand;
        fill(hand, c.bytes);
        zorva::io::IStream in(&hand);
        // The copy starts with the waiting cat, so the sizes 1 and 0 show that reading replaces
        // the old entries, even for a record that holds no list.
        ModeSearchDifferences back(*m_mode);
        back.read(in);
        EXPECT_TRUE(in.good()) << c.what;
        EXPECT_EQ(back.differences_objs().size(), c.size) << c.what;
    }
}

} // namespace
