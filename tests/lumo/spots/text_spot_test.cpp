// The text spot: escapes, the word-wrap layout with its block size, line and block alignment,
// the drawing of visible and appearing characters, and the typewriter.
#include "framework/widgets/widget_fixture.h"
#include "lumo/picture.h"

#include "lumo/spots/TextSpot.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/lumo_fixture.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using lumo_test::Events;
using lumo_test::TestFont;
using zorva::lumo::TextSpot;
using zorva::lumo::TextTypewriter;
using Point = zorva::math::Point2<int>;
using Size = zorva::math::Dimensions2<int>;

using Lines = std::vector<std::pair<std::wstring, Point>>;

// Pairs the text of a line with its offset, so that one comparison covers the number of lines,
// their breaks and their indents.
Lines lines_of(TextSpot& spot) {
    Lines lines;
    for (unsigned i = 0; i < spot.line_count(); ++i)
        lines.emplace_back(spot.line_text(i), spot.line_offset(i));
    return lines;
}

TEST(TextSpot, LayoutCases) {
    struct Row {
        const char* name;
        std::wstring text; // as the skin gives it
        int width;
        bool break_words;
        // x shifts the lines of a paragraph; y is extra space above a paragraph that follows
        // another. The first line therefore has {7, 0} and the later ones {7, 3}.
        Point indent;
        Lines lines;
        // A line is 20 high and another one adds 20 + 4, so two lines give 44 and three 68. With a
        // paragraph offset of 3 the three lines come to 20 + 27 + 27 = 74.
        Size block; // with line spacing offset 4
    };
    // Characters are 10 wide, a blank 5 and W 120. "aaa bbb ccc" is 90 + 10 = 100 and just fits.
    // The blank at a wrap is dropped, but only one: nine a's and the second blank make 95. A tab
    // becomes four blanks, so the quoted line is 30 + 20 + 10 = 60. W fits on no line, so the
    // first line stays empty and W overflows on the second.
    const Row rows[] = {
        {"escaped break", L"a\\nb", 100, true, {}, {{L"a", {0, 0}}, {L"b", {0, 0}}}, {10, 44}},
        {"trailing break", L"ab\n", 100, true, {}, {{L"ab", {0, 0}}}, {20, 20}},
        {"empty paragraph",
         L"x\n\ny",
         100,
         true,
         {7, 3},
         {{L"x", {7, 0}}, {L"", {7, 3}}, {L"y", {7, 3}}},
         {17, 74}},
        {"three words fit exactly",
         L"aaa bbb ccc ddd",
         100,
         true,
         {},
         {{L"aaa bbb ccc", {0, 0}}, {L"ddd", {0, 0}}},
         {100, 44}},
        {"long word split",
         L"abcdefghijkl",
         100,
         true,
         {},
         {{L"abcdefghij", {0, 0}}, {L"kl", {0, 0}}},
         {100, 44}},
        {"long word overflows",
         L"abcdefghijkl",
         100,
         false,
         {},
         {{L"abcdefghijkl", {0, 0}}},
         {120, 20}},
        {"first character too wide",
         L"Wab",
         100,
         true,
         {},
         {{L"", {0, 0}}, {L"W", {0, 0}}, {L"ab", {0, 0}}},
         {120, 68}},
        {"quotes and tabs",
         L"&quot;x&quot;\\ty",
         200,
         true,
         {},
         {{L"\"x\"    y", {0, 0}}},
         {60, 20}},
        {"second blank stays",
         L"aaaaaaaaa  b",
         100,
         true,
         {},
         {{L"aaaaaaaaa ", {0, 0}}, {L"b", {0, 0}}},
         {95, 44}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the spot, which keeps only its address, so the font outlives it.
        TestFont font;
        font.m_widths = {{L' ', 5}, {L'W', 120}};
        font.m_line_spacing_offset = 4;
        TextSpot spot;
        spot.set_dimensions(Size(row.width, 50));
        spot.set_break_words(row.break_words);
        spot.set_paragraph_offset(row.indent);
        spot.set_font(&font);
        spot.set_text(row.text);
        EXPECT_EQ(lines_of(spot), row.lines);
        EXPECT_EQ(spot.block_size(), row.block);
    }
}

TEST(TextSpot, EscapesTheSameTextAndNoFont) {
    TextSpot spot;
    spot.set_text(L"a\\nb");
    EXPECT_EQ(spot.text(), L"a\nb");
    // 4 is the length of the text as given, with the backslash and the n apart; the stored text
    // has 3 characters.
    EXPECT_EQ(spot.visible_chars(), 4);
    // Serves as a probe: a text that was taken as new would make all characters visible again.
    spot.set_visible_chars(1);
    spot.set_text(L"a\nb"); // the stored text as given: nothing happens
    EXPECT_EQ(spot.visible_chars(), 1);
    // Without a font nothing is laid out.
    EXPECT_EQ(spot.line_count(), 0u);
    EXPECT_EQ(spot.block_size(), Size(0, 0));
    // An index past the last line is allowed and gives an empty line at the origin.
    EXPECT_EQ(spot.line_text(3), L"");
    EXPECT_EQ(spot.line_offset(3), Point(0, 0));
}

TEST(TextSpot, AResizedSpotWrapsAgain) {
    TestFont font;
    TextSpot spot;
    spot.set_font(&font);
    spot.set_text(L"aa bb");
    spot.set_dimensions(Size(100, 20));
    EXPECT_EQ(spot.line_count(), 1u);
    spot.set_dimensions(Size(30, 20));
    // The new width alone brings the new layout; the text is not set again.
    EXPECT_EQ(spot.line_count(), 2u);
    spot.fit_to_text();
    // The widest line, "aa", is 20, and two lines of 20 are 40 high with no extra spacing.
    EXPECT_EQ(spot.dimensions(), Size(20, 40));
}

class TextSpotDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        m_font.m_log_clip = true;
        m_spot.set_font(&m_font);
        m_spot.set_position(Point(10, 20));
        m_spot.set_dimensions(Size(100, 60));
        m_spot.set_color(Lumo::Color(1, 2, 3, 200));
    }
    Events draw() {
        Lumo::testing::RecordingImage target(300, 300);
        Lumo::Graphics g(&target);
        // The shift shows which coordinates it reaches: the clip starts at (10 + 5, 20 + 6) =
        // (15,26), while the text positions are logged without it.
        g.translate(5, 6);
        m_spot.draw(g);
        Events drawn;
        // Swapping empties the member, so a test gets only the lines of this one draw.
        drawn.swap(m_drawn);
        return drawn;
    }

    // The font writes into this list and the spot uses the font, so the three are declared in this
    // order.
    Events m_drawn;
    TestFont m_font{&m_drawn};
    TextSpot m_spot;
};

TEST_F(TextSpotDrawing, LinesAreAlignedInTheRectangle) {
    m_spot.set_text(L"aaa\nb");
    m_spot.set_rect_alignment_hor(1); // the block centred, its lines left-aligned in it
    // The block is as wide as "aaa", 30, and starts at 10 + (100 - 30) / 2 = 45; "b" starts there
    // too. The first baseline is 16 below the spot's top, at 36. The clip is one larger than the
    // spot both ways.
    EXPECT_EQ(draw(), (Events{"text aaa @45,36 c1.2.3.200 clip (15,26,101,61)",
                              "text b @45,56 c1.2.3.200 clip (15,26,101,61)"}));
    m_spot.set_align(1); // each line centred: the block alignment has no say
    m_spot.set_rect_alignment_hor(2);
    // "b" is centred by itself, 10 + (100 - 10) / 2 = 55. A block at the right would have started
    // at 80.
    EXPECT_EQ(draw(), (Events{"text aaa @45,36 c1.2.3.200 clip (15,26,101,61)",
                              "text b @55,56 c1.2.3.200 clip (15,26,101,61)"}));
    m_spot.set_align(2);
    m_spot.set_rect_alignment_ver(1);
    // The lines end at 110, so they start at 80 and 100. The block of 40 in a height of 60 moves
    // down by 10, from 36 to 46.
    EXPECT_EQ(draw(), (Events{"text aaa @80,46 c1.2.3.200 clip (15,26,101,61)",
                              "text b @100,66 c1.2.3.200 clip (15,26,101,61)"}));
    // A block taller than the spot, at the bottom: it starts above the top.
    m_spot.set_dimensions(Size(100, 10));
    m_spot.set_align(0);
    m_spot.set_rect_alignment_hor(0);
    m_spot.set_rect_alignment_ver(2);
    // 20 + 10 - 40 puts the top of the block at -10 and its first baseline at 6. The clip stays
    // with the spot, now 11 high.
    EXPECT_EQ(draw(), (Events{"text aaa @10,6 c1.2.3.200 clip (15,26,101,11)",
                              "text b @10,26 c1.2.3.200 clip (15,26,101,11)"}));
}

TEST_F(TextSpotDrawing, VisibleAndAppearingCharacters) {
    m_font.m_log_clip = false;
    m_spot.set_dimensions(Size(50, 60));
    m_spot.set_text(L"abcde fghij");
    m_spot.set_visible_chars(5);
    m_spot.set_appearance(3, 0.5f);
    // A width of 50 puts each word on its own line. The blank lost at the wrap uses up none of the
    // count: five characters fill the first line and the next three are f, g and h. They get half
    // the alpha, 100 of 200; the rest is not drawn.
    EXPECT_EQ(draw(), (Events{"text abcde @10,36 c1.2.3.200", "text fgh @10,56 c1.2.3.100"}));

    // A split inside a line goes on after the drawn part and the kerning into the next one.
    m_font.m_kern = -2;
    m_spot.set_visible_chars(2);
    m_spot.set_appearance(2, 0.25f);
    // "ab" ends at 10 + 20 = 30 and the kerning of -2 pulls "cd" to 28. Its alpha is 200 * 0.25 =
    // 50.
    EXPECT_EQ(draw(), (Events{"text ab @10,36 c1.2.3.200", "text cd @28,36 c1.2.3.50"}));

    m_spot.set_visible_chars(0);
    m_spot.set_appearance(0, 1.0f);
    EXPECT_EQ(draw(), Events{});
}

TEST(TextTypewriter, StepsRevealCharactersAndFadeInTheNext) {
    TextSpot spot;
    spot.set_text(L"abcdefghij");
    TextTypewriter typewriter(spot);
    typewriter.configure(2, 0.1f);
    EXPECT_EQ(spot.visible_chars(), 0);
    // The next step's characters are set up at once, but with alpha 0, so nothing is to be seen
    // yet.
    EXPECT_EQ(spot.appearing_chars(), 2);
    EXPECT_EQ(spot.appearing_alpha(), 0.0f);
    typewriter.update(0.1f); // not past the step yet
    EXPECT_EQ(spot.visible_chars(), 0);
    EXPECT_NEAR(typewriter.fraction(), 1.0f, 1e-5);
    // 0.1 + 0.15 s is two full steps of two characters, so 4 are visible. The remaining 0.05 s is
    // half a step and gives the next two an alpha of 0.5.
    typewriter.update(0.15f);
    EXPECT_EQ(spot.visible_chars(), 4);
    EXPECT_EQ(spot.appearing_chars(), 2);
    EXPECT_NEAR(spot.appearing_alpha(), 0.5f, 1e-4);
    EXPECT_FALSE(typewriter.finished());
    typewriter.show_all();
    EXPECT_TRUE(typewriter.finished());
    EXPECT_EQ(spot.visible_chars(), 10);
}

TEST(TextTypewriter, AStepTimeOfZeroOrLessShowsEverythingAtOnce) {
    for (float step : {0.0f, -0.1f}) {
        SCOPED_TRACE(step);
        TextSpot spot;
        spot.set_text(L"abcdef");
        TextTypewriter typewriter(spot);
        // Starts a running typewriter first, so the next call has to bring back text that is
        // already hidden.
        typewriter.configure(1, 0.05f);
        EXPECT_EQ(spot.visible_chars(), 0);
        typewriter.configure(1, step);
        EXPECT_FALSE(typewriter.active());
        typewriter.update(1.0f); // returns: a negative step would never end the loop
        // A restart would normally hide the text again; with no valid step time all six characters
        // must stay.
        typewriter.restart();
        EXPECT_EQ(spot.visible_chars(), 6);
        EXPECT_TRUE(typewriter.finished());
    }
}

class TextSpotPicture : public lumo_test::LumoTest {};

// For a look: alignments and a typewriter half-way, in a real font.
TEST_F(TextSpotPicture, AlignmentsAndATypewriterHalfWay) {
    Lumo::LumoAppBase app;
    Lumo::SysFont font(&app, "Arial", 14, win::ANSI_CHARSET, false, false, false);
    Lumo::MemoryImage frame;
    frame.Create(320, 270);
    Lumo::Graphics g(&frame);
    g.set_color(Lumo::Color(235, 230, 215, 255));
    g.fill_rect(0, 0, 320, 270);
    struct Setting {
        int x, y, align, hor, ver, visible, appearing;
    };
    // 1000 is more than the text has, so the first three show it whole. The last shows 30
    // characters and fades in the next 8.
    const Setting settings[] = {
        {10, 10, 0, 0, 0, 1000, 0},
        {170, 10, 1, 0, 1, 1000, 0},
        {10, 140, 2, 0, 2, 1000, 0},
        {170, 140, 0, 1, 0, 30, 8},
    };
    for (const Setting& s : settings) {
        g.set_color(Lumo::Color(180, 180, 200, 255));
        g.draw_rect(s.x, s.y, 140, 120);
        TextSpot spot;
        spot.set_font(&font);
        spot.set_position(Point(s.x, s.y));
        spot.set_dimensions(Size(140, 120));
        spot.set_color(Lumo::Color(40, 40, 90, 255));
        // The doubled backslash hands the spot an escape, which it turns into the break between
        // the paragraphs.
        spot.set_text(L"The quick brown fox jumps over the lazy dog.\\nSecond paragraph.");
        spot.set_align(s.align);
        spot.set_rect_alignment_hor(s.hor);
        spot.set_rect_alignment_ver(s.ver);
        spot.set_visible_chars(s.visible);
        spot.set_appearance(s.appearing, 0.4f);
        spot.draw(g);
    }
    using lumo_test::count_near;
    // The text colour (40, 40, 90) as the frame stores it, with full alpha in the top byte.
    const std::uint32_t ink = 0xFF28285Au;
    // Left and at the top: the first line starts in the corner.
    EXPECT_GT(count_near(frame, 10, 10, 70, 30, ink, 40), 30);
    // Centred both ways: the short first line leaves the box's left edge clear.
    EXPECT_GT(count_near(frame, 200, 12, 80, 20, ink, 40), 30);
    // Starts two pixels inside the frame line at 170, so the line itself is not in the searched
    // area.
    EXPECT_EQ(count_near(frame, 172, 12, 14, 20, ink, 40), 0);
    // Right and at the bottom: the last line ends at the box's right edge, clear of its left.
    EXPECT_GT(count_near(frame, 100, 238, 50, 20, ink, 40), 30);
    EXPECT_EQ(count_near(frame, 12, 238, 28, 20, ink, 40), 0);
    // Half way through typing: thirty characters in ink, the next eight fading in, the rest not
    // yet there.
    EXPECT_GT(count_near(frame, 172, 142, 130, 64, ink, 40), 150);
    // At alpha 0.4 the ink over the background (235, 230, 215) gives about (157, 154, 165), which
    // is near enough to this grey.
    EXPECT_GT(count_near(frame, 200, 210, 70, 22, 0xFFA0A0AAu, 40), 20);
    // From x = 215 on this line no character is in full ink any more, and from 272 none is fading
    // in either.
    EXPECT_EQ(count_near(frame, 215, 210, 85, 22, ink, 40), 0);
    EXPECT_EQ(count_near(frame, 272, 210, 30, 22, 0xFFA0A0AAu, 40), 0);
    EXPECT_TRUE(lumo_test::write_picture("text_spot.png", frame));
}

} // namespace
