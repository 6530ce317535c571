// The small game-wide helpers: index wrapping, random numbers and off-screen points, the level
// positions on the screen, and the hint descriptions of the common skin.
#include "gui/app/game_functions.h"
#include "gui/app/position_transforms.h"
#include "gui/app/random_helpers.h"
#include "gui/app/tip_data.h"
#include "gui/app/vector_arithmetic.h"
#include "lib/random/random_float.h"

#include "lumo/gui/skin_fixture.h"
#include "zorva/log_capture.h"

#include "Core/tips/TipData.h"
#include "framework/graphics/images/MemoryImage.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/ShadowData.h"
#include "logic/objects/placement/Position.h"
#include "platform/crt/stdlib.h"
#include "platform/testing/Sandbox.h"
#include "zorva/text/BasicStrDup.h"

#include <gtest/gtest.h>

namespace {

using zorva::game::wrap_index;
using PointF = zorva::math::Point2<float>;

TEST(WrapIndex, BringsAnyIndexIntoRange) {
    struct Case {
        int a, n, wrapped;
    };
    // A length of 0 gives the index back unchanged, 7 staying 7, because a remainder by zero is
    // undefined. C++'s % keeps the sign of the dividend, so -12 % 5 is -2 and needs 5 added to
    // reach 3, while -5 % 5 is already 0 and must not become 5.
    const Case cases[] = {{-1, 5, 4}, {7, 0, 7}, {-12, 5, 3}, {12, 5, 2}, {0, 5, 0}, {-5, 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(wrap_index(c.a, c.n), c.wrapped) << c.a << " into " << c.n;
}

TEST(RandomHelpers, AFloatStaysWithinItsBounds) {
    win::srand(1);
    // The extremes start at the opposite bounds, so that the first draw in range can move both.
    float lowest = 4;
    float highest = 2;
    for (int i = 0; i < 100000; ++i) {
        const float value = zorva::game::random_float(2, 4);
        ASSERT_GE(value, 2.0f);
        ASSERT_LE(value, 4.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Staying in range is not enough: a generator stuck near 3 would pass the loop. An even spread
    // over a width of 2 puts about 500 of the 100000 draws into the lowest 0.01 and as many into
    // the highest.
    EXPECT_LT(lowest, 2.01f);
    EXPECT_GT(highest, 3.99f);
}

TEST(RandomHelpers, AnOffscreenPointLiesOnTheTopRightOrBottomEdge) {
    win::srand(1);
    int top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 1000; ++i) {
        // The bounds below fit a 1024 × 768 screen widened by half the 40 × 20 size: -40 / 2 =
        // -20, 1024 + 20 = 1044, -20 / 2 = -10 and 768 + 10 = 778. Something of that size centred
        // on the point just clears the screen.
        const PointF p = zorva::game::random_offscreen_point({40, 20});
        const bool on_top = p.y == -10 && p.x >= -20 && p.x <= 1044;
        const bool on_right = p.x == 1044 && p.y >= -10 && p.y <= 778;
        const bool on_bottom = p.y == 778 && p.x >= -20 && p.x <= 1044;
        ASSERT_TRUE(on_top || on_right || on_bottom) << p.x << "," << p.y;
        // The comparisons of y are strict because the two left corners belong to the top and
        // bottom edges and are allowed.
        ASSERT_FALSE(p.x == -20 && p.y > -10 && p.y < 778) << "on the left edge: " << p.y;
        // A corner point counts for two edges, so the three totals may add up to more than 1000.
        top += on_top;
        right += on_right;
        bottom += on_bottom;
    }
    EXPECT_GT(top, 0);
    EXPECT_GT(right, 0);
    EXPECT_GT(bottom, 0);
}

// A game with one offset rectangle and one plane, so 0 is the only valid index into either list.
// Of the rectangle only the corner (5, 5) enters the expected sums, not its size.
class PositionTransforms : public ::testing::Test {
protected:
    void SetUp() override {
        namespace logic = zorva::game::logic;
        logic::GameTestAccess::windows(m_game) = {{5, 5, 800, 600}};
        auto plane = std::make_shared<logic::Plane>();
        plane->position = {-512, 0};
        logic::GameTestAccess::planes(m_game) = {plane};
    }

    win::testing::Sandbox m_sandbox;
    zorva::game::logic::Game m_game;
};

TEST_F(PositionTransforms, AScreenPointIsTheOffsetPlusThePlanesPlacement) {
    // x is 10 + 5 - 512 = -497 and y is 20 + 5 + 0 = 25. The overload below takes the same indices
    // and point out of a Position and must agree.
    EXPECT_EQ(zorva::game::position_to_screen(m_game, 0, 0, {10, 20}), PointF(-497, 25));
    zorva::game::logic::Position position(0, 0, {10, 20}, 0, true);
    EXPECT_EQ(zorva::game::position_to_screen(m_game, position), PointF(-497, 25));
}

// Indices come from level files; one outside the lists is reported and counts as none.
TEST_F(PositionTransforms, AnUnknownOffsetOrPlaneIsReportedAndLeftOut) {
    // The capture has to exist before the calls whose reports it counts.
    zorva::testing::LogCapture log;
    // Without the offset the plane still applies: 10 - 512 = -502, and y stays 20. In the next
    // call the plane is the one left out: 10 + 5 = 15 and 20 + 5 = 25.
    EXPECT_EQ(zorva::game::position_to_screen(m_game, 3, 0, {10, 20}), PointF(-502, 20));
    EXPECT_EQ(zorva::game::position_to_screen(m_game, 0, -1, {10, 20}), PointF(15, 25));
    EXPECT_EQ(log.count("EXPECT: "), 2u);
}

// The flags set on the position stay set from one check to the next, so the later results build on
// the earlier ones.
TEST_F(PositionTransforms, TheImagesAnchorIsTakenOffMirroredWithThePicture) {
    namespace logic = zorva::game::logic;
    auto manager = std::make_shared<logic::ObjsDataManager>();
    auto shadow = std::make_shared<logic::ShadowData>();
    shadow->file_name = "shadow_key";
    shadow->junction_point = {4, 6};
    manager->data()->shadows[zorva::BasicStrDup(std::string("shadow_key"))] = shadow;
    logic::GameTestAccess::objs_data_manager(m_game) = manager;
    Lumo::MemoryImage image;
    // The size matters only once a flag is set: a mirrored anchor is measured from the far side,
    // 20 - 4 = 16 across and 30 - 6 = 24 down.
    image.Create(20, 30);
    logic::Position position(0, 0, {10, 20}, 0, true);
    const zorva::BasicStrDup key(std::string("shadow_key"));
    const PointF offset(1, 2);
    // (-497, 25) + (1, 2), less the anchor.
    EXPECT_EQ(zorva::game::object_image_screen_position(m_game, position, &image, key, offset),
              PointF(-500, 21));
    position.m_drawing_params.m_reflected_hor = true;
    EXPECT_EQ(zorva::game::object_image_screen_position(m_game, position, &image, key, offset),
              PointF(-496 - 16, 21))
        << "x uses 20 - 4";
    // The horizontal flag is still on, so x keeps its -512 while y becomes 27 - 24 = 3.
    position.m_drawing_params.m_reflected_ver = true;
    EXPECT_EQ(zorva::game::object_image_screen_position(m_game, position, &image, key, offset),
              PointF(-512, 27 - 24));
    // Both flags are still on, yet nothing is subtracted. A missing anchor is therefore not the
    // same as one at (0, 0), which mirrored would take off the whole 20 × 30 and give (-516, -3).
    const zorva::BasicStrDup unknown(std::string("unknown"));
    EXPECT_EQ(zorva::game::object_image_screen_position(m_game, position, &image, unknown, offset),
              PointF(-496, 27))
        << "no anchor for the key";
}

// One set of hint nodes, the types expected of the two hints and the number of unknown words
// reported.
struct TipCase {
    const char* name;
    std::string nodes;
    int first;
    int second; // -1: none
    std::size_t reports;
};

// A skin of its own per case: the skin's reads stay registered as the designers' properties.
class TipDescriptions : public lumo_test::SkinTest,
                        public ::testing::WithParamInterface<TipCase> {};

TEST_P(TipDescriptions, TheKindsComeFromTheCommonSkin) {
    const TipCase& c = GetParam();
    // The file has to be written before common_skin() loads it. The log capture starts after the
    // load, so it counts only what reading the hints reports.
    put("common_skin.xml", "<menu><game><tip>" + c.nodes + "</tip></game></menu>");
    common_skin();
    zorva::testing::LogCapture log;
    const std::shared_ptr<zorva::game::core::TipData> first = zorva::game::tip_data_0();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, c.first);
    // A second hint without a node is a null pointer, which the check turns into -1.
    const std::shared_ptr<zorva::game::core::TipData> second = zorva::game::tip_data_1();
    EXPECT_EQ(second ? second->type : -1, c.second);
    EXPECT_EQ(log.count("EXPECT: Not exists enum string = "), c.reports);
}

// A missing type attribute quietly gives 0, whereas an empty or unknown word gives 2 and one
// report. The names become part of the test names, where gtest allows no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TipDescriptions,
    ::testing::Values(TipCase{"NoType", "<tip_data_0/>", 0, -1, 0},
                      TipCase{"TheLoupe",
                              "<tip_data_0 type=\"loupe\"/><tip_data_1 type=\"stars_by_contour\"/>",
                              1, 0, 0},
                      TipCase{"AnEmptyType", "<tip_data_0 type=\"\"/>", 2, -1, 1},
                      TipCase{"AnUnknownWord",
                              "<tip_data_0 type=\"magnifier\"/><tip_data_1 type=\"loupe\"/>", 2, 1,
                              1}),
    [](const ::testing::TestParamInfo<TipCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

class SkinSwitches : public lumo_test::SkinTest {
protected:
    void with_common(const std::string& nodes) {
        put("common_skin.xml", "<menu>" + nodes + "</menu>");
        common_skin();
    }
};

TEST_F(SkinSwitches, AbsentSwitchesTakeTheirDefaults) {
    with_common("<game/>");
    EXPECT_TRUE(zorva::game::show_best_results_screen());
    EXPECT_FALSE(zorva::game::tip_if_click_on_task_element());
}

TEST_F(SkinSwitches, APositionIsAskedOfTheLanguageSkin) {
    // "sized" has a size but no position here, and gets a position only in the common skin. A
    // lookup that fell back to the common skin would wrongly answer true for it.
    put("skin_en.xml", "<menu><placed position=\"10;20\"/><sized size=\"3;4\"/></menu>");
    // The common skin's position is not the language skin's.
    with_common("<sized position=\"1;1\"/>");
    language_skin();
    struct Case {
        const char* path;
        bool has;
    } const cases[] = {{"menu/placed", true}, {"menu/sized", false}, {"menu/nowhere", false}};
    for (const Case& c : cases)
        EXPECT_EQ(zorva::game::gui::skin_has_position(c.path), c.has) << c.path;
}

TEST(GameFunctions, WithoutAnApplicationTheMouseIsAtTheOrigin) {
    EXPECT_EQ(zorva::game::gui::mouse_position(), zorva::math::Point2<int>());
}

TEST_F(SkinSwitches, PresentSwitchesAreRead) {
    // Both values are the reverse of the defaults, so a switch that was not read would show.
    with_common("<game tip_if_click_on_task_element=\"true\">"
                "<campaign_complete show_best_results_screen=\"false\"/></game>");
    EXPECT_FALSE(zorva::game::show_best_results_screen());
    EXPECT_TRUE(zorva::game::tip_if_click_on_task_element());
}

} // namespace
