// The application's loader: one preparation started per update, and every loader thread joined
// before the application goes.
#include "gui/screen_data/level_fixture.h"
#include "gui/screen_data/screen_data_fixture.h"

#include "gui/app/game_functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using gui_test::Gate;
using gui_test::TestData;

using ApplicationLoaderTest = gui_test::ScreenDataAppTest;

TEST_F(ApplicationLoaderTest, EachUpdateMayStartOnePreparationAndTheEndJoinsThem) {
    zorva::game::GameApp& app = started();
    zorva::game::gui::ScreenDataLoader& loader = *zorva::game::screen_data_loader();
    Gate gate;
    auto held = std::make_shared<TestData>("held", &gate);
    auto queued = std::make_shared<TestData>("queued");
    const int held_ticket = loader.add(held, true);
    const int queued_ticket = loader.add(queued, true);
    app.UpdateApp();
    EXPECT_TRUE(loader.has_thread(held_ticket));
    EXPECT_FALSE(loader.has_thread(queued_ticket));
    held->started.wait();
    app.UpdateApp();
    EXPECT_FALSE(loader.has_thread(queued_ticket));

    // The application goes while the preparation is held; it waits for it.
    std::thread opener([&] { gate.open(); });
    m_app.reset();
    opener.join();
    EXPECT_TRUE(held->finished);
    EXPECT_EQ(queued->prepare_count, 0);
    EXPECT_EQ(zorva::game::screen_data_loader(), nullptr);
}

} // namespace
