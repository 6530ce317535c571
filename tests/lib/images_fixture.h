// The images cache's world: the skin tests' sandbox and language skin over an application that
// records every image file it is asked to load, the sound tests' recording sound manager, and
// small pictures and animations written below the current folder.
#pragma once

#include "lumo/gui/skin_fixture.h"
#include "lumo/sound_fixture.h"
#include "zorva/log_capture.h"

#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/Image.h"

#include <filesystem>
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

    // A 2 × 2 PNG of one colour below the current folder.
    void put_png(const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        auto image = ImageLib::Image::create(2, 2);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[i] = 0xFF336699;
        ASSERT_TRUE(ImageLib::write_png(native(relative), *image));
    }
    // One of the committed a3d files below the current folder.
    void put_a3d(const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        std::filesystem::copy_file(std::string(LUMO_FIXTURES_DIR) + "/a3d/anim_v4.a3d",
                                   native(relative),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A file the recording sound manager loads.
    void put_sound(const std::string& relative) const { lumo_test::LumoTest::put(relative, "x"); }
    std::size_t image_loads() const { return m_counting->m_image_loads.size(); }

    ImageCountingApp* m_counting = nullptr; // m_app
    lumo_test::FakeSoundManager m_sounds;
    zorva::testing::LogCapture m_log;
};

} // namespace lib_test
