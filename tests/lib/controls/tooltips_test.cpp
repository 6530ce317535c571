// The game library's tooltips: the hover area's box and tooltip, and the text-and-button
// tooltip's fallback font, automatic text width, layout around a wide button (drawn for a look)
// and its press callback.
#include "lumo/controls/control_fixture.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/controls/TooltipController.h"
#include "lib/controls/Tooltip_Text_Button.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/input/Input.h"
#include "lumo/input/events.h"
#include "lumo/spots/TextSpot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using zorva::game::lib::Tooltip_Text_Button;
using zorva::game::lib::TooltipController;
using TipPoint = zorva::math::Point2<int>;
using TipSize = zorva::math::Dimensions2<int>;

// The paddings 6, 5, 8 and 7 differ from each other so that a mixed-up side shows in the layout
// sums below.
const char* const k_tip_common_skin =
    R"(<menu><person><border left="4" top="4" right="4" bottom="4"/>)"
    R"(<padding left="6" top="5" right="8" bottom="7"/></person></menu>)";
// The text of "person" has a colour but no font, which is what brings in the fallback font.
const char* const k_tip_skin = R"(<menu><person><text color="20;30;40"/><button/></person>)"
                               R"(<tips><plain><text color="1;2;3"/></plain></tips></menu>)";
const char* const k_tip_texts =
    R"(<menu><person><text>Hi</text></person><tips><plain><text>Hover text</text></plain>)"
    R"(</tips></menu>)";

class LibTooltipsTest : public lumo_test::ControlTest {
protected:
    // The base set-up runs first because the lines after it use the application. A width of 1024
    // gives the automatic text width of 1024 / 3 = 341 expected below.
    void SetUp() override {
        ControlTest::SetUp();
        m_app->m_width = 1024;
        put("common_skin.xml", k_tip_common_skin);
        // Controls take their rectangles from the property manager.
        put(m_lang, "menu/person/button", "dimensions", "200; 30");
        skin_with(k_tip_skin, k_tip_texts);
        common_skin();
    }
};

TEST_F(LibTooltipsTest, TheHoverAreaTakesItsBoxAndHandsOutItsTooltip) {
    zorva::lumo::BasicStatic owner;
    TooltipController controller(&owner, "menu/tips/plain", L"");
    EXPECT_EQ(controller.parent(), &owner);
    // The box is given by its edges, so the size is the difference: 110 - 10 = 100 and 70 - 20 =
    // 50.
    controller.set_box({10, 20, 110, 70});
    EXPECT_EQ(controller.position(), TipPoint(10, 20));
    EXPECT_EQ(controller.dimensions(), TipSize(100, 50));
    ASSERT_TRUE(controller.text_tooltip());
    // Both getters give the same object, not two tooltips with equal text.
    EXPECT_EQ(controller.tooltip(), controller.text_tooltip());
    EXPECT_EQ(controller.text_tooltip()->text(), L"Hover text");
    // Position and size can also be set one by one, each replacing what the box gave.
    controller.set_position({1, 2});
    controller.set_dimensions({3, 4});
    EXPECT_EQ(controller.position(), TipPoint(1, 2));
    EXPECT_EQ(controller.dimensions(), TipSize(3, 4));
}

TEST_F(LibTooltipsTest, WithoutASkinFontTheTextShowsInTheFallbackFont) {
    Tooltip_Text_Button tip("menu/person");
    // The cast gives null for any other kind of font, so the check below proves the fallback's
    // type.
    auto* font = dynamic_cast<Lumo::SysFont*>(tip.text().spot().font());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(tip.text().text(), L"Hi");
    // The skin names three channels, and the colour comes out opaque.
    EXPECT_EQ(tip.text().spot().color(), Lumo::Color(20, 30, 40, 255));
    // Laid out in that font: as wide as the same text fitted with a 14-point "SansSerif".
    Lumo::SysFont reference_font(m_app.get(), "SansSerif", 14, 0, false, false, false);
    zorva::lumo::StaticText reference;
    // The text works with a pointer to this font, so the font is declared first and outlives it.
    reference.set_font(&reference_font);
    reference.set_text(L"Hi");
    // The width is the limit for wrapping and the height is left open. Fitting then sets the size
    // to what the text takes.
    reference.set_dimensions(TipSize(341, 0));
    reference.fit_to_text();
    EXPECT_EQ(tip.text().dimensions(), reference.dimensions());
    // Guards against two empty texts agreeing.
    EXPECT_GT(reference.dimensions().width, 0);
}

TEST_F(LibTooltipsTest, TheTextWrapsAtAThirdOfTheWindowOrTheGivenWidth) {
    Tooltip_Text_Button tip("menu/person");
    const std::wstring words = L"Many words for a person's tooltip, enough to wrap over a few "
                               L"lines at a third of the window's width and then some more.";
    tip.set_text(words);
    Lumo::Font* font = tip.text().spot().font();
    // Measures the words in the tooltip's own font, so a difference in size can come only from the
    // wrapping width.
    auto fitted_at = [&](int width) {
        zorva::lumo::StaticText reference;
        reference.set_font(font);
        reference.set_text(words);
        reference.set_dimensions(TipSize(width, 0));
        reference.fit_to_text();
        return reference.dimensions();
    };
    EXPECT_EQ(tip.text().dimensions(), fitted_at(341));
    // Without a second line the test would not show that the limit was used.
    EXPECT_GT(tip.text().spot().line_count(), 1u);
    // A given width replaces the automatic third and lays the text out again at once, with no
    // further call.
    tip.set_text_width(150);
    EXPECT_EQ(tip.text().dimensions(), fitted_at(150));
    EXPECT_LE(tip.text().dimensions().width, 150);
}

TEST_F(LibTooltipsTest, AWideButtonSetsTheWidthAndSitsBelowTheText) {
    Tooltip_Text_Button tip("menu/person");
    // These values are written as plain numbers in the sums below, so a change in the fixture
    // should stop the test here.
    ASSERT_EQ(tip.padding_left(), 6);
    ASSERT_EQ(tip.padding_bottom(), 7);
    const TipSize button = tip.button().dimensions();
    ASSERT_EQ(button, TipSize(200, 30));
    const TipSize text = tip.text().dimensions();
    ASSERT_LT(text.width, button.width);
    EXPECT_EQ(tip.text().position(), TipPoint(6, 5));
    // The width is that of the wider part plus the left and right padding, 200 + 6 + 8 = 214. The
    // bottom padding counts twice in the height, once between text and button and once below the
    // button.
    EXPECT_EQ(tip.dimensions(), TipSize(200 + 6 + 8, 30 + text.height + 5 + 2 * 7));
    EXPECT_EQ(tip.button().position(), TipPoint((214 - 200) / 2, 5 + text.height + 7));

    // A text wider than the button sets the width instead; the button stays centred.
    tip.set_text(L"A text that is certainly wider than the button below it");
    const TipSize wide = tip.text().dimensions();
    ASSERT_GT(wide.width, 200);
    // 14 is again the left and right padding, 6 + 8, now around the text.
    EXPECT_EQ(tip.dimensions().width, wide.width + 14);
    EXPECT_EQ(tip.button().position().x, (wide.width + 14 - 200) / 2);
}

// For a look: the framed tooltip with its text above the button's place.
TEST_F(LibTooltipsTest, TextButtonTooltipPicture) {
    constexpr std::uint32_t k_rim = 0xFF3A2A18u;
    constexpr std::uint32_t k_face = 0xFFFFF2D0u;
    Lumo::MemoryImage frame_image;
    frame_image.Create(24, 24);
    // The smallest distance to an edge decides: pixels at distance 0 and 1 form a rim two pixels
    // thick, the rest is face.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            frame_image.GetBits()[y * 24 + x] =
                std::min({x, y, 23 - x, 23 - y}) < 2 ? k_rim : k_face;
    // The pixels were written straight into the buffer, so the image is told afterwards that they
    // changed.
    frame_image.bits_changed();

    Tooltip_Text_Button tip("menu/person");
    // Frame and text are set before the size is read, since the picture is made to fit that size.
    tip.set_frame_image(&frame_image);
    tip.set_text(L"Shall we talk?");
    const TipSize size = tip.dimensions();
    Lumo::MemoryImage frame;
    // Leaves a margin of 10 pixels on each side, in which the background must stay visible.
    frame.Create(size.width + 20, size.height + 20);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(40, 60, 90, 255));
    g.fill_rect(0, 0, frame.get_width(), frame.get_height());
    tip.draw_into(g, 10, 10);
    EXPECT_TRUE(lumo_test::write_picture("text_button_tooltip.png", frame));

    using lumo_test::count_near;
    using lumo_test::pixel_at;
    EXPECT_TRUE(lumo_test::near_pixel(pixel_at(frame, 10, 10), k_rim, 4));
    // The last pixel inside: 10 + width - 1 is 9 + width, and likewise for the height.
    EXPECT_TRUE(lumo_test::near_pixel(pixel_at(frame, 9 + size.width, 9 + size.height), k_rim, 4));
    // One pixel outside the corner is still the exact background colour, 40, 60, 90 in
    // hexadecimal.
    EXPECT_EQ(pixel_at(frame, 9, 9), 0xFF283C5Au);
    // Dark text on the face inside the text's box; only the face in the band below it, where
    // the (imageless) button lies.
    const TipPoint at = tip.text().position();
    const TipSize text = tip.text().dimensions();
    // The skin's text colour 20, 30, 40. The wide tolerance also counts softened glyph edges.
    EXPECT_GT(count_near(frame, 10 + at.x, 10 + at.y, text.width, text.height, 0xFF141E28u, 60),
              20);
    const int band_x = 10 + tip.padding_left();
    const int band_width = size.width - tip.padding_left() - tip.padding_right();
    // Starts 2 pixels below the text and is 30 high, so it ends above the lower rim. Every pixel
    // in it has to be face.
    const int band_y = 10 + at.y + text.height + 2;
    EXPECT_EQ(count_near(frame, band_x, band_y, band_width, 30, k_face, 2), band_width * 30);
}

TEST_F(LibTooltipsTest, APressRunsTheCallbackWhenThereIsOne) {
    zorva::lumo::BasicStatic root;
    root.set_dimensions(TipSize(1024, 768));
    auto tip = std::make_unique<Tooltip_Text_Button>("menu/person");
    root.add_control(tip.get());
    tip->set_position({100, 100});
    // Taken after the tooltip was placed, because a screen position depends on the parents. 10
    // pixels down is inside the button's height of 30.
    const TipPoint on_button =
        tip->button().screen_position() + TipPoint(tip->button().dimensions().width / 2, 10);
    zorva::lumo::Input input;
    input.set_cursor_position(on_button);
    // A full click is a press followed by a release, and the button must accept both even when no
    // callback is set.
    auto click = [&] {
        EXPECT_TRUE(tip->button().handle(zorva::lumo::SelectPressEvent(input)));
        EXPECT_TRUE(tip->button().handle(zorva::lumo::SelectReleaseEvent(input)));
    };
    click(); // no callback: nothing happens
    int presses = 0;
    tip->set_on_button([&] { ++presses; });
    click();
    // The press and the release together run the callback once, not once each.
    EXPECT_EQ(presses, 1);
}

} // namespace
