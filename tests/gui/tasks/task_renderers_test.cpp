// The level screen's hold on completions: a group's renderer while a member fades out.
#include "logic/game_harness.h"
#include "zorva/log_capture.h"

#include "gui/tasks/TaskElementGroupElementsRenderer.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/Game.h"
#include "logic/tasks/TaskElementGroupElements.h"
#include "logic/tasks/TaskElementObjByTitle.h"
#include "logic/tasks/TaskElementStatsBase.h"
#include "logic/tasks/TaskListTitles.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
namespace gui = zorva::game::gui;

// Plays both sides of the exchange without a level screen: the tests send the member kinds by
// hand, while real group managers answer with kinds 36 and 37.
class TaskRenderers : public ::testing::Test {
protected:
    void SetUp() override {
        m_game = logic_test::make_test_game(m_creator);
        // Connected with no filter on the group, so the packets of both groups land in one list in
        // the order sent.
        for (int kind : {36, 37})
            sender().connect(kind, [this, kind](logic::GameAction&) { m_kinds.push_back(kind); });
    }
    // m_kinds is declared after m_game and would be destroyed before it; resetting here ends the
    // game while the handlers' list still exists.
    void TearDown() override { m_game.reset(); }

    logic::GamePacketSender& sender() { return m_creator.sender(); }
    template <class Manager, class Element>
    std::shared_ptr<Manager> join(std::shared_ptr<Element> element) {
        auto manager = std::make_shared<Manager>();
        manager->set_task_element(element);
        m_game->add_obj(manager);
        return manager;
    }
    // Kind 34 or 35 for a member of the group, as the group's manager sends them.
    void member(int kind, logic::TaskElementGroupElementsManager& manager, unsigned index) {
        // The pair carries the manager beside the index, since an index alone would not tell one
        // group's member from another's.
        auto payload = std::make_shared<logic::GameActionData_Value<
            std::pair<logic::TaskElementGroupElementsManager*, unsigned>>>(
            std::pair<logic::TaskElementGroupElementsManager*, unsigned>(&manager, index));
        logic::GameAction action(kind, payload);
        sender().send_packet(action);
    }

    zorva::testing::LogCapture m_log;
    logic_test::TestGameCreator m_creator;
    std::unique_ptr<logic::Game> m_game;
    std::vector<int> m_kinds;
};

TEST_F(TaskRenderers, AGroupWaitsForItsLastMemberToFadeOut) {
    auto group = join<logic::TaskElementGroupElementsManager>(
        std::make_shared<logic::TaskElementGroupElements>());
    auto other = join<logic::TaskElementGroupElementsManager>(
        std::make_shared<logic::TaskElementGroupElements>());
    gui::TaskElementGroupElementsRenderer renderer(sender(), *group, 0.5f);

    member(35, *group, 1);
    // Index 0 of the other group must not show up as this renderer's member 0.
    member(35, *other, 0);
    EXPECT_TRUE(renderer.member_shown(1));
    EXPECT_FALSE(renderer.member_shown(0));
    // Kind 34 ends the showing at once but starts the fade, which is what holds the group.
    member(34, *group, 1);
    EXPECT_FALSE(renderer.member_shown(1));
    EXPECT_TRUE(renderer.fading_out());

    group->complete();
    other->complete(); // not this renderer's group
    // The held group gets only as far as 36; the other, with nothing fading, goes on to 37.
    EXPECT_EQ(m_kinds, (std::vector<int>{36, 36, 37}));
    // 0.3 of the 0.5 has passed, so the group's next try is still refused.
    renderer.update(0.3f);
    group->update(0.3f);
    EXPECT_FALSE(group->completed());
    // 0.6 in total outlasts the 0.5. The renderer steps before the group, so that the group's
    // update finds the fade over.
    renderer.update(0.3f);
    EXPECT_FALSE(renderer.fading_out());
    group->update(0.3f);
    EXPECT_TRUE(group->completed());
    EXPECT_EQ(renderer.manager(), nullptr) << "forgotten on 37";
    // The group sends 36 again on each update: the first is held, the second is followed by its
    // 37.
    EXPECT_EQ(m_kinds, (std::vector<int>{36, 36, 37, 36, 36, 37}));
}

} // namespace
