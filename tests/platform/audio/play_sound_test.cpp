// One-shot sounds: a WAV file through the mixer, nothing for a missing or broken file.
#include "platform/audio/mixer.h"
#include "platform/audio/play_sound.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// 100 frames of a mono 16-bit square wave at 22050 Hz.
std::string square_wav() {
    std::string b;
    // Appends the low bytes of a value, least significant first, as a RIFF file stores its
    // numbers.
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    b += "RIFF";
    // 100 frames of 2 bytes make 200 bytes of data, and 36 bytes of header follow this size field.
    put(36 + 200, 4);
    b += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    b += "data";
    put(200, 4);
    for (int i = 0; i < 100; ++i)
        put(i % 20 < 10 ? 12000 : static_cast<std::uint16_t>(-12000), 2);
    return b;
}

// Mixing moves the sounds on by this many frames, so each call hears what comes after the last.
// The buffer holds two samples a frame.
int loudest(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    win::audio::mix(out.data(), frames);
    int peak = 0;
    for (std::int16_t sample : out)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

TEST(PlaySound, AFilePlaysOnceThroughTheMixerAndNothingElseDoes) {
    win::testing::Sandbox sandbox;
    sandbox.write_file(sandbox.path("current/media/tone.wav"), square_wav());
    // The file starts like a WAV but has no valid form behind it, so it must be refused by its
    // content.
    sandbox.write_file(sandbox.path("current/media/noise.wav"), "RIFF not a wave at all");
    const win::DWORD flags = win::SND_ASYNC | win::SND_FILENAME;

    EXPECT_FALSE(
        win::PlaySoundA("c:\\windows\\media\\Windows XP Menu Command.wav", nullptr, flags));
    EXPECT_FALSE(win::play_sound_playing());
    EXPECT_FALSE(win::PlaySoundA("media\\noise.wav", nullptr, flags));
    EXPECT_EQ(loudest(64), 0);

    // The file was written as "tone.wav": the name is found whatever its case, under the sandbox's
    // current folder.
    ASSERT_TRUE(win::PlaySoundA("media\\TONE.WAV", nullptr, flags));
    EXPECT_TRUE(win::play_sound_playing());
    EXPECT_GT(loudest(64), 5000);
    loudest(400); // past the end: the sound stops by itself
    EXPECT_FALSE(win::play_sound_playing());
    EXPECT_EQ(loudest(64), 0);

    ASSERT_TRUE(win::PlaySoundA("media\\tone.wav", nullptr, flags));
    win::PlaySoundA(nullptr, nullptr, 0); // stops it
    EXPECT_FALSE(win::play_sound_playing());
    EXPECT_EQ(loudest(64), 0);
}

} // namespace
