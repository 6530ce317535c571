// Where the application meets its sound manager and its music interface: the manager made by
// init for the main window with the built-in "dsound.dll", told of a new window after a mode
// switch, updated every update, given the effects volume (0 while muted), stopped when a demo
// fast-forward's mute ends, and deleted with the application; the music interface chosen by the
// sound device and the FMOD setting, updated, given the music volume, stopped at shutdown and
// deleted between the display and the sound manager.
#include "framework/app/display_app_fixture.h"

#include "framework/services/music/BassMusicInterface.h"
#include "framework/services/music/FMOD_INSTANCE.h"
#include "framework/services/music/FModMusicInterface.h"
#include "framework/services/music/bass_double.h"
#include "framework/services/music/fmod_double.h"
#include "framework/services/sound/DSoundManager.h"
#include "framework/services/sound/SoundManager.h"
#include "platform/core/module.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using lumo_test::DisplayAppTest;

class RecordingSoundManager : public Lumo::SoundManager {
public:
    explicit RecordingSoundManager(std::vector<std::string>* log) : m_log(log) {}
    ~RecordingSoundManager() override { m_log->push_back("deleted"); }

    bool initialized() override { return true; }
    int load_sound_file(const std::string&) override { return -1; }
    bool load_sound(int, const std::string&) override { return false; }
    void release_sound(int) override {}
    float get_sound_length(int) override { return 0; }
    void set_volume(double volume) override {
        char text[32];
        std::snprintf(text, sizeof text, "volume %g", volume);
        m_log->push_back(text);
    }
    bool set_base_volume(int, double) override { return false; }
    bool set_base_pan(int, int) override { return false; }
    Lumo::SoundInstance* get_sound_instance(int) override { return nullptr; }
    void release_sounds() override {}
    void release_channels() override {}
    double get_master_volume() override { return 0; }
    void set_master_volume(double) override {}
    void update() override { m_log->push_back("update"); }
    void reserved() override {}
    void set_cooperation(win::HWND window, int) override { m_windows.push_back(window); }
    void stop_all_sounds() override { m_log->push_back("stop all"); }
    int get_free_sound_id() override { return -1; }
    int get_num_sounds() override { return 0; }
    void get_channel_stats(int&, int&, int&) override {}

    std::vector<std::string>* m_log;
    std::vector<win::HWND> m_windows; // the windows it was told of
};

using SoundPointsTest = DisplayAppTest;

TEST_F(SoundPointsTest, WithTheBuiltInModuleInitMakesADeviceManagerForTheMainWindow) {
    win::reset_dsound();
    win::set_dsound_logging(true);
    {
        Lumo::LumoAppBase app;
        app.m_product_name = "Lumo Sound";
        app.init();
        for (const win::MessageBoxRequest& box : boxes())
            EXPECT_NE(box.caption, "You need DirectX");
        auto* manager = dynamic_cast<Lumo::DSoundManager*>(app.m_sound_manager);
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->initialized());
        EXPECT_EQ(win::dsound_call_details("IDirectSound::SetCooperativeLevel").front(), "2");
        // The effects volume reaches the instances through the manager's own volume.
        app.set_sfx_volume(0.5);
        EXPECT_EQ(manager->master_volume(), 0.5);
        app.mute(false);
        EXPECT_EQ(manager->master_volume(), 0.0);
        EXPECT_EQ(app.get_sfx_volume(), 0.5);
        app.unmute(false);
        EXPECT_EQ(manager->master_volume(), 0.5);
    }
    win::reset_dsound();
}

TEST_F(SoundPointsTest, TheApplicationCallsItsManagerAtEachPoint) {
    std::vector<std::string> log;
    auto* recorder = new RecordingSoundManager(&log);
    {
        Lumo::LumoAppBase app;
        app.m_product_name = "Lumo Sound";
        app.m_sound_manager = recorder; // init keeps a manager that is already there
        app.init();
        EXPECT_EQ(app.m_sound_manager, recorder);
        EXPECT_EQ(log, (std::vector<std::string>{"volume 0.85"}));

        // The old window carries a mark of the test's own: a handle's value may come back for
        // the next window, a fresh window never has the mark.
        win::SetWindowTextW(app.m_hwnd, L"the window before the switch");
        app.switch_screen_mode(!app.m_windowed, false, false);
        ASSERT_EQ(recorder->m_windows.size(), 1u);
        EXPECT_EQ(recorder->m_windows[0], app.m_hwnd);
        EXPECT_TRUE(win::IsWindow(app.m_hwnd));
        EXPECT_NE(win::window_text(app.m_hwnd), L"the window before the switch");

        log.clear();
        app.run_update();
        app.run_update();
        EXPECT_EQ(log, (std::vector<std::string>{"update", "update"}));

        // The end of a demo fast-forward's mute stops what plays, then unmutes.
        log.clear();
        app.m_playing_demo = true;
        app.m_demo_target_update = 0;
        app.mute(true);
        app.m_demo_muted = true;
        log.clear();
        app.update_frame(false);
        app.m_playing_demo = false;
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[0], "stop all");
        EXPECT_EQ(log[1], "volume 0.85");
        log.clear();
    }
    EXPECT_EQ(log.back(), "deleted");
}

class RecordingMusic : public Lumo::MusicInterface {
public:
    explicit RecordingMusic(std::vector<std::string>* log) : m_log(log) {}
    ~RecordingMusic() override { m_log->push_back("music deleted"); }
    void set_volume(double volume) override {
        char text[32];
        std::snprintf(text, sizeof text, "music volume %g", volume);
        m_log->push_back(text);
    }
    void update() override { m_log->push_back("music update"); }
    void stop_all_music() override { m_log->push_back("stop all music"); }

    std::vector<std::string>* m_log;
};

class RecordingMusicApp : public Lumo::LumoAppBase {
public:
    explicit RecordingMusicApp(std::vector<std::string>* log) : m_log(log) {}
    Lumo::MusicInterface* create_music_interface(win::HWND) override {
        return new RecordingMusic(m_log);
    }
    std::vector<std::string>* m_log;
};

TEST_F(SoundPointsTest, TheApplicationCallsItsMusicInterfaceAtEachPoint) {
    std::vector<std::string> log;
    {
        RecordingMusicApp app(&log);
        app.m_product_name = "Lumo Music";
        app.m_sound_manager = new RecordingSoundManager(&log);
        app.init();
        EXPECT_EQ(log, (std::vector<std::string>{"volume 0.85", "music volume 0.85"}));
        log.clear();
        app.run_update();
        EXPECT_EQ(log, (std::vector<std::string>{"music update", "update"}));
        log.clear();
        app.set_music_volume(0.4);
        app.mute(false);
        EXPECT_EQ(log,
                  (std::vector<std::string>{"music volume 0.4", "music volume 0", "volume 0"}));
        EXPECT_EQ(app.get_music_volume(), 0.4);
        app.unmute(false);
        log.clear();
        app.shutdown();
        EXPECT_EQ(log.front(), "stop all music");
        log.clear();
    }
    // The music interface goes before the sound manager.
    EXPECT_EQ(log, (std::vector<std::string>{"music deleted", "deleted"}));
}

TEST_F(SoundPointsTest, TheMusicInterfaceFollowsTheSoundDeviceAndTheFModSetting) {
    // No sound device: the plain interface, which does nothing.
    win::remove_module_symbol("dsound.dll", "DirectSoundCreate");
    {
        Lumo::LumoAppBase app;
        app.m_product_name = "Lumo Silent";
        app.init();
        ASSERT_NE(app.m_music_interface, nullptr);
        EXPECT_EQ(typeid(*app.m_music_interface), typeid(Lumo::MusicInterface));
        EXPECT_FALSE(app.m_music_interface->load_music(1, "x.ogg"));
    }
    win::restore_modules();

    // BASS on the hidden window.
    lumo_test::bass_double::install(false);
    {
        Lumo::LumoAppBase app;
        app.m_product_name = "Lumo Bass";
        app.init();
        EXPECT_NE(dynamic_cast<Lumo::BassMusicInterface*>(app.m_music_interface), nullptr);
        char init[64];
        std::snprintf(
            init, sizeof init, "BASS_Init(1, 44100, 0, %ju, null)",
            static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(app.m_invisible_window)));
        EXPECT_EQ(lumo_test::bass_double::calls_of("BASS_Init"), std::vector<std::string>{init});
        EXPECT_EQ(lumo_test::bass_double::calls_of("BASS_SetConfig(6"),
                  std::vector<std::string>{"BASS_SetConfig(6, 85)"});
        lumo_test::bass_double::clear_calls();
    }
    EXPECT_EQ(lumo_test::bass_double::calls_of("BASS_Free"),
              std::vector<std::string>{"BASS_Free()"});
    lumo_test::bass_double::restore();

    // FMOD when its setting is on: the manager starts it, the interface plays through it.
    lumo_test::fmod_double::install();
    {
        Lumo::LumoAppBase app;
        app.m_product_name = "Lumo FMOD";
        app.m_use_fmod = true;
        app.init();
        EXPECT_NE(dynamic_cast<Lumo::FModMusicInterface*>(app.m_music_interface), nullptr);
        EXPECT_EQ(lumo_test::fmod_double::calls_of("FSOUND_Init"),
                  std::vector<std::string>{"FSOUND_Init(44100, 64, 2)"});
    }
    EXPECT_EQ(lumo_test::fmod_double::calls_of("FSOUND_Close"),
              std::vector<std::string>{"FSOUND_Close()"});
    EXPECT_EQ(Lumo::FMOD_INSTANCE::instance(), nullptr);
    lumo_test::fmod_double::uninstall();
}

} // namespace
