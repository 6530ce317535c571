// The image presentation drawer: still and animated pictures, the restarts of a looped
// animation at seeded game times, frames in step with another object's, the picture kept while
// only the position moves, additive hit tests, draw and hit agreeing pixel for pixel on both
// placement paths, and the outline drawn additively around the visible pixels.
#include "gui/drawers/image_drawer_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "lib/random/random_float.h"
#include "lumo/picture.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;

// Reads the bits directly, get_width() pixels to a row and the rows from the top. Nothing checks x
// and y, so callers must keep them inside the image.
std::uint32_t pixel_at_(Lumo::MemoryImage& image, int x, int y) {
    return image.GetBits()[static_cast<std::size_t>(y * image.get_width() + x)];
}

using ImageDrawerTest = gui_test::ImageDrawerTest;

TEST_F(ImageDrawerTest, AStillPictureHasNoClockAndAStripPlaysFrameByFrame) {
    solid("still_one", 30, 20);
    strip("strip_three", 16, 10, 3);
    auto strip_data = presentation("strip_three", 3);
    // Three frames share the 0.3, so each lasts 0.1 and frame 1 is shown from 0.1 to 0.2. The
    // update by 0.15 below lands in the middle of it, where rounding cannot tip it into a
    // neighbour.
    strip_data->play_time = 0.3f;
    const struct {
        const char* what;
        std::shared_ptr<logic::PresentationData> shown;
        bool animated;
        Box box_at_first; // at the drawing position (100, 50)
    } rows[] = {
        {"one frame", presentation("still_one"), false, {100, 50, 130, 70}},
        {"three frames", strip_data, true, {100, 50, 116, 60}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto shown = drawer(row.shown);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->has_animation(), row.animated);
        // Called for both rows on purpose: a picture with one frame has to ignore it and keep its
        // clock at zero.
        shown->start();
        EXPECT_EQ(shown->box({100, 50}), row.box_at_first);
        if (!row.animated) {
            EXPECT_EQ(shown->play_time(), 0.0f);
            EXPECT_EQ(shown->time(), 0.0f);
            EXPECT_FALSE(shown->spot().is_playing()) << "start does nothing";
            continue;
        }
        EXPECT_FLOAT_EQ(shown->play_time(), 0.3f);
        EXPECT_TRUE(shown->spot().is_playing());
        shown->update(m_game, 0.15f, &m_cache);
        EXPECT_FLOAT_EQ(shown->time(), 0.15f);
        EXPECT_EQ(shown->spot().current_frame(), 1);
        EXPECT_EQ(shown->box({100, 50}), Box(100, 50, 116, 60)) << "the current frame's box";
        // The pixel under a point is the current frame's: frame 1 is 0x80 blue.
        EXPECT_EQ(shown->pixel_alpha({3, 3}), 255u);
    }
}

TEST_F(ImageDrawerTest, ALoopedAnimationRestartsAtTheSeededGameTimeInsideItsInterval) {
    strip("strip_cycles", 8, 8, 3);
    auto shown_data = presentation("strip_cycles", 3);
    shown_data->play_time = 0.3f;
    shown_data->animation_looped = true;
    shown_data->animation_cycles_interval = {2.0f, 5.0f};
    win::srand(7);
    // The test takes the first number from the seeded generator itself, to learn the wait that the
    // drawer will draw later.
    const float wait = zorva::game::random_float(2.0f, 5.0f);
    ASSERT_GE(wait, 2.0f);
    ASSERT_LE(wait, 5.0f);
    // Seeding again rewinds the generator, so the drawer's own draw gives the value already held
    // in wait. Anything else that used the generator before the drawer schedules its restart would
    // shift the sequence and break the last two checks.
    win::srand(7);

    const auto shown = drawer(shown_data);
    ASSERT_TRUE(shown && shown->has_animation());
    EXPECT_FALSE(shown->spot().loop()) << "an interval plays once per cycle";
    shown->start();
    float stopped_at = -1;
    float restarted_at = -1;
    // A hundred steps of 0.1 cover 10 units of game time, more than the 0.3 of play and the
    // longest wait of 5 together. The loop therefore normally ends by seeing the restart, and the
    // asserts after it catch the case where it did not.
    for (int step = 0; step < 100 && restarted_at < 0; ++step) {
        // The restart is scheduled in game time while update is given only the elapsed time, so
        // both have to move by the same 0.1.
        m_game.now += 0.1f;
        // Read before the update because the wait counts from the first update that already finds
        // the animation stopped, not from the one in which it ran out.
        const bool was_playing = shown->spot().is_playing();
        shown->update(m_game, 0.1f, &m_cache);
        if (stopped_at < 0 && !was_playing)
            stopped_at = m_game.now; // the first update that found it stopped schedules
        else if (stopped_at >= 0 && shown->spot().is_playing())
            restarted_at = m_game.now;
    }
    ASSERT_GE(stopped_at, 0.0f) << "it stopped";
    ASSERT_GE(restarted_at, 0.0f) << "it restarted";
    EXPECT_GE(restarted_at, stopped_at + wait) << "not before the drawn time";
    // The restart can come at most one step of 0.1 after the drawn time; the extra 0.0001 absorbs
    // the rounding of the summed steps.
    EXPECT_LT(restarted_at, stopped_at + wait + 0.1001f) << "at the first update after it";
}

TEST_F(ImageDrawerTest, AFollowerTakesTheNamedObjectsSpotTimeAndPlayState) {
    strip("strip_leader", 8, 8, 4);
    strip("strip_follower", 8, 8, 4);
    auto leader_data = presentation("strip_leader", 4);
    leader_data->play_time = 0.4f;
    auto follower_data = presentation("strip_follower", 4);
    follower_data->play_time = 0.4f;
    follower_data->synchronize_animation_frames_with_obj = zorva::BasicStrDup("lamp");
    const auto leader = drawer(leader_data);
    const auto follower = drawer(follower_data);
    ASSERT_TRUE(leader && follower);

    gui::GameDesktop& desktop = loose_desktop("0;0");
    auto lamp = std::make_shared<gui::ObjDrawer>(desktop);
    lamp->cache_drawer(leader);
    // The object drawer picks the cached leader by its id and parameters, and the assert below
    // confirms it. Without a current drawer the follower would have nothing to copy.
    lamp->update(leader->id, {10, 10}, leader->params, {}, 0.0f, &m_cache);
    ASSERT_EQ(lamp->current_drawer(), leader);
    // The game interface holds a plain pointer under the name the follower looks up, so lamp has
    // to stay alive as long as the follower is updated.
    m_game.drawers["lamp"] = lamp.get();

    leader->update(m_game, 0.25f, &m_cache);
    // Stopping the follower and then updating it by zero rules out its own clock: whatever time
    // and play state it shows afterwards was taken from the leader. At 0.25 of 0.4 the leader is
    // in frame 2 of its four.
    follower->stop();
    follower->update(m_game, 0.0f, &m_cache);
    EXPECT_TRUE(follower->spot().is_playing());
    EXPECT_FLOAT_EQ(follower->time(), leader->time());
    EXPECT_EQ(follower->spot().current_frame(), leader->spot().current_frame());

    leader->update(m_game, 1.0f, &m_cache); // past its end: stopped
    ASSERT_FALSE(leader->spot().is_playing());
    follower->update(m_game, 0.0f, &m_cache);
    EXPECT_FALSE(follower->spot().is_playing());
    EXPECT_FLOAT_EQ(follower->time(), leader->time());
}

TEST_F(ImageDrawerTest, MovingKeepsThePictureAndTurningBuildsItAgainWithoutTheOutlines) {
    solid("still_turn", 40, 30);
    const auto shown = drawer(presentation("still_turn", 1, {20, 15}));
    ASSERT_TRUE(shown && shown->image_cache());
    // The address alone is kept, to tell the same picture from one built anew.
    const Lumo::Image* first = shown->image_cache()->image.get();
    Lumo::MemoryImage target;
    target.Create(200, 200);
    Lumo::Graphics g(&target);
    shown->draw_contour(g, {100, 100});
    EXPECT_EQ(shown->contour_count(), 1u);

    // The object drawer moves the drawing position only: the parameters stay.
    shown->set_drawing_params(m_game, 0.0f, shown->params, {}, &m_cache);
    EXPECT_EQ(shown->image_cache()->image.get(), first);
    EXPECT_EQ(shown->contour_count(), 1u);

    // A copy in which the angle alone differs, so the new picture can be put down to the turn. The
    // outline was traced from the old picture and has to go with it.
    logic::ShapeQuad turned = shown->params;
    ASSERT_TRUE(turned.set_angle(0.3f));
    shown->set_drawing_params(m_game, 0.0f, turned, {}, &m_cache);
    ASSERT_TRUE(shown->image_cache());
    EXPECT_NE(shown->image_cache()->image.get(), first);
    EXPECT_EQ(shown->contour_count(), 0u);
}

TEST_F(ImageDrawerTest, AnAdditivePictureIsHitWhereItIsBrightNotWhereItIsOpaque) {
    // Left half opaque black, right half faint white.
    picture("glow", 20, 10, [](int x, int) { return x < 10 ? 0xFF000000u : 0x10FFFFFFu; });
    auto glow = presentation("glow");
    glow->additive = true;
    const auto shown = drawer(glow);
    ASSERT_TRUE(shown);
    // When drawn additively black adds nothing, so the opaque left half counts as 0, and the white
    // right half counts as 255 although its alpha is only 0x10. Without the flag the alpha decides
    // and the answers swap.
    EXPECT_EQ(shown->pixel_alpha({2, 5}), 0u);
    EXPECT_EQ(shown->pixel_alpha({15, 5}), 255u);
    // The drawer shares this data with the test, so the changed flag has to count at the next hit
    // test without a new drawer.
    glow->additive = false;
    EXPECT_EQ(shown->pixel_alpha({2, 5}), 255u);
    EXPECT_EQ(shown->pixel_alpha({15, 5}), 0x10u);
}

// An L of opaque pixels with a transparent hole in its upright, in frames of 20 by 20. The
// outermost pixels stay clear: the software stand-in of the 3-D blit samples 2 by 2
// neighbourhoods inside the picture and so never draws them.
std::uint32_t l_shape_(int x, int y) {
    // Repeats the shape every 20 rows, so one function fills both the still picture and the three
    // frames: row 25 is row 5 of frame 1.
    const int fy = y % 20;
    if (x < 1 || x > 18 || fy < 1 || fy > 18)
        return 0u;
    // The upright takes columns 1 to 7, and the hole in it columns 2 to 4 of rows 4 to 7: (3, 5)
    // is clear while (3, 12) is opaque.
    const bool upright = x < 8 && !(x >= 2 && x < 5 && fy >= 4 && fy < 8);
    const bool foot = fy >= 14;
    return upright || foot ? 0xFF3060A0u : 0u;
}

TEST_F(ImageDrawerTest, TheHitTestReadsThePixelThatDrawPutsThereOnBothPlacementPaths) {
    picture("l_still", 20, 20, l_shape_);
    picture("l_frames", 20, 60, l_shape_);
    const struct {
        const char* what;
        std::shared_ptr<logic::PresentationData> shown;
    } rows[] = {
        {"still", presentation("l_still", 1, {7, 9})},
        {"animated", presentation("l_frames", 3, {7, 9})},
    };
    for (const bool accelerated : {false, true}) {
        gui_test::Accelerated flag(accelerated);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (accelerated ? ", 3-D" : ", software"));
            const auto shown = drawer(row.shown);
            ASSERT_TRUE(shown);
            // Whole-pixel positions draw the same on both paths; the software path truncates
            // a fractional one toward zero.
            const Point position = accelerated ? Point(60, 40) : Point(60.7f, 40.3f);
            // The corner that both paths are expected to use: (60.7, 40.3) becomes (60, 40), the
            // same as the whole position given to the 3-D path.
            const Point placed(std::trunc(position.x), std::trunc(position.y));
            Lumo::MemoryImage target;
            target.Create(120, 90);
            Lumo::Graphics g(&target);
            shown->draw(g, position);
            win::srand(11);
            int visible = 0;
            for (int i = 0; i < 200; ++i) {
                // With its anchor (7, 9) at (60, 40) the picture covers columns 53 to 72 and rows
                // 31 to 50. The samples span 48 to 77 and 26 to 55, a margin of five pixels on
                // each side and still well inside the target.
                const int x = static_cast<int>(placed.x) - 12 + win::rand() % 30;
                const int y = static_cast<int>(placed.y) - 14 + win::rand() % 30;
                // Adding a half aims at the pixel's centre, so rounding at a pixel's edge cannot
                // pick a neighbour.
                const Point relative(static_cast<float>(x) + 0.5f - placed.x,
                                     static_cast<float>(y) + 0.5f - placed.y);
                const unsigned drawn = pixel_at_(target, x, y) >> 24;
                ASSERT_EQ(shown->pixel_alpha(relative), drawn) << x << ";" << y;
                visible += drawn != 0;
            }
            // Guards against agreement on nothing but clear pixels. The shape has 169 opaque
            // pixels in a sampled area of 900, so about 38 of the 200 samples should hit it.
            EXPECT_GT(visible, 10) << "the samples cover the picture";
            EXPECT_LT(visible, 180) << "and the space around it";
        }
    }
}

TEST_F(ImageDrawerTest, TheOutlineIsDrawnAdditivelyAroundTheVisiblePixels) {
    picture("l_contour", 20, 20, l_shape_);
    const auto shown = drawer(presentation("l_contour", 1, {10, 10}));
    ASSERT_TRUE(shown);
    Lumo::MemoryImage target;
    target.Create(60, 60);
    Lumo::Graphics g(&target);
    // A mode other than the additive one is set first, so that a drawer leaving its own mode
    // behind would be noticed.
    g.set_draw_mode(Lumo::GraphicsState::k_multiply);
    shown->draw_contour(g, {30, 30});
    EXPECT_EQ(g.get_draw_mode(), Lumo::GraphicsState::k_multiply) << "the mode restored";
    ASSERT_TRUE(lumo_test::write_picture("image_drawer_contour.png", target));
    // The picture covers (20, 20) to (40, 40); the band is 3 pixels wide.
    EXPECT_NE(pixel_at_(target, 19, 25) & 0xFFFFFFu, 0u) << "just left of the upright";
    EXPECT_NE(pixel_at_(target, 30, 33) & 0xFFFFFFu, 0u) << "just above the foot";
    EXPECT_EQ(pixel_at_(target, 10, 10), 0u) << "far from the picture";
    // This is column 16, row 4 of the picture: nine columns right of the upright and ten rows
    // above the foot, well beyond the band.
    EXPECT_EQ(pixel_at_(target, 36, 24), 0u) << "far from the visible pixels inside the box";
}

} // namespace
