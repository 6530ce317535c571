// The sound helpers: reference counts, the failed-name memory, silent WAVs, numbered instances,
// plays by name giving their references back, random variants, volumes and the loaded list.
#include "lumo/sound_fixture.h"

#include "lumo/a3d/outside_services.h"
#include "platform/crt/stdlib.h"
#include "zorva/log_capture.h"

#include <cstdint>

namespace lumo_test {
namespace {

using namespace zorva::lumo;

// Two loads of a file share one id and need two releases, and the manager hears only of the last.
// The id -1 of a failed load may be released without effect. Ids are given from 255 downwards.
TEST_F(SoundTest, ALoadedFileNeedsOneReleasePerLoad) {
    put_wav("snd/click.wav");
    int id = load_sound("snd/click.wav", false);
    ASSERT_EQ(id, 255);
    EXPECT_EQ(load_sound("snd/click.wav", false), id);
    release_sound(-1);
    release_sound(id);
    EXPECT_TRUE(m_sounds.m_released.empty());
    release_sound(id);
    EXPECT_EQ(m_sounds.m_released, std::vector<int>{id});
    EXPECT_EQ(m_sounds.get_num_sounds(), 0);
}

// One load and one release through the animation's function free the sound, so both ways work on
// the same count.
TEST_F(SoundTest, TheAnimationsGiveTheirSoundsBackHere) {
    put_wav("click.wav");
    int id = load_sound("click.wav", false);
    zorva::lumo::a3d::release_sound_id(id);
    EXPECT_EQ(m_sounds.m_released, std::vector<int>{id});
}

// Names are brought to backslashes and lose their extension before the manager is asked. A
// repeated load still asks it, which is why the name appears twice.
TEST_F(SoundTest, SlashesAndBackslashesAreOneNameAskedWithoutExtension) {
    put_wav("a/b.wav");
    int id = load_sound("a/b.wav", false);
    EXPECT_NE(id, -1);
    EXPECT_EQ(load_sound("a\\b.wav", false), id);
    EXPECT_EQ(m_sounds.m_asked, (std::vector<std::string>{"a\\b", "a\\b"}));

    // One failed name: the second spelling is refused without asking.
    m_sounds.m_asked.clear();
    EXPECT_EQ(load_sound("x/y.wav", false), -1);
    EXPECT_EQ(load_sound("x\\y.wav", false), -1);
    EXPECT_EQ(m_sounds.m_asked, std::vector<std::string>{"x\\y"});
}

// The file turns up after the first failure, yet a plain load is refused from memory and the
// manager is asked once in all. Loading with the create flag passes over that memory, but does not
// delete the entry.
TEST_F(SoundTest, AFailedNameIsRememberedUntilCreateEmptyTriesAgain) {
    const DesignerRun designer;
    EXPECT_EQ(load_sound("late.wav", false), -1);
    put_wav("late.wav");
    EXPECT_EQ(load_sound("late.wav", false), -1);
    EXPECT_EQ(m_sounds.m_asked.size(), 1u);
    int id = load_sound("late.wav", true);
    EXPECT_NE(id, -1);
    EXPECT_EQ(get("late.wav"), fixture("click.wav")); // found, not replaced
    // A success does not clear the memory.
    EXPECT_EQ(load_sound("late.wav", false), -1);
}

// The silent file, byte by byte.
std::string silent_wav() {
    const unsigned char bytes[50] = {'R', 'I', 'F',  'F',  42, 0, 0, 0, 'W', 'A', 'V', 'E',  'f',
                                     'm', 't', ' ',  18,   0,  0, 0, 1, 0,   1,   0,   0x22, 0x56,
                                     0,   0,   0x44, 0xAC, 0,  0, 2, 0, 16,  0,   0,   0,    'd',
                                     'a', 't', 'a',  4,    0,  0, 0, 0, 0,   0,   0};
    // The length is given because the array contains zero bytes; a string built from the pointer
    // alone would end at the first one.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The name asks for an ogg, but the placeholder is a wav with the same stem. It is found all the
// same because the manager is asked for the name without its extension. The missing folders are
// made on the way.
TEST_F(SoundTest, CreateEmptyWritesTheSilentWavWithItsFoldersAndLoadsIt) {
    const DesignerRun designer;
    zorva::testing::LogCapture log;
    int id = load_sound("new/deep/quiet.ogg", true);
    EXPECT_NE(id, -1);
    EXPECT_EQ(get("new/deep/quiet.wav"), silent_wav());
    EXPECT_EQ(m_sounds.get_sound_file_name(id), "new\\deep\\quiet");
    EXPECT_EQ(log.text().find("can't load sound"), std::string::npos);
}

// A player's game writes no placeholder into its installation: the sound stays missing, and
// its failure is remembered as without the flag.
TEST_F(SoundTest, APlayersRunMakesNoPlaceholder) {
    EXPECT_EQ(load_sound("sounds/button.ogg", true), -1);
    EXPECT_FALSE(has("sounds/button.wav"));
    // In a designer's run the flag would try again. Here the second call is refused from memory,
    // so the manager was asked just once.
    EXPECT_EQ(load_sound("sounds/button.ogg", true), -1);
    EXPECT_EQ(m_sounds.m_asked, std::vector<std::string>{"sounds\\button"});
}

TEST_F(SoundTest, CreateEmptyWavNeverReplacesWhatExists) {
    put("keep.wav", "mine");
    create_empty_wav("keep.wav");
    EXPECT_EQ(get("keep.wav"), "mine");
    // A folder with the wanted name also counts as existing, and what is in it stays as it was.
    put("folder.wav/inside", "x");
    create_empty_wav("folder.wav");
    EXPECT_EQ(get("folder.wav/inside"), "x");
}

// Names that climb out of the folder, are absolute, carry a drive or a control character, or are
// empty all get the same refusal in the log.
TEST_F(SoundTest, CreateEmptyWavWritesNothingOutsideTheDataFolder) {
    const std::string root = m_sandbox->root();
    struct Row {
        std::string name;
        std::string native; // where the file would have landed
    } rows[] = {
        {"../up.wav", root + "/up.wav"},
        {root + "/absolute.wav", root + "/absolute.wav"},
        {"C:\\drive.wav", native("C:/drive.wav")},
        {"bell\x07.wav", native("bell\x07.wav")},
        {"", native("")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row, so that an earlier row's message cannot satisfy the check.
        zorva::testing::LogCapture log;
        create_empty_wav(row.name);
        // The empty name has no file of its own to look for, so for it the log entry is the whole
        // proof.
        if (!row.name.empty()) {
            EXPECT_FALSE(m_sandbox->exists(row.native));
        }
        EXPECT_NE(log.text().find("Not written: a silent placeholder sound named by data"),
                  std::string::npos)
            << log.text();
    }
    // The drive part must not have been made as a folder either.
    EXPECT_FALSE(m_sandbox->exists(native("C:")));
}

TEST_F(SoundTest, ASilentWavThatCannotBeWrittenLogsTheName) {
    const DesignerRun designer;
    put_wav("other.wav");
    ASSERT_NE(load_sound("other.wav", false), -1);
    // A plain file stands where the folder is needed, so the placeholder cannot be written and the
    // load fails. The log gives the name with backslashes and its extension, and counts one loaded
    // source, other.wav.
    put("blocked", "a file where the folder would go");
    zorva::testing::LogCapture log;
    EXPECT_EQ(load_sound("blocked/gone.wav", true), -1);
    EXPECT_EQ(get("blocked"), "a file where the folder would go");
    EXPECT_NE(log.text().find("can't load sound: blocked\\gone.wav num loaded sources: 1"),
              std::string::npos)
        << log.text();
}

// Zero means that nothing was played, as for the sound id -1, so it can never be given to an
// instance.
TEST_F(SoundTest, InstanceIdsStartAtOneAndNeverAreZero) {
    put_wav("click.wav");
    int id = load_sound("click.wav", false);
    EXPECT_EQ(play_sound(id, true), 1);
    EXPECT_EQ(play_sound(id, true), 2);
    EXPECT_EQ(play_sound(-1, true), 0);

    // Sets the next instance id to the highest unsigned value. The first play returns it, which
    // reads as -1 in an int, so callers must test for 0 and not for negative values.
    zorva::lumo::testing::reset_sounds(0xFFFFFFFFu);
    id = load_sound("click.wav", false);
    EXPECT_EQ(play_sound(id, true), static_cast<int>(0xFFFFFFFFu));
    EXPECT_EQ(play_sound(id, true), 1); // the wrap skips 0
}

TEST_F(SoundTest, AFinishedOneShotIsReleasedByTheNextPlay) {
    put_wav("click.wav");
    int id = load_sound("click.wav", false);
    int first = play_sound(id, false);
    // Taken before the second play, after which last() would give the newer instance.
    FakeSoundInstance& instance = m_sounds.last();
    EXPECT_EQ(instance.m_calls, std::vector<std::string>{"play 0 0"});
    EXPECT_TRUE(is_sound_playing(first));
    // Finishing does not release the instance by itself; the next play does the clearing up.
    m_sounds.finish_all();
    int second = play_sound(id, true);
    EXPECT_NE(second, first);
    EXPECT_TRUE(instance.m_released);
    EXPECT_FALSE(is_sound_playing(first));
    // Forgotten: calls on it reach nothing.
    set_sound_volume(first, 0.25);
    EXPECT_EQ(instance.m_volume, 1.0);
    EXPECT_TRUE(is_sound_playing(second));
}

TEST_F(SoundTest, StopStopsAndReleasesAndUnknownIdsAreIgnored) {
    put_wav("click.wav");
    int instance_id = play_sound("click.wav", true, false);
    FakeSoundInstance& instance = m_sounds.last();
    // An id that was never given out leaves the running instance alone. The last line of the test
    // stops the same id again, which by then is just as unknown.
    stop_sound(instance_id + 7);
    EXPECT_TRUE(is_sound_playing(instance_id));
    stop_sound(instance_id);
    EXPECT_EQ(instance.m_calls.back(), "stop");
    EXPECT_TRUE(instance.m_released);
    EXPECT_FALSE(is_sound_playing(instance_id));
    stop_sound(instance_id);
}

// Each call reaches the instance with its arguments, and none of them creates a new one.
// sound_instance_length takes an instance id and sound_length a sound id, hence the two different
// lengths.
TEST_F(SoundTest, InstanceOperationsReachTheInstance) {
    put_wav("click.wav");
    int id = load_sound("click.wav", false);
    int instance_id = play_sound(id, false);
    FakeSoundInstance& instance = m_sounds.last();
    instance.m_calls.clear();
    set_sound_position(instance_id, 0.5f);
    fade_out_sound(instance_id, true, 0.25);
    fade_in_sound(instance_id, 0.125);
    set_sound_auto_release(instance_id, true);
    EXPECT_EQ(instance.m_calls,
              (std::vector<std::string>{"position 0.500000", "fade_out 1 0.250000 0",
                                        "fade_in 0.125000", "auto_release 1"}));
    EXPECT_DOUBLE_EQ(sound_instance_length(instance_id), 1.5);
    EXPECT_DOUBLE_EQ(sound_length(id), 2.25);

    // With an unknown id the setters do nothing, so the count stays at the four calls above, and
    // the getters answer 0 or false.
    const int unknown = instance_id + 1;
    set_sound_position(unknown, 1.0f);
    fade_in_sound(unknown, 1.0);
    EXPECT_EQ(instance.m_calls.size(), 4u);
    EXPECT_EQ(sound_instance_length(unknown), 0);
    EXPECT_EQ(sound_volume(unknown), 0);
    EXPECT_EQ(sound_volume_percent(unknown), 0);
    EXPECT_FALSE(is_sound_playing(unknown));
}

// The double 0.567 is taken as a fraction and the integer 40 as a percentage, giving 0.4. Reading
// back 56.7 percent rounds to 57 for an instance but is cut to 56 for the overall sound and music
// volumes.
TEST_F(SoundTest, VolumesAsPercentages) {
    put_wav("click.wav");
    int instance_id = play_sound("click.wav", true, false);
    set_sound_volume(instance_id, 0.567);
    EXPECT_EQ(sound_volume_percent(instance_id), 57); // rounds
    set_sound_volume(instance_id, 40);
    EXPECT_DOUBLE_EQ(sound_volume(instance_id), 0.4);

    m_app->set_sfx_volume(0.567);
    EXPECT_EQ(sfx_volume(), 56); // truncates
    m_app->set_music_volume(0.567);
    EXPECT_EQ(music_volume(), 56);
    set_sfx_volume(30);
    EXPECT_DOUBLE_EQ(m_app->get_sfx_volume(), 0.3);
    set_music_volume(75);
    EXPECT_DOUBLE_EQ(m_app->get_music_volume(), 0.75);
}

// Each play by name loads the sound once more. The first stop gives back one of two references,
// and the second frees sound 255.
TEST_F(SoundTest, APlayByNameHoldsItsReferenceOnlyWhileItsInstanceLives) {
    put_wav("click.wav");
    int first = play_sound("click.wav", true, false);
    int second = play_sound("click.wav", true, false);
    stop_sound(first);
    EXPECT_TRUE(m_sounds.m_released.empty());
    stop_sound(second);
    EXPECT_EQ(m_sounds.m_released, std::vector<int>{255});

    // Without a free channel the reference goes back at once.
    m_sounds.m_no_channels = true;
    EXPECT_EQ(play_sound("click.wav", false, false), 0);
    EXPECT_EQ(m_sounds.get_num_sounds(), 0);
}

// There are more names than ids counting down from 255 can serve, so the loop works only if
// references come back. The finished sound is let go by the next play, which leaves the newest and
// at most one before it.
TEST_F(SoundTest, ManyDistinctSoundsPlayedByNameDoNotRunOutOfIds) {
    for (int n = 0; n < 300; ++n)
        put_wav("many/s" + std::to_string(n) + ".wav");
    for (int n = 0; n < 300; ++n) {
        EXPECT_NE(play_sound("many/s" + std::to_string(n) + ".wav", false, false), 0) << n;
        m_sounds.finish_all();
    }
    EXPECT_LE(m_sounds.get_num_sounds(), 2);
}

TEST_F(SoundTest, RandomSoundsPickAmongTheNumberedVariants) {
    // Needed for the last step, where a placeholder is written for the missing sound.
    const DesignerRun designer;
    put_wav("fx/hit_0.wav");
    put_wav("fx/hit_1.ogg");
    put_wav("fx/hit_2.wav");
    put_wav("fx/hit_4.wav"); // beyond the gap: never found

    for (unsigned seed = 1; seed <= 12; ++seed) {
        win::srand(seed);
        // Three variants give the highest index 2, and the draw is scaled to 0..2 and rounded. A
        // draw of 8191 gives 0, 8192 gives 1 and 24576 gives 2, so the middle variant gets about
        // half of the picks. The player's code must use a single draw for this to match.
        int expected = static_cast<int>(2 * (win::rand() / 32767.0) + 0.5);
        win::srand(seed);
        EXPECT_NE(play_random_sound("fx/hit", false), 0);
        EXPECT_EQ(m_sounds.m_asked.back(), "fx\\hit_" + std::to_string(expected)) << seed;
    }
    // With an extension only that extension counts: "hit_1.wav" is missing.
    EXPECT_NE(play_random_sound("fx/hit.wav", false), 0);
    EXPECT_EQ(m_sounds.m_asked.back(), "fx\\hit_0");
    // Without variants the name itself plays, silent when missing.
    EXPECT_NE(play_random_sound("fx/none.wav", true), 0);
    EXPECT_EQ(m_sounds.m_asked.back(), "fx\\none");
    EXPECT_EQ(get("fx/none.wav"), silent_wav());
}

// The list goes by ascending id and not by load order: b has 254 and comes before a with 255.
// Names are written without extension, one on a line.
TEST_F(SoundTest, TheLoadedListNamesEveryIdInOrder) {
    put_wav("x/a.wav");
    put_wav("x/b.wav", "beep.wav");
    ASSERT_EQ(load_sound("x/a.wav", false), 255);
    ASSERT_EQ(load_sound("x/b.wav", false), 254);
    dump_loaded_sounds("sounds.txt");
    EXPECT_EQ(get("sounds.txt"), "x\\b\nx\\a\n");
}

TEST_F(SoundTest, WithoutAnApplicationNothingLoadsOrPlays) {
    // The sound manager is taken off the application before that is destroyed. The file does
    // exist, so the failures below come from the missing application alone.
    m_app->m_sound_manager = nullptr;
    m_app.reset();
    put_wav("click.wav");
    EXPECT_EQ(load_sound("click.wav", false), -1);
    EXPECT_EQ(play_sound("click.wav", false, false), 0);
    EXPECT_EQ(sfx_volume(), 0);
    EXPECT_EQ(sound_manager(), nullptr);
    // Gives the fixture an application again for its own tear-down.
    m_app = std::make_unique<TestApp>();
}

} // namespace
} // namespace lumo_test
