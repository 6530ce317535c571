// Sound instances: fades per update, pitch, position, the auto-release rule, the effective volume
// and pan the buffer is given, the fatal failed duplication, and a play to the end on SDL's dummy
// audio driver.
#include "framework/services/sound/sound_fixture.h"

#include "platform/backend/backend.h"
#include "platform/win32/message_box.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace lumo_test {
namespace {

using Lumo::DSoundManager;

// The fixture adds one shortcut to SoundTest: write a silent WAV, load it and hand back an
// instance that has not been played. Tests that need base volumes set before the instance exists
// do these steps by hand instead.
class InstanceTest : public SoundTest {
protected:
    // Loads a silent sound and makes an instance of it.
    Lumo::SoundInstance* instance_of(int channels, int rate, int frames) {
        // Each 16-bit sample takes two bytes, so 44100 stereo frames make 176400 bytes. The file
        // is then loaded by its name without the extension.
        write("s.wav", wav(channels, rate, 16, Bytes(frames * channels * 2, 0)));
        m_id = manager().load_sound_file("s");
        // A gtest ASSERT can't be used in a function that returns a value, so a failed load is
        // recorded and the helper goes on.
        EXPECT_GE(m_id, 0);
        return manager().get_sound_instance(m_id);
    }
    // Gives the newest logged argument text for one DirectSound method, or an empty string if no
    // call was logged, so a missing call shows up as a failed comparison. Tests switch logging on
    // before the call they look for.
    static std::string last(const std::string& method) {
        std::vector<std::string> details = win::dsound_call_details(method);
        return details.empty() ? "" : details.back();
    }
    int m_id = -1;
};

// The volume drops to 0 at once and then gains 0.25 per update: 0.25, 0.5, then 0.75 cut back to
// the base of 0.5. Steps of a quarter are exact in binary, which is why plain equality works.
TEST_F(InstanceTest, AFadeInEndsAtTheBaseVolume) {
    Lumo::SoundInstance* s = instance_of(1, 22050, 100);
    s->set_base_volume(0.5);
    s->fade_in(0.25);
    EXPECT_EQ(s->get_volume(), 0.0);
    s->update();
    EXPECT_EQ(s->get_volume(), 0.25);
    s->update();
    EXPECT_EQ(s->get_volume(), 0.5); // not above the base: still fading
    s->update();
    EXPECT_EQ(s->get_volume(), 0.5); // above it: clamped, and the fade ends
    // Logging starts only now, so the log holds just what the fourth update does. An empty log
    // shows that a finished fade no longer touches the buffer.
    win::set_dsound_logging(true);
    s->update();
    EXPECT_TRUE(win::dsound_call_details("IDirectSoundBuffer::SetVolume").empty());
}

TEST_F(InstanceTest, AFadeOutThatStopsClearsAutoRelease) {
    Lumo::SoundInstance* s = instance_of(1, 22050, 22050);
    ASSERT_TRUE(s->play(true, false));
    s->fade_out(true, 0.25, true);
    // From 1.0 the four updates give 0.75, 0.5, 0.25 and 0. Only the fifth, which would go below
    // 0, ends the fade and stops the sound.
    for (int i = 0; i < 4; ++i)
        s->update();
    EXPECT_EQ(s->get_volume(), 0.0); // exactly 0 keeps fading
    EXPECT_TRUE(s->is_playing());
    s->update();
    EXPECT_EQ(s->get_volume(), 0.0);
    EXPECT_FALSE(s->is_playing());
    // The stop cleared auto-release: the instance keeps its channel.
    EXPECT_FALSE(s->is_released());
}

TEST_F(InstanceTest, AFadeOutWithoutStopPlaysOnSilentlyAndIsGivenBackAtItsEnd) {
    Lumo::SoundInstance* s = instance_of(1, 44100, 64);
    ASSERT_TRUE(s->play(false, false));
    s->fade_out(false, 0.25, true);
    win::set_dsound_logging(true);
    // Four updates reach 0 and the fifth ends the fade, but with the first argument of fade_out
    // false the buffer just plays on at -10000, the value used for silence.
    for (int i = 0; i < 5; ++i)
        s->update();
    EXPECT_EQ(last("IDirectSoundBuffer::SetVolume"), "-10000");
    EXPECT_TRUE(s->is_playing());
    EXPECT_FALSE(s->is_released());
    // Pulling past the 64 frames ends the sound. With no update or stop in between, is_released
    // turns true, although play was called without auto-release: the last argument of fade_out had
    // set it.
    pull(128);
    EXPECT_TRUE(s->is_released());
}

TEST_F(InstanceTest, PitchStartsFromTheBaseFrequencyWithinItsLimits) {
    Lumo::SoundInstance* s = instance_of(1, 22050, 100);
    win::set_dsound_logging(true);
    // Steps are semitones, so the rate is the base times 2^(steps/12): 12 doubles 22050 to 44100.
    // For -100 the result would be about 68, which is raised to 100, and for 60 it would be
    // 705600, which is cut to 100000.
    s->adjust_pitch(12);
    EXPECT_EQ(last("IDirectSoundBuffer::SetFrequency"), "44100");
    s->adjust_pitch(12); // no accumulation
    EXPECT_EQ(last("IDirectSoundBuffer::SetFrequency"), "44100");
    s->adjust_pitch(-100);
    EXPECT_EQ(last("IDirectSoundBuffer::SetFrequency"), "100");
    s->adjust_pitch(60);
    EXPECT_EQ(last("IDirectSoundBuffer::SetFrequency"), "100000");
    s->adjust_pitch(0);
    EXPECT_EQ(last("IDirectSoundBuffer::SetFrequency"), "22050");
}

TEST_F(InstanceTest, PositionLengthAndPlayingState) {
    Lumo::SoundInstance* s = instance_of(2, 44100, 44100);
    EXPECT_FLOAT_EQ(s->get_length(), 1.0f);
    EXPECT_FALSE(s->is_playing()); // never played, though the buffer exists
    win::set_dsound_logging(true);
    // The buffer is given bytes, not frames: half of 44100 frames is 22050, at 4 bytes each 88200.
    // The sound lasts exactly one second, so this value fits both seconds and a fraction of the
    // length.
    s->set_position(0.5f);
    EXPECT_EQ(last("IDirectSoundBuffer::SetCurrentPosition"), "88200");
    ASSERT_TRUE(s->play(false, true));
    EXPECT_TRUE(s->is_playing());
    // play stops first, which puts the position back at 0.
    EXPECT_EQ(last("IDirectSoundBuffer::SetCurrentPosition"), "0");
    s->stop();
    EXPECT_FALSE(s->is_playing());
    EXPECT_FALSE(s->is_released()); // stop cleared auto-release
    // After an explicit stop the instance has to be released by hand, even if it was played with
    // auto-release, or it keeps its channel.
    s->release();
    EXPECT_TRUE(s->is_released());
}

TEST_F(InstanceTest, TheBufferGetsTheEffectiveVolumeAndPan) {
    write("s.wav", wav(1, 22050, 16, Bytes(200, 0)));
    int id = manager().load_sound_file("s");
    // Base volume, base pan and manager volume are set before the instance exists, so the first
    // values its buffer is given must already include them: 1.0 * 0.5 * 0.5 = 0.25.
    manager().set_base_volume(id, 0.5);
    manager().set_base_pan(id, -300);
    manager().set_volume(0.5);
    win::set_dsound_logging(true);
    Lumo::SoundInstance* s = manager().get_sound_instance(id);
    EXPECT_EQ(last("IDirectSoundBuffer::SetVolume"),
              std::to_string(DSoundManager::volume_to_db(0.25)));
    s->set_volume(0.5);
    EXPECT_EQ(last("IDirectSoundBuffer::SetVolume"),
              std::to_string(DSoundManager::volume_to_db(0.125)));
    // Volumes multiply but pans add: -300 + 200 = -100. The instance still reports its own 0.5,
    // not the product sent to the buffer.
    s->set_pan(200);
    EXPECT_EQ(last("IDirectSoundBuffer::SetPan"), "-100");
    EXPECT_EQ(s->get_volume(), 0.5);
}

TEST_F(InstanceTest, AFailedDuplicationShowsItsNameInAHeyBoxAndExits) {
    const std::pair<win::HRESULT, const char*> errors[] = {
        {static_cast<win::HRESULT>(0x8878000Au), "DSERR_ALLOCATED"},
        {static_cast<win::HRESULT>(0x8007000Eu), "DSERR_OUTOFMEMORY"},
        {static_cast<win::HRESULT>(0x80070057u), "DSERR_INVALIDPARAM"},
        {static_cast<win::HRESULT>(0x88780032u), "DSERR_INVALIDCALL"},
        {static_cast<win::HRESULT>(0x887800AAu), "DSERR_UNINITIALIZED"},
    };
    write("s.wav", wav(1, 22050, 16, Bytes(200, 0)));
    int id = manager().load_sound_file("s");
    for (const auto& [code, name] : errors) {
        // The statement runs in a child process, so the sink and the forced failure never reach
        // this one and need no reset. Only the exit code and stderr come back, which is why the
        // sink prints the box. The pattern is a regular expression, hence the escaped brackets,
        // and "(nil)" is how glibc prints a null pointer.
        EXPECT_EXIT(
            {
                win::set_message_box_sink([](const win::MessageBoxRequest& box) {
                    std::fprintf(stderr, "[%s] %s type %u owner %p\n", box.caption.c_str(),
                                 box.text.c_str(), box.type, static_cast<void*>(box.owner));
                    // Answers the box as a click on OK would, so the code behind it runs on to its
                    // exit.
                    return win::IDOK;
                });
                win::fail_dsound_call("IDirectSound::DuplicateSoundBuffer", code);
                manager().get_sound_instance(id);
            },
            ::testing::ExitedWithCode(0),
            std::string("\\[Hey\\] ") + name + " type 0 owner \\(nil\\)")
            << name;
    }
    // Any other failure ends the process without a box.
    EXPECT_EXIT(
        {
            win::set_message_box_sink([](const win::MessageBoxRequest&) -> int { std::_Exit(3); });
            win::fail_dsound_call("IDirectSound::DuplicateSoundBuffer", win::E_FAIL);
            manager().get_sound_instance(id);
        },
        ::testing::ExitedWithCode(0), "");
}

// SDL's dummy driver pulls in real time from its own thread, as a sound card would.
TEST_F(InstanceTest, AnInstancePlaysToItsEndOnSdlsDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL picks its driver from the environment when audio starts, so the variable is set before
    // this backend comes into use.
    win::use_backend(&win::sdl_backend());
    {
        Lumo::SoundInstance* s = instance_of(1, 22050, 2205); // 0.1 s
        ASSERT_TRUE(win::audio::output_open());
        ASSERT_TRUE(s->play(false, true));
        // Neither update nor pull is called here: the playing state changes only because the
        // driver's thread consumes the 2205 frames.
        while (s->is_playing())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(s->is_playing());
        EXPECT_TRUE(s->is_released());
        // Destroying the manager is what closes the output, and it happens while the SDL backend
        // is still selected. The backend is put back only afterwards.
        m_manager.reset();
        EXPECT_FALSE(win::audio::output_open());
    }
    win::use_backend(nullptr);
}

} // namespace
} // namespace lumo_test
