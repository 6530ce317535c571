// The hint's loupe over the field: what it captures and where the object sits in it, the click
// that fades it out and when a click counts, the glass following its object, the cursor and game
// input it holds while it lives, and which objects it fits.
#include "gui/level/desktop_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/tips/TipLoupeRenderer.h"
#include "gui/renderers/tips/tip_renderers.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/Plane.h"
#include "logic/game/game/Game.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/controls/Control.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;

constexpr std::uint32_t k_box_colour = 0xFF2040C0u; // the field's box, 600..630 by 200..230

class TipLoupeTest : public gui_test::DesktopTest {
protected:
    // The field with the loupe's skin node of those attributes and the fixture's glass.
    gui::GameDesktop& level_with_loupe(const std::string& attributes) {
        const std::filesystem::path glass = program() / "data/Gui/Game/Tip/Loupe/animation.a3d";
        std::filesystem::create_directories(glass.parent_path());
        std::filesystem::copy_file(std::filesystem::path(LUMO_FIXTURES_DIR) / "a3d/loupe.a3d",
                                   glass, std::filesystem::copy_options::overwrite_existing);
        set_common_skin("<tip><loupe " + attributes + "/></tip>");
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        step();
        return desktop;
    }
    std::shared_ptr<gui::ObjRenderer> renderer_of(gui::GameDesktop& desktop,
                                                  const std::string& name) const {
        const auto obj = desktop.game().find_obj(zorva::BasicStrDup(name));
        return std::dynamic_pointer_cast<gui::ObjRenderer>(desktop.renderer_of(obj.get()));
    }
    std::shared_ptr<gui::TipLoupeRenderer> loupe_on(gui::GameDesktop& desktop,
                                                    const std::string& name) const {
        return std::dynamic_pointer_cast<gui::TipLoupeRenderer>(
            gui::create_tip_loupe_renderer(desktop, renderer_of(desktop, name)));
    }
    void put_start_sound() const {
        std::filesystem::create_directories(program() / "data/sound/game/Tip/loupe");
        put_sound("Tip/loupe/start");
    }
    void click() const {
        logic::GameAction click(logic::k_game_click);
        session().packet_sender().send_packet(click);
    }
    zorva::game::CursorManager& cursors() { return screens().cursor_manager(); }
};

std::uint32_t loupe_pixel(const Lumo::MemoryImage& image, int x, int y) {
    return const_cast<Lumo::MemoryImage&>(image)
        .GetBits()[static_cast<std::size_t>(y * image.get_width() + x)];
}

// Each channel within the tolerance: the blits round a channel by one or two, the glass's
// filtering a little more.
bool near_colour(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d =
            static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

TEST_F(TipLoupeTest, TheCaptureHoldsTheSceneWithTheObjectAtItsMiddle) {
    struct Case {
        const char* size;
        int width, height;
    };
    // "0;0" and "-5;40" are no picture sizes: a side below 1 is the default's.
    for (const Case& c : {Case{"128;128", 128, 128}, Case{"40;20", 40, 20}, Case{"0;0", 128, 128},
                          Case{"-5;40", 128, 40}}) {
        SCOPED_TRACE(c.size);
        gui::GameDesktop& desktop =
            level_with_loupe(std::string("increasing_fragment_size=\"") + c.size + "\"");
        // The glass goes before the application does.
        std::shared_ptr<gui::TipLoupeRenderer> loupe = loupe_on(desktop, "box");
        ASSERT_TRUE(loupe);
        EXPECT_EQ(loupe->layer, 0);
        EXPECT_EQ(loupe->order, 546500000);
        EXPECT_EQ(loupe->tip_loupe_centre(), Point(615.0f, 215.0f));
        const auto& texture = loupe->texture();
        ASSERT_TRUE(texture);
        ASSERT_EQ(texture->get_width(), c.width);
        ASSERT_EQ(texture->get_height(), c.height);
        EXPECT_TRUE(near_colour(loupe_pixel(*texture, c.width / 2, c.height / 2), k_box_colour, 2));
        if (c.width == 128 && c.height == 128) {
            // The box's corners 15 from the middle, nothing beyond them.
            EXPECT_TRUE(near_colour(loupe_pixel(*texture, 64 - 15, 64 - 15), k_box_colour, 2));
            EXPECT_TRUE(near_colour(loupe_pixel(*texture, 64 + 14, 64 + 14), k_box_colour, 2));
            EXPECT_EQ(loupe_pixel(*texture, 64 + 15, 64), 0u);
            EXPECT_EQ(loupe_pixel(*texture, 64, 64 - 16), 0u);
            EXPECT_EQ(loupe_pixel(*texture, 0, 0), 0u) << "transparent where the scene has nothing";
        }
        ASSERT_TRUE(loupe->animation());
        EXPECT_FLOAT_EQ(loupe->animation()->length(), 0.5f);
        EXPECT_FALSE(loupe->is_finished());
        loupe.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(TipLoupeTest, TheGlassShowsTheSceneEnlargedOverTheObject) {
    gui::GameDesktop& desktop = level_with_loupe("");
    const auto loupe = loupe_on(desktop, "box");
    desktop.add_renderer(loupe);
    // At 0.45 s the glass is 0.98 of its radius 80: the 128 pixels of the capture span 156.8.
    desktop.update_renderers(0.45f);
    ASSERT_FALSE(loupe->is_finished());
    Lumo::MemoryImage frame;
    frame.Create(1024, 768);
    std::fill(frame.GetBits(), frame.GetBits() + 1024 * 768, 0xFF000000u);
    {
        Lumo::Graphics g(&frame);
        desktop.draw_scene(g, false, false);
    }
    ASSERT_TRUE(gui_test::write_look_picture("tip_loupe_over_box.png", frame.GetBits(), 1024, 768));
    EXPECT_TRUE(near_colour(loupe_pixel(frame, 615, 215), k_box_colour, 8));
    // 16 pixels off the middle lie beyond the box's edge on the scene, inside it in the glass.
    for (const int x : {631, 599})
        EXPECT_TRUE(near_colour(loupe_pixel(frame, x, 215), k_box_colour, 8)) << x;
    for (const int y : {231, 199})
        EXPECT_TRUE(near_colour(loupe_pixel(frame, 615, y), k_box_colour, 8)) << y;
    EXPECT_EQ(loupe_pixel(frame, 700, 215), 0xFF000000u) << "outside the glass";
}

TEST_F(TipLoupeTest, AClickCancelsOnlyFromTheMinimumTimeAndTheFadeTakesTheHidingTime) {
    struct Case {
        float played; // animation time at the click
        bool cancels;
    };
    gui::GameDesktop& desktop = level_with_loupe("hiding_time=\"0.2\"");
    for (const Case& c :
         {Case{0.0f, false}, Case{0.2f, false}, Case{0.25f, true}, Case{0.3f, true}}) {
        SCOPED_TRACE(c.played);
        const auto loupe = loupe_on(desktop, "box");
        if (c.played > 0)
            loupe->update(c.played);
        click();
        EXPECT_EQ(loupe->closing(), c.cancels);
        if (!c.cancels)
            continue;
        loupe->update(0.1f);
        EXPECT_NEAR(loupe->closing_progress(), 0.5f, 1e-5f);
        EXPECT_EQ(loupe->animation()->color().m_alpha, 127);
        EXPECT_FALSE(loupe->is_finished());
        click();
        EXPECT_EQ(loupe->closing_progress(), 0.0f) << "a later click fades from the start";
        loupe->update(0.1f);
        loupe->update(0.1f);
        EXPECT_EQ(loupe->closing_progress(), 1.0f);
        EXPECT_EQ(loupe->animation()->color().m_alpha, 0);
        EXPECT_TRUE(loupe->is_finished());
    }
}

TEST_F(TipLoupeTest, AHidingTimeOf0EndsTheFadeInOneUpdate) {
    gui::GameDesktop& desktop =
        level_with_loupe("hiding_time=\"0\" cancel_by_click_time_min=\"0\"");
    const auto loupe = loupe_on(desktop, "box");
    click();
    ASSERT_TRUE(loupe->closing());
    loupe->update(0.01f);
    EXPECT_EQ(loupe->closing_progress(), 1.0f);
    EXPECT_TRUE(loupe->is_finished());
}

TEST_F(TipLoupeTest, TheGlassFollowsItsObjectAndEndsWithTheAnimation) {
    gui::GameDesktop& desktop = level_with_loupe("");
    const auto loupe = loupe_on(desktop, "box");
    desktop.add_renderer(loupe);
    desktop.game().plane_by_index(0)->position.x -= 10.0f;
    step();
    EXPECT_EQ(loupe->animation()->position(), Point(605.0f, 215.0f));
    for (int i = 0; i < 40 && !loupe->is_finished(); ++i)
        step();
    EXPECT_TRUE(loupe->animation()->finished());
    EXPECT_TRUE(loupe->is_finished()) << "not looped";
}

TEST_F(TipLoupeTest, HidingTheCursorHoldsGameInputOffUntilTheGlassGoes) {
    gui::GameDesktop& desktop = level_with_loupe("hide_cursor=\"true\"");
    ASSERT_TRUE(desktop.game_input_enabled());
    ASSERT_TRUE(cursors().is_visible());
    auto loupe = loupe_on(desktop, "box");
    EXPECT_TRUE(loupe->cursor_hidden());
    EXPECT_FALSE(desktop.game_input_enabled());
    EXPECT_FALSE(cursors().is_visible());
    loupe.reset();
    EXPECT_TRUE(desktop.game_input_enabled());
    EXPECT_TRUE(cursors().is_visible());

    // A ghost that holds input off meanwhile keeps it off after the glass goes.
    loupe = loupe_on(desktop, "box");
    auto ghost = make_ghost_renderer(desktop);
    loupe.reset();
    EXPECT_FALSE(desktop.game_input_enabled());
    ghost.reset();
    EXPECT_TRUE(desktop.game_input_enabled());
    loupe.reset();

    // Without the switch nothing is taken.
    TearDown();
    SetUp();
    gui::GameDesktop& plain = level_with_loupe("");
    loupe = loupe_on(plain, "box");
    EXPECT_FALSE(loupe->cursor_hidden());
    EXPECT_TRUE(plain.game_input_enabled());
    EXPECT_TRUE(cursors().is_visible());
}

TEST_F(TipLoupeTest, AnObjectGoneBeforehandGivesOnlyTheSoundAndTouchesNothing) {
    put_start_sound();
    gui::GameDesktop& desktop = level_with_loupe("hide_cursor=\"true\"");
    gui_test::RecordedSounds sounds;
    const auto box = renderer_of(desktop, "box");
    desktop.game().remove_obj(box->obj().lock().get());
    desktop.game().remove_expired_objs();
    const auto loupe = std::dynamic_pointer_cast<gui::TipLoupeRenderer>(
        gui::create_tip_loupe_renderer(desktop, box));
    ASSERT_TRUE(loupe);
    EXPECT_EQ(sounds.played("Tip\\loupe\\start"), 1);
    EXPECT_TRUE(loupe->is_finished());
    EXPECT_FALSE(loupe->texture());
    EXPECT_EQ(loupe->layer, 0);
    EXPECT_EQ(loupe->order, 0);
    EXPECT_TRUE(desktop.game_input_enabled());
    EXPECT_TRUE(cursors().is_visible());

    // A live one plays it as well.
    const auto live = loupe_on(desktop, "ring");
    EXPECT_EQ(sounds.played("Tip\\loupe\\start"), 2);
}

TEST_F(TipLoupeTest, TheCaptureLeavesTheFramesDisplayAsItWas) {
    gui::GameDesktop& desktop = level_with_loupe("");
    m_app->draw_dirty();
    gui::Interface* hud = desktop.interface();
    ASSERT_TRUE(hud);
    ASSERT_TRUE(hud->campaign_button()->visible());
    const auto loupe = loupe_on(desktop, "box");
    ASSERT_TRUE(loupe->texture());
    EXPECT_TRUE(hud->campaign_button()->visible()) << "the display's buttons stay";
    EXPECT_TRUE(hud->visible());
}

TEST_F(TipLoupeTest, AnObjectFitsWhenItIsAtMostAsLargeAsTheFragment) {
    struct Case {
        const char* size;
        bool box_fits; // the box is 30 by 30
    };
    for (const Case& c : {Case{"30;30", true}, Case{"31;40", true}, Case{"29;30", false},
                          Case{"30;29", false}, Case{"0;30", true}}) {
        SCOPED_TRACE(c.size);
        gui::GameDesktop& desktop =
            level_with_loupe(std::string("increasing_fragment_size=\"") + c.size + "\"");
        EXPECT_EQ(gui::tip_loupe_fits(*renderer_of(desktop, "box")), c.box_fits);
        TearDown();
        SetUp();
    }
}

TEST_F(TipLoupeTest, TheLevelsPreloadTakesBothTipStartSounds) {
    start();
    const std::filesystem::path sounds = program() / "data/sound/game";
    for (const char* name : {"Tip/loupe/start", "Tip/stars_by_contour/start"}) {
        std::filesystem::create_directories((sounds / name).parent_path());
        put_sound(name);
    }
    zorva::game::lib::ImagesCache with_them;
    gui::GameDesktop::preload_sounds(with_them, gui::GameDesktop::skin_sounds_to_preload());
    for (const char* name : {"Tip/loupe/start", "Tip/stars_by_contour/start"})
        std::filesystem::remove(sounds / (std::string(name) + ".wav"));
    zorva::game::lib::ImagesCache without_them;
    gui::GameDesktop::preload_sounds(without_them, gui::GameDesktop::skin_sounds_to_preload());
    EXPECT_EQ(with_them.sounds_count(), without_them.sounds_count() + 2);
    zorva::game::lib::ImagesCache loupe_only;
    gui::TipLoupeRenderer::preload_sounds(loupe_only);
    EXPECT_EQ(loupe_only.sounds_count(), 0u) << "the file is gone";
}

} // namespace
