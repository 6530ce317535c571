/*
 * Checks what a campaign progress stores and how it changes in play, with CampaignGraphProgress as
 * the concrete type. The byte helpers build stored forms by hand, so the storage tests can compare
 * exact bytes, read versions 0 to 4 and feed in damaged counts. The other tests start a small
 * campaign, usually make a level current, and then call the score, item, taken-object and
 * level-action methods. Wrong use is soft-checked: a call logs an EXPECT line and goes on, and the
 * tests compare these lines in order along with the values.
 */
#include "Core/progress/progress_fixture.h"

#include "lumo/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using core_test::ProgressTest;
using core_test::read_form;
using core_test::stored_form;
using zorva::BasicStrDup;
using zorva::game::core::CampaignGraph;
using zorva::game::core::CampaignGraphProgress;
using zorva::game::core::CampaignProgressBase;
using zorva::game::core::LevelInfo;
using zorva::game::core::LevelKey;
using zorva::game::logic::TakenObjInfo;
using zorva::lumo::quests::DiaryRecord;

// Little-endian bytes of the values, as the object stream writes them.
std::string i32(std::int32_t value) {
    // Copies the value as it lies in memory, which gives the stored order on a little-endian
    // machine.
    return std::string(reinterpret_cast<const char*>(&value), 4);
}
std::string f32(float value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}
std::string str(const std::string& text) {
    // A four-byte length and then the characters with no terminator, so an empty string is four
    // zero bytes.
    return i32(static_cast<std::int32_t>(text.size())) + text;
}
std::string byte(int value) {
    return std::string(1, static_cast<char>(value));
}

TakenObjInfo taken(const char* name, float x) {
    TakenObjInfo record;
    record.name = BasicStrDup(name);
    TakenObjInfo::PositionKey key;
    key.window = 1;
    key.plane = 2;
    key.point = {x, 3.0f};
    record.positions.push_back(key);
    return record;
}

// Items, counters and fouls are compared for index 0. The current level's score, score(0), is left
// out, as it comes from the level records that the caller compares.
void expect_same_base(CampaignProgressBase& a, CampaignProgressBase& b) {
    EXPECT_EQ(a.level_id_curr().pooled(), b.level_id_curr().pooled());
    EXPECT_EQ(a.play_time(), b.play_time());
    EXPECT_EQ(a.items(0), b.items(0));
    EXPECT_EQ(a.counter(0), b.counter(0));
    EXPECT_EQ(a.fouls_left(0), b.fouls_left(0));
    EXPECT_EQ(a.score(1), b.score(1));
    EXPECT_EQ(a.score(2), b.score(2));
    EXPECT_EQ(a.completed_levels_actions(), b.completed_levels_actions());
    EXPECT_EQ(a.diary(), b.diary());
    EXPECT_EQ(a.taken_objs(), b.taken_objs());
    EXPECT_EQ(a.started(), b.started());
}

TEST_F(ProgressTest, AFreshProgressAndALevelRecordStoreTheirBytes) {
    const CampaignGraphProgress fresh;
    // Version 5, an empty level id, no play time, eight zero words and the started flag: 1 + 4 + 4
    // + 8 * 4 + 1 = 42 bytes. The graph progress puts a byte of its own in front and the count of
    // its level records behind.
    const std::string base = byte(5) + str("") + f32(0) + i32(0) + i32(0) + i32(0) + i32(0) +
                             i32(0) + i32(0) + i32(0) + i32(0) + byte(0);
    ASSERT_EQ(base.size(), 42u);
    EXPECT_EQ(stored_form(fresh), byte(0) + base + i32(0));

    LevelInfo info;
    info.complete = true;
    info.score = -7;
    info.time = 2.5f;
    info.action_index_ = 3;
    // A leading zero byte, the flag, the score, the time and the action index, 14 bytes in all.
    // The negative score shows that the sign is kept.
    EXPECT_EQ(stored_form(info), byte(0) + byte(1) + i32(-7) + f32(2.5f) + i32(3));
    LevelInfo back;
    EXPECT_TRUE(read_form(back, stored_form(info)));
    EXPECT_EQ(back, info);

    EXPECT_EQ(stored_form(LevelKey(BasicStrDup("0;1"), 2)), str("0;1") + i32(2));
}

TEST_F(ProgressTest, ANewLevelRecordStartsAtTheInfiniteScoreWhenAsked) {
    zorva::lumo::app_config().set("debug/@score_initial_infinity", true);
    zorva::lumo::app_config().sync_values();
    EXPECT_EQ(LevelInfo().score, 1000000000);
    CampaignGraphProgress& progress = start_graph("graph.xml");
    EXPECT_EQ(progress.score(1), 1000000000);
    progress.set_level_id_curr(BasicStrDup("0;0"));
    // The sums stay inside the 32-bit range.
    progress.inc_score(2147483000 - 1000000000, 3);
    progress.inc_score(1000, 3);
    EXPECT_EQ(progress.score(1), 2147483647);
    EXPECT_EQ(progress.score(0), 2147483647);
    EXPECT_EQ(progress.score(2), 2147483000 - 1000000000 + 1000);
    zorva::lumo::app_config().set("debug/@score_initial_infinity", false);
    zorva::lumo::app_config().sync_values();
    EXPECT_EQ(LevelInfo().score, 0);
}

TEST_F(ProgressTest, EveryFieldSurvivesARoundTrip) {
    write_campaign(
        "type=\"graph\" num_fouls_for_level=\"2\"",
        "<chapter0 background=\"m.png\">"
        "<level0 level_button_id=\"b1\"><action0 type=\"game\" fname=\"lvl_a\"/></level0>"
        "<level1 level_button_id=\"b2\"><action0 type=\"game\" fname=\"lvl_b\"/></level1>"
        "</chapter0>");
    // Taken objects are filed under the path of a level's objects file, which is worked out from
    // the level file, so both level files have to exist.
    put("L/lvl_a.xml", "<root><level/></root>");
    put("L/lvl_b.xml", "<root><level/></root>");
    CampaignGraphProgress& progress = start_current<CampaignGraph, CampaignGraphProgress>();
    // The values set from here on differ from the defaults, so a field that was not stored would
    // show after reading.
    progress.add_item(0, BasicStrDup("torch"));
    progress.add_item(1, BasicStrDup("key"));
    progress.add_item(0, BasicStrDup("key"));
    progress.add_counter(0, 4);
    progress.subtract_fouls_left(0, 1);
    progress.add_diary_record(DiaryRecord("d/one.xml", 3));
    progress.add_diary_record(DiaryRecord("d/two.xml", 1));
    progress.add_diary_record(DiaryRecord("d/three.xml", 3));
    progress.set_level_id_curr(BasicStrDup("0;0"));
    progress.add_taken_obj(taken("apple", 1.0f));
    progress.inc_score(25, 3);
    progress.add_time(1.5f);
    progress.level_action_done(BasicStrDup("0;0"), 0);
    progress.set_level_id_curr(BasicStrDup("0;1"));
    progress.add_taken_obj(taken("pear", 2.0f));
    progress.add_taken_obj(taken("plum", 3.0f));
    // Event 7 takes from the balance alone, so level 0;1 keeps a score of 0 and level 0;0 its 25.
    progress.dec_score(5, 7);
    ASSERT_EQ(progress.taken_objs().size(), 2u);
    EXPECT_TRUE(expects().empty()) << m_log.messages();

    const std::string bytes = stored_form(progress);
    CampaignGraphProgress back;
    ASSERT_TRUE(read_form(back, bytes));
    // The campaign is not stored. Without binding, the current level's taken objects could not be
    // looked up below.
    back.bind(m_campaign.get(), &m_sender);
    expect_same_base(back, progress);
    EXPECT_EQ(back.levels_info(), progress.levels_info());
    EXPECT_EQ(back.score(0), 0); // 0;1 earned nothing
    EXPECT_EQ(back.level_score(BasicStrDup("0;0")), 25);
    EXPECT_EQ(back.taken_objs_info_curr_location().size(), 2u);
    EXPECT_EQ(stored_form(back), bytes);
}

// A hand-made stored base of the version, with the lists the test adds after the four integers.
std::string old_base(int version, float play_time, const std::string& after_integers) {
    // One item entry, two axes, follows the level id and the play time. Then come a counter of 7,
    // 3 fouls left, a balance of 40 and a total of 50.
    return byte(version) + str("0;1") + f32(play_time) + i32(1) + byte(0) + str("axe") + i32(2) +
           i32(7) + i32(3) + i32(40) + i32(50) + after_integers;
}

TEST_F(ProgressTest, OlderVersionsRead) {
    struct Case {
        const char* name;
        std::string bytes;
        bool started;
        std::vector<LevelKey> completed;
    };
    const std::vector<LevelKey> one_key{LevelKey(BasicStrDup("0;0"), 1)};
    const std::string keys = i32(1) + str("0;0") + i32(1);
    // Version 0 ends after the integers, version 1 adds the completed actions, version 2 adds
    // strings that reading drops, and 3 and 4 have further counts instead. None stores the started
    // flag, so it follows from the play time: 2.5 gives true and 0 gives false.
    const Case cases[] = {
        {"version 0 without play time", old_base(0, 0.0f, ""), false, {}},
        {"version 0 with play time", old_base(0, 2.5f, ""), true, {}},
        {"version 1", old_base(1, 0.0f, keys), false, one_key},
        {"version 2 with two dropped strings",
         old_base(2, 0.0f, keys + i32(2) + str("gone") + str("too")), false, one_key},
        {"version 2 with the count marker",
         old_base(2, 1.0f, keys + i32(-2) + i32(1) + str("gone")), true, one_key},
        {"version 3", old_base(3, 0.0f, keys + i32(0)), false, one_key},
        {"version 4", old_base(4, 0.0f, keys + i32(0) + i32(0)), false, one_key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CampaignGraphProgress progress;
        // Earlier contents must go even if the version has no list to replace them: version 0
        // stores no completed actions, yet the 9;9 key has to disappear.
        progress.add_diary_record(DiaryRecord("old.xml", 1));
        progress.set_completed_levels_actions({LevelKey(BasicStrDup("9;9"), 9)});
        // The closing zero is the graph progress's count of level records. If the strings of
        // version 2 were not read to their end, the read would be out of step here.
        ASSERT_TRUE(read_form(progress, byte(0) + c.bytes + i32(0)));
        EXPECT_EQ(progress.level_id_curr(), BasicStrDup("0;1"));
        EXPECT_EQ(progress.items(0),
                  (std::vector<CampaignProgressBase::Item>{{BasicStrDup("axe"), 2}}));
        EXPECT_EQ(progress.counter(0), 7);
        EXPECT_EQ(progress.fouls_left(0), 3);
        EXPECT_EQ(progress.score(1), 40);
        EXPECT_EQ(progress.score(2), 50);
        EXPECT_EQ(progress.completed_levels_actions(), c.completed);
        EXPECT_TRUE(progress.diary().empty());
        EXPECT_TRUE(progress.taken_objs().empty());
        EXPECT_EQ(progress.started(), c.started);
    }
}

TEST_F(ProgressTest, DamagedCountsStopTheRead) {
    struct Case {
        const char* name;
        std::string items;
        std::size_t read;
        bool good;
    };
    const std::string two_items = byte(0) + str("a") + i32(1) + byte(0) + str("b") + i32(1);
    // After the marker -2 comes the real count. With 0x7FFFFFFF the two items present are kept and
    // the read fails at the end of the data. -3 is no marker, so the read fails before the first
    // item.
    const Case cases[] = {
        {"the marker -2 and one item", i32(-2) + i32(1) + byte(0) + str("a") + i32(1), 1, true},
        {"a huge count with two items", i32(0x7FFFFFFF) + two_items, 2, false},
        {"another negative count", i32(-3) + two_items, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = byte(5) + str("") + f32(0) + c.items;
        CampaignGraphProgress progress;
        // The good case needs the rest of the form: 16 bytes for the counter, the fouls and two
        // scores, 12 for three empty lists, 1 for the started flag, then no level records.
        const bool whole = read_form(
            progress,
            byte(0) + bytes + (c.good ? std::string(16 + 12 + 1, '\0') + i32(0) : std::string()));
        EXPECT_EQ(whole, c.good);
        EXPECT_EQ(progress.items(0).size(), c.read);
    }
}

TEST_F(ProgressTest, ItemsCountByName) {
    CampaignGraphProgress& progress = start_graph("graph.xml");
    // The second key raises the count of the first entry to 2, so removing one leaves key at 1,
    // still ahead of torch.
    progress.add_item(0, BasicStrDup("key"));
    progress.add_item(0, BasicStrDup("torch"));
    progress.add_item(0, BasicStrDup("key"));
    EXPECT_TRUE(progress.remove_item(0, BasicStrDup("key")));
    EXPECT_EQ(progress.items(0), (std::vector<CampaignProgressBase::Item>{
                                     {BasicStrDup("key"), 1}, {BasicStrDup("torch"), 1}}));
    EXPECT_FALSE(progress.remove_item(0, BasicStrDup("axe")));
    // Accepting the key uses up the item: its count falls from 1 to 0 and the entry goes.
    EXPECT_TRUE(progress.accept_compound_key(BasicStrDup("key")));
    EXPECT_EQ(progress.items(0),
              (std::vector<CampaignProgressBase::Item>{{BasicStrDup("torch"), 1}}));
    progress.add_counter(0, 5);
    progress.subtract_counter(0, 2);
    EXPECT_EQ(progress.counter(0), 3);
    // This campaign starts with 3 fouls, so 3 + 2 - 1 = 4.
    progress.add_fouls_left(0, 2);
    progress.subtract_fouls_left(0, 1);
    EXPECT_EQ(progress.fouls_left(0), 4);
}

TEST_F(ProgressTest, ScoreEvents) {
    struct Case {
        std::int32_t n;
        std::int32_t event;
        bool inc;
        // Expected changes of the level's own score, of the balance, which starts at 100, and of
        // the total.
        std::int32_t level, balance, total;
        const char* log;
    };
    // Events 0 and 3 add to all three scores, 5 and 6 take from all three, and 7 takes from the
    // balance alone. A losing event given to inc_score, or a gaining one given to dec_score, is
    // soft-checked and changes nothing. Events 8 and -1 are ignored without a log line.
    const Case cases[] = {
        {10, 3, true, 10, 10, 10, nullptr},
        {10, 0, true, 10, 10, 10, nullptr},
        {4, 7, false, 0, -4, 0, nullptr},
        {4, 5, false, -4, -4, -4, nullptr},
        {4, 6, false, -4, -4, -4, nullptr},
        {10, 6, true, 0, 0, 0, "EXPECT: inc_score for dec_score event"},
        {1, 2, false, 0, 0, 0, "EXPECT: dec_score for inc_score event"},
        {10, 8, true, 0, 0, 0, nullptr},
        {10, -1, true, 0, 0, 0, nullptr},
        {10, -1, false, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.event));
        CampaignGraphProgress& progress = start_graph("graph.xml");
        progress.set_level_id_curr(BasicStrDup("0;0"));
        zorva::testing::LogCapture log;
        if (c.inc)
            progress.inc_score(c.n, c.event);
        else
            progress.dec_score(c.n, c.event);
        EXPECT_EQ(progress.score(0), c.level);
        EXPECT_EQ(progress.score(1), 100 + c.balance);
        EXPECT_EQ(progress.score(2), c.total);
        EXPECT_EQ(progress.score(3), 0);
        EXPECT_EQ(zorva::testing::soft_checks(log),
                  c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
    }
}

TEST_F(ProgressTest, TheCurrentLevelsScoreNeedsACurrentLevel) {
    CampaignGraphProgress& progress = start_graph("graph.xml");
    EXPECT_EQ(progress.score(0), 0);
    // The balance still gets its points, 100 + 5 = 105. The level's share has no record to go to,
    // which logs the second check.
    progress.inc_score(5, 3);
    EXPECT_EQ(progress.score(1), 105);
    EXPECT_EQ(progress.level_score(BasicStrDup()), 0);
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: !m_level_id_curr.empty()",
                                                   "EXPECT: !m_level_id_curr.empty()",
                                                   "EXPECT: !level_id.empty()"}));
}

TEST_F(ProgressTest, RestartStartsAfresh) {
    CampaignGraphProgress& progress = start_graph("graph.xml");
    // Gives restart something to undo in each field checked below. The ASSERT on started() makes
    // sure that the false afterwards is a real change.
    progress.set_level_id_curr(BasicStrDup("0;0"));
    progress.add_item(0, BasicStrDup("key"));
    progress.inc_score(30, 3);
    progress.add_time(3.0f);
    progress.add_diary_record(DiaryRecord("d.xml", 0));
    progress.add_taken_obj(taken("apple", 1.0f));
    progress.level_action_done(BasicStrDup("0;0"), 0);
    progress.subtract_fouls_left(0, 2);
    ASSERT_TRUE(progress.started());

    progress.restart(*m_campaign);
    // The fouls had gone from 3 to 1 and the balance from 100 to 130, so restart has taken both
    // starting values anew.
    EXPECT_EQ(progress.fouls_left(0), 3);
    EXPECT_EQ(progress.score(1), 100);
    EXPECT_EQ(progress.score(2), 0);
    EXPECT_EQ(progress.play_time(), 0.0f);
    EXPECT_FALSE(progress.started());
    EXPECT_TRUE(progress.level_id_curr().empty());
    EXPECT_TRUE(progress.items(0).empty());
    EXPECT_TRUE(progress.completed_levels_actions().empty());
    EXPECT_TRUE(progress.diary().empty());
    EXPECT_TRUE(progress.taken_objs().empty());
    EXPECT_TRUE(progress.levels_info().empty());
    // The sender is part of the binding and not of the game's state, so restart leaves it in
    // place.
    EXPECT_EQ(progress.packets_sender(), &m_sender);
}

// The skin registers what it reads, so this test reads the value from no skin before.
TEST_F(ProgressTest, RestartNeedsTheInitialScore) {
    use_common_skin("<menu><game/></menu>");
    use_campaign("graph.xml");
    const CampaignGraph campaign;
    CampaignGraphProgress progress;
    try {
        progress.restart(campaign);
        // Without this line the test would pass if restart did not throw at all.
        ADD_FAILURE() << "restart without an initial score";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what())
                      .find("Attempt to read incorrect value of parameter 'score_initial' on a "
                            "path 'menu/game'"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(ProgressTest, LeavingALevelTellsTheSender) {
    CampaignGraphProgress& progress = start_graph("graph.xml");
    progress.set_level_id_curr(BasicStrDup("0;0"));
    progress.leave_level(BasicStrDup("0;0"));
    EXPECT_EQ(sent(48), 1);
    EXPECT_TRUE(progress.level_id_curr().empty());
    EXPECT_TRUE(expects().empty());

    progress.set_level_id_curr(BasicStrDup("0;0"));
    // With no sender and an id that is not the current one, both checks are logged and no packet
    // goes out, yet the current level is still cleared.
    progress.bind(m_campaign.get(), nullptr);
    progress.leave_level(BasicStrDup("0;1"));
    EXPECT_EQ(sent(48), 1);
    EXPECT_TRUE(progress.level_id_curr().empty());
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: m_packets_sender",
                                                   "EXPECT: level_id_curr() == level_id"}));
}

TEST_F(ProgressTest, CompletedActionsMoveTheLevelOn) {
    CampaignGraphProgress& progress = start_graph("graph.xml");
    const BasicStrDup level("0;1");
    progress.set_level_id_curr(level);
    // Level 0;1 has two actions. The index goes to 1 with the level unfinished, then to 2, which
    // makes it complete.
    progress.level_action_done(level, 0);
    EXPECT_EQ(progress.level_action_curr_index(level), 1);
    EXPECT_FALSE(progress.level_info(level).complete);
    progress.level_action_done(level, 1);
    EXPECT_EQ(progress.level_action_curr_index(level), 2);
    EXPECT_TRUE(progress.level_info(level).complete);
    EXPECT_EQ(progress.completed_levels_actions(),
              (std::vector<LevelKey>{LevelKey(level, 0), LevelKey(level, 1)}));
    EXPECT_TRUE(expects().empty()) << m_log.messages();

    // A copy, since a reference would compare the record with itself. Reporting action 1 again
    // trips three checks and changes neither the record nor the list of completed actions.
    const LevelInfo before = progress.level_info(level);
    progress.level_action_done(level, 1);
    EXPECT_EQ(progress.level_info(level), before);
    EXPECT_EQ(progress.completed_levels_actions().size(), 2u);
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"EXPECT: level_action_curr_index(level_id_base) == "
                                        "action_index",
                                        "EXPECT: !level_info_.complete",
                                        "EXPECT: action_index == action_index_"}));

    // The log keeps its earlier lines, so the old size is the index of the first new one. An
    // action of a level that is not current is soft-checked but still counted, and 0;0 becomes
    // complete.
    const std::size_t logged = expects().size();
    progress.level_action_done(BasicStrDup("0;0"), 0);
    EXPECT_EQ(expects().at(logged), "EXPECT: level_id_curr() == level_id_base");
    EXPECT_TRUE(progress.level_info(BasicStrDup("0;0")).complete);
    EXPECT_EQ(sent(30), 0);
}

TEST_F(ProgressTest, TheLastActionOfTheCampaignSendsActionThirtyPerReport) {
    write_campaign(
        "type=\"graph\" num_fouls_for_level=\"0\"",
        "<chapter0 background=\"m.png\">"
        "<level0 level_button_id=\"b3\"><action0 type=\"game\" fname=\"lvl_a\"/></level0>"
        "</chapter0>");
    CampaignGraphProgress& progress = start_current<CampaignGraph, CampaignGraphProgress>();
    const BasicStrDup level("0;0");
    progress.set_level_id_curr(level);
    ASSERT_EQ(progress.levels_active().size(), 1u);
    progress.level_action_done(level, 0);
    EXPECT_EQ(sent(30), 1);
    // With its one level done the campaign has no current chapter. Reporting the same action again
    // sends action 30 once more, so the count follows the reports and not the completion.
    EXPECT_EQ(progress.chapter_curr(), nullptr);
    progress.level_action_done(level, 0);
    EXPECT_EQ(sent(30), 2);
    // A campaign that allows no fouls gives the level game no lives.
    EXPECT_EQ(progress.fouls_left(0), 0);
}

TEST_F(ProgressTest, LevelsSharingAnObjectsFileShareTheirTakenObjects) {
    write_campaign(
        "type=\"graph\" num_fouls_for_level=\"0\"",
        "<chapter0 background=\"m.png\">"
        "<level0 level_button_id=\"b4\"><action0 type=\"game\" fname=\"lvl_a\"/></level0>"
        "<level1 level_button_id=\"b5\"><action0 type=\"game\" fname=\"lvl_b\"/></level1>"
        "<level2 level_button_id=\"b6\"><action0 type=\"game\" fname=\"lvl_c\"/></level2>"
        "</chapter0>");
    put("L/lvl_a.xml", "<root><level/></root>");
    // This level names the objects file of lvl_a. The other two name none, so theirs follows from
    // the level file: L/lvl_a.xml gives L/lvl_a_objs.xml.
    put("L/lvl_b.xml", "<root><level objs_data_file_path=\"L/lvl_a_objs.xml\"/></root>");
    put("L/lvl_c.xml", "<root><level/></root>");
    CampaignGraphProgress& progress = start_current<CampaignGraph, CampaignGraphProgress>();

    // No current level: the shared empty list, and nothing is added.
    const auto& none = progress.taken_objs_info_curr_location();
    progress.add_taken_obj(taken("apple", 1.0f));
    progress.clear_taken_objs();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(&progress.taken_objs_info_curr_location(), &none);
    EXPECT_TRUE(progress.taken_objs().empty());
    // Four lines for four calls: two lookups, one add and one clear.
    EXPECT_EQ(expects(),
              std::vector<std::string>(4, "EXPECT: m_campaign && !m_level_id_curr.empty()"));

    progress.set_level_id_curr(BasicStrDup("0;0"));
    progress.add_taken_obj(taken("apple", 1.0f));
    // The apple was taken in 0;0 and counts as taken here too, as both levels use
    // L/lvl_a_objs.xml.
    progress.set_level_id_curr(BasicStrDup("0;1"));
    EXPECT_EQ(progress.taken_objs_info_curr_location(),
              (std::vector<TakenObjInfo>{taken("apple", 1.0f)}));
    progress.set_level_id_curr(BasicStrDup("0;2"));
    EXPECT_TRUE(progress.taken_objs_info_curr_location().empty());
    progress.add_taken_obj(taken("pear", 1.0f));
    progress.set_level_id_curr(BasicStrDup("0;1"));
    // Clearing empties the shared list but leaves its entry in the map, so at() still finds it
    // with size 0. The pear of 0;2 is under another path and stays.
    progress.clear_taken_objs();
    EXPECT_EQ(progress.taken_objs().at("L/lvl_a_objs.xml").size(), 0u);
    EXPECT_EQ(progress.taken_objs().at("L/lvl_c_objs.xml").size(), 1u);
}

TEST_F(ProgressTest, DiaryRecordsByKey) {
    CampaignGraphProgress& progress = start_graph("graph.xml");
    const auto& unused = progress.diary_records(9);
    EXPECT_TRUE(unused.empty());
    progress.add_diary_record(DiaryRecord("a.xml", 3));
    const auto& three = progress.diary_records(3);
    // The reference to the records of key 3 is read after key 9 gets its first record, so adding a
    // key must not move the lists already there.
    progress.add_diary_record(DiaryRecord("b.xml", 9));
    EXPECT_EQ(three, (std::vector<DiaryRecord>{DiaryRecord("a.xml", 3)}));
    EXPECT_EQ(progress.diary_records(9), (std::vector<DiaryRecord>{DiaryRecord("b.xml", 9)}));
    EXPECT_TRUE(progress.diary_records(4).empty());
}

} // namespace
