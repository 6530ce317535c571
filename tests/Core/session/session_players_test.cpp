/*
 * Walks the fixture's session through choices of player and checks what each leaves behind:
 * packets noted in m_heard, a campaign player in the profile, its progress, the saved list and the
 * foul parameters. Progress needs the campaign, which the session builds on k_skins_loaded, so
 * several tests call skins_loaded() before set_player(), and one turns that order round to see the
 * progress arrive late. The last two tests cover the session's end and a second thread.
 */
#include "Core/session/session_fixture.h"
#include "logic/actions/action_kinds.h"

#include "Core/campaign/CampaignGraph.h"
#include "Core/campaign/CampaignRandomLevel.h"
#include "Core/progress/CampaignGraphProgress.h"
#include "Core/progress/CampaignRandomLevelProgress.h"
#include "Core/session/FoulParams.h"
#include "lumo/config/ConfigStore.h"
#include "platform/testing/guid_source.h"
#include "support/thread_wait.h"
#include "zorva/errors/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace logic = zorva::game::logic;

using zorva::game::campaign_player_of;
using zorva::game::core::CampaignGraph;
using zorva::game::core::CampaignGraphProgress;
using zorva::game::core::CampaignPlayer;
using zorva::game::core::CampaignRandomLevel;
using zorva::game::core::CampaignRandomLevelProgress;
using zorva::game::core::FoulCursorHideParams;

using SessionPlayersTest = core_test::SessionTest;
using Heard = std::vector<std::pair<int, std::string>>;

// Packet 52 goes out while the old player is still current, 51 when the new one already is, so A
// to B is heard as {52, A}, then {51, B}. Choosing the current player again sends nothing.
TEST_F(SessionPlayersTest, ChangingThePlayerTellsTheListeners) {
    struct Case {
        const char* current;
        const char* next; // null: an empty profile
        Heard heard;
    };
    const Case cases[] = {
        {"A", "A", {}},
        {"A", nullptr, {{52, "A"}}},
        {nullptr, "A", {{51, "A"}}},
        {"A", "B", {{52, "A"}, {51, "B"}}},
    };
    auto a = add_profile("A");
    auto b = add_profile("B");
    const auto by_name = [&](const char* name) {
        return !name ? nullptr : std::string(name) == "A" ? a : b;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current ? c.current : "none") + " to " +
                     (c.next ? c.next : "none"));
        m_session->reset_player();
        m_session->set_player(by_name(c.current));
        m_heard.clear();
        m_session->set_player(by_name(c.next));
        EXPECT_EQ(m_heard, c.heard);
        EXPECT_EQ(m_session->player(), by_name(c.next));
        EXPECT_EQ(m_session->has_player(), c.next != nullptr);
    }
    // The last case leaves B current: the first reset sends one packet for B, the second finds
    // nobody to let go and stays silent.
    m_heard.clear();
    m_session->reset_player();
    m_session->reset_player();
    EXPECT_EQ(m_heard, (Heard{{52, "B"}}));
}

// Adding a profile writes no file; choosing it does. The campaign is already built, so the player
// has graph progress at once, and a second list opened on the file finds the player stored there.
TEST_F(SessionPlayersTest, AFirstChoiceGivesTheProfileAPlayerAndSavesTheList) {
    skins_loaded();
    auto ann = add_profile("Ann");
    EXPECT_FALSE(has(core_test::k_profiles_native));
    m_session->set_player(ann);
    auto player = campaign_player_of(*ann);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->packet_sender(), &m_session->packet_sender());
    EXPECT_NE(dynamic_cast<CampaignGraphProgress*>(player->progress().get()), nullptr);
    EXPECT_EQ(m_session->last_logged_player_name(), "Ann");

    zorva::game::core::ProfilesList read;
    read.open(core_test::k_profiles_path);
    ASSERT_EQ(read.count(), 1u);
    EXPECT_NE(campaign_player_of(*read.profile(0)), nullptr);
}

// Without a campaign the choice still goes through: the profile has its player, progress stays
// null and three soft checks are logged. The later k_skins_loaded completes that same player
// object, so the pointer taken before it stays good.
TEST_F(SessionPlayersTest, AChoiceBeforeTheSkinsAreLoadedWaitsForTheCampaign) {
    EXPECT_EQ(m_session->campaign(), nullptr);
    auto ann = add_profile("Ann");
    m_session->set_player(ann);
    auto player = campaign_player_of(*ann);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->progress(), nullptr);
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: m_campaign", "EXPECT: m_campaign",
                                                   "EXPECT: campaign"}));

    skins_loaded();
    auto* progress = dynamic_cast<CampaignGraphProgress*>(player->progress().get());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->campaign(), m_session->campaign());
    ASSERT_EQ(progress->items(1).size(), 1u);
    EXPECT_STREQ(progress->items(1)[0].first.c_str(), "torch");
}

// Nobody is chosen here: k_skins_loaded goes through the profiles in the list and gives Ann's
// player, set by hand, its campaign, sender and progress.
TEST_F(SessionPlayersTest, TheSkinsLoadedBuildTheCampaignOfTheFile) {
    use_campaign("graph.xml");
    auto ann = add_profile("Ann");
    auto player = std::make_shared<CampaignPlayer>();
    ann->set_property(player);
    add_profile("Bob");
    skins_loaded();
    ASSERT_NE(dynamic_cast<CampaignGraph*>(m_session->campaign()), nullptr);
    EXPECT_EQ(player->campaign(), m_session->campaign());
    EXPECT_EQ(player->packet_sender(), &m_session->packet_sender());
    ASSERT_NE(player->progress(), nullptr);
    EXPECT_EQ(player->progress()->campaign(), m_session->campaign());
    EXPECT_EQ(player->progress()->packets_sender(), &m_session->packet_sender());

    struct Case {
        const char* word;
        bool unknown;
    };
    // Both words end in an exception that mentions campaign_empty, but only "maze" is also logged
    // as unknown. The graph campaign built above does not survive the failed load: the session is
    // left with null.
    for (const Case& c : {Case{"empty", false}, Case{"maze", true}}) {
        SCOPED_TRACE(c.word);
        write_campaign(std::string("type=\"") + c.word + "\"", "");
        const zorva::testing::LogCapture log;
        try {
            skins_loaded();
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find("campaign_empty"), std::string::npos);
        }
        EXPECT_EQ(zorva::testing::count_logged(log, std::string("Unknown campaign type: ") +
                                                        c.word + "\n"),
                  c.unknown ? 1u : 0u);
        EXPECT_EQ(m_session->campaign(), nullptr);
    }
}

// Random-level progress cannot serve a graph campaign, so k_skins_loaded logs the failed
// init_campaign and starts new progress. The saves of the player's current game mode go with the
// old one: mode 1 keeps them in the folder with "S" after the id, so that folder disappears and
// the one of mode 0 stays.
TEST_F(SessionPlayersTest, AStoredProgressOfAnotherKindStartsAfreshAndLosesItsSaves) {
    use_campaign("random.xml");
    zorva::game::core::testing::reset_campaign_xml();
    const CampaignRandomLevel random_campaign;
    auto player = std::make_shared<CampaignPlayer>();
    player->set_packet_sender(&m_sender);
    player->new_campaign(&random_campaign);
    ASSERT_NE(dynamic_cast<CampaignRandomLevelProgress*>(player->progress().get()), nullptr);
    const std::string stored = player->save_id();
    player->set_game_mode(1);
    put("saves/autosave/" + stored + "/level_0;0", "mode 0");
    put("saves/autosave/" + stored + "S/level_0;0", "mode 1");
    add_profile("Ann")->set_property(player);

    use_campaign("graph.xml");
    const zorva::testing::LogCapture log;
    skins_loaded();
    EXPECT_EQ(zorva::testing::soft_checks(log),
              (std::vector<std::string>{
                  "EXPECT: Unsuccess player->init_campaign. Shall be new campaign"}));
    EXPECT_FALSE(has("saves/autosave/" + stored + "S"));
    EXPECT_TRUE(has("saves/autosave/" + stored + "/level_0;0"));
    EXPECT_NE(dynamic_cast<CampaignGraphProgress*>(player->progress().get()), nullptr);
    EXPECT_EQ(player->progress()->campaign(), m_session->campaign());
}

TEST_F(SessionPlayersTest, FoulsAreReadOnEveryChoiceOfPlayer) {
    struct Case {
        const char* fouls;
        std::int32_t type;
        bool has_params;
        float value;
    };
    const Case cases[] = {
        {"", 0, false, 0.0f},
        {"<fouls type=\"ghosts\"/>", 1, false, 0.0f},
        {"<fouls type=\"cursor_hide\" value=\"0.5\"/>", 3, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fouls);
        use_common_skin(core_test::common_skin_with(c.fouls));
        forget_skin_values("menu/game/fouls");
        // The old session must go first: make_session() alone would construct the next one over
        // the same list while the old one still lived.
        m_session.reset();
        make_session();
        EXPECT_EQ(m_session->foul_cursor_hide_params().type, 0);
        m_session->set_player(add_profile("A"));
        EXPECT_EQ(m_session->foul_cursor_hide_params().type, c.type);
        // An assertion, because the check below dereferences params.
        ASSERT_EQ(m_session->foul_cursor_hide_params().params != nullptr, c.has_params);
        if (c.has_params) {
            EXPECT_FLOAT_EQ(dynamic_cast<const FoulCursorHideParams&>(
                                *m_session->foul_cursor_hide_params().params)
                                .value,
                            c.value);
        }
    }
    // The designers' tools change the value in the running game.
    put(m_common, "menu/game/fouls", "value", "0.25");
    // The session is the one from the last case, so choosing B has to replace its 0.5 with 0.25.
    m_session->set_player(add_profile("B"));
    EXPECT_FLOAT_EQ(
        dynamic_cast<const FoulCursorHideParams&>(*m_session->foul_cursor_hide_params().params)
            .value,
        0.25f);
}

// Names are kept letter for letter, even with dots, separators or a name that Windows reserves,
// such as con. Below the saves folder "../x" would resolve to "x", hence the check for it.
TEST_F(SessionPlayersTest, NamesNeverBecomePaths) {
    skins_loaded();
    for (const char* name : {"../x", "a\\b", "con"}) {
        SCOPED_TRACE(name);
        m_session->set_player(add_profile(name));
        EXPECT_EQ(m_session->last_logged_player_name(), name);
    }
    zorva::game::core::ProfilesList read;
    read.open(core_test::k_profiles_path);
    ASSERT_EQ(read.count(), 3u);
    EXPECT_EQ(read.profile(0)->name(), "../x");
    EXPECT_EQ(read.profile(1)->name(), "a\\b");
    EXPECT_EQ(read.profile(2)->name(), "con");
    EXPECT_FALSE(has("x"));
    EXPECT_FALSE(has("a"));
    EXPECT_FALSE(has("con"));
    EXPECT_FALSE(has("saves/autosave"));
}

// The profile and the test keep the player alive beyond the session, so the session must take back
// its campaign and sender, from the player and from its progress, or they would dangle.
TEST_F(SessionPlayersTest, AfterTheSessionThePlayersHoldNothingOfIt) {
    skins_loaded();
    auto ann = add_profile("Ann");
    m_session->set_player(ann);
    auto player = campaign_player_of(*ann);
    bool heard_end = false;
    m_session->packet_sender().connect(logic::k_sender_going_away,
                                       [&](zorva::game::logic::GameAction&) { heard_end = true; });
    m_session.reset();
    EXPECT_TRUE(heard_end);
    EXPECT_EQ(player->campaign(), nullptr);
    EXPECT_EQ(player->packet_sender(), nullptr);
    EXPECT_EQ(player->progress()->packets_sender(), nullptr);
    // Asking the progress for a null campaign logs a soft check; the capture starts here so that
    // it holds that entry alone.
    const zorva::testing::LogCapture log;
    EXPECT_EQ(player->progress()->campaign(), nullptr);
    EXPECT_EQ(zorva::testing::soft_checks(log), (std::vector<std::string>{"EXPECT: m_campaign"}));
}

// The asker reads the current player's saves while this thread moves between B, A and no player.
// The saved file is A's, so A is current when its path is asked for.
TEST_F(SessionPlayersTest, ThePlayerCanChangeWhileAnotherThreadAsksForSavedGames) {
    skins_loaded();
    auto a = add_profile("A");
    auto b = add_profile("B");
    m_session->set_player(a);
    const zorva::BasicStrDup level("0;0");
    put(native_form(m_session->saved_game_path(level)), "saved");
    std::atomic<bool> stop{false};
    std::atomic<int> found{0};
    std::thread asker([&] {
        while (!stop)
            if (m_session->saved_game_exists(level))
                ++found;
    });
    for (int i = 0; i < 300; ++i) {
        m_session->set_player(i % 2 ? a : b);
        m_session->reset_player();
    }
    // The loop ends with no player. With A back, the asker finds the file even if it missed it all
    // along.
    m_session->set_player(a);
    // An expectation, not an assertion: returning here would destroy a joinable std::thread, which
    // calls std::terminate. Stop is set before join(), or the asker would never end.
    EXPECT_TRUE(lumo_test::wait_until([&] { return found != 0; })) << "the asker's first find";
    stop = true;
    asker.join();
    EXPECT_TRUE(m_session->saved_game_exists(level));
}

} // namespace
