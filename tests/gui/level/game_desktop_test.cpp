// The level desktop's game-action handler (the broadcast comes before its own answers) and the
// level screen's game creator over the main road.
#include "logic/game/road_fixture.h"

#include "Core/profiles/ProfilesList.h"
#include "Core/session/SingleSession.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/SimpleGameCreator.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/game/Game.h"
#include "logic/tasks/Mission.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
namespace gui = zorva::game::gui;

class GameDesktopTest : public logic_test::RoadTest {
protected:
    void listen(int kind, logic::GamePacketSender::Handler handler) {
        m_connections.push_back(m_session.packet_sender().connect(kind, std::move(handler)));
    }
    void TearDown() override {
        m_connections.clear();
        RoadTest::TearDown();
    }

    zorva::game::core::ProfilesList m_profiles;
    zorva::game::core::SingleSession m_session{m_profiles};
    gui::GameDesktop m_desktop{m_session};
};

TEST_F(GameDesktopTest, ListenersHearAnActionBeforeTheDesktopAnswersIt) {
    std::vector<logic::GamePacketSender*> senders_heard;
    listen(42, [&](logic::GameAction& action) {
        if (auto payload = action.data<logic::GameActionData_GamePacketSender>())
            senders_heard.push_back(payload->sender);
    });
    std::vector<std::pair<bool, bool>> flags_heard;
    listen(22, [&](logic::GameAction& action) {
        auto payload = action.data<logic::GameActionData_BadClick>();
        flags_heard.emplace_back(payload->count, payload->reset);
    });
    std::vector<int> others;
    listen(2, [&](logic::GameAction& action) { others.push_back(action.type()); });
    const logic::GameCreator::ActionHandler handler = m_desktop.action_handler();

    auto sender = std::make_shared<logic::GameActionData_GamePacketSender>();
    handler(std::make_shared<logic::GameAction>(42, sender));
    EXPECT_EQ(senders_heard, (std::vector<logic::GamePacketSender*>{nullptr}));
    EXPECT_EQ(sender->sender, &m_session.packet_sender());

    // A listener that would not count the click is overruled; the reset stays.
    auto bad_click = std::make_shared<logic::GameActionData_BadClick>();
    bad_click->count = false;
    handler(std::make_shared<logic::GameAction>(22, bad_click));
    EXPECT_EQ(flags_heard, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_TRUE(bad_click->count);
    EXPECT_TRUE(bad_click->reset);

    handler(std::make_shared<logic::GameAction>(2));
    EXPECT_EQ(others, (std::vector<int>{2}));

    // A request without its payload is reported, not answered.
    handler(std::make_shared<logic::GameAction>(42));
    EXPECT_EQ(m_log.messages(), "EXPECT: game_action.data<GameActionData_GamePacketSender>()\n");
}

TEST_F(GameDesktopTest, TheCreatorBuildsTheRoadThroughTheDesktop) {
    std::vector<int> kinds;
    for (int kind : {2, 3, 64})
        listen(kind, [&](logic::GameAction& action) { kinds.push_back(action.type()); });
    gui::SimpleGameCreator::Parts parts;
    parts.action_handler = m_desktop.action_handler();
    parts.objs_data_manager = m_manager;
    parts.campaign_data = &m_creator->progress();
    parts.level_path = logic_test::k_main_road + "/road";
    gui::SimpleGameCreator creator(std::move(parts));

    logic::Game game;
    creator.create(game, nullptr);
    EXPECT_TRUE(game.is_created());
    EXPECT_EQ(kinds, (std::vector<int>{64, 2, 3}));
    EXPECT_EQ(game.objs().size(), 7u); // the road's three and the four bonus objects
    ASSERT_TRUE(creator.create_mission());
    EXPECT_EQ(m_log.messages(), "");
}

} // namespace
