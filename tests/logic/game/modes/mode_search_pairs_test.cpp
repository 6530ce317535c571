// The search-pairs play: what a click selects, when two objects are taken as a pair, when the
// pairs list hears of it, and the saved form of the waiting pairs.
#include "logic/objects/objs_fixture.h"
#include "logic/tasks/tasks_fixture.h"
#include "zorva/io/stream_bytes.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/objdata/objects/ObjData.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;
using logic::ModeSearchPairs;
using logic::StaticObj;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;
using zorva::testing::Bytes;
using zorva::testing::contents;
using zorva::testing::fill;

// Objects here pair by title, and the task list asks for one pair of cups and one of pans. A test
// clicks by the x of a box and compares the selection, the recorded action lines and what the list
// has left.
class PairsTest : public logic_test::ObjsTest {
protected:
    void SetUp() override {
        ObjsTest::SetUp();
        lay_out(logic::TasksListPairs::titles);
    }
    void TearDown() override {
        m_recorder.disconnect_all();
        m_mode.reset();
        ObjsTest::TearDown();
    }

    // A pairs list of the mode asking for a pair of cups and a pair of pans, both shown, and the
    // mode on the game.
    void lay_out(std::int32_t task_mode) {
        m_list = std::make_shared<logic::TasksListPairs>(task_mode);
        m_list->add_pair_title("cup");
        m_list->add_pair_title("pan");
        // A test may call this a second time with another task mode, so the list left by SetUp()
        // is taken out of the game before the new one goes in.
        logic::GameTestAccess::task_list(*m_game).reset();
        m_game->set_task_list(m_list, false);
        m_list->output_element(0, 0);
        m_list->output_element(0, 1);
        m_mode = std::make_unique<ModeSearchPairs>();
        m_mode->set_game(*m_game);
        m_recorder.disconnect_all();
        m_recorder.set_sender(&m_creator.sender());
        m_recorder.subscribe(logic::k_before_take_obj, [this](logic::GameAction& action) {
            auto before = action.data<logic::GameActionBeforeTakeObj>();
            const std::string name = before->obj->obj_data_id().str();
            m_events.push_back("8 " + name);
            if (name == m_refused)
                before->allowed = false;
        });
        m_recorder.subscribe(logic::k_take_obj, [this](logic::GameAction& action) {
            m_events.push_back("9 " +
                               action.data<logic::GameActionTakeObj>()->obj->obj_data_id().str());
        });
        m_log = zorva::testing::LogCapture();
    }

    // An object of its own kind titled by the key, in a box 40 wide at x; keys when given.
    std::shared_ptr<StaticObj> object(const std::string& name, const std::string& title, float x,
                                      std::initializer_list<const char*> keys = {}) {
        // The name serves as kind and as presentation, so two objects with the same title are
        // still of different kinds; what pairs them is the title.
        static_kind(name, {name});
        presentation(name).title_key = zorva::BasicStrDup(title);
        for (const char* key : keys)
            presentation(name).keys.insert(key);
        auto obj = add<StaticObj>(name, at(0));
        // click() aims at the middle of this box: for x 100 the box runs from 100 to 140 and the
        // click lands on {120, 20}.
        shape(*obj).place({x, 0, x + 40, 40});
        return obj;
    }
    bool click(float x) {
        update_map();
        return m_mode->on_click({x + 20, 20});
    }
    std::string selected() const {
        auto obj = m_mode->selected_obj().lock();
        return obj ? obj->obj_data_id().str() : "";
    }
    std::vector<std::string> expects() const { return tasks_test::expect_lines(m_log); }

    std::shared_ptr<logic::TasksListPairs> m_list;
    std::unique_ptr<ModeSearchPairs> m_mode;
    logic::GamePacketClient m_recorder;
    std::vector<std::string> m_events; // "8 name" and "9 name", as sent
    std::string m_refused;             // the object whose take k_before_take_obj holds back
};

TEST_F(PairsTest, WhatAClickSelects) {
    object("cup1", "cup", 0);
    object("pan1", "pan", 100);
    EXPECT_FALSE(click(300)); // empty space
    EXPECT_EQ(selected(), "");

    EXPECT_TRUE(click(0));
    EXPECT_EQ(selected(), "cup1");
    // The selection again: only its own reaction counts, and it has none.
    EXPECT_FALSE(click(0));
    EXPECT_EQ(selected(), "cup1");
    // Another title moves the selection.
    EXPECT_TRUE(click(100));
    EXPECT_EQ(selected(), "pan1");
    EXPECT_EQ(m_events, std::vector<std::string>{});
}

TEST_F(PairsTest, TheSecondOfAPairTakesBothAndTheListCountsItOnceBothTakesArrived) {
    object("cup1", "cup", 0);
    object("cup2", "cup", 100);
    ASSERT_TRUE(click(0));
    EXPECT_TRUE(click(100));
    // Both objects are asked about before either is taken, so a refusal of the second can still
    // stop the first. The two takes arrive within the click, which empties the waiting pairs and
    // moves the list from 2 to 1.
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 cup1", "8 cup2", "9 cup1", "9 cup2"}));
    EXPECT_TRUE(m_mode->pairs().empty());
    EXPECT_EQ(m_list->pairs_left(), 1);
    EXPECT_TRUE(m_list->is_expired(0));
    EXPECT_EQ(expects(), std::vector<std::string>{});
}

TEST_F(PairsTest, ObjectsOfTheDynamicKindAreNeverSelectedNorPaired) {
    auto cup1 = object("cup1", "cup", 0);
    object("cup2", "cup", 100);
    // The kind is changed after the object is placed. The second cup has the right title, yet it
    // is neither selected when nothing is selected nor paired with cup1, and clicking it leaves
    // cup1 selected.
    m_manager->data()->objs[zorva::BasicStrDup("cup2")]->kind = logic::ObjDataKind::dynamic_obj;
    EXPECT_FALSE(click(100));
    EXPECT_EQ(selected(), "");
    ASSERT_TRUE(click(0));
    EXPECT_FALSE(click(100));
    EXPECT_EQ(selected(), "cup1");
    EXPECT_EQ(m_events, std::vector<std::string>{});
}

TEST_F(PairsTest, ByNumberThePairsMustShareTheirKeysToo) {
    // In this mode the title alone is not enough. Red and green are both cups but their keys
    // differ, so the second click only moves the selection; red and red2 share title and key and
    // are taken.
    lay_out(logic::TasksListPairs::num);
    object("red", "cup", 0, {"red"});
    object("green", "cup", 100, {"green"});
    object("red2", "cup", 200, {"red"});
    ASSERT_TRUE(click(0));
    EXPECT_TRUE(click(100)); // no pair: the selection moves
    EXPECT_EQ(selected(), "green");
    EXPECT_EQ(m_events, std::vector<std::string>{});
    ASSERT_TRUE(click(0));
    EXPECT_TRUE(click(200));
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 red", "8 red2", "9 red", "9 red2"}));
    EXPECT_EQ(m_list->pairs_left(), 1);
}

TEST_F(PairsTest, AnItemUnderTheClickIsTakenAtOnce) {
    object("cup1", "cup", 0);
    ASSERT_TRUE(click(0));
    // The key has a title that the list does not ask for. Being an item, it gets its own question
    // and take at once, and cup1 stays selected.
    object("key", "key", 100);
    m_manager->data()->objs[zorva::BasicStrDup("key")]->item = true;
    EXPECT_TRUE(click(100));
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 key", "9 key"}));
    EXPECT_EQ(selected(), "cup1");
}

TEST_F(PairsTest, APairHeldBackOnEitherSideIsNotTakenAtAll) {
    auto cup1 = object("cup1", "cup", 0);
    auto cup2 = object("cup2", "cup", 100);
    m_refused = "cup2";
    ASSERT_TRUE(click(0));
    EXPECT_TRUE(click(100));
    // The first cup was asked about and allowed, but the refusal of cup2 stops both: no "9" line,
    // no removal mark, no waiting pair, and 2 pairs still left.
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 cup1", "8 cup2"}));
    EXPECT_FALSE(m_game->marked_for_removal(cup1.get()));
    EXPECT_FALSE(m_game->marked_for_removal(cup2.get()));
    EXPECT_TRUE(m_mode->pairs().empty());
    EXPECT_EQ(m_list->pairs_left(), 2);
}

TEST_F(PairsTest, ASelectionTakenWithItsPairPairsNoThirdObject) {
    object("cup1", "cup", 0);
    object("cup2", "cup", 100);
    object("cup3", "cup", 200);
    ASSERT_TRUE(click(0));
    ASSERT_TRUE(click(100));
    // Still in the same step: the taken objects wait for the next sweep.
    EXPECT_TRUE(m_mode->on_click({220, 20}));
    // {220, 20} is the middle of cup3. The earlier selection is spent once its pair is taken, so
    // cup3 becomes a new selection instead of being asked about as a partner.
    EXPECT_EQ(selected(), "cup3");
    EXPECT_EQ(m_events, (std::vector<std::string>{"8 cup1", "8 cup2", "9 cup1", "9 cup2"}));
}

TEST_F(PairsTest, WithoutAGameAClickDoesNothing) {
    ModeSearchPairs detached;
    EXPECT_FALSE(detached.on_click({20, 20}));
    EXPECT_EQ(expects(), std::vector<std::string>{"m_game"});
}

TEST_F(PairsTest, TheRecordKeepsTheSelectionAndTheWaitingPairs) {
    auto cup1 = object("cup1", "cup", 0);
    auto cup2 = object("cup2", "cup", 100);
    object("pan1", "pan", 200);
    // The pan is selected so that the saved selection differs from both objects of the pair.
    ASSERT_TRUE(click(200));
    // A copy hears no takes, so its pair keeps waiting.
    ModeSearchPairs waiting(*m_mode);
    waiting.take_pair(cup1, cup2);
    ASSERT_EQ(waiting.pairs().size(), 1u);

    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        waiting.write(out);
        ASSERT_TRUE(out.good());
    }
    EXPECT_EQ(contents(buffer)[0], '\1');
    {
        zorva::io::IStream in(&buffer);
        ModeSearchPairs back;
        back.read(in);
        ASSERT_TRUE(in.good());
        // The mode keeps weak references, so objects read back must be locked while the input
        // stream is alive.
        auto selection = back.selected_obj().lock();
        ASSERT_TRUE(selection);
        EXPECT_EQ(selection->obj_data_id().str(), "pan1");
        ASSERT_EQ(back.pairs().size(), 1u);
        const ModeSearchPairs::PairData& pair = back.pairs()[0];
        ASSERT_TRUE(pair.objs[0].obj.lock() && pair.objs[1].obj.lock());
        EXPECT_EQ(pair.objs[0].obj.lock()->obj_data_id().str(), "cup1");
        EXPECT_EQ(pair.objs[1].obj.lock()->obj_data_id().str(), "cup2");
        EXPECT_FALSE(pair.objs[0].taken || pair.objs[1].taken);
    }
}

TEST_F(PairsTest, HandMadeRecordsReadAndWriteBackAlike) {
    // An empty reference takes eight zero bytes, so these records need no real objects.
    const std::string null_ref(8, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t pairs;
        std::string written; // what the record writes again
    };
    // In order: version 1, no selection, one pair, a zero byte, two empty references, then the two
    // taken flags, the first set and the second clear. That is 1 + 8 + 4 + 1 + 16 + 1 + 1 = 32
    // bytes.
    const std::string one_side_taken = Bytes()
                                           .text("\1")
                                           .text(null_ref)
                                           .u32(1)
                                           .text(std::string(1, '\0'))
                                           .text(null_ref + null_ref)
                                           .text("\1")
                                           .text(std::string(1, '\0'))
                                           .str();
    // Version and selection fill the first 9 bytes, so substr(9) starts at the count. The marker,
    // -2 as a signed number, is put before it; reading passes over the marker and writing leaves
    // it out.
    const std::string marker =
        Bytes().text("\1").text(null_ref).u32(0xFFFFFFFEu).str() + one_side_taken.substr(9);
    // The version 0 record of 9 bytes is written back as version 1 with a zero count, 13 bytes, so
    // an old record changes its form when it is saved again.
    const Case cases[] = {
        {"one side taken", one_side_taken, 1, one_side_taken},
        {"the count marker", marker, 1, one_side_taken},
        {"version 0: the selection only", std::string(1, '\0') + null_ref, 0,
         Bytes().text("\1").text(null_ref).u32(0).str()},
    };
    for (const Case& c : cases) {
        zorva::io::MemBuf in_buffer;
        fill(in_buffer, c.bytes);
        ModeSearchPairs back;
        {
            zorva::io::IStream in(&in_buffer);
            back.read(in);
            EXPECT_TRUE(in.good()) << c.what;
        }
        ASSERT_EQ(back.pairs().size(), c.pairs) << c.what;
        if (c.pairs == 1) {
            EXPECT_TRUE(back.pairs()[0].objs[0].taken) << c.what;
            EXPECT_FALSE(back.pairs()[0].objs[1].taken) << c.what;
        }
        zorva::io::MemBuf out_buffer;
        {
            zorva::io::OStream out(&out_buffer);
            back.write(out);
        }
        EXPECT_EQ(contents(out_buffer), c.written) << c.what;
    }
}

} // namespace

namespace {

TEST_F(PairsTest, TheGameHandsItsClicksToTheModeAndCountsTheMissesAsBadClicks) {
    object("cup1", "cup", 0);
    logic::GameTestAccess::created(*m_game) = true;
    record_kinds({logic::k_bad_click});
    m_creator.cursor = {20, 20};
    // The map is brought up to date once for all three clicks, as the game's own on_click() is
    // called here rather than the fixture's click(); the position comes from the cursor.
    update_map();
    m_game->on_click(); // the game has no mode object yet
    EXPECT_EQ(expects(), std::vector<std::string>{"m_mode_search_pairs"});
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_bad_click});

    // The game shares ownership of its mode, so the fixture's pointer is moved over. From here on
    // m_mode is null and click() can't be used in this test.
    std::shared_ptr<ModeSearchPairs> mode = std::move(m_mode);
    logic::GameTestAccess::mode_search_pairs(*m_game) = mode;
    m_game->on_click();
    EXPECT_EQ(mode->selected_obj().lock()->obj_data_id().str(), "cup1");
    // Still one entry: the hit on cup1 added none, and the click at 300 below adds the second.
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_bad_click});
    m_creator.cursor = {300, 20};
    m_game->on_click();
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_bad_click, logic::k_bad_click}));
    // The game lets go of the mode here, so it dies with the local pointer, before TearDown()
    // runs.
    logic::GameTestAccess::mode_search_pairs(*m_game).reset();
}

} // namespace
