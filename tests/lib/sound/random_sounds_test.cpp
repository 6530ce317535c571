// Numbered sound sets: which files are members, which one plays, and the archive asked before
// the disk.
#include "lumo/sound_fixture.h"

#include "framework/services/archive/pak.h"
#include "lib/paths/paths.h"
#include "lib/sound/random_sounds.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using zorva::game::lib::file_with_any_ext_exists;
using zorva::game::lib::play_sound_rand;
using zorva::game::lib::play_sound_rand_files_existent;
using Names = std::vector<std::string>;

class RandomSoundsTest : public lumo_test::SoundTest {};

TEST_F(RandomSoundsTest, TheSetStopsAtTheFirstMissingNumber) {
    put_wav("sfx/base.wav");
    put_wav("sfx/base_0.wav");
    put_wav("sfx/base_2.wav");
    put_wav("sfx/odd_1.wav");
    EXPECT_EQ(play_sound_rand_files_existent("sfx/base"), (Names{"sfx/base", "sfx/base_0"}));
    EXPECT_EQ(play_sound_rand_files_existent("sfx/odd"), Names{});
    EXPECT_EQ(play_sound_rand_files_existent("sfx/none"), Names{});
}

TEST_F(RandomSoundsTest, PlaysTheMemberTheGeneratorDraws) {
    put_wav("sfx/base.wav");
    put_wav("sfx/base_0.wav");
    put_wav("sfx/base_2.wav");
    const Names names = {"sfx\\base", "sfx\\base_0"};
    std::set<std::string> played;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        win::srand(seed);
        const std::string expected = names[static_cast<std::size_t>(win::rand()) % 2];
        win::srand(seed);
        play_sound_rand("sfx/base");
        ASSERT_FALSE(m_sounds.m_asked.empty());
        EXPECT_EQ(m_sounds.m_asked.back(), expected) << seed;
        EXPECT_FALSE(m_sounds.last().m_looping);
        played.insert(m_sounds.m_asked.back());
    }
    EXPECT_EQ(played, std::set<std::string>(names.begin(), names.end()));
}

TEST_F(RandomSoundsTest, AnEmptySetPlaysTheFirstNumberSilently) {
    play_sound_rand("sfx/quiet");
    ASSERT_FALSE(m_sounds.m_asked.empty());
    EXPECT_EQ(m_sounds.m_asked.back(), "sfx\\quiet_0");
    EXPECT_TRUE(has("sfx/quiet_0.wav")); // the registry's silent file
}

TEST_F(RandomSoundsTest, AnyExtensionOnDiskButOnlyFilesAndTheGivenExtension) {
    put_wav("sounds/click.ogg");
    put("sounds/folder.x/inside.wav", "x");
    EXPECT_TRUE(file_with_any_ext_exists("sounds/click"));
    EXPECT_TRUE(file_with_any_ext_exists("sounds/click.ogg"));
    EXPECT_FALSE(file_with_any_ext_exists("sounds/click.wav"));
    EXPECT_FALSE(file_with_any_ext_exists("sounds/folder"));
    EXPECT_FALSE(file_with_any_ext_exists("sounds/cli"));
    // A dot in a folder name is no extension.
    put_wav("a.b/c.wav");
    EXPECT_TRUE(file_with_any_ext_exists("a.b/c"));
}

// An archive that knows names only: every other operation finds nothing.
class NamesPak : public PakInterfaceBase {
public:
    explicit NamesPak(Names names) : m_names(std::move(names)) {}

    PakFileHandle* fopen(const char*, const char*) override { return nullptr; }
    int fclose(PakFileHandle*) override { return 0; }
    int fseek(PakFileHandle*, std::int32_t, int) override { return -1; }
    std::int32_t ftell(PakFileHandle*) override { return -1; }
    std::size_t fread(void*, std::size_t, std::size_t, PakFileHandle*) override { return 0; }
    int fgetc(PakFileHandle*) override { return -1; }
    std::uint16_t fgetwc(PakFileHandle*) override { return 0xFFFF; }
    int ungetc(int, PakFileHandle*) override { return -1; }
    char* fgets(char*, int, PakFileHandle*) override { return nullptr; }
    int feof(PakFileHandle*) override { return 1; }
    bool file_exists(const char*) override { return false; }
    bool is_in_archive(const char*) override { return false; }
    bool any_ext_exists(const std::string& path) override {
        asked.push_back(path);
        for (const std::string& name : m_names)
            if (name.rfind(path, 0) == 0)
                return true;
        return false;
    }
    win::HANDLE find_first_file(const char*, win::WIN32_FIND_DATAA*) override {
        return win::INVALID_HANDLE_VALUE;
    }
    bool find_next_file(win::HANDLE, win::WIN32_FIND_DATAA*) override { return false; }
    bool find_close(win::HANDLE) override { return true; }

    Names asked;

private:
    Names m_names;
};

TEST_F(RandomSoundsTest, TheArchiveIsAskedFirstAndTheDiskAfterIt) {
    NamesPak pak({"sfx/packed_0.ogg", "sfx/packed_1.ogg"});
    ASSERT_TRUE(pak_register(&pak));
    put_wav("sfx/packed_2.wav");
    const Names members = play_sound_rand_files_existent("sfx/packed");
    pak_unregister(&pak);
    // The archive answers for its names by their beginning: the base counts as well.
    EXPECT_EQ(members, (Names{"sfx/packed", "sfx/packed_0", "sfx/packed_1", "sfx/packed_2"}));
    EXPECT_EQ(pak.asked.front(), "sfx/packed");
}

} // namespace
