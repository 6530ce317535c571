// The data folder as the game keeps it: lower case in ASCII, forward slashes, one trailing "/",
// "folder/.." pairs resolved within the root.
#include "gui/app/base_folder.h"

#include "framework/services/files/paths.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BaseFolderCase {
    const char* given;
    std::string stored;
};

TEST(BaseFolder, IsStoredNormalised) {
    const win::testing::Sandbox sandbox;
    std::string current = Lumo::get_current_dir();
    for (char& c : current)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // Two folders up from the current one.
    const std::string grandparent = current.substr(0, current.rfind('/', current.rfind('/') - 1));
    const BaseFolderCase cases[] = {
        {"Data\\Levels\\..\\", "data/"},
        {"C:/a/../..", "c:/"},
        {"", ""},
        {"./data", current + "/./data/"},
        // A path beginning with "." is the current folder's first.
        {"../../x", grandparent + "/x/"},
        // A "/.." after a leading ".." or "." and one after another such "/.." are kept.
        {"x/../../../y", "../../y/"},
        {"x/../../../../y", "../../../y/"},
        {"x/.././..", "./../"},
        {"a/..b/c", "a/..b/c/"}, // ".." that begins a longer name
        {"a/b/../../c", "c/"},
        {"a/..", "."},
        {"/top/../", "/"},
        {"Data", "data/"},
        // A cp1251 capital (the "Д" of "Данные") is kept: the process locale is not asked.
        {"Data\\\xC4\xE0\xED\xED\xFB\xE5", "data/\xC4\xE0\xED\xED\xFB\xE5/"},
    };
    for (const BaseFolderCase& c : cases) {
        zorva::game::set_base_folder(c.given);
        EXPECT_EQ(zorva::game::base_folder(), c.stored) << c.given;
    }
    zorva::game::set_base_folder("Data/");
    EXPECT_EQ(zorva::game::in_base_folder("skin_en.xml"), "data/skin_en.xml");
    zorva::game::set_base_folder("");
}

} // namespace
