/*
 * Runs a table of file names through is_writable_data_name and compares the verdicts.
 */
#include "framework/services/files/data_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A .. part is refused even where the path would stay inside, as in a\..\x, and so are a leading
// separator and a drive letter.
TEST(DataNames, OnlyNamesThatStayBelowTheirFolderMayBeWritten) {
    // The name with byte 1 is joined from two literals, since \x01b would be read as the single
    // byte 0x1B.
    struct Row {
        std::string name;
        bool writable;
    } rows[] = {
        {"sounds/click.wav", true},
        {"data\\sound\\game\\event_click\\key.wav", true},
        {"a..b/c.wav", true}, // dots inside a name lead nowhere
        {"./here.wav", true},
        {"", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a\\..\\x", false},
        {"a/..", false},
        {"/x", false},
        {"\\x", false},
        {"\\\\server\\share\\x", false},
        {"C:\\x", false},
        {"c:x", false},
        {std::string("a\x01") + "b", false},
        {"line\nend", false},
        {"del\x7F", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Lumo::is_writable_data_name(row.name, "a test file"), row.writable) << row.name;
}

} // namespace
