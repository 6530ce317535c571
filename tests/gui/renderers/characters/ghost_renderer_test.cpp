// The ghost penalty's renderer over a campaign level of the field: its hits and misses on the
// test ghost's picture, its appearance, its life and speed-up, the level's time record, the hold
// on game input shared with other holders, the life bar's slide and the kick cursor.
#include "gui/level/desktop_fixture.h"

#include "Core/cursors/CursorManager.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/effects/Ghost.h"
#include "gui/renderers/characters/GhostRenderer.h"
#include "gui/screens/ScreenSystem.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
using zorva::math::Point2;

// SetUp provides a sound for each of these names, and the click test goes through the same list to
// check that none has played.
const char* const k_ghost_sounds[] = {"ghost_damage", "ghost_kill", "ghost_miss"};

// The test ghost's picture in a form that is no memory image: every pixel is read one by one.
class ReadOnlyGhostPicture : public Lumo::Image {
public:
    // The size equals that of the test ghost's memory picture, so the same table of points fits
    // both.
    ReadOnlyGhostPicture() {
        m_width = gui_test::k_test_ghost_width;
        m_height = gui_test::k_test_ghost_height;
    }

    // The left half has the colour that counts as a hit and the right half the one that misses.
    // The row plays no part, so y has no name.
    Lumo::Color do_get_pixel(std::int32_t x, std::int32_t) override {
        return Lumo::Color(x < gui_test::k_test_ghost_width / 2
                               ? gui_test::k_test_ghost_hit_colour
                               : gui_test::k_test_ghost_miss_colour);
    }
};

// The cases work on a renderer over a real level and mostly call its update and on_click directly,
// so they decide how much time passes between clicks. Each click point is worked out from the
// ghost's present place, because the ghost moves with the updates.
class GhostRendererTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        for (const char* name : k_ghost_sounds)
            put_sound(name);
        // The cursor's picture and its skin entry are put in place here, before level() calls
        // start().
        put_cursor_picture("ghost_kicking", 0xFFFFFFFFu);
        add_to_common_skin("<cursors><cursor_0 id=\"ghost_kicking\" "
                           "image_fname=\"ghost_kicking.png\"/></cursors>");
    }
    void TearDown() override {
        // Some cases change these two settings, so they are put back before the base class tears
        // down. A damage of 0.1001 makes ten hits take 1.001, a little more than the full life, so
        // rounding cannot leave a remainder after the tenth.
        set_config("game/@ghost_click_damage", "0.1001");
        set_config("game/@ghost_damage__time_accel", "0.5");
        DesktopTest::TearDown();
    }
    gui::GameDesktop& level() {
        start();
        return pushed_level("0;0");
    }
    // Added to the desktop and fully appeared.
    std::shared_ptr<gui::GhostRenderer> appeared_ghost(gui::GameDesktop& desktop) {
        // The appearance takes one second, so this single update makes the ghost open to clicks.
        // It also moves the ghost, which is why callers ask for the place afterwards.
        auto ghost = make_ghost_renderer(desktop);
        desktop.add_renderer(ghost);
        ghost->update(1.0f);
        return ghost;
    }
    // The screen point over the pixel (x, y) of the ghost's picture where the ghost is now.
    static Point2<int> on_picture(const gui::GhostRenderer& renderer, int x, int y) {
        // The ghost's place is the centre of its picture, so half the size is taken off to reach
        // the upper left corner. The place is cut to whole pixels, and the result holds only until
        // the next update.
        const auto& at = renderer.ghost()->place();
        return {x - gui_test::k_test_ghost_width / 2 + static_cast<int>(at.x),
                y + static_cast<int>(at.y) - gui_test::k_test_ghost_height / 2};
    }
    static zorva::game::core::CampaignProgressBase& progress(zorva::game::core::Session& session) {
        return *zorva::game::campaign_player_of(*session.player())->progress();
    }
};

TEST_F(GhostRendererTest, AClickHitsOnlyAPixelOfTheThresholdsAlphaInsideThePicture) {
    gui::GameDesktop& desktop = level();
    auto renderer = appeared_ghost(desktop);
    ASSERT_TRUE(renderer->is_vulnerable());
    struct Case {
        const char* what;
        int x;
        int y;
        bool hit;
    } const cases[] = {
        {"left of the picture", -1, 10, false},
        {"below the picture", 5, gui_test::k_test_ghost_height, false},
        {"alpha 100 at the left edge", 0, 0, true},
        {"alpha 100 at the last hit column", gui_test::k_test_ghost_width / 2 - 1, 20, true},
        {"alpha 99", gui_test::k_test_ghost_width / 2, 20, false},
        {"alpha 99 at the right edge", gui_test::k_test_ghost_width - 1, 49, false},
    };
    // The same answers from the memory picture of the cache and from one read pixel by pixel.
    for (const bool memory : {true, false}) {
        // The second round swaps the picture in the same ghost. The place is read again for each
        // case, so it does not matter if the new picture moves the ghost.
        if (!memory)
            renderer->ghost()->set_image_in_box(std::make_shared<ReadOnlyGhostPicture>(), 0.0f,
                                                zorva::math::Box2<float>(0, 0, 1024, 700));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (memory ? " (memory)" : " (read)"));
            EXPECT_EQ(renderer->hit(on_picture(*renderer, c.x, c.y)), c.hit);
        }
    }
}

TEST_F(GhostRendererTest, ClicksTakeLifeMissesPlayTheirSoundAndTenHitsBeatTheGhost) {
    gui::GameDesktop& desktop = level();
    gui_test::RecordedSounds sounds;
    auto renderer = make_ghost_renderer(desktop);
    desktop.add_renderer(renderer);
    // Half of the one-second appearance has passed, so the click below must neither take life nor
    // make a sound, not even that of a miss.
    renderer->update(0.5f);
    renderer->on_click(on_picture(*renderer, 5, 5));
    EXPECT_EQ(renderer->life(), 1.0f) << "a ghost still appearing ignores clicks";
    for (const char* name : k_ghost_sounds)
        EXPECT_EQ(sounds.played(name), 0) << name;

    renderer->update(0.5f);
    // Column 30 lies in the right half of the picture, whose alpha of 99 is one below the
    // threshold, so this is a miss although the point is inside the picture.
    renderer->on_click(on_picture(*renderer, 30, 5));
    EXPECT_EQ(sounds.played("ghost_miss"), 1);
    EXPECT_EQ(renderer->life(), 1.0f);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        renderer->on_click(on_picture(*renderer, 5, 5));
        // The tenth hit plays the kill sound in place of the damage sound, so the damage count
        // stays at 9.
        EXPECT_EQ(sounds.played("ghost_damage"), std::min(i, 9));
        EXPECT_EQ(sounds.played("ghost_kill"), i == 10 ? 1 : 0);
    }
    EXPECT_EQ(renderer->life(), 0.0f);
    EXPECT_TRUE(renderer->ghost()->vanishing());
    EXPECT_FALSE(renderer->is_vulnerable());
    renderer->on_click(on_picture(*renderer, 5, 5));
    EXPECT_EQ(sounds.played("ghost_miss"), 1) << "a beaten ghost takes no clicks";
    renderer->update(0.5f);
    EXPECT_FALSE(renderer->is_finished()) << "it fades for a second";
    // Together with the 0.5 before, this makes 1.01 seconds, just past the end of the fade.
    renderer->update(0.51f);
    EXPECT_TRUE(renderer->is_finished());
}

TEST_F(GhostRendererTest, AHitSpeedsTheGhostUpAndTheBoostRunsDownOnlyAtFullSpeed) {
    gui::GameDesktop& desktop = level();
    auto renderer = appeared_ghost(desktop);
    const float average = gui::GhostRenderer::average_speed();
    EXPECT_EQ(average, 120.0f);
    renderer->on_click(on_picture(*renderer, 5, 5));
    EXPECT_EQ(renderer->boost_time(), 1.0f);
    // The speed factor climbs from 1 to 2 in 0.5 seconds, so 0.25 seconds bring it to 1 + 0.25 /
    // 0.5 = 1.5.
    renderer->update(0.25f);
    EXPECT_FLOAT_EQ(renderer->speed_k(), 1.5f) << "half the ramp of 0.5 s";
    EXPECT_EQ(renderer->boost_time(), 1.0f) << "no countdown before the maximum";
    renderer->on_click(on_picture(*renderer, 5, 5));
    EXPECT_EQ(renderer->boost_time(), 2.0f) << "a hit while ramping adds a full second";
    // This update completes the ramp, and the two seconds collected from both hits are still whole
    // after it. The countdown shows only from the next update on.
    renderer->update(0.25f);
    EXPECT_FLOAT_EQ(renderer->speed_k(), 2.0f);
    EXPECT_EQ(renderer->boost_time(), 2.0f);
    EXPECT_FLOAT_EQ(renderer->ghost()->speed(), 2.0f * average);
    // At full speed the boost now runs with the time: 2.0 - 1.75 = 0.25.
    renderer->update(1.75f);
    EXPECT_FLOAT_EQ(renderer->boost_time(), 0.25f);
    EXPECT_FLOAT_EQ(renderer->speed_k(), 2.0f);
    // One update does both: it uses up the last 0.25 seconds of boost and takes 0.25 / 0.5 = 0.5
    // off the factor.
    renderer->update(0.25f);
    EXPECT_EQ(renderer->boost_time(), 0.0f);
    EXPECT_FLOAT_EQ(renderer->speed_k(), 1.5f) << "the ramp back begins as the boost runs out";
    // A full second is more than the 0.25 the rest of the ramp needs, so the factor has to stop at
    // 1 and not fall below it.
    renderer->update(1.0f);
    EXPECT_EQ(renderer->speed_k(), 1.0f);
}

TEST_F(GhostRendererTest, WithoutARampTimeTheSpeedJumpsAndStaysFinite) {
    gui::GameDesktop& desktop = level();
    // A ramp of zero seconds would mean a division by zero if the step were taken as dt / time. An
    // infinite or undefined factor would spread into the ghost's place, hence the checks that both
    // coordinates stay finite.
    set_config("game/@ghost_damage__time_accel", "0");
    auto renderer = appeared_ghost(desktop);
    renderer->on_click(on_picture(*renderer, 5, 5));
    renderer->update(0.1f);
    EXPECT_EQ(renderer->speed_k(), 2.0f);
    EXPECT_TRUE(std::isfinite(renderer->ghost()->place().x));
    EXPECT_TRUE(std::isfinite(renderer->ghost()->place().y));
    // One second covers the whole boost of a single hit; the short update after it gives the
    // factor time to be back at 1.
    renderer->update(1.0f);
    renderer->update(0.1f);
    EXPECT_EQ(renderer->speed_k(), 1.0f);
    EXPECT_TRUE(std::isfinite(renderer->ghost()->place().x));
}

TEST_F(GhostRendererTest, ADamageOfZeroFallsBackToTheDefaultAndIsReportedOnce) {
    gui::GameDesktop& desktop = level();
    set_config("game/@ghost_click_damage", "0");
    // The capture starts before the ghost is made, so a report counts whether it comes at
    // construction or at a click. Ten clicks must still give just one.
    const zorva::testing::LogCapture log;
    auto renderer = appeared_ghost(desktop);
    // With a damage of zero no number of clicks would end the ghost; the default takes about a
    // tenth per hit.
    for (int i = 0; i < 10; ++i)
        renderer->on_click(on_picture(*renderer, 5, 5));
    EXPECT_EQ(renderer->life(), 0.0f) << "ten hits beat it";
    EXPECT_EQ(log.count("game/@ghost_click_damage"), 1u);
}

TEST_F(GhostRendererTest, TheLevelsTimeRecordRunsThreeTimesAsFastWhileTheGhostLives) {
    gui::GameDesktop& desktop = level();
    auto renderer = appeared_ghost(desktop);
    zorva::game::core::CampaignProgressBase& record = progress(session());
    const float before = record.play_time();
    // Only the renderer is updated here and not the game, so the record shows just the ghost's
    // share: 2 * 0.25 = 0.5. With the game's own dt that makes three times the speed.
    renderer->update(0.25f);
    EXPECT_FLOAT_EQ(record.play_time() - before, 0.5f) << "twice dt on top of the game's own";
    for (int i = 0; i < 10; ++i)
        renderer->on_click(on_picture(*renderer, 5, 5));
    // The value is read after the last hit, so that the comparison covers only the time in which
    // the ghost is beaten and fading.
    const float beaten = record.play_time();
    renderer->update(0.25f);
    EXPECT_EQ(record.play_time(), beaten) << "a beaten ghost no longer speeds the record";
}

TEST_F(GhostRendererTest, GameInputStaysOffUntilTheLastHolderHasGone) {
    gui::GameDesktop& desktop = level();
    ASSERT_TRUE(desktop.game_input_enabled());
    auto first = appeared_ghost(desktop);
    auto second = appeared_ghost(desktop);
    EXPECT_FALSE(desktop.game_input_enabled());
    // A loupe holds game input off and lets go while the ghosts fly.
    desktop.hold_game_input_off();
    // Three holders were active and two remain. A plain on/off switch would turn the input back on
    // here.
    desktop.release_game_input_off();
    EXPECT_FALSE(desktop.game_input_enabled()) << "the loupe's end leaves the ghosts' hold";
    // The caller's pointer is dropped so that the desktop holds the last reference and can destroy
    // the ghost, which ends its hold. The 40 steps make about 1.33 seconds, longer than the
    // one-second fade.
    const auto beat = [&](std::shared_ptr<gui::GhostRenderer>& ghost) {
        for (int i = 0; i < 10; ++i)
            ghost->on_click(on_picture(*ghost, 5, 5));
        ghost.reset();
        for (int i = 0; i < 40; ++i)
            desktop.update_renderers(1.0f / 30.0f);
    };
    beat(first);
    EXPECT_TRUE(desktop.has_ghost());
    EXPECT_FALSE(desktop.game_input_enabled()) << "the second ghost still haunts";
    beat(second);
    EXPECT_FALSE(desktop.has_ghost());
    EXPECT_TRUE(desktop.game_input_enabled());
    // The desktop's own switch still counts.
    desktop.set_game_input_enabled(false);
    // With no holder left, the input must still follow this switch, so both conditions have to
    // allow it.
    EXPECT_FALSE(desktop.game_input_enabled());
    desktop.set_game_input_enabled(true);
}

TEST_F(GhostRendererTest, TheLifeBarEasesInShowsTheLifeAndSlidesAwayForTheNextGhost) {
    gui::GameDesktop& desktop = level();
    auto renderer = appeared_ghost(desktop);
    auto canvas = std::make_shared<Lumo::MemoryImage>();
    canvas->Create(1024, 768);
    const auto draw = [&] {
        canvas->clear();
        Lumo::Graphics g(canvas.get());
        renderer->draw(g);
    };
    // The offset belongs to the class and not to one renderer, so it outlasts a ghost. The
    // assertion makes sure that the bar starts fully hidden.
    const int start = gui::GhostRenderer::life_bar_offset();
    ASSERT_EQ(start, gui::GhostRenderer::k_life_bar_hidden_offset);
    draw();
    // Each draw moves the bar by a seventh of the distance left, in whole pixels: 150 / 7 is 21,
    // so the first draw leaves 129. Drawing moves it, not update, so the loop below needs no time
    // to pass.
    EXPECT_EQ(gui::GhostRenderer::life_bar_offset(), 150 - 150 / 7);
    for (int i = 0; i < 100; ++i)
        draw();
    // From 7 a step of 1 is still taken, but 6 / 7 is 0 in whole numbers, so the bar comes to rest
    // a few pixels short of 0. The position of the bar below has to include this rest.
    const int rested = gui::GhostRenderer::life_bar_offset();
    EXPECT_LT(rested, 7) << "it stops where a seventh of it is less than a pixel";
    EXPECT_GT(rested, 0);
    for (int i = 0; i < 3; ++i)
        renderer->on_click(on_picture(*renderer, 5, 5));
    draw();
    // The bar lies centred above the display, its fill cut at the life left.
    const auto area = desktop.playfield_rect();
    const int x = (area.left + area.right) / 2 - gui_test::k_test_life_bar_width / 2;
    const int y = area.bottom - 2 * gui_test::k_test_life_bar_height + rested;
    const std::uint32_t* bits = canvas->GetBits();
    // The colour, each channel within a step of the blit's rounding.
    const auto at = [&](int px, int py) {
        // Adding 1 before dividing by 4 lets a channel be one lower than expected and still match:
        // 47 and 48 both give 12. The expected channels are multiples of 4, so quarter() needs no
        // such addition.
        const std::uint32_t c = bits[py * 1024 + px];
        return ((c >> 16 & 0xFFu) + 1) / 4 << 16 | ((c >> 8 & 0xFFu) + 1) / 4 << 8 |
               ((c & 0xFFu) + 1) / 4;
    };
    const auto quarter = [](std::uint32_t c) {
        return (c >> 16 & 0xFFu) / 4 << 16 | (c >> 8 & 0xFFu) / 4 << 8 | (c & 0xFFu) / 4;
    };
    // Three hits leave 1 - 3 * 0.1001 = 0.6997 of the life, and the width is cut down to whole
    // pixels. The last filled column is therefore x + 68, and the frame shows from x + 69.
    const int cut = static_cast<int>(renderer->life() * gui_test::k_test_life_bar_width);
    EXPECT_EQ(cut, 69);
    EXPECT_EQ(at(x + 1, y + 2), quarter(0xE03030u)) << "the fill";
    EXPECT_EQ(at(x + cut - 1, y + 2), quarter(0xE03030u));
    EXPECT_EQ(at(x + cut, y + 2), quarter(0x202020u)) << "the frame beyond the life left";
    EXPECT_EQ(at(x - 1, y + 2), 0u);
    EXPECT_TRUE(gui_test::write_look_picture("ghost_renderer.png", canvas->GetBits(), 1024, 768));

    // With the three hits from before this makes ten and beats the ghost, so the following draws
    // slide the bar out again.
    for (int i = 0; i < 7; ++i)
        renderer->on_click(on_picture(*renderer, 5, 5));
    for (int i = 0; i < 100; ++i)
        draw();
    EXPECT_EQ(gui::GhostRenderer::life_bar_offset(), 150) << "slid out and resting";
    // The old renderer is replaced, and nothing has been drawn since, so the new ghost must find
    // the offset where the old one left it.
    renderer = appeared_ghost(desktop);
    EXPECT_EQ(gui::GhostRenderer::life_bar_offset(), 150) << "the next ghost starts from there";
}

TEST_F(GhostRendererTest, AHitShowsTheKickCursor) {
    gui::GameDesktop& desktop = level();
    auto renderer = appeared_ghost(desktop);
    renderer->on_click(on_picture(*renderer, 5, 5));
    // The cursor is brought up to date by hand, as no frame of the desktop runs between the hit
    // and the check.
    Access::impl(desktop).update_cursor(true);
    EXPECT_EQ(screens().cursor_manager().current_id(), "ghost_kicking");
}

} // namespace
