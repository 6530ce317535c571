// The screen data over the game application: the dialog "arrival" of the dialogs description
// beside the demo data (whose manifest gives the "DebugFont"), with files, skin nodes and manifest
// groups a test adds before the start; and a small level for the preparation: "demo" in the
// levels folder, with four object kinds on five places (cup twice, vase, key, and lamp, an
// object of the level's own objects file) and a click sound for each kind.
#pragma once

#include "gui/screens/screens_fixture.h"

#include "gui/dialogs/DialogsDescription.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screen_data/GameScreenData.h"
#include "make_demo_level/marking_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace gui_test {

class ScreenDataAppTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        put("data/logic/levels/dialogs.xml", R"(<?xml version="1.0" encoding="windows-1251"?>
<quests><q><sub_quests>
  <arrival header="Arrival"><dialog><phrase talker="anna" text="Hello"/><phrase talker="bob" text="Hi"/></dialog></arrival>
</sub_quests></q></quests>
)");
        zorva::game::gui::testing::reset_dialogs_description();
    }
    void TearDown() override {
        ScreensTest::TearDown();
        zorva::game::gui::testing::reset_dialogs_description();
    }

    std::string native(const std::string& relative) const {
        const std::filesystem::path path = program() / relative;
        std::filesystem::create_directories(path.parent_path());
        return path.string();
    }
    void put(const std::string& relative, const std::string& text) const {
        m_sandbox->write_file(native(relative), text);
    }
    // The entries at the start of the group's body; a group not there yet is added.
    void add_to_manifest_group(const std::string& group, const std::string& entries) const {
        const std::string file = native("data/resources.xml");
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string opening = "<Resources id=\"" + group + "\">";
        std::size_t at = text.find(opening);
        if (at == std::string::npos) {
            at = text.rfind("</ResourceManifest>");
            ASSERT_NE(at, std::string::npos);
            text.insert(at, opening + "</Resources>");
        }
        text.insert(at + opening.size(), entries);
        m_sandbox->write_file(file, text);
    }
};

class LevelFixtureTest : public ScreenDataAppTest {
protected:
    void SetUp() override {
        ScreenDataAppTest::SetUp();
        put("data/Logic/Objects/Static.xml", R"(<?xml version="1.0" encoding="windows-1251"?>
<root>
  <obj0><name value="cup"/><presentation id="cup" file_name="objects/cup.png" title_key="cup"/></obj0>
  <obj1><name value="vase"/><presentation id="vase" file_name="objects/vase.png" title_key="vase"/></obj1>
  <obj2><name value="key"/><presentation id="key" file_name="objects/key.png" title_key="key"/></obj2>
</root>
)");
        put("data/logic/levels/demo_objs.xml", R"(<?xml version="1.0" encoding="windows-1251"?>
<root>
  <obj0><name value="lamp"/><presentation id="lamp" file_name="objects/lamp.png" title_key="lamp"/></obj0>
</root>
)");
        put("data/logic/levels/demo.xml", R"(<?xml version="1.0" encoding="windows-1251"?>
<root>
  <level prize="0" start_dialog_id="arrival">
    <results-default result_default="0" result_default_delta="0"/>
    <window0 position="0;0" dimensions="1024;768"/>
    <plane0 dimensions="1024;768"/>
    <play_params play_mode="by_title" random_filling_percentage="0" not_everpresent_objects_percentage="100">
      <necessary_objects num="-1" output_group="0" obj0="cup"/>
    </play_params>
  </level>
</root>
)");
        put("data/logic/levels/demo.places", "1 cup 100 100 0 0 1\n"
                                             "2 vase 200 100 0 0 1\n"
                                             "3 cup 300 200 0 0 1\n"
                                             "4 key 400 100 0 0 1\n"
                                             "5 lamp 500 100 0 0 1\n");
        std::ostringstream errors;
        ASSERT_EQ(demo_level::write_marking(native("data/logic/levels/demo.places"),
                                            native("data/logic/levels/demo.dat"), errors),
                  0)
            << errors.str();
        for (const char* kind : {"cup", "vase", "key", "lamp"})
            std::filesystem::copy_file(
                std::string(LUMO_FIXTURES_DIR) + "/sound/click.wav",
                native(std::string("data/sound/game/Objects/Reactions/event_click/") + kind +
                       ".wav"));
    }
    void TearDown() override {
        zorva::game::gui::testing::set_level_progress_observer({});
        ScreenDataAppTest::TearDown();
    }

    // The demo level's data on the started application's screens; an empty id for a level
    // outside the campaign.
    std::shared_ptr<zorva::game::gui::GameScreenData> demo(const char* level_action_id = "") const {
        return std::make_shared<zorva::game::gui::GameScreenData>(
            m_app->game_screen_system(), std::make_shared<zorva::game::gui::LevelPathInfo>(
                                             zorva::BasicStrDup(level_action_id), "demo"));
    }
};

} // namespace gui_test
