// The level-marking tests: the object data of tests/fixtures/logic/marking/objects read by the
// object-data reader (its objects folder set there), with "vase_gone" dropped from the
// presentations as a level file that lost it would leave it, and the log captured after the
// reading. The settings the marking reads are back at their defaults around each test.
#pragma once

#include "logic/logic_fixture.h"

#include "Core/objdata/ObjsDataReader.h"
#include "logic/game_harness.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objects/placement/Place.h"
#include "lumo/config/ConfigStore.h"
#include "platform/core/codepage.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace logic_test {

inline const std::string k_marking_fixtures = std::string(LUMO_FIXTURES_DIR) + "/logic/marking";

// The text of what the action raises, in UTF-8.
inline std::string error_text(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return win::cp1251_to_utf8(error.what());
    }
    return "(no error)";
}

// A place with one placed position at (x, 0) in window 0, plane 0, and the object's name.
inline zorva::game::logic::Place place(std::int32_t id, const char* obj_name, float x = 0.0f) {
    zorva::game::logic::Place result(id, zorva::game::logic::Position(0, 0, {x, 0.0f}, 0, true));
    result.m_obj_creation_data.obj_name = zorva::BasicStrDup(obj_name);
    return result;
}

inline void set_play_mode_prefer(const std::string& word) {
    zorva::lumo::app_config().set<std::string>("debug/@play_mode_prefer", word);
    zorva::lumo::app_config().sync_values();
}

class MarkingTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        zorva::lumo::ConfigStore& config = zorva::lumo::app_config();
        config.set<std::string>("data/@objects_folder", k_marking_fixtures + "/objects");
        config.sync_values();
        set_play_mode_prefer("");
        m_objs_reader.reread(false);
        m_manager = std::make_shared<zorva::game::logic::ObjsDataManager>(
            m_objs_reader.objs_data_manager());
        m_manager->data()->presentations.erase(zorva::BasicStrDup("vase_gone"));
        m_log = zorva::testing::LogCapture();
    }
    void TearDown() override {
        zorva::lumo::ConfigStore& config = zorva::lumo::app_config();
        config.set<std::string>("data/@objects_folder", "data\\Logic\\Objects");
        config.sync_values();
        set_play_mode_prefer("");
        LogicTest::TearDown();
    }

    std::shared_ptr<zorva::game::logic::ObjData> obj(const char* name) const {
        return m_manager->obj_data(zorva::BasicStrDup(name));
    }
    const zorva::game::logic::ObjsDataManager& manager() const { return *m_manager; }

    zorva::game::core::ObjsDataReader m_objs_reader;
    std::shared_ptr<zorva::game::logic::ObjsDataManager> m_manager; // over the reader's tables
};

// With a level game over the same object data, for the checks and fillings that ask it.
class MarkingGameTest : public MarkingTest {
protected:
    void SetUp() override {
        MarkingTest::SetUp();
        m_creator = std::make_unique<TestGameCreator>(m_manager);
        m_game = make_test_game(*m_creator);
        m_log = zorva::testing::LogCapture();
    }
    void TearDown() override {
        m_game.reset();
        m_creator.reset();
        MarkingTest::TearDown();
    }

    std::unique_ptr<TestGameCreator> m_creator;
    std::unique_ptr<zorva::game::logic::Game> m_game;
};

} // namespace logic_test
