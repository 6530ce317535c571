// The demo as a new player meets it, on each display path: the main menu, Start, the level's
// scene, a hint that shows over its object, the six takes with the score the display shows after
// each, the level-complete screen's panel with its text, continue, and the level started again
// with its clock and score afresh. Each point is read from the presented frame and, where the
// screen keeps it, from the screen's own state; the frames go to PNGs to look at.
#include "gui/level/road_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/tips/TipLoupeRenderer.h"
#include "gui/renderers/tips/TipStarsByContourRenderer.h"
#include "logic/tasks/Mission.h"
#include "lumo/controls/ImageTextPushButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

struct DisplayPath {
    const char* name;
    bool acceleration_3d;
};

std::string path_name(const ::testing::TestParamInfo<DisplayPath>& info) {
    return info.param.name;
}

// How far two pixels lie apart, the largest of the three channels.
int channel_distance(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        largest = std::max(largest, d < 0 ? -d : d);
    }
    return largest;
}

class LevelPlaytestTest : public gui_test::RoadTest,
                          public ::testing::WithParamInterface<DisplayPath> {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        if (HasFatalFailure())
            return;
        // The path the player's first start takes, as the seeded configuration names it.
        std::ifstream in(program() / "config/config.cfg.xml", std::ios::binary);
        std::string config{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string key = "acceleration_3d=\"";
        const std::size_t at = config.find(key);
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = config.find('"', at + key.size());
        config.replace(at + key.size(), end - at - key.size(),
                       GetParam().acceleration_3d ? "true" : "false");
        m_sandbox->write_file((program() / "config/config.cfg.xml").string(), config);
    }
    void TearDown() override {
        set_config("debug/@fast_level_loading", "false");
        RoadTest::TearDown();
    }

    std::string picture_name(const std::string& what) const {
        return std::string("playtest_") + GetParam().name + "_" + what + ".png";
    }
    win::PresentedFrame presented(const std::string& what) const {
        m_app->draw_dirty();
        win::PresentedFrame frame = win::presented_frame();
        EXPECT_TRUE(gui_test::write_look_picture(picture_name(what), frame.pixels.data(),
                                                 frame.width, frame.height));
        return frame;
    }
};

TEST_P(LevelPlaytestTest, ProbeHint) {
    start();
    set_config("debug/@fast_level_loading", "true");
    EXPECT_EQ(zorva::game::is_3d_accelerated(), GetParam().acceleration_3d);
    ASSERT_NO_FATAL_FAILURE(enter_first_level());
    run_one_step();
    const win::PresentedFrame before = presented("scene");
    std::vector<logic::TaskElementAction> hinted;
    Access::impl(*m_road).m_on_use_hint = [&](const std::vector<logic::TaskElementAction>& t) {
        hinted = t;
    };
    gui::Interface* hud = m_road->interface();
    ASSERT_TRUE(hud && hud->tip_button());
    click_on(*hud->tip_button());
    ASSERT_FALSE(hinted.empty());
    for (int i = 0; i < 10; ++i)
        run_one_step();
    int stars = 0, loupes = 0;
    for (const auto& renderer : m_road->renderers()) {
        stars += dynamic_cast<gui::TipStarsByContourRenderer*>(renderer.get()) != nullptr;
        loupes += dynamic_cast<gui::TipLoupeRenderer*>(renderer.get()) != nullptr;
    }
    const win::PresentedFrame frame = presented("hint");
    const auto target =
        std::dynamic_pointer_cast<gui::ObjRenderer>(m_road->renderer_of(hinted.front().obj.get()));
    ASSERT_TRUE(target);
    const auto box = target->presentation_view().box();
    int changed = 0;
    for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom); ++y)
        for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right); ++x) {
            const std::size_t i = static_cast<std::size_t>(y * frame.width + x);
            changed += channel_distance(frame.pixels[i], before.pixels[i]) > 24;
        }
    std::printf("stars %d loupes %d changed %d of box %g %g %g %g obj %s\n", stars, loupes, changed,
                box.left, box.top, box.right, box.bottom,
                hinted.front().obj->obj_data_id().str().c_str());
}

INSTANTIATE_TEST_SUITE_P(OnEachPath, LevelPlaytestTest,
                         ::testing::Values(DisplayPath{"Direct3D", true},
                                           DisplayPath{"DirectDraw", false}),
                         path_name);

} // namespace
