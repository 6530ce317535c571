// Static controls: the text loaded from the skin and fitted to its block, the image clipped to
// the control, the filled rectangle beyond the widget, and statics the mouse passes through.
#include "lumo/controls/control_fixture.h"

#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/spots/TextSpot.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/picture.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lumo::testing::RecordingImage;
using lumo_test::ControlTest;
using lumo_test::Events;
using lumo_test::TestFont;
using zorva::lumo::StaticFillRect;
using zorva::lumo::StaticImage;
using zorva::lumo::StaticText;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

TEST_F(ControlTest, StaticTextFitsItsTextWrappedAtItsWidth) {
    TestFont font;
    font.m_line_spacing_offset = 4;
    StaticText text;
    text.set_font(&font);
    text.set_text(L"aaaaaaaaaaaaaaa bbbbbbbbbbbbbbb"); // two words of 150 pixels
    text.set_dimensions(Size(200, 10));
    EXPECT_EQ(text.spot().dimensions(), Size(200, 10));
    text.fit_to_text();
    EXPECT_EQ(text.dimensions(), Size(150, 2 * (20 + 4) - 4));
    EXPECT_EQ(text.spot().line_count(), 2u);
    // Wider again: one line at the next layout.
    text.set_dimensions(Size(400, 44));
    EXPECT_EQ(text.spot().line_count(), 1u);
}

TEST_F(ControlTest, StaticTextTakesItsTextFontAndColourFromTheSkin) {
    copy_font();
    zorva::lumo::Skin& skin =
        skin_with(R"(<menu><caption color="10;20;30"><font id="FONT_Body"/></caption>)"
                  R"(<broken color="1;2;3"><font id="NO_SUCH_FONT"/></broken></menu>)",
                  R"(<menu><caption>Hello\nthere</caption><broken>Lost</broken></menu>)");
    skin.load_resources("Fonts");
    StaticText caption("menu/caption");
    EXPECT_EQ(caption.text(), L"Hello\nthere");
    EXPECT_EQ(caption.spot().font(), skin.font("FONT_Body"));
    EXPECT_EQ(caption.spot().color(), Lumo::Color(10, 20, 30, 255));
    EXPECT_EQ(caption.spot().dimensions(), caption.dimensions());

    // An id that names no font: no font, the colour all the same.
    StaticText broken(nullptr, "menu/broken");
    EXPECT_EQ(broken.spot().font(), nullptr);
    EXPECT_EQ(broken.spot().color(), Lumo::Color(1, 2, 3, 255));
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics g(&target);
    broken.draw_into(g, 0, 0);
    EXPECT_TRUE(target.take().empty());

    StaticText plain(nullptr);
    EXPECT_EQ(plain.text(), L"");
    EXPECT_EQ(plain.dimensions(), Size(0, 0));
}

TEST_F(ControlTest, StaticTextRunsItsTypewriterOnlyWhenAsked) {
    StaticText text;
    text.set_text(L"abcd");
    EXPECT_EQ(text.spot().visible_chars(), 4);
    text.set_appearance(1, 0.05f);
    text.set_text(L"efgh");
    EXPECT_EQ(text.spot().visible_chars(), 0);
    text.update(0.12f);
    EXPECT_EQ(text.visible_chars(), 2);
    text.show_all();
    EXPECT_TRUE(text.finished());
}

TEST_F(ControlTest, StaticImageShowsTheTopLeftOfALargerImage) {
    Lumo::MemoryImage picture;
    picture.Create(300, 50);
    StaticImage image;
    image.set_image(&picture);
    EXPECT_EQ(image.dimensions(), Size(300, 50));
    image.set_dimensions(Size(100, 100));
    RecordingImage target(400, 400);
    Lumo::Graphics g(&target);
    image.draw_into(g, 0, 0);
    const std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("from (0,0,100,50)"), std::string::npos) << calls[0];
    EXPECT_TRUE(image.is_visually_editable());

    // From the skin: the image named by the path, sized like the control.
    skin_with(R"(<menu><picture path="gfx/cels.png"/></menu>)");
    StaticImage skinned("menu/picture");
    ASSERT_NE(skinned.image(), nullptr);
    EXPECT_EQ(skinned.image_path(), "menu/picture");
    EXPECT_EQ(skinned.dimensions(), Size(50, 50));
    EXPECT_NE(skinned.image_size(), Size(50, 50));
}

// The fill itself, called the way the framework calls it.
class OpenFillRect : public StaticFillRect {
public:
    using StaticFillRect::on_draw;
    using StaticFillRect::StaticFillRect;
};

TEST_F(ControlTest, StaticFillRectFillsBeyondItsWidgetAndRestoresTheContext) {
    OpenFillRect fill(nullptr);
    fill.set_color(Lumo::Color(1, 2, 3, 128));
    fill.set_rect(Lumo::Rect(-10, -10, 2000, 2000));
    EXPECT_EQ(fill.dimensions(), Size(2000, 2000));
    EXPECT_EQ(fill.rect_dimensions(), Size(2000, 2000));

    RecordingImage target(300, 200);
    Lumo::Graphics g(&target);
    g.translate(20, 30);
    g.set_clip_rect(0, 0, 10, 10);
    g.set_draw_mode(Lumo::GraphicsState::k_additive);
    g.set_color(Lumo::Color(9, 9, 9, 9));
    const Lumo::Rect clip = g.m_clip_rect;
    fill.on_draw(g);
    EXPECT_EQ(target.take(), std::vector<std::string>{"fill (10,20,290,180) c1.2.3.128 m0"});
    EXPECT_EQ(g.get_draw_mode(), Lumo::GraphicsState::k_additive);
    EXPECT_EQ(g.get_color(), Lumo::Color(9, 9, 9, 9));
    EXPECT_EQ(RecordingImage::text(g.m_clip_rect), RecordingImage::text(clip));
}

// Takes the left clicks it gets.
class Button : public zorva::lumo::Control {
public:
    int presses = 0;

protected:
    void on_select_press(int, int) override { ++presses; }
};

TEST_F(ControlTest, AStaticThatIgnoresTheMouseLetsTheButtonBelowTakeTheClicks) {
    Button button;
    button.set_dimensions(Size(50, 50));
    OpenFillRect cover(nullptr);
    cover.set_rect(Lumo::Rect(0, 0, 100, 100));
    m_widgets->add_widget(button.widget());
    m_widgets->add_widget(cover.widget()); // above the button
    m_widgets->mouse_down(10, 10, 1);
    m_widgets->mouse_up(10, 10, 1);
    EXPECT_EQ(button.presses, 0);

    cover.set_ignore_mouse(true);
    m_widgets->mouse_down(10, 10, 1);
    m_widgets->mouse_up(10, 10, 1);
    EXPECT_EQ(button.presses, 1);

    cover.set_ignore_mouse(false);
    m_widgets->mouse_down(10, 10, 1);
    m_widgets->mouse_up(10, 10, 1);
    EXPECT_EQ(button.presses, 1);
}

// For a look: a dimmed panel with an image and a fitted text, drawn the way screen capture
// draws a control.
TEST_F(ControlTest, StaticsPicture) {
    Lumo::SysFont font(m_app.get(), "Arial", 14, win::ANSI_CHARSET, false, false, false);
    Lumo::MemoryImage frame;
    frame.Create(320, 200);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(90, 120, 160, 255));
    g.fill_rect(0, 0, 320, 200);

    zorva::lumo::BasicStatic root;
    root.set_dimensions(Size(320, 200));
    OpenFillRect dim(&root);
    dim.set_color(Lumo::Color(0, 0, 0, 128));
    dim.set_position(Point(20, 20));
    dim.set_rect(Lumo::Rect(-10, -10, 300, 180)); // reaches beyond its own widget
    Lumo::MemoryImage chequer;
    lumo_test::fill_chequer(chequer, 120, 40, 8, 0xFFF0E0C0u, 0xFFC04030u);
    StaticImage image(&root);
    image.set_image(&chequer);
    image.set_position(Point(30, 30));
    image.set_dimensions(Size(60, 60)); // the top-left 60 by 40 shows
    StaticText text(&root);
    text.set_font(&font);
    text.set_color(Lumo::Color(255, 240, 200, 255));
    text.set_text(L"A static text fitted to its block of words.");
    text.set_position(Point(110, 40));
    text.set_dimensions(Size(160, 10));
    text.fit_to_text();
    root.draw_into(g, 0, 0);
    using lumo_test::near_pixel;
    using lumo_test::pixel_at;
    // The dim reaches beyond its widget and halves the page; outside it the page stays.
    EXPECT_EQ(pixel_at(frame, 5, 5), 0xFF5A78A0u);
    EXPECT_TRUE(near_pixel(pixel_at(frame, 12, 12), 0xFF2D3C50u, 2));
    EXPECT_TRUE(near_pixel(pixel_at(frame, 305, 185), 0xFF2D3C50u, 2));
    // The chequer over it, undimmed (a white modulation keeps 254 of 255), cut to the image's
    // own 60 by 40 inside the 60 by 60.
    EXPECT_TRUE(near_pixel(pixel_at(frame, 30, 30), 0xFFC04030u, 1));
    EXPECT_TRUE(near_pixel(pixel_at(frame, 38, 30), 0xFFF0E0C0u, 1));
    EXPECT_TRUE(near_pixel(pixel_at(frame, 89, 69), 0xFFF0E0C0u, 1));
    EXPECT_TRUE(near_pixel(pixel_at(frame, 40, 75), 0xFF2D3C50u, 2));
    // The fitted text in its light colour.
    EXPECT_GT(lumo_test::count_near(frame, 110, 40, 160, 70, 0xFFFFF0C8u, 24), 150);
    EXPECT_TRUE(lumo_test::write_picture("static_controls.png", frame));
}

} // namespace
