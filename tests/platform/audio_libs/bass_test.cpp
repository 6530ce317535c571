// Our "bass.dll": streams decoded from memory, module music with orders, channel states, flags,
// positions and volumes, all measured on the mixer's output; and the tracker module decoder.
#include "platform/audio/mixer.h"
#include "platform/audio_libs/bass.h"
#include "platform/audio_libs/tracker_module.h"
#include "platform/core/module.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace win {
namespace {

using Bytes = std::vector<BYTE>;

// Reads the whole file as bytes. A file that can't be opened gives an empty vector, so a wrong
// name shows up later as a refused stream or module.
Bytes fixture(const std::string& name) {
    std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/music/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using lumo_test::put16;
using lumo_test::put32;

// A 16-bit PCM WAV file holding `frames` frames of one constant value.
Bytes constant_wav(int channels, int rate, int frames, std::int16_t value) {
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows it: 36 bytes of header and the data. For 300 mono frames
    // the data is 600 bytes, so this is 636.
    put32(b, 36 + frames * channels * 2);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<BYTE>(c));
    put32(b, 16);
    put16(b, 1);
    put16(b, channels);
    put32(b, rate);
    // Bytes per second, then bytes per frame below: each channel's sample takes 2 bytes.
    put32(b, rate * channels * 2);
    put16(b, channels * 2);
    put16(b, 16);
    for (char c : std::string("data"))
        b.push_back(static_cast<BYTE>(c));
    put32(b, frames * channels * 2);
    for (int i = 0; i < frames * channels; ++i)
        put16(b, static_cast<std::uint16_t>(value));
    return b;
}

// Takes the next frames from the mixer, which moves every playing channel on. The samples are
// interleaved, so frame f has its left sample at f * 2 and its right one after it.
std::vector<std::int16_t> pull(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    audio::mix(out.data(), frames);
    return out;
}

// Left-channel sign changes: twice the tone's frequency times the time.
int sign_changes(const std::vector<std::int16_t>& stereo, std::size_t from, std::size_t to) {
    int changes = 0;
    // Each frame is compared with the one before it, so the first is only looked back to. Zero
    // counts as positive, which means that silence adds no changes.
    for (std::size_t f = from + 1; f < to; ++f)
        if ((stereo[f * 2] >= 0) != (stereo[(f - 1) * 2] >= 0))
            ++changes;
    return changes;
}

// Loads the library by name and calls it only through looked-up exports. Each test gets its own
// BASS_Init and BASS_Free, so handles and volumes are not meant to pass from one to the next.
class BassLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        m_module = LoadLibraryA(".\\bass.dll");
        ASSERT_NE(m_module, nullptr);
        // The frame counts in these tests take the output to run at 44100 Hz.
        ASSERT_TRUE(get<bass::Init>("BASS_Init")(1, 44100, 0, nullptr, nullptr));
    }
    void TearDown() override {
        // BASS_Free is itself looked up in the module, so it has to run before the library is let
        // go.
        get<bass::Free>("BASS_Free")();
        FreeLibrary(m_module);
    }

    template <typename F>
    F get(const char* name) {
        // The step through a plain function pointer keeps compilers from warning about a cast
        // between unlike function types. A name that isn't exported gives a null pointer, and
        // calling that would crash the test.
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(m_module, name)));
    }
    // The leading 1 says that the data is in memory. Several tests pass a temporary that is gone
    // when this returns and play the stream afterwards, so the library must not read the caller's
    // bytes later.
    HSTREAM stream(const Bytes& bytes, DWORD flags = 0) {
        return get<bass::StreamCreateFile>("BASS_StreamCreateFile")(1, bytes.data(), 0,
                                                                    bytes.size(), flags);
    }
    HMUSIC music(const Bytes& bytes) {
        return get<bass::MusicLoad>("BASS_MusicLoad")(1, bytes.data(), 0,
                                                      static_cast<DWORD>(bytes.size()), 516, 0);
    }
    DWORD active(DWORD handle) {
        return get<bass::ChannelIsActive>("BASS_ChannelIsActive")(handle);
    }
    // With restart set the channel begins again at its start. Without it, it goes on from where it
    // was paused or positioned.
    void play(DWORD handle, BOOL restart) {
        get<bass::ChannelPlay>("BASS_ChannelPlay")(handle, restart);
    }

    HMODULE m_module = nullptr;
};

// Checks only that each name resolves, and calls none of them. The name is printed on failure, as
// the loop would not tell which one is absent.
TEST_F(BassLibrary, ExportsEveryNameTheMusicInterfaceLooksUp) {
    for (const char* name : {"BASS_Init",
                             "BASS_Free",
                             "BASS_Stop",
                             "BASS_Start",
                             "BASS_SetGlobalVolumes",
                             "BASS_SetVolume",
                             "BASS_SetConfig",
                             "BASS_GetConfig",
                             "BASS_GetVolume",
                             "BASS_GetInfo",
                             "BASS_GetVersion",
                             "BASS_ChannelStop",
                             "BASS_ChannelPlay",
                             "BASS_ChannelPause",
                             "BASS_ChannelSetAttributes",
                             "BASS_ChannelGetAttributes",
                             "BASS_ChannelSetPosition",
                             "BASS_ChannelGetPosition",
                             "BASS_ChannelIsActive",
                             "BASS_ChannelSetFlags",
                             "BASS_ChannelSlideAttributes",
                             "BASS_ChannelIsSliding",
                             "BASS_ChannelGetLevel",
                             "BASS_ChannelSetSync",
                             "BASS_ChannelRemoveSync",
                             "BASS_ChannelGetData",
                             "BASS_FXSetParameters",
                             "BASS_FXGetParameters",
                             "BASS_ChannelSetFX",
                             "BASS_ChannelRemoveFX",
                             "BASS_MusicLoad",
                             "BASS_MusicFree",
                             "BASS_MusicGetAttribute",
                             "BASS_MusicSetAttribute",
                             "BASS_StreamCreateFile",
                             "BASS_StreamFree",
                             "BASS_MusicGetOrders",
                             "BASS_MusicGetOrderPosition",
                             "BASS_SampleLoad",
                             "BASS_SampleFree",
                             "BASS_SampleSetInfo",
                             "BASS_SampleGetInfo",
                             "BASS_SampleGetChannel",
                             "BASS_SampleStop",
                             "BASS_ErrorGetCode",
                             "BASS_PluginLoad",
                             "BASS_ChannelGetLength",
                             "BASS_ChannelPreBuf"})
        EXPECT_NE(GetProcAddress(m_module, name), nullptr) << name;
}

TEST_F(BassLibrary, StreamsDecodeFromMemory) {
    struct Case {
        const char* what;
        Bytes bytes;
        // Both bounds are inclusive, and equal where the length must be exact. The WAV's 300 mono
        // frames of 2 bytes give 600. The MP3 may run from 13230 to 17838 bytes.
        QWORD min_length, max_length; // decoded bytes
    } cases[] = {
        {"WAV", constant_wav(1, 22050, 300, 1000), 600, 600},
        // 0.5 s of 44100 Hz stereo; Vorbis keeps the exact length.
        {"Ogg", fixture("stream.ogg"), 88200, 88200},
        // 0.3 s of 22050 Hz mono, and the encoder's padding of up to two frames.
        {"MP3", fixture("stream.mp3"), 13230, 13230 + 2 * 1152 * 2},
    };
    for (const Case& c : cases) {
        HSTREAM handle = stream(c.bytes);
        ASSERT_NE(handle, 0u) << c.what;
        QWORD length = get<bass::ChannelGetLength>("BASS_ChannelGetLength")(handle);
        EXPECT_GE(length, c.min_length) << c.what;
        EXPECT_LE(length, c.max_length) << c.what;
        EXPECT_TRUE(get<bass::StreamFree>("BASS_StreamFree")(handle)) << c.what;
    }
}

TEST_F(BassLibrary, BrokenStreamsAndModulesAreRefused) {
    // A good file to cut up: its first 12 bytes end after "WAVE", and its first 36 end just before
    // the data chunk.
    Bytes wav = constant_wav(1, 22050, 100, 0);
    Bytes ogg = fixture("stream.ogg");
    Bytes mod = fixture("tune.mod");
    struct Case {
        const char* what;
        Bytes bytes;
    } streams[] = {
        {"empty", {}},
        {"RIFF header only", Bytes(wav.begin(), wav.begin() + 12)},
        {"WAV without data", Bytes(wav.begin(), wav.begin() + 36)},
        {"Ogg cut to its first page", Bytes(ogg.begin(), ogg.begin() + 60)},
        // Its open fails inside the decoder library, which leaks there (the leak checker is told
        // so in tests/support/leak_suppressions.cpp); nothing else may be reported.
        {"Ogg whose headers fail the decoder's open", fixture("ogg_open_leak.ogg")},
        {"noise", Bytes(3000, 0x11)},
    };
    for (const Case& c : streams)
        EXPECT_EQ(stream(c.bytes), 0u) << c.what;
    Bytes bad_tag = mod;
    // The module's four-byte tag lies at 1080 to 1083. This spoils its first byte and leaves the
    // rest of the file good.
    bad_tag[1080] = 'X';
    // The header ends at 1084, so only 16 bytes are left for the patterns. The cut at 1083 in the
    // list below falls one byte short of the header itself.
    Bytes no_patterns(mod.begin(), mod.begin() + 1100);
    for (const Bytes& bytes :
         {Bytes{}, Bytes(mod.begin(), mod.begin() + 1083), bad_tag, no_patterns, wav})
        EXPECT_EQ(music(bytes), 0u);
}

TEST_F(BassLibrary, ChannelsReportPlayingPausedAndStoppedAndEndByThemselves) {
    // 441 frames at 44100 Hz last 10 milliseconds. The constant value makes it plain which frames
    // of the mix carry sound.
    HSTREAM s = stream(constant_wav(2, 44100, 441, 8000));
    ASSERT_NE(s, 0u);
    // A new stream does not play until it is told to.
    EXPECT_EQ(active(s), BASS_ACTIVE_STOPPED);
    play(s, 1);
    EXPECT_EQ(active(s), BASS_ACTIVE_PLAYING);
    get<bass::ChannelPause>("BASS_ChannelPause")(s);
    EXPECT_EQ(active(s), BASS_ACTIVE_PAUSED);
    EXPECT_EQ(pull(100)[0], 0); // paused: silent
    play(s, 0);
    // The 100 frames pulled during the pause must not have used up the stream. Had they done so,
    // the sound would end by frame 341 and the check at frame 440 would fail.
    std::vector<std::int16_t> out = pull(600);
    EXPECT_EQ(out[0], 8000);
    EXPECT_EQ(out[440 * 2], 8000);
    EXPECT_EQ(out[442 * 2], 0); // the end: a non-looping stream stops by itself
    EXPECT_EQ(active(s), BASS_ACTIVE_STOPPED);

    // Flag 4 loops; other bits are taken and ignored.
    get<bass::ChannelSetFlags>("BASS_ChannelSetFlags")(s, 0x8204);
    // The stream ran to its end above, so it has to be started again from the beginning.
    play(s, 1);
    // 2000 frames go through the 441 of the stream more than four times, so sound in the last
    // frame shows that it looped.
    out = pull(2000);
    EXPECT_EQ(out[1999 * 2], 8000);
    EXPECT_EQ(active(s), BASS_ACTIVE_PLAYING);
    get<bass::ChannelStop>("BASS_ChannelStop")(s);
    EXPECT_EQ(active(s), BASS_ACTIVE_STOPPED);
    // A handle that was never given out reads as stopped.
    EXPECT_EQ(active(12345), BASS_ACTIVE_STOPPED);
}

TEST_F(BassLibrary, PositionsAreBytesOfStreamsAndOrdersOfModules) {
    // One second of mono 16-bit sound is 44100 bytes, so position 44100 is the first one refused.
    // A refused move leaves the position where it was.
    HSTREAM s = stream(constant_wav(1, 22050, 22050, 100));
    auto set = get<bass::ChannelSetPosition>("BASS_ChannelSetPosition");
    auto position = get<bass::ChannelGetPosition>("BASS_ChannelGetPosition");
    EXPECT_TRUE(set(s, 5000));
    EXPECT_EQ(position(s), 5000u);
    EXPECT_FALSE(set(s, 44100)); // past the end
    EXPECT_EQ(position(s), 5000u);

    HMUSIC m = music(fixture("tune.mod"));
    ASSERT_NE(m, 0u);
    auto order = get<bass::MusicGetOrderPosition>("BASS_MusicGetOrderPosition");
    EXPECT_EQ(order(m), 0u);
    // The order goes in the low 16 bits, with bit 31 set; the music interface sign-extends.
    EXPECT_TRUE(set(m, 0xFFFFFFFF80000001ull));
    EXPECT_EQ(order(m), 1u);
    // The module has orders 0 and 1 only. Order 5 is refused and order 1 stays current.
    EXPECT_FALSE(set(m, 0xFFFFFFFF80000005ull));
    EXPECT_EQ(order(m), 1u);

    // Played from order 0, the order moves on after 16 rows of speed 3.
    EXPECT_TRUE(set(m, 0xFFFFFFFF80000000ull));
    play(m, 0);
    // One order lasts 16 rows of 3 ticks of 882 frames, 42336 in all. The 10 frames more carry
    // playback into order 1.
    std::vector<std::int16_t> out = pull(42336 + 10);
    EXPECT_EQ(order(m), 1u);
    // The opening tone would give about 117 changes in 10000 frames, so 50 tells sound from
    // silence without measuring the pitch.
    EXPECT_GT(sign_changes(out, 0, 10000), 50);
    EXPECT_TRUE(get<bass::MusicFree>("BASS_MusicFree")(m));
    // The first call ended the handle, so freeing it again fails.
    EXPECT_FALSE(get<bass::MusicFree>("BASS_MusicFree")(m));
}

TEST_F(BassLibrary, ChannelAndGlobalVolumesScaleTheMix) {
    // The stream loops so that it can't run out while the steps are measured.
    HSTREAM s = stream(constant_wav(2, 44100, 44100, 10000), BASS_SAMPLE_LOOP);
    play(s, 1);
    auto attributes = get<bass::ChannelSetAttributes>("BASS_ChannelSetAttributes");
    auto config = get<bass::SetConfig>("BASS_SetConfig");
    // The steps build on each other, so their order matters. Half the channel volume and half the
    // stream volume multiply: 10000 becomes 5000, then 2500.
    struct Step {
        const char* what;
        std::function<void()> change;
        double level;
    } steps[] = {
        {"full", [] {}, 10000},
        {"channel at 50", [&] { attributes(s, -1, 50, -101); }, 5000},
        {"stream volume 50", [&] { config(BASS_CONFIG_GVOL_STREAM, 50); }, 2500},
        {"music volume does not touch streams", [&] { config(BASS_CONFIG_GVOL_MUSIC, 0); }, 2500},
        {"channel at 0", [&] { attributes(s, -1, 0, -101); }, 0},
    };
    for (const Step& step : steps) {
        step.change();
        std::vector<std::int16_t> out = pull(16);
        // Allows 1 percent and one unit more, so that a level of 0 still has room for rounding.
        EXPECT_NEAR(out[15 * 2], step.level, step.level * 0.01 + 1) << step.what;
    }
    // The music volume was set to 0 before this module was loaded and must hold for it as well.
    // The stream was left at channel volume 0, so any sound in the mix would be the module's.
    HMUSIC m = music(fixture("tune.mod"));
    play(m, 0);
    EXPECT_EQ(active(m), BASS_ACTIVE_PLAYING);
    std::vector<std::int16_t> out = pull(2000); // music volume 0: the module is silent too
    for (std::int16_t v : out)
        ASSERT_EQ(v, 0);
}

TEST(TrackerModule, TheFixtureRendersItsTwoOrdersAtTheirPitches) {
    Bytes mod = fixture("tune.mod");
    audio::DecodedModule decoded;
    ASSERT_TRUE(audio::decode_tracker_module(mod.data(), mod.size(), decoded));
    // 2 orders of 16 rows, 3 ticks of 882 frames each (tempo 125).
    EXPECT_EQ(decoded.bytes.size(), 2u * 16 * 3 * 882 * 4);
    ASSERT_EQ(decoded.order_timeline.size(), 2u);
    // Each entry pairs the frame where an order begins with the order's number.
    EXPECT_EQ(decoded.order_timeline[1], (std::pair<std::size_t, int>(42336, 1)));
    EXPECT_EQ(decoded.order_count, 2);
    // The boundary frame belongs to the new order: 42335 is the last frame of order 0.
    EXPECT_EQ(decoded.order_at(42335), 0);
    EXPECT_EQ(decoded.order_at(42336), 1);
    std::size_t frame = 0;
    EXPECT_TRUE(decoded.order_start(1, frame));
    EXPECT_EQ(frame, 42336u);
    EXPECT_FALSE(decoded.order_start(2, frame));

    std::vector<std::int16_t> pcm(decoded.bytes.size() / 2);
    // Joins each pair of bytes into a signed sample, low byte first.
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(decoded.bytes[i * 2] | (decoded.bytes[i * 2 + 1] << 8));
    // The 32-byte square played at period p sounds at 3546894.6 / p / 32 Hz. Rows 0-3 of each
    // order: channel 0 (left) alone.
    const double span = 4 * 3 * 882;
    for (auto [start, period] : {std::pair<std::size_t, int>{0, 428}, {42336, 285}}) {
        // A tone changes sign twice a cycle. Period 428 sounds at about 259 Hz, and 10584 frames
        // last 0.24 seconds, so about 124 changes are expected. Period 285 gives about 187.
        double expected = 3546894.6 / period / 32 * 2 * span / 44100;
        EXPECT_NEAR(sign_changes(pcm, start, start + static_cast<std::size_t>(span)), expected,
                    expected * 0.05)
            << period;
        // The left channel carries the near side (0.75), the right the far side (0.25).
        std::int16_t left = 0, right = 0;
        // 2000 frames hold more than eleven cycles of the lower tone, enough to meet its peak on
        // both sides.
        for (std::size_t f = start; f < start + 2000; ++f) {
            left = std::max<std::int16_t>(left, pcm[f * 2]);
            right = std::max<std::int16_t>(right, pcm[f * 2 + 1]);
        }
        // 0x40 * 64 is 4096, so the left peak is 3072 and the right one 1024.
        EXPECT_EQ(left, 0x40 * 64 * 3 / 4);
        EXPECT_EQ(right, 0x40 * 64 / 4);
    }
}

TEST(TrackerModule, BrokenModulesAreRefusedAndCutSamplesKeepWhatIsThere) {
    Bytes mod = fixture("tune.mod");
    // Copies the good module and changes one byte, so each case has a single fault.
    auto with = [&](std::size_t at, BYTE value) {
        Bytes b = mod;
        b[at] = value;
        return b;
    };
    // Byte 950 holds the number of orders, and the table of 128 entries starts at 952. Entry 100
    // lies beyond the two orders played, yet a pattern number too high there still refuses the
    // module. The sample is the last 32 bytes: cutting 20 leaves 12 of them, cutting 32 leaves
    // none, and both files decode.
    struct Case {
        const char* what;
        Bytes bytes;
        bool decodes;
    } cases[] = {
        {"empty", {}, false},
        {"short header", Bytes(mod.begin(), mod.begin() + 1000), false},
        {"unknown tag", with(1081, '?'), false},
        {"no orders", with(950, 0), false},
        {"129 orders", with(950, 129), false},
        {"order names a pattern past the end", with(952 + 100, 60), false},
        {"sample data cut short", Bytes(mod.begin(), mod.end() - 20), true},
        {"sample data missing", Bytes(mod.begin(), mod.end() - 32), true},
    };
    for (const Case& c : cases) {
        audio::DecodedModule decoded;
        EXPECT_EQ(audio::decode_tracker_module(c.bytes.data(), c.bytes.size(), decoded), c.decodes)
            << c.what;
    }
}

} // namespace
} // namespace win
