// The images cache's world: the skin tests' sandbox and language skin over an application that
// records every image file it is asked to load, the sound tests' recording sound manager, and
// small pictures and animations written below the current folder.
#pragma once

#include "lumo/gui/skin_fixture.h"
#include "lumo/sound_fixture.h"
#include "zorva/log_capture.h"

#include "lib/picture_files.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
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
    // The rows' picture at the path (a PNG below the current folder), each letter a pixel of its
    // colour.
    void put_rows(const std::string& path, const std::vector<std::string>& rows,
                  const std::map<char, std::uint32_t>& colours) const {
        const int width = static_cast<int>(rows.front().size());
        const int height = static_cast<int>(rows.size());
        auto image = ImageLib::Image::create(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->m_bits[static_cast<std::size_t>(y * width + x)] =
                    colours.at(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
        put_image(path, *image);
    }
    void put_image(const std::string& path, ImageLib::Image& image) const {
        const std::string file = native(path + ".png");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ASSERT_TRUE(ImageLib::write_png(file, image));
    }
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
