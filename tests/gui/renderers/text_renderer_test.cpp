// The rising, fading text and the pop-up score built on it: where and how the lines are drawn
// over the three seconds, the level-complete question it may hold back, and the pop-up score's
// text, font and colour from the skins, with the fall-backs when the skins lack them.
#include "gui/level/desktop_fixture.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/renderers/TextRenderer.h"
#include "gui/renderers/pop_up_score.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/testing/ScriptedAnswers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;
using zorva::math::Point2;

// Seven pixels a character, lines 12 high; notes every line it is asked to draw.
class NotingFont : public Lumo::Font {
public:
    struct Line {
        std::wstring text;
        std::int32_t x;
        std::int32_t y;
        Lumo::Color color;
    };

    NotingFont() { m_height = 12; }
    std::int32_t string_width(const std::wstring& text) override {
        return 7 * static_cast<std::int32_t>(text.size());
    }
    void draw_string(Lumo::Graphics*, std::int32_t x, std::int32_t y, const std::wstring& text,
                     const Lumo::Color& color, const Lumo::Rect&) override {
        lines.push_back({text, x, y, color});
    }
    Font* duplicate() override { return new NotingFont(*this); }

    std::vector<Line> lines;
};

class TextRendererTest : public gui_test::DesktopTest {
protected:
    gui::GameDesktop& desktop() { return m_desktop ? *m_desktop : started_loose_desktop("0;0"); }
    std::shared_ptr<gui::TextRenderer> text(std::vector<std::wstring> lines,
                                            Lumo::Font* font = nullptr) {
        return std::make_shared<gui::TextRenderer>(desktop(), -1, std::move(lines),
                                                   Point2<float>(200.0f, 100.0f),
                                                   font ? font : &m_font, 10, 20, 30, 40);
    }
    std::vector<NotingFont::Line> drawn(gui::TextRenderer& renderer) {
        m_font.lines.clear();
        Lumo::MemoryImage image;
        image.Create(16, 16);
        Lumo::Graphics g(&image);
        renderer.draw(g);
        return m_font.lines;
    }

    NotingFont m_font;
};

TEST_F(TextRendererTest, TheLinesRiseFromTheBaselineUpwardCentredAndFade) {
    start();
    auto renderer = text({L"ab", L"cde"});
    EXPECT_EQ(renderer->order, 900000000);
    EXPECT_EQ(renderer->layer, -1);
    EXPECT_FALSE(renderer->visible_when_locked());
    renderer->update(0.75f);
    renderer->update(0.75f);
    EXPECT_FLOAT_EQ(renderer->position().y, 77.5f) << "22.5 pixels up at 1.5 s";
    EXPECT_FLOAT_EQ(renderer->alpha(), 127.5f);
    const auto lines = drawn(*renderer);
    ASSERT_EQ(lines.size(), 2u);
    // The last line sits on the baseline, the first one a line higher; each centred.
    EXPECT_EQ(lines[0].text, L"cde");
    EXPECT_EQ(lines[0].x, 189) << "200 - 21 / 2, truncated";
    EXPECT_EQ(lines[0].y, 77);
    EXPECT_EQ(lines[1].text, L"ab");
    EXPECT_EQ(lines[1].x, 193);
    EXPECT_EQ(lines[1].y, 65);
    for (const auto& line : lines)
        EXPECT_EQ(line.color, Lumo::Color(10, 20, 30, 127)) << "its own alpha, not the colour's";
}

TEST_F(TextRendererTest, ItLivesThreeSecondsWithOrWithoutLinesAndNotWithoutAFont) {
    start();
    auto empty = text({});
    empty->update(2.9f);
    EXPECT_FALSE(empty->is_finished());
    EXPECT_TRUE(drawn(*empty).empty());
    empty->update(0.1f);
    EXPECT_TRUE(empty->is_finished()) << "at 3 s";

    // In the desktop's list: past 3 s it is dropped before it is drawn again.
    gui::GameDesktop& level = desktop();
    level.add_renderer(text({L"x"}));
    ASSERT_EQ(level.renderers().size(), 1u);
    level.update_renderers(1.5f);
    EXPECT_EQ(level.renderers().size(), 1u);
    level.update_renderers(1.6f);
    EXPECT_TRUE(level.renderers().empty()) << "in the update that ends its life";

    auto fontless = std::make_shared<gui::TextRenderer>(level, -1, std::vector<std::wstring>{L"x"},
                                                        Point2<float>(), nullptr, 1, 2, 3, 4);
    EXPECT_TRUE(fontless->is_finished()) << "at once";
    Lumo::Graphics g;
    fontless->draw(g);
}

TEST_F(TextRendererTest, TheLevelMayNotCompleteWhileAHoldingTextLives) {
    start();
    EXPECT_TRUE(level_may_end());
    auto plain = text({L"x"});
    EXPECT_TRUE(plain->allow_level_complete());
    EXPECT_TRUE(level_may_end()) << "a plain text holds nothing back";
    auto holding = text({L"y"});
    holding->set_allow_level_complete(false);
    EXPECT_FALSE(level_may_end());
    holding->set_allow_level_complete(true);
    EXPECT_TRUE(level_may_end());

    // Its life ends it all the same, and then it answers no more.
    holding->set_allow_level_complete(false);
    desktop().add_renderer(holding);
    holding.reset();
    desktop().update_renderers(3.0f);
    EXPECT_TRUE(desktop().renderers().empty());
    EXPECT_TRUE(level_may_end());
}

class PopUpScoreTest : public TextRendererTest {
protected:
    // The one-glyph font of the fixtures as the common skin's "pop_up_score".
    void put_font() const { put_plus_font("pop_up_score"); }
    void put_colour() const {
        set_common_skin("<text_colors><pop_up_score color=\"10; 200; 30; 99\"/></text_colors>");
    }

    win::testing::MessageBoxScript m_boxes;
};

TEST_F(PopUpScoreTest, TheScoreReadsAsTheSkinSaysInItsFontAndColour) {
    put_font();
    put_colour();
    start();
    gui::GameDesktop& level = desktop();
    auto plain = gui::create_pop_up_score_renderer(level, 0, {300, 200});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->lines(), (std::vector<std::wstring>{L"+0!"}));
    EXPECT_EQ(plain->position(), (Point2<float>(300.0f, 200.0f)));
    EXPECT_EQ(plain->layer, -1);
    EXPECT_EQ(plain->order, 900000000);
    ASSERT_NE(plain->font(), nullptr);
    EXPECT_EQ(plain->font(), zorva::lumo::skin_common().find_font("pop_up_score"));
    EXPECT_EQ(plain->color(), Lumo::Color(10, 200, 30, 99));
    EXPECT_FALSE(plain->is_finished());

    // Half-way up and half faded, over a black ground, to look at: the one glyph of the font
    // centred on the point, its baseline 22.5 pixels higher, the colour at alpha 127.
    Lumo::MemoryImage image;
    image.Create(40, 40);
    Lumo::Graphics g(&image);
    g.set_color(Lumo::Color(0, 0, 0));
    g.fill_rect(0, 0, 40, 40);
    auto seen = gui::create_pop_up_score_renderer(level, 7, {20, 32});
    seen->update(1.5f);
    seen->draw(g);
    EXPECT_TRUE(gui_test::write_look_picture("pop_up_score.png", image.GetBits(), 40, 40));
    const auto pixel = [&](int x, int y) { return image.GetBits()[y * 40 + x] & 0xFFFFFFu; };
    // The plus is 7 wide and 9 high with its ascent 7: from (16, 2) to (22, 10), its middle at
    // (19, 6).
    EXPECT_EQ(pixel(19, 6), 0x04620Eu) << "(10, 200, 30) at 127 of 255";
    EXPECT_EQ(pixel(16, 6), 0x04620Eu);
    EXPECT_EQ(pixel(19, 3), 0x04620Eu);
    EXPECT_EQ(pixel(16, 3), 0u) << "beside the bars";
    EXPECT_EQ(pixel(19, 12), 0u) << "below the baseline";

    zorva::lumo::skin().set_text("menu/game/pop_up_score", L"%score% coins, %score% again");
    const std::shared_ptr<gui::BasicGameRenderer> based =
        gui::create_pop_up_score_basic_renderer(level, 25, {1, 2});
    auto* worded = dynamic_cast<gui::TextRenderer*>(based.get());
    ASSERT_NE(worded, nullptr);
    EXPECT_EQ(worded->lines(), (std::vector<std::wstring>{L"25 coins, 25 again"}));
    EXPECT_EQ(m_boxes.count(), 0u);
}

TEST_F(PopUpScoreTest, WithoutTheSkinsValuesItFallsBackAndWithoutTheFontShowsNothing) {
    // The demo's own font, text and colour for the pop-up taken away.
    for (const auto& [file, line] :
         {std::pair{"data/resources.xml", "    <Font path=\"data/fonts/dejavu_sans_16.txt\" "
                                          "id=\"pop_up_score\"/>\n"},
          std::pair{"data/en.xml", "    <pop_up_score>+%score%!</pop_up_score>\n"},
          std::pair{"data/common_skin.xml", "      <pop_up_score color=\"255; 240; 160\"/>\n"}}) {
        const std::filesystem::path path = program() / file;
        std::ifstream in(path, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A skin of the test's own holds none of them.
        if (const std::size_t at = text.find(line); at != std::string::npos) {
            text.erase(at, std::string(line).size());
            m_sandbox->write_file(path.string(), text);
        }
    }
    start();
    gui::GameDesktop& level = desktop();
    auto score = gui::create_pop_up_score_renderer(level, 50, {10, 10});
    EXPECT_EQ(score->lines(), (std::vector<std::wstring>{L"+50!"}));
    EXPECT_EQ(score->color(), Lumo::Color()) << "the skin's colour for a missing one";
    EXPECT_EQ(score->font(), nullptr);
    EXPECT_TRUE(score->is_finished()) << "at once";

    // A coin's pop-up without its font holds nothing back once the desktop has dropped it.
    score->set_allow_level_complete(false);
    level.add_renderer(score);
    score.reset();
    EXPECT_TRUE(level.renderers().empty());
    EXPECT_TRUE(level_may_end());
    EXPECT_EQ(m_boxes.count(), 0u) << "no error box";
}

} // namespace
