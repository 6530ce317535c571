// The settings the units linked with the game library declare: a fresh configuration written by
// the headless game's start-up holds each of their keys once, with its default, although
// several units declare some of them, and no two declarations of one key disagree over the whole
// registration list.
//
// The units not built yet (the level lighting and darkening, the object item drawers, the
// task-list element drawing, and the pipe, walk and combination-lock mini-games) add their rows
// to the table below, one line each, with the units.
#include "gui/app/game_app_fixture.h"

#include "lumo/config/ConfigStore.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using gui_test::GameAppTest;

TEST_F(GameAppTest, AFreshConfigurationHoldsEveryLibraryKeyOnceWithItsDefault) {
    std::filesystem::remove(program() / "config/config.cfg.xml");
    zorva::testing::LogCapture log;
    started();
    EXPECT_EQ(log.count("config value declared twice"), 0u) << log.messages();
    EXPECT_TRUE(zorva::lumo::app_config().disagreeing_keys().empty());
    int levels_dir_declarations = 0;
    for (const zorva::lumo::BasicConfigValue* value : zorva::lumo::app_config().registered_values())
        levels_dir_declarations += value->key() == "levels/@dir";
    // The campaign, the level paths, the dialogs, the mini-game descriptions.
    EXPECT_GE(levels_dir_declarations, 4);

    zorva::lumo::ConfigStore written;
    ASSERT_TRUE(written.load("config/config.cfg.xml"));
    struct Row {
        const char* key;
        const char* text; // the default as the file holds it
    } const rows[] = {
        // The dialogs description loader; also the campaign, the level paths and the
        // mini-game host.
        {"levels/@dir", "data/logic/levels"},
        // The objects data reader; also the objects built from images.
        {"data/@objects_images_folder", "data\\Gui\\Objects"},
        // The game application; also the level game and the objects built from images.
        {"screen/@lx", "1024"},
        {"screen/@ly", "768"},
        // The carving mini-game; also the host screen, the desktop and the cursor manager.
        {"debug/@cheating", "false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const auto [section, attribute] = zorva::lumo::ConfigStore::split_key(row.key);
        ASSERT_EQ(written.sections().count(section), 1u);
        int entries = 0;
        for (const zorva::lumo::ConfigEntry& entry : written.sections().at(section))
            entries += entry.name == attribute;
        EXPECT_EQ(entries, 1);
        ASSERT_TRUE(written.find(row.key));
        EXPECT_EQ(written.get<std::string>(row.key, ""), row.text);
    }
}

} // namespace
