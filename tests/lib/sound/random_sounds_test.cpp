// Numbered sound sets: which files are members, which one plays, and the archive asked before
// the disk.
#include "lib/archive_fixture.h"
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

// Checks how a base name becomes a list of members and how one play chooses from it. The list
// holds the bare name if it exists, followed by _0, _1 and so on up to the first gap, with names
// looked up in the archive and on disk. A play takes a generator draw modulo the member count, so
// the tests seed win::srand to predict it and read the name requested from m_sounds.m_asked.
class RandomSoundsTest : public lumo_test::SoundTest {};

TEST_F(RandomSoundsTest, TheSetStopsAtTheFirstMissingNumber) {
    put_wav("sfx/base.wav");
    put_wav("sfx/base_0.wav");
    put_wav("sfx/base_2.wav");
    put_wav("sfx/odd_1.wav");
    // base_2 exists but is left out because base_1 is missing. Numbering starts at 0, so odd_1
    // without odd_0 gives an empty set.
    EXPECT_EQ(play_sound_rand_files_existent("sfx/base"), (Names{"sfx/base", "sfx/base_0"}));
    EXPECT_EQ(play_sound_rand_files_existent("sfx/odd"), Names{});
    EXPECT_EQ(play_sound_rand_files_existent("sfx/none"), Names{});
}

TEST_F(RandomSoundsTest, PlaysTheMemberTheGeneratorDraws) {
    put_wav("sfx/base.wav");
    put_wav("sfx/base_0.wav");
    put_wav("sfx/base_2.wav");
    // The sound layer is asked with backslashes although the play below is given a forward slash.
    const Names names = {"sfx\\base", "sfx\\base_0"};
    std::set<std::string> played;
    // Each seed is set twice: the first run predicts the index, the second replays the same draw
    // inside play_sound_rand. This holds only while choosing the member is the first draw a play
    // makes.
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
    // Guards against a vacuous pass: the sixteen seeds must have reached both members.
    EXPECT_EQ(played, std::set<std::string>(names.begin(), names.end()));
}

TEST_F(RandomSoundsTest, ASetOfThreeUnderSeedOnePlaysTheThird) {
    put_wav("sfx/three.wav");
    // WAV data under an .ogg name is enough here, since membership depends on the name and sets
    // may mix extensions.
    put("sfx/three_0.ogg", fixture("click.wav"));
    put_wav("sfx/three_1.wav");
    EXPECT_EQ(play_sound_rand_files_existent("sfx/three"),
              (Names{"sfx/three", "sfx/three_0", "sfx/three_1"}));
    win::srand(1); // the first draw is 41, and 41 % 3 is 2
    play_sound_rand("sfx/three");
    ASSERT_FALSE(m_sounds.m_asked.empty());
    // The bare name takes index 0, so index 2 is three_1 and not a file numbered 2.
    EXPECT_EQ(m_sounds.m_asked.back(), "sfx\\three_1");
}

TEST_F(RandomSoundsTest, AnEmptySetPlaysTheFirstNumberSilently) {
    const lumo_test::DesignerRun designer;
    play_sound_rand("sfx/quiet");
    ASSERT_FALSE(m_sounds.m_asked.empty());
    // With no members the request falls back to the base name plus _0, not to the bare name.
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
    // If the dot in "a.b" were read as an extension, the name would be looked up exactly as given
    // and c.wav would be missed.
    EXPECT_TRUE(file_with_any_ext_exists("a.b/c"));
}

TEST_F(RandomSoundsTest, TheArchiveIsAskedFirstAndTheDiskAfterIt) {
    put_wav("sfx/packed_2.wav");
    Names members;
    {
        // Numbers 0 and 1 are packed while 2 is on disk, so the run has to continue across both
        // sources without a gap.
        lib_test::SandboxArchive pak(native("main.pak"),
                                     {"sfx\\packed_0.ogg", "sfx\\packed_1.ogg"});
        // The list is built while the pak is mounted; without it packed_0 would be missing and the
        // set empty.
        members = play_sound_rand_files_existent("sfx/packed");
        // The archive alone answers by a name's beginning.
        EXPECT_TRUE(file_with_any_ext_exists("sfx/packed"));
    }
    // The bare sfx/packed is absent although the prefix lookup above accepts it, so membership is
    // stricter than that lookup.
    EXPECT_EQ(members, (Names{"sfx/packed_0", "sfx/packed_1", "sfx/packed_2"}));
}

// Only numbered members packed: the base is no member, so no play writes a silent base file
// into the data folder.
TEST_F(RandomSoundsTest, PackedMembersAloneNeverMakeASilentFile) {
    lib_test::SandboxArchive pak(
        native("main.pak"), {"sounds\\click_0.ogg", "sounds\\click_1.ogg", "sounds\\click_10.ogg",
                             "sounds\\tap_0.ogg", "sounds\\tap_10.ogg", "sounds\\dir.x\\y.ogg"});
    // click_10 also begins with "click_1", but click_1.ogg is itself packed and stays a member.
    // The run ends there because nothing matches click_2.
    EXPECT_EQ(play_sound_rand_files_existent("sounds/click"),
              (Names{"sounds/click_0", "sounds/click_1"}));
    // "tap_1" is no member because "tap_10" is packed; "dir" is a folder.
    EXPECT_EQ(play_sound_rand_files_existent("sounds/tap"), Names{"sounds/tap_0"});
    EXPECT_EQ(play_sound_rand_files_existent("sounds/dir"), Names{});
    win::srand(7);
    std::set<std::string> played;
    // The seed is set once, so the plays walk one sequence. A request for the bare base would add
    // a third name to the set.
    for (int play = 0; play < 100; ++play) {
        play_sound_rand("sounds/click");
        played.insert(m_sounds.m_asked.back());
    }
    EXPECT_EQ(played, (std::set<std::string>{"sounds\\click_0", "sounds\\click_1"}));
    // This test puts nothing on disk itself, so a sounds folder could only come from a play that
    // wrote a file.
    EXPECT_FALSE(has("sounds"));
}

} // namespace
