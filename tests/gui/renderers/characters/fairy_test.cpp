// The fairy: its entry from outside the screen into the playing area, the catch that needs a
// click nearer than 70 pixels and the presses it keeps from the scene, its leaving at its time
// unless caught, the fade over the last 100 pixels to the display, the tip recharge it pays once
// on arrival and never into a level that has ended, and a fairy without its picture.
#include "gui/renderers/characters/fairy_access.h"
#include "gui/renderers/coins_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/renderers/characters/FairyRenderer.h"
#include "logic/actions/action_kinds.h"
#include "logic/game/game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Point = zorva::math::Point2<float>;
using FairyAccess = gui::FairyRendererTestAccess;

// The centre of the display band (0, 668)-(1024, 768).
const Point k_target{512, 718};

// Each case flies a fairy by hand: it puts the fairy and the mouse where it needs them, sends the
// press as the packet that the scene would get, and steps the renderers itself. Nothing here waits
// for real time.
class FairyRendererTest : public gui_test::CoinsTest {
protected:
    // Seeding comes before the construction, so that what the constructor draws from this
    // generator is the same in each run. The desktop keeps a reference of its own, so the fairy
    // lives on when a test drops the returned pointer.
    std::shared_ptr<gui::FairyRenderer> fairy_in(gui::GameDesktop& desktop) {
        win::srand(21);
        auto fairy = std::make_shared<gui::FairyRenderer>(desktop);
        desktop.add_renderer(fairy);
        return fairy;
    }
    void press() const {
        logic::GameAction action(logic::k_scene_press);
        session().packet_sender().send_packet(action);
    }
    // Whether the press may go on to the scene.
    bool press_goes_on() const {
        // The answer starts as true and only a listener can turn it to false. It is read straight
        // after the sending, so this relies on the packet being handled before send_packet
        // returns.
        auto answer = std::make_shared<logic::GameActionData_Bool>(true);
        logic::GameAction action(logic::k_scene_click_allowed, answer);
        session().packet_sender().send_packet(action);
        return answer->value;
    }
    // The fairy at the point, the mouse the given pixels to its right.
    void mouse_beside(gui::FairyRenderer& fairy, const Point& at, int distance) const {
        // The mouse takes whole pixels, so the fractions of the point are cut off before the
        // distance is added: beside (400.5, 300.9) at 70 the mouse lands on (470, 300).
        FairyAccess::flight(fairy).set_point(at);
        move_mouse(static_cast<int>(at.x) + distance, static_cast<int>(at.y));
    }
    // This steps only the renderers. A case that needs the fairy's leave time to come moves the
    // game's clock itself with add_game_time. When seconds equals dt, exactly one step is made.
    static void fly(gui::GameDesktop& desktop, float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds; t += dt)
            desktop.update_renderers(dt);
    }
};

TEST_F(FairyRendererTest, ItEntersFromOffTheScreenAndWandersOverThePlayingArea) {
    gui::GameDesktop& desktop = level();
    // The time is taken before the fairy is made, as its leave time is expected 20 to 30 seconds
    // after this moment.
    const float now = desktop.game_time();
    auto fairy = fairy_in(desktop);
    EXPECT_EQ(fairy->image_size(), (zorva::math::Dimensions2<int>{48, 48})) << "four rows";
    ASSERT_TRUE(fairy->fairy_image());
    ASSERT_TRUE(fairy->halo_image());
    EXPECT_NE(fairy->fairy_image(), desktop.images_cache().load_image("data/gui/images/fairy_hint"))
        << "from its own cache";
    ASSERT_TRUE(fairy->light_image());
    EXPECT_EQ(fairy->light_image(),
              desktop.images_cache().load_image("data/gui/images/fairy_hint_light"))
        << "the lesson's glow from the level's cache";
    EXPECT_GE(fairy->leave_time(), now + 20.0f);
    EXPECT_LE(fairy->leave_time(), now + 30.0f);
    const Point start = fairy->position();
    // A start to the right, above or below passes; one that is only to the left of the screen does
    // not.
    EXPECT_TRUE(start.x > 1024 || start.y < 0 || start.y > 768) << start.x << ", " << start.y;
    const gui::FlightArea& area = fairy->flight().area();
    // Half of the 48 pixel picture is 24, so the centre may fly from 24 to 1024 - 24 = 1000 across
    // and from 24 to 668 - 24 = 644 down. That keeps the whole picture on the field and off the
    // band.
    EXPECT_EQ(area.corners[0], (zorva::math::Vector2<float>{24, 24})) << "the field less half";
    EXPECT_EQ(area.corners[2], (zorva::math::Vector2<float>{1000, 644})) << "above the band";
    EXPECT_EQ(fairy->target_point(), k_target);
    // Ten seconds leave time for the entry and end well before the earliest leave time of 20
    // seconds, so the fairy must still be over the field.
    fly(desktop, 10.0f);
    const Point p = fairy->position();
    EXPECT_TRUE(p.x >= 0 && p.x <= 1024 && p.y >= 0 && p.y <= 668) << p.x << ", " << p.y;
    EXPECT_FALSE(fairy->is_finished());
}

TEST_F(FairyRendererTest, APressNearerThan70CatchesItAndItsPressesStayOffTheScene) {
    struct Case {
        int distance;
        bool caught;
    };
    for (const Case& c : {Case{70, false}, Case{69, true}, Case{0, true}, Case{200, false}}) {
        SCOPED_TRACE(c.distance);
        // Each case needs a fresh level, because a catch changes the fairy and the desktop would
        // keep the earlier one. The framework's own TearDown later closes the last SetUp.
        TearDown();
        SetUp();
        gui::GameDesktop& desktop = level();
        gui_test::RecordedSounds sounds;
        auto fairy = fairy_in(desktop);
        // The fractions matter at distance 70: measured from the exact point, the mouse at (470,
        // 300) would be about 69.5 away and would catch. The expected miss holds only if the
        // fairy's point is cut to whole pixels too.
        mouse_beside(*fairy, {400.5f, 300.9f}, c.distance);
        // The question comes before the press, while the fairy is still free, so that the distance
        // alone decides the answer.
        EXPECT_EQ(press_goes_on(), !c.caught);
        press();
        EXPECT_EQ(fairy->caught(), c.caught);
        EXPECT_EQ(sounds.played("fairy_kill"), c.caught ? 1 : 0);
        EXPECT_EQ(sounds.played("fairy_miss"), c.caught ? 0 : 1);
        EXPECT_EQ(fairy->flight().is_flying_to_target(), c.caught);
        if (c.caught) {
            EXPECT_FLOAT_EQ(fairy->flight().speed(), 600.0f);
        }
    }
}

TEST_F(FairyRendererTest, ACaughtFairyStaysOnItsWayAndStillTakesThePressesNearIt) {
    gui::GameDesktop& desktop = level();
    auto fairy = fairy_in(desktop);
    mouse_beside(*fairy, {300, 200}, 10);
    press();
    ASSERT_TRUE(fairy->caught());
    fly(desktop, 0.2f);
    // add_game_time takes a difference, so this sets the clock to one second past the leave time.
    // A free fairy would be due to leave now; the caught one has to keep its course.
    desktop.game().add_game_time(fairy->leave_time() + 1.0f - desktop.game_time());
    fly(desktop, 0.1f);
    EXPECT_TRUE(fairy->flight().is_flying_to_target());
    // The whole way from (300, 200) to the target is about 560 pixels, so after some 0.3 seconds
    // the fairy must still be nearer than that to its start.
    EXPECT_LT(std::hypot(fairy->position().x - 300.0f, fairy->position().y - 200.0f),
              std::hypot(k_target.x - 300.0f, k_target.y - 200.0f))
        << "on the way to the display, not off the screen";

    // Pressed again on its way: the press stays off the scene and the flight starts afresh.
    const Point now = fairy->position();
    // The fairy has moved since the catch, so the mouse is placed from its present position; 30
    // pixels is well inside the 70.
    move_mouse(static_cast<int>(now.x) + 30, static_cast<int>(now.y));
    EXPECT_FALSE(press_goes_on());
    press();
    fly(desktop, 0.02f);
    EXPECT_TRUE(fairy->flight().is_flying_to_target());
    EXPECT_FALSE(fairy->is_finished());
}

TEST_F(FairyRendererTest, OnlyACaughtFairyGrowsTheRechargeOnceWhenItArrives) {
    struct Case {
        const char* name;
        bool catch_it;
        float progress_before;
        float progress_after;
    };
    const Case cases[] = {
        {"leaving uncaught: nothing", false, 0.5f, 0.5f},
        {"caught: a quarter", true, 0.5f, 0.75f},
        {"caught near full: up to 1", true, 0.9f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        gui::GameDesktop& desktop = level();
        logic::Game& game = desktop.game();
        // The progress can only be added to, so the difference from the present value brings it to
        // the wanted start.
        game.add_tip_progress(c.progress_before - game.tip_progress());
        ASSERT_FLOAT_EQ(game.tip_progress(), c.progress_before);
        auto fairy = fairy_in(desktop);
        // The weak pointer tells when the desktop lets the fairy go. It works only because the
        // test gives up its own reference before flying.
        const std::weak_ptr<gui::FairyRenderer> flying = fairy;
        if (c.catch_it) {
            mouse_beside(*fairy, {500, 400}, 0);
            press();
        } else {
            // The clock jumps right to the leave time, so that the uncaught fairy flies off within
            // the seconds below.
            game.add_game_time(fairy->leave_time() - game.game_time());
        }
        fairy.reset();
        fly(desktop, 8.0f);
        // The progress is read only once the fairy is gone. By then a second payment would show as
        // well: 0.5 would have become 1.0 and not 0.75.
        ASSERT_TRUE(flying.expired());
        EXPECT_FLOAT_EQ(game.tip_progress(), c.progress_after);
    }
}

TEST_F(FairyRendererTest, ACaughtFairyFadesOverItsLast100Pixels) {
    gui::GameDesktop& desktop = level();
    auto fairy = fairy_in(desktop);
    struct Case {
        float distance; // left of the target
        int alpha;
    };
    Lumo::MemoryImage image;
    image.Create(1024, 768);
    // One fairy serves all cases, as each press near it starts its flight afresh from the new
    // point. Below 100 pixels the alpha is 255 * distance / 100, cut down: 50 gives 127.5 and so
    // 127, 10 gives 25.5 and so 25.
    for (const Case& c : {Case{300, 255}, Case{100, 255}, Case{50, 127}, Case{10, 25}}) {
        SCOPED_TRACE(c.distance);
        mouse_beside(*fairy, {k_target.x - c.distance, k_target.y}, 0);
        press();
        EXPECT_EQ(fairy->alpha(), c.alpha);
        if (c.distance != 50)
            continue;
        // Over black: half the fairy's green in its middle, half the halo's blue around it.
        Lumo::Graphics g(&image);
        g.set_color(Lumo::Color(0, 0, 0));
        g.fill_rect(0, 0, 1024, 768);
        fairy->update(0.0f); // the picture goes where the fairy is
        fairy->draw(g);
        EXPECT_TRUE(gui_test::write_look_picture("fairy_fading.png", image.GetBits(), 1024, 768));
        const auto pixel = [&](int x, int y) { return image.GetBits()[y * 1024 + x]; };
        // At distance 50 the fairy's centre is at x = 512 - 50 = 462. The sample 40 pixels to the
        // left lies outside the picture's half width of 24 and so shows the halo alone.
        const std::uint32_t middle = pixel(462, 718);
        EXPECT_NEAR(static_cast<int>(middle >> 8 & 0xFF), 0xE0 / 2, 24) << std::hex << middle;
        const std::uint32_t halo = pixel(462 - 40, 718);
        EXPECT_NEAR(static_cast<int>(halo & 0xFF), 0x80 / 2, 12) << std::hex << halo;
        EXPECT_EQ(pixel(462 - 60, 718) & 0xFFFFFFu, 0u) << "beyond the halo";
    }
    EXPECT_FALSE(FairyAccess::flight(*fairy).is_finished());
}

TEST_F(FairyRendererTest, ALevelEndingUnderACaughtFairyPaysNothingIntoTheNext) {
    gui::GameDesktop& desktop = level();
    auto fairy = fairy_in(desktop);
    mouse_beside(*fairy, {200, 200}, 0);
    press();
    ASSERT_TRUE(fairy->caught());
    const std::weak_ptr<gui::FairyRenderer> flying = fairy;
    fairy.reset();
    fly(desktop, 0.1f);
    // The fairy must still be on its way here, or the end of the level would have nothing to drop.
    ASSERT_FALSE(flying.expired());
    desktop.set_up_level(*m_data);
    EXPECT_TRUE(flying.expired()) << "dropped with the level's renderers";
    logic::Game& next = desktop.game();
    // Half full leaves room to see a wrong payment: another quarter would make 0.75 and not be
    // hidden by the limit of 1.
    next.add_tip_progress(0.5f - next.tip_progress());
    fly(desktop, 5.0f);
    EXPECT_FLOAT_EQ(next.tip_progress(), 0.5f);
}

TEST_F(FairyRendererTest, WithoutItsPictureOrASkinValueTheFairyIsFinishedAtOnce) {
    struct Case {
        const char* name;
        bool picture;
        Replacements skin;
        const char* log; // logged once in the level; empty for nothing
    };
    const Case cases[] = {
        {"no picture", false, {}, ""},
        {"no points per curve",
         true,
         {{"num_points=\"3\" ", ""}},
         "EXPECT: FairyRenderer: menu/game/fairy/num_points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The picture and the skin are changed after SetUp and before level(), so that the level
        // is built on the changed files.
        if (!c.picture)
            std::filesystem::remove(program() / "data/gui/images/fairy_hint.png");
        put_coins_skin(c.skin);
        gui::GameDesktop& desktop = level();
        zorva::testing::LogCapture log;
        win::srand(2);
        // Two fairies are made in the same level to show that the second does not log the fault
        // again. They are never added to the desktop, so is_finished has to be true from
        // construction on, without an update.
        for (int i = 0; i < 2; ++i) {
            gui::FairyRenderer fairy(desktop);
            EXPECT_FALSE(fairy.fairy_image());
            EXPECT_TRUE(fairy.is_finished());
        }
        if (*c.log) {
            EXPECT_EQ(lines_with(log, c.log), 1);
        }
    }
}

} // namespace
