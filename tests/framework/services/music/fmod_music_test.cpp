// The FMOD binding, the FMOD music interface (module songs, sample music through the WAV cache,
// intro and loop joined) and the sound manager's FMOD steps, all against the recording double.
#include "framework/services/music/FMOD_INSTANCE.h"
#include "framework/services/music/FModMusicInterface.h"
#include "framework/services/music/fmod_double.h"
#include "framework/services/music/music_fixture.h"
#include "framework/services/sound/sound_fixture.h"

namespace lumo_test {
namespace {

using Lumo::FMOD_INSTANCE;
using Lumo::FModMusicInterface;
using Strings = std::vector<std::string>;
namespace fd = fmod_double;

// With only the mono flag set the samples are 16-bit, so each frame takes two bytes of data, low
// byte first: {1, 0, 2, 0} is the two frames 1 and 2.
fd::Sample mono16(int frequency, const Bytes& data) {
    fd::Sample s;
    s.mode = win::fmod::FSOUND_MONO;
    s.frequency = frequency;
    s.data = data;
    return s;
}

// Adds the double to the sound tests' fixture. The base is set up first and torn down last, since
// the sandbox and the window it provides are used in between.
class FModTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        fd::install();
    }
    // The interface and the manager go first because their destructors still call into the
    // library, for instance FSOUND_Close; only then is the module taken away.
    void TearDown() override {
        m_music.reset();
        m_manager.reset();
        fd::uninstall();
        SoundTest::TearDown();
    }
    // Built on first use, so a test can take its own reference to the binding, or script files,
    // before the interface exists.
    FModMusicInterface& music() {
        if (!m_music)
            m_music = std::make_unique<FModMusicInterface>(window());
        return *m_music;
    }
    // Where the interface keeps a name's decoded sample, as it names the file.
    std::string cache_path(const std::string& name) const {
        // The mixed slashes are deliberate for comparing: the call log holds the path exactly as
        // the interface spells it, while the tests open the same file on disk with plain slashes.
        return m_sandbox->app_data_folder() + "/cached\\" + name + ".wav";
    }

    std::unique_ptr<FModMusicInterface> m_music;
};

TEST_F(FModTest, AMissingLibraryOrEntryPointEndsTheProgramAfterABox) {
    // The box text is a regular expression matched against stderr, hence the escaped brackets.
    // "(nil)" is how glibc prints a null pointer. In the second case two entries are gone but the
    // box names only FSOUND_Init, so the lookup meets that one first and stops there.
    struct Case {
        const char* what;
        std::vector<std::string> removed; // "" removes the whole library
        std::string box;
    } cases[] = {
        {"no library", {""}, "\\[Error\\] Can't find fmod.dll. type 16 owner \\(nil\\)"},
        {"entries",
         {"_FMUSIC_IsPlaying@4", "_FSOUND_Init@12"},
         "\\[Error\\] \"_FSOUND_Init@12\" function not found in fmod.dll type 16"},
    };
    for (const Case& c : cases) {
        // The block runs in a child process, so the symbols removed in it are still there for the
        // next case and the later tests. The boxes have to be printed to stderr, the only output
        // the check can see.
        EXPECT_EXIT(
            {
                print_boxes();
                for (const std::string& name : c.removed)
                    name.empty() ? win::remove_module("fmod.dll")
                                 : win::remove_module_symbol("fmod.dll", name);
                FMOD_INSTANCE::load_library();
            },
            ::testing::ExitedWithCode(0), c.box)
            << c.what;
    }
}

TEST_F(FModTest, TheInterfaceHoldsOneReferenceToTheSharedBinding) {
    // Taken before the interface is made, so the binding has two holders. Dropping the interface
    // must leave the same instance alive, and giving back this last reference must clear it.
    FMOD_INSTANCE* held = FMOD_INSTANCE::load_library();
    music();
    EXPECT_EQ(FMOD_INSTANCE::instance(), held);
    m_music.reset();
    EXPECT_EQ(FMOD_INSTANCE::instance(), held);
    FMOD_INSTANCE::free_library();
    EXPECT_EQ(FMOD_INSTANCE::instance(), nullptr);
    // It does not start FMOD itself: the sound manager does.
    EXPECT_TRUE(fd::calls_of("FSOUND_Init").empty());
}

TEST_F(FModTest, SampleMusicIsDecodedOnceIntoTheCacheAndReadFromItAfter) {
    // Four 16-bit frames, 8 bytes in all: 1, 2, 3 and 32767, the last being 0xFF + 0x7F * 256. The
    // lock below therefore asks for 8 bytes.
    Bytes pcm = {1, 0, 2, 0, 3, 0, 0xFF, 0x7F};
    fd::state().scripted["music\\theme.ogg"] = mono16(22050, pcm);
    ASSERT_TRUE(music().load_sample_music(1, "music\\theme", true));
    std::string cache = cache_path("theme");
    // The cache is tried first and misses, then the source is decoded, and the lock is the copy
    // being taken for the cache file.
    EXPECT_EQ(fd::state().calls, (Strings{"FSOUND_Sample_Load(-1, " + cache + ", 0, 0)",
                                          "FSOUND_Sample_Load(-1, music\\theme.ogg, 0, 0)",
                                          "FSOUND_Sample_Lock(sample#1, 0, 8)",
                                          "FSOUND_Sample_Unlock(sample#1, 8, 0)"}));
    // The cache file: the 44-byte header of a mono 16-bit 22050 Hz WAV, then the samples.
    Bytes expected = {'R', 'I', 'F', 'F', 44, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                      ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC,
                      0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  8,    0,   0,   0};
    // The header numbers follow from the data: the RIFF size is 36 + 8 = 44, the rate 0x5622 =
    // 22050, the bytes per second 22050 * 2 = 44100 (0xAC44), the frame size 2 and the data length
    // 8.
    expected.insert(expected.end(), pcm.begin(), pcm.end());
    EXPECT_EQ(read(m_sandbox->app_data_folder() + "/cached/theme.wav"), expected);
    EXPECT_EQ(music().musics().at(1).sample,
              reinterpret_cast<win::fmod::FSOUND_SAMPLE*>(fd::state().samples[0].get()));
    EXPECT_TRUE(music().musics().at(1).loop);

    // The next load reads the cache; so does a file of the same name in another folder, and a
    // changed source goes unnoticed.
    fd::state().calls.clear();
    // Differs in both rate and data, so had this source been decoded, the checks on music 3 below
    // would show 44100 and forty nines.
    fd::state().scripted["other\\theme.ogg"] = mono16(44100, Bytes(40, 9));
    ASSERT_TRUE(music().load_sample_music(2, "music\\theme", false));
    ASSERT_TRUE(music().load_sample_music(3, "other\\theme", false));
    // No lock appears this time: a sample that came from the cache is not written back to it.
    EXPECT_EQ(fd::state().calls, (Strings{"FSOUND_Sample_Load(-1, " + cache + ", 0, 0)",
                                          "FSOUND_Sample_Load(-1, " + cache + ", 0, 0)"}));
    // The double read this sample from the file on disk, so its data and rate prove that the cache
    // file can be loaded again, not just that it was written.
    fd::Sample* cached = fd::sample_of(music().musics().at(3).sample);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->data, pcm);
    EXPECT_EQ(cached->frequency, 22050);

    // Nothing to decode: false and nothing kept.
    EXPECT_FALSE(music().load_sample_music(4, "music\\absent", false));
    // count() is used because at() would throw for an id that was not kept.
    EXPECT_EQ(music().musics().count(4), 0u);
}

TEST_F(FModTest, AnUnwritableCacheIsSimplyNotWritten) {
    fd::state().scripted["a.ogg"] = mono16(22050, Bytes(4, 1));
    // Writing a file below "a.wav" makes a folder of that name, so the cache file cannot be
    // created there. The music itself must still load.
    write("../data/cached/a.wav/blocker", Bytes(1, 0)); // a folder where the file would go
    EXPECT_TRUE(music().load_sample_music(1, "a", false));
    // With the lock refused there are no bytes to copy into a cache file. The load still succeeds,
    // and no file may be left behind, not even a header without samples.
    fd::state().lock_fails = true;
    fd::state().scripted["b.ogg"] = mono16(22050, Bytes(4, 1));
    EXPECT_TRUE(music().load_sample_music(2, "b", false));
    EXPECT_FALSE(m_sandbox->exists(m_sandbox->app_data_folder() + "/cached/b.wav"));
}

TEST_F(FModTest, IntroAndLoopPartsOfOneFormatAreJoinedWithLoopPoints) {
    // The parts hold 3 and 2 frames. Each load takes the next sample number: the failed join uses
    // 1 and 2, so the good one has 3 and 4 for the parts and 5 for the result.
    fd::state().scripted["intro.ogg"] = mono16(22050, {1, 0, 2, 0, 3, 0});
    fd::state().scripted["fast.ogg"] = mono16(44100, {4, 0, 5, 0});
    fd::state().scripted["loop.ogg"] = mono16(22050, {4, 0, 5, 0});
    // The parts differ only in their rate, 22050 against 44100, and that is enough to refuse the
    // join.
    EXPECT_FALSE(music().load_looped_music(1, "intro", "fast", true));
    EXPECT_EQ(music().musics().count(1), 0u);
    // Both parts go back to FMOD when they cannot be joined.
    EXPECT_EQ(fd::calls_of("FSOUND_Sample_Free").size(), 2u);

    fd::state().calls.clear();
    ASSERT_TRUE(music().load_looped_music(1, "intro", "loop", true));
    // The joined sample has 3 + 2 = 5 frames, locked as 10 bytes and filled with 6 from the intro
    // and 4 from the loop. The parts are freed only after their data was copied and unlocked.
    Strings joined = {"FSOUND_Sample_Alloc(-1, 5, 0x22, 22050, 255, 128, 0) = sample#5",
                      "FSOUND_Sample_Lock(sample#5, 0, 10)",
                      "FSOUND_Sample_Lock(sample#3, 0, 6)",
                      "FSOUND_Sample_Unlock(sample#3, 6, 0)",
                      "FSOUND_Sample_Lock(sample#4, 0, 4)",
                      "FSOUND_Sample_Unlock(sample#4, 4, 0)",
                      "FSOUND_Sample_Unlock(sample#5, 10, 0)",
                      "FSOUND_Sample_Free(sample#3)",
                      "FSOUND_Sample_Free(sample#4)",
                      "FSOUND_Sample_SetLoopPoints(sample#5, 3, 2)"};
    Strings calls = fd::state().calls;
    // The cache files of the parts were written first; the joining calls follow.
    ASSERT_GE(calls.size(), joined.size());
    // Only the tail is compared, so the number of loading and caching calls before it is left
    // open.
    EXPECT_EQ(Strings(calls.end() - joined.size(), calls.end()), joined);
    fd::Sample* sample = fd::sample_of(music().musics().at(1).sample);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->data, (Bytes{1, 0, 2, 0, 3, 0, 4, 0, 5, 0}));
    EXPECT_TRUE(music().musics().at(1).loop);
}

TEST_F(FModTest, SampleMusicPlaysOnTheChannelOfItsIdAndNeverReportsPlaying) {
    fd::state().scripted["theme.ogg"] = mono16(22050, Bytes(8, 1));
    ASSERT_TRUE(music().load_sample_music(5, "theme", true));
    fd::state().calls.clear();
    // The id serves as the channel number. The 7 shows up in no call, so a start position has no
    // effect on sample music.
    music().play_music(5, 7, true);
    EXPECT_EQ(fd::state().calls, (Strings{"FSOUND_PlaySound(5, sample#1)",
                                          "FSOUND_SetLoopMode(5, 2)", "FSOUND_SetVolume(5, 100)"}));
    fd::state().calls.clear();
    music().set_volume(0.5);
    // The volume sent is master times song times 100: first 0.5 * 1.0 * 100 = 50, then 0.5 * 0.3 *
    // 100 = 15.
    music().set_song_volume(5, 0.3);
    EXPECT_EQ(fd::state().calls, (Strings{"FSOUND_SetVolume(5, 50)", "FSOUND_SetVolume(5, 15)"}));
    fd::state().calls.clear();
    // The channel does play in the double, but the question goes to the module functions with a
    // null module, so the answer is false.
    EXPECT_FALSE(music().is_playing(5));
    EXPECT_EQ(fd::state().calls, Strings{"FMUSIC_IsPlaying(null)"});

    // Fading in while the channel plays only sets the volume; fading out to 0 stops the channel.
    fd::state().calls.clear();
    // The song keeps its 0.3 instead of starting from 0, which is why 15 is sent again. Two
    // updates of 0.25 then bring it to 0.8.
    music().fade_in(5, 0, 0.25, false);
    EXPECT_EQ(fd::state().calls, (Strings{"FSOUND_IsPlaying(5)", "FSOUND_SetVolume(5, 15)"}));
    music().update();
    music().update();
    EXPECT_DOUBLE_EQ(music().musics().at(5).volume, 0.8);
    // The first update gives 0.8 - 0.5 = 0.3, sent as 15. The second would pass below 0, so the
    // volume is held at 0 and the channel is stopped before that volume is sent.
    music().fade_out(5, true, 0.5);
    fd::state().calls.clear();
    music().update();
    music().update();
    EXPECT_EQ(fd::state().calls, (Strings{"FSOUND_SetVolume(5, 15)", "FSOUND_StopSound(5)",
                                          "FSOUND_SetVolume(5, 0)"}));
    fd::state().calls.clear();
    music().pause_music(5);
    music().resume_music(5);
    music().stop_all_music();
    EXPECT_EQ(fd::state().calls,
              (Strings{"FSOUND_SetPaused(5, 1)", "FSOUND_SetPaused(5, 0)", "FSOUND_StopSound(5)"}));
}

TEST_F(FModTest, ModuleSongsLoopPlayFromAnOrderAndReportPlaying) {
    fd::state().songs = {"music\\song.xm"};
    EXPECT_FALSE(music().load_music(1, "music\\absent.xm"));
    ASSERT_TRUE(music().load_music(1, "music\\song.xm"));
    fd::state().calls.clear();
    // The order is set after the song was started, and the list comparison pins that sequence.
    music().play_music(1, 3, false);
    EXPECT_EQ(fd::state().calls,
              (Strings{"FMUSIC_SetMasterVolume(song#1, 100)", "FMUSIC_SetLooping(song#1, 2)",
                       "FMUSIC_PlaySong(song#1)", "FMUSIC_SetOrder(song#1, 3)"}));
    EXPECT_TRUE(music().is_playing(1));
    fd::state().calls.clear();
    // The song already plays, so it is neither restarted nor moved to an order, and its volume
    // stays at 100. The true flag turns the looping value from 2 into 1.
    music().fade_in(1, -1, 0.1, true);
    EXPECT_EQ(fd::state().calls,
              (Strings{"FMUSIC_SetMasterVolume(song#1, 100)", "FMUSIC_SetLooping(song#1, 1)",
                       "FMUSIC_IsPlaying(song#1)"}));
    music().stop_music(1);
    EXPECT_FALSE(music().is_playing(1));
    fd::state().calls.clear();
    // Now the song is stopped, so the fade starts it from silence: volume 0 first, then play, then
    // order 2.
    music().fade_in(1, 2, 0.5, false);
    EXPECT_EQ(fd::state().calls,
              (Strings{"FMUSIC_SetMasterVolume(song#1, 0)", "FMUSIC_SetLooping(song#1, 2)",
                       "FMUSIC_IsPlaying(song#1)", "FMUSIC_PlaySong(song#1)",
                       "FMUSIC_SetOrder(song#1, 2)"}));
    // One update adds 0.5 to the song's 0, and with the master at 0.5 that makes 0.5 * 0.5 * 100 =
    // 25. The log is cleared in between to leave out what set_volume itself sends.
    music().set_volume(0.5);
    fd::state().calls.clear();
    music().update();
    EXPECT_EQ(fd::state().calls, Strings{"FMUSIC_SetMasterVolume(song#1, 25)"});
    // A step of 1.0 is more than the 0.5 left, so a single update reaches 0 and stops the song.
    music().fade_out_all(true, 1.0);
    fd::state().calls.clear();
    music().update();
    EXPECT_EQ(fd::state().calls,
              (Strings{"FMUSIC_StopSong(song#1)", "FMUSIC_SetMasterVolume(song#1, 0)"}));
    fd::state().calls.clear();
    music().pause_music(1);
    music().resume_music(1);
    // The slots FMOD music leaves empty.
    music().unload_music(1);
    music().unload_all_music();
    music().pause_all_music();
    music().resume_all_music();
    music().set_song_max_volume(1, 0.1);
    music().set_music_amplify(1, 0.1);
    // Only the pause and resume of song 1 were logged, so the six calls after them reached
    // nothing. The song is still held and its cap is still 1.0, not 0.1.
    EXPECT_EQ(fd::state().calls,
              (Strings{"FMUSIC_SetPaused(song#1, 1)", "FMUSIC_SetPaused(song#1, 0)"}));
    EXPECT_EQ(music().musics().count(1), 1u);
    EXPECT_EQ(music().musics().at(1).volume_cap, 1.0);
}

TEST_F(FModTest, TheSoundManagerStartsAndClosesFModAndDecodesMp3ThroughIt) {
    m_manager = std::make_unique<Lumo::DSoundManager>(window(), true);
    // The window and the buffer size are set before FSOUND_Init, and comparing the full list fixes
    // that order. The window handle is logged as a plain decimal number.
    EXPECT_EQ(fd::state().calls, (Strings{"FSOUND_SetHWND(4660)", "FSOUND_SetBufferSize(200)",
                                          "FSOUND_Init(44100, 64, 2)"}));
    fd::state().calls.clear();
    Bytes pcm = {10, 0, 20, 0, 30, 0, 40, 0};
    // Mode 0 means 16-bit stereo, so the 8 bytes are two frames and the sound must come out with
    // two channels.
    fd::Sample stereo;
    stereo.frequency = 32000;
    stereo.data = pcm;
    fd::state().scripted["effect.mp3"] = stereo;
    int id = manager().load_sound_file("effect");
    ASSERT_GE(id, 0);
    EXPECT_EQ(samples_of(id), pcm);
    EXPECT_EQ(format_of(id).nSamplesPerSec, 32000u);
    EXPECT_EQ(format_of(id).nChannels, 2);
    // One load only: the name is completed with ".mp3", and the manager does not ask FMOD for the
    // cache file.
    EXPECT_EQ(fd::calls_of("FSOUND_Sample_Load"),
              Strings{"FSOUND_Sample_Load(-1, effect.mp3, 0, 0)"});
    EXPECT_EQ(fd::calls_of("FSOUND_Sample_Free"), Strings{"FSOUND_Sample_Free(sample#1)"});
    // Decoded once: the next run reads the cache.
    EXPECT_TRUE(m_sandbox->exists(m_sandbox->app_data_folder() + "/cached/effect.wav"));

    // A sample FMOD cannot lock gives nothing and is given back.
    fd::state().calls.clear();
    // The load finds the scripted sample, but its bytes cannot be reached. The sound then fails
    // with -1, and the sample must still be freed.
    fd::state().lock_fails = true;
    fd::state().scripted["broken.mp3"] = stereo;
    EXPECT_EQ(manager().load_sound_file("broken"), -1);
    EXPECT_EQ(fd::calls_of("FSOUND_Sample_Free").size(), 1u);

    fd::state().calls.clear();
    // Destroying the manager closes FMOD and drops the last reference to the binding, so
    // instance() is null afterwards.
    m_manager.reset();
    EXPECT_EQ(fd::state().calls, Strings{"FSOUND_Close()"});
    EXPECT_EQ(FMOD_INSTANCE::instance(), nullptr);

    // Without the flag FMOD is neither started nor asked for MP3 files.
    fd::state().calls.clear();
    // Allowed again, so that the -1 below cannot come from a failing lock.
    fd::state().lock_fails = false;
    fd::state().scripted["other.mp3"] = stereo;
    EXPECT_EQ(manager().load_sound_file("other"), -1);
    EXPECT_TRUE(fd::state().calls.empty());
}

} // namespace
} // namespace lumo_test
