// The compound presentation drawer and its part drawers: the visible parts drawn over the base,
// the counts that must agree, the parts made again on a change of the parameters, the box grown
// by the shown parts, a missing base; the mirrored places of picture and a3d parts, the fade-in
// that alone is drawn while a part appears, and a part without any file.
#include "gui/drawers/a3d_files.h"
#include "gui/drawers/image_drawer_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "gui/drawers/compound/CompoundOutPartDrawer.h"
#include "gui/drawers/compound/PresentationDrawerCompound.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "logic/objects/placement/Position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using Box = zorva::math::Box2<float>;
using Point = zorva::math::Point2<float>;

// Base and parts differ by 0xA0 in at least one channel, far beyond the tolerance of 8 in
// drawn_as_, so a sampled pixel can match just one of the four colours.
constexpr std::uint32_t k_compound_base = 0xFFC02020u;
constexpr std::uint32_t k_compound_parts[] = {0xFF20C020u, 0xFF2020C0u, 0xFFC0C020u};

// Rows lie one after another, so (25, 25) in a frame 100 wide is element 2525. Nothing checks the
// range: x and y must lie inside the image.
std::uint32_t compound_pixel_(Lumo::MemoryImage& image, int x, int y) {
    return image.GetBits()[static_cast<std::size_t>(y * image.get_width() + x)];
}

// The drawn pixel is the colour, give or take the rounding of the drawing's pixel form.
testing::AssertionResult drawn_as_(std::uint32_t drawn, std::uint32_t colour) {
    // Alpha is compared as well as the three colour channels, so a half-transparent pixel of the
    // right colour still fails.
    for (int shift = 0; shift < 32; shift += 8) {
        // The channels become signed before the subtraction; unsigned values would wrap when a is
        // the smaller one, and a difference of -3 would count as huge.
        const int a = static_cast<int>(drawn >> shift & 0xFF);
        const int b = static_cast<int>(colour >> shift & 0xFF);
        if (a - b > 8 || b - a > 8)
            return testing::AssertionFailure() << std::hex << drawn << " for " << colour;
    }
    return testing::AssertionSuccess();
}

// The pictures go into the fixture's cache first, then the presentation names them, and the
// factory builds the drawer from both. Visibility is handed over apart from the parts, which lets
// a test make the two counts disagree.
class CompoundDrawerTest : public gui_test::ImageDrawerTest {
protected:
    // A base of 40 x 30 and three parts of 10 x 10 at (0, 0), (15, 10) and (35, 25): the last
    // reaches past the base.
    std::shared_ptr<logic::PresentationData> compound(const char* base = "cmp_base") {
        // The base picture is made whatever name is passed; another name leaves the presentation
        // pointing at a picture that does not exist, while the parts stay valid.
        solid("cmp_base", 40, 30, k_compound_base);
        const char* names[] = {"cmp_part0", "cmp_part1", "cmp_part2"};
        const Point shifts[] = {{0, 0}, {15, 10}, {35, 25}};
        auto data = presentation(base);
        data->out_type = logic::OutType::compound;
        for (int i = 0; i < 3; ++i) {
            solid(names[i], 10, 10, k_compound_parts[i]);
            data->compound_out_data.parts.push_back({names[i], {shifts[i].x, shifts[i].y}});
        }
        return data;
    }
    // The cast gives null when the factory returns another kind of drawer, for instance if
    // out_type were not compound.
    std::shared_ptr<gui::PresentationDrawerCompound>
    compound_drawer(const std::shared_ptr<logic::PresentationData>& shown,
                    const std::vector<bool>& visible, const logic::ShapeQuad& params = {}) {
        return std::dynamic_pointer_cast<gui::PresentationDrawerCompound>(
            gui::make_presentation_drawer(m_game, shown, params, visible, &m_cache, true));
    }
    // Drawing at (20, 20) leaves room on each side, so a frame pixel is a drawer point plus 20:
    // the third part, at (35, 25), covers 55 to 65 across and 45 to 55 down.
    static std::shared_ptr<Lumo::MemoryImage> drawn(gui::PresentationDrawer& drawer) {
        auto frame = std::make_shared<Lumo::MemoryImage>();
        frame->Create(100, 100);
        Lumo::Graphics g(frame.get());
        drawer.draw(g, {20, 20});
        return frame;
    }
};

TEST_F(CompoundDrawerTest, TheVisiblePartsAreDrawnOverTheBase) {
    const auto shown = compound_drawer(compound(), {true, false, true});
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->part_count(), 3u);
    const auto frame = drawn(*shown);
    EXPECT_TRUE(drawn_as_(compound_pixel_(*frame, 25, 25), k_compound_parts[0]));
    // This pixel lies inside the second part's area, 35 to 45 by 30 to 40, so the base shows there
    // only because that part's flag is false.
    EXPECT_TRUE(drawn_as_(compound_pixel_(*frame, 40, 35), k_compound_base))
        << "the second is not set";
    EXPECT_TRUE(drawn_as_(compound_pixel_(*frame, 57, 47), k_compound_parts[2]));
    EXPECT_TRUE(drawn_as_(compound_pixel_(*frame, 62, 52), k_compound_parts[2])) << "past the base";
    // The right edge is 20 + 35 + 10 = 65 and the bottom 20 + 25 + 10 = 55; the base alone would
    // end at 60 and 50.
    EXPECT_EQ(shown->box({20, 20}), Box(20, 20, 65, 55)) << "grown by the third";
    // Points here count from the drawer's own corner, not from the frame: (42, 32) is outside the
    // 40 x 30 base, so the third part alone can answer.
    EXPECT_EQ(shown->pixel_alpha({42, 32}), 255u);
    EXPECT_EQ(shown->pixel_alpha({-1, 5}), 0u);
    EXPECT_EQ(gui::drawer_play_time(*shown), 0.0f) << "picture parts keep no clock";
    EXPECT_FALSE(gui::drawer_animation_finished(*shown));

    shown->part(2).hide();
    EXPECT_EQ(shown->box({20, 20}), Box(20, 20, 60, 50)) << "a hidden part does not count";
    EXPECT_EQ(shown->pixel_alpha({42, 32}), 0u);
}

TEST_F(CompoundDrawerTest, AnObjectsDrawerShowingACompoundGivesItsPictureAndCorner) {
    gui::GameDesktop& level = pushed_level("0;0");
    gui::ObjDrawer drawer(level);
    const std::vector<bool> all{true, true, true};
    drawer.cache_drawer(compound_drawer(compound(), all));
    EXPECT_FALSE(gui::compound_presentation_image(drawer)) << "not shown before its update";
    EXPECT_EQ(gui::compound_drawer_position(drawer), Point(0, 0));
    // The update both places the drawer and makes it shown; before it the picture is null and the
    // corner (0, 0).
    drawer.update(zorva::BasicStrDup("cmp_base"), {300, 300}, {}, all, 0.0f, &m_cache);
    const auto picture = gui::compound_presentation_image(drawer);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_width(), 45) << "the base grown by its third part";
    EXPECT_EQ(picture->get_height(), 35);
    EXPECT_EQ(gui::compound_drawer_position(drawer), Point(300, 300));
}

// Two flags stand against three parts. The base is still drawn, yet the box is empty and even a
// point over the base is not hit.
TEST_F(CompoundDrawerTest, PartsWhoseCountsDisagreeLeaveOnlyTheBase) {
    const auto shown = compound_drawer(compound(), {true, true});
    const auto frame = drawn(*shown);
    EXPECT_TRUE(drawn_as_(compound_pixel_(*frame, 25, 25), k_compound_base)) << "no part";
    EXPECT_EQ(compound_pixel_(*frame, 62, 52), 0u);
    EXPECT_EQ(shown->box({20, 20}), Box());
    EXPECT_EQ(shown->pixel_alpha({5, 5}), 0u);
}

TEST_F(CompoundDrawerTest, AChangedAngleMakesThePartsAgain) {
    const std::vector<bool> all{true, true, true};
    const auto shown = compound_drawer(compound(), all);
    // Hiding serves as a mark on the part: it survives as long as the same part object is kept,
    // and a newly made part starts shown.
    shown->part(0).hide();
    shown->set_drawing_params(m_game, 0.0f, {}, all, &m_cache);
    EXPECT_FALSE(shown->part(0).is_shown()) << "equal parameters keep the parts";
    logic::ShapeQuad turned;
    // Any difference from the parameters last set would do; the angle is the only field changed,
    // so the rebuild can be put down to it.
    turned.m_angle = 0.5f;
    shown->set_drawing_params(m_game, 0.0f, turned, all, &m_cache);
    EXPECT_TRUE(shown->part(0).is_shown()) << "made again, shown";
}

TEST_F(CompoundDrawerTest, AMissingBaseDrawsAndHitsNothing) {
    const auto shown = compound_drawer(compound("cmp_no_base"), {true, true, true});
    const auto frame = drawn(*shown);
    // The whole frame is searched, since the three parts do have pictures and would leave pixels
    // if they were drawn without their base.
    for (int i = 0; i < 100 * 100; ++i)
        ASSERT_EQ(frame->GetBits()[i], 0u);
    EXPECT_EQ(shown->pixel_alpha({5, 5}), 0u);
    EXPECT_EQ(shown->box({20, 20}), Box());
}

TEST_F(CompoundDrawerTest, MirroredPartsLieOnTheOtherSideOfTheOrigin) {
    solid("cmp_mirror", 10, 8);
    // The file has to be on disk before the part that names it is built, because its duration is
    // asked for without any update in between.
    gui_test::put_a3d_animation(program() / "data/Gui/Objects", "cmp_a3d", 2.0f);
    logic::ShapeQuad mirrored;
    mirrored.m_reflected_hor = true;
    const logic::presentation_data::CompoundOutPart picture_part{"cmp_mirror", {5, 3}};
    const logic::presentation_data::CompoundOutPart a3d_part{"cmp_a3d", {5, 3}};
    const gui::CompoundOutPartDrawer plain(picture_part, {}, &m_cache);
    const gui::CompoundOutPartDrawer picture(picture_part, mirrored, &m_cache);
    const gui::CompoundOutPartDrawer animation(a3d_part, mirrored, &m_cache);
    EXPECT_EQ(plain.picture_position({100, 100}), Point(105, 103));
    // The mirrored picture starts at 100 - 10 - 5 = 85, its width taken off because a position is
    // the left edge. The vertical offset is not mirrored: 100 + 3 = 103.
    EXPECT_EQ(picture.picture_position({100, 100}), Point(85, 103)) << "-width - offset.x";
    EXPECT_EQ(picture.box({100, 100}), Box(85, 103, 95, 111));
    ASSERT_TRUE(animation.has_animation());
    // No width is taken off for an animation, so only the offset changes sign: 100 - 5 = 95.
    EXPECT_EQ(animation.render_position({100, 100}), Point(95, 103)) << "-offset.x";
    EXPECT_FLOAT_EQ(animation.duration(), 2.0f);
}

TEST_F(CompoundDrawerTest, AnAppearingPartIsDrawnOnlyThroughItsFade) {
    solid("cmp_fading", 10, 10, 0xFF2020C0u);
    gui::GameDesktop& level = loose_desktop("0;0");
    gui::CompoundOutPartDrawer part({"cmp_fading", {0, 0}}, {}, &m_cache);
    // The part has to be hidden first, so that restart_or_appear has something to bring in; the
    // fade then starts from 0.
    part.hide();
    part.restart_or_appear(level, logic::Position());
    EXPECT_FALSE(part.is_shown());
    EXPECT_EQ(part.appearance_alpha(), 0.0f);
    part.update(0.5f);
    EXPECT_FALSE(part.is_shown());
    EXPECT_NEAR(part.appearance_alpha(), 127.5f, 1.0f) << "255 a second when the skin is silent";
    Lumo::MemoryImage frame;
    frame.Create(20, 20);
    Lumo::Graphics g(&frame);
    part.draw(g, {5, 5}, true);
    // The part covers 5 to 15 both ways, so (8, 8) is inside it. Its picture is fully opaque,
    // hence an alpha below 255 can come only from the fade.
    const std::uint32_t fading = compound_pixel_(frame, 8, 8);
    EXPECT_GT(fading >> 24, 0u);
    EXPECT_LT(fading >> 24, 255u) << "the fade, not the picture";
    // The two updates add up to 1.1 s, which at 255 a second would be 280.5; the alpha stops at
    // 255 and the part itself becomes shown.
    part.update(0.6f);
    EXPECT_TRUE(part.is_shown());
    EXPECT_EQ(part.appearance_alpha(), 255.0f);
}

TEST_F(CompoundDrawerTest, APartWithoutAnyFileIsShownAtOnceAndAnswersZero) {
    gui::GameDesktop& level = loose_desktop("0;0");
    // No picture or animation of this name may be made by another test, or the part would have
    // something to fade in.
    gui::CompoundOutPartDrawer part({"cmp_nothing", {4, 4}}, {}, &m_cache);
    EXPECT_EQ(part.box({10, 10}), Box());
    // The point is the origin plus the part's offset, 10 + 4 = 14, where a picture's first pixel
    // would be, so the zero comes from the absent picture and not from a miss.
    EXPECT_EQ(part.pixel_alpha({10, 10}, {14, 14}), 0);
    part.hide();
    part.restart_or_appear(level, logic::Position());
    EXPECT_TRUE(part.is_shown());
    EXPECT_EQ(part.appearance_alpha(), 255.0f) << "no fade";
}

} // namespace
