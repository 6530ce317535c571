// A resource manager on an application with a running 2D display in a sandbox: manifests,
// images and descriptors written into the current folder, and a sound manager that notes what
// it is asked.
#pragma once

#include "framework/display/display_fixture.h"
#include "framework/graphics/imagefiles/image_test_files.h"
#include "framework/services/resources/ResourceManager.h"
#include "framework/services/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumo_test {

// Ids from 0 up; a path with "missing" in it does not load.
class NotingSounds : public Lumo::SoundManager {
public:
    bool initialized() override { return true; }
    int load_sound_file(const std::string&) override { return -1; }
    // The call is noted before the path is looked at, so a failed load shows up in m_calls too but
    // leaves its id free.
    bool load_sound(int id, const std::string& path) override {
        m_calls.push_back("load " + std::to_string(id) + " " + path);
        if (path.find("missing") != std::string::npos)
            return false;
        m_loaded.insert(id);
        return true;
    }
    // Noted even for an id that holds nothing; erasing an absent id changes nothing.
    void release_sound(int id) override {
        m_calls.push_back("release " + std::to_string(id));
        m_loaded.erase(id);
    }
    float get_sound_length(int) override { return 0; }
    void set_volume(double) override {}
    bool set_base_volume(int id, double volume) override {
        // std::to_string writes six decimals, so a volume of 0.5 on id 1 reads "volume 1
        // 0.500000".
        m_calls.push_back("volume " + std::to_string(id) + " " + std::to_string(volume));
        return true;
    }
    bool set_base_pan(int id, int pan) override {
        m_calls.push_back("pan " + std::to_string(id) + " " + std::to_string(pan));
        return true;
    }
    Lumo::SoundInstance* get_sound_instance(int) override { return nullptr; }
    // Leaves m_loaded and m_calls as they are; only release_sound frees an id.
    void release_sounds() override {}
    void release_channels() override {}
    double get_master_volume() override { return 1; }
    void set_master_volume(double) override {}
    void update() override {}
    void reserved() override {}
    void set_cooperation(win::HWND, int) override {}
    void stop_all_sounds() override {}
    // Answers the lowest id not in m_loaded, or -1 when all are taken. Nothing is reserved: the
    // same id is given again until load_sound succeeds with it. With 0 loaded the answer is 1.
    int get_free_sound_id() override {
        for (int id = 0; id < m_id_count; ++id)
            if (!m_loaded.count(id))
                return id;
        return -1;
    }
    int get_num_sounds() override { return static_cast<int>(m_loaded.size()); }
    void get_channel_stats(int& total, int& free, int& playing) override {
        total = free = playing = 0;
    }

    // A test sets this to 0 to make every request for an id fail.
    int m_id_count = 4;               // ids there are
    // Tests also insert ids directly, to make them look taken.
    std::set<int> m_loaded;           // ids holding a sound
    std::vector<std::string> m_calls; // in order
};

// Owns the manager under test and gives the test classes short ways to write files, read manifests
// and reach the records behind the ids.
class ResourceTest : public DisplayTest {
protected:
    // The manager is given a plain pointer to the host, so it is made only once the application
    // runs, and TearDown drops it before the base class takes the application down.
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(init(), 0);
        m_manager = std::make_unique<Lumo::ResourceManager>(m_host.get());
    }
    void TearDown() override {
        m_manager.reset();
        DisplayTest::TearDown();
    }

    // Tests replace m_manager to start afresh, so a reference or record pointer taken earlier is
    // dead after that.
    Lumo::ResourceManager& manager() { return *m_manager; }
    // Makes the noting manager on the first call; until then the host may have none, which some
    // tests rely on. The cast holds only while the host's manager is a NotingSounds, so a test
    // that installs another kind must not call this.
    NotingSounds& sounds() {
        if (!m_host->m_sound_manager)
            m_host->m_sound_manager = new NotingSounds;
        return static_cast<NotingSounds&>(*m_host->m_sound_manager);
    }

    // A native path in the current folder, where the manifests' relative paths lead.
    std::string native(const std::string& name) const {
        return m_sandbox->current_folder() + "/" + name;
    }
    void write(const std::string& name, const std::string& bytes) const {
        m_sandbox->write_file(native(name), bytes);
    }
    // A PNG whose pixels (0xAARRGGBB) come from the function.
    void write_image(const std::string& name, int width, int height,
                     const std::function<std::uint32_t(int, int)>& pixel) const {
        ASSERT_TRUE(write_png_of(native(name), width, height, pixel));
    }
    void write_opaque_image(const std::string& name, int width, int height) const {
        // Red is 0, green grows with x and blue with y: the pixel at x 2, y 1 is 0xFF002010. Alpha
        // is full everywhere.
        write_image(name, width, height, [](int x, int y) {
            return 0xFF000000u | static_cast<std::uint32_t>(x * 16 << 8 | y * 16);
        });
    }
    // Writes the manifest and reads it.
    bool parse(const std::string& xml, const std::string& name = "resources.xml") {
        // A second call with the same name overwrites the first manifest on disk, while records
        // already read stay in the manager.
        write(name, xml);
        return manager().parse_resources_file(name);
    }
    // A manifest of one group around the elements.
    static std::string group(const std::string& elements, const std::string& id = "Main") {
        // The elements go in as they are, without escaping, so a test can place any markup in the
        // group.
        return "<ResourceManifest>\n<Resources id=\"" + id + "\">\n" + elements +
               "\n</Resources>\n</ResourceManifest>\n";
    }
    // Looks only at the record and never loads it; an unknown id gives null. A record without an
    // id attribute goes by its file name, so "fonts/digits.txt" is found as "digits".
    Lumo::ResourceManager::ImageRes* image_res(const std::string& id) {
        auto it = manager().m_images.find(id);
        return it == manager().m_images.end()
                   ? nullptr
                   : static_cast<Lumo::ResourceManager::ImageRes*>(it->second);
    }
    Lumo::ResourceManager::SoundRes* sound_res(const std::string& id) {
        auto it = manager().m_sounds.find(id);
        return it == manager().m_sounds.end()
                   ? nullptr
                   : static_cast<Lumo::ResourceManager::SoundRes*>(it->second);
    }
    Lumo::ResourceManager::FontRes* font_res(const std::string& id) {
        auto it = manager().m_fonts.find(id);
        return it == manager().m_fonts.end()
                   ? nullptr
                   : static_cast<Lumo::ResourceManager::FontRes*>(it->second);
    }

    std::unique_ptr<Lumo::ResourceManager> m_manager;
};

} // namespace lumo_test
