// The sound file readers and the decoded-sound cache: WAV rules, the cache file byte for byte and
// its validity, which paths are cached, mu-law, Sun audio and Ogg Vorbis, and damaged files.
#include "framework/services/sound/sound_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

namespace lumo_test {
namespace {

// 2020-01-01 00:00:00 UTC.
constexpr std::time_t k_fixed_time = 1577836800;

class FilesTest : public SoundTest {
protected:
    void set_time(const std::string& name, std::time_t seconds) const {
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native(name).c_str(), times, 0), 0);
    }
    std::string cache_native(const std::string& name) const {
        return m_sandbox->app_data_folder() + "/cached/" + name + ".wav";
    }
    bool cache_folder_exists() const {
        return m_sandbox->exists(m_sandbox->app_data_folder() + "/cached");
    }
    static Bytes fixture(const std::string& name) {
        std::FILE* file =
            std::fopen((std::string(LUMO_FIXTURES_DIR) + "/sounds/" + name).c_str(), "rb");
        Bytes bytes;
        if (!file)
            return bytes;
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(file);
        return bytes;
    }
};

TEST_F(FilesTest, AWavWithoutFmtIsMono22050Hz16Bit) {
    write("w.wav", riff(chunk("data", {1, 2, 3, 4, 5, 6})));
    ASSERT_TRUE(manager().read_cached_wav(4, "w.wav"));
    win::WAVEFORMATEX format = format_of(4);
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(samples_of(4), (Bytes{1, 2, 3, 4, 5, 6}));
}

// An odd-sized chunk is followed by a pad byte, as every standard writer puts it. odd_chunk.wav
// is a fuzzer's: a valid file with an odd LIST chunk that was refused.
TEST_F(FilesTest, AnOddChunkIsFollowedByItsPadByte) {
    const Bytes found = fixture("odd_chunk.wav");
    ASSERT_EQ(found.size(), 132u);
    write("found.wav", found);
    ASSERT_TRUE(manager().read_cached_wav(1, "found.wav"));
    EXPECT_EQ(format_of(1).nSamplesPerSec, 22050u);
    Bytes ramp(64);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(samples_of(1), ramp);

    Bytes odd = chunk("LIST", {'a', 'b', 'c'});
    Bytes rest = chunk("fmt ", fmt_body(1, 2, 44100, 16));
    Bytes data = chunk("data", {1, 2, 3, 4});
    rest.insert(rest.end(), data.begin(), data.end());
    Bytes padded = odd;
    padded.push_back(0);
    padded.insert(padded.end(), rest.begin(), rest.end());
    write("padded.wav", riff(padded));
    EXPECT_TRUE(manager().read_cached_wav(2, "padded.wav"));
    EXPECT_EQ(samples_of(2), (Bytes{1, 2, 3, 4}));
    Bytes unpadded = odd;
    unpadded.insert(unpadded.end(), rest.begin(), rest.end());
    write("unpadded.wav", riff(unpadded));
    EXPECT_FALSE(manager().read_cached_wav(3, "unpadded.wav"));
    EXPECT_EQ(manager().sound_buffer(3), nullptr);
}

// The cache's writer has always put its odd "dep " chunk (a source name of odd length) and its
// one-byte "xor " chunk out without a pad: its files keep reading, told by name and size.
TEST_F(FilesTest, CacheFilesWithTheirUnpaddedChunksKeepReading) {
    write("snd1.au", au(2, 8000, 1, {0x00, 0x7F, 0x80, 0xFF}));
    ASSERT_TRUE(manager().read_au(6, "snd1.au"));
    ASSERT_TRUE(manager().write_cached_wav(6, "odd_name.wav", "snd1.au"));
    const Bytes cache = read(native("odd_name.wav"));
    ASSERT_GT(cache.size(), 44u);
    EXPECT_EQ(cache[40], 17); // the "dep " chunk's size: odd, and no pad follows
    EXPECT_EQ(std::string(cache.begin() + 36 + 8 + 17, cache.begin() + 36 + 8 + 17 + 4), "xor ");
    ASSERT_TRUE(manager().read_cached_wav(7, "odd_name.wav"));
    EXPECT_EQ(samples_of(7), (Bytes{0x80, 0xFF, 0x00, 0x7F}));
}

TEST_F(FilesTest, FormatsTheBuffersCannotTakeFail) {
    struct Case {
        int tag, channels, rate, bits;
        bool loads;
    } cases[] = {{1, 1, 22050, 16, true},       {1, 2, 8000, 8, true},    {3, 1, 22050, 16, false},
                 {0xFFFE, 2, 44100, 16, false}, {1, 0, 22050, 16, false}, {1, 1, 0, 16, false},
                 {1, 1, 22050, 24, false},      {1, 1, 22050, 0, false}};
    for (const Case& c : cases) {
        Bytes chunks = chunk("fmt ", fmt_body(c.tag, c.channels, c.rate, c.bits));
        Bytes data = chunk("data", Bytes(16, 0));
        chunks.insert(chunks.end(), data.begin(), data.end());
        write("f.wav", riff(chunks));
        EXPECT_EQ(manager().read_cached_wav(3, "f.wav"), c.loads)
            << c.tag << " " << c.channels << " " << c.rate << " " << c.bits;
        manager().release_sound(3);
    }
}

TEST_F(FilesTest, ADataChunkLargerThanTheFileFailsBeforeAnythingIsMade) {
    Bytes chunks = chunk("fmt ", fmt_body(1, 1, 22050, 16));
    Bytes data;
    put_text(data, "data");
    put32(data, 0x7FFFFFF0);
    put32(data, 0);
    chunks.insert(chunks.end(), data.begin(), data.end());
    write("huge.wav", riff(chunks));
    manager();
    win::set_dsound_logging(true);
    EXPECT_FALSE(manager().read_cached_wav(3, "huge.wav"));
    EXPECT_TRUE(win::dsound_call_details("IDirectSound::CreateSoundBuffer").empty());
}

// The cache of "snd" decoded from "snd.au": 8000 Hz mono 8-bit, four samples, source time
// 2020-01-01.
const Bytes k_cache_fixture = {
    0x52, 0x49, 0x46, 0x46, 0x28, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, // RIFF, d + 36, WAVE
    0x66, 0x6D, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00,                         // "fmt ", 16
    0x01, 0x00, 0x01, 0x00, 0x40, 0x1F, 0x00, 0x00,                         // PCM, 1, 8000
    0x40, 0x1F, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00,                         // 8000, 1, 8
    0x64, 0x65, 0x70, 0x20, 0x10, 0x00, 0x00, 0x00, 0x06, 0x00,             // "dep ", 16, 6
    0x73, 0x6E, 0x64, 0x2E, 0x61, 0x75,                                     // "snd.au"
    0x00, 0x00, 0x05, 0x69, 0x36, 0xC0, 0xD5, 0x01,                         // FILETIME
    0x78, 0x6F, 0x72, 0x20, 0x01, 0x00, 0x00, 0x00, 0x5A,                   // "xor ", 1, 0x5A
    0x64, 0x61, 0x74, 0x61, 0x04, 0x00, 0x00, 0x00,                         // "data", 4
    0xDA, 0xA5, 0x5A, 0x25};                                                // samples ^ 0x5A

TEST_F(FilesTest, TheCacheFileMatchesItsLayoutAndReadsBackExactly) {
    // Signed 8-bit Sun audio becomes unsigned 8-bit samples.
    write("snd.au", au(2, 8000, 1, {0x00, 0x7F, 0x80, 0xFF}));
    set_time("snd.au", k_fixed_time);
    ASSERT_TRUE(manager().load_sound(5, "snd"));
    const Bytes decoded = {0x80, 0xFF, 0x00, 0x7F};
    EXPECT_EQ(read(cache_native("snd")), k_cache_fixture);
    // The buffer the cache was written from holds the plain samples.
    EXPECT_EQ(samples_of(5), decoded);

    // The next load reads the cache, not the source (whose bytes changed, not its time).
    write("snd.au", au(2, 8000, 1, {0x10, 0x10, 0x10, 0x10}));
    set_time("snd.au", k_fixed_time);
    manager().release_sound(5);
    ASSERT_TRUE(manager().load_sound(5, "snd"));
    EXPECT_EQ(samples_of(5), decoded);
    win::WAVEFORMATEX format = format_of(5);
    EXPECT_EQ(format.nSamplesPerSec, 8000u);
    EXPECT_EQ(format.wBitsPerSample, 8);

    // A new time on the source decodes it again and rewrites the cache.
    set_time("snd.au", k_fixed_time + 60);
    ASSERT_TRUE(manager().load_sound(5, "snd"));
    EXPECT_EQ(samples_of(5), (Bytes{0x90, 0x90, 0x90, 0x90}));
    Bytes rewritten = read(cache_native("snd"));
    ASSERT_EQ(rewritten.size(), k_cache_fixture.size());
    win::FILETIME later = win::filetime_from_unix(k_fixed_time + 60, 0);
    EXPECT_EQ(rewritten[52] | rewritten[53] << 8 | rewritten[54] << 16 |
                  static_cast<std::uint32_t>(rewritten[55]) << 24,
              later.dwLowDateTime);
}

TEST_F(FilesTest, SoundsShorterThanTheSmallestBufferLoadPlayAndRoundTripThroughTheCache) {
    for (std::size_t n : {0, 1, 2, 3}) {
        SCOPED_TRACE(n);
        const std::string name = "tiny" + std::to_string(n);
        // Signed 8-bit Sun audio, 44100 Hz mono: one output frame per sample.
        write(name + ".au", au(2, 44100, 1, Bytes(n, 0x40)));
        set_time(name + ".au", k_fixed_time);
        ASSERT_TRUE(manager().load_sound(1, name));
        const Bytes samples(n, 0xC0);
        EXPECT_EQ(manager().data_size(1), n);
        EXPECT_EQ(samples_of(1), samples);
        EXPECT_FLOAT_EQ(manager().get_sound_length(1), static_cast<float>(n) / 44100.0f);
        // The cache holds the sound's own bytes, no padding.
        const Bytes cache = read(cache_native(name));
        ASSERT_GE(cache.size(), n + 4);
        EXPECT_EQ(cache[cache.size() - n - 4], n);
        for (std::size_t i = cache.size() - n; i < cache.size(); ++i)
            EXPECT_EQ(cache[i], 0xC0 ^ 0x5A);

        // It plays its samples, then silence, and ends.
        Lumo::SoundInstance* instance = manager().get_sound_instance(1);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->play(false, false));
        const std::vector<std::int16_t> out = pull(8);
        for (std::size_t frame = 0; frame < 8; ++frame) {
            if (frame < n)
                EXPECT_GT(out[frame * 2], 0) << frame;
            else
                EXPECT_EQ(out[frame * 2], 0) << frame;
        }
        EXPECT_FALSE(instance->is_playing());
        instance->release();

        // The next load reads the cache (the source's bytes changed, not its time).
        write(name + ".au", au(2, 44100, 1, Bytes(n, 0x10)));
        set_time(name + ".au", k_fixed_time);
        manager().release_sound(1);
        ASSERT_TRUE(manager().load_sound(1, name));
        EXPECT_EQ(manager().data_size(1), n);
        EXPECT_EQ(samples_of(1), samples);
        manager().release_sound(1);
    }
}

TEST_F(FilesTest, CacheValidityFollowsTheSourceOnDisk) {
    write("snd.au", au(2, 8000, 1, {1, 2, 3, 4}));
    ASSERT_TRUE(manager().read_au(6, "snd.au"));
    // A source that is not on disk (only in the archive) stores a zero time and stays valid.
    ASSERT_TRUE(manager().write_cached_wav(6, "archived.wav", "only_in_archive.ogg"));
    EXPECT_TRUE(manager().read_cached_wav(7, "archived.wav"));
    // Once a file appears at that path, its time no longer matches.
    write("only_in_archive.ogg", {0});
    EXPECT_FALSE(manager().read_cached_wav(8, "archived.wav"));
    // A source path over 255 bytes is cut when read, so it never validates.
    std::string long_path(300, 'x');
    ASSERT_TRUE(manager().write_cached_wav(6, "long.wav", long_path));
    EXPECT_FALSE(manager().read_cached_wav(9, "long.wav"));
    EXPECT_FALSE(manager().write_cached_wav(6, "", "snd.au"));
    EXPECT_FALSE(manager().write_cached_wav(10, "none.wav", "snd.au")); // no sound in id 10
}

TEST_F(FilesTest, SomePathsAreNeverCached) {
    m_sandbox->write_file(native("sub/keep"), "");
    write("ab.au", au(2, 8000, 1, {1, 2, 3, 4}));
    write("snd.au", au(2, 8000, 1, {1, 2, 3, 4}));
    // Absolute paths, drive paths, short paths and paths that climb out of the cache folder.
    for (const std::string& path :
         {native("snd"), std::string("\\snd"), std::string("c:snd"), std::string("ab"),
          std::string("sub\\..\\snd"), std::string("sub/../snd")})
        manager().load_sound(1, path);
    EXPECT_FALSE(cache_folder_exists());
    EXPECT_TRUE(manager().load_sound(1, "sub\\..\\snd"));
    // A path that may be cached makes the folder even when nothing loads.
    EXPECT_FALSE(manager().load_sound(1, "missing"));
    EXPECT_TRUE(cache_folder_exists());
}

TEST_F(FilesTest, MuLawExpandsBySegment) {
    write("m.au", au(1, 8000, 1, {0xFF, 0x7F, 0xF0, 0x70, 0x81, 0x01, 0x80, 0x00, 0xE0}));
    ASSERT_TRUE(manager().read_au(2, "m.au"));
    Bytes bytes = samples_of(2);
    ASSERT_EQ(bytes.size(), 18u);
    std::vector<int> samples;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
    // 0x80 and 0x00 continue the segment of their neighbours.
    EXPECT_EQ(samples, (std::vector<int>{0, 0, 120, -120, 30592, -30592, 31616, -31616,
                                         ((0xEF - 0xE0) * 4 + 0x20) * 4}));
    win::WAVEFORMATEX format = format_of(2);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nSamplesPerSec, 8000u);
}

TEST_F(FilesTest, SunAudioFailures) {
    write("linear16.au", au(3, 8000, 1, {1, 2, 3, 4}));
    EXPECT_FALSE(manager().read_au(1, "linear16.au"));
    Bytes wrong = au(2, 8000, 1, {1, 2, 3, 4});
    wrong[0] = 'x';
    write("wrong.au", wrong);
    EXPECT_FALSE(manager().read_au(1, "wrong.au"));
    Bytes too_long = au(2, 8000, 1, {1, 2, 3, 4});
    too_long[11] = 5; // five bytes claimed, four there
    write("long.au", too_long);
    EXPECT_FALSE(manager().read_au(1, "long.au"));
    Bytes far = au(2, 8000, 1, {1, 2, 3, 4});
    far[4] = 0x7F; // the data offset past the end
    write("far.au", far);
    EXPECT_FALSE(manager().read_au(1, "far.au"));
    EXPECT_EQ(manager().sound_buffer(1), nullptr);
}

TEST_F(FilesTest, OggDecodesToItsLengthChannelsAndRate) {
    struct Case {
        const char* name;
        int channels;
        unsigned rate;
        std::uint32_t frames;
    } cases[] = {{"tone_mono.ogg", 1, 22050, 4410}, {"tone_stereo.ogg", 2, 44100, 22050}};
    for (const Case& c : cases) {
        write(c.name, fixture(c.name));
        ASSERT_TRUE(manager().load_ogg(3, c.name)) << c.name;
        EXPECT_EQ(manager().data_size(3), c.frames * c.channels * 2) << c.name;
        win::WAVEFORMATEX format = format_of(3);
        EXPECT_EQ(format.nChannels, c.channels);
        EXPECT_EQ(format.nSamplesPerSec, c.rate);
        EXPECT_EQ(format.wBitsPerSample, 16);
        Bytes samples = samples_of(3);
        EXPECT_NE(std::count(samples.begin(), samples.end(), 0), static_cast<long>(samples.size()));
        manager().release_sound(3);
    }
    // Through load_sound, the decoded Ogg is cached and read back the same.
    write("tone.ogg", fixture("tone_mono.ogg"));
    ASSERT_TRUE(manager().load_sound(4, "tone"));
    Bytes decoded = samples_of(4);
    ASSERT_TRUE(m_sandbox->exists(cache_native("tone")));
    ASSERT_TRUE(manager().read_cached_wav(5, cache_native("tone")));
    EXPECT_EQ(samples_of(5), decoded);
}

TEST_F(FilesTest, AnOggThatEndsBeforeItsLengthFails) {
    Bytes whole = fixture("tone_stereo.ogg");
    ASSERT_FALSE(whole.empty());
    // Pages cut out of the middle: the last page still announces the whole length.
    Bytes gap(whole.begin(), whole.begin() + whole.size() / 2);
    gap.insert(gap.end(), whole.end() - whole.size() / 4, whole.end());
    write("gap.ogg", gap);
    EXPECT_FALSE(manager().load_ogg(3, "gap.ogg"));
    Bytes cut(whole.begin(), whole.begin() + whole.size() / 3);
    write("cut.ogg", cut);
    EXPECT_FALSE(manager().load_ogg(3, "cut.ogg"));
    EXPECT_EQ(manager().sound_buffer(3), nullptr);
}

TEST_F(FilesTest, TruncatedAndRandomBytesFailCleanly) {
    write("snd.au", au(1, 8000, 1, Bytes(64, 0x33)));
    ASSERT_TRUE(manager().load_sound(1, "snd"));
    struct Source {
        std::string name;
        Bytes bytes;
        bool (Lumo::DSoundManager::*reader)(int, const std::string&);
        bool every_prefix_fails;
    };
    std::vector<Source> sources = {
        {"f.wav", wav(2, 22050, 16, Bytes(64, 7)), &Lumo::DSoundManager::read_cached_wav, true},
        {"c.wav", read(cache_native("snd")), &Lumo::DSoundManager::read_cached_wav, true},
        {"f.au", au(1, 8000, 1, Bytes(64, 0x55)), &Lumo::DSoundManager::read_au, true},
        {"f.ogg", fixture("tone_mono.ogg"), &Lumo::DSoundManager::load_ogg, false},
    };
    std::mt19937 random(7);
    for (const Source& source : sources) {
        ASSERT_FALSE(source.bytes.empty()) << source.name;
        std::size_t step = source.bytes.size() > 400 ? source.bytes.size() / 97 : 1;
        for (std::size_t length = 0; length < source.bytes.size(); length += step) {
            write(source.name, Bytes(source.bytes.begin(), source.bytes.begin() + length));
            bool loaded = (manager().*source.reader)(2, source.name);
            if (source.every_prefix_fails) {
                EXPECT_FALSE(loaded) << source.name << " cut to " << length;
            }
            manager().release_sound(2);
        }
        for (int round = 0; round < 60; ++round) {
            Bytes damaged = source.bytes;
            for (int flips = 0; flips < 4; ++flips)
                damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
            write(source.name, damaged);
            (manager().*source.reader)(2, source.name);
            manager().release_sound(2);
        }
        Bytes noise(200);
        for (std::uint8_t& b : noise)
            b = static_cast<std::uint8_t>(random());
        write(source.name, noise);
        EXPECT_FALSE((manager().*source.reader)(2, source.name)) << source.name;
    }
}

} // namespace
} // namespace lumo_test
