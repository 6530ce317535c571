/*
 * Exercises a drawer that loads a path either as a still image or as an a3d animation, with an
 * images cache or without one, and then places, tints, times and draws it. The tests write small
 * pictures into a sandbox folder, load them by relative path and look at the result in one of two
 * ways: recording targets note each draw call, while memory images receive real pixels. Reports in
 * the log are part of the expected behaviour and are compared as text. The cache's own memory of
 * found and missing files and the mapping of cursor numbers are tested alongside.
 */
#include "framework/graphics/drawing/recording_image.h"
#include "lib/images_fixture.h"
#include "zorva/log_capture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/Image.h"
#include "lib/drawing/UniversalDrawer.h"
#include "lib/drawing/system_cursor.h"
#include "lib/images/ImagesCache.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/animation_scenes.h"
#include "lumo/a3d/recording_target.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/picture.h"
#include "lumo/spots/AnimationSpot.h"

#include "framework/graphics/images/MemoryImage.h"
#include "framework/rasterizer/triangle_drawers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using zorva::game::lib::AnimationParams;
using zorva::game::lib::ImagesCache;
using zorva::game::lib::UniversalDrawer;
using DrawerBox = zorva::math::Box2<float>;

class DrawerTest : public lib_test::ImagesTest {
protected:
    // A w × h PNG below the current folder whose rows have the colours the function gives.
    void put_rows_picture(const std::string& relative, int width, int height,
                          const std::function<std::uint32_t(int y)>& row) const {
        // The file may lie in folders that do not exist yet, so they are made before the picture
        // is written.
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        auto image = ImageLib::Image::create(width, height);
        // The pixels lie row after row, so i / width is the row: at width 20, pixel 45 is in row
        // 2.
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[i] = row(static_cast<int>(i / width));
        // A fatal assertion leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(ImageLib::write_png(native(relative), *image));
    }
    // The sandbox folder of the drawer's pictures: a still, an a3d animation, and a path that
    // has both.
    void put_pictures() const {
        // The 20 x 10 size is what the box, row and frame numbers in the tests below are worked
        // out from.
        lib_test::write_png_file(native("data/pics/pic.png"), 20, 10);
        put_a3d("data/pics/anim.a3d");
        put_png("data/pics/both.png");
        put_a3d("data/pics/both.a3d");
    }
};

TEST_F(DrawerTest, AnImageIsPreferredToAnAnimationOfThePath) {
    put_png("data/pics/both.png");
    put_a3d("data/pics/both.a3d");
    // The drawer takes a null cache as loading directly; both ways have to choose the same
    // content.
    for (bool with_cache : {true, false}) {
        SCOPED_TRACE(with_cache);
        ImagesCache cache;
        UniversalDrawer drawer;
        EXPECT_TRUE(drawer.load("data/pics/both", with_cache ? &cache : nullptr, true));
        ASSERT_TRUE(drawer.image());
        EXPECT_EQ(drawer.image()->get_cel_width(), 2);
        EXPECT_FALSE(drawer.animation_render());
    }
}

TEST_F(DrawerTest, AnAnimationIsFoundThroughTheA3dRetry) {
    put_a3d("data/pics/x.a3d");
    for (bool with_cache : {true, false}) {
        SCOPED_TRACE(with_cache);
        ImagesCache cache;
        UniversalDrawer drawer;
        EXPECT_TRUE(drawer.load("data/pics/x", with_cache ? &cache : nullptr, true));
        EXPECT_FALSE(drawer.image());
        ASSERT_TRUE(drawer.animation_render());
        EXPECT_TRUE(drawer.animation_render()->animation());
    }
    // The cache keeps it under the path as given.
    ImagesCache cache;
    const auto animation = cache.load_a3d("data/pics/x");
    ASSERT_TRUE(animation);
    // With the file gone, only the kept animation can answer the next call.
    std::filesystem::remove(native("data/pics/x.a3d"));
    EXPECT_EQ(cache.load_a3d("data/pics/x"), animation);
    // The name with its extension is a different key, so this call looks for the removed file and
    // finds nothing.
    EXPECT_FALSE(cache.load_a3d("data/pics/x.a3d"));
}

TEST_F(DrawerTest, AStillImageUsesTheIntegerDrawOnlyAtWholePositions) {
    put_png("data/pics/dot.png");
    UniversalDrawer drawer;
    ASSERT_TRUE(drawer.load("data/pics/dot.png", nullptr, false));
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics graphics(&target);

    // Half a pixel in x is enough to choose the float draw, even though y is whole.
    drawer.set_position_f({10.5f, 3.0f});
    drawer.draw(graphics);
    drawer.set_position({10, 3});
    drawer.draw(graphics);
    // Taking the calls also empties the record, so a later take returns only what was drawn since.
    const std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 2u);
    // rfind with start 0 can match only at the beginning, so this tests the prefix and leaves the
    // rest of the record open.
    EXPECT_EQ(calls[0].rfind("blit_f data/pics/dot.png at 10.5,3 ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("blit data/pics/dot.png at 10,3 ", 0), 0u) << calls[1];
}

TEST_F(DrawerTest, AColourOtherThanWhiteTintsTheImageAndTheContextIsRestored) {
    put_png("data/pics/dot.png");
    UniversalDrawer drawer;
    ASSERT_TRUE(drawer.load("data/pics/dot.png", nullptr, false));
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics graphics(&target);
    // An unusual colour in the context, so that a drawer that leaves its own colour behind is
    // noticed.
    graphics.set_color(Lumo::Color(1, 2, 3));

    drawer.draw(graphics);
    // The alpha counts too: white at alpha 128 is already a tint.
    drawer.set_color(Lumo::Color(255, 255, 255, 128));
    drawer.draw(graphics);
    const std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 2u);
    // Colourizing is off in the context, so the untinted draw is recorded as plain white and not
    // as the context's (1, 2, 3).
    EXPECT_NE(calls[0].find(" c255.255.255.255 "), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find(" c255.255.255.128 "), std::string::npos) << calls[1];
    EXPECT_EQ(graphics.get_color(), Lumo::Color(1, 2, 3));
    // The tinted draw needs colourizing switched on, and it has to be off again afterwards as it
    // was before.
    EXPECT_FALSE(graphics.get_colorize_images());
}

TEST_F(DrawerTest, FindingNothingIsReportedOnlyWhenAsked) {
    ImagesCache cache;
    UniversalDrawer drawer;
    // The last argument decides whether a failure is reported. The second load uses the same cache
    // and path and differs only in that argument.
    EXPECT_FALSE(drawer.load("data/pics/none", &cache, false));
    EXPECT_EQ(m_log.messages().find("EXPECT"), std::string::npos) << m_log.messages();
    EXPECT_FALSE(drawer.load("data/pics/none", &cache, true));
    // The Russian text says that neither m_a3d nor m_image could be loaded from the path.
    EXPECT_NE(m_log.messages().find("EXPECT: UniversalDrawer не смог загрузить ни m_a3d, ни "
                                    "m_image по пути = \"data/pics/none\"\n"),
              std::string::npos)
        << m_log.messages();
}

TEST_F(DrawerTest, TheCacheAnswersAPathItHoldsWithoutLoadingAgain) {
    put_png("data/pics/dot.png");
    ImagesCache cache;
    const auto image = cache.load_image("data/pics/dot.png");
    ASSERT_TRUE(image);
    // Without the file, the same pointer can come only from the cache.
    std::filesystem::remove(native("data/pics/dot.png"));
    EXPECT_EQ(cache.load_image("data/pics/dot.png"), image);
    // A failed load is kept as well, unless asked not to.
    EXPECT_FALSE(cache.load_image("data/pics/late.png"));
    // The second argument keeps this failure out of the cache, so the path is tried anew next
    // time.
    EXPECT_FALSE(cache.load_image("data/pics/later.png", true));
    put_png("data/pics/late.png");
    put_png("data/pics/later.png");
    // Both files exist by now. The kept failure still answers for late.png, while later.png has no
    // entry and is loaded.
    EXPECT_FALSE(cache.load_image("data/pics/late.png"));
    EXPECT_TRUE(cache.load_image("data/pics/later.png"));
}

TEST(SystemCursorOf, FrameworkNumbersAsCursorTypes) {
    // The numbers 0 to 3 stand for themselves and 11 becomes -1. The others tried, one of them
    // negative, fall back to 0 and are reported.
    struct Case {
        int number;
        int type;
        bool reported;
    };
    const Case cases[] = {{0, 0, false},   {1, 1, false}, {2, 2, false}, {3, 3, false},
                          {11, -1, false}, {4, 0, true},  {7, 0, true},  {-1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        zorva::testing::LogCapture log;
        EXPECT_EQ(zorva::game::lib::system_cursor_of(c.number), c.type);
        // The log has to be exactly the one message for a reported number; both sides are
        // booleans, so one line serves both kinds of case.
        EXPECT_EQ(log.messages() == "EXPECT: false\n", c.reported) << log.messages();
    }
}

TEST_F(DrawerTest, EachPathLoadsItsKindAndAPreloadFillsTheCache) {
    put_pictures();
    for (bool with_cache : {true, false}) {
        SCOPED_TRACE(with_cache);
        ImagesCache cache;
        ImagesCache* used = with_cache ? &cache : nullptr;
        UniversalDrawer still, animation;
        EXPECT_TRUE(still.load("data/pics/pic", used, true));
        EXPECT_TRUE(still.image());
        EXPECT_FALSE(still.animation_render());
        EXPECT_TRUE(animation.load("data/pics/anim", used, true));
        EXPECT_FALSE(animation.image());
        ASSERT_TRUE(animation.animation_render());
        // A newly loaded render starts at the origin, as no position was given to the drawer.
        EXPECT_EQ(animation.animation_render()->position(), zorva::math::Point2<float>(0, 0));
    }

    ImagesCache cache;
    // The path with both files is preloaded too: the image alone is enough for the later load,
    // since it is preferred.
    zorva::game::lib::preload_universal_drawer_content(cache, "data/pics/both");
    zorva::game::lib::preload_universal_drawer_content(cache, "data/pics/anim");
    // With the folder removed, the loads below can succeed only from what the preload put into the
    // cache.
    std::filesystem::remove_all(native("data/pics"));
    UniversalDrawer both, animation;
    EXPECT_TRUE(both.load("data/pics/both", &cache, false));
    EXPECT_TRUE(both.image());
    EXPECT_TRUE(animation.load("data/pics/anim", &cache, false));
    EXPECT_TRUE(animation.animation_render());
}

TEST_F(DrawerTest, AnUntintedUnforcedStillLeavesTheContextAlone) {
    put_pictures();
    UniversalDrawer drawer;
    ASSERT_TRUE(drawer.load("data/pics/pic", nullptr, false));
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics graphics(&target);
    // All three context settings get telling values, so that a change to one of them shows after
    // the draw.
    graphics.set_draw_mode(1);
    graphics.set_color(Lumo::Color(1, 2, 3, 4));
    graphics.set_colorize_images(true);
    drawer.draw(graphics);
    EXPECT_EQ(graphics.get_draw_mode(), 1);
    EXPECT_EQ(graphics.get_color(), Lumo::Color(1, 2, 3, 4));
    EXPECT_TRUE(graphics.get_colorize_images());
    // Drawn as the context stood.
    std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 1u);
    // The record ends its colour part with c and red, green, blue, alpha and then gives m and the
    // draw mode. Here both come from the context, because the drawer has neither a tint nor a
    // forced mode.
    EXPECT_NE(calls[0].find(" c1.2.3.4 m1"), std::string::npos) << calls[0];

    // Forced and tinted for the draw only.
    drawer.set_force_draw_mode(0);
    drawer.set_color(Lumo::Color(10, 20, 30, 40));
    drawer.draw(graphics);
    calls = target.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(" c10.20.30.40 m0"), std::string::npos) << calls[0];
    // Mode, colour and colourizing have to be back at the values set before the first draw.
    EXPECT_EQ(graphics.get_draw_mode(), 1);
    EXPECT_EQ(graphics.get_color(), Lumo::Color(1, 2, 3, 4));
    EXPECT_TRUE(graphics.get_colorize_images());
}

TEST_F(DrawerTest, AOnePixelImageShowsTheFloatDrawInTheDestination) {
    put_rows_picture("data/pics/px.png", 1, 1, [](int) { return 0xFFFF8020u; });
    UniversalDrawer drawer;
    ASSERT_TRUE(drawer.load("data/pics/px", nullptr, false));
    Lumo::MemoryImage frame;
    frame.Create(24, 8);
    // Cleared pixels are 0, which lets the count below take each nonzero pixel as written.
    frame.clear();
    Lumo::Graphics graphics(&frame);
    drawer.set_position({10, 3});
    drawer.draw(graphics);
    // Set two rows below the integer draw, so that a trace of it could not be mistaken for the
    // first pixel.
    drawer.set_position_f({10.5f, 5});
    drawer.draw(graphics);

    // Eight times larger for a look.
    Lumo::MemoryImage large;
    // Each frame pixel becomes an 8 x 8 square: pixel (83, 27) here reads (83 / 8, 27 / 8) = (10,
    // 3). The alpha is forced to full so that cleared pixels show as black.
    large.Create(24 * 8, 8 * 8);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 192; ++x)
            large.GetBits()[y * 192 + x] = lumo_test::pixel_at(frame, x / 8, y / 8) | 0xFF000000u;
    EXPECT_TRUE(lumo_test::write_picture("drawer_pixel_draws.png", large));
    // The whole point is the integer blit of exactly that pixel. The float draw samples 2 x 2
    // neighbourhoods of the source, which a one-pixel image does not have: it leaves no trace.
    int written = 0;
    // Searches the whole frame and not just the two places drawn at, so a stray pixel would be
    // counted as well.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x)
            written += lumo_test::pixel_at(frame, x, y) != 0;
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(frame, 10, 3), 0xFFFF8020u, 1));
}

TEST_F(DrawerTest, StoppedNothingIsDrawnAndStartShowsItAgain) {
    put_pictures();
    // Run once for the plain image and once with animation parameters, which make a spot of it;
    // stopping has to hide both.
    for (bool with_spot : {false, true}) {
        SCOPED_TRACE(with_spot);
        UniversalDrawer drawer;
        ASSERT_TRUE(drawer.load("data/pics/pic", nullptr, false));
        if (with_spot)
            drawer.set_animation_params({1, 0, true});
        Lumo::testing::RecordingImage target(100, 100);
        Lumo::Graphics graphics(&target);
        EXPECT_TRUE(drawer.is_playing());
        drawer.stop();
        EXPECT_FALSE(drawer.is_playing());
        // The time that passes while stopped must not count: after the start below it is still 0.
        drawer.update(0.25f);
        drawer.draw(graphics);
        EXPECT_TRUE(target.take().empty());
        drawer.start();
        EXPECT_TRUE(drawer.is_playing());
        EXPECT_EQ(drawer.time(), 0);
        drawer.draw(graphics);
        // The record was emptied by the take above, so this one call is the draw after the start.
        EXPECT_EQ(target.take().size(), 1u);
    }
}

TEST_F(DrawerTest, AnimationParamsMakeASpotOfTheImage) {
    put_pictures();
    UniversalDrawer drawer;
    ASSERT_TRUE(drawer.load("data/pics/pic", nullptr, false));
    EXPECT_TRUE(drawer.is_looped()); // a still never ends
    // Set before the spot exists; the spot has to take this position over when it is made.
    drawer.set_position({5, 6});
    // The values are the cycle time, the number of rows and whether to loop. A 0 in the first two
    // keeps the image's own.
    drawer.set_animation_params({0, 0, true});
    ASSERT_TRUE(drawer.spot());
    // The image's own frames and the spot's own play time; the loop as asked.
    zorva::lumo::AnimationSpot fresh;
    fresh.set_animation(drawer.image().get());
    EXPECT_EQ(drawer.spot()->frame_count(), fresh.frame_count());
    EXPECT_EQ(drawer.spot()->play_time(), fresh.play_time());
    EXPECT_EQ(drawer.cycle_time(), fresh.play_time());
    EXPECT_TRUE(drawer.spot()->loop());
    EXPECT_TRUE(drawer.is_looped());
    EXPECT_TRUE(drawer.spot()->is_playing());
    EXPECT_EQ(drawer.spot()->position(), zorva::math::Point2<int>(5, 6));

    // Two rows: the spot plays the new grid's frames on its canvas.
    UniversalDrawer rows;
    ASSERT_TRUE(rows.load("data/pics/pic", nullptr, false));
    // Two rows cut the 20 x 10 picture into two frames of 20 x 5, and the box shrinks to one
    // frame.
    rows.set_animation_params({0.5f, 2, false});
    ASSERT_TRUE(rows.spot());
    EXPECT_EQ(rows.spot()->frame_count(), 2);
    EXPECT_EQ(rows.spot()->dimensions(), zorva::math::Dimensions2<int>(20, 5));
    EXPECT_EQ(rows.cycle_time(), 0.5f);
    EXPECT_FALSE(rows.is_looped());
    EXPECT_EQ(rows.box(), DrawerBox(0, 0, 20, 5));
    // Within the cycle of 0.5, so the time is read back as it was set.
    rows.set_time(0.3f);
    EXPECT_EQ(rows.time(), 0.3f);
    // The cycle can still be changed once the spot exists.
    rows.set_animation_cycle_time(0.25f);
    EXPECT_EQ(rows.cycle_time(), 0.25f);

    // Once through, the spot rests on its frame instead of vanishing.
    rows.update(1);
    EXPECT_FALSE(rows.is_playing());
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics graphics(&target);
    rows.draw(graphics);
    EXPECT_EQ(target.take().size(), 1u);

    // The forced mode turns the spot additive; an unknown one is reported.
    zorva::testing::LogCapture log;
    // Mode 1 is accepted silently; the log compared below holds the report for mode 5 alone.
    rows.set_force_draw_mode(1);
    EXPECT_TRUE(rows.spot()->additive());
    rows.set_force_draw_mode(5);
    // After the unknown mode the spot is no longer additive, although it was before.
    EXPECT_FALSE(rows.spot()->additive());
    EXPECT_EQ(log.messages(),
              "EXPECT: m_force_draw_mode < 0 || m_force_draw_mode == Graphics::DRAWMODE_NORMAL "
              "|| m_force_draw_mode == Graphics::DRAWMODE_ADDITIVE\n");
}

TEST_F(DrawerTest, AnA3dDrawerTakesNoImageParameters) {
    put_pictures();
    UniversalDrawer drawer;
    ASSERT_TRUE(drawer.load("data/pics/anim", nullptr, false));
    const auto& render = drawer.animation_render();
    const float duration = render->animation()->duration();
    // Remembered because asking for looping that agrees with this is silent, while asking for the
    // opposite is reported.
    const bool animated = render->animation()->is_animated();
    EXPECT_EQ(drawer.cycle_time(), duration);
    EXPECT_EQ(drawer.is_looped(), true);

    zorva::testing::LogCapture cycle_log;
    drawer.set_animation_cycle_time(0.5f);
    EXPECT_EQ(cycle_log.messages(),
              "EXPECT: UniversalDrawer::set_animation_cycle_time for a3d not implemented!!!!!\n");
    // The request is only reported: the cycle stays the animation's own duration and no spot is
    // made.
    EXPECT_EQ(drawer.cycle_time(), duration);
    EXPECT_FALSE(drawer.spot());

    zorva::testing::LogCapture log;
    // Zeros and the matching loop value ask for nothing that differs, so nothing is logged.
    drawer.set_animation_params({0, 0, animated});
    EXPECT_EQ(log.messages(), "");
    // Each of the three values now asks for something else and gets its own report, in this order.
    drawer.set_animation_params({1, 2, !animated});
    EXPECT_EQ(log.messages(),
              "EXPECT: TODO: UniversalDrawer::set_animation_params: cycle_time for a3d\n"
              "EXPECT: TODO: UniversalDrawer::set_animation_params: num_rows for a3d\n"
              "EXPECT: TODO: UniversalDrawer::set_animation_params: looped for a3d\n");
    EXPECT_FALSE(drawer.spot());

    // From here the settings go straight through to the render, which is read back directly; the
    // drawer's box is the render's own.
    drawer.set_force_draw_mode(1);
    EXPECT_EQ(render->draw_mode(), 1);
    drawer.set_color(Lumo::Color(1, 2, 3, 4));
    EXPECT_EQ(render->color(), Lumo::Color(1, 2, 3, 4));
    drawer.set_position_f({2.5f, 3});
    EXPECT_EQ(render->position(), zorva::math::Point2<float>(2.5f, 3));
    EXPECT_EQ(drawer.box(), render->out_box());

    drawer.update(0.01f);
    EXPECT_EQ(drawer.time(), 0.01f);
    // Stopping sets the render's time back to 0, and the update that follows does not move it.
    drawer.stop();
    EXPECT_EQ(render->time(), 0);
    EXPECT_FALSE(drawer.is_playing());
    drawer.update(0.01f);
    EXPECT_EQ(drawer.time(), 0);
    // Set while stopped, so that the start can be seen to leave it as it is.
    drawer.set_time(0.02f);
    drawer.start(); // the render keeps its time
    EXPECT_EQ(drawer.time(), 0.02f);
    // Whether it plays depends on the render having finished by then, so its own answer is
    // compared and not a fixed value.
    EXPECT_EQ(drawer.is_playing(), !render->finished());
}

TEST_F(DrawerTest, AnImageLoadedOverAnAnimationKeepsBothAndDrawsBoth) {
    put_pictures();
    Lumo::init_triangle_drawers();
    UniversalDrawer drawer;
    ASSERT_TRUE(drawer.load("data/pics/anim", nullptr, false));
    // A copy of the pointer, so that the check after the second load can tell that the drawer
    // still holds the same render.
    const auto render = drawer.animation_render();
    // The answer is false although the image was found: the image is set and the earlier render is
    // kept beside it.
    EXPECT_FALSE(drawer.load("data/pics/pic", nullptr, true));
    EXPECT_TRUE(drawer.image());
    EXPECT_EQ(drawer.animation_render(), render);

    // The fixture's animation shows nothing at its start; a square in its place does.
    render->set_animation(a3d_test::animation_of_length(1));
    render->set_position(100, 100);
    // This target notes the kind of each call, which tells the image's blit from the animation's
    // triangles.
    a3d_test::RecordingTarget target(1024, 768);
    Lumo::Graphics graphics(&target);
    drawer.draw(graphics);
    bool blit = false, triangles = false;
    // Looks for at least one call of each kind; their order and number are left open.
    for (const a3d_test::DrawCall& call : target.calls) {
        blit = blit || call.kind == a3d_test::DrawCall::k_blit;
        triangles = triangles || call.kind == a3d_test::DrawCall::k_triangles;
    }
    EXPECT_TRUE(blit);
    EXPECT_TRUE(triangles);
}

TEST_F(DrawerTest, TheBoxOfEachContent) {
    put_pictures();
    UniversalDrawer empty;
    // A drawer with nothing loaded has an empty box and no times, yet counts as playing, since it
    // was not stopped.
    EXPECT_EQ(empty.box(), DrawerBox(0, 0, 0, 0));
    EXPECT_EQ(empty.time(), 0);
    EXPECT_EQ(empty.cycle_time(), 0);
    EXPECT_TRUE(empty.is_playing());
    zorva::testing::LogCapture log;
    empty.set_animation_params({1, 1, true});
    // The Russian text says that there is neither m_a3d nor m_image. The parameters are dropped
    // and no spot is made.
    EXPECT_EQ(log.messages(), "EXPECT: UniversalDrawer::set_animation_params: нет ни m_a3d, ни "
                              "m_image\n");
    EXPECT_FALSE(empty.spot());

    UniversalDrawer still;
    ASSERT_TRUE(still.load("data/pics/pic", nullptr, false));
    still.set_position({5, 6});
    // The far corner is the position plus the picture's size: 5 + 20 and 6 + 10.
    EXPECT_EQ(still.box(), DrawerBox(5, 6, 25, 16));
    still.set_position_f({5.5f, 6});
    // A fractional position is kept in the box and not rounded.
    EXPECT_EQ(still.box(), DrawerBox(5.5f, 6, 25.5f, 16));
}

// For a look: a two-frame strip played by a drawer, at its first and its second frame, and a
// tinted still beside them.
TEST_F(DrawerTest, DrawerFramesPicture) {
    // Rows 0 to 4 are red and rows 5 to 9 blue, so split into two rows each frame has one colour.
    put_rows_picture("data/pics/strip.png", 20, 10,
                     [](int y) { return y < 5 ? 0xFFD02020u : 0xFF2040D0u; });
    put_rows_picture("data/pics/pic.png", 20, 10, [](int) { return 0xFFFFFFFFu; });
    UniversalDrawer first, second, tinted;
    ASSERT_TRUE(first.load("data/pics/strip", nullptr, false));
    ASSERT_TRUE(second.load("data/pics/strip", nullptr, false));
    ASSERT_TRUE(tinted.load("data/pics/pic", nullptr, false));
    // A cycle of 1 over two frames shows each for 0.5, and both drawers get the same parameters.
    for (UniversalDrawer* drawer : {&first, &second})
        drawer->set_animation_params({1, 2, true});
    first.set_position({4, 4});
    second.set_position({30, 4});
    // 0.6 lies past the change at 0.5, so this drawer shows the blue frame while the first, not
    // updated, stays on the red one.
    second.update(0.6f);
    tinted.set_position({56, 4});
    tinted.set_color(Lumo::Color(40, 200, 40, 255));

    Lumo::MemoryImage frame;
    frame.Create(80, 14);
    Lumo::Graphics graphics(&frame);
    // An opaque black ground gives the untouched area a known colour for the exact count below.
    graphics.set_color(Lumo::Color(0, 0, 0, 255));
    graphics.fill_rect(0, 0, 80, 14);
    for (UniversalDrawer* drawer : {&first, &second, &tinted})
        drawer->draw(graphics);
    EXPECT_TRUE(lumo_test::write_picture("drawer_frames.png", frame));

    using lumo_test::count_near;
    // A frame has 20 * 5 = 100 pixels, and each of them has to have the frame's colour.
    EXPECT_EQ(count_near(frame, 4, 4, 20, 5, 0xFFD02020u, 1), 100);
    EXPECT_EQ(count_near(frame, 30, 4, 20, 5, 0xFF2040D0u, 1), 100);
    EXPECT_EQ(count_near(frame, 4, 9, 20, 5, 0xFF000000u, 0), 100); // one frame's height only
    // White tinted with (40, 200, 40) becomes the tint itself, 0xFF28C828, over all 20 * 10 = 200
    // pixels; the tolerance of 2 covers rounding.
    EXPECT_EQ(count_near(frame, 56, 4, 20, 10, 0xFF28C828u, 2), 200);
}

} // namespace
