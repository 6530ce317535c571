// The demo level of data/: its objects read by the object-data reader from data/Logic/Objects,
// its description, places and marking in data/logic/levels, its pictures in data/Gui/Objects.
// The settings the tests change, and the campaign file read, are back as they were after each
// test.
#pragma once

#include "logic/logic_fixture.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/objdata/ObjsDataReader.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objdata/ObjsDataManager.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace demo_level_test {

inline const std::string k_data = LUMO_DATA_DIR;
inline const std::string k_levels = k_data + "/logic/levels";
inline const std::string k_level = k_levels + "/demo01";

inline void set_text_setting(const std::string& key, const std::string& value) {
    zorva::lumo::app_config().set<std::string>(key, value);
    zorva::lumo::app_config().sync_values();
}

class DemoLevelTest : public logic_test::LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        set_text_setting("data/@objects_folder", k_data + "/Logic/Objects");
        m_objs_reader.reread(false);
        m_manager = std::make_shared<zorva::game::logic::ObjsDataManager>(
            m_objs_reader.objs_data_manager());
        m_log = zorva::testing::LogCapture();
    }
    void TearDown() override {
        set_text_setting("data/@objects_folder", "data\\Logic\\Objects");
        set_text_setting("levels/@dir", "data/logic/levels");
        zorva::game::core::testing::reset_campaign_xml();
        LogicTest::TearDown();
    }

    // The level's description and marking, as the level game loads them.
    void load_marking(zorva::game::logic::LevelMarkingData& marking) const {
        zorva::game::logic::LevelMarkingLoadData load_data;
        load_data.level_file_path_without_ext = k_level;
        load_data.objs_data_manager = m_manager.get();
        marking.load(load_data);
    }

    zorva::game::core::ObjsDataReader m_objs_reader;
    std::shared_ptr<zorva::game::logic::ObjsDataManager> m_manager; // over the reader's tables
};

} // namespace demo_level_test
