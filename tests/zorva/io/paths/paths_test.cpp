/*
 * Checks path splitting and joining, the fixed-size path buffer, folder creation and removal,
 * directory scans and a few text helpers. The string tests need no files; those that touch the
 * disk each make their own sandbox and use names relative to its current folder. Several cases
 * rest on Windows rules that the platform layer has to keep: both slashes separate, names match in
 * either case, and *.* also finds names without a dot.
 */
#include "zorva/io/files/DirectoryScan.h"
#include "zorva/io/paths/PathBuffer.h"
#include "zorva/io/paths/paths.h"
#include "zorva/text/text_helpers.h"

#include "platform/testing/Sandbox.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using win::testing::Sandbox;

TEST(SplitPath, GivesFolderNameAndExtension) {
    struct Row {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } rows[] = {
        {"readme", "", "readme", ""},
        {"saves.v2/readme", "saves.v2", "readme", ""},
        {".x", "", "", ".x"},
        {"data\\levels/one.lvl", "data\\levels", "one", ".lvl"},
        {"data/levels\\one.tar.gz", "data/levels", "one.tar", ".gz"},
        {"folder/", "folder", "", ""},
    };
    for (const Row& row : rows) {
        zorva::PathParts parts = zorva::split_path(row.path);
        EXPECT_EQ(parts.folder, row.folder) << row.path;
        EXPECT_EQ(parts.name, row.name) << row.path;
        EXPECT_EQ(parts.extension, row.extension) << row.path;
    }
}

TEST(JoinPath, PutsASlashBetweenFolderAndName) {
    zorva::PathBuffer out;
    EXPECT_TRUE(zorva::join_path(out, "data\\levels", "one", ".lvl"));
    EXPECT_EQ(out.view(), "data\\levels/one.lvl");
    EXPECT_TRUE(zorva::join_path(out, "data/", "one", ""));
    EXPECT_EQ(out.view(), "data/one");
    EXPECT_TRUE(zorva::join_path(out, "", "one", ".lvl"));
    EXPECT_EQ(out.view(), "one.lvl");
    // 200 + 1 + 60 + 4 makes 265 characters, over the limit of 260. The failed join empties the
    // buffer and does not keep the previous path.
    EXPECT_FALSE(zorva::join_path(out, std::string(200, 'f'), std::string(60, 'n'), ".lvl"));
    EXPECT_TRUE(out.empty());
}

TEST(PathBuffer, RefusesMoreThan260Characters) {
    zorva::PathBuffer buffer;
    EXPECT_TRUE(buffer.assign(std::string(260, 'a')));
    EXPECT_EQ(buffer.length(), 260u);
    EXPECT_FALSE(buffer.append("b"));
    EXPECT_FALSE(buffer.assign(std::string(261, 'c')));
    // Unlike a failed join, a refused append or assign leaves the old contents whole.
    EXPECT_EQ(buffer.view(), std::string(260, 'a'));

    EXPECT_TRUE(buffer.assign("data\\levels/one.lvl"));
    EXPECT_EQ(buffer.find_last_of("\\/"), 11u);
    // The second argument is the last index looked at: searching back from 10 skips the slash at
    // 11 and finds the backslash at 4.
    EXPECT_EQ(buffer.find_last_of("\\/", 10), 4u);
    // Without a count, erase cuts everything from the index on.
    buffer.erase(11);
    EXPECT_STREQ(buffer.c_str(), "data\\levels");
    buffer.erase(0, 5);
    EXPECT_STREQ(buffer.c_str(), "levels");
}

TEST(PathFolders, CreateDirectoriesMakesTheFoldersButNotTheFile) {
    Sandbox box;
    // What follows the last slash is taken as a file name and not created; a path that ends in a
    // slash, as below, has its last part created too.
    EXPECT_TRUE(zorva::create_directories("a/b/file.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(box.path("current/a/b")));
    EXPECT_FALSE(box.exists(box.path("current/a/b/file.txt")));
    // A and a name the same folder, so c appears under the existing a/b.
    EXPECT_TRUE(zorva::create_directories(std::string("A\\b\\c\\")));
    EXPECT_TRUE(std::filesystem::is_directory(box.path("current/a/b/c")));
    EXPECT_TRUE(zorva::create_directories(box.path("abs/x/y.txt").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(box.path("abs/x")));

    box.set_writable(box.path("current/a"), false);
    EXPECT_FALSE(zorva::create_directories("a/new/file.txt"));
}

TEST(PathFolders, RemoveDirectoryTreeClearsReadOnlyFiles) {
    Sandbox box;
    box.write_file(box.path("current/tree/one.txt"), "1");
    box.write_file(box.path("current/tree/sub/two.txt"), "2");
    box.set_writable(box.path("current/tree/sub/two.txt"), false);
    EXPECT_TRUE(zorva::remove_directory_tree("tree/"));
    EXPECT_FALSE(box.exists(box.path("current/tree")));
    // A tree that is already gone is a failure, not a success with nothing to do.
    EXPECT_FALSE(zorva::remove_directory_tree("tree"));
    EXPECT_FALSE(zorva::remove_directory_tree(""));

    // A file that cannot go keeps its folder.
    box.write_file(box.path("current/kept/locked/three.txt"), "3");
    // Here the folder is locked and not the file, so clearing the file's own read-only mark does
    // not help.
    box.set_writable(box.path("current/kept/locked"), false);
    EXPECT_FALSE(zorva::remove_directory_tree("kept/locked"));
    EXPECT_TRUE(box.exists(box.path("current/kept/locked/three.txt")));
}

// Collects names in scan order. Filter 1 gives folders, 2 the other entries and 3 both.
std::vector<std::string> names_(const char* pattern, std::uint32_t filter) {
    std::vector<std::string> names;
    for (const zorva::DirectoryScan::Entry& entry : zorva::DirectoryScan(pattern, filter))
        names.push_back(entry.name);
    return names;
}

TEST(DirectoryScan, FiltersFoldersFromOtherEntries) {
    Sandbox box;
    box.write_file(box.path("current/list/a.txt"), "");
    box.write_file(box.path("current/list/noext"), "");
    box.write_file(box.path("current/list/sub/inner.txt"), "");
    using V = std::vector<std::string>;
    // The folder filter also passes . and .., so code that walks down a tree must skip them.
    EXPECT_EQ(names_("list/*.*", 1), (V{".", "..", "sub"}));
    EXPECT_EQ(names_("list/*.*", 2), (V{"a.txt", "noext"}));
    // The pattern matches in either case, but the name comes back as it is stored on disk.
    EXPECT_EQ(names_("LIST\\*.TXT", 3), (V{"a.txt"}));
    EXPECT_TRUE(names_("list/*.none", 3).empty());

    zorva::DirectoryScan scan("list\\*.txt", 2);
    auto it = scan.begin();
    ASSERT_TRUE(it != scan.end());
    // A copy, so the entry can be checked without depending on the iterator, which moves on below.
    zorva::DirectoryScan::Entry entry = *it;
    // The full path is joined with a forward slash although the pattern used a backslash.
    EXPECT_EQ(entry.full_path(), "list/a.txt");
    EXPECT_TRUE(entry.attributes & zorva::DirectoryScan::k_archive);
    EXPECT_FALSE(entry.attributes & zorva::DirectoryScan::k_folder);
    ++it;
    EXPECT_FALSE(it != scan.end());
    // Without a wildcard the scan finds the folder itself and not what is in it.
    EXPECT_TRUE((*zorva::DirectoryScan("list/sub", 1).begin()).attributes &
                zorva::DirectoryScan::k_folder);
}

TEST(PathFolders, ProgramTempAppDataAndCurrentFolders) {
    Sandbox box;
    zorva::PathBuffer path;
    EXPECT_EQ(zorva::get_module_path(path), box.program_path().size());
    EXPECT_EQ(path.view(), box.program_path());
    EXPECT_GT(zorva::get_temp_folder(path), 0u);
    // The temp folder comes with a closing slash; the app data folder below does not.
    EXPECT_EQ(path.view(), box.temp_folder() + "/");
    EXPECT_GT(zorva::get_app_data_folder(path), 0u);
    EXPECT_EQ(path.view(), box.app_data_folder());
    EXPECT_GT(zorva::get_current_folder(path), 0u);
    // The expected path is made canonical because the system may report the current folder with
    // links resolved.
    EXPECT_EQ(path.view(), std::filesystem::canonical(box.current_folder()).string());
    // An unknown folder number returns length 0 and clears the path left by the call before.
    EXPECT_EQ(zorva::get_special_folder(path, 12345), 0u);
    EXPECT_TRUE(path.empty());
}

TEST(TextHelpers, EscapeAngleBracketsOnly) {
    EXPECT_EQ(zorva::escape_angle_brackets("<a&b>"), "&lt;a&b&gt;");
    EXPECT_EQ(zorva::escape_angle_brackets("vector<list<int>>"), "vector&lt;list&lt;int&gt;&gt;");
}

TEST(TextHelpers, ReplaceAllGoesOnAfterEachInsertedValue) {
    std::string sound = "snd/%state%/%state%.wav";
    // Searching the inserted text again would find the placeholder in it and never finish.
    zorva::replace_all(sound, "%state%", "%state%_x"); // the value holds its placeholder
    EXPECT_EQ(sound, "snd/%state%_x/%state%_x.wav");
    std::wstring text = L"a\\nb";
    zorva::replace_all(text, L"", L"x"); // an empty placeholder is nothing to replace
    // Replaces the two characters backslash and n with one line break.
    zorva::replace_all(text, L"\\n", L"\n");
    EXPECT_EQ(text, L"a\nb");
}

TEST(TextHelpers, NarrowWideConversionsUseTheSystemCodePage) {
    std::wstring wide;
    // A length of -1 reads up to the terminator, which the returned count leaves out. The three
    // bytes are Cyrillic letters only in code page 1251, so the result depends on the system code
    // page.
    EXPECT_EQ(zorva::to_wide("\xCF\xF0\xE8", -1, wide), 3);
    EXPECT_EQ(wide, L"\u041F\u0440\u0438");
    std::string narrow = "unchanged";
    EXPECT_EQ(zorva::to_narrow(wide.c_str(), static_cast<int>(wide.size()), narrow, 0), 3);
    EXPECT_EQ(narrow, "\xCF\xF0\xE8");
    // 65001 is UTF-8, where this one letter takes two bytes; 0 above stands for the system code
    // page.
    EXPECT_EQ(zorva::to_narrow(L"\u041F", -1, narrow, 65001), 2);
    EXPECT_EQ(narrow, "\xD0\x9F");
    narrow = "unchanged";
    // Empty input returns -1, not 0, and leaves the output untouched, so callers cannot count on
    // it being cleared.
    EXPECT_EQ(zorva::to_narrow(L"", -1, narrow, 0), -1);
    EXPECT_EQ(narrow, "unchanged");
}

} // namespace
