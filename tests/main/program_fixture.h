// The program run in-process on the headless backend: what an earlier run of the game in the
// same test process leaves behind (the skin settings, the sounds, the product files, the tick
// observer) is reset before and after each test.
#pragma once

#include "lumo/app/app_fixture.h"

#include "Core/session/SavesService.h"
#include "gui/app/GameApp.h"
#include "gui/app/product_files.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

namespace main_test {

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
