/*
 * Builds real levels from XML marking and checks what Game makes of them and in what order it says
 * so. The path is the same throughout: a marking is loaded, play parameters are drawn from it into
 * the game, and create_level_objs turns both into windows, planes, objects and a task list. Later
 * changes of plane or marking mode rebuild part of that level. The actions sent on the way land in
 * one shared vector, which tests clear before a step whose actions they want to see alone.
 */
#include "logic/actions/action_kinds.h"
#include "logic/common_skin.h"
#include "logic/game_harness.h"
#include "logic/marking/marking_fixture.h"

#include "Core/progress/CampaignProgressBase.h"
#include "logic/game/Obj.h"
#include "logic/game/Plane.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/material/DynamicObj.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/lists/TaskList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

using zorva::game::logic::Game;
using zorva::game::logic::GameAction;
using zorva::game::logic::GameTestAccess;
using zorva::game::logic::LevelMarkingData;
using zorva::game::logic::LevelMarkingLoadData;
using zorva::game::logic::Obj;

class GameLevelTest : public logic_test::MarkingGameTest {
protected:
    // The base set-up comes first because the skin needs its sandbox and the subscriptions need
    // its creator.
    void SetUp() override {
        MarkingGameTest::SetUp();
        m_skin = std::make_unique<logic_test::CommonSkinScope>(
            *m_sandbox, "<menu><game score_initial=\"0\"/></menu>");
        // All three kinds push into the same vector, so its content shows the order between kinds
        // and not just how often each was sent.
        for (int kind :
             {logic::k_level_objs_created, logic::k_level_objs_ready, logic::k_task_list_set})
            m_connections.push_back(m_creator->sender().connect(
                kind, [this](GameAction& action) { m_kinds.push_back(action.type()); }));
    }
    // Undoes the set-up backwards. The handlers capture this and write to m_kinds, so they are cut
    // before the game goes, and the skin outlives the game that reads it.
    void TearDown() override {
        m_connections.clear();
        m_game.reset();
        m_skin.reset();
        MarkingGameTest::TearDown();
    }

    // The marking loaded into the game with its drawn play parameters, as creation does.
    void load(const std::string& level_path) {
        // Stops short of creating the level, so a test can still alter the marking or the play
        // parameters before it calls create_level_objs.
        LevelMarkingLoadData data;
        data.level_file_path_without_ext = level_path;
        data.objs_data_manager = m_manager.get();
        LevelMarkingData& marking = GameTestAccess::marking(*m_game);
        marking.load(data);
        m_game->play_params() = marking.play_params_rand();
    }

    std::unique_ptr<logic_test::CommonSkinScope> m_skin; // level creation reads its switches
    std::vector<int> m_kinds;                            // 2, 3 and 64 in the order they were sent
    std::vector<zorva::game::logic::GamePacketSender::Connection> m_connections;
};

TEST_F(GameLevelTest, PlanesAreCentredOnTheLogicalScreen) {
    put("levels/planes.xml",
        "<root><level><window0 position=\"10;20\" dimensions=\"300;200\"/>"
        "<plane0 dimensions=\"1024;768\"/><plane1 dimensions=\"2048;768\"/>"
        "<plane2 dimensions=\"800;600\"/>"
        "<play_params play_mode=\"by_title\" not_everpresent_objects_percentage=\"0\">"
        "<necessary_objects num=\"-1\" output_group=\"0\"/></play_params></level></root>");
    load("levels/planes");
    m_game->create_level_objs();

    ASSERT_EQ(m_game->windows().size(), 1u);
    EXPECT_FLOAT_EQ(m_game->windows()[0].x, 10.0f);
    EXPECT_FLOAT_EQ(m_game->windows()[0].y, 20.0f);
    EXPECT_FLOAT_EQ(m_game->windows()[0].width, 300.0f);
    EXPECT_FLOAT_EQ(m_game->windows()[0].height, 200.0f);
    // Each offset is half of the screen size less the plane size, on a screen of 1024 by 768. A
    // width of 2048 gives (1024 - 2048) / 2 = -512, and 800 by 600 gives 224 / 2 = 112 and 168 / 2
    // = 84.
    const std::vector<zorva::math::Vector2<float>> positions = {
        {0.0f, 0.0f}, {-512.0f, 0.0f}, {112.0f, 84.0f}};
    ASSERT_EQ(m_game->planes().size(), positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(m_game->plane_by_index(static_cast<std::int32_t>(i))->position, positions[i])
            << i;
    }
    // One past the last plane is answered with null, not with an error.
    EXPECT_EQ(m_game->plane_by_index(3), nullptr);
    // The task list is announced before the objects, so a listener to the later two kinds can
    // already ask for it.
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_task_list_set, logic::k_level_objs_created,
                                         logic::k_level_objs_ready}));
}

TEST_F(GameLevelTest, TwoGeneratedObjectsInOnePositionStopTheLevel) {
    put("levels/clash.xml",
        "<root><level><window0 position=\"0;0\" dimensions=\"1024;768\"/>"
        "<plane0 dimensions=\"1024;768\"/>"
        "<play_params play_mode=\"by_title\" random_filling_percentage=\"100\" "
        "not_everpresent_objects_percentage=\"0\"><necessary_objects num=\"-1\" "
        "output_group=\"0\" obj0=\"objects/cup\"/></play_params>"
        "</level></root>");
    load("levels/clash");
    // The key is everpresent, so the filling keeps it whatever the percentages.
    zorva::game::logic::Place key = logic_test::place(2, "key", 5.0f);
    key.set_obj_everpresent(true);
    // Replaces the places after loading and before creation. They differ in number and object but
    // share 5.0f, which puts the cup and the key in one position.
    GameTestAccess::marking(*m_game).set_places({logic_test::place(1, "cup", 5.0f), key});
    EXPECT_EQ(logic_test::error_text([this] { m_game->create_level_objs(); }),
              "В одной позиции несколько объектов");
    EXPECT_TRUE(logged(".\\logic\\Game.cpp")) << m_log.text();
    EXPECT_TRUE(logged("1299")) << m_log.text();
    EXPECT_TRUE(logged("zorva::game::logic::Game::create_level_objs")) << m_log.text();
    // The clash stops creation before the task list is set, so none of the three actions has been
    // sent either.
    EXPECT_EQ(m_game->task_list(), nullptr);
    EXPECT_TRUE(m_kinds.empty());
}

// Counts removals in an int owned by the test, which must outlive the object.
class Counted : public Obj {
public:
    explicit Counted(int* removed) : m_removed(removed) {}

protected:
    void on_remove() override { ++*m_removed; }

private:
    int* m_removed;
};

TEST_F(GameLevelTest, AnotherPlaneRebuildsTheObjectsAndKeepsTheTaskList) {
    load(logic_test::k_marking_fixtures + "/doors");
    m_game->create_level_objs();
    // Kept to compare by identity later: an equal but newly built list would not pass.
    const auto task_list = m_game->task_list();
    ASSERT_NE(task_list, nullptr);
    ASSERT_NE(m_game->dyn_obj("door"), nullptr);
    auto& progress = m_creator->progress();
    // A plane change empties the location's taken objects; staying on the plane keeps them.
    zorva::game::logic::TakenObjInfo taken;
    taken.name = zorva::BasicStrDup("taken before");
    progress.add_taken_obj(taken);

    m_kinds.clear();
    // Plane 0 is already the current one, so this call must change nothing: no action is sent and
    // the taken object stays recorded.
    m_game->set_plane_index(0);
    EXPECT_TRUE(m_kinds.empty());
    EXPECT_EQ(progress.taken_objs_info_curr_location().size(), 1u);

    int removed = 0;
    auto extra = std::make_shared<Counted>(&removed);
    m_game->add_obj(extra);
    // A copy of the list, not a reference. Its shared pointers keep the dropped objects alive
    // through the plane change, so the weak pointers checked below can still be locked.
    const auto dropped = m_game->objs();
    ASSERT_GT(dropped.size(), 3u); // the dynamic objects, generated ones and the extra
    // Leaves only the removals of the coming plane change, so index i here matches index i in
    // dropped.
    m_creator->removed.clear();
    m_game->set_plane_index(1);
    EXPECT_TRUE(progress.taken_objs_info_curr_location().empty());
    EXPECT_EQ(removed, 1);
    // The sizes must agree before the loop indexes both lists. Together they show that each object
    // is reported once and in list order.
    ASSERT_EQ(m_creator->removed.size(), dropped.size());
    for (std::size_t i = 0; i < dropped.size(); ++i)
        EXPECT_EQ(m_creator->removed[i].lock(), dropped[i]) << i;
    EXPECT_EQ(extra->game(), nullptr);
    EXPECT_TRUE(GameTestAccess::managers(*m_game).empty());
    // Only the dynamic objects come back; plane 0 alone generates objects and the list.
    ASSERT_EQ(m_game->objs().size(), 2u);
    EXPECT_NE(m_game->dyn_obj("door"), nullptr);
    EXPECT_NE(m_game->dyn_obj("box"), nullptr);
    EXPECT_EQ(m_game->task_list(), task_list);
    // No k_task_list_set here, unlike in a full creation, because the old list is carried over.
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_level_objs_created, logic::k_level_objs_ready}));
    EXPECT_EQ(m_game->plane_index(), 1);
}

// The level editor's mode recreates the level without the filling; the mode back gives the
// filled level again. The same mode twice recreates nothing.
TEST_F(GameLevelTest, TheEditorsMarkingModeRecreatesTheLevelWithoutItsFilling) {
    load(logic_test::k_marking_fixtures + "/doors");
    m_game->create_level_objs();
    // A MaterialObj that is not a DynamicObj counts as generated, which leaves out the fixed door
    // and box. The lambda reads the object list anew at each call, so it serves before and after a
    // mode change.
    const auto generated = [this] {
        std::size_t count = 0;
        for (const auto& obj : m_game->objs())
            if (std::dynamic_pointer_cast<zorva::game::logic::MaterialObj>(obj) &&
                !std::dynamic_pointer_cast<zorva::game::logic::DynamicObj>(obj))
                ++count;
        return count;
    };
    // Without this the zero expected below would prove nothing.
    ASSERT_GT(generated(), 0u);

    m_kinds.clear();
    m_game->set_marking_mode(1);
    EXPECT_EQ(m_game->marking_mode(), 1);
    EXPECT_EQ(generated(), 0u);
    EXPECT_NE(m_game->dyn_obj("door"), nullptr) << "the fixed objects stay";
    EXPECT_NE(m_game->dyn_obj("box"), nullptr);
    EXPECT_EQ(m_game->task_list(), nullptr);
    // The task list action is sent even though the list is now null, so a listener must be ready
    // to find none.
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_task_list_set, logic::k_level_objs_created,
                                         logic::k_level_objs_ready}));
    m_kinds.clear();
    m_game->set_marking_mode(1);
    EXPECT_TRUE(m_kinds.empty());

    m_game->set_marking_mode(0);
    EXPECT_GT(generated(), 0u);
    EXPECT_NE(m_game->task_list(), nullptr);
}

} // namespace
