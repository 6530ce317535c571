// Resetting a created level game to the run state of a new one: what goes back, and that the
// lock counter is left alone. The members without accessors are read from the saved form.
#include "logic/actions/action_kinds.h"
#include "logic/game/game/road_fixture.h"
#include "logic/objects/records_fixture.h"

#include "logic/game/game/GameTestAccess.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskList.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace logic = zorva::game::logic;

using namespace zorva::game::logic;
using logic_test::byte;
using logic_test::f32;

class GameResetTest : public logic_test::RoadTest {
protected:
    void TearDown() override {
        set_lifes(3);
        RoadTest::TearDown();
    }
    static void set_lifes(std::int32_t lifes) {
        zorva::lumo::app_config().set<std::int32_t>("game/@num_lifes", lifes);
        zorva::lumo::app_config().sync_values();
    }
    std::string saved() {
        zorva::io::MemBuf buffer;
        {
            zorva::io::OStream out(&buffer);
            m_game->write(out);
        }
        return zorva::testing::contents(buffer);
    }
};

TEST_F(GameResetTest, AResetGameIsANewOneThatStaysLocked) {
    m_creator->mission = std::make_shared<Mission>();
    create();
    m_game->lock();
    m_game->lock();
    m_game->add_game_time(4.0f);
    m_game->set_cursor_id(11);
    m_game->add_finished_element(
        {std::make_shared<TaskElementObjByTitle>(), std::make_shared<TaskElementStatsBase>()});
    ASSERT_FALSE(m_game->objs().empty());
    ASSERT_TRUE(m_game->task_list());
    set_lifes(5);

    m_game->reset();
    EXPECT_TRUE(m_game->objs().empty());
    // The road's three, the bonus objects and the persons manager.
    EXPECT_EQ(m_creator->removed.size(), 8u);
    EXPECT_FLOAT_EQ(m_game->game_time(), 0.0f);
    EXPECT_EQ(m_game->cursor_id(), "pointer");
    EXPECT_FALSE(m_game->is_created());
    EXPECT_EQ(m_game->play_mode(), -1);
    EXPECT_FALSE(m_game->task_list());
    EXPECT_TRUE(m_game->finished_elements().empty());
    EXPECT_TRUE(GameTestAccess::managers(*m_game).empty());

    // Created 0, game time 0, the restore time +infinity, the configured lives, no points, no
    // mission.
    const std::string bytes = saved();
    EXPECT_EQ(bytes.substr(0, 22), byte(6) + byte(0) + f32(0.0f) +
                                       std::string("\x00\x00\x80\x7F", 4) +
                                       std::string("\x05\x00\x00\x00", 4) + std::string(8, '\0'));
    // After the cursor and the empty separate-window reference: a tip ready, none used.
    const std::size_t cursor = bytes.find("pointer");
    ASSERT_NE(cursor, std::string::npos);
    EXPECT_EQ(bytes.substr(cursor + 7 + 8, 8), f32(1.0f) + std::string(4, '\0'));

    // The reset handed no action on: the screen's handler is gone until the next create.
    m_log = zorva::testing::LogCapture();
    m_game->do_action(std::make_shared<GameAction>(logic::k_level_objs_created));
    EXPECT_EQ(m_log.messages(), "EXPECT: m_action_handler\n");

    m_game->unlock();
    EXPECT_TRUE(m_game->is_locked());
    m_game->unlock();
    EXPECT_FALSE(m_game->is_locked());
}

} // namespace
