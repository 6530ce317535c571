// Our DirectSound over the software mixer: the module, the device's and buffers' rules, and what
// the mix makes of buffers (resampling, attenuation, pan, ends, loops, shared samples).
#include "platform/audio/mixer.h"
#include "platform/audio/mixer_api.h"
#include "platform/dsound/dsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace win;

namespace {

// Each test gets a device already at the priority level and a list of the buffers it owns.
// Whatever stands in m_buffers is released once in TearDown, so a test that creates or releases a
// buffer by hand has to keep that list in step.
class DSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer keeps its settings outside the device object, so the reset runs before and
        // after a test to keep a logging switch or an injected failure from reaching the next one.
        reset_dsound();
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_ds, nullptr), DS_OK);
        ASSERT_EQ(m_ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override {
        for (IDirectSoundBuffer* b : m_buffers)
            b->Release();
        // Googletest runs TearDown even after a fatal failure in SetUp, so the device may still be
        // null here.
        if (m_ds)
            m_ds->Release();
        reset_dsound();
    }

    // A buffer filled with the given 16-bit samples (or 8-bit bytes when bits is 8).
    IDirectSoundBuffer* make_buffer(WORD channels, DWORD rate, WORD bits,
                                    const std::vector<std::uint8_t>& bytes) {
        WAVEFORMATEX format;
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = channels;
        format.nSamplesPerSec = rate;
        format.wBitsPerSample = bits;
        // Bytes in one frame over all channels: 2 channels of 16 bits give 2 * 16 / 8 = 4, and the
        // next line then gives 4 * 44100 = 176400 bytes a second.
        format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
        format.nAvgBytesPerSec = format.nBlockAlign * rate;
        DSBUFFERDESC desc;
        desc.dwSize = k_dsbufferdesc_size;
        desc.dwFlags = 0x80EA;
        desc.dwBufferBytes = static_cast<DWORD>(bytes.size());
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        // EXPECT_EQ only records a failure and goes on, so the null pointer has to be caught here
        // before Lock uses it.
        if (!buffer)
            return nullptr;
        void* data = nullptr;
        DWORD size = 0;
        // The lock starts at 0 and spans the whole buffer, so it can't wrap round the end, and the
        // second pointer and size can be null.
        EXPECT_EQ(buffer->Lock(0, desc.dwBufferBytes, &data, &size, nullptr, nullptr, 0), DS_OK);
        std::memcpy(data, bytes.data(), bytes.size());
        EXPECT_EQ(buffer->Unlock(data, size, nullptr, 0), DS_OK);
        // From here TearDown releases the buffer; a test that releases it sooner must also take it
        // off the list.
        m_buffers.push_back(buffer);
        return buffer;
    }

    // Puts the low byte first, as 16-bit PCM is stored: -1000 is 0xFC18 and becomes 0x18, 0xFC.
    static std::vector<std::uint8_t> samples16(const std::vector<std::int16_t>& values) {
        std::vector<std::uint8_t> bytes;
        for (std::int16_t v : values) {
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
        return bytes;
    }

    // Runs the mixer by hand for a number of stereo frames, so time moves on only when a test
    // asks. Frame i is at out[2 * i] on the left and out[2 * i + 1] on the right. The fill of
    // 12345 makes a sample the mixer leaves unwritten differ from silence.
    static std::vector<std::int16_t> pull(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2, 12345);
        audio::mix(out.data(), frames);
        return out;
    }

    // Tests the playing bit alone, so a looping buffer, which has a second bit set, also counts.
    static bool playing(IDirectSoundBuffer* buffer) {
        DWORD status = 0;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    IDirectSound* m_ds = nullptr;
    std::vector<IDirectSoundBuffer*> m_buffers;
};

TEST(DSoundModule, DirectSoundCreateIsBuiltIntoDsoundDll) {
    reset_dsound();
    HMODULE module = LoadLibraryA("DSOUND");
    ASSERT_NE(module, nullptr);
    using Create = HRESULT (*)(const GUID*, IDirectSound**, Unknown*);
    // The entry point is called through the looked-up pointer, so Create must match the signature
    // of DirectSoundCreate exactly.
    auto create = reinterpret_cast<Create>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "DirectSoundCreate")));
    ASSERT_NE(create, nullptr);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(create(nullptr, &ds, nullptr), DS_OK);
    ds->Release();
    FreeLibrary(module);

    set_sound_device_present(false);
    // A non-null dummy, never dereferenced, so that the null check below proves the failing call
    // clears the pointer.
    ds = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    // This test has no fixture to clean up after it, and later ones need the sound device back.
    reset_dsound();
}

TEST_F(DSoundTest, BuffersNeedALevelAndAValidDescription) {
    IDirectSound* fresh = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &fresh, nullptr), DS_OK);
    DSBUFFERDESC primary;
    primary.dwSize = k_dsbufferdesc_size;
    primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* buffer = nullptr;
    // No cooperative level has been set on this device yet, so even the primary buffer is refused.
    EXPECT_EQ(fresh->CreateSoundBuffer(&primary, &buffer, nullptr), DSERR_PRIOLEVELNEEDED);
    // Under the normal level the primary exists but its format cannot be set.
    ASSERT_EQ(fresh->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    ASSERT_EQ(fresh->CreateSoundBuffer(&primary, &buffer, nullptr), DS_OK);
    // The fields agree with each other: 2 channels of 16 bits are 4 bytes a frame, and 4 * 44100 =
    // 176400 bytes a second.
    WAVEFORMATEX output{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    EXPECT_EQ(buffer->SetFormat(&output), DSERR_PRIOLEVELNEEDED);
    buffer->Release();
    fresh->Release();

    // The same description and format on the fixture's device, which has the priority level, so
    // the level alone makes the difference.
    ASSERT_EQ(m_ds->CreateSoundBuffer(&primary, &buffer, nullptr), DS_OK);
    EXPECT_EQ(buffer->SetFormat(&output), DS_OK);
    buffer->Release();

    // Differs from the accepted description only in its size field, so the refusal can come from
    // nothing else.
    DSBUFFERDESC wrong_size = primary;
    wrong_size.dwSize = 24;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&wrong_size, &buffer, nullptr), DSERR_INVALIDPARAM);

    WAVEFORMATEX bad{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 24, 0};
    // The derived fields are made right for 24 bits (1 * 24 / 8 = 3 bytes, 3 * 22050 = 66150), and
    // 300 bytes are 100 whole frames, which leaves the bit depth as the only reason to refuse.
    bad.nBlockAlign = 3;
    bad.nAvgBytesPerSec = 66150;
    DSBUFFERDESC secondary;
    secondary.dwSize = k_dsbufferdesc_size;
    secondary.dwFlags = 0x80EA;
    secondary.dwBufferBytes = 300;
    secondary.lpwfxFormat = &bad;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&secondary, &buffer, nullptr), DSERR_BADFORMAT);
    WAVEFORMATEX good{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    secondary.lpwfxFormat = &good;
    // Two bytes hold one whole frame of this format and are still refused as too small; the
    // injected-failure test below gets a buffer of four.
    secondary.dwBufferBytes = 2;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&secondary, &buffer, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(DSoundTest, VolumePanAndFrequencyKeepTheirRanges) {
    IDirectSoundBuffer* b = make_buffer(1, 22050, 16, samples16({1, 2, 3, 4}));
    ASSERT_NE(b, nullptr);
    // Volume is in hundredths of a decibel from -10000 to 0, so it can only attenuate. Both ends
    // are accepted and one step beyond either is not.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(0), DS_OK);
    EXPECT_EQ(b->SetVolume(-10000), DS_OK);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(-10000), DS_OK);
    // The lowest rate allowed is 100, so 99 is just outside.
    EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(100000), DS_OK);
    DWORD frequency = 0;
    EXPECT_EQ(b->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, 100000u);
    DWORD needed = 0;
    // With no place to write the format, the call reports only the size needed: 2 + 2 + 4 + 4 + 2
    // + 2 + 2 = 18 bytes of fields, without padding.
    EXPECT_EQ(b->GetFormat(nullptr, 0, &needed), DS_OK);
    EXPECT_EQ(needed, 18u);
}

TEST_F(DSoundTest, AOneShotPlaysToItsEndAndStops) {
    // Stereo at the mixer's own rate, so samples should arrive unchanged. Opposite signs on the
    // two sides would show swapped channels.
    IDirectSoundBuffer* b =
        make_buffer(2, 44100, 16, samples16({1000, -1000, 1000, -1000, 1000, -1000, 1000, -1000}));
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(playing(b));
    // Eight samples are four frames, so the last two of the six frames pulled lie past the end.
    std::vector<std::int16_t> out = pull(6);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i * 2], 1000) << i;
        EXPECT_EQ(out[i * 2 + 1], -1000) << i;
    }
    // Frames 4 and 5 take out[8] to out[11]; the first and last of these must be silent.
    EXPECT_EQ(out[8], 0);
    EXPECT_EQ(out[11], 0);
    // Nobody called Stop: mixing past the end is what clears the playing state.
    EXPECT_FALSE(playing(b));
}

TEST_F(DSoundTest, ALoopWrapsAndHalfRateStretchesTime) {
    IDirectSoundBuffer* b = make_buffer(1, 22050, 16, samples16({100, 100, 100, 100}));
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // At half the output rate one pass lasts eight output frames, so twenty cross the end twice.
    // All samples are equal, so neither the resampling nor the wrap may change the value.
    std::vector<std::int16_t> out = pull(20);
    for (std::int16_t v : out)
        EXPECT_EQ(v, 100);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    ASSERT_EQ(b->Stop(), DS_OK);
    // Stop keeps the play position. Twenty output frames used ten source frames, which is two into
    // the third pass, so without this rewind the one-shot would end after four output frames, not
    // eight.
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // Four frames at 22050 Hz last eight output frames.
    out = pull(10);
    // Frame 7 is the last that sounds and frame 8 the first silent one.
    EXPECT_EQ(out[7 * 2], 100);
    EXPECT_EQ(out[8 * 2], 0);
    EXPECT_FALSE(playing(b));
}

TEST_F(DSoundTest, AttenuationPanAndTheWaveOutVolumeScaleTheMix) {
    IDirectSoundBuffer* b =
        make_buffer(1, 44100, 16, samples16(std::vector<std::int16_t>(64, 10000)));
    b->SetVolume(-600); // 10^(-0.3): about half
    b->SetPan(10000);   // right only
    b->Play(0, 0, DSBPLAY_LOOPING);
    std::vector<std::int16_t> out = pull(4);
    EXPECT_EQ(out[0], 0);
    // 10000 * 10^(-0.3) is about 5012; the margin of 2 allows for rounding in the gains.
    EXPECT_NEAR(out[1], 10000 * std::pow(10.0, -0.3), 2);

    HMIXER mixer = nullptr;
    ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
    // The volume is reached in the order the mixer API asks for: the line by its component type,
    // then the line's volume control, then the value by the control's id.
    MIXERLINEA line;
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    ASSERT_EQ(mixerGetLineInfoA(mixer, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), 0u);
    MIXERCONTROLA control;
    MIXERLINECONTROLSA controls;
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    ASSERT_EQ(mixerGetLineControlsA(mixer, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE), 0u);
    // About half of the full 65535, so the sample of about 5012 should fall to about 2506.
    MIXERCONTROLDETAILS_UNSIGNED value{32767};
    MIXERCONTROLDETAILS details;
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    ASSERT_EQ(mixerSetControlDetails(mixer, &details, MIXER_SETCONTROLDETAILSF_VALUE), 0u);
    // Cleared first, so the value compared below must come from the read and not from what was
    // set.
    value.dwValue = 0;
    ASSERT_EQ(mixerGetControlDetailsA(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE), 0u);
    EXPECT_EQ(value.dwValue, 32767u);
    EXPECT_EQ(mixerClose(mixer), 0u);
    // The buffer is still looping, so the new volume has to act on a sound already playing.
    out = pull(4);
    EXPECT_NEAR(out[1], 10000 * std::pow(10.0, -0.3) / 2, 2);
}

TEST_F(DSoundTest, DuplicatesShareSamplesAndPlayOnTheirOwn) {
    IDirectSoundBuffer* b = make_buffer(1, 44100, 8, {128, 128, 128, 128, 128, 128});
    b->SetVolume(-100);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(m_ds->DuplicateSoundBuffer(b, &copy), DS_OK);
    m_buffers.push_back(copy);
    void* original_data = nullptr;
    void* copy_data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(b->Lock(0, 6, &original_data, &size, nullptr, nullptr, 0), DS_OK);
    ASSERT_EQ(copy->Lock(0, 6, &copy_data, &size, nullptr, nullptr, 0), DS_OK);
    // Equal pointers show that the two buffers hold one block of samples, so a write through the
    // copy changes the original too.
    EXPECT_EQ(original_data, copy_data);
    // 8-bit samples are unsigned around 128.
    static_cast<std::uint8_t*>(copy_data)[0] = 128 + 10;
    b->Unlock(original_data, 6, nullptr, 0);
    copy->Unlock(copy_data, 6, nullptr, 0);
    // The original was set to -100 before the duplication; full volume on the copy makes the
    // expected sample exact.
    copy->SetVolume(0);
    ASSERT_EQ(copy->Play(0, 0, 0), DS_OK);
    // Play state belongs to each buffer, even though the samples are shared.
    EXPECT_FALSE(playing(b));
    std::vector<std::int16_t> out = pull(1);
    // The byte 138 is 10 above the middle and is widened to 16 bits as 10 * 256 = 2560, the same
    // on both sides for a mono buffer.
    EXPECT_EQ(out[0], 10 * 256);
    EXPECT_EQ(out[1], 10 * 256);

    // The samples outlive the original.
    b->Release();
    // The original was the first one pushed. Without this erase TearDown would release it a second
    // time.
    m_buffers.erase(m_buffers.begin());
    // Only sample 0 differs from silence and it has been played, so the copy is rewound to hear it
    // again.
    copy->SetCurrentPosition(0);
    copy->Play(0, 0, 0);
    EXPECT_EQ(pull(1)[0], 10 * 256);
}

TEST_F(DSoundTest, InjectedFailuresAndTheCallLog) {
    IDirectSoundBuffer* b = make_buffer(1, 44100, 16, samples16({1, 2}));
    set_dsound_logging(true);
    // The injected result is used up by one call: the first duplication fails with it and the same
    // call then succeeds.
    fail_dsound_call("IDirectSound::DuplicateSoundBuffer", DSERR_ALLOCATED);
    IDirectSoundBuffer* copy = nullptr;
    EXPECT_EQ(m_ds->DuplicateSoundBuffer(b, &copy), DSERR_ALLOCATED);
    ASSERT_EQ(m_ds->DuplicateSoundBuffer(b, &copy), DS_OK);
    m_buffers.push_back(copy);
    copy->SetVolume(-605);
    copy->SetPan(300);
    // The log keeps the argument as decimal text, one entry for each call of that name.
    EXPECT_EQ(dsound_call_details("IDirectSoundBuffer::SetVolume"),
              std::vector<std::string>{"-605"});
    EXPECT_EQ(dsound_call_details("IDirectSoundBuffer::SetPan"), std::vector<std::string>{"300"});
    // The injected failure is logged as well, so both duplications are counted.
    EXPECT_EQ(dsound_call_details("IDirectSound::DuplicateSoundBuffer").size(), 2u);
}

} // namespace
