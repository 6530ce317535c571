// The demo as a new player meets it, on each display path: the main menu, Start, the level's
// scene, a hint that shows over its object, the six takes with the score the display shows after
// each, the level-complete screen's panel with its text, continue, and the level started again
// with its clock and score afresh. Each point is read from the presented frame and, where the
// screen keeps it, from the screen's own state; the frames go to PNGs to look at.
#include "gui/level/road_fixture.h"

#include "common/pixel_distance.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/interface/interface_access.h"
#include "gui/level/interface/Interface.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/tips/TipLoupeRenderer.h"
#include "gui/renderers/tips/TipStarsByContourRenderer.h"
#include "logic/actions/payloads.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/Mission.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/spots/StringSpot.h"

#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using lumo_tools::channel_distance;

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

struct DisplayPath {
    const char* name;
    bool acceleration_3d;
};

std::string path_name(const ::testing::TestParamInfo<DisplayPath>& info) {
    return info.param.name;
}

class LevelPlaytestTest : public gui_test::RoadTest,
                          public ::testing::WithParamInterface<DisplayPath> {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        if (HasFatalFailure())
            return;
        seed_display_path(GetParam().acceleration_3d);
        m_background =
            ImageLib::read_png((program() / "data/Gui/Objects/demo01_background.png").string());
        ASSERT_TRUE(m_background);
        // The demo's campaign cut to its first level: the play finishes the campaign, so that
        // Start then begins a new one rather than going on to the mini-games' levels.
        const std::filesystem::path campaign = program() / "data/logic/levels/campaign.xml";
        std::ifstream in(campaign, std::ios::binary);
        std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t from = xml.find("      <level1 ");
        const std::size_t to = xml.find("    </chapter0>");
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
        xml.erase(from, to - from);
        m_sandbox->write_file(campaign.string(), xml);
        zorva::game::core::testing::reset_campaign_xml();
    }
    void TearDown() override {
        set_config("debug/@fast_level_loading", "false");
        RoadTest::TearDown();
        zorva::game::core::testing::reset_campaign_xml();
    }

    std::unique_ptr<ImageLib::Image> m_background;

    std::string picture_name(const std::string& what) const {
        return std::string("playtest_") + GetParam().name + "_" + what + ".png";
    }
    // The middle of the object's shadow on the scene, when its object data gives it one.
    struct ShadowSpot {
        std::string obj;
        int x, y;
    };
    std::optional<ShadowSpot> shadow_spot(const gui_test::DemoPlace& place) const {
        const auto& objects = m_road->objs_data_manager();
        const zorva::BasicStrDup name(place.obj);
        if (!objects || !objects->shadow_exists(name))
            return std::nullopt;
        const auto renderer = std::dynamic_pointer_cast<gui::ObjRenderer>(
            m_road->renderer_of(obj_named(place.obj).get()));
        if (!renderer || !renderer->presentation_view().shadow_image())
            return std::nullopt;
        const auto& image = *renderer->presentation_view().shadow_image();
        const zorva::math::Point2<float> junction = objects->shadow_data(name)->junction_point;
        return ShadowSpot{place.obj, place.x - static_cast<int>(junction.x) + image.get_width() / 2,
                          place.y - static_cast<int>(junction.y) + image.get_height() / 2};
    }
    std::uint32_t background_at(int x, int y) const {
        return m_background->m_bits[static_cast<std::size_t>(y * m_background->m_width + x)];
    }
    static std::uint32_t at(const win::PresentedFrame& frame, int x, int y) {
        return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
    }

    win::PresentedFrame presented(const std::string& what) const {
        m_app->draw_dirty();
        win::PresentedFrame frame = win::presented_frame();
        EXPECT_TRUE(gui_test::write_look_picture(picture_name(what), frame.pixels.data(),
                                                 frame.width, frame.height));
        return frame;
    }
};

// Pixels of the box, grown by the margin, that differ from the same pixels of the other frame.
int changed_pixels(const win::PresentedFrame& frame, const win::PresentedFrame& other,
                   const zorva::math::Box2<float>& box, int margin) {
    int changed = 0;
    for (int y = std::max(0, static_cast<int>(box.top) - margin);
         y < std::min(frame.height, static_cast<int>(box.bottom) + margin); ++y)
        for (int x = std::max(0, static_cast<int>(box.left) - margin);
             x < std::min(frame.width, static_cast<int>(box.right) + margin); ++x) {
            const std::size_t i = static_cast<std::size_t>(y * frame.width + x);
            changed += channel_distance(frame.pixels[i], other.pixels[i]) > 24;
        }
    return changed;
}

TEST_P(LevelPlaytestTest, StartHintSixTakesCompleteContinueAndStartAgain) {
    // Without the demo's opening comic, which a new game shows before the map.
    remove_from("data/common_skin.xml", "comics");
    start();
    set_config("debug/@fast_level_loading", "true");
    EXPECT_EQ(zorva::game::is_3d_accelerated(), GetParam().acceleration_3d);
    ASSERT_NO_FATAL_FAILURE(enter_first_level());
    gui::Interface* hud = m_road->interface();
    ASSERT_TRUE(hud && hud->tip_button());
    auto& hud_state = gui::InterfaceTestAccess::impl(*hud);
    auto progress = [&] {
        return zorva::game::campaign_player_of(*session().player())->progress();
    };

    // 1. The scene, every object at its place.
    expect_scene_presented(picture_name("scene"));
    const win::PresentedFrame scene = presented("scene");

    // 2. The hint: its stars burst round the hinted object's outline on either path.
    std::vector<logic::TaskElementAction> hinted;
    Access::impl(*m_road).m_on_use_hint = [&](const std::vector<logic::TaskElementAction>& t) {
        hinted = t;
    };
    click_on(*hud->tip_button());
    ASSERT_EQ(hinted.size(), 1u);
    for (int i = 0; i < 10; ++i)
        run_one_step();
    int bursts = 0;
    for (const auto& renderer : m_road->renderers())
        bursts += dynamic_cast<gui::TipStarsByContourRenderer*>(renderer.get()) != nullptr;
    EXPECT_EQ(bursts, 1);
    const win::PresentedFrame hint = presented("hint");
    {
        const auto target = std::dynamic_pointer_cast<gui::ObjRenderer>(
            m_road->renderer_of(hinted.front().obj.get()));
        ASSERT_TRUE(target);
        const zorva::math::Box2<float> box = target->presentation_view().box();
        EXPECT_GE(changed_pixels(hint, scene, box, 16), 40)
            << "the stars over " << hinted.front().obj->obj_data_id().str();
        // Nowhere else: the hint is the object's.
        EXPECT_EQ(changed_pixels(hint, scene, {0, 0, 200, 200}, 0), 0);
    }
    Access::impl(*m_road).m_on_use_hint = {};
    hinted.clear(); // it held the hinted object

    // 3. The six takes: each prize flies to the score as coins, and the display's score grows
    // by it once they have landed.
    std::vector<int> prizes;
    listen(logic::k_take_obj_score_prize, [&](logic::GameAction& action) {
        if (auto prize = action.data<logic::GameActionData_TakeObjScorePrize>())
            prizes.push_back(prize->prize);
    });
    std::int32_t expected_score = 0;
    std::vector<ShadowSpot> shadows;
    // The background and the six: the renderers of the objects the scene still has.
    std::size_t objects_left = m_demo.places.size() - 1;
    for (const gui_test::DemoPlace& place : m_demo.places) {
        if (place.obj == "demo01_background")
            continue;
        SCOPED_TRACE(place.obj);
        const std::weak_ptr<logic::MaterialObj> obj = obj_named(place.obj);
        ASSERT_FALSE(obj.expired());
        if (const std::optional<ShadowSpot> shadow = shadow_spot(place)) {
            shadows.push_back(*shadow);
            // The object's own renderer draws its shadow on the desk.
            EXPECT_GE(channel_distance(at(scene, shadow->x, shadow->y),
                                       background_at(shadow->x, shadow->y)),
                      20)
                << "the shadow shown";
        }
        const std::size_t prizes_before = prizes.size();
        click_at(place.x, place.y);
        ASSERT_EQ(prizes.size(), prizes_before + 1);
        run_one_step();
        // The object is gone, and with it the renderer list's one renderer of it, which drew
        // its picture, shadow, light and outline: every renderer holds its object weakly.
        EXPECT_TRUE(obj.expired());
        std::size_t of_objects = 0;
        for (const auto& renderer : m_road->renderers())
            of_objects += dynamic_cast<gui::ObjRenderer*>(renderer.get()) != nullptr;
        EXPECT_EQ(of_objects, objects_left) << "one renderer for each object left";
        --objects_left;
        expected_score += prizes.back();
        // The coins fly on the game's clock; the deadline only turns a score that never comes
        // into a failure.
        EXPECT_TRUE(lumo_test::wait_until(
            [&] { return progress()->level_score(m_road->level_id()) >= expected_score; },
            [this] { run_one_step(); }))
            << "the take's coins";
        run_one_step();
        m_app->draw_dirty();
        EXPECT_EQ(progress()->level_score(m_road->level_id()), expected_score);
        EXPECT_EQ(hud_state.score_spot.text(), L"Score: " + std::to_wstring(expected_score));
    }
    const win::PresentedFrame taken = presented("taken");

    // 4. The level-complete screen: its panel, its heading, the level's score and place.
    EXPECT_TRUE(lumo_test::wait_until(
        [this] {
            return dynamic_cast<gui::LevelCompleteScreen*>(screens().top_screen()) != nullptr;
        },
        [this] { run_one_step(); }))
        << "the level-complete screen";
    auto* complete = dynamic_cast<gui::LevelCompleteScreen*>(screens().top_screen());
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->level_score(), expected_score);
    EXPECT_EQ(complete->total_score(), expected_score + 100);
    EXPECT_GE(complete->place(), 1);
    const win::PresentedFrame shown = presented("complete");
    // The panel's own face inside, the texts dark on it: the label, the heading.
    EXPECT_LE(channel_distance(at(shown, 500, 560), 0xE8DABAu), 24) << "the panel's face";
    const auto dark_pixels = [&](int left, int top, int right, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                dark += channel_distance(at(shown, x, y), 0xF0E4C8u) > 120;
        return dark;
    };
    EXPECT_GE(dark_pixels(300, 190, 400, 214), 40) << "\"Level score\" on the panel";
    EXPECT_GE(dark_pixels(420, 128, 604, 160), 40) << "the heading, centred";
    EXPECT_EQ(complete->title_spot().text(), L"Level complete!");
    // A first play ranks among the level's best: the line naming the place is on the panel.
    EXPECT_LE(complete->place(), 10);
    EXPECT_GE(dark_pixels(262, 500, 762, 540), 40) << "the place";
    // Where the taken objects' shadows lay, the desk shows as the background has it.
    EXPECT_EQ(shadows.size(), 4u) << "the objects on the desk";
    for (const ShadowSpot& shadow : shadows)
        EXPECT_LE(
            channel_distance(at(taken, shadow.x, shadow.y), background_at(shadow.x, shadow.y)), 12)
            << shadow.obj;

    // 5. Continue, then Play again: a new play of the finished campaign, its clock and score
    // from nothing, from the map; the player stays.
    click_on(complete->continue_button());
    for (int i = 0; i < 10 && !dynamic_cast<gui::MainMenuScreen*>(screens().top_screen()); ++i)
        run_one_step();
    auto* menu = dynamic_cast<gui::MainMenuScreen*>(screens().top_screen());
    ASSERT_TRUE(menu);
    const std::string player = session().player()->name();
    click_on(menu->play_button());
    ASSERT_TRUE(step_until([this] {
        return dynamic_cast<gui::CampaignScreen*>(screens().top_screen()) != nullptr;
    })) << "the map after Play";
    ASSERT_NO_FATAL_FAILURE(enter_first_level());
    run_one_step();
    m_app->draw_dirty();
    hud = m_road->interface();
    ASSERT_TRUE(hud);
    auto& again = gui::InterfaceTestAccess::impl(*hud);
    EXPECT_EQ(session().player()->name(), player);
    EXPECT_EQ(progress()->level_score(m_road->level_id()), 0);
    EXPECT_EQ(again.score_spot.text(), L"Score: 0");
    EXPECT_EQ(again.time_spot.text(), L"00:00:00");
    presented("again");
}

INSTANTIATE_TEST_SUITE_P(OnEachPath, LevelPlaytestTest,
                         ::testing::Values(DisplayPath{"Direct3D", true},
                                           DisplayPath{"DirectDraw", false}),
                         path_name);

} // namespace
