/*
 * Checks wildcard matching and directory listing. Matching is tried directly on pairs of pattern
 * and name. The listing runs over files made in a sandbox, through a search handle that is opened,
 * stepped until it reports no more, then closed.
 */
#include "platform/crt/io.h"
#include "platform/fs/files.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using win::testing::Sandbox;

// A question mark may stand for nothing before a dot, so "a?.txt" takes "a.txt" while "a?c"
// refuses "ac"; "*.*" takes names without a dot.
TEST(Wildcards, FollowTheWindowsRules) {
    struct Row {
        const char* pattern;
        const char* name;
        bool matches;
    } rows[] = {
        {"*.*", "noext", true},
        {"*.*", "a.b.c", true},
        {"*", ".", true},
        {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "noext", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?.txt", "a.txt", true},
        {"level*.dat", "Level12.DAT", true},
        {"x.log", "X.Log", true},
        {"x.log", "x.logs", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(win::match_wildcard(row.pattern, row.name), row.matches)
            << row.pattern << " / " << row.name;
}

TEST(FindFile, ListsDotEntriesFirstThenNamesIgnoringCase) {
    Sandbox box;
    box.write_file(box.path("current/b.txt"), "");
    box.write_file(box.path("current/A.txt"), "");
    box.write_file(box.path("current/sub/c.txt"), "");
    std::vector<std::string> names;
    std::vector<unsigned> attributes;
    win::_finddata_t data;
    // The relative pattern reaches the sandbox's "current" directory.
    std::intptr_t search = win::_findfirst(".\\*.*", &data);
    ASSERT_NE(search, -1);
    // The first entry is already in data, so it is stored before the search steps on.
    do {
        names.push_back(data.name);
        attributes.push_back(data.attrib);
    } while (win::_findnext(search, &data) == 0);
    EXPECT_EQ(win::_findclose(search), 0);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.txt", "b.txt", "sub"}));
    // Indices 0, 2 and 4 are ".", "A.txt" and "sub" in the order checked above.
    EXPECT_TRUE(attributes[0] & win::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(attributes[2] & win::FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_TRUE(attributes[4] & win::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(win::_findfirst("*.none", &data), -1);
    EXPECT_EQ(win::_findfirst("missing/*.*", &data), -1);
}

} // namespace
