// The images cache's world: the skin tests' sandbox and language skin over an application that
// records every image file it is asked to load, the sound tests' recording sound manager, and
// small pictures and animations written below the current folder.
#pragma once

#include "lumo/gui/skin_fixture.h"
#include "lumo/sound_fixture.h"
#include "zorva/log_capture.h"

#include "lib/picture_files.h"

#include "framework/graphics/images/Image.h"

#include <string>
#include <vector>

namespace lib_test {

class ImageCountingApp : public lumo_test::TestApp {
public:
    Lumo::DDImage* get_image(const std::string& path, bool commit_bits) override {
        m_image_loads.push_back(path);
        return lumo_test::TestApp::get_image(path, commit_bits);
    }

    std::vector<std::string> m_image_loads; // every path the skin's loader asked for
};

class ImagesTest : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        m_resources.reset();
        m_app.reset();
        auto app = std::make_unique<ImageCountingApp>();
        m_counting = app.get();
        m_app = std::move(app);
        m_resources = std::make_unique<zorva::lumo::ResourceManager>(m_app.get());
        zorva::lumo::testing::reset_sounds();
        m_app->m_sound_manager = &m_sounds;
        language_skin();
    }
    void TearDown() override {
        zorva::lumo::testing::reset_sounds();
        m_app->m_sound_manager = nullptr;
        SkinTest::TearDown();
    }

    // A 2 × 2 PNG below the current folder.
    void put_png(const std::string& relative) const { write_png_file(native(relative), 2, 2); }
    void put_a3d(const std::string& relative) const { copy_a3d_file(native(relative)); }
    // A file the recording sound manager loads.
    void put_sound(const std::string& relative) const { lumo_test::LumoTest::put(relative, "x"); }
    std::size_t image_loads() const { return m_counting->m_image_loads.size(); }
    // The plays of the sound of that file name ("gears_connected" and the like) from the
    // instance of that number on, while the cache that loaded it lives (a cache gone gives its
    // sounds' numbers back for others).
    int plays(const std::string& sound, std::size_t from = 0) const {
        int count = 0;
        for (std::size_t n = from; n < m_sounds.m_instances.size(); ++n) {
            const std::string& path = m_sounds.m_paths[m_sounds.m_instances[n]->m_sound_id];
            const std::size_t name = path.find_last_of("/\\");
            count += path.substr(name == std::string::npos ? 0 : name + 1) == sound;
        }
        return count;
    }

    ImageCountingApp* m_counting = nullptr; // m_app
    lumo_test::FakeSoundManager m_sounds;
    zorva::testing::LogCapture m_log;
};

} // namespace lib_test
