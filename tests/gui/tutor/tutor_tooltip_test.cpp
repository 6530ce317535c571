// The tutor's tooltips: their box, their placement beside a target, their single close, and the
// overlay's layers with the regions the tooltips leave undimmed.

#include "tutor_fixture.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/display/directdraw/DDInterface.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/effects/light_cut.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/graphics/screen_capture.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "platform/ddraw/desktop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui_test {
namespace {

using zorva::game::TooltipList;
using zorva::game::gui::TutorRegion;
using zorva::game::gui::TutorTooltip;
using zorva::math::Box2;
using zorva::math::Point2;

// A 32 by 32 region of one alpha.
std::shared_ptr<Lumo::MemoryImage> region_image(std::uint32_t alpha) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(32, 32);
    std::uint32_t* bits = image->GetBits();
    // The alpha sits in the top byte over white, so 128 gives 0x80FFFFFF. It must be within 0 to
    // 255, or the shift would lose its high bits.
    for (std::size_t i = 0; i < image->pixel_count(); ++i)
        bits[i] = alpha << 24 | 0x00FFFFFFu;
    // The pixels were written straight through GetBits(), so the image has to be told that they
    // changed.
    image->bits_changed();
    return image;
}

std::uint32_t alpha_at(Lumo::MemoryImage& image, int x, int y) {
    // Rows lie one after another: (10, 10) in an image 64 wide is pixel 650. Nothing checks the
    // bounds, so callers must stay inside the image.
    return image.GetBits()[static_cast<std::size_t>(y * image.get_width() + x)] >> 24;
}

class TutorTooltipTest : public TutorTest {
protected:
    void SetUp() override {
        TutorTest::SetUp();
        // The default node gives the darkening overlay. Tests of the fading one use
        // TutorFadingTest, because the skin is fixed once the program has started.
        start_with_owner();
    }
};

TEST_F(TutorTooltipTest, APointerTooltipSitsBesideItsTargetMirroredWhereTheScreenEnds) {
    struct Case {
        const char* what;
        Point2<int> target;
        bool mirrored_horizontally;
        bool mirrored_vertically;
    };
    // Each target forces one outcome for a box of 200 by 100 that overlaps its target by 20. At x
    // 30 the left edge would be 30 - 200 + 20 = -150, so it mirrors sideways; at y 40 the top
    // would be 40 - 100 = -60, so it hangs below.
    const Case cases[] = {
        {"in the open", {500, 400}, false, false},
        {"near the left edge", {30, 400}, true, false},
        {"near the top", {500, 40}, false, true},
    };
    const Box2<int> screen(0, 0, 1024, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TutorTooltip tooltip("menu/tutor/tooltip_with_pointer", 0);
        tooltip.set_text(L"Look here");
        tooltip.set_dimensions({200, 100});
        zorva::game::gui::place_tooltip_near(tooltip, c.target.x, c.target.y, 20, screen);
        EXPECT_EQ(tooltip.flipped_horizontally(), c.mirrored_horizontally);
        EXPECT_EQ(tooltip.flipped_vertically(), c.mirrored_vertically);
        // Read back from the tooltip, so the expected place follows the size it really has after
        // placing.
        const int w = tooltip.dimensions().width;
        const int h = tooltip.dimensions().height;
        // Unmirrored, the box ends 20 to the right of the target and its bottom edge touches the
        // target's y.
        Point2<int> expected(c.target.x - w + 20, c.target.y - h);
        // Mirrored sideways, it begins 20 left of the target instead: for x 30 that is 10.
        // Mirrored downwards, its top lies on the target's y and the x is the unmirrored one.
        if (c.mirrored_horizontally)
            expected = {c.target.x - 20, c.target.y - h};
        if (c.mirrored_vertically)
            expected = {c.target.x + 20 - w, c.target.y};
        EXPECT_EQ(tooltip.position(), expected);
    }
    // The same rule with plain numbers, so that a mistake shared with the formulas above cannot
    // pass: 500 - 200 + 20 = 320 and 400 - 100 = 300.
    TutorTooltip open("menu/tutor/tooltip_with_pointer", 0);
    open.set_dimensions({200, 100});
    zorva::game::gui::place_tooltip_near(open, 500, 400, 20, screen);
    EXPECT_EQ(open.position(), Point2<int>(320, 300));
}

TEST_F(TutorTooltipTest, ATooltipTooTallForItsBoundsIsWrappedAtTwoThirdsOfTheirHeight) {
    TutorTooltip tall("menu/tutor/tooltip_with_pointer", 0);
    tall.set_text(L"A long lesson that goes on and on about the thing to find.");
    tall.set_dimensions({200, 400});
    // At 400 tall the box would lie from y 200 to 600, inside the screen, and is wrapped all the
    // same. The limit of 512 is 768 * 2 / 3, taken from the height; two thirds of the width would
    // be 682.
    zorva::game::gui::place_tooltip_near(tall, 500, 600, 20, Box2<int>(0, 0, 1024, 768));
    EXPECT_EQ(tall.max_width(), 512);
}

TEST_F(TutorTooltipTest, APointerTooltipThatStillLeavesTheScreenGoesToTheCorner) {
    // The right edge lies past the target by the overlap, whatever the text's width. With the
    // overlap of 20 used above that is 1040, outside a screen of 1024.
    const std::shared_ptr<TutorTooltip> edge =
        zorva::game::gui::make_tooltip_with_pointer(L"Here", {1020, 400}, TutorRegion{}, 0);
    EXPECT_EQ(edge->position(), Point2<int>(0, 0)) << "pushed against the right edge";
    const std::shared_ptr<TutorTooltip> inside =
        zorva::game::gui::make_tooltip_with_pointer(L"Here", {500, 400}, TutorRegion{}, 0);
    // Only y is checked for the tooltip that fits: its bottom edge rests on the target, as in the
    // unmirrored case above.
    EXPECT_EQ(inside->position().y, 400 - inside->dimensions().height);
}

TEST_F(TutorTooltipTest, ABoxTooltipIsCentredInItsAreaByIntegerDivision) {
    // The origin is off zero, so forgetting to add it shows. The sizes are odd, so an even tooltip
    // size leaves a remainder to drop: for a width of 100, (401 - 100) / 2 is 150 and x becomes
    // 153.
    const Box2<int> area(3, 5, 3 + 401, 5 + 301);
    const std::shared_ptr<TutorTooltip> box = zorva::game::gui::make_tooltip_in_box(L"Hi", area, 0);
    EXPECT_EQ(box->position().x, 3 + (401 - box->dimensions().width) / 2);
    EXPECT_EQ(box->position().y, 5 + (301 - box->dimensions().height) / 2);
}

TEST_F(TutorTooltipTest, TheCloseButtonTakesTheSkinsSizeBesideAButtonlessTooltip) {
    // The expected size is read from the skin itself, so the test holds for whatever the demo
    // sets; the check that follows only makes sure it is not zero.
    const zorva::math::Dimensions2<int> skin_size =
        zorva::lumo::skin().read_dimensions("menu/tutor/tooltip/ok");
    ASSERT_GT(skin_size.width, 0) << "the demo skin sizes the button";
    // Neither the first button nor one made after a buttonless tooltip takes another size.
    TutorTooltip first("menu/tutor/tooltip", 0);
    EXPECT_EQ(first.close_button().dimensions(), skin_size);
    // Mode 2 has no button. It is created between the other two so that a zero size carried over
    // from it would show up in the pointer tooltip's button.
    TutorTooltip bare("menu/tutor/tooltip", 2);
    TutorTooltip pointer("menu/tutor/tooltip_with_pointer", 1);
    pointer.set_text(L"x");
    EXPECT_EQ(pointer.close_button().dimensions(), skin_size);
    // The text is a single letter, so it is the button that sets the least width: left padding,
    // button and right padding.
    EXPECT_GE(pointer.dimensions().width,
              pointer.padding_left() + skin_size.width + pointer.padding_right());
    EXPECT_EQ(pointer.close_button().position().x,
              (pointer.dimensions().width - skin_size.width) / 2);
}

TEST_F(TutorTooltipTest, WithoutAButtonTheBoxIsTheTextWithTheBottomPaddingTwice) {
    // Mode 2 leaves the button out: it gets size 0 by 0 and is hidden, and no room for it may
    // remain in the box.
    TutorTooltip bare("menu/tutor/tooltip", 2);
    bare.set_text(L"No button here");
    EXPECT_EQ(bare.close_button().dimensions(), zorva::math::Dimensions2<int>(0, 0));
    EXPECT_FALSE(bare.close_button().visible());
    const auto text = bare.content()->dimensions();
    // An unmeasured text of size 0 would satisfy the sums below without proving anything.
    ASSERT_GT(text.width, 0);
    ASSERT_GT(text.height, 0);
    EXPECT_EQ(bare.dimensions().width, 10 + text.width + 10);
    // The paddings are those of the tooltip node in k_tutor_common_skin. A text 20 tall gives 6 +
    // 20 + 12 = 38.
    EXPECT_EQ(bare.dimensions().height, 6 + text.height + 2 * 6);
}

TEST_F(TutorTooltipTest, ASkinWithoutTheFontGivesTheSansSerifSystemFont) {
    TutorTooltip plain("menu/tutor/tooltip", 0);
    plain.set_text(L"Readable all the same");
    auto text = std::dynamic_pointer_cast<zorva::lumo::StaticText>(plain.content());
    ASSERT_TRUE(text);
    // The tutor skin added by the fixture names no font, so the tooltip has to supply one itself.
    // A missing font would leave the text without a height, which the last check rules out.
    EXPECT_TRUE(dynamic_cast<Lumo::SysFont*>(text->spot().font()));
    EXPECT_GT(text->dimensions().height, 0);
}

TEST_F(TutorTooltipTest, ClosingRunsOnceHoweverOftenItIsAsked) {
    // The tooltip needs a manager to pause the owner through; no lesson is needed for that.
    manage({});
    auto tooltip = zorva::game::gui::make_tooltip_in_box(L"Once", Box2<int>(0, 0, 100, 100), 0);
    int closings = 0;
    tooltip->set_on_closed([&] { ++closings; });
    tooltip->pause_owner_while_open(*m_manager);
    // Given a parent on purpose: closing must also take the tooltip out of the control that holds
    // it, and the last check looks for that.
    m_owner->control().add_control(tooltip.get());
    for (int i = 0; i < 3; ++i)
        tooltip->close();
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(tooltip->enabled());
    EXPECT_FALSE(tooltip->visible());
    EXPECT_EQ(tooltip->parent(), nullptr);
}

// --- The layers.

TEST(TutorRegionCut, TheDarkLayerKeepsItsAlphaByTheRegionsRoundedRemainder) {
    Lumo::MemoryImage dark;
    dark.Create(64, 48);
    for (std::size_t i = 0; i < dark.pixel_count(); ++i)
        dark.GetBits()[i] = 150u << 24;
    // Covers 4 to 35 both ways. An opaque region removes the dark entirely, so (10, 10) ends at 0.
    zorva::game::gui::cut_region_alpha(dark, {4, 4}, *region_image(255));
    // Would reach to x 71 and y 61, but the layer ends at 63 and 47. The part inside must be cut
    // up to the very last pixel, and nothing may be written beyond it.
    zorva::game::gui::cut_region_alpha(dark, {40, 30}, *region_image(128)); // half outside
    zorva::game::gui::cut_region_alpha(dark, {20, 0}, *region_image(0));
    EXPECT_EQ(alpha_at(dark, 10, 10), 0u);
    // 150 * 127 / 255 is 74.7, and adding 0.5 before truncating makes it 75.
    EXPECT_EQ(alpha_at(dark, 50, 40), 75u) << "int(0.5 + 150 * 127 / 255)";
    EXPECT_EQ(alpha_at(dark, 63, 47), 75u);
    // Lies under the region of alpha 0 only, as the opaque one starts at y 4. A transparent region
    // takes nothing away.
    EXPECT_EQ(alpha_at(dark, 25, 2), 150u);
    EXPECT_EQ(alpha_at(dark, 2, 40), 150u);
}

// Every dark alpha under every region alpha against the rounded quotient.
TEST(TutorRegionCut, EveryAlphaPairKeepsTheRoundedRemainder) {
    Lumo::MemoryImage dark;
    dark.Create(256, 256);
    auto region = std::make_shared<Lumo::MemoryImage>();
    region->Create(256, 256);
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t r = 0; r < 256; ++r) {
            // Row a, column r pairs dark alpha a with region alpha r, so one cut covers all 65536
            // pairs. The dark pixels carry a colour that is not black, to show that only the alpha
            // changes.
            dark.GetBits()[a * 256 + r] = a << 24 | 0x123456u;
            region->GetBits()[a * 256 + r] = r << 24 | 0xFFFFFFu;
        }
    dark.bits_changed();
    region->bits_changed();
    zorva::game::gui::cut_region_alpha(dark, {0, 0}, *region);
    // Mismatches are counted and reported once; a check for each pixel could print thousands of
    // failures.
    std::size_t wrong = 0;
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t r = 0; r < 256; ++r) {
            // Rounds to the nearest, halves upwards: for a = 1, r = 127 gives 0.5 + 128 / 255,
            // just over 1, and keeps 1, while r = 128 falls just under 1 and keeps 0.
            const auto kept = static_cast<std::uint32_t>(0.5 + a * (255.0 - r) / 255.0);
            wrong += dark.GetBits()[a * 256 + r] != (kept << 24 | 0x123456u) ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0u) << "pixels off int(0.5 + a * (255 - r) / 255), colour kept";
}

TEST(TutorRegionCut, ALayerCutByItselfReadsItsAlphaAsItWas) {
    Lumo::MemoryImage dark;
    dark.Create(3, 1);
    dark.GetBits()[0] = 255u << 24;
    dark.GetBits()[1] = 128u << 24;
    dark.GetBits()[2] = 200u << 24;
    dark.bits_changed();
    // Region and target are the same pixels, shifted by one: pixel x is cut by what pixel x - 1
    // held before the call. A cut that reads its own results on the way would fail.
    zorva::game::gui::cut_region_alpha(dark, {1, 0}, dark);
    EXPECT_EQ(alpha_at(dark, 0, 0), 255u);
    EXPECT_EQ(alpha_at(dark, 1, 0), 0u);
    // 200 * 127 / 255 rounds to 100. Had the second pixel been read after its own cut to 0, the
    // third would have kept its 200.
    EXPECT_EQ(alpha_at(dark, 2, 0), 100u) << "200 under the second pixel's 128, not under 0";
}

// Pointer tooltips with their regions over the owner, on the overlay.
class RegionLesson : public zorva::game::TutorLesson {
public:
    RegionLesson() : TutorLesson(4) {}
    void tooltips(TooltipList& out) override {
        // The first three regions lie in one row at x 100, 200 and 300, each 32 wide, so a look at
        // 10 pixels in from each corner meets exactly one of them.
        out.push_back(zorva::game::gui::make_tooltip_with_pointer(
            L"Opaque", {300, 300}, TutorRegion{{100, 100}, region_image(255)}, 0));
        out.push_back(zorva::game::gui::make_tooltip_with_pointer(
            L"Half", {700, 300}, TutorRegion{{200, 100}, region_image(128)}, 0));
        out.push_back(zorva::game::gui::make_tooltip_with_pointer(
            L"Empty", {500, 600}, TutorRegion{{300, 100}, region_image(0)}, 0));
        // At (-16, 740) the region hangs over the left and bottom edges of a 1024 by 768 window,
        // leaving columns 16 to 31 and rows 0 to 27 of it visible.
        out.push_back(zorva::game::gui::make_tooltip_with_pointer(
            L"Every alpha", {500, 600}, TutorRegion{{-16, 740}, graded_region_image()}, 0));
    }

private:
    // Every alpha from 0 to 255 somewhere; placed half outside the window.
    static std::shared_ptr<Lumo::MemoryImage> graded_region_image() {
        auto image = std::make_shared<Lumo::MemoryImage>();
        image->Create(32, 32);
        std::uint32_t* bits = image->GetBits();
        for (std::uint32_t y = 0; y < 32; ++y)
            for (std::uint32_t x = 0; x < 32; ++x)
                bits[y * 32 + x] = ((x * 8 + y) & 0xFFu) << 24 | 0x00FFFFFFu;
        image->bits_changed();
        return image;
    }
};

// The pixel's channels, the alpha dropped.
std::uint32_t colour_at(Lumo::MemoryImage& image, int x, int y) {
    // The coordinates must lie inside the image, as for alpha_at().
    return image.GetBits()[static_cast<std::size_t>(y * image.get_width() + x)] & 0xFFFFFFu;
}

// Each channel of the colour under black of alpha a, within one step of rounding.
bool darkened(std::uint32_t below, std::uint32_t shown, int a) {
    for (int shift = 0; shift < 24; shift += 8) {
        // Each channel is compared by itself, so an error in one cannot cancel another. A channel
        // of 200 under alpha 150 is expected at 82, and 80 to 84 pass. With a = 0 the function is
        // a plain test for nearly equal colours, which the fading tests use.
        const int c = static_cast<int>((below >> shift) & 0xFFu);
        const int s = static_cast<int>((shown >> shift) & 0xFFu);
        if (std::abs(s - c * (255 - a) / 255) > 2)
            return false;
    }
    return true;
}

TEST_F(TutorTooltipTest, TheDarkOverlayLeavesTheRegionsUndimmed) {
    // The bare owner has to be captured before the lesson goes up, since every later capture
    // includes the overlay.
    const std::shared_ptr<Lumo::MemoryImage> before = zorva::lumo::render_screen_to_memory_image();
    manage({std::make_shared<RegionLesson>()});
    m_manager->show_due_lesson();
    settle();
    zorva::game::gui::EmptyScreen* shown = overlay();
    ASSERT_TRUE(shown);
    // Mode 0 is the darkening overlay, the one that has a dark layer.
    EXPECT_EQ(shown->mode(), 0);
    Lumo::MemoryImage& dark = *shown->dark_layer();
    // The untouched value is tooltip_fader_alpha from the tutor skin. The next three points look
    // into the opaque, half and empty regions, giving 0, 75 and again 150.
    EXPECT_EQ(alpha_at(dark, 10, 10), 150u);
    EXPECT_EQ(alpha_at(dark, 110, 110), 0u);
    EXPECT_EQ(alpha_at(dark, 210, 110), 75u);
    EXPECT_EQ(alpha_at(dark, 310, 110), 150u);
    const std::shared_ptr<Lumo::MemoryImage> frame = zorva::lumo::render_screen_to_memory_image();
    // Black stays black under any alpha, so on a black pixel the darkening checks would prove
    // nothing.
    ASSERT_NE(colour_at(*before, 10, 10), 0u) << "the main menu's picture lies below";
    EXPECT_TRUE(darkened(colour_at(*before, 10, 10), colour_at(*frame, 10, 10), 150));
    // Exact, unlike its neighbours: where the dark layer's alpha is 0, drawing it must not alter
    // the colour at all.
    EXPECT_EQ(colour_at(*frame, 110, 110), colour_at(*before, 110, 110));
    EXPECT_TRUE(darkened(colour_at(*before, 210, 110), colour_at(*frame, 210, 110), 75));
    EXPECT_TRUE(darkened(colour_at(*before, 310, 110), colour_at(*frame, 310, 110), 150));
    ASSERT_TRUE(write_look_picture("tutor_overlay_dark.png", frame->GetBits(), frame->get_width(),
                                   frame->get_height()));
}

TEST(TutorRegionCutOutside, NoRegionLeftOfTheLayerChangesIt) {
    Lumo::MemoryImage dark;
    dark.Create(16, 16);
    for (std::size_t i = 0; i < dark.pixel_count(); ++i)
        dark.GetBits()[i] = 150u << 24;
    // The region spans x -40 to -9 and so misses the layer completely. A negative start has to be
    // clipped, not turned into a huge offset or moved to column 0.
    zorva::game::gui::cut_region_alpha(dark, {-40, 0}, *region_image(255));
    EXPECT_EQ(alpha_at(dark, 0, 0), 150u);
}

class TutorFadingTest : public TutorTest {
protected:
    void SetUp() override {
        TutorTest::SetUp();
        // This skin node asks for the fade to black and white in one second, so every EmptyScreen
        // made in these tests has the colour and grey layers.
        start_with_owner(k_fading_overlay);
    }
};

std::uint32_t grey_of(std::uint32_t p) {
    // The plain mean of the three channels, rounded down: 200, 100 and 50 give 350 / 3 = 116, so
    // the pixel is 0xFF747474.
    const std::uint32_t g = (((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu)) / 3;
    return 0xFF000000u | g << 16 | g << 8 | g;
}

TEST_F(TutorFadingTest, TheSceneFadesToGreyInItsTimeWhileTheRegionsStayInColour) {
    manage({std::make_shared<RegionLesson>()});
    // Has to be fetched before the overlay is pushed: it is the picture the colour copy must
    // match.
    const win::PresentedFrame seen = win::presented_frame();
    m_manager->show_due_lesson();
    zorva::game::gui::EmptyScreen* shown = overlay();
    ASSERT_FALSE(shown) << "still queued";
    // One step and no more, so that the overlay is up while its fade has barely begun. The bound
    // of 255 / 31, about 8.2, allows for that single step.
    run_one_step();
    shown = overlay();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->mode(), 1);
    ASSERT_TRUE(shown->colour_layer());
    ASSERT_TRUE(shown->grey_layer());
    EXPECT_LE(shown->fade_alpha(), 255.0f / 31) << "in colour at first";
    Lumo::MemoryImage& colour = *shown->colour_layer();
    Lumo::MemoryImage& grey = *shown->grey_layer();
    auto pixel = [](Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[static_cast<std::size_t>(y * image.get_width() + x)];
    };
    // The copy is the frame as the player saw it, opaque: no jump when the overlay comes up.
    ASSERT_EQ(seen.pixels.size(), colour.pixel_count());
    std::size_t unseen = 0;
    // The presented pixels get a full alpha before comparing, since the copy has to be opaque and
    // their own top byte does not matter.
    for (std::size_t i = 0; i < seen.pixels.size(); ++i)
        unseen += colour.GetBits()[i] != (seen.pixels[i] | 0xFF000000u) ? 1 : 0;
    EXPECT_EQ(unseen, 0u) << "pixels of the colour copy unlike the presented frame";
    EXPECT_EQ(pixel(grey, 10, 10), grey_of(pixel(colour, 10, 10)));
    EXPECT_EQ(pixel(grey, 110, 110), pixel(colour, 110, 110)) << "the opaque region";
    const std::uint32_t c = pixel(colour, 210, 110);
    const std::uint32_t g = grey_of(c);
    // The colours shifted by 8; the layer stays opaque.
    std::uint32_t mixed = 0xFF000000u;
    // Shifting by 8 divides by 256, not 255: a channel of 200 with grey 116 gives (200 * 128 + 116
    // * 127) >> 8 = 157. Equal values lose a step, too: 255 mixed with 255 becomes 254.
    for (int shift = 0; shift < 24; shift += 8)
        mixed |= ((((c >> shift) & 0xFFu) * 128 + ((g >> shift) & 0xFFu) * 127) >> 8) << shift;
    EXPECT_EQ(pixel(grey, 210, 110), mixed) << "the half region, shifted by 8";
    EXPECT_EQ(pixel(grey, 310, 110), g) << "the empty region";
    // Every pixel of the grey layer against its formulas from the colour copy.
    std::vector<std::uint32_t> expected(grey.pixel_count());
    const int width = colour.get_width();
    const int height = colour.get_height();
    // The expected layer starts out grey everywhere; the loop below then brings back colour region
    // by region, the way the overlay should.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            expected[static_cast<std::size_t>(y * width + x)] = grey_of(pixel(colour, x, y));
    // The order counts, because each region blends with what the ones before it left in expected,
    // not with the untouched grey.
    for (const auto& tooltip : shown->tooltips()) {
        const TutorRegion& region = tooltip->region();
        auto* image = dynamic_cast<Lumo::MemoryImage*>(region.image.get());
        ASSERT_TRUE(image);
        for (int ry = 0; ry < image->get_height(); ++ry)
            for (int rx = 0; rx < image->get_width(); ++rx) {
                const int x = region.position.x + rx;
                const int y = region.position.y + ry;
                // The graded region starts at x -16 and runs past the bottom edge; its outside
                // pixels have no place in the layer.
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                const std::uint32_t a = pixel(*image, rx, ry) >> 24;
                std::uint32_t& out = expected[static_cast<std::size_t>(y * width + x)];
                const std::uint32_t in_colour = pixel(colour, x, y);
                // Alpha 255 is copied and alpha 0 skipped without blending. Put through the shift
                // by 8, either would come out a step too dark: 255 * 255 >> 8 is 254.
                if (a == 255) {
                    out = in_colour;
                } else if (a != 0) {
                    // The alpha byte stays apart from the blend. Sent through the same shift, it
                    // would sink below 255 and leave the layer translucent.
                    std::uint32_t blended = out & 0xFF000000u;
                    for (int shift = 0; shift < 24; shift += 8)
                        blended |= ((((in_colour >> shift) & 0xFFu) * a +
                                     ((out >> shift) & 0xFFu) * (255 - a)) >>
                                    8)
                                   << shift;
                    out = blended;
                }
            }
    }
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        wrong += grey.GetBits()[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << "pixels of the grey layer off their formulas";
    // Enough steps to complete the second of fading. The value must then be exactly 255 and not
    // run past it.
    for (int i = 0; i < 32; ++i)
        run_one_step();
    EXPECT_EQ(shown->fade_alpha(), 255.0f);
    const std::shared_ptr<Lumo::MemoryImage> frame = zorva::lumo::render_screen_to_memory_image();
    // Within the blend's rounding.
    EXPECT_TRUE(darkened(grey_of(pixel(colour, 10, 10)), colour_at(*frame, 10, 10), 0));
    EXPECT_TRUE(darkened(pixel(colour, 110, 110), colour_at(*frame, 110, 110), 0));
    // Tells a finished fade from one that never started; it relies on the menu's picture having
    // colour at this point.
    EXPECT_NE(colour_at(*frame, 10, 10), pixel(colour, 10, 10) & 0xFFFFFFu) << "grey now";
    ASSERT_TRUE(write_look_picture("tutor_overlay_faded.png", frame->GetBits(), frame->get_width(),
                                   frame->get_height()));
}

// An overlay over the owner at fader alpha 150, an opaque region at (100, 100).
std::shared_ptr<zorva::game::gui::EmptyScreen>
overlay_with_a_region(zorva::game::gui::ScreenSystem& system, zorva::game::TutorManager& manager) {
    // Built directly and not pushed, so its layers can be read without a step or a draw. The skin
    // decides the kind: under the dark node it has a dark layer, under the fading node a colour
    // and a grey one.
    auto overlay = std::make_shared<zorva::game::gui::EmptyScreen>(system, manager, 150);
    overlay->add_tooltip(zorva::game::gui::make_tooltip_with_pointer(
        L"Opaque", {300, 300}, TutorRegion{{100, 100}, region_image(255)}, 0));
    return overlay;
}

// The next overlay takes the last one's layer buffers: each of its pixels is its own, none left
// from the last one's regions or fader alpha.
TEST_F(TutorTooltipTest, TheNextDarkOverlayKeepsNothingOfTheLastOnesLayer) {
    using zorva::game::gui::EmptyScreen;
    manage({});
    std::shared_ptr<EmptyScreen> first = overlay_with_a_region(screens(), *m_manager);
    // Makes sure the region really was cut into the first layer; without that, leftovers could not
    // be seen in the second.
    ASSERT_EQ(alpha_at(*first->dark_layer(), 110, 110), 0u);
    // Kept for its address alone. The pixels must not be read through it once the first overlay is
    // gone.
    const std::uint32_t* kept = first->dark_layer()->GetBits();
    // The first overlay must end before the second is made, as a buffer still in use could not be
    // handed on.
    first.reset();
    // A different fader alpha from the first one's 150, so a leftover shows whether it comes from
    // the region (0) or the plain dark (150).
    auto second = std::make_shared<EmptyScreen>(screens(), *m_manager, 100);
    Lumo::MemoryImage& dark = *second->dark_layer();
    EXPECT_EQ(dark.GetBits(), kept) << "the last overlay's buffer";
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < dark.pixel_count(); ++i)
        wrong += dark.GetBits()[i] != 100u << 24 ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << "pixels off black at alpha 100";
}

TEST_F(TutorFadingTest, TheNextFadingOverlayKeepsNothingOfTheLastOnesLayers) {
    using zorva::game::gui::EmptyScreen;
    manage({});
    std::shared_ptr<EmptyScreen> first = overlay_with_a_region(screens(), *m_manager);
    Lumo::MemoryImage& first_colour = *first->colour_layer();
    // The pixels are copied, since the buffers will be written again by the next overlay; the
    // pointers below serve only to recognise them.
    const std::vector<std::uint32_t> colour(first_colour.GetBits(),
                                            first_colour.GetBits() + first_colour.pixel_count());
    const std::vector<const std::uint32_t*> kept{first_colour.GetBits(),
                                                 first->grey_layer()->GetBits()};
    first.reset();
    // No tooltip is added this time, so every pixel of the grey layer should be the plain grey of
    // the colour copy. Colour left around (100, 100) would give the old region away.
    auto second = std::make_shared<EmptyScreen>(screens(), *m_manager, 150);
    Lumo::MemoryImage& grey = *second->grey_layer();
    Lumo::MemoryImage& again = *second->colour_layer();
    EXPECT_EQ(again.GetBits(), kept[0]) << "the last overlay's buffers";
    EXPECT_EQ(grey.GetBits(), kept[1]);
    ASSERT_EQ(again.pixel_count(), colour.size());
    std::size_t wrong_colour = 0;
    std::size_t wrong_grey = 0;
    for (std::size_t i = 0; i < colour.size(); ++i) {
        // Nothing was pushed or stepped between the two overlays, so both must have captured the
        // same picture.
        wrong_colour += again.GetBits()[i] != colour[i] ? 1 : 0;
        wrong_grey += grey.GetBits()[i] != grey_of(colour[i]) ? 1 : 0;
    }
    EXPECT_EQ(wrong_colour, 0u) << "the same screen captured again";
    EXPECT_EQ(wrong_grey, 0u) << "grey throughout: the last region is gone";
}

// With 3D acceleration off, the layers come from the frame surface and are drawn by the
// software path: the same pixels.
class TutorSoftwarePathTest : public TutorTest {
protected:
    void start_on_software_path(const char* overlay_node) {
        // The choice of display path has to be made before start_with_owner() starts the program.
        // The ASSERT below it confirms that the software path is really in use.
        seed_display_path(false);
        start_with_owner(overlay_node);
        ASSERT_FALSE(zorva::game::is_3d_accelerated());
        manage({std::make_shared<RegionLesson>()});
    }
};

TEST_F(TutorSoftwarePathTest, TheDarkOverlayLeavesTheRegionsUndimmed) {
    start_on_software_path(k_dark_overlay);
    const std::shared_ptr<Lumo::MemoryImage> before = zorva::lumo::render_screen_to_memory_image();
    m_manager->show_due_lesson();
    settle();
    zorva::game::gui::EmptyScreen* shown = overlay();
    ASSERT_TRUE(shown);
    // The expected numbers are those of the accelerated test above, so the two display paths are
    // held to the same result.
    Lumo::MemoryImage& dark = *shown->dark_layer();
    EXPECT_EQ(alpha_at(dark, 10, 10), 150u);
    EXPECT_EQ(alpha_at(dark, 110, 110), 0u);
    EXPECT_EQ(alpha_at(dark, 210, 110), 75u);
    const std::shared_ptr<Lumo::MemoryImage> frame = zorva::lumo::render_screen_to_memory_image();
    ASSERT_NE(colour_at(*before, 10, 10), 0u) << "the main menu's picture lies below";
    EXPECT_TRUE(darkened(colour_at(*before, 10, 10), colour_at(*frame, 10, 10), 150));
    EXPECT_EQ(colour_at(*frame, 110, 110), colour_at(*before, 110, 110));
    EXPECT_TRUE(darkened(colour_at(*before, 210, 110), colour_at(*frame, 210, 110), 75));
}

TEST_F(TutorSoftwarePathTest, TheFadingOverlayCopiesThePresentedFrameAndBlendsItsRegions) {
    start_on_software_path(k_fading_overlay);
    // Taken ahead of the push, as the reference for the colour copy on this path.
    const win::PresentedFrame seen = win::presented_frame();
    m_manager->show_due_lesson();
    run_one_step();
    zorva::game::gui::EmptyScreen* shown = overlay();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->colour_layer());
    ASSERT_TRUE(shown->grey_layer());
    Lumo::MemoryImage& colour = *shown->colour_layer();
    Lumo::MemoryImage& grey = *shown->grey_layer();
    // The loop below indexes both buffers by one counter, so their sizes must agree first.
    ASSERT_EQ(seen.pixels.size(), colour.pixel_count());
    std::size_t unseen = 0;
    for (std::size_t i = 0; i < seen.pixels.size(); ++i)
        unseen += colour.GetBits()[i] != (seen.pixels[i] | 0xFF000000u) ? 1 : 0;
    EXPECT_EQ(unseen, 0u) << "pixels of the colour copy unlike the presented frame";
    auto pixel = [](Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[static_cast<std::size_t>(y * image.get_width() + x)];
    };
    EXPECT_EQ(pixel(grey, 10, 10), grey_of(pixel(colour, 10, 10)));
    EXPECT_EQ(pixel(grey, 110, 110), pixel(colour, 110, 110)) << "the opaque region";
    const std::uint32_t c = pixel(colour, 210, 110);
    const std::uint32_t g = grey_of(c);
    // The colours shifted by 8; the layer stays opaque.
    std::uint32_t mixed = 0xFF000000u;
    // The same blend as on the accelerated path: alpha 128 for the colour, 127 for the grey,
    // divided by 256.
    for (int shift = 0; shift < 24; shift += 8)
        mixed |= ((((c >> shift) & 0xFFu) * 128 + ((g >> shift) & 0xFFu) * 127) >> 8) << shift;
    EXPECT_EQ(pixel(grey, 210, 110), mixed) << "the half region, shifted by 8";
    // Carries the fade past its full second, so that the frame shows the grey layer at full
    // strength.
    for (int i = 0; i < 33; ++i)
        run_one_step();
    const std::shared_ptr<Lumo::MemoryImage> frame = zorva::lumo::render_screen_to_memory_image();
    EXPECT_TRUE(darkened(grey_of(pixel(colour, 10, 10)), colour_at(*frame, 10, 10), 0));
    EXPECT_TRUE(darkened(pixel(colour, 110, 110), colour_at(*frame, 110, 110), 0));
}

// The display's screen image drawn into as the game draws a frame, then read back as drawn.
std::vector<std::uint32_t> frame_drawn(const std::function<void(Lumo::Graphics&)>& draw) {
    Lumo::LumoAppBase& app = *Lumo::g_app;
    {
        // The inner block ends the Graphics before the frame is read back, so the reading never
        // overlaps an object still drawing.
        Lumo::Graphics g(app.m_display->get_screen_image());
        draw(g);
    }
    std::vector<std::uint32_t> out;
    // Rows are appended as they come, each m_width pixels long, which is what lets callers index
    // the result by y * width + x. If reading fails the result may be empty, so callers check for
    // that before comparing.
    const bool read = zorva::lumo::read_drawn_frame(
        [&](int, const std::uint32_t* row) { out.insert(out.end(), row, row + app.m_width); });
    EXPECT_TRUE(read) << "no frame to read";
    return out;
}

// A window-sized picture with every channel changing from pixel to pixel.
std::shared_ptr<Lumo::MemoryImage> scene_picture() {
    auto scene = std::make_shared<Lumo::MemoryImage>();
    scene->Create(Lumo::g_app->m_width, Lumo::g_app->m_height);
    std::uint32_t* bits = scene->GetBits();
    // The shift applies to the product before the alpha is joined on, so the top 24 of its low 32
    // bits become the colour: pixel 1 is 0xFF9E3779, pixel 2 0xFF3C6EF3. Neighbours differ widely,
    // so a draw that is off by even one pixel shows.
    for (std::size_t i = 0; i < scene->pixel_count(); ++i)
        bits[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u) >> 8;
    scene->bits_changed();
    return scene;
}

// The overlay's layers are drawn in fewer passes than drawn whole: on either display path,
// the frame must be the one their plain draws give.
class TutorOverlayDrawTest : public TutorTest, public ::testing::WithParamInterface<bool> {
protected:
    zorva::game::gui::EmptyScreen* shown_over_regions(const char* overlay_node) {
        // The test parameter picks the display path, true for the accelerated one, and has to be
        // set before the program starts.
        seed_display_path(GetParam());
        start_with_owner(overlay_node);
        EXPECT_EQ(zorva::game::is_3d_accelerated(), GetParam());
        // Two more boxes, one overlapping the opaque region's and one across the top edge.
        class MoreRegions : public RegionLesson {
        public:
            void tooltips(TooltipList& out) override {
                // The four base regions come first and the two new ones are cut after them.
                // "Across" covers x 116 to 147 and y 90 to 121, overlapping the opaque region from
                // x 116 to 131; "Top" starts at y -10 and shows 22 of its 32 rows.
                RegionLesson::tooltips(out);
                out.push_back(zorva::game::gui::make_tooltip_with_pointer(
                    L"Across", {500, 600}, TutorRegion{{116, 90}, region_image(60)}, 0));
                out.push_back(zorva::game::gui::make_tooltip_with_pointer(
                    L"Top", {500, 600}, TutorRegion{{600, -10}, region_image(200)}, 0));
            }
        };
        manage({std::make_shared<MoreRegions>()});
        m_manager->show_due_lesson();
        // Both a step and the queued commands are needed before the overlay is the top screen and
        // ready to draw.
        step_and_settle();
        return overlay();
    }
};

TEST_P(TutorOverlayDrawTest, TheDarkOverlayDrawsTheFrameItsLayerDrawnWholeGives) {
    zorva::game::gui::EmptyScreen* shown = shown_over_regions(k_dark_overlay);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->dark_layer());
    const std::shared_ptr<Lumo::MemoryImage> scene = scene_picture();
    // The reference: the scene with the complete dark layer laid over it in one plain draw.
    const std::vector<std::uint32_t> whole = frame_drawn([&](Lumo::Graphics& g) {
        g.draw_image(scene.get(), 0, 0);
        g.draw_image(shown->dark_layer(), 0, 0);
    });
    const std::vector<std::uint32_t> drawn = frame_drawn([&](Lumo::Graphics& g) {
        // The scene is drawn again and fills the window, so nothing of the reference frame stays
        // beneath the overlay's own drawing.
        g.draw_image(scene.get(), 0, 0);
        shown->on_screen_control_draw(g);
    });
    ASSERT_EQ(drawn.size(), whole.size());
    ASSERT_FALSE(drawn.empty());
    std::size_t wrong = 0;
    // The whole pixel is compared here, its alpha byte included.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        wrong += drawn[i] != whole[i] ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << "pixels unlike the layer drawn whole";
    const int width = Lumo::g_app->m_width;
    // (110, 110) lies in the opaque region but left of "Across", which begins at x 116. Two frames
    // that were equally wrong would pass the comparison above; this ties them to the scene.
    EXPECT_EQ(drawn[static_cast<std::size_t>(110 * width + 110)] & 0xFFFFFFu,
              scene->GetBits()[110 * width + 110] & 0xFFFFFFu)
        << "the opaque region undimmed";
}

TEST_P(TutorOverlayDrawTest, TheFadingOverlayDrawsTheFrameItsTwoLayersDrawnInTurnGive) {
    zorva::game::gui::EmptyScreen* shown = shown_over_regions(k_fading_overlay);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->colour_layer());
    ASSERT_TRUE(shown->grey_layer());
    Lumo::MemoryImage& grey = *shown->grey_layer();
    std::size_t translucent = 0;
    // A blend that lowered the alpha byte would let the colour layer shine through the finished
    // grey, most likely along the regions' edges and overlaps.
    for (std::size_t i = 0; i < grey.pixel_count(); ++i)
        translucent += grey.GetBits()[i] >> 24 != 255u ? 1 : 0;
    EXPECT_EQ(translucent, 0u) << "grey pixels not opaque, regions' edges and all";
    const std::shared_ptr<Lumo::MemoryImage> scene = scene_picture();
    // At activation, half way and faded through.
    for (int steps : {0, 15, 33}) {
        // The steps add up over the rounds: 0, then 15, then 48 in all, on top of the one taken
        // while the overlay was shown.
        for (int i = 0; i < steps; ++i)
            run_one_step();
        // The fade's fraction is dropped, as a draw takes a whole alpha: 8.2 is drawn as 8.
        const int alpha = static_cast<int>(shown->fade_alpha());
        const std::vector<std::uint32_t> in_turn = frame_drawn([&](Lumo::Graphics& g) {
            g.draw_image(scene.get(), 0, 0);
            zorva::game::lib::draw_image_with_alpha(g, shown->colour_layer(), Point2<int>{0, 0},
                                                    255);
            // At alpha 0 the grey layer adds nothing, so the reference leaves that draw out.
            if (alpha > 0)
                zorva::game::lib::draw_image_with_alpha(g, &grey, Point2<int>{0, 0}, alpha);
        });
        const std::vector<std::uint32_t> drawn = frame_drawn([&](Lumo::Graphics& g) {
            g.draw_image(scene.get(), 0, 0);
            shown->on_screen_control_draw(g);
        });
        ASSERT_EQ(drawn.size(), in_turn.size());
        ASSERT_FALSE(drawn.empty());
        // The alpha left in the frame is never shown.
        std::size_t wrong = 0;
        // The top byte is masked off on both sides, so only the visible colours have to agree.
        for (std::size_t i = 0; i < drawn.size(); ++i)
            wrong += (drawn[i] & 0xFFFFFFu) != (in_turn[i] & 0xFFFFFFu) ? 1 : 0;
        EXPECT_EQ(wrong, 0u) << "pixels unlike the two layers drawn in turn, at alpha " << alpha;
    }
    // The rounds ran well past the end of the fade, so this also shows that the value stays at
    // 255.
    EXPECT_EQ(shown->fade_alpha(), 255.0f);
}

INSTANTIATE_TEST_SUITE_P(BothDisplayPaths, TutorOverlayDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The names replace the bare parameter index in the test's name.
                             // GoogleTest wants them unique and made of letters, digits or
                             // underscores.
                             return info.param ? std::string("Accelerated")
                                               : std::string("Software");
                         });

} // namespace
} // namespace gui_test
