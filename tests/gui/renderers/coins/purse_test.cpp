// The purse: how it shares a prize among its coins and releases them one an update as it
// empties, a later prize refilling it, the pairs mode's claimed but uncounted prizes, its switch,
// its credit of what it did not release, the level's end held back while it shows, and the
// skins whose values would have lost the prize or kept the purse for ever.
#include "gui/renderers/coins_fixture.h"

#include "gui/renderers/coins/CoinRenderer.h"
#include "gui/renderers/coins/CoinsDrawerRenderer.h"
#include "gui/renderers/coins/PurseRenderer.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"
#include "logic/game/game/GameTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

class PurseTest : public gui_test::CoinsTest {
protected:
    // The two vectors run in parallel: fills[i] belongs to the coin whose value is values[i].
    struct Released {
        std::vector<int> values;  // of the coins, in release order
        std::vector<float> fills; // of the purse when each left
        bool one_an_update = true;
        bool gone = false; // the purse finished within the updates
    };

    // The purse's updates through the desktop until it is gone, noting each new coin.
    Released run_purse(gui::GameDesktop& desktop, std::shared_ptr<gui::PurseRenderer> purse,
                       float dt = 0.02f) {
        Released released;
        // Held weakly, so that a new coin never takes the place of one that went.
        std::set<std::weak_ptr<gui::CoinRenderer>, std::owner_less<>> seen;
        // Coins of an earlier purse may still be flying on the same desktop. Entering them first
        // keeps them out of this purse's results.
        for (const auto& coin : listed<gui::CoinRenderer>(desktop))
            seen.insert(coin); // the coins of earlier purses
        const std::weak_ptr<gui::PurseRenderer> showing = purse;
        desktop.add_renderer(purse);
        // The list must now be the only owner. A caller that keeps its own pointer stops the purse
        // from expiring, and the loop runs through all 500 updates.
        purse.reset();
        for (int i = 0; i < 500 && !showing.expired(); ++i) {
            desktop.update_renderers(dt);
            // The fill is read after the update that released the coin, so it lies a little below
            // the threshold. A purse that went in that same update counts as empty.
            const std::shared_ptr<gui::PurseRenderer> still = showing.lock();
            int new_coins = 0;
            for (const auto& coin : listed<gui::CoinRenderer>(desktop))
                if (seen.insert(coin).second) {
                    released.values.push_back(coin->value());
                    released.fills.push_back(still ? still->fill() : 0.0f);
                    ++new_coins;
                }
            // Once false it stays false, so a single update with two coins is enough to fail.
            released.one_an_update = released.one_an_update && new_coins <= 1;
        }
        released.gone = showing.expired();
        return released;
    }
    // The prize as the take handler sends it; whether a purse claimed it.
    bool send_prize(int prize) const {
        // The handler answers through this shared payload: a purse that takes the prize clears
        // show. The test therefore keeps its own pointer to read it after the sending.
        auto payload = std::make_shared<logic::GameActionData_TakeObjScorePrize>(prize);
        logic::GameAction action(logic::k_take_obj_score_prize, payload);
        session().packet_sender().send_packet(action);
        return !payload->show;
    }
};

TEST_F(PurseTest, APrizeIsSharedAmongItsCoinsTheRemainderWithTheLast) {
    struct Case {
        int prize;
        std::vector<int> values;
    };
    // 103 is five times 20 with 3 over, and the 3 go one each to the last three coins, so the sum
    // stays exact.
    const Case cases[] = {{100, {20, 20, 20, 20, 20}}, {103, {20, 20, 21, 21, 21}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prize);
        TearDown();
        SetUp();
        gui::GameDesktop& desktop = level();
        win::srand(4);
        auto purse = std::make_shared<gui::PurseRenderer>(desktop, c.prize);
        EXPECT_EQ(purse->coins_left(), 5u);
        EXPECT_EQ(purse->value(), c.prize);
        EXPECT_FLOAT_EQ(purse->fill(), 1.0f);
        ASSERT_EQ(purse->thresholds().size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            // Each coin has a fifth of the fill, and its threshold lies in the middle half of it:
            // for i = 2 between 0.45 and 0.55. Neighbours are thus at least 0.1 apart, while an
            // update of 0.02 at speed 1.5 empties 0.03, so no update passes two.
            const float slot = static_cast<float>(i) * 0.2f;
            EXPECT_GE(purse->thresholds()[i], slot + 0.05f - 1e-6f) << i;
            EXPECT_LE(purse->thresholds()[i], slot + 0.15f + 1e-6f) << i;
        }
        // Places the purse without emptying it, since no time passes.
        purse->update(0.0f);
        EXPECT_EQ(purse->spot().position(), (zorva::math::Point2<int>{280, 360}))
            << "at the mouse, shifted";
        EXPECT_FALSE(level_may_complete()) << "while the purse shows";
        // Moved, not copied, so that the test keeps no owner and the purse can expire.
        const Released released = run_purse(desktop, std::move(purse));
        EXPECT_TRUE(released.gone);
        EXPECT_EQ(released.values, c.values);
        EXPECT_TRUE(released.one_an_update);
        EXPECT_FALSE(desktop.coins_drawer().expired()) << "made with the first coin";
        // All five coins share the one drawer; a coin must not bring its own.
        EXPECT_EQ(listed<gui::CoinsDrawerRenderer>(desktop).size(), 1u);
    }
}

TEST_F(PurseTest, ALaterPrizeRefillsThePurseAndAddsToItsValue) {
    gui::GameDesktop& desktop = level();
    win::srand(12);
    auto purse = std::make_shared<gui::PurseRenderer>(desktop, 50);
    desktop.add_renderer(purse);
    // Fifteen updates empty about 15 * 0.03 = 0.45, which leaves roughly 0.55. The thresholds of
    // the two upper fifths, 0.65 and higher, are passed by then, so coins have left.
    for (int i = 0; i < 15; ++i)
        desktop.update_renderers(0.02f);
    ASSERT_LT(purse->fill(), 0.6f);
    ASSERT_LT(purse->coins_left(), 5u);
    // What is still in the purse, without the released coins. With two coins of 10 gone it is 30,
    // and the new prize makes it 60.
    const int kept = purse->value();
    // A copy, because the refill draws new thresholds in the purse itself.
    const std::vector<float> thresholds = purse->thresholds();
    EXPECT_TRUE(send_prize(30)) << "claimed";
    EXPECT_FLOAT_EQ(purse->fill(), 1.0f);
    EXPECT_EQ(purse->coins_left(), 5u) << "not added to what was left";
    EXPECT_EQ(purse->value(), kept + 30);
    EXPECT_NE(purse->thresholds(), thresholds);
    // Only prizes that come in later are counted; the one given to the constructor is not.
    EXPECT_EQ(purse->prize_count(), 1);
}

TEST_F(PurseTest, InThePairsModeEveryFirstPrizeOfAPairIsClaimedButNotCounted) {
    gui::GameDesktop& desktop = level();
    // The mode is set through the test access before the purse is made and before any prize is
    // sent.
    logic::GameTestAccess::play_mode(desktop.game()) = 1;
    auto purse = std::make_shared<gui::PurseRenderer>(desktop, 10);
    desktop.add_renderer(purse);
    struct Step {
        int prize;
        int value;
    };
    // Starting from 10, the 7 opens a pair and adds nothing, the 8 closes it and gives 18, the 9
    // opens the next, and the 4 gives 22.
    for (const Step& step : {Step{7, 10}, Step{8, 18}, Step{9, 18}, Step{4, 22}}) {
        SCOPED_TRACE(step.prize);
        EXPECT_TRUE(send_prize(step.prize)) << "claimed either way";
        EXPECT_EQ(purse->value(), step.value);
    }
}

struct PurseSwitchCase {
    const char* name;
    const char* enable; // the skin's attribute in place of enable="true"
    bool on;
};

class PurseSwitchTest : public PurseTest, public ::testing::WithParamInterface<PurseSwitchCase> {};

TEST_P(PurseSwitchTest, TheSwitchIsOffWithoutEnableAndOnlyThen) {
    // The replaced text includes the space after the attribute, so leaving it out still gives a
    // well-formed tag. A missing attribute reads as off, the same as an explicit false.
    put_coins_skin({{"enable=\"true\" ", GetParam().enable}});
    level();
    EXPECT_EQ(gui::purse_enabled(), GetParam().on);
}

// The case names become part of the test names, where googletest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Enable, PurseSwitchTest,
                         ::testing::Values(PurseSwitchCase{"on", "enable=\"true\" ", true},
                                           PurseSwitchCase{"missing", "", false},
                                           PurseSwitchCase{"off", "enable=\"false\" ", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PurseTest, ASingleCoinLeavesAroundHalfWayWithTheWholePrize) {
    // With one coin its slot is the whole fill, and the middle half of that runs from 0.25 to
    // 0.75.
    put_coins_skin({{"coins_all=\"5\"", "coins_all=\"1\""}});
    gui::GameDesktop& desktop = level();
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        win::srand(seed);
        const Released released =
            run_purse(desktop, std::make_shared<gui::PurseRenderer>(desktop, 77));
        // An assertion that stops here, since front() below would be undefined on an empty vector.
        ASSERT_EQ(released.values, std::vector<int>{77});
        EXPECT_GE(released.fills.front(), 0.25f - 0.03f) << "one update's emptying below it";
        EXPECT_LE(released.fills.front(), 0.75f);
    }
}

TEST_F(PurseTest, WhatThePurseDidNotReleaseItsEndCredits) {
    // Empty in one update: the first coin leaves, the other four are credited.
    put_coins_skin({{"unfilling_speed=\"1.5\"", "unfilling_speed=\"100\""}});
    gui::GameDesktop& desktop = level();
    const int before = score();
    // At speed 100 one update of 0.02 would empty twice the full purse. It passes all five
    // thresholds, but only one coin may leave in an update, so 80 of the 100 are left for the
    // purse's end.
    const Released released =
        run_purse(desktop, std::make_shared<gui::PurseRenderer>(desktop, 100));
    EXPECT_TRUE(released.gone);
    EXPECT_EQ(released.values, std::vector<int>{20});
    EXPECT_EQ(score(), before + 80) << "the coin still flies with its 20";
}

TEST_F(PurseTest, TheLevelsCloseCreditsThePursesValueAtOnce) {
    gui::GameDesktop& desktop = level();
    auto purse = std::make_shared<gui::PurseRenderer>(desktop, 60);
    const int before = score();
    send_level_left();
    EXPECT_EQ(score(), before + 60);
    EXPECT_EQ(purse->value(), 0);
    // The purse runs on after its value is taken and still releases its five coins, each worth 0,
    // so the later arrivals and its own end add nothing.
    const Released released = run_purse(desktop, std::move(purse));
    EXPECT_EQ(released.values, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(score(), before + 60) << "nothing twice";
}

TEST_F(PurseTest, SkinsThatWouldLoseThePrizeOrKeepThePurseForEver) {
    // The skin is what varies; made and one_update say how far the purse gets with it. For a skin
    // that makes no purse, one_update is never read.
    struct Case {
        const char* name;
        Replacements skin;
        bool made;       // create_purse_renderer answers a purse
        bool one_update; // and it is gone after one update
        const char* log; // the line logged once in the level
    };
    const Case cases[] = {
        {"no coin speed: credited at once, no purse",
         {{"speed=\"400\" ", ""}},
         false,
         false,
         "EXPECT: PurseRenderer: menu/game/CoinRenderer/speed"},
        {"no unfilling speed: credited at once, no purse",
         {{"unfilling_speed=\"1.5\" ", ""}},
         false,
         false,
         "EXPECT: PurseRenderer: menu/game/PurseRenderer/unfilling_speed"},
        {"an unfilling speed of 0: empty after one update",
         {{"unfilling_speed=\"1.5\"", "unfilling_speed=\"0\""}},
         true,
         true,
         "EXPECT: PurseRenderer: menu/game/PurseRenderer/unfilling_speed is not above 0"},
        {"coins_all below 1: no coin, the whole prize when it ends",
         {{"coins_all=\"5\"", "coins_all=\"-1\""}},
         true,
         false,
         "EXPECT: PurseRenderer: menu/game/PurseRenderer/coins_all is below 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        put_coins_skin(c.skin);
        gui::GameDesktop& desktop = level();
        zorva::testing::LogCapture log;
        const int before = score();
        // Two prizes on one desktop show both that each is credited and that the log line is not
        // repeated.
        for (int prize : {40, 60}) {
            // Answers null when the skin lacks a value the purse cannot do without. The prize is
            // then already credited, so the caller has nothing more to do.
            std::shared_ptr<gui::BasicGameRenderer> made =
                gui::create_purse_renderer(desktop, prize);
            ASSERT_EQ(made != nullptr, c.made);
            if (!made)
                continue;
            auto purse = std::dynamic_pointer_cast<gui::PurseRenderer>(made);
            ASSERT_TRUE(purse);
            const std::weak_ptr<gui::BasicGameRenderer> showing = made;
            desktop.add_renderer(purse);
            // Both pointers own the purse, and both must go before showing can expire.
            purse.reset();
            made.reset();
            desktop.update_renderers(0.02f);
            EXPECT_EQ(showing.expired(), c.one_update);
            // At 0.03 an update a full purse is empty after about 34, well within these 100.
            for (int i = 0; i < 100 && !showing.expired(); ++i)
                desktop.update_renderers(0.02f);
            EXPECT_TRUE(showing.expired());
        }
        // Unlike the purse emptied by a high speed, the one with speed 0 does not release even one
        // coin; its whole prize is credited at its end.
        EXPECT_TRUE(listed<gui::CoinRenderer>(desktop).empty());
        EXPECT_EQ(score(), before + 100) << "both prizes, each once";
        EXPECT_EQ(lines_with(log, c.log), 1);
        EXPECT_TRUE(level_may_complete());
    }
}

} // namespace
