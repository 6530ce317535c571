// The campaign map's level buttons over the screen system's dispatch: the picture pair and its
// size, the fade both ways, the state sounds held back while the button fades in, the clicks on
// a visible pixel of the state animation outside the picture, the levels' shared animation for
// a missing one, and the debug outline of a button with nothing to show; with a picture of a
// drawn button.
#include "lumo/controls/button_dispatch_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/triangle_drawers.h"
#include "gui/menus/LevelButton.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/picture.h"
#include "zorva/io/files/FStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using zorva::BasicStrDup;
using zorva::game::gui::LevelButton;
using ButtonPoint = zorva::math::Point2<int>;
using ButtonSize = zorva::math::Dimensions2<int>;

constexpr std::uint32_t k_hut_colour = 0xFF3A6FD0;
constexpr std::uint32_t k_hut_active_colour = 0xFFE0A030;

const char* const k_level_buttons_skin = R"(<menu><campaign><level-button>
  <pictured image="hut"/>
  <animated image="mill">
    <normal><animation_3d position="60;-3"/></normal>
    <active><animation_3d position="5;-3"/></active>
  </animated>
  <lonely image="tower"/>
  <bare image="none"/>
</level-button></campaign></menu>
)";

class LevelButtonTest : public lumo_test::ButtonDispatchTest {
protected:
    void SetUp() override {
        ButtonDispatchTest::SetUp();
        std::filesystem::create_directories(native("data/Gui/Buttons/Levels"));
        put_picture("hut-normal", 40, 30, k_hut_colour);
        put_picture("hut-normal-active", 40, 30, k_hut_active_colour);
        put_picture("mill-normal", 20, 20, k_hut_colour);
        for (const char* state : {"activated", "deactivated", "selected", "deselected"})
            put(std::string("data/gui/sound/level_button_") + state + ".ogg", "OggS");
        skin_with(k_level_buttons_skin);
        start_dispatch();
    }

    void put_picture(const std::string& name, int width, int height, std::uint32_t colour) {
        std::unique_ptr<ImageLib::Image> image = ImageLib::Image::create(width, height);
        for (int i = 0; i < width * height; ++i)
            image->m_bits[static_cast<std::size_t>(i)] = colour;
        ASSERT_TRUE(
            ImageLib::write_png(native("data/Gui/Buttons/Levels/" + name + ".png"), *image));
    }
    // A column of black texels from (x0, 0) to (x1, -height): below the origin on the screen.
    void put_animation(const std::string& file, float x0, float x1, float height) {
        std::unique_ptr<ImageLib::Image> texel = ImageLib::Image::create(2, 1);
        texel->m_bits[0] = texel->m_bits[1] = 0xFF000000u;
        ASSERT_TRUE(ImageLib::write_png(native("data/Gui/Buttons/Levels/t.png"), *texel));
        zorva::lumo::a3d::Animation column;
        zorva::lumo::a3d::Animation::Mesh& mesh =
            a3d_test::add_mesh(column, a3d_test::make_texture(2, 1));
        a3d_test::add_square(mesh, x0, 0, x1, -height);
        zorva::io::OFStream out;
        ASSERT_TRUE(out.open(("data/Gui/Buttons/Levels/" + file).c_str(), 0x12, 13));
        column.write(out);
    }

    // At the point, as the language properties place it: its animations are placed there.
    std::unique_ptr<LevelButton> button(const std::string& node, const ButtonPoint& at) {
        const std::string path = "menu/campaign/level-button/" + node;
        put(m_lang, path, "position", std::to_string(at.x) + "; " + std::to_string(at.y));
        put(m_lang, path, "dimensions", "40; 30");
        auto made = std::make_unique<LevelButton>(&m_root, path, node, BasicStrDup("0;" + node));
        EXPECT_EQ(made->position(), at);
        return made;
    }
};

TEST_F(LevelButtonTest, TheButtonFadesInOverASecondAndOutAgain) {
    std::unique_ptr<LevelButton> hut = button("pictured", {100, 100});
    EXPECT_EQ(hut->name(), "pictured");
    EXPECT_EQ(hut->level_id().str(), "0;pictured");
    EXPECT_FALSE(hut->shown());
    EXPECT_EQ(hut->alpha(), 0);
    hut->update_fade(0.5f);
    EXPECT_EQ(hut->alpha(), 0) << "hidden stays transparent";
    struct Step {
        bool shown;
        float dt;
        float alpha;
    } const steps[] = {
        {true, 0.5f, 127.5f}, {true, 0.25f, 191.25f}, {true, 1.0f, 255}, // held at 255
        {false, 0.2f, 204},   {false, 2.0f, 0},                          // and at 0
    };
    for (const Step& step : steps) {
        hut->set_shown(step.shown);
        hut->update_fade(step.dt);
        EXPECT_FLOAT_EQ(hut->alpha(), step.alpha) << step.shown << " " << step.dt;
    }
}

TEST_F(LevelButtonTest, ItsSoundsWaitForTheFadeInAndAClickStillCounts) {
    std::unique_ptr<LevelButton> hut = button("pictured", {100, 100});
    int clicks = 0;
    hut->set_on_activated([&] { ++clicks; });
    struct Case {
        const char* what;
        bool shown;
        float fade; // seconds of fade-in before the click
        std::vector<std::string> sounds;
    } const cases[] = {
        {"hidden", false, 1, {}},
        {"fading in", true, 0.5f, {"level_button_deselected", "level_button_deactivated"}},
        {"opaque",
         true,
         1,
         {"level_button_activated", "level_button_selected", "level_button_deselected",
          "level_button_deactivated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hut->set_shown(c.shown);
        hut->update_fade(c.fade);
        move(0, 0);
        sounds();
        clicks = 0;
        click_at(120, 110);
        move(0, 0);
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(clicks, 1);
        hut->set_shown(false);
        hut->update_fade(1);
    }
}

TEST_F(LevelButtonTest, DrawnAsItsPictureWithTheActiveOneUnderTheCursor) {
    std::unique_ptr<LevelButton> hut = button("pictured", {100, 100});
    hut->set_dimensions(ButtonSize(5, 5));
    Lumo::MemoryImage frame;
    frame.Create(320, 240);
    Lumo::Graphics g(&frame);
    hut->draw(g);
    EXPECT_EQ(lumo_test::pixel_at(frame, 110, 110), 0u) << "transparent draws nothing";

    hut->set_shown(true);
    hut->update_fade(1);
    hut->draw(g);
    EXPECT_EQ(hut->dimensions(), ButtonSize(40, 30)) << "the picture's size";
    EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(frame, 100, 100), k_hut_colour, 2));
    EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(frame, 139, 129), k_hut_colour, 2));
    EXPECT_EQ(lumo_test::pixel_at(frame, 140, 130), 0u);
    move(120, 110);
    hut->draw(g);
    EXPECT_TRUE(
        lumo_test::near_pixel(lumo_test::pixel_at(frame, 120, 110), k_hut_active_colour, 2));
    EXPECT_TRUE(lumo_test::write_picture("level_button_active.png", frame));

    // Half faded: the picture at half its alpha over the page.
    Lumo::MemoryImage half;
    half.Create(320, 240);
    Lumo::Graphics h(&half);
    move(0, 0);
    hut->set_shown(false);
    hut->update_fade(0.5f);
    hut->draw(h);
    EXPECT_NEAR(static_cast<int>(lumo_test::pixel_at(half, 110, 110) >> 24), 128, 2);
}

TEST_F(LevelButtonTest, AVisiblePixelOfTheStateAnimationTakesTheClick) {
    // The pixel test's image belongs to the application, which goes at the end of the test.
    struct ReleaseTarget {
        ~ReleaseTarget() { zorva::lumo::a3d::release_pixel_test_target(); }
    } release_target;
    Lumo::init_triangle_drawers();
    // Columns below the button, each state's at its own offset from the skin.
    put_animation("mill-normal.a3d", 0, 10, 100);
    put_animation("mill-active.a3d", 0, 10, 100);
    std::unique_ptr<LevelButton> mill = button("animated", {100, 100});
    int clicks = 0;
    mill->set_on_activated([&] { ++clicks; });
    mill->set_shown(true);
    mill->update_fade(1);
    struct Case {
        ButtonPoint point;
        bool normal, active;
    } const cases[] = {
        {{110, 110}, true, true},   // the box
        {{165, 150}, true, false},  // the normal column
        {{107, 150}, false, true},  // the active column
        {{103, 150}, false, false}, // left of it
        {{125, 150}, false, false}, // between them
    };
    for (const Case& c : cases)
        EXPECT_EQ(mill->contains(c.point), c.normal) << c.point.x << "," << c.point.y;
    move(110, 110);
    ASSERT_EQ(mill->state(), zorva::lumo::BasicButton::k_active);
    for (const Case& c : cases)
        EXPECT_EQ(mill->contains(c.point), c.active) << c.point.x << "," << c.point.y;
    // Pressed, the button plays the active animation: the press and the release both hit it.
    click_at(107, 150);
    EXPECT_EQ(clicks, 1);
    click_at(125, 150);
    EXPECT_EQ(clicks, 1);
}

TEST_F(LevelButtonTest, TheLevelsSharedAnimationStandsInForAMissingOne) {
    struct ReleaseTarget {
        ~ReleaseTarget() { zorva::lumo::a3d::release_pixel_test_target(); }
    } release_target;
    Lumo::init_triangle_drawers();
    // "tower" has only a normal animation; the folder's shared active one is put at the middle
    // of the picture's top edge, and the press plays it too.
    put_animation("tower-normal.a3d", 0, 4, 100);
    put_picture("tower-normal", 40, 20, k_hut_colour);
    struct Case {
        const char* what;
        bool shared;
        ButtonPoint pressed_hit; // a point that only the pressed state's animation covers
    } const cases[] = {
        {"with the shared animation", true, {121, 150}},
        {"without it: the normal one, where it was put", false, {2, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path shared =
            native("data/Gui/Buttons/Levels/additional-animation-active.a3d");
        std::filesystem::remove(shared);
        if (c.shared)
            put_animation("additional-animation-active.a3d", 0, 2, 100);
        std::unique_ptr<LevelButton> tower = button("lonely", {100, 100});
        tower->set_shown(true);
        tower->update_fade(1);
        move(110, 110);
        press();
        ASSERT_EQ(tower->state(), zorva::lumo::BasicButton::k_selected);
        EXPECT_TRUE(tower->contains(c.pressed_hit));
        release();
        move(0, 0);
    }
}

TEST_F(LevelButtonTest, WithNothingToShowOnlyTheDebugOutlineIsDrawn) {
    std::unique_ptr<LevelButton> bare = button("bare", {10, 10});
    bare->set_shown(true);
    bare->update_fade(1);
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug_out" : "plain");
        zorva::lumo::app_config().set("debug/@debug_out", debug);
        zorva::lumo::app_config().sync_values();
        Lumo::MemoryImage frame;
        frame.Create(100, 100);
        Lumo::Graphics g(&frame);
        bare->draw(g);
        EXPECT_EQ(lumo_test::pixel_at(frame, 10, 30) & 0xFFFFFF, debug ? 0x00FF00u : 0u)
            << "the green edge";
        EXPECT_EQ(lumo_test::pixel_at(frame, 30, 30), 0u) << "nothing inside";
        if (debug) {
            EXPECT_EQ(bare->dimensions(), ButtonSize(50, 50));
        }
    }
    zorva::lumo::app_config().set("debug/@debug_out", false);
    zorva::lumo::app_config().sync_values();
}

} // namespace
