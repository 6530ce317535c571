// The slide show and the positioned strings over skin nodes of the tests' own: what a show loads,
// how its slides cross-fade on the step's time and what a frame of it draws (with no text laid
// out), and the list of strings with its stop and its one required angle.
#include "gui/screens/screens_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/menus/SlideShow.h"
#include "lumo/spots/StringSpot.h"
#include "lumo/spots/TextSpot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;

// Opaque colours laid out as alpha, red, green and blue from the top byte down. No channel of the
// three slide colours is 0, so each one differs from the black ground everywhere.
constexpr std::uint32_t k_slide_red = 0xFFE02020u;
constexpr std::uint32_t k_slide_blue = 0xFF2020E0u;
constexpr std::uint32_t k_slide_green = 0xFF20E020u;
constexpr std::uint32_t k_slide_black = 0xFF000000u;

// The colour drawn with the opacity over an opaque one.
std::uint32_t drawn_over(std::uint32_t below, std::uint32_t colour, int alpha) {
    // Starts from opaque black so that the alpha byte is set and the three channels can be or-ed
    // in. Red's 224 at opacity 127 over black gives 0 + 224 * 127 / 255 = 111. Blue's 32 over that
    // gives 111 + (32 - 111) * 127 / 255 = 72, the division rounding towards zero.
    std::uint32_t mixed = k_slide_black;
    for (int shift : {0, 8, 16}) {
        const int b = (below >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
        mixed |= static_cast<std::uint32_t>(b + (c - b) * alpha / 255) << shift;
    }
    return mixed;
}

// Each channel within the tolerance.
bool near_slide_colour(std::uint32_t a, std::uint32_t b, int tolerance) {
    // Alpha is compared as well, by the shift of 24. The casts to int come before the subtraction,
    // since unsigned values would wrap round where the second is the larger.
    for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Slides 0 and 1 (red, blue), then a gap, then slide 3; one slide alone (green); texts for the
// two-slide show; a show without "slide_time" whose other values would not read.
const char k_show_nodes[] = R"(
  <shows>
    <two images_dir="data/test_slides" slide_time="1" alpha_inc_time="0.25">
      <image position="100; 50"/>
      <text position="100; 300" dimensions="400; 100" color="250; 250; 250"
            id="menu/buttons/default/font"/>
    </two>
    <one images_dir="data/test_slide" slide_time="1" alpha_inc_time="0.5">
      <image position="0; 0"/>
      <text position="0; 100" dimensions="200; 50" color="250; 250; 250"
            id="menu/buttons/default/font"/>
    </one>
    <slow images_dir="data/test_slide" slide_time="0.5" alpha_inc_time="1">
      <image position="0; 0"/>
      <text position="0; 100" dimensions="200; 50" color="250; 250; 250"
            id="menu/buttons/default/font"/>
    </slow>
    <timeless images_dir="data/test_slides" alpha_inc_time="soon"/>
  </shows>
)";
// string4 has its text here and its position in the skin, so when it is left out the cause can
// only be the gap before it. The shows "one" and "slow" have no texts at all and must still load.
const char k_show_texts[] = R"(
  <shows>
    <two><slide0>The first slide</slide0><slide1>The second one</slide1></two>
  </shows>
  <strings>
    <string0>Left</string0><string1>Middle</string1><string2>Turned</string2>
    <string4>Never read</string4>
  </strings>
  <no_angle><string0>Unturned</string0></no_angle>
)";
// Three strings, then a gap: the fourth is never read.
const char k_string_nodes[] = R"(
  <strings>
    <string0 position="100; 100" angle="0" color="250; 0; 0" id="menu/buttons/default/font"/>
    <string1 position="500; 200" angle="0" centering="true" color="0; 250; 0"
             id="menu/buttons/default/font"/>
    <string2 position="300; 400" angle="0.5" centering="false" color="0; 0; 250"
             id="menu/buttons/default/font"/>
    <string4 position="10; 10" angle="0" color="250; 250; 250" id="menu/buttons/default/font"/>
  </strings>
  <no_angle>
    <string0 position="100; 100" color="250; 0; 0" id="menu/buttons/default/font"/>
  </no_angle>
)";

// The pictures, skin nodes and texts are put in place before the main menu is reached, and the
// tests then load them by paths such as "menu/shows/two" and "menu/strings". Each test makes its
// own show and moves it on by calling update() with the seconds to pass.
class SlideShowTest : public gui_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        const std::filesystem::path data = program() / "data";
        ASSERT_TRUE(
            gui_test::write_solid_picture(data / "test_slides/slide0.png", 40, 30, k_slide_red));
        ASSERT_TRUE(
            gui_test::write_solid_picture(data / "test_slides/slide1.png", 40, 30, k_slide_blue));
        // There is deliberately no slide2.png: this picture exists only to show that loading stops
        // at the gap and does not collect what lies beyond.
        ASSERT_TRUE(
            gui_test::write_solid_picture(data / "test_slides/slide3.png", 40, 30, k_slide_red));
        ASSERT_TRUE(
            gui_test::write_solid_picture(data / "test_slide/slide0.png", 20, 20, k_slide_green));
        add_to_common_skin(k_show_nodes);
        add_to_skin(k_string_nodes);
        add_to_texts(k_show_texts);
        at_main_menu();
    }

    // Drawn over opaque black.
    static std::unique_ptr<Lumo::MemoryImage> frame_of(gui::SlideShow& show) {
        // A fresh image for each call, so nothing of an earlier frame shows through the
        // half-transparent slides. The known ground is what lets the tests work out the exact
        // blend.
        auto image = std::make_unique<Lumo::MemoryImage>();
        image->Create(640, 480);
        std::fill(image->GetBits(), image->GetBits() + 640 * 480, k_slide_black);
        Lumo::Graphics g(image.get());
        show.draw(g);
        return image;
    }
    // Rows follow each other in memory: (99, 65) in a frame 640 wide is element 65 * 640 + 99 =
    // 41699. There is no range check, so the point must lie in the image.
    static std::uint32_t pixel(Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[y * image.get_width() + x];
    }
};

TEST_F(SlideShowTest, AShowWithoutASlideTimeIsEmptyAndReadsNothingElse) {
    gui::SlideShow show;
    show.load("menu/shows/timeless");
    EXPECT_EQ(show.slide_count(), 0);
    EXPECT_EQ(show.images_dir(), "") << "not read";
    // Five seconds would pass several slides in a loaded show; an empty one must take the time and
    // still draw nothing.
    show.update(5.0f);
    const auto frame = frame_of(show);
    EXPECT_TRUE(std::all_of(frame->GetBits(), frame->GetBits() + 640 * 480,
                            [](std::uint32_t p) { return p == k_slide_black; }));
}

TEST_F(SlideShowTest, TheSlidesEndAtTheFirstMissingPictureEachWithItsTextCentredInTheBox) {
    gui::SlideShow show;
    show.load("menu/shows/two");
    ASSERT_EQ(show.slide_count(), 2) << "slide3 lies beyond the missing slide2";
    EXPECT_EQ(show.image_position(), zorva::math::Point2<int>(100, 50));
    // The box is held by its corners while the skin gives a place and a size: 100 + 400 = 500 and
    // 300 + 100 = 400.
    EXPECT_EQ(show.text_box(), zorva::math::Box2<int>(100, 300, 500, 400));
    EXPECT_EQ(show.current(), 0);
    // No slide came before the first, so it fades in over the bare ground.
    EXPECT_EQ(show.previous(), -1);
    EXPECT_EQ(show.alpha(), 0.0f);
    // Each text drawn once into a picture of its own lines' size, narrower than the box.
    const std::shared_ptr<Lumo::MemoryImage>& text = show.text_image(0);
    ASSERT_TRUE(text);
    EXPECT_GT(text->get_width(), 40);
    EXPECT_LT(text->get_width(), 400);
    // The two texts differ in length, so equal widths would mean pictures made to the box and not
    // to the text.
    EXPECT_NE(show.text_image(0)->get_width(), show.text_image(1)->get_width());
    // Faded in: the picture at its place, the text's middle at the box's.
    show.update(0.5f);
    // Half a second is twice the fade-in of 0.25, so the opacity has to stop at 255 and not run on
    // to 510.
    ASSERT_EQ(show.alpha(), 255.0f);
    const auto frame = frame_of(show);
    // The middle of the 40 by 30 picture placed at (100, 50). The next check takes the column just
    // left of its edge.
    EXPECT_TRUE(near_slide_colour(pixel(*frame, 120, 65), k_slide_red, 2));
    EXPECT_EQ(pixel(*frame, 99, 65), k_slide_black);
    // The bounds start inside out, so the first text pixel found sets all four, and right stays -1
    // if there is none. Rows above 200 are left out because the picture lies there.
    int left = 640, right = -1, top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (y >= 200 && pixel(*frame, x, y) != k_slide_black) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "the text is drawn";
    // The box's middle is 100 + 400 / 2 = 300 across and 300 + 100 / 2 = 350 down. The margins
    // allow for letters that do not fill their line evenly.
    EXPECT_NEAR((left + right) / 2, 300, 3);
    EXPECT_NEAR((top + bottom) / 2, 350, 6);
}

TEST_F(SlideShowTest, EachNewSlideFadesInOverThePreviousOneAndTheLastIsFollowedByTheFirst) {
    gui::SlideShow show;
    show.load("menu/shows/two");
    show.update(0.125f);
    EXPECT_FLOAT_EQ(show.alpha(), 127.5f) << "half of the fade-in";
    // The time shown is now exactly 1, as 0.125 and 0.875 have no rounding in binary. The change
    // needs more than the slide time, so the first slide is still there.
    show.update(0.875f);
    EXPECT_EQ(show.current(), 0) << "a slide lasts past its time";
    show.update(0.1f);
    EXPECT_EQ(show.current(), 1);
    EXPECT_EQ(show.previous(), 0);
    // The step that changes the slide starts the fade at 0 and does not carry the time left over
    // into it.
    EXPECT_EQ(show.alpha(), 0.0f);
    show.update(0.125f);
    // Halfway: the red slide at half, the blue one at half over it.
    const auto frame = frame_of(show);
    // The old slide is blended over black first and the new one over that, which gives about 72,
    // 23 and 119 for red, green and blue. The other order would leave more red than blue.
    const std::uint32_t mixed = pixel(*frame, 120, 65);
    EXPECT_TRUE(near_slide_colour(
        mixed, drawn_over(drawn_over(k_slide_black, k_slide_red, 127), k_slide_blue, 127), 4))
        << std::hex << mixed;
    // About 21 steps of 0.05 on top of the 0.125 already spent pass the slide time once, and stay
    // well short of a second change.
    for (float t = 0; t < 1.05f; t += 0.05f)
        show.update(0.05f);
    EXPECT_EQ(show.current(), 0) << "after the last, the first again";
    EXPECT_EQ(show.previous(), 1);
}

TEST_F(SlideShowTest, OneSlideStartsOverItselfAndASlowFadeNeverReachesFullOpacity) {
    gui::SlideShow one;
    one.load("menu/shows/one");
    ASSERT_EQ(one.slide_count(), 1);
    // Four steps make exactly one second and keep the slide; the fifth passes it and starts the
    // same slide again with opacity 0.
    for (int i = 0; i < 5; ++i)
        one.update(0.25f);
    EXPECT_EQ(one.current(), 0);
    EXPECT_EQ(one.previous(), 0) << "its own previous slide";
    EXPECT_EQ(one.alpha(), 0.0f);
    // Fading in over itself at half, the picture fading out under it.
    one.update(0.25f);
    // Two half-opaque layers of one colour do not add up to a full one: the green channel goes to
    // 111 and then to 167, not to 224. The picture therefore dims at each restart.
    const auto frame = frame_of(one);
    EXPECT_TRUE(near_slide_colour(
        pixel(*frame, 10, 10),
        drawn_over(drawn_over(k_slide_black, k_slide_green, 127), k_slide_green, 127), 4))
        << std::hex << pixel(*frame, 10, 10);

    gui::SlideShow slow;
    slow.load("menu/shows/slow");
    float highest = 0;
    // A slide lasts 0.5 and its fade needs 1, so the opacity gets to about 127 before it starts
    // again. Three seconds in all cover several rounds.
    for (int i = 0; i < 60; ++i) {
        slow.update(0.05f);
        highest = std::max(highest, slow.alpha());
    }
    EXPECT_LT(highest, 255.0f);
    EXPECT_GT(highest, 100.0f);
}

TEST_F(SlideShowTest, AFrameOfTheShowLaysNoTextOut) {
    gui::SlideShow show;
    // The counter is shared by everything that lays text out, so only differences between two
    // readings mean something here.
    const std::uint64_t before = zorva::lumo::testing::text_layouts();
    show.load("menu/shows/two");
    EXPECT_GT(zorva::lumo::testing::text_layouts(), before) << "the texts are laid out once";
    const std::uint64_t loaded = zorva::lumo::testing::text_layouts();
    // Three seconds at one second a slide, so the frames cover slide changes and fades as well as
    // a slide at rest.
    for (int i = 0; i < 30; ++i) {
        show.update(0.1f);
        frame_of(show);
    }
    EXPECT_EQ(zorva::lumo::testing::text_layouts(), loaded);
}

TEST_F(SlideShowTest, PositionedStringsStopAtTheFirstWithoutAPositionAndNeedAnAngle) {
    const gui::PositionedStrings strings = gui::load_positioned_strings("menu/strings");
    ASSERT_EQ(strings.size(), 3u) << "string3 is missing, string4 is not read";
    EXPECT_EQ(strings[0]->text(), L"Left");
    EXPECT_EQ(strings[0]->position(), zorva::math::Point2<int>(100, 100));
    // string0 has no centering attribute at all and string2 says false; both must come out
    // uncentred.
    EXPECT_FALSE(strings[0]->centered());
    EXPECT_TRUE(strings[1]->centered());
    EXPECT_FALSE(strings[2]->centered());
    EXPECT_FLOAT_EQ(strings[2]->angle(), 0.5f);
    EXPECT_EQ(strings[1]->color(), Lumo::Color(0, 250, 0));
    for (const auto& spot : strings) {
        EXPECT_NE(spot->font(), nullptr);
        EXPECT_EQ(spot->dimensions(), spot->text_size());
    }
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(1024, 768);
    image->clear();
    Lumo::Graphics g(image.get());
    gui::update_spots(strings, 0.1f);
    gui::draw_spots(strings, g);
    // Each in its colour, the centred one on both sides of its point.
    int red = 0, green_left = 0, green_right = 0, blue = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const std::uint32_t p = image->GetBits()[y * 1024 + x];
            const int r = (p >> 16) & 0xFF, gr = (p >> 8) & 0xFF, b = p & 0xFF;
            // Each comparison adds 0 or 1. The strings are drawn in 250 of one channel, and the
            // limits of 150 and 60 pass over the faint pixels at the letters' edges. For green,
            // 500 is the x of string1's own position, so both halves fill only if the text is
            // centred there.
            red += r > 150 && gr < 60 && b < 60;
            green_left += gr > 150 && r < 60 && x < 500;
            green_right += gr > 150 && r < 60 && x >= 500;
            blue += b > 150 && r < 60 && gr < 60;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(green_left, 20);
    EXPECT_GT(green_right, 20);
    EXPECT_GT(blue, 20);
    // A string without a position ends the list quietly, but one that has a position and no angle
    // is an error.
    EXPECT_ANY_THROW(gui::load_positioned_strings("menu/no_angle"));
}

} // namespace
