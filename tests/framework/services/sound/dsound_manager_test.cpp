// The sound manager: attenuation, the id table, channels and the sweep, volumes, the device
// steps and the silent manager without a device.
#include "framework/services/sound/sound_fixture.h"

#include "platform/sys/virtual_clock.h"

#include <cmath>
#include <thread>

namespace lumo_test {
namespace {

using Lumo::DSoundManager;

// The curve is 2333 * (log10(1 + 9 * volume) - 1), cut toward zero. For 0.5 that is 2333 *
// (0.74036 - 1) = -605.7, so -605. Volume 1.0 gives 0, and 2.0 is not capped but gives a gain of
// 650. At 0.043 the result of about -2001.5 lies below -2000 and becomes -10000, as do zero and
// negative volumes.
TEST(VolumeToDb, Table) {
    struct Case {
        double volume;
        std::int32_t db;
    } cases[] = {{1.0, 0},      {0.75, -258},   {0.5, -605},    {0.25, -1138},
                 {0.1, -1682},  {0.05, -1956},  {0.045, -1988}, {0.043, -10000},
                 {0.0, -10000}, {-0.5, -10000}, {2.0, 650}};
    for (const Case& c : cases)
        EXPECT_EQ(DSoundManager::volume_to_db(c.volume), c.db) << c.volume;
    // Exactly -2000 stays (an attenuation of -2000.5 truncates to it); only values below it
    // become silence.
    auto volume_for = [](double attenuation) {
        // The same curve solved for the volume, so that a test can aim at an attenuation; -2000.5
        // needs a volume of about 0.0432.
        return (std::pow(10.0, 1.0 + attenuation / 2333.0) - 1.0) / 9.0;
    };
    // Both targets lie halfway between whole numbers, so small rounding errors in the powers and
    // logarithms can't tip the truncated result to a neighbour.
    EXPECT_EQ(DSoundManager::volume_to_db(volume_for(-2000.5)), -2000);
    EXPECT_EQ(DSoundManager::volume_to_db(volume_for(-2001.5)), -10000);
}

// Adds a writer of very short sounds to SoundTest. The manager itself comes from manager(), which
// builds it on first use; tests that examine construction therefore set up logging or failures
// before that call.
class ManagerTest : public SoundTest {
protected:
    // A short 16-bit mono WAV of `frames` frames.
    void write_wav(const std::string& name, int frames = 8) {
        // Two bytes per frame, so the default of 8 frames is 16 bytes of sample data, or about
        // 0.36 ms at 22050 Hz.
        write(name + ".wav", wav(1, 22050, 16, Bytes(frames * 2, 0x10)));
    }
};

TEST_F(ManagerTest, ConstructionSetsThePriorityLevelAndThePrimaryFormat) {
    win::set_dsound_logging(true);
    manager();
    EXPECT_TRUE(manager().initialized());
    // In DirectSound 2 is the priority level and 1 the normal one. Priority is needed to set the
    // primary buffer's format.
    EXPECT_EQ(win::dsound_call_details("IDirectSound::SetCooperativeLevel"),
              std::vector<std::string>{"2"});
    // Flag 0x1 asks for the primary buffer, whose size DirectSound requires to be given as 0.
    EXPECT_EQ(win::dsound_call_details("IDirectSound::CreateSoundBuffer"),
              std::vector<std::string>{"flags 0x1 bytes 0"});
    EXPECT_EQ(win::dsound_call_details("IDirectSoundBuffer::SetFormat").size(), 1u);
    EXPECT_EQ(manager().cache_folder(), m_sandbox->app_data_folder() + "/cached");

    // When priority is refused, normal is set and no primary buffer is made.
    m_manager.reset();
    // Drops the first manager's calls, so that the log shows only the refused attempt at 2
    // followed by the fallback to 1.
    win::clear_dsound_calls();
    win::fail_dsound_call("IDirectSound::SetCooperativeLevel", win::DSERR_PRIOLEVELNEEDED);
    manager();
    EXPECT_EQ(win::dsound_call_details("IDirectSound::SetCooperativeLevel"),
              (std::vector<std::string>{"2", "1"}));
    EXPECT_TRUE(win::dsound_call_details("IDirectSound::CreateSoundBuffer").empty());
}

// The table has ids 0 to 255, filled from both ends: load_sound_file hands out 255, 254 and so on,
// while get_free_sound_id searches upwards from 0. Ids picked by a caller thus stay apart from ids
// given to paths until the table fills up.
TEST_F(ManagerTest, NewPathsTakeIdsFromTheTopAndFreeIdsCountFromTheBottom) {
    write_wav("a");
    write_wav("b");
    EXPECT_EQ(manager().get_free_sound_id(), 0);
    EXPECT_EQ(manager().load_sound_file("a"), 255);
    EXPECT_EQ(manager().load_sound_file("b"), 254);
    // Asking for a free id does not reserve it: 0 is given again until something is loaded there.
    EXPECT_EQ(manager().get_free_sound_id(), 0);
    // load_sound does not look for the path elsewhere, so "a" now occupies both 0 and 255 and the
    // count becomes 3.
    ASSERT_TRUE(manager().load_sound(0, "a"));
    EXPECT_EQ(manager().get_free_sound_id(), 1);
    EXPECT_EQ(manager().get_num_sounds(), 3);
    EXPECT_EQ(manager().get_sound_file_name(254), "b");
    EXPECT_EQ(manager().get_sound_file_name(256), "");
    EXPECT_EQ(manager().get_sound_file_name(-1), "");
    // The length is in seconds: 8 / 22050 is about 0.00036. An id with nothing loaded gives 0.
    EXPECT_NEAR(manager().get_sound_length(255), 8 / 22050.0, 1e-7);
    EXPECT_EQ(manager().get_sound_length(3), 0);
}

TEST_F(ManagerTest, APathLoadsOnceAndReleasesKeepOrDropItsName) {
    write_wav("a");
    write_wav("b");
    win::set_dsound_logging(true);
    ASSERT_EQ(manager().load_sound_file("a"), 255);
    ASSERT_EQ(manager().load_sound_file("b"), 254);
    win::clear_dsound_calls();
    // The path is found by name, so the same id comes back and no second buffer is created.
    EXPECT_EQ(manager().load_sound_file("a"), 255);
    EXPECT_TRUE(win::dsound_call_details("IDirectSound::CreateSoundBuffer").empty());

    // release_sounds keeps the names: the old id comes back, but holds nothing to play.
    manager().release_sounds();
    EXPECT_EQ(manager().get_num_sounds(), 0);
    // A remembered name is enough for load_sound_file to return its id without reading the file.
    // After release_sounds, only load_sound with an explicit id fills the slot again.
    EXPECT_EQ(manager().load_sound_file("a"), 255);
    EXPECT_EQ(manager().get_sound_instance(255), nullptr);

    // release_sound drops the name: the path is loaded again.
    ASSERT_TRUE(manager().load_sound(255, "a"));
    manager().release_sound(255);
    EXPECT_EQ(manager().get_sound_file_name(255), "");
    // The log still holds the buffer made by the load_sound call above; without clearing it the
    // count below would be 2.
    win::clear_dsound_calls();
    EXPECT_EQ(manager().load_sound_file("a"), 255);
    EXPECT_EQ(win::dsound_call_details("IDirectSound::CreateSoundBuffer").size(), 1u);
    EXPECT_NE(manager().get_sound_instance(255), nullptr);
}

// The first attempt returns -1 but leaves the name on 255, so the second finds it there and
// returns 255 without loading anything. An id of 0 or more therefore does not prove that there is
// a buffer behind it.
TEST_F(ManagerTest, AFailedLoadKeepsItsNameOnTheIdTried) {
    EXPECT_EQ(manager().load_sound_file("missing"), -1);
    EXPECT_EQ(manager().get_sound_file_name(255), "missing");
    EXPECT_EQ(manager().load_sound_file("missing"), 255);
    EXPECT_EQ(manager().sound_buffer(255), nullptr);
    EXPECT_FALSE(manager().load_sound(256, "missing"));
    EXPECT_FALSE(manager().load_sound(-1, "missing"));
}

TEST_F(ManagerTest, WithoutADeviceEveryNewPathLandsOn255AndInstancesAreSilent) {
    // Each pass takes away one thing only: first the window is null while a device is present,
    // then the window is given but the device is gone.
    for (bool window_given : {false, true}) {
        m_manager.reset();
        win::set_sound_device_present(window_given ? false : true);
        // Built directly, because the window has to differ between the two passes.
        m_manager = std::make_unique<DSoundManager>(window_given ? window() : nullptr, false);
        EXPECT_FALSE(manager().initialized());
        EXPECT_EQ(manager().load_sound_file("one"), 255);
        // Without a device nothing is entered in the table, so 255 is still the first free id from
        // the top for the second path too.
        EXPECT_EQ(manager().load_sound_file("two"), 255);
        EXPECT_EQ(manager().get_sound_file_name(255), "");
        // Id 7 was never loaded, and still an instance comes back. Null is kept for a manager that
        // has a device, so callers without sound can go on using what they get.
        Lumo::SoundInstance* instance = manager().get_sound_instance(7);
        ASSERT_NE(instance, nullptr);
        EXPECT_FALSE(instance->play(false, true));
        EXPECT_FALSE(instance->is_playing());
        EXPECT_EQ(instance->get_length(), 0);
        manager().set_cooperation(window(), 0);
        // Played with auto-release, a silent instance is given back at once.
        EXPECT_TRUE(instance->is_released());
    }
    // The module missing is the same as no device.
    m_manager.reset();
    // The order matters: the old manager is gone before the library is freed, and the module is
    // removed before it is looked up again, so the next manager() starts from a failed lookup.
    win::reset_dsound();
    win::FreeLibrary(Lumo::g_dsound_module);
    win::remove_module("dsound.dll");
    Lumo::g_dsound_module = win::LoadLibraryA("dsound.dll");
    EXPECT_FALSE(manager().initialized());
}

TEST_F(ManagerTest, ThirtyTwoChannelsThenNull) {
    write_wav("a", 64);
    int id = manager().load_sound_file("a");
    std::vector<Lumo::SoundInstance*> instances;
    for (int i = 0; i < 32; ++i) {
        Lumo::SoundInstance* instance = manager().get_sound_instance(id);
        ASSERT_NE(instance, nullptr) << i;
        instance->play(true, false);
        instances.push_back(instance);
    }
    // With all 32 channels held, the next request gives null rather than taking a channel from a
    // playing sound.
    EXPECT_EQ(manager().get_sound_instance(id), nullptr);
    int total = 0, free = 0, playing = 0;
    // Stopping ends the sound but keeps the channel: playing falls to 31 while free stays at 0.
    instances[3]->stop();
    manager().get_channel_stats(total, free, playing);
    EXPECT_EQ(total, 32);
    EXPECT_EQ(free, 0);
    EXPECT_EQ(playing, 31);
    // A released instance's channel is taken back.
    instances[5]->release();
    // Released channels are counted as free right away, before another request for an instance
    // takes them back.
    manager().get_channel_stats(total, free, playing);
    EXPECT_EQ(free, 1);
    EXPECT_EQ(playing, 30);
    EXPECT_NE(manager().get_sound_instance(id), nullptr);
    EXPECT_EQ(manager().get_sound_instance(id), nullptr);
    // This gives up every channel, including those whose sounds are still playing, so all 32
    // become free.
    manager().release_channels();
    manager().get_channel_stats(total, free, playing);
    EXPECT_EQ(free, 32);
}

TEST_F(ManagerTest, AFinishedAutoReleaseChannelIsReusedAtOnce) {
    write_wav("a", 4);
    int id = manager().load_sound_file("a");
    std::vector<Lumo::SoundInstance*> all;
    // The instances are held but not played. Only the one played below with auto-release can come
    // free, so exactly one more request succeeds.
    for (int i = 0; i < 32; ++i)
        all.push_back(manager().get_sound_instance(id));
    ASSERT_NE(all.back(), nullptr);
    all[7]->play(false, true);
    pull(64); // it reaches its end
    EXPECT_FALSE(all[7]->is_playing());
    // Found released while looking for a free channel, within the second after the sweep.
    EXPECT_NE(manager().get_sound_instance(id), nullptr);
    EXPECT_EQ(manager().get_sound_instance(id), nullptr);
}

TEST_F(ManagerTest, TheSweepRunsAtMostOncePerSecond) {
    write_wav("a", 4);
    int id = manager().load_sound_file("a");
    // The first allocation sweeps: the last sweep tick starts at 0.
    std::vector<Lumo::SoundInstance*> all;
    for (int i = 0; i < 32; ++i)
        all.push_back(manager().get_sound_instance(id));
    for (int i : {0, 1, 2})
        all[i]->release();
    // Switched on after the setup, so the count of buffer releases starts at 0.
    win::set_dsound_logging(true);
    auto deleted = [] { return win::dsound_call_details("IDirectSoundBuffer::Release").size(); };
    win::headless::advance_virtual_time_ms(500);
    // No sweep yet: only channel 0, where the walk stops, is taken back.
    EXPECT_NE(manager().get_sound_instance(id), nullptr);
    EXPECT_EQ(deleted(), 1u);
    // 500 + 501 makes 1001 ms since the first allocation's sweep, just over the limit. The count
    // goes from 1 to 3 because the sweep drops channels 1 and 2 together.
    win::headless::advance_virtual_time_ms(501);
    // Over a second: the sweep takes back 1 and 2 before the walk stops at 1.
    EXPECT_NE(manager().get_sound_instance(id), nullptr);
    EXPECT_EQ(deleted(), 3u);
    int total = 0, free = 0, playing = 0;
    manager().get_channel_stats(total, free, playing);
    // Channels 0 and 1 hold the two new instances, which leaves channel 2 as the only free one.
    EXPECT_EQ(free, 1);
}

TEST_F(ManagerTest, StopAllSoundsKeepsTheAutoReleaseFlags) {
    write_wav("a", 64);
    int id = manager().load_sound_file("a");
    Lumo::SoundInstance* kept = manager().get_sound_instance(id);
    Lumo::SoundInstance* plain = manager().get_sound_instance(id);
    kept->play(true, true);
    plain->play(true, false);
    // Unlike an instance's own stop, this leaves auto-release set, so the first sound gives back
    // its channel as soon as it is silent. The second was played without it and keeps its channel.
    manager().stop_all_sounds();
    EXPECT_FALSE(kept->is_playing());
    EXPECT_TRUE(kept->is_released());
    EXPECT_FALSE(plain->is_released());
}

TEST_F(ManagerTest, VolumesReachEveryInstanceAndTheWaveOut) {
    write_wav("a", 64);
    int id = manager().load_sound_file("a");
    EXPECT_TRUE(manager().set_base_volume(id, 0.5));
    EXPECT_TRUE(manager().set_base_pan(id, -300));
    // Ids outside 0 to 255 are refused with false.
    EXPECT_FALSE(manager().set_base_volume(256, 0.5));
    EXPECT_FALSE(manager().set_base_pan(-1, 0));
    win::set_dsound_logging(true);
    Lumo::SoundInstance* instance = manager().get_sound_instance(id);
    EXPECT_EQ(win::dsound_call_details("IDirectSoundBuffer::SetPan").back(), "-300");
    EXPECT_EQ(win::dsound_call_details("IDirectSoundBuffer::SetVolume").back(), "-605");
    instance->set_volume(0.5);
    // The instance already exists, so the manager has to pass its volume on to the buffer: 0.5 *
    // 0.5 * 0.5 = 0.125.
    manager().set_volume(0.5);
    EXPECT_EQ(win::dsound_call_details("IDirectSoundBuffer::SetVolume").back(),
              std::to_string(DSoundManager::volume_to_db(0.125)));

    // The master volume is held by the output as a 16-bit value: 0.5 * 65535 = 32767.5, cut to
    // 32767. Read back it is slightly below 0.5, while 1.0 comes back exactly.
    manager().set_master_volume(0.5);
    EXPECT_EQ(win::audio::output_volume(), 32767u);
    EXPECT_NEAR(manager().get_master_volume(), 32767 / 65535.0, 1e-12);
    manager().set_master_volume(1.0);
    EXPECT_EQ(manager().get_master_volume(), 1.0);
}

TEST_F(ManagerTest, FadeRecordsKeepTheFirstAndTheCacheFolderCanBeReplaced) {
    // True is returned for an id within the table, even when a fade is already recorded for it;
    // 256 is refused.
    EXPECT_TRUE(manager().record_sound_fade(3, true, 0.25));
    EXPECT_TRUE(manager().record_sound_fade(3, false, 0.5));
    EXPECT_FALSE(manager().record_sound_fade(256, true, 0.25));
    manager().set_cache_folder("elsewhere");
    EXPECT_EQ(manager().cache_folder(), "elsewhere");
    manager().reserved();
}

TEST_F(ManagerTest, LoadingThreadsAndTheMainThreadShareTheTable) {
    for (int i = 0; i < 8; ++i)
        write_wav("t" + std::to_string(i));
    // Builds the manager before the thread starts, so that the two threads don't both trigger its
    // first use.
    manager();
    std::thread loader([this] {
        for (int i = 0; i < 4; ++i) {
            // Finding an id and loading into it are two separate steps. That works here because
            // only this thread takes ids from the bottom, while the main thread's paths are placed
            // from the top; two threads doing this could be given the same id.
            int id = manager().get_free_sound_id();
            manager().load_sound(id, "t" + std::to_string(i));
        }
    });
    for (int i = 4; i < 8; ++i)
        manager().load_sound_file("t" + std::to_string(i));
    // The count is read only after the loader has ended: four sounds from each thread make 8.
    loader.join();
    EXPECT_EQ(manager().get_num_sounds(), 8);
}

} // namespace
} // namespace lumo_test
