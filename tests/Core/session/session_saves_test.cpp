/*
 * Checks what the session keeps besides its player: the best results, the saved games, the
 * statistics and the place of the results file. The fixture loads the skins first, so the campaign
 * exists before a player is chosen, and a scripted GUID makes the name of the saves folder
 * predictable. Paths come from the session with mixed separators and pass through native_form()
 * before the sandbox uses them.
 */
#include "Core/session/session_fixture.h"

#include "Core/fixed_texts.h"
#include "Core/results/PlayResults.h"
#include "Core/results/ResultEntry.h"
#include "Core/results/ResultsManager.h"
#include "Core/results/StatsRecord.h"
#include "framework/services/files/folders.h"
#include "lumo/config/ConfigStore.h"
#include "platform/testing/guid_source.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"

#include <gtest/gtest.h>

namespace {

using zorva::BasicStrDup;
using zorva::game::campaign_player_of;
using zorva::game::core::GameScoreResult;
using zorva::game::core::ResultEntry;
using zorva::game::core::StatsRecord;

// The two constants belong together: a player whose id is drawn from this GUID has the text below
// as its folder name, so changing one means changing the other.
const win::GUID k_saves_guid{0x03020100, 0x0504, 0x0706, {8, 9, 10, 11, 12, 13, 14, 15}};
const char k_saves_id[] = "11213141516171819101A1B1C1D1E1F1";

class SessionSavesTest : public core_test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        skins_loaded();
    }
    void TearDown() override {
        // The GUID source is shared by the process, so it is emptied before the next test.
        win::testing::set_guid_source({});
        SessionTest::TearDown();
    }
    // A current player whose saves folder is named k_saves_id.
    std::shared_ptr<zorva::game::core::CampaignPlayer> choose_player() {
        // The source is set before set_player(), because the first choice makes the player whose
        // id is drawn from it.
        win::testing::set_guid_source({k_saves_guid});
        auto profile = add_profile("Ann");
        m_session->set_player(profile);
        return campaign_player_of(*profile);
    }
    // Scores go to skin_en.xml and names to en.xml under the same player keys. The old skin and
    // the kept values of player1 to player4 are dropped first; otherwise a second call in one test
    // could still see the rows of the first.
    void use_language_skin(const std::string& scores, const std::string& names) {
        zorva::lumo::destroy_skin();
        for (const char* n : {"1", "2", "3", "4"})
            forget_skin_values(std::string("menu/best-results/default/player") + n);
        put("skin_en.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<menu>"
                           "<best-results><default>" +
                               scores + "</default></best-results></menu>");
        put("en.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<menu>"
                      "<best-results><default>" +
                          names + "</default></best-results></menu>");
        language_skin();
    }
    std::vector<std::pair<std::string, std::int32_t>> best(std::size_t n) const {
        std::vector<std::pair<std::string, std::int32_t>> rows;
        for (const ResultEntry& entry : m_session->best_results(n))
            rows.emplace_back(entry.name(),
                              dynamic_cast<const GameScoreResult&>(*entry.result()).score());
        return rows;
    }
};

using Rows = std::vector<std::pair<std::string, std::int32_t>>;

// Entries are read from player1 upwards and reading stops at the first number missing: player3 is
// absent, so Dan at player4 is left out. The rows come back with the highest score first, not in
// the order of the skin.
TEST_F(SessionSavesTest, DefaultResultsComeFromTheLanguageSkinUntilTheFirstGap) {
    use_language_skin("<player1 score=\"800\"/><player2 score=\"900\"/><player4 score=\"1\"/>",
                      "<player1>Ann</player1><player2>Bob</player2><player4>Dan</player4>");
    m_session->add_default_results();
    EXPECT_EQ(best(10), (Rows{{"Bob", 900}, {"Ann", 800}}));
    EXPECT_EQ(m_session->results_manager().tables().count(zorva::game::core::k_session_results_key),
              1u);

    // 850 falls between 900 and 800, and the place returned counts from one.
    EXPECT_EQ(m_session->add_result(ResultEntry("Cy", std::make_shared<GameScoreResult>(850))), 2);
    EXPECT_EQ(best(10), (Rows{{"Bob", 900}, {"Cy", 850}, {"Ann", 800}}));
    EXPECT_EQ(best(1), (Rows{{"Bob", 900}}));
    EXPECT_TRUE(m_session->clear_results());
    EXPECT_TRUE(best(10).empty());

    // The gap is now at player1, so player2 is not reached. The results were cleared above, so no
    // older row can hide that.
    use_language_skin("<player2 score=\"900\"/>", "<player2>Bob</player2>");
    m_session->add_default_results();
    EXPECT_TRUE(best(10).empty());
}

// The level id goes into the file name unchanged, and a restart save has its own prefix beside it.
// Deleting a game leaves the folder, and deleting it again is harmless. Game mode 1 uses the
// folder with "S" added, and delete_player_saves() removes only the folder of the current mode.
TEST_F(SessionSavesTest, SavedGamesLiveInThePlayersFolderOfTheGameMode) {
    auto player = choose_player();
    const BasicStrDup level("0;1");
    const std::string folder = std::string("saves\\autosave/") + k_saves_id;
    EXPECT_EQ(m_session->player_saves_folder(), folder);
    EXPECT_EQ(m_session->saved_game_path(level), folder + "/level_0;1");
    EXPECT_EQ(m_session->restart_save_path(level), folder + "/restart_for_0;1");
    EXPECT_EQ(m_session->saved_game_path(BasicStrDup("2;0;3")), folder + "/level_2;0;3");

    EXPECT_FALSE(m_session->saved_game_exists(level));
    put(native_form(m_session->saved_game_path(level)), "saved");
    EXPECT_TRUE(m_session->saved_game_exists(level));
    m_session->delete_saved_game(level);
    EXPECT_FALSE(m_session->saved_game_exists(level));
    EXPECT_TRUE(has(native_form(folder)));
    m_session->delete_saved_game(level);

    player->set_game_mode(1);
    EXPECT_EQ(m_session->saved_game_path(level), folder + "S/level_0;1");
    put(native_form(m_session->saved_game_path(level)), "saved");
    m_session->delete_player_saves();
    EXPECT_FALSE(has(native_form(folder) + "S"));
    EXPECT_TRUE(has(native_form(folder)));
}

// Each case pairs a stored save id with a level id, at least one of them malformed, and runs both
// deletions. The sentinel and the other player's save must keep their contents each time.
TEST_F(SessionSavesTest, StoredTextsThatCouldReachOutsideRemoveNothing) {
    put("saves/sentinel", "keep");
    put("saves/autosave/other/level_0;0", "another player's");
    const std::string stored_form = [] {
        zorva::game::core::CampaignPlayer player;
        return core_test::stored_form(player);
    }();
    struct Case {
        const char* save_id;
        const char* level_id;
    };
    const Case cases[] = {
        {"", "0;0"},      {"..", "0;0"},     {".", "0;0"},          {"../../x", "0;0"},
        {"AB12", "../x"}, {"AB12", "..\\x"}, {"AB12", ""},          {"AB12", "0;0/../.."},
        {"AB12", "0; 1"}, {"AB12", "a"},     {"AB12", "0;0\\..\\"}, {"AB12", "/etc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save_id) + " / " + c.level_id);
        std::string bytes = stored_form;
        const std::string id =
            core_test::stream_bytes([&](zorva::io::OStream& out) { out.write_string(c.save_id); });
        // Four bytes from offset 2 of a blank player's form give way to the case's id as
        // write_string() stores it, so the id enters through read_form(), like one from a file.
        bytes.replace(2, 4, id);
        auto player = std::make_shared<zorva::game::core::CampaignPlayer>();
        ASSERT_TRUE(core_test::read_form(*player, bytes));
        auto profile = core_test::profile_named("P");
        profile->set_property(player);
        m_session->set_player(profile);

        const BasicStrDup level(c.level_id);
        const std::string path = m_session->saved_game_path(level);
        // A level id is valid if it is not empty and holds only digits and semicolons: "0;0"
        // passes, "0; 1" fails on its space. A bad save id does not empty the path, but ".." must
        // not show up in it.
        const bool valid_level =
            std::string(c.level_id).find_first_not_of("0123456789;") == std::string::npos &&
            *c.level_id;
        EXPECT_EQ(path.empty(), !valid_level);
        EXPECT_EQ(m_session->restart_save_path(level).empty(), !valid_level);
        if (valid_level) {
            EXPECT_EQ(path.find(".."), std::string::npos);
        }
        m_session->delete_saved_game(level);
        m_session->delete_player_saves();
        EXPECT_FALSE(m_session->saved_game_exists(level));
        EXPECT_EQ(get("saves/sentinel"), "keep");
        EXPECT_EQ(get("saves/autosave/other/level_0;0"), "another player's");
        m_session->reset_player();
    }
    // With no player the folder is empty text, and the deletion logs a soft check and removes
    // nothing.
    m_session->reset_player();
    m_session->delete_player_saves();
    EXPECT_EQ(expects().back(), "EXPECT: player");
    EXPECT_EQ(m_session->player_saves_folder(), "");
    EXPECT_EQ(get("saves/sentinel"), "keep");
}

// The form is one leading byte, 266 bytes of current statistics and a map, which takes four zero
// bytes when empty: 1 + 266 + 4 = 271.
TEST_F(SessionSavesTest, TheSessionsStatistics) {
    const std::string fresh =
        core_test::stream_bytes([&](zorva::io::OStream& out) { m_session->write_stats(out); });
    EXPECT_EQ(fresh.size(), 271u);
    EXPECT_EQ(fresh.substr(0, 1), std::string(1, '\0'));
    EXPECT_EQ(fresh.substr(267), core_test::u32_bytes(0));

    m_session->current_stats().count = 3;
    m_session->current_stats().score = 120;
    zorva::game::core::StatsMap map;
    map["a"].count = 1;
    map["b"].entries[4].text = "text";
    const std::string stored = core_test::stream_bytes([&](zorva::io::OStream& out) {
        // The leading byte is 9 here, though the session writes 0. Reading accepts it and writing
        // gives 0 again, so the forms are compared from byte 1 on.
        out << std::uint8_t(9);
        zorva::game::core::write(out, m_session->current_stats());
        zorva::game::core::write_map(out, map);
    });
    // A new session starts without the numbers set above, so 3 and 120 can only come from the
    // stream.
    m_session.reset();
    make_session();
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        out.write(stored.data(), stored.size());
    }
    zorva::io::IStream in(&buffer);
    in.exceptions(0);
    m_session->read_stats(in);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(in.bytes_left(), 0);
    EXPECT_EQ(m_session->current_stats().count, 3);
    EXPECT_EQ(m_session->current_stats().score, 120);
    const std::string again =
        core_test::stream_bytes([&](zorva::io::OStream& out) { m_session->write_stats(out); });
    EXPECT_EQ(again.substr(1), stored.substr(1));
    EXPECT_EQ(again[0], '\0');
}

TEST_F(SessionSavesTest, TheResultsFileLandsInTheUsersDataFolder) {
    EXPECT_EQ(m_session->results_manager().path(), "saves\\results.bin");
    Lumo::set_user_data_subfolder("\\Maker\\Game\\");
    const std::string user = Lumo::get_user_data_path();
    ASSERT_FALSE(user.empty());
    // The session is rebuilt after the subfolder is set, and the new one's results path starts
    // with the user's data folder.
    m_session.reset();
    make_session();
    EXPECT_EQ(m_session->results_manager().path(), user + "saves\\results.bin");
    EXPECT_EQ(zorva::lumo::app_config().get<std::string>("levels/@dir", ""), "L");
    // The subfolder and the path worked out from it outlast the session, so both are put back for
    // later tests.
    Lumo::set_user_data_subfolder("");
    Lumo::reset_user_data_path();
}

} // namespace
