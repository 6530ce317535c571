// The task-list element effects: the skin blocks they read, when each one finishes, the straight
// blit of the fade-out past the context, the brush wipe's start and the strike-through's lines
// and pen.
#include "gui/effects/DisappearanceByBrush.h"
#include "gui/effects/DisappearanceByCross.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/effects/stroke_files.h"

#include "lumo/gui/skin_fixture.h"
#include "lumo/picture.h"
#include "lumo/sound_fixture.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using zorva::math::Point2;

// Colours are written as alpha, red, green, blue from the top byte down. The clear one has zero
// alpha as well as zero colour, so a red or blue pixel laid over it with some strength differs
// from it.
constexpr std::uint32_t k_clear = 0x00000000u;
constexpr std::uint32_t k_red = 0xFFFF0000u;
constexpr std::uint32_t k_blue = 0xFF0000FFu;

// Each call makes a new picture, so an effect that writes into the one it was given cannot disturb
// another test step. The pixels are filled directly through GetBits, hence the bits_changed call
// after the fill.
std::shared_ptr<Lumo::MemoryImage> solid(int width, int height, std::uint32_t colour) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    std::fill_n(image->GetBits(), image->pixel_count(), colour);
    image->bits_changed();
    return image;
}

// Copies the pixels row after row, so that two pictures can be compared with one exact EXPECT_EQ.
// The sizes are not part of the result: a 2 × 3 and a 3 × 2 picture of one colour would compare
// equal.
std::vector<std::uint32_t> pixels_of(Lumo::MemoryImage& image) {
    const std::uint32_t* bits = image.GetBits();
    return {bits, bits + image.pixel_count()};
}

// Puts a recording sound manager into the app for the length of a test and lets the test write its
// own skin blocks. The tests then check both what an effect does and which sounds it asked for.
class ElementEffects : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        zorva::lumo::testing::reset_sounds();
        m_app->m_sound_manager = &m_sounds;
    }
    void TearDown() override {
        zorva::lumo::testing::reset_sounds();
        // The app holds a plain pointer to m_sounds, which dies with the fixture. It is cleared
        // before the base's teardown, because m_app comes from the base.
        m_app->m_sound_manager = nullptr;
        SkinTest::TearDown();
    }
    // The common skin's node "fx" with the given blocks inside.
    void common_blocks(const std::string& blocks) {
        // The file has to be written before common_skin() is called. The blocks are wrapped in one
        // node, so a test reaches its block "both" as "fx/both".
        lumo_test::LumoTest::put("common_skin.xml", "<fx>" + blocks + "</fx>");
        common_skin();
    }
    // The sound functions ask the manager with backslashes.
    bool asked(std::string sound) const {
        // The parameter is taken by value, so the replacement changes only a local copy. The whole
        // name must match, and requests stay on record until a test clears m_asked.
        std::replace(sound.begin(), sound.end(), '/', '\\');
        return std::count(m_sounds.m_asked.begin(), m_sounds.m_asked.end(), sound) > 0;
    }

    lumo_test::FakeSoundManager m_sounds;
};

TEST_F(ElementEffects, TheAlphaBlocksReadTheirDefaultsAndCountOnlyWithBothValues) {
    // A value read with its default is the skin's from then on, so each block is read once.
    common_blocks("<both alpha_dst=\"40\" alpha_speed=\"80\"/><speed alpha_speed=\"10\"/>"
                  "<in alpha_speed=\"10\"/>");
    EXPECT_TRUE(gui::alpha_params_exist("fx/both"));
    // This block has a speed but no target, and one of the two is not enough.
    EXPECT_FALSE(gui::alpha_params_exist("fx/speed"));

    // The block "in" has the same content as "speed" but is kept apart. Loading "speed" here would
    // give it a default alpha_dst, and the check further down that it is incomplete would then
    // fail.
    const gui::AlphaChangeParams in = gui::AppearanceByAlpha::load_params("fx/in");
    EXPECT_EQ(in.alpha_dst, 255.0f);
    EXPECT_EQ(in.alpha_speed, 10.0f);
    // A block that is not in the skin gives both defaults: a fade-out goes to 0, where a fade-in
    // goes to 255.
    const gui::AlphaChangeParams out = gui::DisappearanceByAlpha::load_params("fx/missing");
    EXPECT_EQ(out.alpha_dst, 0.0f);
    EXPECT_EQ(out.alpha_speed, 255.0f);

    // The starting values 1 and 2 are neither defaults nor values of the skin, so finding the 1
    // again shows that the failed load left the target alone.
    gui::AlphaChangeParams read{1.0f, 2.0f};
    EXPECT_FALSE(gui::DisappearanceByAlpha::load_params_if_exist("fx/speed", read));
    EXPECT_EQ(read.alpha_dst, 1.0f) << "nothing is read without both values";
    ASSERT_TRUE(gui::DisappearanceByAlpha::load_params_if_exist("fx/both", read));
    EXPECT_EQ(read.alpha_dst, 40.0f);
    EXPECT_EQ(read.alpha_speed, 80.0f);
}

TEST_F(ElementEffects, TheBrushBlockNeedsItsThreeValuesAndReportsAnEmptyShift) {
    common_blocks("<two brush_path_fname=\"strokes\" playing_time=\"2\"/>"
                  "<three brush_path_fname=\"strokes\" playing_time=\"2\" "
                  "image1_appear_time=\"0.5\" brush_shift=\"3;-4\"/>"
                  "<empty brush_path_fname=\"s\" playing_time=\"1\" image1_appear_time=\"1\" "
                  "brush_shift=\"\"/>");
    gui::DisappearanceByBrush::Params params;
    // Only image1_appear_time is absent here. The file name is in the block, yet it stays empty in
    // params, so a failed load does not hand over the name it could have read.
    EXPECT_FALSE(gui::DisappearanceByBrush::load_params("fx/two", params));
    EXPECT_TRUE(params.brush_path_fname.empty());

    ASSERT_TRUE(gui::DisappearanceByBrush::load_params("fx/three", params));
    EXPECT_EQ(params.brush_path_fname, "strokes");
    EXPECT_EQ(params.playing_time, 2.0f);
    EXPECT_EQ(params.image1_appear_time, 0.5f);
    // The skin writes a point as "x;y", so "3;-4" becomes x = 3 and y = -4.
    EXPECT_EQ(params.brush_shift, (Point2<int>{3, -4}));

    zorva::testing::LogCapture log;
    // The empty shift is reported but does not fail the load, as the three needed values are
    // there. The capture has to exist before this call to catch the report.
    EXPECT_TRUE(gui::DisappearanceByBrush::load_params("fx/empty", params));
    const std::vector<std::string> checks = zorva::testing::soft_checks(log);
    // An assertion, not an expectation: front() on an empty vector would be undefined.
    ASSERT_FALSE(checks.empty());
    EXPECT_EQ(checks.front(), "EXPECT: Empty value for Vector2I in skin_common. skin_path = "
                              "fx/empty attr_name = brush_shift");
}

TEST_F(ElementEffects, TheCrossBlockGivesThePenTheLinesFadeUnlessItHasItsOwn) {
    common_blocks("<short cross_time=\"1\" alpha_dst=\"5\"/>"
                  "<plain cross_time=\"2\" alpha_dst=\"30\" alpha_speed=\"60\"/>"
                  "<own cross_time=\"2\" alpha_dst=\"30\" alpha_speed=\"60\" "
                  "instrument_alpha_dst=\"7\" instrument_alpha_speed=\"9\" "
                  "instrument_shift=\"-2;6\"/>");
    gui::DisappearanceByCross::Params params;
    // The block has a time and a target but no alpha_speed, which is enough to refuse it.
    EXPECT_FALSE(gui::DisappearanceByCross::load_params("fx/short", params));

    ASSERT_TRUE(gui::DisappearanceByCross::load_params("fx/plain", params));
    EXPECT_EQ(params.cross_time, 2.0f);
    // The block names no values for the pen, so it takes the lines' own target 30 and speed 60.
    // The shift has no such source and falls back to zero.
    EXPECT_EQ(params.instrument_alpha_dst, 30.0f);
    EXPECT_EQ(params.instrument_alpha_speed, 60.0f);
    EXPECT_EQ(params.instrument_shift, (Point2<int>{0, 0}));

    ASSERT_TRUE(gui::DisappearanceByCross::load_params("fx/own", params));
    EXPECT_EQ(params.instrument_alpha_dst, 7.0f);
    EXPECT_EQ(params.instrument_alpha_speed, 9.0f);
    EXPECT_EQ(params.instrument_shift, (Point2<int>{-2, 6}));
}

// Each effect stepped a long time: the fades stop at their bounds, so a target past them is
// never reached; the cross's alphas stop at their targets.
TEST_F(ElementEffects, AFadeWhoseTargetLiesPastItsBoundNeverFinishes) {
    auto picture = solid(4, 4, k_red);
    struct Case {
        const char* name;
        std::unique_ptr<gui::ElementDisappearance> effect;
        bool finishes;
    };
    // Both targets lie outside 0 to 255, one on each side. The cross is still expected to finish,
    // unlike the fades to 300 and to -1.
    gui::DisappearanceByCross::Params cross;
    cross.alpha_dst = -20.0f;
    cross.instrument_alpha_dst = 300.0f;
    Case cases[] = {
        {"appearance to 255",
         std::make_unique<gui::AppearanceByAlpha>(picture, 0.0f,
                                                  gui::AlphaChangeParams{255.0f, 100.0f}),
         true},
        {"appearance to 300",
         std::make_unique<gui::AppearanceByAlpha>(picture, 0.0f,
                                                  gui::AlphaChangeParams{300.0f, 100.0f}),
         false},
        {"disappearance to 0",
         std::make_unique<gui::DisappearanceByAlpha>(picture, 255.0f,
                                                     gui::AlphaChangeParams{0.0f, 100.0f}),
         true},
        {"disappearance to -1",
         std::make_unique<gui::DisappearanceByAlpha>(picture, 255.0f,
                                                     gui::AlphaChangeParams{-1.0f, 100.0f}),
         false},
        {"cross",
         std::make_unique<gui::DisappearanceByCross>(
             zorva::math::Dimensions2<int>{10, 10},
             std::vector<std::shared_ptr<Lumo::Image>>{picture}, nullptr, nullptr, cross),
         true},
    };
    for (Case& c : cases) {
        // The steps add up to 50, while a full fade of 255 at speed 100 needs 2.55. An effect that
        // has not finished by then is stuck at its bound, not just slow.
        for (int step = 0; step < 100; ++step)
            c.effect->update(0.5f);
        EXPECT_EQ(c.effect->finished(), c.finishes) << c.name;
    }
    // The indices 1 and 3 are the two fades that never finish, so the order of the table matters
    // here. Their alphas rest on the bounds 255 and 0, short of the targets 300 and -1.
    EXPECT_EQ(dynamic_cast<gui::AppearanceByAlpha&>(*cases[1].effect).alpha(), 255.0f);
    EXPECT_EQ(dynamic_cast<gui::DisappearanceByAlpha&>(*cases[3].effect).alpha(), 0.0f);
}

// The fade-out writes past the translation and the clip, and a picture half outside the
// destination changes only the part inside it.
TEST_F(ElementEffects, TheFadeOutIsBlitStraightIntoTheDestinationCutToItsBounds) {
    auto picture = solid(20, 20, k_red);
    // The effect is never updated in this test, so it draws at its starting alpha of 255 and the
    // red arrives at full strength.
    const gui::AlphaChangeParams params{0.0f, 255.0f};
    struct Case {
        Point2<int> at;
        int left, top, right, bottom; // the part of the 40 × 30 destination that turns red
    };
    // The 20 × 20 picture at (-10, -10) keeps its lower right 10 × 10 pixels. At (35, 25) only 40
    // - 35 = 5 columns and 30 - 25 = 5 rows fit, and at (5, 3) all 400 pixels do.
    const Case cases[] = {
        {{-10, -10}, 0, 0, 10, 10},
        {{35, 25}, 35, 25, 40, 30},
        {{5, 3}, 5, 3, 25, 23},
    };
    for (const Case& c : cases) {
        auto destination = solid(40, 30, k_clear);
        Lumo::Graphics g(destination.get());
        // If the blit obeyed these two, the red would be moved by 7 each way and cut to a single
        // pixel.
        g.translate(7, 7);
        g.set_clip_rect(0, 0, 1, 1);
        gui::DisappearanceByAlpha effect(picture, 255.0f, params);
        effect.draw(g, c.at);
        int changed = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                const std::uint32_t pixel = lumo_test::pixel_at(*destination, x, y);
                changed += pixel != k_clear;
                if (inside) {
                    EXPECT_TRUE(lumo_test::near_pixel(pixel, k_red, 1)) << x << "," << y;
                }
            }
        // The pixels inside were each checked to be red, so they already account for the whole
        // area. An equal count therefore means that no pixel outside was touched.
        EXPECT_EQ(changed, (c.right - c.left) * (c.bottom - c.top)) << c.at.x << "," << c.at.y;

        // The float form also ignores the translation and writes nothing past the part inside.
        auto by_float = solid(40, 30, k_clear);
        // Only the translation is set on this context; the clip is tried with the integer form
        // alone.
        Lumo::Graphics gf(by_float.get());
        gf.translate(7, 7);
        effect.draw(gf, Point2<float>{static_cast<float>(c.at.x), static_cast<float>(c.at.y)});
        int outside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                outside += lumo_test::pixel_at(*by_float, x, y) != k_clear &&
                           !(x >= c.left && x < c.right && y >= c.top && y < c.bottom);
        EXPECT_EQ(outside, 0) << c.at.x << "," << c.at.y;
        // Inside the part only its middle is checked, for example (37, 27) in the second case, so
        // the colour of the edge pixels is left open in the float form.
        const std::uint32_t middle =
            lumo_test::pixel_at(*by_float, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
        EXPECT_TRUE(lumo_test::near_pixel(middle, k_red, 2)) << std::hex << middle;
    }
}

TEST_F(ElementEffects, TheWipeStartsAtOnceWithoutAnOverlayAndAfterItsFadeWithOne) {
    common_blocks("");
    language_skin();
    // A sound that failed to load is not asked for again, so both are there.
    for (const char* sound : {"image_appear", "brush"})
        lumo_test::LumoTest::put(
            std::string("data/sound/game/TasksList/DisappearanceByBrush/") + sound + ".wav", "");
    auto picture = solid(8, 8, k_red);
    gui::DisappearanceByBrush::Params params;
    params.brush_path_fname = "data/strokes";
    params.playing_time = 1.0f;
    // A stroke that could not be read would end the wipe at once.
    for (const char* element : {"text", "image"})
        ASSERT_TRUE(gui_test::write_swipe_stroke(
            native(std::string("data/strokes/brush_data__element_") + element + ".dat"), 8, 8));

    gui::DisappearanceByBrush text(picture, nullptr, params);
    // State 0 is the overlay fading in and state 1 the brush at work. With no overlay the
    // constructor goes straight to 1, picks the "text" stroke and asks for the brush sound.
    EXPECT_EQ(text.state(), 1);
    EXPECT_EQ(text.brush_effect().strokes_path(), "data/strokes/brush_data__element_text.dat");
    EXPECT_TRUE(asked("data/sound/game/TasksList/DisappearanceByBrush/brush"));
    EXPECT_FALSE(text.finished());
    text.update(0.6f);
    // The two steps make 1.2, past the playing time of 1.
    text.update(0.6f);
    EXPECT_TRUE(text.finished());

    // The first wipe has already asked for the brush sound. Without the clearing, the check below
    // that it has not been asked for yet would fail.
    m_sounds.m_asked.clear();
    params.image1_appear_time = 0.0f;
    gui::DisappearanceByBrush at_first(solid(8, 8, k_red), solid(8, 8, k_blue), params);
    // Even a fade of no length waits for the first update: the constructor asks only for the
    // overlay's sound, and the change to the "image" stroke and the brush sound come with
    // update().
    EXPECT_EQ(at_first.state(), 0);
    EXPECT_TRUE(asked("data/sound/game/TasksList/DisappearanceByBrush/image_appear"));
    EXPECT_FALSE(asked("data/sound/game/TasksList/DisappearanceByBrush/brush"));
    at_first.update(0.01f);
    EXPECT_EQ(at_first.state(), 1);
    EXPECT_EQ(at_first.brush_effect().strokes_path(), "data/strokes/brush_data__element_image.dat");
    EXPECT_TRUE(asked("data/sound/game/TasksList/DisappearanceByBrush/brush"));
    // The overlay went into the picture the brush works on.
    ASSERT_TRUE(at_first.brush_effect().image());
    EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(*at_first.brush_effect().image(), 3, 3),
                                      k_blue, 2));

    params.image1_appear_time = 1.0f;
    gui::DisappearanceByBrush fading(solid(8, 8, k_red), solid(8, 8, k_blue), params);
    fading.update(0.5f);
    EXPECT_EQ(fading.state(), 0);
    // Half of the appear time gives half of 255. The next step brings the time to exactly 1, and
    // reaching the end counts as done.
    EXPECT_NEAR(fading.overlay_alpha(), 127.5f, 0.01f);
    fading.update(0.5f);
    EXPECT_EQ(fading.state(), 1);
}

// Two lines of 20 × 4 in an element of 30 × 20, a cross of 40 × 2 (wider than the lines) and a
// pen of 1 × 1, stepped to the middle: the first line struck, the second not begun.
class CrossLines : public ElementEffects {
protected:
    // Only the element's height varies, which moves the lines up or down. With a cross time of 2,
    // an update of 1 is half of the way.
    std::unique_ptr<gui::DisappearanceByCross> make(int element_height) {
        gui::DisappearanceByCross::Params params;
        params.cross_time = 2.0f;
        return std::make_unique<gui::DisappearanceByCross>(
            zorva::math::Dimensions2<int>{30, element_height},
            std::vector<std::shared_ptr<Lumo::Image>>{solid(20, 4, k_red), solid(20, 4, k_red)},
            solid(40, 2, k_blue), solid(3, 3, 0xFF00FF00u), params);
    }
};

TEST_F(CrossLines, HalfWayTheFirstLineIsStruckAndThePenStandsAtItsEnd) {
    auto cross = make(20);
    auto frame = solid(60, 40, k_clear);
    Lumo::Graphics g(frame.get());
    cross->draw(g, Point2<int>{10, 10});
    cross->draw_instrument(g, {0.0f, 0.0f}, true);
    // The lines have been drawn by now, but neither pen nor cross may show at progress 0. The
    // frame is not cleared afterwards, so the counts below rely on this.
    EXPECT_EQ(lumo_test::count_near(*frame, 0, 0, 60, 40, 0xFF00FF00u, 0), 0)
        << "no pen before the first update";
    EXPECT_EQ(lumo_test::count_near(*frame, 0, 0, 60, 40, k_blue, 1), 0);

    cross->update(1.0f);
    // 1 / 2 is exact in a float, so plain equality holds. The two lines make a path of 40 pixels,
    // and half of it is just the 20 of the first line.
    ASSERT_EQ(cross->progress(), 0.5f);
    cross->draw(g, Point2<int>{10, 10});
    cross->draw_instrument(g, {0.0f, 0.0f}, true);
    lumo_test::write_picture("cross_half_way.png", *frame);
    // Lines at x 15..34, the first at y 16..19, the second at 20..23.
    EXPECT_EQ(lumo_test::count_near(*frame, 15, 16, 20, 2, k_blue, 1), 40)
        << "the first line struck over its whole width";
    EXPECT_EQ(lumo_test::count_near(*frame, 0, 0, 60, 40, k_blue, 1), 40)
        << "nothing of the cross past the line, nothing on the second line";
    // x is 15 + 20, just past the line's last column, so the pen hides none of the blue counted
    // above. Drawn from here, the 3 × 3 pen has its middle at (36, 18), the pixel checked next.
    EXPECT_EQ(cross->instrument_position(), (Point2<float>{35.0f, 17.0f}));
    EXPECT_TRUE(lumo_test::near_pixel(lumo_test::pixel_at(*frame, 36, 18), 0xFF00FF00u, 8));
}

TEST_F(CrossLines, LinesTallerThanTheBoxStartAboveIt) {
    auto cross = make(2);
    auto frame = solid(60, 40, k_clear);
    Lumo::Graphics g(frame.get());
    cross->draw(g, Point2<int>{10, 10});
    // (2 − 8) / 2 = −3: the lines stand at y 7..14.
    EXPECT_EQ(lumo_test::count_near(*frame, 15, 7, 20, 8, k_red, 1), 160);
    // The same count over the whole frame shows that the 20 × 8 pixels of the two lines are all
    // there is, with nothing cut off or laid elsewhere.
    EXPECT_EQ(lumo_test::count_near(*frame, 0, 0, 60, 40, k_red, 1), 160);
}

TEST_F(CrossLines, AFloatPointWithWholeCoordinatesDrawsLikeTheIntegerForm) {
    auto by_int = solid(60, 40, k_clear);
    auto by_float = solid(60, 40, k_clear);
    auto cross = make(20);
    // A progress of 0.35 is about 14 of the 40 pixels, so the cross ends inside the first line and
    // the comparison covers a partly struck one. Both draws use the same effect with no update
    // between them.
    cross->update(0.7f);
    Lumo::Graphics gi(by_int.get());
    cross->draw(gi, Point2<int>{11, 9});
    Lumo::Graphics gf(by_float.get());
    cross->draw(gf, Point2<float>{11.0f, 9.0f});
    EXPECT_EQ(pixels_of(*by_float), pixels_of(*by_int));
    // Two frames without any cross would be equal as well; this makes sure that the strike was
    // drawn.
    EXPECT_GT(lumo_test::count_near(*by_int, 0, 0, 60, 40, k_blue, 1), 0);
}

} // namespace
