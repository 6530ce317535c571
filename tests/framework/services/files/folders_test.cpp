#include "framework/app/app_pointer.h"
#include "framework/services/files/folders.h"
#include "framework/services/system/os_version.h"
#include "framework/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(OsVersion, IsVistaOrLaterAndNotWin9x) {
    EXPECT_TRUE(Lumo::is_vista_or_later());
    EXPECT_FALSE(Lumo::is_win9x());
    EXPECT_TRUE(Lumo::is_vista_or_later()); // remembered
}

TEST(AppDataFolder, GainsABackslashUnlessItEndsWithASeparator) {
    EXPECT_EQ(Lumo::get_app_data_folder(), "");
    Lumo::set_app_data_folder("C:\\data");
    EXPECT_EQ(Lumo::get_app_data_folder(), "C:\\data\\");
    Lumo::set_app_data_folder("/home/data/");
    EXPECT_EQ(Lumo::get_app_data_folder(), "/home/data/");
    Lumo::set_app_data_folder("");
    EXPECT_EQ(Lumo::get_app_data_folder(), "");
}

// The one path is computed once per process, so this whole story is one test; it starts as a
// fresh process would, also when it runs again in the same one.
TEST(UserDataPath, WaitsForTheApplicationAndTheSubfolderThenStays) {
    Lumo::reset_user_data_path();
    lumo_test::TempFolder temp;
    std::string home = (temp.path() / "share").string();
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);

    Lumo::set_user_data_subfolder("\\Maker\\Game\\Pub\\");
    EXPECT_EQ(Lumo::get_user_data_path(), ""); // no application object yet

    int stand_in = 0; // any object: only the pointer's presence is tested
    Lumo::g_app = reinterpret_cast<Lumo::LumoAppBase*>(&stand_in);
    Lumo::set_user_data_subfolder("");
    EXPECT_EQ(Lumo::get_user_data_path(), ""); // no sub-folder yet: asked again next time

    Lumo::set_user_data_subfolder("\\Maker\\Game\\Pub\\");
    EXPECT_EQ(Lumo::get_user_data_path(), home + "\\Maker\\Game\\Pub\\");
    EXPECT_TRUE(std::filesystem::is_directory(home)); // created when missing

    Lumo::set_user_data_subfolder("\\Other\\");
    EXPECT_EQ(Lumo::get_user_data_path(), home + "\\Maker\\Game\\Pub\\");
    Lumo::g_app = nullptr;
    EXPECT_EQ(Lumo::get_user_data_path(), home + "\\Maker\\Game\\Pub\\");
    ::unsetenv("XDG_DATA_HOME");
    Lumo::reset_user_data_path(); // it names a folder that goes with the test
}

} // namespace
