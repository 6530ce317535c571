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
#include "platform/testing/Sandbox.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace demo_level_test {

inline const std::string k_data = LUMO_DATA_DIR;
inline const std::string k_levels = k_data + "/logic/levels";
inline const std::string k_level = k_levels + "/demo01";

inline void set_text_setting(const std::string& key, const std::string& value) {
    zorva::lumo::app_config().set<std::string>(key, value);
    zorva::lumo::app_config().sync_values();
}

// One run of a demo-data writer beside the committed data: each file it wrote, below the run's
// folder, is data/'s byte for byte and the same as the first run's (kept in `first`).
inline void expect_written_as_committed(const win::testing::Sandbox& sandbox,
                                        const std::filesystem::path& folder,
                                        const std::vector<std::string>& files,
                                        std::map<std::string, std::string>& first) {
    for (const std::string& file : files) {
        const std::string written = sandbox.read_file((folder / file).string());
        ASSERT_FALSE(written.empty()) << file;
        EXPECT_EQ(written, sandbox.read_file(k_data + "/" + file))
            << file << " differs from what the tool writes";
        if (first.count(file)) {
            EXPECT_EQ(written, first[file]) << file << " differs between two runs";
        }
        first[file] = written;
    }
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
