// Tooltip fitting: one axis by table (preferred side, mirrored side, ties, a box too small), a
// tooltip fitted at an anchor with its mirror states, and the older placement of timed tooltips
// pushed back into the box or mirrored.
#include "lumo/controls/control_fixture.h"
#include "zorva/log_capture.h"

#include "lib/drawing/tooltip_fitting.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/spots/TextSpot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zorva::game::lib::fit_tooltip;
using zorva::game::lib::fit_tooltip_axis;
using zorva::game::lib::place_tooltip;
using FitPoint = zorva::math::Point2<int>;
using FitSize = zorva::math::Dimensions2<int>;
using FitBox = zorva::math::Box2<int>;

TEST(FitTooltipAxis, PrefersItsSideUnlessTheMirrorMovesLess) {
    // The preferred position is p - k * size, the mirrored one p - (1 - k) * size; each is pushed
    // into the box and the mirror wins only if it moves less. For p 26, k 0.25 and size 40 in 0 to
    // 50, the preferred 16 goes back 6 to 10 and the mirrored -4 goes 4 to 0, so it flips. With p
    // 25 both move 5 and the preferred side stays.
    struct Case {
        const char* name;
        int p;
        // The share of the tooltip's size that lies before the anchor: 0 starts it there, 1 ends
        // it there.
        float k;
        int size, fit_min, fit_max;
        int position;
        bool flipped;
        int reports; // "tooltip_size <= fit_size"
    } const cases[] = {
        {"fits", 100, 0.5f, 40, 0, 1024, 80, false, 0},
        {"mirrored fits", 10, 1, 40, 0, 1024, 10, true, 0},
        {"both moved, a tie", 25, 0.25f, 40, 0, 50, 10, false, 0},
        {"both moved, the mirror less", 26, 0.25f, 40, 0, 50, 0, true, 0},
        {"pushed from the far edge, a tie", 1020, 0.5f, 40, 0, 1024, 984, false, 0},
        {"box too small, fits nowhere", 15, 0.5f, 40, 0, 30, 0, false, 2},
        {"box too small, clamped at its far edge", 100, 0.5f, 40, 0, 30, -10, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the report counts apart.
        zorva::testing::LogCapture log;
        const auto fit = fit_tooltip_axis(c.p, c.k, c.size, c.fit_min, c.fit_max);
        EXPECT_EQ(fit.position, c.position);
        EXPECT_EQ(fit.flipped, c.flipped);
        // A box that is too small is reported twice for one call, and a position still comes back.
        EXPECT_EQ(log.count("EXPECT: tooltip_size <= fit_size\n"), std::size_t(c.reports))
            << log.messages();
    }
}

class TooltipPlacementTest : public lumo_test::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The app gets the same width as the 1024 pixel screen box of the tests.
        m_app->m_width = 1024;
        language_skin();
        common_skin();
    }
    // A frameless tooltip of exactly the content's size.
    static std::shared_ptr<zorva::lumo::Control> sized_content(int width, int height) {
        auto content = std::make_shared<zorva::lumo::BasicStatic>();
        content->set_dimensions(FitSize(width, height));
        return content;
    }
};

TEST_F(TooltipPlacementTest, FittingMovesAndMirrorsTheTooltipAtTheAnchor) {
    zorva::lumo::Tooltip tooltip("menu/none", sized_content(100, 40));
    ASSERT_EQ(tooltip.dimensions(), FitSize(100, 40));
    const FitBox screen(0, 0, 1024, 768);
    // One capture spans the three fitting calls that must stay silent; it is checked for emptiness
    // before the call that is meant to report.
    zorva::testing::LogCapture log;

    // The anchor at the far corner by k: no room before it, so both axes mirror.
    fit_tooltip(tooltip, FitPoint(10, 10), {1, 1}, screen);
    // Unmirrored, the corner would be (10 - 100, 10 - 40) = (-90, -30) and would have to move on
    // both axes. Mirrored, the tooltip starts at the anchor and moves on neither.
    EXPECT_EQ(tooltip.position(), FitPoint(10, 10));
    EXPECT_TRUE(tooltip.flipped_horizontally());
    EXPECT_TRUE(tooltip.flipped_vertically());
    // Room again: the mirroring is undone.
    fit_tooltip(tooltip, FitPoint(500, 400), {1, 1}, screen);
    // Back on the preferred side: 500 - 100 and 400 - 40.
    EXPECT_EQ(tooltip.position(), FitPoint(400, 360));
    EXPECT_FALSE(tooltip.flipped_horizontally());
    EXPECT_FALSE(tooltip.flipped_vertically());
    // Only one axis short of room.
    fit_tooltip(tooltip, FitPoint(500, 20), {0.5f, 1}, screen);
    // Across, half the width lies before the anchor: 500 - 50 = 450. Down, 20 - 40 would be above
    // the screen, so this axis alone mirrors and starts at 20.
    EXPECT_EQ(tooltip.position(), FitPoint(450, 20));
    EXPECT_FALSE(tooltip.flipped_horizontally());
    EXPECT_TRUE(tooltip.flipped_vertically());
    EXPECT_EQ(log.messages(), "");

    // A box smaller than the tooltip and an anchor outside it only report.
    fit_tooltip(tooltip, FitPoint(300, 300), {0, 0}, FitBox(0, 0, 50, 50));
    EXPECT_NE(log.messages().find("EXPECT: tooltip_size.lx() <= fit_box.lx() && "
                                  "tooltip_size.ly() <= fit_box.ly()\n"),
              std::string::npos)
        << log.messages();
    EXPECT_NE(log.messages().find("EXPECT: fit_box.contains(p)\n"), std::string::npos);
    // The tooltip is still placed, with its far edges on those of the box: 50 - 100 = -50 and 50 -
    // 40 = 10.
    EXPECT_EQ(tooltip.position(), FitPoint(-50, 10));
}

TEST_F(TooltipPlacementTest, TimedTooltipsArePushedBackOrMirrored) {
    const FitBox screen(0, 0, 1024, 768);
    // Each case needs a new tooltip, since the mirror state stays on it and changes how the next
    // call places it.
    auto fresh = [] {
        return std::make_unique<zorva::lumo::TextTooltip>("menu/none", L"Tooltip text");
    };
    const FitSize size = fresh()->dimensions();
    // The cases at x 10 mirror only if the unmirrored left edge, 10 + 20 - width, falls below 0,
    // which takes a width above 30.
    ASSERT_GT(size.width, 30);
    // With s = 20 the tooltip normally ends 20 right of x and rests on y. At x 1020 it would end
    // at 1040 and is pushed back to 1024. Mirrored across, it starts at x - 20, so x 10 gives -10,
    // which is left standing outside the box. Mirrored down, it starts at y.
    struct Case {
        const char* name;
        int x, y;
        FitPoint expected;
        bool horizontally, vertically;
    } const cases[] = {
        {"above, ending s right of the point",
         500,
         300,
         {500 + 20 - size.width, 300 - size.height},
         false,
         false},
        {"pushed back from the right",
         1020,
         300,
         {1024 - size.width, 300 - size.height},
         false,
         false},
        {"pushed back from the bottom",
         500,
         800,
         {500 + 20 - size.width, 768 - size.height},
         false,
         false},
        {"left of the box: mirrored horizontally",
         10,
         300,
         {10 - 20, 300 - size.height},
         true,
         false},
        {"above the box: mirrored vertically", 500, 5, {500 + 20 - size.width, 5}, false, true},
        {"both", 10, 5, {10 - 20, 5}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tooltip = fresh();
        place_tooltip(*tooltip, c.x, c.y, 20, screen);
        EXPECT_EQ(tooltip->position(), c.expected);
        EXPECT_EQ(tooltip->flipped_horizontally(), c.horizontally);
        EXPECT_EQ(tooltip->flipped_vertically(), c.vertically);
    }

    // A tooltip already mirrored is placed by its state and not checked against the box.
    auto mirrored = fresh();
    mirrored->flip_vertically();
    place_tooltip(*mirrored, 1020, 300, 20, screen);
    // Mirrored down, its top is at 300 itself. Its right edge stays at 1040, although the box ends
    // at 1024.
    EXPECT_EQ(mirrored->position(), FitPoint(1020 + 20 - size.width, 300));
}

TEST_F(TooltipPlacementTest, ALowBoxNarrowsTheText) {
    zorva::lumo::TextTooltip tooltip(
        "menu/none", L"A longer tooltip text that takes a few lines once the box is low");
    const FitSize wide = tooltip.dimensions();
    // One pixel less than twice the tooltip's height, which is low enough to make the placement
    // narrow the text.
    const int box_height = 2 * wide.height - 1;
    place_tooltip(tooltip, 500, 300, 20, FitBox(0, 0, 1024, box_height));
    // The cast to a reference throws if the content is not a StaticText, so a wrong content type
    // fails the test here.
    auto& text = dynamic_cast<zorva::lumo::StaticText&>(*tooltip.content());
    // The text is kept and wrapped anew: a smaller width gives more lines and so a greater height.
    EXPECT_GT(text.spot().line_count(), 3u);
    EXPECT_LT(tooltip.dimensions().width, wide.width);
    EXPECT_GT(tooltip.dimensions().height, wide.height);
}

} // namespace
