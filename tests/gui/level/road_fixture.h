// The demo level's road on the demo data and the headless backend: the places of
// "demo01.places", clicks through the window's input with a step of the application after each,
// the k_take_obj trace of the takes, and the presented frame's check of the scene. The road tests
// of the desktop and of the level screen share it over whichever desktop they play.
#pragma once

#include "gui/level/desktop_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/app/game_functions.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/menus/CampaignManager.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/screen_data_fixture.h"
#include "gui/story/DialogScreen.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "make_demo_level/marking_places.h"
#include "platform/ddraw/desktop.h"
#include "platform/sys/virtual_clock.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/message_queue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace gui_test {

// A place of "demo01.places" (a point on a solid pixel of its object), the places and the holes.
using DemoPlace = demo_level::PlacePoint;
using DemoPlaces = demo_level::PlacePoints;

class RoadTest : public LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        std::ostringstream errors;
        const std::optional<DemoPlaces> demo = demo_level::read_place_points(
            (program() / "data/logic/levels/demo01.places").string(), errors);
        ASSERT_TRUE(demo) << errors.str();
        m_demo = *demo;
    }
    // The level screen goes before the application that holds its desktop's world.
    void TearDown() override {
        m_road = nullptr;
        m_level.reset();
        m_runner.reset();
        LevelScreensTest::TearDown();
    }

    // The object of the name in the played game; empty once it is gone.
    std::shared_ptr<zorva::game::logic::MaterialObj> obj_named(const std::string& name) const {
        return m_road->game().find_obj(zorva::BasicStrDup(name));
    }

    // The objects taken, in order, from the k_take_obj trace.
    void listen_to_takes() {
        listen(zorva::game::logic::k_take_obj, [this](zorva::game::logic::GameAction& action) {
            if (auto take = action.data<zorva::game::logic::GameActionTakeObj>())
                m_taken.push_back(take->obj ? take->obj->obj_data_id().str() : "?");
        });
    }

    // The presented frame shows the background and every object at its place.
    void expect_scene_presented(const std::string& look_name) {
        run_one_step();
        m_app->draw_dirty();
        const win::PresentedFrame frame = win::presented_frame();
        ASSERT_EQ(frame.width, 1024);
        ASSERT_EQ(frame.height, 768);
        EXPECT_TRUE(write_look_picture(look_name, frame.pixels.data(), frame.width, frame.height));
        const std::shared_ptr<zorva::game::logic::ObjsDataManager>& objects =
            m_road->objs_data_manager();
        ASSERT_TRUE(objects);
        for (const DemoPlace& place : m_demo.places) {
            SCOPED_TRACE(place.obj);
            const std::unique_ptr<ImageLib::Image> picture = ImageLib::read_png(
                (program() / "data/Gui/Objects" / (place.obj + ".png")).string());
            ASSERT_TRUE(picture);
            const auto presentation = objects->presentation_data(zorva::BasicStrDup(place.obj));
            ASSERT_TRUE(presentation);
            // The place's point lies on a solid pixel of the picture, drawn less its junction
            // point.
            const int x = place.obj == "demo01_background" ? 500 : place.x;
            const int y = place.obj == "demo01_background" ? 100 : place.y;
            const int local_x = x - place.x + static_cast<int>(presentation->junction_point.x);
            const int local_y = y - place.y + static_cast<int>(presentation->junction_point.y);
            const std::uint32_t expected = picture->m_bits[local_y * picture->m_width + local_x];
            ASSERT_EQ(expected >> 24, 255u) << "an opaque pixel of the picture";
            const std::uint32_t shown = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((shown >> shift) & 0xFF),
                            static_cast<int>((expected >> shift) & 0xFF), 8)
                    << "channel at bit " << shift << " of (" << x << ", " << y << ")";
        }
    }

    // Into the campaign's first level, through its loading: from the campaign map by its runner,
    // else from the main menu by a runner whose home is the menu.
    void enter_first_level() {
        zorva::screens::Screen* top = screens().top_screen();
        auto* map = dynamic_cast<zorva::game::gui::CampaignScreen*>(top);
        auto* menu = dynamic_cast<zorva::game::gui::MainMenuScreen*>(top);
        ASSERT_TRUE(map || menu);
        if (!map)
            m_runner = std::make_unique<zorva::game::CampaignManager>(*menu);
        zorva::game::CampaignManager& runner = map ? map->runner() : *m_runner;
        ASSERT_TRUE(runner.start_first_level());
        step();
        const std::shared_ptr<zorva::game::gui::ScreenDataBasic> data = runner.last_data();
        ASSERT_TRUE(data);
        zorva::game::screen_data_loader()->start_next();
        gui_test::wait_until([&] {
            return runner.requests().state(data) == zorva::game::gui::ScreenDataLoader::k_prepared;
        });
        for (int i = 0;
             i < 10 && !dynamic_cast<zorva::game::gui::GameScreen*>(screens().top_screen()); ++i)
            run_one_step();
        skip_start_dialog();
        m_level = std::dynamic_pointer_cast<zorva::game::gui::GameScreen>(
            controller().screens().empty() ? nullptr : controller().screens().back());
        ASSERT_TRUE(m_level);
        m_road = &m_level->desktop();
    }
    // demo01 started anew opens with its start dialog over the level, a step or two after the
    // level came on top: skipped, as a player may skip it. A resumed level opens without.
    void skip_start_dialog() {
        using zorva::game::gui::DialogScreen;
        for (int i = 0;
             i < k_start_dialog_steps && !dynamic_cast<DialogScreen*>(screens().top_screen()); ++i)
            run_one_step();
        auto* dialog = dynamic_cast<DialogScreen*>(screens().top_screen());
        if (!dialog)
            return;
        dialog->on_skip();
        for (int i = 0;
             i < k_start_dialog_steps && dynamic_cast<DialogScreen*>(screens().top_screen()); ++i)
            run_one_step();
    }
    static constexpr int k_start_dialog_steps = 5;

    // Clicks the six places, the key's hole first; every take is checked.
    void take_every_object() {
        listen_to_takes();
        note_kinds({zorva::game::logic::k_bad_click, zorva::game::logic::k_scene_press});
        const DemoPlace* key_hole = nullptr;
        for (const DemoPlace& hole : m_demo.holes)
            if (hole.obj == "key")
                key_hole = &hole;
        ASSERT_TRUE(key_hole);
        m_kinds.clear();
        click_at(key_hole->x, key_hole->y);
        EXPECT_EQ(m_kinds, (std::vector<int>{zorva::game::logic::k_scene_press,
                                             zorva::game::logic::k_bad_click}))
            << "the hole takes nothing";
        EXPECT_TRUE(m_taken.empty());
        ASSERT_TRUE(obj_named("key"));

        for (const DemoPlace& place : m_demo.places) {
            if (place.obj == "demo01_background")
                continue;
            SCOPED_TRACE(place.obj);
            // Held weakly, so that the take is the object's end.
            std::weak_ptr<zorva::game::gui::BasicGameRenderer> renderer;
            if (const std::shared_ptr<zorva::game::logic::MaterialObj> obj = obj_named(place.obj))
                renderer = m_road->renderer_of(obj.get());
            ASSERT_FALSE(renderer.expired());
            m_kinds.clear();
            m_taken.clear();
            click_at(place.x, place.y);
            EXPECT_EQ(m_kinds, std::vector<int>{zorva::game::logic::k_scene_press});
            EXPECT_EQ(m_taken, std::vector<std::string>{place.obj});
            run_one_step();
            EXPECT_TRUE(renderer.expired()) << "the renderer is gone at the next update";
        }
    }

    DemoPlaces m_demo;
    std::unique_ptr<zorva::game::CampaignManager> m_runner; // the level's, over the menu
    std::shared_ptr<zorva::game::gui::GameScreen> m_level;  // the level entered
    zorva::game::gui::GameDesktop* m_road = nullptr;        // the desktop the road plays
    std::vector<std::string> m_taken;
};

} // namespace gui_test
