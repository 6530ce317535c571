/*
 * Checks a session without the profiles fixture: its handling of k_skins_loaded, which session
 * counts as current and what its end does to clients of its sender. Two further tests cover the
 * counting of items and fouls in campaign progress. Each session test makes its sandbox first, so
 * that it outlives the session.
 */
#include "logic/actions/action_kinds.h"
#include "logic/game_harness.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/SingleSession.h"
#include "logic/actions/GamePacketClient.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace logic = zorva::game::logic;

using zorva::BasicStrDup;
using zorva::game::core::ProfilesList;
using zorva::game::core::Session;
using zorva::game::core::SingleSession;
using zorva::game::logic::GameAction;
using zorva::game::logic::GamePacketClient;

// The campaign file is written and the campaign XML reset before the packet goes out, since
// handling it builds the campaign. The closing reset keeps this campaign from the next test.
TEST(Session, HandlesTheApplicationStartOnItsSender) {
    const win::testing::Sandbox sandbox;
    sandbox.write_file(sandbox.current_folder() + "/data/logic/levels/campaign.xml",
                       "<root><campaign type=\"graph\"/></root>");
    zorva::game::core::testing::reset_campaign_xml();
    ProfilesList profiles;
    SingleSession session(profiles);
    int later = 0;
    session.packet_sender().connect(logic::k_skins_loaded, [&later](GameAction&) { ++later; });
    GameAction started(logic::k_skins_loaded);
    session.packet_sender().send_packet(started);
    // The session's own handler came first and let the one after it run.
    EXPECT_EQ(later, 1);
    EXPECT_NE(session.campaign(), nullptr);
    zorva::game::core::testing::reset_campaign_xml();
}

// Destroying the older session leaves the newer one current; current() becomes null only when the
// newer one goes too.
TEST(Session, TheLastLiveSessionIsCurrent) {
    const win::testing::Sandbox sandbox;
    ProfilesList profiles;
    EXPECT_EQ(Session::current(), nullptr);
    auto first = std::make_unique<SingleSession>(profiles);
    auto second = std::make_unique<SingleSession>(profiles);
    EXPECT_EQ(Session::current(), second.get());
    first.reset();
    EXPECT_EQ(Session::current(), second.get());
    second.reset();
    EXPECT_EQ(Session::current(), nullptr);
}

// The client outlives the sender it was given, so its pointer must be cleared when the session
// goes.
TEST(Session, GoingAwayDetachesTheClientsOfItsSender) {
    const win::testing::Sandbox sandbox;
    ProfilesList profiles;
    auto session = std::make_unique<SingleSession>(profiles);
    GamePacketClient client(&session->packet_sender());
    session.reset();
    EXPECT_EQ(client.sender(), nullptr);
}

// Equal text counts as one item even from separate strings, so "key" reaches 2. Each accepted key
// uses up one: two calls succeed, the third fails, and the entry is gone at zero.
TEST(CampaignProgressBase, CountsCollectedObjectsByName) {
    auto made = logic_test::make_test_progress(3);
    zorva::game::logic::CampaignProgressData& progress = *made;
    const BasicStrDup key("key");
    const BasicStrDup cup("cup");
    progress.add_item(0, key);
    progress.add_item(0, cup);
    progress.add_item(0, BasicStrDup("key"));
    ASSERT_EQ(progress.items(0).size(), 2u);
    EXPECT_STREQ(progress.items(0)[0].first.c_str(), "key");
    EXPECT_EQ(progress.items(0)[0].second, 2);
    EXPECT_TRUE(progress.remove_item(0, cup));
    EXPECT_FALSE(progress.remove_item(0, cup));
    // One list, whichever kind is asked for.
    EXPECT_EQ(&progress.items(1), &progress.items(0));

    EXPECT_TRUE(progress.accept_compound_key(key));
    EXPECT_TRUE(progress.accept_compound_key(key));
    EXPECT_FALSE(progress.accept_compound_key(key));
    EXPECT_TRUE(progress.items(0).empty());
}

// Of two fouls, taking 1 leaves 1; taking 5 more gives 0, not -4.
TEST(CampaignProgressBase, FoulsStopAtZero) {
    auto progress = logic_test::make_test_progress(2);
    progress->subtract_fouls_left(0, 1);
    EXPECT_EQ(progress->fouls_left(0), 1);
    progress->subtract_fouls_left(0, 5);
    EXPECT_EQ(progress->fouls_left(0), 0);
}

} // namespace
