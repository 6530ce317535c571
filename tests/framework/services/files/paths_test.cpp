/*
 * Checks Lumo's path functions by comparing their results with literal strings that mix both kinds
 * of separator. The resolving and splitting tests work on text alone, so the files they name need
 * not exist. The last test makes a real chain of folders and moves the process into it, because
 * the current folder is process-wide state.
 */
#include "framework/services/files/paths.h"
#include "framework/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(ResolvePath, FoldsLeadingComponentsIntoTheBase) {
    // Leading dots are used up against the base, while later ones stay: "./a/../b" on "c/" gives
    // "c/a/../b". A ".." at the end of the base is not cancelled either.
    struct Row {
        const char* path;
        const char* base;
        const char* result;
    } rows[] = {
        {"..\\img\\a.png", "C:\\game\\data", "C:\\game\\img\\a.png"},
        {"a/b.txt", "fonts/", "fonts/a/b.txt"},
        {"\\x.txt", "C:\\game", "C:\\x.txt"},
        {"D:\\y.txt", "C:\\anything", "D:\\y.txt"},
        {"./a/../b", "c/", "c/a/../b"},
        {"a/b", "c\\d", "c\\d\\a\\b"},
        {"../../x", "a/b/c", "a/x"},
        {"../x", "../up", "../x"},
        {"../x", "up/../", "up/../../x"},
        {"name", "dir", "dir/name"},
        {"../x", "", "../x"},
        {"../x", "C:\\", "C:\\x"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Lumo::resolve_path(row.path, row.base), row.result)
            << row.path << " against " << row.base;
}

TEST(PathParts, NameDirectoryAndExtension) {
    EXPECT_EQ(Lumo::get_file_name("dir\\sub/file.tar.gz", true), "file.tar");
    EXPECT_EQ(Lumo::get_file_name("dir\\sub/file.tar.gz", false), "file.tar.gz");
    EXPECT_EQ(Lumo::get_file_name("noext", true), "noext");
    EXPECT_EQ(Lumo::get_file_name("dir.d/noext", true), "noext");
    EXPECT_EQ(Lumo::get_file_dir("a\\b\\c.txt", false), "a\\b");
    EXPECT_EQ(Lumo::get_file_dir("a\\b\\c.txt", true), "a\\b\\");
    EXPECT_EQ(Lumo::get_file_dir("c.txt", true), "");
    EXPECT_EQ(Lumo::remove_extension("dir.old\\file"), "dir.old\\file");
    EXPECT_EQ(Lumo::remove_extension("dir\\file.ogg"), "dir\\file");
    // One slash goes per call, so "a//" keeps its first.
    EXPECT_EQ(Lumo::remove_trailing_slash("a//"), "a/");
    EXPECT_EQ(Lumo::remove_trailing_slash(""), "");
}

TEST(CurrentDir, HasNoLengthLimit) {
    lumo_test::TempFolder temp;
    // Three names of 120 characters make 360 before separators and the temporary folder's own path
    // are added.
    std::filesystem::path deep =
        temp.path() / std::string(120, 'a') / std::string(120, 'b') / std::string(120, 'c');
    std::filesystem::create_directories(deep);
    lumo_test::InFolder in(deep);
    EXPECT_EQ(Lumo::get_current_dir(), std::filesystem::current_path().string());
    EXPECT_GT(Lumo::get_current_dir().size(), 360u);
    EXPECT_EQ(Lumo::get_full_path("x.txt"), deep.string() + "/x.txt");
}

} // namespace
