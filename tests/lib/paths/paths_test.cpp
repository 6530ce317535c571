// Path splitting, the existence tests with and without an archive, and the recursive listing.
#include "lib/archive_fixture.h"
#include "lumo/lumo_fixture.h"
#include "zorva/log_count.h"

#include "lib/paths/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace lib = zorva::game::lib;

// Checks name splitting as plain string work, then the lookups and the listing against loose files
// in a sandbox, with and without an archive. Loose files are created with put(). archive() mounts
// a pak that the library finds through GetPakPtr() for as long as the returned object lives, so
// the scope of that object decides which lookup rules a test sees.
class PathsTest : public lumo_test::LumoTest {
protected:
    // Keep the result in a named variable: a discarded temporary would be destroyed at once and
    // the archive gone before the first lookup.
    lib_test::SandboxArchive archive(const std::vector<std::string>& names) const {
        return lib_test::SandboxArchive(native("main.pak"), names);
    }
};

TEST(PathSplit, FolderNameStemAndExtension) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* stem;
        const char* extension;
    };
    // In each row directory plus name gives back the path, and stem plus extension gives back the
    // name. Only the last dot after the last separator counts: "x.tar.gz" splits into "x.tar" and
    // ".gz", while the dot in "a/b.c/d" belongs to the folder and leaves the extension empty.
    const Case cases[] = {
        {"a/b/c.png", "a/b/", "c.png", "c", ".png"},
        {"a\\b\\c.png", "a\\b\\", "c.png", "c", ".png"},
        {"a/b.c/d", "a/b.c/", "d", "d", ""},
        {"x.tar.gz", "", "x.tar.gz", "x.tar", ".gz"},
        {"c", "", "c", "c", ""},
        {"/c.wav", "/", "c.wav", "c", ".wav"},
        {"a/b/", "a/b/", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lib::directory_of(c.path), c.directory);
        EXPECT_EQ(lib::file_name(c.path), c.name);
        EXPECT_EQ(lib::file_stem(c.path), c.stem);
        EXPECT_EQ(lib::file_extension(c.path), c.extension);
    }
}

TEST_F(PathsTest, WithoutAnArchiveTheDiskAnswers) {
    // A mounted archive would match by prefix and change the answers below, so the test stops here
    // if one is present.
    ASSERT_EQ(GetPakPtr(), nullptr);
    put("sounds/click.ogg", "x");
    put("sounds/folder.x/inside.wav", "x");
    EXPECT_TRUE(lib::file_with_any_ext_exists("sounds/click"));
    EXPECT_TRUE(lib::file_with_any_ext_exists("sounds/click.ogg"));
    // A name that carries an extension is not widened to others: click.ogg does not satisfy
    // click.wav until that file is written below.
    EXPECT_FALSE(lib::file_with_any_ext_exists("sounds/click.wav"));
    EXPECT_FALSE(lib::file_with_any_ext_exists("sounds/folder")); // folders are no files
    EXPECT_FALSE(lib::file_with_any_ext_exists("sounds/cli"));
    put("sounds/click.wav", "x");
    EXPECT_TRUE(lib::file_with_any_ext_exists("sounds/click.wav"));
    EXPECT_TRUE(lib::p_FileExists("sounds/click.wav"));
    EXPECT_FALSE(lib::p_FileExists("sounds/click"));
}

TEST_F(PathsTest, TheArchiveAnswersByTheBeginningOfItsNames) {
    put("sounds/disk_0.ogg", "x");
    EXPECT_FALSE(lib::file_with_any_ext_exists("sounds/disk")); // the disk takes no prefix
    {
        auto pak = archive({"sounds\\click_0.ogg", "data\\pic.png"});
        EXPECT_TRUE(lib::file_with_any_ext_exists("sounds/click"));
        EXPECT_TRUE(lib::file_with_any_ext_exists("sounds\\click_0"));
        EXPECT_FALSE(lib::file_with_any_ext_exists("sounds/other"));
        // Still false with the archive mounted: no packed name starts this way, and the fallback
        // to disk wants the whole stem, which is disk_0.
        EXPECT_FALSE(lib::file_with_any_ext_exists("sounds/disk"));
        EXPECT_TRUE(lib::file_with_any_ext_exists("sounds/disk_0")); // then the disk
        EXPECT_TRUE(lib::p_FileExists("data/pic.png"));
        EXPECT_TRUE(lib::p_FileExists("sounds/disk_0.ogg"));
        // Unlike the any-extension test, this one needs the full name even in the archive, where
        // pic.png begins with "pic".
        EXPECT_FALSE(lib::p_FileExists("data/pic"));
    }
    EXPECT_EQ(GetPakPtr(), nullptr);
    // click_0 existed only in the pak, so the answer goes back to false once the pak is destroyed.
    EXPECT_FALSE(lib::file_with_any_ext_exists("sounds/click"));
}

TEST_F(PathsTest, ListingGivesAFoldersFilesBeforeItsSubfolders) {
    put("tree/a.txt", "x");
    put("tree/sub/b.txt", "x");
    put("tree/sub/deeper/c.txt", "x");
    // z.txt sorts after "sub", so a purely alphabetical walk would list it last and fail the
    // expected order.
    put("tree/z.txt", "x");
    auto names = [](const std::vector<zorva::DirectoryScan::Entry>& listing) {
        std::vector<std::string> out;
        for (const auto& entry : listing)
            out.push_back(entry.full_path());
        return out;
    };
    const std::vector<std::string> expected = {"tree/a.txt", "tree/z.txt", "tree/sub/b.txt",
                                               "tree/sub/deeper/c.txt"};
    zorva::testing::LogCapture log;
    std::vector<std::string> plain = names(lib::list_files_recursive("tree"));
    // The order of one folder's files is the system's; the order of the levels is ours.
    ASSERT_EQ(plain.size(), expected.size());
    std::sort(plain.begin(), plain.begin() + 2);
    EXPECT_EQ(plain, expected);
    EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: GetPakPtr() == NULL"), 0u);

    // The packed file must not show up in the listing, which reads the disk alone; the mounted
    // archive only causes the report counted below.
    auto pak = archive({"tree\\packed.txt"});
    std::vector<std::string> with_archive = names(lib::list_files_recursive("tree"));
    std::sort(with_archive.begin(), with_archive.begin() + 2);
    EXPECT_EQ(with_archive, expected);
    // The same capture covers both listings, so a total of one belongs to the second call.
    EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: GetPakPtr() == NULL\n"), 1u)
        << log.messages();
}

} // namespace
