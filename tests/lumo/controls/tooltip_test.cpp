// Tooltips: borders and paddings from the common skin, the nine pieces drawn back into the frame
// they were cut from, flips, placing at an anchor, the popup closed with the tooltip, and the
// text tooltip's text, font, layout width and click.
#include "lumo/controls/control_fixture.h"

#include "lumo/controls/StaticControls.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/input/Input.h"
#include "lumo/input/events.h"
#include "lumo/spots/TextSpot.h"

#include "framework/app/LumoAppBase.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using lumo_test::ControlTest;
using zorva::lumo::Control;
using zorva::lumo::TextTooltip;
using zorva::lumo::Tooltip;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

// The four borders of plain are 8, 6, 8 and 12: left and right match, while top and bottom differ,
// so a vertical flip shows in the border numbers and a horizontal one shows only in the drawn
// pixels. padded names two of its four paddings, which leaves the other two to fall back to the
// borders.
const char* const k_common_skin =
    R"(<menu><tips>)"
    R"(<plain><border left="8" top="6" right="8" bottom="12"/></plain>)"
    R"(<padded><border left="8" top="6" right="8" bottom="12"/><padding left="2" bottom="3"/>)"
    R"(</padded></tips></menu>)";

// Every pixel its own opaque colour.
std::uint32_t frame_pixel(int x, int y) {
    // Red grows by 4 a column up to 252 and green by 5 a row up to 235, so neither overflows its
    // byte within 64 by 48. A neighbouring pixel therefore differs by more than the tolerance of 3
    // in close(), and a piece drawn one pixel off is noticed.
    return 0xFF000000u | static_cast<std::uint32_t>(x * 4) << 16 |
           static_cast<std::uint32_t>(y * 5) << 8 | static_cast<std::uint32_t>((x + y) & 0xFF);
}

void make_frame(Lumo::MemoryImage& image) {
    image.Create(64, 48);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            bits[y * 64 + x] = frame_pixel(x, y);
    // The pixels were written straight through the pointer, so the image has to be told that they
    // changed.
    image.bits_changed();
}

// The pieces are cut by one blend and drawn by another.
bool close(std::uint32_t a, std::uint32_t b) {
    return lumo_test::near_pixel(a, b, 3);
}

// The content lends its size to the tooltip and paints nothing itself, so the whole frame stays
// visible to misses().
std::shared_ptr<Control> content_of(int width, int height) {
    auto content = std::make_shared<zorva::lumo::BasicStatic>();
    content->set_dimensions(Size(width, height));
    return content;
}

// Gives each test a common skin with borders, a frame image as a file and the same frame in
// memory. A test either hands m_frame to the tooltip or loads the resource group and lets the
// tooltip find its image.
class TooltipTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Written before common_skin() is called below, which needs the file in place.
        put("common_skin.xml", k_common_skin);
        // The frame as a file, for the skin test: the image resource named like the path.
        std::filesystem::create_directories(native("data/gfx"));
        auto file = ImageLib::Image::create(64, 48);
        ASSERT_TRUE(file);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                file->m_bits[static_cast<std::size_t>(y * 64 + x)] = frame_pixel(x, y);
        ASSERT_TRUE(ImageLib::write_png(native("data/gfx/frame.png"), *file));
        // The id equals the skin path that the tests build their tooltips with; that match is how
        // a tooltip finds its frame without set_frame_image().
        put("properties/resources.xml", R"(<ResourceManifest><Resources id="Tips">)"
                                        R"(<Image path="data/gfx/frame.png" id="menu/tips/plain"/>)"
                                        R"(</Resources></ResourceManifest>)");
        language_skin(); // reads the manifest into the resource manager both skins share
        common_skin();
        make_frame(m_frame);
    }

    // The tooltip drawn on opaque black; pixels that differ from the frame read through map.
    template <class Map>
    int misses(Tooltip& tooltip, Map map) {
        // The target has exactly the tooltip's size, so each pixel of the tooltip is compared
        // once, the edges included.
        const Size size = tooltip.dimensions();
        Lumo::MemoryImage target;
        target.Create(size.width, size.height);
        Lumo::Graphics g(&target);
        g.set_color(Lumo::Color(0, 0, 0, 255));
        g.fill_rect(0, 0, size.width, size.height);
        // Back to white, so the black of the fill is not left behind as the drawing colour.
        g.set_color(Lumo::Color(255, 255, 255, 255));
        tooltip.draw_into(g, 0, 0);
        const std::uint32_t* bits = target.GetBits();
        int count = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // The map goes from a pixel of the target to the frame pixel expected there. For a
                // horizontal flip of the 64 wide frame, target x 0 expects frame x 63.
                auto [fx, fy] = map(x, y);
                count += !close(bits[y * size.width + x], frame_pixel(fx, fy));
            }
        return count;
    }

    // Owned by the fixture, so it outlives the tooltips in the test bodies that are given its
    // address.
    Lumo::MemoryImage m_frame;
};

TEST_F(TooltipTest, PaddingsDefaultToTheBordersAndShapeTheSize) {
    Tooltip plain("menu/tips/plain", content_of(100, 20));
    EXPECT_EQ(plain.border_left(), 8);
    EXPECT_EQ(plain.border_bottom(), 12);
    EXPECT_EQ((std::array{plain.padding_left(), plain.padding_top(), plain.padding_right(),
                          plain.padding_bottom()}),
              (std::array{8, 6, 8, 12}));
    // 100 + 8 + 8 wide and 20 + 6 + 12 high; the content sits at the left and top paddings.
    EXPECT_EQ(plain.dimensions(), Size(116, 38));
    EXPECT_EQ(plain.content()->position(), Point(8, 6));
    EXPECT_TRUE(plain.widget()->m_has_transparencies);
    plain.set_content(content_of(0, 0));
    EXPECT_EQ(plain.dimensions(), Size(16, 18));

    Tooltip padded("menu/tips/padded", content_of(100, 20));
    // Left 2 and bottom 3 come from the padding element, top 6 and right 8 from the border. The
    // size is then 100 + 2 + 8 by 20 + 6 + 3.
    EXPECT_EQ((std::array{padded.padding_left(), padded.padding_top(), padded.padding_right(),
                          padded.padding_bottom()}),
              (std::array{2, 6, 8, 3}));
    EXPECT_EQ(padded.dimensions(), Size(110, 29));
    padded.set_content(content_of(0, 0));
    // The paddings alone would give 10 by 9; the borders need 8 + 8 by 6 + 12, and the larger size
    // wins.
    EXPECT_EQ(padded.dimensions(), Size(16, 18)); // never below the borders

    // The skin has no entry at this path, so borders and paddings are zero and the tooltip is as
    // large as its content.
    Tooltip bare("menu/tips/none", content_of(10, 10));
    EXPECT_EQ(bare.dimensions(), Size(10, 10));
}

TEST_F(TooltipTest, PlaceAtPutsTheAnchorOnTheEdgeTheFlipsChoose) {
    // The tooltip is 116 by 38 and the anchor is (300, 200) with an offset of 20. Unflipped, the
    // anchor lies 20 in from the right on the bottom edge: x = 300 - 116 + 20 = 204, y = 200 - 38
    // = 162. A horizontal flip measures the 20 from the left edge, x = 300 - 20 = 280; a vertical
    // flip puts the top edge at y = 200.
    struct Case {
        bool horizontally, vertically;
        Point expected;
    } cases[] = {
        {false, false, {204, 162}},
        {true, false, {280, 162}},
        {false, true, {204, 200}},
        {true, true, {280, 200}},
    };
    for (const Case& c : cases) {
        // A new tooltip for each case, because a flip is a toggle that would carry over into the
        // next one.
        Tooltip tooltip("menu/tips/plain", content_of(100, 20));
        if (c.horizontally)
            tooltip.flip_horizontally();
        if (c.vertically)
            tooltip.flip_vertically();
        EXPECT_EQ(tooltip.dimensions(), Size(116, 38));
        tooltip.place_at(Point(300, 200), 20);
        EXPECT_EQ(tooltip.position(), c.expected) << c.horizontally << c.vertically;
    }
}

TEST_F(TooltipTest, ThePiecesDrawTheFrameBackAndFollowTheFlips) {
    Tooltip tooltip("menu/tips/plain", content_of(48, 30)); // 64 by 48: every piece at its size
    tooltip.set_frame_image(&m_frame);
    ASSERT_EQ(tooltip.dimensions(), Size(64, 48));
    auto same = [](int x, int y) { return std::pair{x, y}; };
    EXPECT_EQ(misses(tooltip, same), 0);

    tooltip.flip_horizontally();
    EXPECT_TRUE(tooltip.flipped_horizontally());
    EXPECT_EQ(misses(tooltip, [](int x, int y) { return std::pair{63 - x, y}; }), 0);
    // The second flip undoes the first. The left border reads 8 in both states, so the pixels are
    // what prove the return.
    tooltip.flip_horizontally();
    EXPECT_FALSE(tooltip.flipped_horizontally());
    EXPECT_EQ(tooltip.border_left(), 8);
    EXPECT_EQ(misses(tooltip, same), 0);

    tooltip.flip_horizontally();
    tooltip.flip_vertically();
    // The vertical flip swaps top and bottom in borders and paddings alike: 6 and 12 become 12 and
    // 6, and the content moves down to y 12.
    EXPECT_EQ(tooltip.border_top(), 12);
    EXPECT_EQ(tooltip.padding_bottom(), 6);
    EXPECT_EQ(tooltip.content()->position(), Point(8, 12));
    EXPECT_EQ(misses(tooltip, [](int x, int y) { return std::pair{63 - x, 47 - y}; }), 0);
    // A new frame image while flipped is cut as the flags stand.
    tooltip.set_frame_image(&m_frame);
    EXPECT_EQ(misses(tooltip, [](int x, int y) { return std::pair{63 - x, 47 - y}; }), 0);

    // Larger: the corners stay whole at the corners, the edges and centre stretch between.
    Tooltip wide("menu/tips/plain", content_of(100, 20));
    wide.set_frame_image(&m_frame);
    Lumo::MemoryImage target;
    target.Create(116, 38);
    Lumo::Graphics g(&target);
    wide.draw_into(g, 0, 0);
    const std::uint32_t* bits = target.GetBits();
    EXPECT_TRUE(close(bits[0], frame_pixel(0, 0)));
    EXPECT_TRUE(close(bits[5 * 116 + 7], frame_pixel(7, 5)));      // top-left corner
    // The bottom-right piece is 8 by 12. It starts at (116 - 8, 38 - 12) = (108, 26) in the target
    // and at (64 - 8, 48 - 12) = (56, 36) in the frame.
    EXPECT_TRUE(close(bits[26 * 116 + 108], frame_pixel(56, 36))); // bottom-right corner
    EXPECT_TRUE(close(bits[37 * 116 + 115], frame_pixel(63, 47)));
    EXPECT_TRUE(close(bits[0 * 116 + 108], frame_pixel(56, 0))); // top-right corner
}

TEST_F(TooltipTest, TheFrameImageComesFromTheCommonSkin) {
    // The group has to be loaded before the tooltip is built and drawn; no set_frame_image()
    // follows, so the pixels can come only from the resource.
    common_skin().load_resources("Tips");
    Tooltip tooltip("menu/tips/plain", content_of(48, 30));
    EXPECT_EQ(misses(tooltip, [](int x, int y) { return std::pair{x, y}; }), 0);
}

TEST_F(TooltipTest, DestroyingTheShownTooltipClosesThePopup) {
    // Held by a shared pointer so that reset() below destroys it at a chosen moment, while the
    // popup is still up.
    auto tooltip = std::make_shared<Tooltip>("menu/tips/plain", content_of(10, 10));
    EXPECT_FALSE(tooltip->is_shown());
    m_widgets->show_popup(tooltip->widget());
    EXPECT_TRUE(tooltip->is_shown());
    tooltip.reset();
    // The widget manager must not keep a pointer to the widget that went away with its tooltip.
    EXPECT_EQ(m_widgets->m_popup, nullptr);
}

// Adds the text side to the frame fixture: the first document gives the colour, the second the
// words, both under the tooltip's path plus "text".
class TextTooltipTest : public TooltipTest {
protected:
    void SetUp() override {
        TooltipTest::SetUp();
        skin_with(R"(<menu><tips><plain><text color="10;20;30"/></plain></tips></menu>)",
                  R"(<menu><tips><plain><text>From the skin</text></plain></tips>)"
                  R"(<other>Another text</other></menu>)");
    }
    static zorva::lumo::StaticText& text_of(TextTooltip& tooltip) {
        // The cast to a reference throws if the content is of another type, so a test stops there
        // instead of reading the wrong object.
        return dynamic_cast<zorva::lumo::StaticText&>(*tooltip.content());
    }
};

TEST_F(TextTooltipTest, TheTextIsTheSkinsThenAPathsThenItself) {
    // The cases step through the sources: the skin's text for the tooltip's own path, the text
    // found at another path, and words that name no path and are shown as given.
    struct Case {
        std::wstring given, shown;
    } cases[] = {
        {L"", L"From the skin"},
        {L"menu/other", L"Another text"},
        {L"Just words", L"Just words"},
    };
    for (const Case& c : cases) {
        TextTooltip tooltip("menu/tips/plain", c.given);
        EXPECT_EQ(tooltip.text(), c.shown);
        // The colour belongs to the tooltip's path and stays the same whichever source the words
        // came from.
        EXPECT_EQ(text_of(tooltip).spot().color(), Lumo::Color(10, 20, 30, 255));
        // No font resource: the system font stands in.
        EXPECT_NE(dynamic_cast<Lumo::SysFont*>(text_of(tooltip).spot().font()), nullptr);
    }
}

TEST_F(TextTooltipTest, TheTextWrapsAtAThirdOfTheApplicationAndTheMarginsAddUp) {
    // Set before the tooltip is built, since its text is laid out on construction: 1024 / 3 gives
    // 341 in whole pixels.
    m_app->m_width = 1024;
    const std::wstring words =
        L"A tooltip with many words in it, long enough to wrap over a few lines at a third of "
        L"the screen's width and no more than that.";
    TextTooltip tooltip("menu/tips/plain", words);
    zorva::lumo::StaticText& text = text_of(tooltip);
    // The same text fitted at 341 by hand.
    zorva::lumo::StaticText reference;
    reference.set_font(text.spot().font());
    reference.set_text(words);
    // The height may start at 0, because fitting replaces it with the height of the wrapped lines.
    reference.set_dimensions(Size(341, 0));
    reference.fit_to_text();
    EXPECT_EQ(text.dimensions(), reference.dimensions());
    EXPECT_GT(text.spot().line_count(), 1u);
    EXPECT_LE(text.dimensions().width, 341);
    const Size fitted = text.dimensions();
    EXPECT_EQ(text.position(), Point(8, 6));
    // The fitted size plus the paddings, 8 + 8 across and 6 + 12 down.
    EXPECT_EQ(tooltip.dimensions(), Size(fitted.width + 16, fitted.height + 18));

    tooltip.set_text_margins(1, 2, 3, 4);
    // The margins come on top of the paddings: the text moves to (8 + 1, 6 + 2), and the size
    // grows by 1 + 3 across and 2 + 4 down. The text itself keeps its fitted size.
    EXPECT_EQ(text.position(), Point(9, 8));
    EXPECT_EQ(tooltip.dimensions(), Size(fitted.width + 20, fitted.height + 24));

    tooltip.set_max_width(2000);
    // An explicit maximum replaces the third of the application and lays the text out again, here
    // on one line wider than 341.
    EXPECT_EQ(text.spot().line_count(), 1u);
    EXPECT_GT(text.dimensions().width, 341);
}

TEST_F(TextTooltipTest, AClickInsideRunsTheCallback) {
    TextTooltip tooltip("menu/tips/plain", L"Click me");
    tooltip.set_position(Point(50, 40));
    zorva::lumo::Input input;
    input.set_cursor_position(Point(55, 45));
    zorva::lumo::SelectPressEvent press(input);
    zorva::lumo::SelectReleaseEvent release(input);
    // accepts() answers for the kind of event and already says yes to a press without a callback;
    // whether the press is used is decided in handle().
    EXPECT_TRUE(tooltip.accepts(press));
    EXPECT_FALSE(tooltip.accepts(release));
    EXPECT_FALSE(tooltip.handle(press)); // no callback: not handled

    int clicks = 0;
    tooltip.set_click_callback([&] { ++clicks; });
    EXPECT_TRUE(tooltip.handle(press));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(tooltip.handle(release));

    zorva::lumo::Input outside_input;
    // The tooltip starts at x 50, so 49 is the first column outside it.
    outside_input.set_cursor_position(Point(49, 45));
    EXPECT_FALSE(tooltip.handle(zorva::lumo::SelectPressEvent(outside_input)));
    zorva::lumo::SelectPressEvent taken(input);
    // A press already marked as handled must not run the callback a second time, even with the
    // cursor inside; the count stays at 1.
    taken.set_handled(&tooltip);
    EXPECT_FALSE(tooltip.handle(taken));
    EXPECT_EQ(clicks, 1);

    std::shared_ptr<Control> made = zorva::lumo::make_text_tooltip("menu/tips/plain", L"");
    // Stops the test on another type, which is what makes the static_cast below valid.
    ASSERT_TRUE(dynamic_cast<TextTooltip*>(made.get()));
    EXPECT_EQ(static_cast<TextTooltip&>(*made).text(), L"From the skin");
}

// A frame for the picture: a dark rim, a lighter bevel and a warm centre.
void make_picture_frame(Lumo::MemoryImage& image) {
    image.Create(64, 48);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // The distance to the nearest side picks the band: 0 and 1 are rim, 2 to 4 bevel, 5
            // and up centre. Pixel (3, 20) has distance 3 and is bevel. Both bands fit within the
            // skin's smallest border of 6, so stretching the middle pieces does not thicken them.
            const int edge = std::min({x, y, 63 - x, 47 - y});
            bits[y * 64 + x] = edge < 2 ? 0xFF3A2A18u : edge < 5 ? 0xFFC8A060u : 0xFFFFF2D0u;
        }
    image.bits_changed();
}

// For a look: a text tooltip in its frame above a button.
TEST_F(TextTooltipTest, TooltipPicture) {
    Lumo::MemoryImage frame_image;
    make_picture_frame(frame_image);
    Lumo::MemoryImage frame;
    frame.Create(360, 200);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(40, 60, 90, 255));
    g.fill_rect(0, 0, 360, 200);

    zorva::lumo::BasicStatic root;
    root.set_dimensions(Size(360, 200));
    zorva::lumo::StaticFillRect button(&root);
    button.set_color(Lumo::Color(70, 130, 70, 255));
    button.set_position(Point(200, 140));
    button.set_rect(Lumo::Rect(0, 0, 120, 36));
    Lumo::SysFont font(m_app.get(), "SansSerif", 14, 0, true, false, false);
    zorva::lumo::StaticText label(&button);
    label.set_font(&font);
    label.set_color(Lumo::Color(255, 255, 255, 255));
    label.set_text(L"Play");
    label.set_dimensions(Size(120, 0));
    label.fit_to_text();
    // Centred across the button by its fitted width; the position counts from the button, which is
    // the label's parent.
    label.set_position(Point((120 - label.dimensions().width) / 2, 8));
    // The page is drawn first, so the tooltip, which is no child of root, comes on top of it.
    root.draw_into(g, 0, 0);

    m_app->m_width = 720; // a third: 240
    TextTooltip tooltip("menu/tips/plain", L"Starts the next chapter where you left the last one.");
    tooltip.set_frame_image(&frame_image);
    tooltip.set_text_margins(2, 0, 2, 0);
    // Placed after the margins are set, because the position is worked out from the size. The
    // right edge lands at 260 + 20 = 280 and the bottom edge on the button's top at 140.
    tooltip.place_at(Point(260, 140), 20);
    EXPECT_EQ(tooltip.position().y + tooltip.dimensions().height, 140);
    tooltip.draw_into(g, tooltip.position().x, tooltip.position().y);
    // The framed tooltip above the button, its dark text on the light face, the button whole.
    using lumo_test::count_near;
    using lumo_test::pixel_at;
    const int x = tooltip.position().x;
    const int y = tooltip.position().y;
    const int w = tooltip.dimensions().width;
    const int h = tooltip.dimensions().height;
    // The frame's corners a shade darker than its colour, as its image draws them.
    EXPECT_TRUE(lumo_test::near_pixel(pixel_at(frame, x, y), 0xFF3A2A18u, 4));
    EXPECT_TRUE(lumo_test::near_pixel(pixel_at(frame, x + w - 1, y + h - 1), 0xFF3A2A18u, 4));
    // The pixel just above the tooltip still has the page's colour, 40, 60, 90, so nothing is
    // drawn past the top edge.
    EXPECT_EQ(pixel_at(frame, x, y - 1), 0xFF283C5Au);
    EXPECT_GT(count_near(frame, x + 5, y + 5, w - 10, h - 10, 0xFFFFF2D0u, 8),
              (w - 10) * (h - 10) / 2);
    // The text colour 10, 20, 30 lies within 60 of black, but so does the rim; starting 5 pixels
    // in leaves the rim out of the count.
    EXPECT_GT(count_near(frame, x + 5, y + 5, w - 10, h - 10, 0xFF000000u, 60), 150);
    // More than half of the button keeps its exact colour, the label covering part of the rest,
    // and the next check finds none of the tooltip's light face on it.
    EXPECT_GT(count_near(frame, 200, 140, 120, 36, 0xFF468246u, 0), 120 * 36 / 2);
    EXPECT_EQ(count_near(frame, 200, 140, 120, 36, 0xFFFFF2D0u, 8), 0);
    EXPECT_TRUE(lumo_test::write_picture("text_tooltip.png", frame));
}

} // namespace
