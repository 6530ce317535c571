// Sound and music tests: an application whose sound manager records what it is asked and
// "loads" a name when a ".wav" or ".ogg" of it lies in the archive or on disk, with instances that
// play until a test ends them; and the fixture files of tests/fixtures/sound copied into the
// sandbox.
#pragma once

#include "lumo/lumo_fixture.h"

#include "framework/app/LumoAppBase.h"
#include "framework/services/archive/pak.h"
#include "framework/services/sound/DSoundManager.h"
#include "framework/services/sound/SoundInstance.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/io/files/file_functions.h"

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumo_test {

class FakeSoundInstance : public Lumo::SoundInstance {
public:
    void release() override {
        m_playing = false;
        m_released = true;
    }
    void set_base_volume(double) override {}
    void set_base_pan(int) override {}
    void fade_out(bool stop, double speed, bool auto_release) override {
        m_calls.push_back("fade_out " + std::to_string(stop) + " " + std::to_string(speed) + " " +
                          std::to_string(auto_release));
    }
    void fade_in(double speed) override { m_calls.push_back("fade_in " + std::to_string(speed)); }
    void set_auto_release(bool flag) override {
        m_calls.push_back("auto_release " + std::to_string(flag));
    }
    void set_position(float seconds) override {
        m_calls.push_back("position " + std::to_string(seconds));
    }
    float get_length() override { return 1.5f; }
    void adjust_pitch(double) override {}
    void set_volume(double volume) override { m_volume = volume; }
    void set_pan(int) override {}
    bool play(bool looping, bool auto_release) override {
        m_playing = true;
        m_looping = looping;
        m_calls.push_back("play " + std::to_string(looping) + " " + std::to_string(auto_release));
        return true;
    }
    void stop() override {
        m_playing = false;
        m_calls.push_back("stop");
    }
    bool is_playing() override { return m_playing; }
    bool is_released() override { return m_released; }
    double get_volume() override { return m_volume; }
    void update() override {}

    int m_sound_id = -1;
    bool m_playing = false;
    bool m_looping = false;
    bool m_released = false;
    double m_volume = 1.0;
    std::vector<std::string> m_calls;
};

// The manager's own table without a device; the loads look at the disk.
class FakeSoundManager : public Lumo::DSoundManager {
public:
    FakeSoundManager() : Lumo::DSoundManager(nullptr, false) {}

    bool initialized() override { return m_device; }
    int load_sound_file(const std::string& path) override {
        m_asked.push_back(path);
        for (int id = 0; id < k_max_sounds; ++id)
            if (m_paths[id] == path)
                return id;
        if (!pak_file_exists((path + ".wav").c_str()) && !pak_file_exists((path + ".ogg").c_str()))
            return -1;
        for (int id = k_max_sounds - 1; id >= 0; --id)
            if (m_paths[id].empty()) {
                m_paths[id] = path;
                return id;
            }
        return -1;
    }
    void release_sound(int id) override {
        m_released.push_back(id);
        if (id >= 0 && id < k_max_sounds)
            m_paths[id].clear();
    }
    float get_sound_length(int id) override { return m_paths[id].empty() ? 0.0f : 2.25f; }
    Lumo::SoundInstance* get_sound_instance(int id) override {
        if (m_no_channels || id < 0 || id >= k_max_sounds || m_paths[id].empty())
            return nullptr;
        m_instances.push_back(std::make_unique<FakeSoundInstance>());
        m_instances.back()->m_sound_id = id;
        return m_instances.back().get();
    }
    int get_num_sounds() override {
        int count = 0;
        for (const std::string& path : m_paths)
            count += !path.empty();
        return count;
    }
    std::string get_sound_file_name(int id) override { return m_paths[id]; }

    FakeSoundInstance& last() { return *m_instances.back(); }
    // Ends every instance's play, as a one-shot that has played out.
    void finish_all() {
        for (auto& instance : m_instances)
            instance->m_playing = false;
    }

    std::array<std::string, k_max_sounds> m_paths; // empty: free
    std::vector<std::string> m_asked;              // every name load_sound_file was given
    std::vector<int> m_released;                   // every id release_sound was given
    std::vector<std::unique_ptr<FakeSoundInstance>> m_instances;
    bool m_no_channels = false; // every instance request fails
    bool m_device = true;
};

// With the developer switch on, missing sounds get their silent placeholders; a player's run
// (off) makes none.
inline void set_designer_run(bool on) {
    zorva::lumo::app_config().set("debug/@cheating", on);
    zorva::lumo::app_config().sync_values();
}

// A designer's run while it lives, for the tests of the placeholders; the fixtures play as a
// player's run.
class DesignerRun {
public:
    DesignerRun() { set_designer_run(true); }
    ~DesignerRun() { set_designer_run(false); }
    DesignerRun(const DesignerRun&) = delete;
    DesignerRun& operator=(const DesignerRun&) = delete;
};

class SoundTest : public LumoTest {
protected:
    void SetUp() override {
        LumoTest::SetUp();
        zorva::lumo::testing::reset_sounds();
        m_app = std::make_unique<TestApp>();
        m_app->m_sound_manager = &m_sounds;
    }
    void TearDown() override {
        zorva::lumo::testing::reset_sounds();
        m_app->m_sound_manager = nullptr;
        m_app.reset();
        LumoTest::TearDown();
    }

    static std::string fixture(const std::string& name) {
        std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/sound/" + name, std::ios::binary);
        EXPECT_TRUE(in) << name;
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // A fixture WAV under a relative path of the sandbox's current folder.
    void put_wav(const std::string& relative, const std::string& fixture_name = "click.wav") {
        put(relative, fixture(fixture_name));
    }

    FakeSoundManager m_sounds;
    std::unique_ptr<TestApp> m_app;
};

} // namespace lumo_test
