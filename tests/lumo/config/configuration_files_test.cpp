/*
 * Checks how the application, default user and user configuration paths are derived, and how
 * loading and saving use them. Each test gets its paths from configuration_files(), then compares
 * them as text or passes them to load_configuration() and save_user_configuration(), which work on
 * real files in the sandbox. SetUp loads both stores from a name no test writes, so a test's
 * values come from its own files.
 */
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "lumo/app/app_paths.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/config/configuration_files.h"

#include "platform/fs/folders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zorva::lumo::ConfigurationFiles;

class ConfigurationFilesTest : public lumo_test::LumoTest {
protected:
    void SetUp() override {
        LumoTest::SetUp();
        // Must stay equal to the middle part of the path that product() builds, or the user file
        // checks look in the wrong folder.
        zorva::lumo::set_path_postfix("Zorvaline/Game");
        zorva::lumo::app_config().load("none.xml");
        zorva::lumo::user_config().load("none.xml");
    }
    void TearDown() override {
        // Some tests replace the module path; putting it back here also covers a test that stopped
        // at a failure.
        win::override_module_path(m_sandbox->program_path());
        LumoTest::TearDown();
    }

    std::string program(const std::string& name) const {
        return m_sandbox->program_folder() + "/" + name;
    }
    std::string product(const std::string& name) const {
        return m_sandbox->app_data_folder() + "/Zorvaline/Game/" + name;
    }
};

TEST_F(ConfigurationFilesTest, NamesLieBesideTheExecutableAndInTheProductFolder) {
    ConfigurationFiles files = zorva::lumo::configuration_files("config");
    const std::string folder = m_sandbox->program_folder() + "/";
    // The paths are compared as text, so the backslash after "config" counts; the user file has
    // forward slashes throughout.
    EXPECT_EQ(files.application_file, folder + "config\\config.cfg.xml");
    EXPECT_EQ(files.default_user_file, folder + "config\\config_user.cfg.xml");
    EXPECT_EQ(files.user_file,
              m_sandbox->app_data_folder() + "/Zorvaline/Game/config/config_user.cfg.xml");
    // Without a config name the user file takes the executable's name.
    win::override_module_path(program("game.exe"));
    EXPECT_EQ(zorva::lumo::configuration_files("").user_file, product("config/game_user.cfg.xml"));
}

TEST_F(ConfigurationFilesTest, AnUnknownExecutablePathGivesTheFallbackName) {
    win::override_module_path(std::string(300, 'x')); // too long for a module path
    ConfigurationFiles files = zorva::lumo::configuration_files("config");
    // Both names beside the executable collapse to the same fallback, while the user file needs
    // only the config name and the product folder.
    EXPECT_EQ(files.application_file, "_zorva.cfg.xml");
    EXPECT_EQ(files.default_user_file, "_zorva.cfg.xml");
    EXPECT_EQ(files.user_file, product("config/config_user.cfg.xml"));
}

TEST_F(ConfigurationFilesTest, AMissingFileGetsEveryKeyAndAWholeFileIsNotRewritten) {
    // Declared before the load, so that both keys and their defaults can appear in the file it
    // writes.
    zorva::lumo::ConfigValueReadOnly<float> dt("app/@dt", 0.032f);
    zorva::lumo::ConfigValueReadOnly<bool> fixed("app/@dt_fixed", true);
    ConfigurationFiles files = zorva::lumo::configuration_files("config");
    zorva::testing::LogCapture log;
    zorva::lumo::load_configuration(files);
    EXPECT_NE(log.text().find("Cannot load application configuration file"), std::string::npos);
    EXPECT_NE(log.text().find("Cannot load user configuration file"), std::string::npos);
    const std::string written = m_sandbox->read_file(program("config/config.cfg.xml"));
    // 0.032f has no exact binary form; nine significant digits give 0.0320000015.
    EXPECT_NE(written.find("    dt=\"0.0320000015\"\r\n    dt_fixed=\"true\"\r\n"),
              std::string::npos);
    EXPECT_NE(written.find("    save_window_pos=\"false\"/>"), std::string::npos);

    // A complete file in another layout (other line ends, other values): the second start
    // reads it and writes nothing.
    std::string own_layout;
    // Without '\r' the text differs from what the writer produces, so a rewrite would show even
    // with equal values.
    for (char c : written)
        if (c != '\r')
            own_layout += c;
    // The counts 12 and 15 are the lengths of the replaced texts; were one not found, replace()
    // would throw std::out_of_range.
    own_layout.replace(own_layout.find("0.0320000015"), 12, "0.05");
    own_layout.replace(own_layout.find("dt_fixed=\"true\""), 15, "dt_fixed=\"false\"");
    m_sandbox->write_file(program("config/config.cfg.xml"), own_layout);
    zorva::lumo::load_configuration(files);
    EXPECT_EQ(m_sandbox->read_file(program("config/config.cfg.xml")), own_layout);
    // Both objects predate the second load, so they must follow the store and not keep their first
    // value.
    EXPECT_FLOAT_EQ(dt.value(), 0.05f);
    EXPECT_FALSE(fixed.value());
}

TEST_F(ConfigurationFilesTest, TheUserFileFallsBackToTheDefaultAndIsAlwaysWrittenToTheUserPath) {
    ConfigurationFiles files = zorva::lumo::configuration_files("config");
    m_sandbox->write_file(program("config/config_user.cfg.xml"),
                          "<root><player name=\"Ann\"/></root>");
    zorva::lumo::load_configuration(files);
    EXPECT_EQ(zorva::lumo::user_config().get<std::string>("player/@name", ""), "Ann");
    // Nothing has been saved explicitly yet: the load itself wrote this file.
    const std::string user = m_sandbox->read_file(product("config/config_user.cfg.xml"));
    EXPECT_NE(user.find("name=\"Ann\"/>"), std::string::npos);

    // The user file wins over the default once it exists; the shutdown save writes changes.
    zorva::lumo::user_config().set("player/@name", std::string("Bob"));
    zorva::lumo::save_user_configuration(files);
    // Replaces the values in memory, so that "Bob" has to come from the saved file; the default
    // still says "Ann".
    zorva::lumo::user_config().load("none.xml");
    zorva::lumo::load_configuration(files);
    EXPECT_EQ(zorva::lumo::user_config().get<std::string>("player/@name", ""), "Bob");
}

} // namespace
