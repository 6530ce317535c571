/*
 * Checks how Graphics measures, colours, aligns and wraps text. Two small fonts give widths that
 * can be worked out by hand: one of 10 pixels a character, which also logs what it is asked to
 * draw, and one that exercises the base class. A string with colour codes reaches the font in
 * several pieces, split where the colour changes, so the logged positions and colours show how the
 * writer cut it. Since the metrics are fixed, wrapped heights follow from the line count.
 */
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"

#include "framework/graphics/drawing/recording_image.h"
#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Lumo {
namespace {

using testing::RecordingImage;
using testing::TestServices;
using Draws = std::vector<std::string>;

// Every character 10 pixels wide; height 20, ascent 16, padding 2, line spacing 23. Writes down
// each non-empty text it is asked to draw with its position and colour.
class TestFont : public Font {
public:
    TestFont() {
        m_height = 20;
        m_ascent = 16;
        m_ascent_padding = 2;
        m_line_spacing_offset = 3;
    }
    std::int32_t string_width(const std::wstring& text) override {
        return 10 * static_cast<std::int32_t>(text.size());
    }
    void draw_string(Graphics*, std::int32_t x, std::int32_t y, const std::wstring& text,
                     const Color& c, const Rect&) override {
        if (text.empty())
            return;
        std::ostringstream out;
        // The wide text is narrowed character by character, which keeps it readable for the plain
        // ASCII these tests draw.
        out << std::string(text.begin(), text.end()) << " @" << x << ',' << y << " c" << c.m_red
            << '.' << c.m_green << '.' << c.m_blue << '.' << c.m_alpha;
        m_draws.push_back(out.str());
    }
    // The copy carries the metrics and the log with it; the caller must delete it.
    Font* duplicate() override { return new TestFont(*this); }

    Draws take() {
        Draws draws;
        draws.swap(m_draws);
        return draws;
    }

    Draws m_draws;
};

// Only the string width is its own.
class WidthOnlyFont : public Font {
public:
    std::int32_t string_width(const std::wstring& text) override {
        // A lone w has a width of its own, so the test can tell whether char_width asks
        // string_width for the right one-character text.
        return text == L"w" ? 7 : 100 + static_cast<std::int32_t>(text.size());
    }
    Font* duplicate() override { return new WidthOnlyFont(*this); }
};

TEST(FontTest, BaseMetricsAndWidths) {
    WidthOnlyFont font;
    EXPECT_EQ(font.get_ascent(), 0);
    EXPECT_EQ(font.get_ascent_padding(), 0);
    EXPECT_EQ(font.get_height(), 0);
    EXPECT_EQ(font.get_line_spacing_offset(), 0);
    EXPECT_EQ(font.get_descent(), 0);
    EXPECT_EQ(font.get_line_spacing(), 0);
    font.m_height = 20;
    font.m_ascent = 16;
    font.m_line_spacing_offset = 3;
    // Descent is height minus ascent, 20 - 16; line spacing is height plus offset, 20 + 3.
    EXPECT_EQ(font.get_descent(), 4);
    EXPECT_EQ(font.get_line_spacing(), 23);
    EXPECT_EQ(font.char_width(L'w'), 7);
    EXPECT_EQ(font.char_width(L'x'), 101);
    // The base version ignores the second character.
    EXPECT_EQ(font.char_width_kern(L'w', L'x'), 7);
    std::unique_ptr<Font> copy(font.duplicate());
    EXPECT_EQ(copy->get_line_spacing(), 23);
    // The qualified call skips the override and reaches the base version, which gives 0 even for
    // real text.
    EXPECT_EQ(font.Font::string_width(L""), 0);
    EXPECT_EQ(font.Font::string_width(L"text"), 0);
}

// m_font precedes m_graphics, so the font outlives the context that points to it. The alpha of 200
// lets the colour test see that codes change red, green and blue only.
class TextWriterTest : public ::testing::Test {
protected:
    TextWriterTest() {
        m_graphics.set_font(&m_font);
        m_graphics.set_color(Color(10, 20, 30, 200));
    }

    TestServices m_services;
    RecordingImage m_dest{400, 400};
    TestFont m_font;
    Graphics m_graphics{&m_dest};
};

TEST_F(TextWriterTest, ColourCodes) {
    Graphics& g = m_graphics;
    // Codes take no width: six visible characters give 60, and cd starts at 5 + 20 = 25. The
    // oldclr code returns to the colour in force when the call began.
    EXPECT_EQ(g.write_string(L"ab^FF0000^cd^oldclr^ef", 5, 7), 60);
    EXPECT_EQ(m_font.take(),
              (Draws{"ab @5,7 c10.20.30.200", "cd @25,7 c255.0.0.200", "ef @45,7 c10.20.30.200"}));

    // The last code stays in force; lower-case digits; "o" not starting "oldclr" is black.
    EXPECT_EQ(g.write_string(L"^ff8000^a^oXXXXX^b^0a0B0c^", 0, 0), 20);
    EXPECT_EQ(m_font.take(), (Draws{"a @0,0 c255.128.0.200", "b @10,0 c0.0.0.200"}));
    // The closing code 0a0B0c has no text after it but still sets the state colour.
    EXPECT_EQ(g.get_color(), Color(10, 11, 12, 200));

    g.set_color(Color(1, 2, 3, 255));
    // A doubled caret draws one caret, so three characters are counted.
    EXPECT_EQ(g.write_string(L"a^^b", 0, 0), 30);
    EXPECT_EQ(g.write_string(L"ab^123456", 0, 10), 20); // a caret among the last 7 ends the text
    EXPECT_EQ(g.write_string(L"x^^", 0, 20), 20);
    EXPECT_EQ(m_font.take(),
              (Draws{"a^b @0,0 c1.2.3.255", "ab @0,10 c1.2.3.255", "x^ @0,20 c1.2.3.255"}));

    g.m_write_colored_string = false;
    // With codes switched off, the carets and digits are ordinary text: 9 characters, 90 pixels.
    EXPECT_EQ(g.write_string(L"^FF0000^x", 0, 0), 90);
    EXPECT_EQ(m_font.take(), (Draws{"^FF0000^x @0,0 c1.2.3.255"}));
}

TEST_F(TextWriterTest, AlignmentRangesAndMeasuring) {
    Graphics& g = m_graphics;
    g.set_color(Color(0, 0, 0, 255));
    // In a width of 100, mode 0 centres the text at 10 + (100 - 30) / 2 = 45, and mode 1 sets it
    // against the right at 10 + 100 - 30 = 80.
    EXPECT_EQ(g.write_string(L"abc", 10, 0, 100, 0), 30);
    EXPECT_EQ(g.write_string(L"abc", 10, 0, 100, 1), 30);
    // The last two arguments are a start and a length: 2 and 3 pick cde. A length past the end,
    // like the 30 below, stops at the end of the text.
    EXPECT_EQ(g.write_string(L"abcdef", 0, 0, -1, -1, true, 2, 3), 30);
    EXPECT_EQ(g.write_string(L"abcdef", 0, 0, -1, -1, true, 4, 30), 20);
    EXPECT_EQ(g.write_string(L"^FF0000^abc", 0, 0, -1, -1, false), 30);
    EXPECT_EQ(g.get_color(), Color(0, 0, 0, 255)); // measuring leaves the colour
    EXPECT_EQ(m_font.take(), (Draws{"abc @45,0 c0.0.0.255", "abc @80,0 c0.0.0.255",
                                    "cde @0,0 c0.0.0.255", "ef @0,0 c0.0.0.255"}));
    Graphics no_font(&m_dest);
    EXPECT_EQ(no_font.write_string(L"abc", 0, 0), 0);
    EXPECT_EQ(no_font.write_word_wrapped(Rect(0, 0, 50, 0), L"abc"), 0);
}

TEST_F(TextWriterTest, WordWrapBreaksAtSpacesAndInsideLongWords) {
    Graphics& g = m_graphics;
    g.set_color(Color(0, 0, 0, 255));
    std::int32_t widest = 0;
    std::int32_t last = 0;
    // The first baseline is ascent minus padding; every further line is 23 lower. A line ends
    // at its last space.
    EXPECT_EQ(
        g.write_word_wrapped(Rect(0, 100, 50, 0), L"aaa  bbb ccc", -1, -1, &widest, -1, &last),
        4 + 14 + 2 * 23);
    // The height is 14 to the first baseline, 23 for each of two further lines, and 4 below the
    // last, as much as the descent. The break falls on the second space, so the first one stays at
    // the end of aaa.
    EXPECT_EQ(m_font.take(),
              (Draws{"aaa  @0,114 c0.0.0.255", "bbb @0,137 c0.0.0.255", "ccc @0,160 c0.0.0.255"}));
    EXPECT_EQ(widest, 60); // the running width at the overflow
    EXPECT_EQ(last, 30);

    last = 0;
    EXPECT_EQ(g.write_word_wrapped(Rect(0, 0, 50, 0), L"abcdefgh", -1, -1, &widest, -1, &last),
              4 + 14 + 23);
    EXPECT_EQ(m_font.take(), (Draws{"abcde @0,14 c0.0.0.255", "fgh @0,37 c0.0.0.255"}));
    // A break inside a word counts the width up to the fifth character, without the one that
    // overflowed.
    EXPECT_EQ(widest, 50);
    EXPECT_EQ(last, 30);

    // Narrower than a character: still one character per line.
    EXPECT_EQ(g.write_word_wrapped(Rect(0, 0, 5, 0), L"ab", 30), 4 + 14 + 30);
    // The line spacing of 30 replaces the font's 23, so b lands at 14 + 30 = 44.
    EXPECT_EQ(m_font.take(), (Draws{"a @0,14 c0.0.0.255", "b @0,44 c0.0.0.255"}));
}

TEST_F(TextWriterTest, WordWrapNewlinesLimitsAndIndent) {
    Graphics& g = m_graphics;
    g.set_color(Color(0, 0, 0, 255));
    std::int32_t last = 0;
    const std::int32_t one_line = g.write_word_wrapped(Rect(0, 0, 50, 0), L"ab");
    // A closing newline starts one more line, so the height grows by 23 although nothing is drawn
    // there.
    EXPECT_EQ(g.write_word_wrapped(Rect(0, 0, 50, 0), L"ab\n", -1, -1, nullptr, -1, &last),
              one_line + 23);
    EXPECT_EQ(last, 0); // the empty last line
    EXPECT_EQ(g.write_word_wrapped(Rect(0, 0, 50, 0), L"a\nb"), one_line + 23);
    EXPECT_EQ(m_font.take(), (Draws{"ab @0,14 c0.0.0.255", "ab @0,14 c0.0.0.255",
                                    "a @0,14 c0.0.0.255", "b @0,37 c0.0.0.255"}));

    // The last argument limits the characters of the whole text, not of each line: after two the
    // rest is dropped.
    g.write_word_wrapped(Rect(0, 0, 50, 0), L"aaa bbb ccc", -1, -1, nullptr, 2);
    g.write_word_wrapped(Rect(0, 0, 50, 0), L"abcdefgh", -1, -1, nullptr, 3);
    EXPECT_EQ(m_font.take(), (Draws{"aa @0,14 c0.0.0.255", "abc @0,14 c0.0.0.255"}));

    // The last line's width is read as the first line's indent.
    last = 0;
    g.write_word_wrapped(Rect(0, 0, 50, 0), L"aa bb", -1, -1, nullptr, -1, &last);
    EXPECT_EQ(last, 50);
    last = 30;
    // aa ends at 30 + 20 = 50 and the space passes the width, so bb wraps. The indent counts
    // toward the width only: aa is still drawn at x 0. On return last holds the 20 of the new last
    // line.
    g.write_word_wrapped(Rect(0, 0, 50, 0), L"aa bb", -1, -1, nullptr, -1, &last);
    EXPECT_EQ(last, 20);
    EXPECT_EQ(m_font.take(),
              (Draws{"aa bb @0,14 c0.0.0.255", "aa @0,14 c0.0.0.255", "bb @0,37 c0.0.0.255"}));
}

TEST_F(TextWriterTest, WordWrapRestoresTheColourAndSkipsCodes) {
    Graphics& g = m_graphics;
    g.set_color(Color(1, 2, 3, 255));
    // Codes take no width: the words fit in 5 characters.
    g.write_word_wrapped(Rect(0, 0, 50, 0), L"^FF0000^ab^oldclr^cd ef");
    EXPECT_EQ(g.get_color(), Color(1, 2, 3, 255));
    // abcd and the space fill the 50 exactly and e overflows, so ef moves to the next line.
    EXPECT_EQ(m_font.take(),
              (Draws{"ab @0,14 c255.0.0.255", "cd @20,14 c1.2.3.255", "ef @0,37 c1.2.3.255"}));

    // Lines below the clip are not drawn, but they count.
    g.set_clip_rect(0, 0, 400, 10);
    EXPECT_EQ(g.write_word_wrapped(Rect(0, 0, 50, 0), L"aaa bbb ccc ddd"), 4 + 14 + 3 * 23);
    // The two middle lines, at baselines 37 and 60, are skipped, while the last one still reaches
    // the font at 83.
    EXPECT_EQ(m_font.take(), (Draws{"aaa @0,14 c1.2.3.255", "ddd @0,83 c1.2.3.255"}));

    std::int32_t widest = 0;
    // Measuring gives the same height and widest value as writing this text did; the narrow clip
    // still in force does not shorten it.
    EXPECT_EQ(g.get_word_wrapped_height(50, L"aaa bbb ccc", -1, &widest), 4 + 14 + 2 * 23);
    EXPECT_EQ(widest, 60);
}

} // namespace
} // namespace Lumo
