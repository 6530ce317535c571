// The BASS binding and the BASS music interface: the library's missing-entry paths, the two
// generations, every call the interface makes for streams and modules, fades, loading, and real
// playback on our "bass.dll" through the headless audio device.
#include "framework/services/music/BASS_INSTANCE.h"
#include "framework/services/music/BassMusicInterface.h"
#include "framework/services/music/bass_double.h"
#include "framework/services/music/music_fixture.h"
#include "framework/services/sound/sound_fixture.h"
#include "platform/audio/mixer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/sys/virtual_clock.h"

#include <cmath>
#include <functional>

namespace lumo_test {
namespace {

using Lumo::BASS_INSTANCE;
using Lumo::BassMusicInterface;
using Strings = std::vector<std::string>;
namespace bd = bass_double;

// Holds at most one interface at a time. Which library it talks to depends on what is registered
// as "bass.dll" when music() is first called: the double after an install, otherwise our own.
class BassTest : public SoundTest {
protected:
    void TearDown() override {
        // The interface goes first, while the library it is bound to and the double's stream
        // snapshots are still there for its last stop and free calls. Only then is the module
        // table replaced.
        m_music.reset();
        bd::restore();
        SoundTest::TearDown();
    }
    BassMusicInterface& music() {
        // Once made, the interface is handed back as it is, so install, and the removal of
        // entries, must come before the first call. Tests that go through several libraries reset
        // m_music between them.
        if (!m_music)
            m_music = std::make_unique<BassMusicInterface>(window());
        return *m_music;
    }
    // A recording library of the given generation, and an interface on it, with its
    // construction calls cleared.
    BassMusicInterface& recorded(bool first_generation = false) {
        // The order matters: the interface binds to the library just installed, and its start-up
        // calls are logged before the log is emptied. An interface left from earlier would be
        // reused with its old binding.
        bd::install(first_generation);
        music();
        bd::clear_calls();
        return *m_music;
    }
    // Loads a file of a few bytes under the id; the handle the double gave.
    std::uint32_t load(int id, const std::string& name) {
        // The 64 bytes are no real audio, which the double accepts because it does not decode. The
        // size comes back in the logged load calls as the length.
        write(name, Bytes(64, 0x21));
        EXPECT_TRUE(music().load_music(id, name)) << name;
        return music().musics().at(id).handle();
    }

    std::unique_ptr<BassMusicInterface> m_music;
};

// The box texts are regular expressions, hence the escaped brackets and parentheses. The third
// case shows that either volume function is enough, as the program ends when both are gone.
TEST_F(BassTest, AMissingLibraryOrEntryPointEndsTheProgramAfterABox) {
    struct Case {
        const char* what;
        std::vector<std::string> removed; // "" removes the whole library
        std::string box;
    } cases[] = {
        {"no library", {""}, "\\[Error\\] Can't find bass.dll. type 16 owner \\(nil\\)"},
        // The first missing one in lookup order is named.
        {"required entries",
         {"BASS_SampleStop", "BASS_ChannelPlay"},
         "\\[Error\\] BASS_ChannelPlay function not found in bass.dll type 16"},
        {"no volume function",
         {"BASS_SetGlobalVolumes", "BASS_SetVolume"},
         "\\[Error\\] Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll type 16"},
    };
    for (const Case& c : cases) {
        // The statement runs in a child process, so the modules removed there are still registered
        // for the next case. The pattern is matched against what the child writes to standard
        // error.
        EXPECT_EXIT(
            {
                print_boxes();
                for (const std::string& name : c.removed)
                    name.empty() ? win::remove_module("bass.dll")
                                 : win::remove_module_symbol("bass.dll", name);
                BASS_INSTANCE::load_library();
            },
            ::testing::ExitedWithCode(0), c.box)
            << c.what;
    }
}

TEST_F(BassTest, OptionalEntriesMayBeMissingAndTheBindingIsSharedUntilItsLastRelease) {
    // SetVolume can go because SetGlobalVolumes remains. The removed entries come back in
    // TearDown, when the library is registered again.
    for (const char* name : {"BASS_SetVolume", "BASS_PluginLoad", "BASS_ChannelPreBuf"})
        win::remove_module_symbol("bass.dll", name);
    BASS_INSTANCE* first = BASS_INSTANCE::load_library();
    EXPECT_TRUE(first->m_second_generation);
    EXPECT_EQ(first->BASS_SetVolume, nullptr);
    EXPECT_EQ(first->BASS_PluginLoad, nullptr);
    EXPECT_NE(first->BASS_ChannelGetLength, nullptr);
    EXPECT_EQ(BASS_INSTANCE::load_library(), first);
    // The handle is copied out now, because the binding may not be read after its last release.
    win::HMODULE module = first->m_module;
    // Two loads were made, so the first release leaves the shared binding in place and the second
    // one clears it.
    BASS_INSTANCE::free_library();
    EXPECT_EQ(BASS_INSTANCE::instance(), first);
    BASS_INSTANCE::free_library();
    EXPECT_EQ(BASS_INSTANCE::instance(), nullptr);
    // Loaded once, so freed once: the registry has no load of it left.
    EXPECT_FALSE(win::FreeLibrary(module));
}

// Follows the interface through its whole life in both generations, comparing complete logs, so
// that an extra or misplaced call fails as well as a missing one. The number 4660 in the start-up
// call is the fixture's window.
TEST_F(BassTest, TheTwoGenerationsStartLoadAndSetVolumesEachTheirWay) {
    struct Case {
        bool first_generation;
        Strings construction;
        int load_flags;
        std::string module_load;
        Strings volume;
    } cases[] = {
        {false,
         {"BASS_Init(1, 44100, 0, 4660, null)", "BASS_SetConfig(0, 2000)", "BASS_Start()"},
         516,
         "BASS_MusicLoad(1, memory, 0, 64, 516, 0)",
         {"BASS_SetConfig(6, 50)", "BASS_SetConfig(5, 50)"}},
        {true,
         {"BASS_Init(-1, 44100, 0, 4660)", "BASS_Start()"},
         4,
         "BASS_MusicLoad(1, memory, 0, 64, 4)",
         {"BASS_SetGlobalVolumes(20, 20, 20)"}},
    };
    for (const Case& c : cases) {
        // No interface exists at this point, since the previous round reset it, so music() below
        // binds to this generation and its start-up calls are still in the log.
        bd::install(c.first_generation);
        // BASS's start-up resets the wave-out volume; the interface puts back what it read.
        win::audio::set_output_volume(30000);
        music();
        EXPECT_EQ(bd::state().calls, c.construction);
        EXPECT_EQ(win::audio::output_volume(), 30000u);
        EXPECT_EQ(music().load_flags(), c.load_flags);
        bd::clear_calls();
        load(1, "song.it");
        EXPECT_EQ(bd::state().calls, Strings{c.module_load});
        bd::clear_calls();
        music().set_volume(0.5);
        EXPECT_EQ(bd::state().calls, c.volume);
        bd::clear_calls();
        // Destroying the interface is what logs the stop and the free, and it makes room for the
        // next generation.
        m_music.reset();
        EXPECT_EQ(bd::state().calls, (Strings{"BASS_Stop()", "BASS_Free()"}));
    }
    // The output volume belongs to the process and not to the fixture, so it is set back to full
    // for later tests.
    win::audio::set_output_volume(65535);
}

TEST_F(BassTest, AFirstGenerationLibraryWithOnlySetVolumeLeavesTheGlobalVolumesAlone) {
    bd::install(true);
    // Has to happen between install and music(), because the entry must be gone when the binding
    // looks it up. BASS_SetVolume is still there, so the load succeeds.
    win::remove_module_symbol("bass.dll", "BASS_SetGlobalVolumes");
    music();
    bd::clear_calls();
    music().set_volume(0.5);
    EXPECT_TRUE(bd::state().calls.empty());
}

// A module's position holds the order in its low 16 bits below a set bit 31, sign-extended to 64
// bits: order 3 becomes 0xFFFFFFFF80000003, and 0x12345 loses its top digit and becomes 0x2345. A
// stream's position is a byte offset, set after the play call because that call restarts it. A
// position of -1 leaves either kind where it is. Volumes are cut to whole percents, so 1.707 gives
// 170.
TEST_F(BassTest, PlayAndFadeInStartModulesAtTheirOrderAndStreamsAtTheirPosition) {
    struct Case {
        const char* what;
        bool first_generation;
        const char* file;
        std::function<void(BassMusicInterface&)> call;
        Strings calls; // handle 1
    } cases[] = {
        {"module, looping",
         false,
         "m.xm",
         [](auto& m) { m.play_music(1, 3, false); },
         {"BASS_ChannelSetAttributes(1, -1, 100, -101)", "BASS_ChannelStop(1)",
          "BASS_ChannelStop(1)", "BASS_ChannelSetPosition(1, 0xFFFFFFFF80000003)",
          "BASS_ChannelSetFlags(1, 0x8204)", "BASS_ChannelPlay(1, 0)"}},
        {"module, once",
         false,
         "m.xm",
         [](auto& m) { m.play_music(1, 0x12345, true); },
         {"BASS_ChannelSetAttributes(1, -1, 100, -101)", "BASS_ChannelStop(1)",
          "BASS_ChannelStop(1)", "BASS_ChannelSetPosition(1, 0xFFFFFFFF80002345)",
          "BASS_ChannelSetFlags(1, 0x8200)", "BASS_ChannelPlay(1, 0)"}},
        {"module, first generation",
         true,
         "m.xm",
         [](auto& m) { m.play_music(1, 3, false); },
         {"BASS_ChannelSetAttributes(1, -1, 100, -101)", "BASS_ChannelStop(1)",
          "BASS_ChannelStop(1)", "BASS_ChannelSetPosition(1, 0xFFFFFFFF80000003)",
          "BASS_ChannelSetFlags(1, 0x4)", "BASS_ChannelPlay(1, 0)"}},
        {"module fade-in at an order",
         false,
         "m.xm",
         [](auto& m) { m.fade_in(1, 2, 0.01, false); },
         {"BASS_ChannelStop(1)", "BASS_ChannelSetAttributes(1, -1, 0, -101)", "BASS_ChannelStop(1)",
          "BASS_ChannelSetPosition(1, 0xFFFFFFFF80000002)", "BASS_ChannelSetFlags(1, 0x204)",
          "BASS_ChannelPlay(1, 0)"}},
        {"module fade-in where it is",
         false,
         "m.xm",
         [](auto& m) { m.fade_in(1, -1, 0.01, false); },
         {"BASS_ChannelStop(1)", "BASS_ChannelSetAttributes(1, -1, 0, -101)",
          "BASS_ChannelPlay(1, 1)"}},
        {"stream where it is, once",
         false,
         "s.ogg",
         [](auto& m) { m.play_music(1, -1, true); },
         {"BASS_ChannelSetAttributes(1, -1, 100, -101)", "BASS_ChannelStop(1)",
          "BASS_ChannelSetFlags(1, 0x0)", "BASS_ChannelPlay(1, 0)"}},
        {"stream from the start, looping",
         false,
         "s.ogg",
         [](auto& m) { m.play_music(1, 0, false); },
         {"BASS_ChannelSetAttributes(1, -1, 100, -101)", "BASS_ChannelStop(1)",
          "BASS_ChannelSetFlags(1, 0x4)", "BASS_ChannelPlay(1, 1)"}},
        {"stream at byte 5000",
         false,
         "s.ogg",
         [](auto& m) { m.play_music(1, 5000, false); },
         {"BASS_ChannelSetAttributes(1, -1, 100, -101)", "BASS_ChannelStop(1)",
          "BASS_ChannelSetFlags(1, 0x4)", "BASS_ChannelPlay(1, 1)",
          "BASS_ChannelSetPosition(1, 0x1388)"}},
        {"stream fade-in",
         false,
         "s.ogg",
         [](auto& m) { m.fade_in(1, 5000, 0.01, true); },
         {"BASS_ChannelStop(1)", "BASS_ChannelSetAttributes(1, -1, 0, -101)",
          "BASS_ChannelSetFlags(1, 0x0)", "BASS_ChannelPlay(1, 1)",
          "BASS_ChannelSetPosition(1, 0x1388)"}},
        {"amplify",
         false,
         "m.xm",
         [](auto& m) { m.set_music_amplify(1, 0.5); },
         {"BASS_MusicSetAttribute(1, 0, 50)"}},
        {"song volume, not capped",
         false,
         "m.xm",
         [](auto& m) { m.set_song_volume(1, 1.707); },
         {"BASS_ChannelSetAttributes(1, -1, 170, -101)"}},
        {"an id without music", false, "m.xm", [](auto& m) { m.play_music(2, 0, false); }, {}},
    };
    for (const Case& c : cases) {
        // Installing afresh makes the load below return handle 1, the handle written in the
        // expected calls. The file's extension decides whether that handle is a module or a
        // stream.
        recorded(c.first_generation);
        load(1, c.file);
        bd::clear_calls();
        c.call(music());
        EXPECT_EQ(bd::state().calls, c.calls) << c.what;
        // Without this reset the next round would keep an interface that is bound to the previous
        // library.
        m_music.reset();
    }
}

TEST_F(BassTest, PauseAndResumeAllTouchOnlyPlayingAndPausedMusic) {
    recorded();
    std::uint32_t a = load(1, "a.ogg"), b = load(2, "b.it"), c = load(3, "c.ogg");
    // Scripts handle 1 as playing, 2 as paused and 3 as stopped. The double's pause and play calls
    // do not change these answers, so handle 1 still counts as playing when everything is resumed.
    bd::state().active = {{a, 1}, {b, 3}, {c, 0}};
    bd::clear_calls();
    music().pause_all_music();
    // Filtered by prefix, because the queries for the channels' states are in the log too.
    EXPECT_EQ(bd::calls_of("BASS_ChannelPause"), Strings{"BASS_ChannelPause(1)"});
    music().resume_all_music();
    EXPECT_EQ(bd::calls_of("BASS_ChannelPlay"), Strings{"BASS_ChannelPlay(2, 0)"});
    EXPECT_TRUE(music().is_playing(1));
    EXPECT_FALSE(music().is_playing(2));
    EXPECT_FALSE(music().is_playing(9));
    bd::clear_calls();
    music().pause_music(3);
    music().resume_music(3);
    // Pausing or resuming a single music does not ask for its state first: the stopped handle 3
    // gets both calls, and the full log holds nothing else.
    EXPECT_EQ(bd::state().calls, (Strings{"BASS_ChannelPause(3)", "BASS_ChannelPlay(3, 0)"}));
}

TEST_F(BassTest, UnloadingStopsAndFreesStreamsWithTheirMemoryAndModules) {
    recorded();
    load(1, "a.ogg");
    load(2, "b.it");
    load(3, "c.mp3");
    bd::clear_calls();
    music().unload_music(1);
    EXPECT_EQ(bd::state().calls, (Strings{"BASS_ChannelStop(1)", "BASS_StreamFree(1)"}));
    // The memory the stream played from was still there, unchanged, when it was freed.
    EXPECT_EQ(bd::state().streams_freed_intact, 1);
    EXPECT_EQ(music().musics().count(1), 0u);
    bd::clear_calls();
    music().unload_all_music();
    // Both channels are stopped before either is freed, and each handle goes to the free function
    // of its own kind.
    EXPECT_EQ(bd::state().calls, (Strings{"BASS_ChannelStop(2)", "BASS_ChannelStop(3)",
                                          "BASS_MusicFree(2)", "BASS_StreamFree(3)"}));
    // The count runs on from the single unload: stream 1 and now stream 3. Module 2 does not take
    // part.
    EXPECT_EQ(bd::state().streams_freed_intact, 2);
    EXPECT_TRUE(music().musics().empty());
}

TEST_F(BassTest, LoadingChoosesStreamsByExtensionAndKeepsTheFirstMusicOfAnId) {
    recorded();
    // The last extension decides, whatever its case: "x.ogg.mod" is a module, and the dot in
    // "dir.v2" does not count.
    struct Case {
        const char* name;
        bool stream;
    } cases[] = {{"x.OGG", true}, {"x.wav", true},  {"dir.v2/x.Mp3", true}, {"x.it", false},
                 {"x.xm", false}, {"noext", false}, {"x.ogg.mod", false}};
    int id = 10;
    for (const Case& c : cases) {
        load(id, c.name);
        const Lumo::BassMusicInfo& info = music().musics().at(id);
        EXPECT_EQ(info.stream != 0, c.stream) << c.name;
        EXPECT_EQ(info.music != 0, !c.stream) << c.name;
        EXPECT_EQ(info.stream_data != nullptr, c.stream) << c.name;
        EXPECT_EQ(info.volume, 0.0);
        EXPECT_EQ(info.volume_cap, 1.0);
        ++id;
    }
    // A second music under a used id: the first stays, the new handle is given back at once.
    bd::clear_calls();
    // The seven loads above took handles 1 to 7, so the repeated load under id 10 gets 8 and the
    // one under id 13 gets 9. Those are the handles expected to be freed.
    std::uint32_t first = music().musics().at(10).stream;
    write("other.ogg", Bytes(10, 1));
    EXPECT_TRUE(music().load_music(10, "other.ogg"));
    EXPECT_EQ(music().musics().at(10).stream, first);
    EXPECT_EQ(bd::calls_of("BASS_StreamFree"), Strings{"BASS_StreamFree(8)"});
    EXPECT_EQ(bd::state().streams_freed_intact, 1);
    EXPECT_TRUE(music().load_music(13, "x.it"));
    EXPECT_EQ(bd::calls_of("BASS_MusicFree"), Strings{"BASS_MusicFree(9)"});

    // A missing file, or one the library refuses: false, nothing kept.
    bd::clear_calls();
    EXPECT_FALSE(music().load_music(30, "missing.ogg"));
    // The empty log shows that a missing file is noticed before the library is asked.
    EXPECT_TRUE(bd::state().calls.empty());
    // Both files were written in the loop above, so these loads get as far as the library and fail
    // by its refusal.
    bd::state().refuse_loads = true;
    EXPECT_FALSE(music().load_music(31, "x.OGG"));
    EXPECT_FALSE(music().load_music(32, "x.it"));
    // A count cannot be negative, so a sum of 0 means that none of the three ids was kept.
    EXPECT_EQ(music().musics().count(30) + music().musics().count(31) + music().musics().count(32),
              0u);
}

TEST_F(BassTest, FadesStepOncePerUpdateToTheCapOrToZero) {
    recorded();
    std::uint32_t h = load(1, "a.ogg");
    // Refers to the interface's own entry, so the checks below see the volume and step change with
    // each update.
    const Lumo::BassMusicInfo& info = music().musics().at(1);

    music().fade_in(1, 0, 0.002, true);
    int updates = 0;
    // A step of 0.002 needs 500 updates to reach 1.0, and rounding may add one more. The limit of
    // 1000 ends the loop if the step never returns to 0.
    while (info.volume_step != 0 && updates < 1000) {
        music().update();
        ++updates;
    }
    EXPECT_GE(updates, 500);
    EXPECT_LE(updates, 501);
    EXPECT_EQ(info.volume, 1.0);
    EXPECT_EQ(bd::state().calls.back(), "BASS_ChannelSetAttributes(1, -1, 100, -101)");

    // The double does not mark a played channel as active, so the test does. The stop at the end
    // of the fade-out erases the mark, which is why is_playing turns false below.
    bd::state().active[h] = win::BASS_ACTIVE_PLAYING;
    EXPECT_TRUE(music().is_playing(1));
    music().fade_out(1, true, 0.1);
    for (int i = 0; i < 10; ++i)
        music().update();
    // Ten subtractions of 0.1 leave a tiny remainder; the fade goes on.
    EXPECT_GT(info.volume, 0.0);
    EXPECT_LT(info.volume, 1e-9);
    EXPECT_EQ(info.volume_step, -0.1);
    EXPECT_TRUE(bd::calls_of("BASS_ChannelStop").size() == 1); // the fade-in's own stop
    // The eleventh step would go below zero, so the volume is held at exactly 0, the step is
    // cleared and the requested stop is made.
    music().update();
    EXPECT_EQ(info.volume, 0.0);
    EXPECT_EQ(info.volume_step, 0.0);
    EXPECT_EQ(bd::calls_of("BASS_ChannelStop").size(), 2u);
    EXPECT_FALSE(music().is_playing(1));

    // A lower cap holds the volume and the next fade-in.
    music().play_music(1, -1, false);
    music().set_song_volume(1, 0.8);
    // Lowering the cap takes effect at once, pulling the volume from 0.8 down to 0.5.
    music().set_song_max_volume(1, 0.5);
    EXPECT_EQ(info.volume, 0.5);
    EXPECT_EQ(info.volume_cap, 0.5);
    music().stop_music(1);
    EXPECT_EQ(info.volume, 0.0);
    music().fade_in(1, -1, 0.1, false);
    // At 0.1 per update the cap is reached after about five updates; the others show that the
    // volume stays there.
    for (int i = 0; i < 20; ++i)
        music().update();
    EXPECT_EQ(info.volume, 0.5);

    // A fade-out without stopping leaves the music running silently; fade_out_all reaches all.
    load(2, "b.it");
    music().play_music(2, 0, false);
    bd::clear_calls();
    // Music 2 starts at 1.0, so a step of 0.6 leaves 0.4 after the first update and is held at 0
    // by the second.
    music().fade_out_all(false, 0.6);
    music().update();
    music().update();
    EXPECT_EQ(music().musics().at(2).volume, 0.0);
    EXPECT_TRUE(bd::calls_of("BASS_ChannelStop").empty());
}

// Our own library under the interface, heard through the headless device as virtual time passes.
class BassPlaybackTest : public BassTest {
protected:
    void SetUp() override {
        BassTest::SetUp();
        for (const char* name : {"stream.ogg", "stream.mp3", "tune.mod"})
            write(name, music_fixture(name));
        // Drops what the device has gathered so far, so that the first measurement does not
        // include sound from before the test.
        device().take_samples();
    }
    static win::HeadlessAudioDevice& device() {
        // The cast is not checked at run time, so these tests depend on the headless backend being
        // this very type.
        return static_cast<win::HeadlessBackend&>(win::headless_backend()).audio();
    }
    // The loudest sample pulled in the next `ms` of virtual time.
    static int peak_over(int ms) {
        // Advancing the clock makes the device pull sound, and taking the samples empties it, so
        // each call measures its own stretch of time. Calls made just to let time pass ignore the
        // result.
        win::headless::advance_virtual_time_ms(ms);
        int peak = 0;
        for (std::int16_t v : device().take_samples())
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        return peak;
    }
};

TEST_F(BassPlaybackTest, TheOggStreamPlaysToItsEndAndALoopingOnePlaysOn) {
    ASSERT_TRUE(music().load_music(1, "stream.ogg"));
    ASSERT_TRUE(win::audio::output_open());
    music().play_music(1, 0, true);
    EXPECT_TRUE(music().is_playing(1));
    // A 440 Hz tone at -6 dB: peaks near half of full scale.
    EXPECT_NEAR(peak_over(400), 16384, 1200);
    EXPECT_TRUE(music().is_playing(1));
    // 400 ms and 150 ms make 550 ms, which is past the end, so the next 50 ms must be completely
    // silent.
    peak_over(150); // past its 0.5 s
    EXPECT_FALSE(music().is_playing(1));
    EXPECT_EQ(peak_over(50), 0);

    music().play_music(1, 0, false);
    // 1200 ms is more than twice the stream's length, so the sound that follows can come from
    // looping alone.
    peak_over(1200);
    EXPECT_TRUE(music().is_playing(1));
    EXPECT_GT(peak_over(100), 10000);
    // Volume 0.5 is -6 dB more.
    music().set_song_volume(1, 0.5);
    EXPECT_NEAR(peak_over(100), 8192, 700);
}

TEST_F(BassPlaybackTest, TheModulePlaysAndItsOrderMovesAndTheMp3Decodes) {
    ASSERT_TRUE(music().load_music(1, "tune.mod"));
    // The binding keeps this entry as a plain function pointer, so it is cast to its real
    // signature before the call.
    auto order = reinterpret_cast<win::bass::MusicGetOrderPosition>(
        reinterpret_cast<void (*)()>(BASS_INSTANCE::instance()->BASS_MusicGetOrderPosition));
    std::uint32_t handle = music().musics().at(1).music;
    music().play_music(1, 0, true);
    // The clock stands at 500 ms here, still in order 0. The next steps bring it to 1100 ms,
    // inside order 1, and to 2100 ms, past the end of the song.
    EXPECT_GT(peak_over(500), 1000);
    EXPECT_EQ(order(handle), 0u);
    peak_over(600); // order 1 starts at 0.96 s
    EXPECT_EQ(order(handle), 1u);
    EXPECT_TRUE(music().is_playing(1));
    peak_over(1000); // the song lasts 1.92 s and does not loop
    EXPECT_FALSE(music().is_playing(1));
    // Started at order 1, it plays that order at once.
    music().play_music(1, 1, true);
    // Read before any time passes, so the order comes from the start position and not from playing
    // up to it.
    EXPECT_EQ(order(handle), 1u);
    // Silences the module, so the peak measured next belongs to the MP3 alone.
    music().stop_music(1);

    ASSERT_TRUE(music().load_music(2, "stream.mp3"));
    music().play_music(2, 0, true);
    // Allows a wider margin than the Ogg test does. After 300 ms more, 500 ms in all, the stream
    // has to be over.
    EXPECT_NEAR(peak_over(200), 16384, 2500);
    peak_over(300);
    EXPECT_FALSE(music().is_playing(2));
}

} // namespace
} // namespace lumo_test
