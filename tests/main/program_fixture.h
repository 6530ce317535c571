// The program run in-process on the headless backend: what an earlier run of the game in the
// same test process leaves behind (the skin settings, the sounds, the product files, the tick
// observer) is reset before and after each test.
#pragma once

#include "lumo/app/app_fixture.h"

#include "Core/session/SavesService.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/app/GameApp.h"
#include "gui/app/product_files.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "platform/ddraw/desktop.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace main_test {

// A presented frame, opaque, as a PNG in the tests' pictures folder for a person to look at.
inline void save_frame(const win::PresentedFrame& frame, const std::string& name) {
    auto image = ImageLib::Image::create(frame.width, frame.height);
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        image->m_bits[i] = frame.pixels[i] | 0xFF000000u;
    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    ASSERT_TRUE(ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/" + name, *image));
}

class ProgramTest : public lumo_test::AppLayerTest {
protected:
    void SetUp() override {
        AppLayerTest::SetUp();
        zorva::lumo::testing::reset_skin_settings();
        zorva::lumo::testing::reset_sounds();
        zorva::game::testing::forget_product_files();
        // A failed save is told once a process: each test's program is a process of its own.
        zorva::game::core::saves_service().reset_for_tests();
    }
    void TearDown() override {
        zorva::game::testing::set_tick_observer({});
        zorva::game::testing::forget_product_files();
        zorva::lumo::testing::reset_sounds();
        zorva::lumo::testing::reset_skin_settings();
        AppLayerTest::TearDown();
    }
};

} // namespace main_test
