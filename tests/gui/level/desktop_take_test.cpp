// The level desktop's answers to a taken object, a bad click and a foul on the test field: the
// score prize from the campaign's groups (k_take_obj_score_prize and the purse switch), the take
// sound, the hint's recharge and the take effects asked for; the bad-click sound and the two flags
// the level game reads back; the foul's sound.
#include "gui/level/desktop_fixture.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/cursors/CursorManager.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/renderers/task_elements/TaskElementGroupElementsRenderer.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/level/BadClicks.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "lumo/input/events.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using gui_test::DesktopTest;

// The plays of a numbered sound set: the base itself and its variants.
int played_set(const gui_test::RecordedSounds& sounds, const std::string& base) {
    int count = 0;
    for (const std::string& name : {base, base + "_0", base + "_1", base + "_2"})
        count += sounds.played(name);
    return count;
}

// The first draws of the generator from the seed, which is set again afterwards.
std::vector<int> draws_from(unsigned seed, int count) {
    win::srand(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(win::rand());
    win::srand(seed);
    return draws;
}

TEST(TakeScorePrize, PaysFromTheGroupWithTheUpperBoundExcluded) {
    const std::vector<zorva::math::Point2<int>> groups = {{5, 5}, {0, 0}, {10, 30}, {30, 10}};
    struct Case {
        const char* what;
        std::int32_t group;
        int expected; // for no draw
    } const cases[] = {
        {"equal bounds", 0, 5},
        {"nothing to pay", 1, 0},
        {"swapped bounds pay the first", 3, 30},
        {"a negative group", -1, 0},
        {"a group beyond the table", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> draws = draws_from(3, 1);
        EXPECT_EQ(gui::take_score_prize(groups, c.group), c.expected);
        EXPECT_EQ(win::rand(), draws[0]) << "no draw taken";
    }
    const std::vector<int> draws = draws_from(3, 50);
    for (int draw : draws)
        EXPECT_EQ(gui::take_score_prize(groups, 2), 10 + draw % 20);
}

class DesktopTakeTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // Score groups 0 to 2 in the campaign.
        const std::filesystem::path campaign = program() / "data/logic/levels/campaign.xml";
        std::ifstream in(campaign, std::ios::binary);
        std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string demo_group = "score_group_0=\"10; 30\"";
        const std::size_t at = xml.find(demo_group);
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, demo_group.size(),
                    "score_group_0=\"5; 5\" score_group_1=\"0; 0\" score_group_2=\"10; 30\"");
        m_sandbox->write_file(campaign.string(), xml);
        zorva::game::core::testing::reset_campaign_xml();
    }
    void TearDown() override {
        DesktopTest::TearDown();
        zorva::game::core::testing::reset_campaign_xml();
    }

    // The take of the object as the level game announces it.
    void take(gui::GameDesktop& desktop, logic::MaterialObj& obj,
              logic::TaskElementManagerBase* manager = nullptr, bool to_inventory = false) {
        desktop.on_game_action(std::make_shared<logic::GameAction>(
            logic::k_take_obj,
            std::make_shared<logic::GameActionTakeObj>(&obj, manager, to_inventory)));
    }
    void set_score_group(logic::MaterialObj& obj, std::int32_t group) {
        logic::ObjCreationData data = obj.creation_data();
        data.set_score_group(group);
        obj.set_creation_data(data);
    }
};

TEST_F(DesktopTakeTest, ATakePaysItsPrizeSoundsRechargesAndAsksForItsEffects) {
    set_common_skin("<take_obj_effects><ObjDisappearanceByContourAndAlphaRenderer enable=\"true\"/>"
                    "<TakeObjEffectBrush enable=\"true\"/></take_obj_effects>"
                    "<PurseRenderer enable=\"true\"/>");
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    const std::shared_ptr<logic::MaterialObj> ring =
        desktop.game().find_obj(zorva::BasicStrDup("ring"));
    ASSERT_TRUE(ring);
    ASSERT_TRUE(desktop.renderer_of(ring.get()));
    std::vector<std::string> effects;
    Access::impl(desktop).m_on_take_effect = [&](const std::string& effect) {
        effects.push_back(effect);
    };
    std::vector<int> prizes;
    bool clear_show = false;
    listen(logic::k_take_obj_score_prize, [&](logic::GameAction& action) {
        auto prize = action.data<logic::GameActionData_TakeObjScorePrize>();
        ASSERT_TRUE(prize);
        EXPECT_TRUE(prize->show) << "set by the sender";
        prizes.push_back(prize->prize);
        if (clear_show)
            prize->show = false;
    });
    // A group renderer that answers for one manager.
    logic::TaskElementGroupElementsManager group_manager;
    auto group_renderer = std::make_shared<gui::TaskElementGroupElementsRenderer>(
        desktop, std::weak_ptr<logic::TaskElementGroupElementsManager>());
    listen(logic::k_find_group_renderer_item, [&](logic::GameAction& action) {
        auto ask = action.data<gui::GameAction_GetTaskElementGroupRendererItem>();
        if (ask && ask->manager == &group_manager)
            ask->answer(group_renderer, 0);
    });
    logic::TaskElementGroupElementsManager other_manager;

    const std::vector<std::string> both = {"ObjDisappearanceByContourAndAlphaRenderer",
                                           "ObjDisappearanceByBrushWithContourRenderer"};
    // The take's effects draw from the generator before the prize does, so the seeded row asks
    // only for a prize of the group; the exact draw is the prize function's test above.
    const int seeded = -1;
    struct Case {
        const char* what;
        std::int32_t group;
        logic::TaskElementManagerBase* manager;
        bool to_inventory;
        bool clear_show;
        std::vector<int> prizes;
        std::vector<std::string> effects;
    } const cases[] = {
        {"equal bounds", 0, nullptr, false, false, {5}, both},
        {"a group of nothing", 1, nullptr, false, false, {}, both},
        {"the seeded draw", 2, nullptr, false, false, {seeded}, both},
        {"no such group", -1, nullptr, false, false, {}, both},
        {"a listener takes the purse", 0, nullptr, false, true, {5}, both},
        {"into the inventory", 0, nullptr, true, false, {5}, both},
        {"a manager nobody shows", 0, &other_manager, false, false, {5}, both},
        {"the group renderer's flight",
         0,
         &group_manager,
         false,
         false,
         {5},
         {"TaskElementGroup_TakeObjRenderer"}},
    };
    const std::shared_ptr<logic::PresentationData> presentation = ring->presentation_data_curr();
    ASSERT_TRUE(presentation);
    presentation->tip_progress = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_score_group(*ring, c.group);
        prizes.clear();
        effects.clear();
        clear_show = c.clear_show;
        desktop.game().add_tip_progress(0.5f - desktop.game().tip_progress());
        const std::size_t renderers = desktop.renderers().size();
        std::optional<gui_test::RecordedSounds> sounds(std::in_place);
        win::srand(3);
        take(desktop, *ring, c.manager, c.to_inventory);
        if (c.prizes == std::vector<int>{seeded}) {
            ASSERT_EQ(prizes.size(), 1u);
            EXPECT_GE(prizes[0], 10);
            EXPECT_LT(prizes[0], 30);
        } else {
            EXPECT_EQ(prizes, c.prizes);
        }
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(played_set(*sounds, "take_obj_to_inventory"), c.to_inventory ? 1 : 0);
        EXPECT_EQ(played_set(*sounds, "take_obj"), c.to_inventory ? 0 : 1);
        EXPECT_FLOAT_EQ(desktop.game().tip_progress(), 0.75f);
        // The two disappearances or the flight join the list, and no purse is made while the
        // skin lacks its values.
        const std::size_t added = c.effects == both ? 2u : c.manager == &group_manager ? 1u : 0u;
        EXPECT_EQ(desktop.renderers().size(), renderers + added);
    }

    // An object without renderer sounds and recharges, but pays nothing and shows nothing.
    Access::impl(desktop).m_renderers.remove_if(
        [&](const std::shared_ptr<gui::BasicGameRenderer>& renderer) {
            return renderer == desktop.renderer_of(ring.get());
        });
    ASSERT_FALSE(desktop.renderer_of(ring.get()));
    set_score_group(*ring, 0);
    prizes.clear();
    effects.clear();
    desktop.game().add_tip_progress(0.5f - desktop.game().tip_progress());
    gui_test::RecordedSounds sounds;
    take(desktop, *ring);
    EXPECT_TRUE(prizes.empty());
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(played_set(sounds, "take_obj"), 1);
    EXPECT_FLOAT_EQ(desktop.game().tip_progress(), 0.75f);
}

TEST_F(DesktopTakeTest, WithTheEffectSwitchesAbsentATakeAsksForNoEffect) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    const std::shared_ptr<logic::MaterialObj> box =
        desktop.game().find_obj(zorva::BasicStrDup("box"));
    ASSERT_TRUE(box);
    std::vector<std::string> effects;
    Access::impl(desktop).m_on_take_effect = [&](const std::string& effect) {
        effects.push_back(effect);
    };
    take(desktop, *box);
    EXPECT_TRUE(effects.empty());
}

// The foul type of the session, by the common skin's word, and whether a foul of it empties the
// bad clicks' error sum.
struct FoulTypeCase {
    const char* word;
    bool reset;
};

class DesktopBadClickTest : public DesktopTest,
                            public ::testing::WithParamInterface<FoulTypeCase> {};

TEST_P(DesktopBadClickTest, ABadClickSoundsAndAllowsTheFoulWhichResetsUnlessGhostsFollow) {
    set_common_skin(std::string("<fouls type=\"") + GetParam().word + "\" value=\"10\"/>");
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    // A listener heard first may say otherwise: the desktop's answer comes after it.
    std::optional<logic::GameActionData_BadClick> seen;
    listen(logic::k_bad_click, [&](logic::GameAction& action) {
        auto payload = action.data<logic::GameActionData_BadClick>();
        ASSERT_TRUE(payload);
        payload->count = false;
        payload->reset = !GetParam().reset;
    });
    auto payload = std::make_shared<logic::GameActionData_BadClick>();
    {
        gui_test::RecordedSounds sounds;
        desktop.on_game_action(std::make_shared<logic::GameAction>(logic::k_bad_click, payload));
        EXPECT_EQ(played_set(sounds, "bad_click"), 1);
    }
    EXPECT_TRUE(payload->count) << "the foul is allowed";
    EXPECT_EQ(payload->reset, GetParam().reset);

    // The level game reads the answer after the dispatch: the click counts.
    const float before = desktop.game().bad_clicks().sum();
    move_mouse(900, 100);
    desktop.handle(zorva::lumo::SelectPressEvent(screens().input()));
    EXPECT_GT(desktop.game().bad_clicks().sum(), before);
}

INSTANTIATE_TEST_SUITE_P(FoulTypes, DesktopBadClickTest,
                         ::testing::Values(FoulTypeCase{"ghosts", false},
                                           FoulTypeCase{"score", true},
                                           FoulTypeCase{"empty", true}),
                         [](const auto& info) { return std::string(info.param.word); });

TEST_F(DesktopTakeTest, AFoulPlaysItsSoundAndLeavesTheLevelAsItWas) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;0");
    const std::size_t renderers = desktop.renderers().size();
    gui_test::RecordedSounds sounds;
    desktop.on_game_action(std::make_shared<logic::GameAction>(logic::k_foul));
    EXPECT_EQ(sounds.played("foul"), 1);
    EXPECT_EQ(desktop.renderers().size(), renderers);
    EXPECT_EQ(desktop.game().mission()->state(), logic::Mission::in_progress);
    EXPECT_TRUE(screens().cursor_manager().is_visible());
}

} // namespace
