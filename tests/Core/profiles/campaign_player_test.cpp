/*
 * Checks CampaignPlayer through its stored bytes and its calls: how the save id is made, how the
 * game mode picks the records in use, how older stored forms read, and what new_campaign and
 * init_campaign do to the progress. Several tests take the bytes of hand_made_player, patch a
 * field at a known offset, read them into a player and compare its getters. The planted GUIDs and
 * app_config are shared between tests, so changes to them have to be undone.
 */
#include "Core/profiles/profiles_fixture.h"

#include "Core/campaign/CampaignGraph.h"
#include "Core/campaign/CampaignRandomLevel.h"
#include "Core/profiles/save_id.h"
#include "Core/progress/CampaignGraphProgress.h"
#include "Core/progress/CampaignRandomLevelProgress.h"
#include "platform/core/com.h"
#include "platform/testing/guid_source.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

namespace {

using zorva::BasicStrDup;
using zorva::game::core::CampaignGraph;
using zorva::game::core::CampaignGraphProgress;
using zorva::game::core::CampaignPlayer;
using zorva::game::core::CampaignProgressBase;
using zorva::game::core::CampaignRandomLevel;
using zorva::game::core::CampaignRandomLevelProgress;
using zorva::game::core::LevelKey;
using zorva::game::core::StatsRecord;
using zorva::game::core::TrophyKey;
using zorva::io::OStream;

// On a little-endian machine the sixteen bytes count from 0 to 15 in memory, and the save id has
// one pair of characters for each, from 11, 21, 31 up to F1.
const win::GUID k_counting_guid{0x03020100, 0x0504, 0x0706, {8, 9, 10, 11, 12, 13, 14, 15}};
const char k_counting_save_id[] = "11213141516171819101A1B1C1D1E1F1";

// A stored player of the version, items 2 to 18 as a default player has them but for the
// reserved fields (filled with the value) and menu_confirm, then the trophies as the body
// writes them.
std::string hand_made_player(std::uint8_t version, std::int32_t reserved, bool menu_confirm,
                             const std::function<void(OStream&)>& trophies) {
    // The order and widths must match what CampaignPlayer reads, as nothing between the fields
    // marks them. The version and the flag take offsets 0 and 1, and the empty id's length word
    // starts at 2.
    return core_test::stream_bytes([&](OStream& out) {
        out << version << true;
        out.write_string("");
        zorva::game::core::write(out, StatsRecord());
        zorva::game::core::write(out, StatsRecord());
        out << false << std::uint8_t(0) << std::int32_t(0) << std::int32_t(0);
        zorva::game::core::write(out, StatsRecord());
        out << std::int32_t(0) << std::int32_t(0) << menu_confirm;
        for (int i = 0; i < 72; ++i)
            out << reserved;
        for (int mode = 0; mode < 2; ++mode)
            out << std::uint8_t(0) << reserved << reserved << reserved << true << false
                << std::int32_t(2) << reserved << reserved;
        for (int i = 0; i < 24 + 1 + 3; ++i)
            out << reserved;
        out << std::int32_t(1) << true << std::int32_t(4);
        out << std::int32_t(1);
        out.write_string("key");
        out << std::shared_ptr<CampaignProgressBase>();
        trophies(out);
    });
}

std::string null_pointer_bytes() {
    return core_test::stream_bytes(
        [](OStream& out) { out << std::shared_ptr<CampaignProgressBase>(); });
}

class CampaignPlayerTest : public core_test::ProfilesTest {
protected:
    void TearDown() override {
        win::testing::set_guid_source({});
        ProfilesTest::TearDown();
    }
    // A player of the graph campaign, bound to it and to the sender.
    std::shared_ptr<CampaignPlayer> graph_player() {
        // start_graph fills m_campaign, so it comes first. The sender has to be set before
        // new_campaign, which logs a soft check when it is missing.
        start_graph("graph.xml");
        auto player = std::make_shared<CampaignPlayer>();
        player->set_packet_sender(&m_sender);
        player->new_campaign(m_campaign.get());
        return player;
    }
};

TEST_F(CampaignPlayerTest, TheStoredFormOfADefaultPlayer) {
    CampaignPlayer player;
    const std::string pointer = null_pointer_bytes();
    const std::string bytes = core_test::stored_form(player);
    // After the fixed part come the null progress pointer and the four-byte count of an empty
    // trophy list.
    ASSERT_EQ(bytes.size(), 1269 + pointer.size() + 4);
    EXPECT_EQ(bytes.substr(1269, pointer.size()), pointer);
    EXPECT_EQ(bytes.substr(1269 + pointer.size()), core_test::u32_bytes(0));
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x02\x01\0\0\0\0", 6));

    // Making the id adds its 32 characters, 1269 + 32 = 1301. The length word in front was already
    // there for the empty text.
    win::testing::set_guid_source({k_counting_guid});
    player.save_id();
    EXPECT_EQ(core_test::stored_form(player).size(), 1301 + pointer.size() + 4);
}

TEST_F(CampaignPlayerTest, TheSaveIdIsMadeOnceAndMarksTheSecondGameMode) {
    EXPECT_EQ(zorva::game::core::save_id_of_guid(k_counting_guid), k_counting_save_id);
    // One GUID is planted, so a second call that made another id would no longer return the
    // counting one.
    win::testing::set_guid_source({k_counting_guid});
    CampaignPlayer player;
    EXPECT_EQ(player.save_id(), k_counting_save_id);
    EXPECT_EQ(player.save_id(), k_counting_save_id);
    // The S is added when the id is asked for. The stored id stays bare, so the current mode alone
    // decides whether the suffix is there.
    player.set_game_mode(1);
    EXPECT_EQ(player.save_id(), std::string(k_counting_save_id) + "S");
    EXPECT_EQ(player.stored_save_id(), k_counting_save_id);
    EXPECT_NE(core_test::stored_form(player).find(k_counting_save_id), std::string::npos);
    EXPECT_EQ(core_test::stored_form(player).find(std::string(k_counting_save_id) + "S"),
              std::string::npos);

    CampaignPlayer random;
    // The planted GUID is spent by now, so this id can be checked by its length and alphabet but
    // not by its exact text.
    const std::string made = random.save_id();
    EXPECT_EQ(made.size(), 32u);
    EXPECT_EQ(made.find_first_not_of("1234567890ABCDEF"), std::string::npos);
    EXPECT_NE(made, k_counting_save_id);
}

TEST_F(CampaignPlayerTest, TheCarryOverOnlyExistsInTheFirstGameMode) {
    struct Case {
        std::int32_t mode;
        bool carry_over;
        std::pair<std::int32_t, std::int32_t> carried;
    };
    const Case cases[] = {{0, false, {2, 50}}, {1, false, {3, 70}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CampaignPlayer player;
        player.set_carry_over(true);
        player.set_carried(3, 70);
        // Outside the first mode the carry-over is hidden, not lost. In mode 1 it reads false and
        // the two setters below have no effect, so mode 0 shows true and (3, 70) again afterwards.
        // In mode 0 the setters work and leave false and (2, 50).
        player.set_game_mode(c.mode);
        EXPECT_EQ(player.carry_over(), c.mode == 0);
        player.set_carry_over(false);
        player.set_carried(2, 50);
        player.set_game_mode(0);
        EXPECT_EQ(player.carry_over(), c.mode != 0);
        EXPECT_EQ(player.carried(), c.carried);
    }
}

TEST_F(CampaignPlayerTest, EveryGameModeButTheFirstKeepsTheSecondRecords) {
    for (std::int32_t mode : {0, 1, 7, -3}) {
        SCOPED_TRACE(mode);
        std::string stored =
            hand_made_player(2, 0, false, [](OStream& out) { out << std::int32_t(0); });
        // The game mode follows the version, the flag, the empty id, three records, the
        // carry-over and its version, lives and score, and the empty map.
        const std::size_t at = 2 + 4 + 3 * 266 + 1 + 9 + 4;
        // The offset comes to 818, and one four-byte word replaces another, so the later fields
        // stay in place. Reading the mode from bytes also shows that 7 and -3 are kept as they
        // are.
        stored.replace(at, 4, core_test::u32_bytes(static_cast<std::uint32_t>(mode)));
        CampaignPlayer player;
        ASSERT_TRUE(core_test::read_form(player, stored));
        EXPECT_EQ(player.game_mode(), mode);
        // Writes to the records of the stored mode and then crosses over: 0 goes to 1, the others
        // go to 0. If mode 7 used the first mode's records, the 9 would still be there.
        player.current_mode_stats().count = 9;
        player.current_mode_record().a = 5;
        player.set_game_mode(mode == 0 ? 1 : 0);
        EXPECT_EQ(player.current_mode_stats().count, 0);
        EXPECT_EQ(player.current_mode_record().a, 0);
    }
}

TEST_F(CampaignPlayerTest, LessonsGrowAsTheyAreMarked) {
    CampaignPlayer player;
    // Asking beyond the end of the list gives false and 0. Marking lesson 5 then makes the list
    // six long, with the gaps unshown.
    EXPECT_FALSE(player.lesson_shown(5));
    EXPECT_EQ(player.lesson_count(5), 0);
    player.set_lesson_shown(5);
    ASSERT_EQ(player.tutor_lessons().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(player.lesson_shown(i), i == 5);
    EXPECT_EQ(player.add_lesson_count(7).count, 1);
    EXPECT_EQ(player.add_lesson_count(7).count, 2);
    EXPECT_EQ(player.tutor_lessons().size(), 8u);
    EXPECT_EQ(player.lesson_count(7), 2);
}

TEST_F(CampaignPlayerTest, OlderTrophyFormsReadSortedWithoutDuplicates) {
    // The pairs are (3, 4), (1, 2) and (3, 4) again. Version 0 stores two numbers for a trophy, so
    // reading puts -1 in front, sorts them and drops the repeat.
    const auto pairs = [](OStream& out) {
        out << std::int32_t(3) << std::int32_t(3) << std::int32_t(4) << std::int32_t(1)
            << std::int32_t(2) << std::int32_t(3) << std::int32_t(4);
    };
    const auto keys = [](OStream& out) {
        // Three whole keys, the last a repeat of the first. Version 1 sorts them and drops the
        // repeat; version 2 keeps the stored order and the repeat.
        out << std::int32_t(3);
        for (std::int32_t value : {2, 0, 1, 1, 5, 5, 2, 0, 1})
            out << value;
    };
    const auto minus_two = [](OStream& out) {
        // A count of -2 is a marker: the real count, here 2, stands in the next word.
        out << std::int32_t(-2) << std::int32_t(2);
        for (std::int32_t value : {2, 0, 1, 2, 0, 1})
            out << value;
    };
    struct Case {
        std::uint8_t version;
        std::function<void(OStream&)> trophies;
        std::vector<TrophyKey> expected;
    };
    const Case cases[] = {
        {0, pairs, {{-1, 1, 2}, {-1, 3, 4}}},
        {1, keys, {{1, 5, 5}, {2, 0, 1}}},
        {2, keys, {{2, 0, 1}, {1, 5, 5}, {2, 0, 1}}},
        {2, minus_two, {{2, 0, 1}, {2, 0, 1}}},
    };
    for (const Case& c : cases) {
        // Cast to int because a std::uint8_t would print as a character.
        SCOPED_TRACE(int(c.version));
        CampaignPlayer player;
        ASSERT_TRUE(
            core_test::read_form(player, hand_made_player(c.version, 0, false, c.trophies)));
        EXPECT_EQ(player.trophies(), c.expected);
        EXPECT_EQ(player.lesson_count(0), 4);
        EXPECT_EQ(player.done_keys(), (std::set<std::string>{"key"}));
    }
}

TEST_F(CampaignPlayerTest, WhatOnlyTheStoredFormUsesIsWrittenBackUnchanged) {
    // The reserved value has four different bytes, none of them zero, so a field that was dropped,
    // cleared or byte-swapped would show. The version is 2 because that is the one a player writes
    // back.
    const std::string stored = hand_made_player(2, 0x01020304, true, [](OStream& out) {
        out << std::int32_t(1) << std::int32_t(1) << std::int32_t(2) << std::int32_t(3);
    });
    CampaignPlayer player;
    ASSERT_TRUE(core_test::read_form(player, stored));
    EXPECT_TRUE(player.menu_confirm());
    EXPECT_EQ(core_test::stored_form(player), stored);
    EXPECT_EQ(core_test::stored_form(CampaignPlayer(player)), stored);
}

TEST_F(CampaignPlayerTest, StoredSaveIdsThatCouldNotNameAFolderAreDropped) {
    for (const char* id : {"..", ".", "../../x", "a/b", "a\\b", "ab cd",
                           "0123456789012345678901234567890123456789012345678901234567890123X"}) {
        SCOPED_TRACE(id);
        std::string stored =
            hand_made_player(2, 0, false, [](OStream& out) { out << std::int32_t(0); });
        // Replaces the length word of the empty id with a new length and text; the fields behind
        // it move along.
        stored.replace(2, 4, core_test::stream_bytes([id](OStream& out) { out.write_string(id); }));
        const zorva::testing::LogCapture log;
        CampaignPlayer player;
        ASSERT_TRUE(core_test::read_form(player, stored));
        EXPECT_EQ(player.stored_save_id(), "");
        EXPECT_EQ(zorva::testing::count_logged(log, "\n"), 1u);
        // A dropped id leaves the player without one, so it makes a new id on request. The GUID is
        // planted in each round because the previous round's player used it up.
        win::testing::set_guid_source({k_counting_guid});
        EXPECT_EQ(player.save_id(), k_counting_save_id);
    }
    // An id of 64 characters is still accepted; the last one in the loop above has 65.
    const std::string longest(64, 'z');
    std::string stored =
        hand_made_player(2, 0, false, [](OStream& out) { out << std::int32_t(0); });
    stored.replace(2, 4, core_test::stream_bytes([&](OStream& out) { out.write_string(longest); }));
    CampaignPlayer player;
    ASSERT_TRUE(core_test::read_form(player, stored));
    EXPECT_EQ(player.stored_save_id(), longest);
}

TEST_F(CampaignPlayerTest, ANewCampaignStartsAfreshButKeepsThePlayersOwn) {
    struct Case {
        const char* what;
        const char* skin_attribute;
        bool keeps_completed;
    };
    const Case cases[] = {
        {"absent", "", false},
        {"true", " clear_completed_levels_actions_when_new_campaign=\"true\"", false},
        {"false", " clear_completed_levels_actions_when_new_campaign=\"false\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_common_skin(std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                    "<menu><game score_initial=\"100\"/><CampaignProgress") +
                        c.skin_attribute + "/></menu>");
        // The skin registers what it reads, so without this a case could still see the attribute
        // value of the case before it.
        m_common->remove_properties("menu/CampaignProgress");
        auto player = graph_player();
        const std::vector<LevelKey> completed{LevelKey(BasicStrDup("0;0"), 0)};
        player->progress()->set_completed_levels_actions(completed);
        player->add_done_key("k");
        player->add_trophy({0, 1, 2});
        player->set_lesson_shown(1);
        player->current_mode_stats().count = 4;
        const std::string id = player->save_id();
        // Holding the old progress keeps its address in use, so the new one cannot land there and
        // the pointer comparison below means something.
        const std::shared_ptr<CampaignProgressBase> old = player->progress();

        player->new_campaign(m_campaign.get());
        ASSERT_NE(player->progress(), nullptr);
        EXPECT_NE(player->progress(), old);
        EXPECT_NE(dynamic_cast<CampaignGraphProgress*>(player->progress().get()), nullptr);
        EXPECT_EQ(player->progress()->completed_levels_actions(),
                  c.keeps_completed ? completed : std::vector<LevelKey>());
        ASSERT_EQ(player->progress()->items(1).size(), 1u);
        EXPECT_STREQ(player->progress()->items(1)[0].first.c_str(), "torch");
        EXPECT_EQ(player->progress()->items(1)[0].second, 1);
        EXPECT_EQ(player->progress()->campaign(), m_campaign.get());
        EXPECT_EQ(player->progress()->packets_sender(), &m_sender);
        // Trophies and done keys go with the old campaign, while the save id, the statistics and
        // the lessons stay with the player.
        EXPECT_TRUE(player->trophies().empty());
        EXPECT_TRUE(player->done_keys().empty());
        EXPECT_EQ(player->save_id(), id);
        EXPECT_EQ(player->current_mode_stats().count, 4);
        EXPECT_EQ(player->game_mode(), 0);
        EXPECT_TRUE(player->lesson_shown(1));
    }

    // With this flag on, new_campaign clears the lessons too. It is turned off again before the
    // check because other tests read the same config.
    zorva::lumo::app_config().set("debug/@tutor_lessons_info_clear", true);
    zorva::lumo::app_config().sync_values();
    auto player = graph_player();
    player->set_lesson_shown(1);
    player->new_campaign(m_campaign.get());
    zorva::lumo::app_config().set("debug/@tutor_lessons_info_clear", false);
    zorva::lumo::app_config().sync_values();
    EXPECT_TRUE(player->tutor_lessons().empty());
}

TEST_F(CampaignPlayerTest, WithoutACampaignTheProgressStays) {
    CampaignPlayer player;
    // Both missing pointers are soft-checked, the sender first, and no progress is made.
    player.new_campaign(nullptr);
    EXPECT_EQ(player.progress(), nullptr);
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"EXPECT: m_packets_sender", "EXPECT: campaign"}));
}

TEST_F(CampaignPlayerTest, BindingAStoredProgress) {
    auto player = graph_player();
    const std::shared_ptr<CampaignProgressBase> fitting = player->progress();
    EXPECT_TRUE(player->init_campaign(m_campaign.get()));
    EXPECT_EQ(player->progress(), fitting);
    EXPECT_EQ(fitting->campaign(), m_campaign.get());

    // A random-level progress, then the graph campaign again.
    use_campaign("random.xml");
    zorva::game::core::testing::reset_campaign_xml();
    auto random_campaign = std::make_unique<CampaignRandomLevel>();
    player->new_campaign(random_campaign.get());
    const std::shared_ptr<CampaignProgressBase> random = player->progress();
    ASSERT_NE(dynamic_cast<CampaignRandomLevelProgress*>(random.get()), nullptr);
    random->set_completed_levels_actions({LevelKey(BasicStrDup("0;0"), 0)});

    // A random-level progress does not fit the graph campaign, so init_campaign returns false,
    // clears its completed actions and puts a new graph progress in its place. The local pointer
    // keeps the replaced object alive for the next check.
    EXPECT_FALSE(player->init_campaign(m_campaign.get()));
    EXPECT_TRUE(random->completed_levels_actions().empty());
    EXPECT_NE(dynamic_cast<CampaignGraphProgress*>(player->progress().get()), nullptr);
    EXPECT_EQ(player->progress()->campaign(), m_campaign.get());

    // With no progress to replace, one is made and the answer is true, unlike the replacement
    // above.
    CampaignPlayer fresh;
    fresh.set_packet_sender(&m_sender);
    EXPECT_TRUE(fresh.init_campaign(m_campaign.get()));
    EXPECT_NE(dynamic_cast<CampaignGraphProgress*>(fresh.progress().get()), nullptr);
}

} // namespace
