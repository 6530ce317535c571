/*
 * Checks where the application puts its own files and how resource paths are mapped to a language
 * folder. The product path comes from a postfix under the user's application data, or from the
 * process folder when no postfix was set, and is kept once computed. Module path, postfix and
 * language are process-wide state, so tests set them before asking for a path and the fixture
 * restores them.
 */
#include "lumo/lumo_fixture.h"
#include "zorva/log_capture.h"

#include "lumo/app/app_paths.h"
#include "lumo/gui/skin_settings.h"

#include "platform/fs/folders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AppPathsTest : public lumo_test::LumoTest {
protected:
    // The module path and the language outlive a test, so they are put back while the sandbox,
    // which supplies the original path, still exists.
    void TearDown() override {
        win::override_module_path(m_sandbox->program_path());
        zorva::lumo::set_skin_language("");
        LumoTest::TearDown();
    }

    // Ends in a separator, as the paths under test do, so names can be appended directly.
    std::string process_path() const { return m_sandbox->program_folder() + "/"; }
};

// The first call fixes the product path for the rest of the test.
TEST_F(AppPathsTest, WithoutAPostfixFilesLieInTheProcessFolder) {
    EXPECT_EQ(zorva::lumo::product_file_path("cached"), process_path() + "cached");
    // Computed once: a postfix given later changes nothing.
    zorva::lumo::set_path_postfix("Late");
    EXPECT_EQ(zorva::lumo::product_file_path("cached"), process_path() + "cached");
}

TEST_F(AppPathsTest, APostfixMakesItsFoldersAndEndsInOneSeparator) {
    struct Case {
        const char* postfix;
        const char* folder;
    };
    // One postfix lacks the closing separator and the other has it; both must give a folder with
    // exactly one.
    for (const Case& c : {Case{"Zorvaline/Game", "Zorvaline/Game/"},
                          Case{"Zorvaline/Other/", "Zorvaline/Other/"}}) {
        // The path is kept once computed, so without this the second row would still see the first
        // row's folder.
        zorva::lumo::testing::reset_paths();
        zorva::lumo::set_path_postfix(c.postfix);
        const std::string product = m_sandbox->app_data_folder() + "/" + c.folder;
        EXPECT_EQ(zorva::lumo::product_file_path("a.xml"), product + "a.xml") << c.postfix;
        EXPECT_TRUE(m_sandbox->exists(product)) << c.postfix;
    }
}

TEST_F(AppPathsTest, StartUpLogsTheFourPaths) {
    // Must exist before the postfix is set, because that call writes the log lines.
    zorva::testing::LogCapture log;
    zorva::lumo::set_path_postfix("Zorvaline/Game");
    const std::string text = log.text();
    for (const std::string& line :
         {std::string("Postfix: Zorvaline/Game"), "Process path: " + process_path(),
          "System's user path: " + m_sandbox->app_data_folder() + "/",
          "System's product path: " + m_sandbox->app_data_folder() + "/Zorvaline/Game/"})
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text;
    EXPECT_NE(text.find("LumoWrapper.PathManager"), std::string::npos) << text;
}

TEST_F(AppPathsTest, LocalisedPathsLowerCaseAfterTheLanguageFolder) {
    zorva::lumo::set_skin_language("ru");
    struct Case {
        std::string path;
        std::string expected;
    };
    // For an absolute path the part before the data folder is dropped as well.
    const std::string absolute = process_path() + "Data/Images/Menu/bg.png";
    // The language goes in with forward slashes, while a backslash that follows it in the input
    // stays as it is.
    for (const Case& c : {Case{"Data/Images/Menu/bg.png", "data/ru/images/menu/bg.png"},
                          Case{"DATA\\Gui\\x.PNG", "data/ru\\gui\\x.png"},
                          Case{absolute, "data/ru/images/menu/bg.png"},
                          Case{"images/none.png", "images/none.png"}}) // no "data": unchanged
        EXPECT_EQ(zorva::lumo::resource_local_path(c.path), c.expected) << c.path;
}

TEST_F(AppPathsTest, ADataInTheProcessFolderIsSkipped) {
    // "Mydata/" itself contains "data/", so a search from the start of the path would stop there
    // and put the language in the wrong place.
    const std::string folder = m_sandbox->root() + "/Games/Mydata/";
    win::override_module_path(folder + "game.exe");
    zorva::lumo::set_skin_language("ru");
    EXPECT_EQ(zorva::lumo::resource_local_path(folder + "Data/Images/Menu/bg.png"),
              "data/ru/images/menu/bg.png");
}

} // namespace
