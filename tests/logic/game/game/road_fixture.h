// The main road: the level of tests/fixtures/logic/main_road (apple, leaf and pear on one plane,
// a by-title list of apple and pear) with its object data read by the object-data reader, a
// creator whose level is the road and a game not yet created. The k_level_objs_created,
// k_level_objs_ready and k_task_list_set the game sends are noted in order.
#pragma once

#include "logic/actions/action_kinds.h"
#include "logic/common_skin.h"
#include "logic/logic_fixture.h"

#include "Core/objdata/ObjsDataReader.h"
#include "logic/game/game/Game.h"
#include "logic/game_harness.h"
#include "logic/objdata/ObjsDataManager.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace logic_test {

inline const std::string k_main_road = std::string(LUMO_FIXTURES_DIR) + "/logic/main_road";

// The game's saved form.
inline std::string bytes_of_game(zorva::game::logic::Game& game) {
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        game.write(out);
    }
    return zorva::testing::contents(buffer);
}

class RoadTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        set_objects_folder(k_main_road + "/objects");
        m_objs_reader.reread(false);
        m_manager = std::make_shared<zorva::game::logic::ObjsDataManager>(
            m_objs_reader.objs_data_manager());
        m_creator = std::make_unique<TestGameCreator>(m_manager);
        m_creator->level = k_main_road + "/road";
        m_skin = std::make_unique<CommonSkinScope>(*m_sandbox,
                                                   "<menu><game score_initial=\"0\"/></menu>");
        for (int kind :
             {zorva::game::logic::k_level_objs_created, zorva::game::logic::k_level_objs_ready,
              zorva::game::logic::k_task_list_set})
            m_connections.push_back(
                m_creator->sender().connect(kind, [this](zorva::game::logic::GameAction& action) {
                    m_kinds.push_back(action.type());
                }));
        m_game = std::make_unique<zorva::game::logic::Game>();
        m_log = zorva::testing::LogCapture();
    }
    void TearDown() override {
        m_game.reset();
        m_skin.reset();
        m_connections.clear();
        m_creator.reset();
        set_objects_folder("data\\Logic\\Objects");
        LogicTest::TearDown();
    }
    static void set_objects_folder(const std::string& folder) {
        zorva::lumo::app_config().set<std::string>("data/@objects_folder", folder);
        zorva::lumo::app_config().sync_values();
    }

    // Creates the road afresh, or restored from the saved stream.
    void create(zorva::io::IStream* saved = nullptr) { m_game->create(*m_creator, saved); }

    zorva::game::core::ObjsDataReader m_objs_reader;
    std::shared_ptr<zorva::game::logic::ObjsDataManager> m_manager; // over the reader's tables
    std::unique_ptr<TestGameCreator> m_creator;
    std::unique_ptr<zorva::game::logic::Game> m_game;
    std::unique_ptr<CommonSkinScope> m_skin; // creation reads the tooltips switch
    std::vector<int> m_kinds;                // 2, 3 and 64 in the order they were sent
    std::vector<zorva::game::logic::GamePacketSender::Connection> m_connections;
};

} // namespace logic_test
