// The comics screen: its pages and captions from the skins, the fade-in counted in steps and the
// move in seconds, what the next button does in each state, the drawn comic, the one way out, the
// character time's default and whether a comic is defined.
#include "gui/screen_data/level_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/story/ComicsScreen.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/controls/StaticControls.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/sys/virtual_clock.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
using Comic = gui::ComicsScreen;

// Red rules in the first colour and green in the second, so a pixel read back from a drawn frame
// tells which page it came from. Red is read at bits 16 to 23, green at 8 to 15, and the top byte
// is full alpha.
constexpr std::uint32_t k_comic_first_colour = 0xFFE02020u;
constexpr std::uint32_t k_comic_second_colour = 0xFF20C040u;
constexpr int k_comic_position_y = 100;
constexpr int k_comic_width = 1024;
constexpr int k_comic_height = 768;

// A test calls start() once the skins are prepared, then open(), then tick(). The map screen
// pushed by start() lies under the comic, so that leaving the comic has something to uncover and a
// second pop would show in the log.
class ComicsScreenTest : public gui_test::ScreenDataAppTest {
protected:
    void SetUp() override {
        ScreenDataAppTest::SetUp();
        // Two pictures match the two fragments of the strip node, and the page list is expected to
        // stop at the second. The solid colour lets any pixel inside a page stand for the whole
        // page.
        ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/comic/image0.png", 16, 16,
                                                  k_comic_first_colour));
        ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/comic/image1.png", 16, 16,
                                                  k_comic_second_colour));
        // The demo's opening comic would stand in for the test's nodes.
        for (const char* file :
             {"data/skin_en.xml", "data/properties_en.xml", "data/en.xml", "data/common_skin.xml"})
            remove_from(file, "comics");
        add_first_to_properties(R"(<comics position="0; 0" dimensions="1024; 768"/>)");
        add_to_skin(R"(<comics>
  <next type="default" position="900; 700" dimensions="60; 30"/>
  <text position="212; 600" dimensions="600; 60"/>
</comics>)");
        // The first page gets three captions, text0 then text0_0 and text0_1, and the second page
        // one. That is why the tests press next three times to leave the first page and once to
        // leave the second.
        add_to_texts(
            R"(<comics><strip text0="Once" text0_0="upon" text0_1="a time" text1="The end"/></comics>)");
        zorva::lumo::app_config().set<std::string>("debug/@skip_comics", "false");
        zorva::lumo::app_config().sync_values();
    }
    void TearDown() override {
        // One test turns the key on; putting it back here, even after a failed assertion, keeps
        // later tests from ending their comics at the push.
        zorva::lumo::app_config().set<std::string>("debug/@skip_comics", "false");
        zorva::lumo::app_config().sync_values();
        ScreenDataAppTest::TearDown();
    }

    // The common skin's comic nodes, then the start; with a step of that many milliseconds.
    void start(bool with_char_speed = true, int step_ms = 32) {
        // The frames are given as position and size, so fragment0 covers x 10 to 170 and y 10 to
        // 130. The frameless node has dimensions but no position, for the test of whether a comic
        // exists. Without the character speed the text node stays, only its attribute is left out.
        add_to_common_skin(std::string("<comics position_y=\"") +
                           std::to_string(k_comic_position_y) + "\"><text " +
                           (with_char_speed ? "char_appear_speed=\"0.05\"" : "") +
                           R"(/><strip>
  <fragment0 position="10; 10" dimensions="160; 120"/>
  <fragment1 position="200; 10" dimensions="80; 60"/>
</strip><frameless><fragment0 dimensions="10; 10"/></frameless></comics>)");
        // The step has to be in the file before at_main_menu(), because the configuration is read
        // at the start and a later change would not reach the running app.
        put_step(step_ms);
        at_main_menu();
        m_map = noted("map");
        controller().push_screen(m_map);
        step();
    }
    // The fixed step in the configuration file, read at the start.
    void put_step(int step_ms) const {
        const std::filesystem::path file = program() / "config/config.cfg.xml";
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t app = text.find("<app ");
        // Any app element already there is cut out first, so the file never holds two. The cut
        // runs to the next "/>", which supposes an element that closes itself.
        if (app != std::string::npos)
            text.erase(app, text.find("/>", app) + 2 - app);
        const std::size_t root = text.find("<root>");
        ASSERT_NE(root, std::string::npos);
        // The offset 6 is the length of "<root>", which makes the new element the first child. A
        // step of 32 ms is written as 0.032000.
        text.insert(root + 6, "<app dt=\"" + std::to_string(step_ms / 1000.0) + "\"/>");
        m_sandbox->write_file(file.string(), text);
    }
    std::shared_ptr<Comic> open(const std::string& folder = "data/comic") {
        auto comic = std::make_shared<Comic>(screens(), folder, "menu/comics/strip",
                                             [this] { ++m_finished; });
        controller().push_screen(comic);
        // One step has already run when the comic is returned, so the fade may have begun; a test
        // that counts steps reads alpha() first.
        step();
        return comic;
    }
    void tick(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // The clock moves by the app's own step and not by a fixed 32 ms, so a tick stands for
            // one step at 16 and 64 ms too.
            win::headless::advance_virtual_time_ms(screens().step_ms());
            step();
        }
    }
    // The comic drawn into a frame of the screen's size.
    std::vector<std::uint32_t> draw(Comic& comic) const {
        Lumo::MemoryImage frame;
        frame.Create(k_comic_width, k_comic_height);
        frame.clear();
        {
            // The inner block ends the Graphics before the pixels are read.
            Lumo::Graphics g(&frame);
            comic.on_screen_control_draw(g);
        }
        // The pixels are copied out, since the frame's memory goes with it on return.
        return {frame.GetBits(), frame.GetBits() + k_comic_width * k_comic_height};
    }
    bool map_on_top() const { return screens().top_screen() == m_map.get(); }
    int map_pops() const {
        int pops = 0;
        for (const std::string& line : m_log)
            pops += line == "map popped";
        return pops;
    }

    std::shared_ptr<gui_test::NotedScreen> m_map;
    // Counts the comic's reports instead of noting a flag, so that a second report for the same
    // comic is caught.
    int m_finished = 0;
};

// Rows lie one after another, so (90, 70) is element 70 * 1024 + 90 = 71770. The alpha byte is
// masked off, and the point must lie within the frame, as nothing checks it here.
std::uint32_t comic_pixel(const std::vector<std::uint32_t>& pixels, int x, int y) {
    return pixels[static_cast<std::size_t>(y * k_comic_width + x)] & 0xFFFFFFu;
}
// Whether each channel of the pixel is within 2 of the colour's, the blits' rounding.
bool near_colour(std::uint32_t pixel, std::uint32_t colour) {
    // Blue, green and red in turn; alpha is not compared. Against 0xE0, which is 224, a channel of
    // 222 passes and 221 fails.
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((colour >> shift) & 0xFF);
        if (a - b > 2 || b - a > 2)
            return false;
    }
    return true;
}

TEST_F(ComicsScreenTest, PagesAndCaptionsComeFromTheSkinsUntilThePicturesEnd) {
    start();
    auto comic = open();
    ASSERT_EQ(comic->pages().size(), 2u);
    const Comic::Page& first = comic->pages()[0];
    EXPECT_EQ(first.captions, (std::vector<std::wstring>{L"Once", L"upon", L"a time"}));
    EXPECT_EQ(comic->pages()[1].captions, std::vector<std::wstring>{L"The end"});
    EXPECT_EQ(first.frame, (zorva::math::Box2<std::int32_t>{10, 10, 170, 130}));
    EXPECT_EQ(comic->state(), Comic::k_reading);
    EXPECT_EQ(comic->text().text(), L"Once");
    // The caption has had only one step of typing, yet next goes straight to the following one; it
    // does not first complete the typing.
    comic->on_next();
    EXPECT_EQ(comic->text().text(), L"upon");
    comic->on_next();
    comic->on_next();
    EXPECT_EQ(comic->state(), Comic::k_moving) << "after the page's last caption";
    EXPECT_EQ(comic->progress(), 0.0f);
}

// The fade grows by 2 a step whatever the step's length; the move by the step's seconds.
TEST_F(ComicsScreenTest, TheFadeCountsStepsAndTheMoveCountsSeconds) {
    struct Case {
        int step_ms;
        int move_steps; // 0: not measured
    } const cases[] = {{16, 0}, {32, 24}, {64, 0}};
    // At 32 ms the move is still running after 23 steps, 0.736 s, and over after 24, 0.768 s. The
    // fade is checked at all three step lengths and must take the same number of steps in each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step_ms);
        start(true, c.step_ms);
        ASSERT_EQ(screens().step_ms(), static_cast<std::uint64_t>(c.step_ms));
        auto comic = open();
        const int before = comic->alpha();
        // Brings the fade to 254 from wherever open() left it: from 2, 126 ticks add 252. This
        // works only for an even start.
        tick(127 - before / 2);
        EXPECT_EQ(comic->alpha(), 254);
        // A full step from 254 would give 256, so this one checks that the value stops at 255, and
        // the next that it stays there.
        tick();
        EXPECT_EQ(comic->alpha(), 255);
        tick();
        EXPECT_EQ(comic->alpha(), 255);
        if (c.move_steps) {
            for (int i = 0; i < 3; ++i)
                comic->on_next();
            ASSERT_EQ(comic->state(), Comic::k_moving);
            tick(c.move_steps - 1);
            EXPECT_EQ(comic->state(), Comic::k_moving);
            EXPECT_LT(comic->progress(), 1.0f);
            tick();
            EXPECT_EQ(comic->current_page(), 1u) << "the move ends on the 24th step";
            EXPECT_EQ(comic->state(), Comic::k_reading);
            // The new page begins its own fade from nothing; the full alpha of the page before is
            // not carried over.
            EXPECT_EQ(comic->alpha(), 0);
        }
        // The comic was built on the app's screens, so it is released before the app. The paths
        // and skin settings outlive the app object and are reset so that the next round's start()
        // reads its own configuration.
        comic.reset();
        m_app.reset();
        zorva::lumo::testing::reset_paths();
        zorva::lumo::testing::reset_skin_settings();
    }
}

TEST_F(ComicsScreenTest, NextDuringAMoveLandsThePageAndTheComicStaysUntilNextOnceMore) {
    start();
    auto comic = open();
    for (int i = 0; i < 3; ++i)
        comic->on_next();
    tick(5);
    EXPECT_GT(comic->progress(), 0.0f);
    // This press cuts the move short: the page changes at once, with no step in between.
    comic->on_next();
    EXPECT_EQ(comic->current_page(), 1u);
    EXPECT_EQ(comic->state(), Comic::k_reading);
    EXPECT_EQ(comic->text().text(), L"The end");
    tick(200);
    // The second page has a single caption, so one press starts its move. The 30 ticks after it
    // are more than the 24 a move takes.
    comic->on_next(); // the move
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_EQ(comic->state(), Comic::k_finished);
    EXPECT_FALSE(comic->text().visible());
    // Being in the finished state and having reported are two things: the state came with the end
    // of the last move, the report comes only with the next press.
    tick(100);
    EXPECT_EQ(m_finished, 0) << "it waits for next";
    EXPECT_FALSE(map_on_top());

    const auto finished = draw(*comic);
    EXPECT_TRUE(gui_test::write_look_picture("comics_finished.png", finished.data(), k_comic_width,
                                             k_comic_height));
    // The points are the centres of the two frames: 10 + 160 / 2 and 10 + 120 / 2 give (90, 70),
    // 200 + 80 / 2 and 10 + 60 / 2 give (240, 40).
    EXPECT_TRUE(near_colour(comic_pixel(finished, 90, 70), k_comic_first_colour))
        << "undarkened in its frame";
    EXPECT_TRUE(near_colour(comic_pixel(finished, 240, 40), k_comic_second_colour));
    EXPECT_EQ(comic_pixel(finished, 600, 400), 0u) << "black around";

    // Presses beside the button, Enter and Escape are nothing to the comic.
    comic->on_any_input();
    comic->on_forward();
    comic->on_back();
    EXPECT_EQ(m_finished, 0);
    // Both presses come before the next step, so the second one meets a comic that has already
    // reported but may still be on the stack.
    comic->on_next();
    comic->on_next();
    EXPECT_EQ(m_finished, 1) << "two ways out in one step";
    tick();
    EXPECT_TRUE(map_on_top());
    EXPECT_EQ(map_pops(), 0);
}

TEST_F(ComicsScreenTest, TheReadPageIsCentredWithItsFadeOverTheDarkenedFrames) {
    start();
    auto comic = open();
    // The page is drawn at its own 16 pixels, so it spans x 504 to 519, and x - 1 below is the
    // first pixel outside it.
    const int x = (k_comic_width - 16) / 2;
    tick(20);
    const int alpha = comic->alpha();
    ASSERT_LT(alpha, 255);
    const auto fading = draw(*comic);
    // Over black, fading only scales the colour: at an alpha of 42 the red would be 224 * 42 /
    // 255, about 36.
    const std::uint32_t red = (comic_pixel(fading, x + 8, k_comic_position_y + 8) >> 16) & 0xFF;
    EXPECT_NEAR(red, 0xE0 * alpha / 255, 2) << "the page's alpha";
    EXPECT_EQ(comic_pixel(fading, x - 1, k_comic_position_y + 8), 0u);
    EXPECT_EQ(comic_pixel(fading, x + 8, k_comic_position_y - 1), 0u);

    for (int i = 0; i < 3; ++i)
        comic->on_next();
    comic->on_next(); // lands at once
    // More than the 128 steps a fade from 0 to 255 needs, so the page's colour can be compared
    // undimmed.
    tick(200);
    const auto reading = draw(*comic);
    EXPECT_TRUE(gui_test::write_look_picture("comics_second_page.png", reading.data(),
                                             k_comic_width, k_comic_height));
    EXPECT_TRUE(
        near_colour(comic_pixel(reading, x + 8, k_comic_position_y + 8), k_comic_second_colour));
    // The first page now rests in its frame while the second is read. Its red falls from 224 to
    // 112 and its green from 32 to 16.
    const std::uint32_t framed = comic_pixel(reading, 90, 70);
    EXPECT_NEAR(static_cast<int>((framed >> 16) & 0xFF), 0xE0 / 2, 2) << "darkened by half";
    EXPECT_NEAR(static_cast<int>((framed >> 8) & 0xFF), 0x20 / 2, 2);
}

TEST_F(ComicsScreenTest, NoPagesOrTheSkipKeyEndTheComicAtItsPush) {
    start();
    auto empty = open("data/nowhere");
    EXPECT_TRUE(empty->pages().empty());
    // The report is already there after open(), before any tick, so a comic without pages needs no
    // press to leave.
    EXPECT_EQ(m_finished, 1);
    tick();
    EXPECT_TRUE(map_on_top());
    // The app is already running here, so the key is looked at when a comic opens and not just
    // once at the start.
    zorva::lumo::app_config().set<std::string>("debug/@skip_comics", "true");
    zorva::lumo::app_config().sync_values();
    auto skipped = open();
    EXPECT_EQ(skipped->state(), Comic::k_finished);
    EXPECT_EQ(m_finished, 2);
    tick();
    EXPECT_TRUE(map_on_top());
    EXPECT_EQ(map_pops(), 0);
}

// Without it a new game's opening comic would stop the start.
TEST_F(ComicsScreenTest, WithoutTheCharacterTimeCaptionsTypeAtItsDefaultAndSaySoOnce) {
    start(false);
    // The capture begins after start() and before open(), so that the one message counted is the
    // comic's own.
    zorva::testing::LogCapture log;
    auto comic = open();
    EXPECT_EQ(log.count("EXPECT: no char_appear_speed at menu/comics/text"), 1u) << log.text();
    comic->on_next();
    tick(5);
    // Typing starts anew with the caption that next brought up. Five ticks of 32 ms make 0.16 s,
    // and at 0.05 s a character that is 3.2, so three whole characters show.
    EXPECT_EQ(comic->text().visible_chars(), 3) << "0.16 s of \"upon\"";
}

TEST_F(ComicsScreenTest, AComicExistsWhenItsFirstFrameHasAPosition) {
    start();
    EXPECT_TRUE(gui::comics_exist("data/comic", "menu/comics/strip"));
    EXPECT_FALSE(gui::comics_exist("data/comic", "menu/comics/nowhere")) << "no fragment0";
    // The fragment is there with its dimensions, so this shows that the node alone is not enough.
    EXPECT_FALSE(gui::comics_exist("data/comic", "menu/comics/frameless")) << "no position";
}

// The demo's own opening comic, as a new game shows it: two pages with their captions, each
// framed in the final layout, the page being read centred at the skin's height, the next button
// captioned.
class OpeningComicTest : public gui_test::ScreenDataAppTest {};

TEST_F(OpeningComicTest, TheDemoComicHasTwoCaptionedPagesAndANextButton) {
    // No nodes are added or removed in this test, unlike in the fixture above, so what it checks
    // is the demo's own data.
    at_main_menu();
    ASSERT_TRUE(gui::comics_exist("data/Gui/Comics/start", "menu/comics/start"));
    auto comic =
        std::make_shared<Comic>(screens(), "data/Gui/Comics/start", "menu/comics/start", [] {});
    controller().push_screen(comic);
    step();
    ASSERT_EQ(comic->pages().size(), 2u);
    EXPECT_EQ(comic->pages()[0].captions.size(), 2u);
    EXPECT_EQ(comic->pages()[1].captions.size(), 1u);
    for (const Comic::Page& page : comic->pages()) {
        EXPECT_GT(page.frame.width(), 0);
        EXPECT_GT(page.frame.dimensions().height, 0);
        // A caption holding "menu/" would be a node's path shown in place of its text.
        for (const std::wstring& caption : page.captions)
            EXPECT_EQ(caption.find(L"menu/"), std::wstring::npos) << "a caption's text";
    }
    const auto& first = comic->pages()[0].frame;
    const auto& second = comic->pages()[1].frame;
    // Two boxes are apart if one ends before the other begins on either axis; frames that only
    // share an edge pass.
    EXPECT_TRUE(first.right <= second.left || second.right <= first.left ||
                first.bottom <= second.top || second.bottom <= first.top)
        << "the frames apart";
    EXPECT_EQ(comic->next_button().text(), L"Next");
    // At 2 a step the fade needs 128 steps, so 150 leave some over; the first caption must be
    // typed out in the same time.
    for (int i = 0; i < 150; ++i) {
        win::headless::advance_virtual_time_ms(screens().step_ms());
        step();
    }
    ASSERT_EQ(comic->alpha(), 255);
    EXPECT_GE(comic->text().visible_chars(), static_cast<int>(comic->text().text().size()))
        << "the first caption typed out";
    Lumo::MemoryImage frame;
    frame.Create(k_comic_width, k_comic_height);
    frame.clear();
    {
        Lumo::Graphics g(&frame);
        comic->on_screen_control_draw(g);
    }
    EXPECT_TRUE(gui_test::write_look_picture("comics_opening_first_page.png", frame.GetBits(),
                                             k_comic_width, k_comic_height));
    const Lumo::Image& page = *comic->pages()[0].image;
    const int x = (k_comic_width - page.get_width()) / 2;
    // The height comes from the skin and the size from the loaded picture, so the checks below
    // follow a change in either.
    const int y = zorva::lumo::skin_common().int_value("menu/comics", "position_y");
    const auto shown = [&frame](int px, int py) {
        return frame.GetBits()[static_cast<std::size_t>(py * k_comic_width + px)] & 0xFFFFFFu;
    };
    // The points above and below keep two pixels off the page's edge, so they test the placing
    // without depending on the exact border row.
    EXPECT_EQ(shown(x + page.get_width() / 2, y - 2), 0u) << "black above the page";
    EXPECT_NE(shown(x + page.get_width() / 2, y + page.get_height() / 2), 0u) << "the page";
    EXPECT_EQ(shown(x + page.get_width() / 2, y + page.get_height() + 2), 0u)
        << "black below the page, above the caption";
}

} // namespace
