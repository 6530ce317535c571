/*
 * Checks the game's cursor manager: reading descriptions from the skin, choosing the current one,
 * drawing it, and keeping the framework's cursor number and the system cursor's show count in
 * step. Each test writes its cursor nodes, calls init and then drives the manager. Drawing goes to
 * a recording image, whose calls are compared as text, or to a real picture in memory. The
 * application is replaced by one that counts cursor refreshes. Custom cursors change the system's
 * show count, so tests that turn them on turn them off again before they end.
 */
#include "framework/graphics/drawing/recording_image.h"
#include "lumo/gui/skin_fixture.h"
#include "zorva/log_count.h"

#include "Core/cursors/CursorManager.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "platform/win32/cursor.h"

#include "lumo/picture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using zorva::game::CursorData;
using zorva::game::CursorManager;
using Point = zorva::math::Point2<int>;

// Counts the framework's cursor refreshes, one per set_cursor.
class CursorApp : public lumo_test::TestApp {
public:
    // Replaces the base version, so a refresh is only counted here.
    void update_cursor() override { ++m_updates; }
    int m_updates = 0;
};

// ShowCursor's count now, left as it was.
int show_count() {
    // ShowCursor returns the count after its change. From 0, TRUE gives 1, less one is 0 again,
    // and the FALSE below takes the extra step back.
    const int count = win::ShowCursor(win::TRUE) - 1;
    win::ShowCursor(win::FALSE);
    return count;
}

class Cursors : public lumo_test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // The old application goes first: its destructor clears the application pointer.
        m_resources.reset();
        // Assigning the new application directly would build it first and destroy the old one
        // afterwards, and that destructor would clear the pointer to the new one.
        m_app.reset();
        m_app = std::make_unique<CursorApp>();
        m_resources = std::make_unique<zorva::lumo::ResourceManager>(m_app.get());
        language_skin();
        // Odd and unequal sides, so that a middle that is rounded wrongly or has its axes swapped
        // shows up.
        put_png("data/gui/cursors/arrow.png", 31, 21, 0xFF0000FF);
        put_png("data/gui/cursors/hand.png", 2, 2, 0xFF00FF00);
        put_png("data/gui/cursors/beam.png", 2, 2, 0xFFFF0000);
    }
    void TearDown() override {
        // The setting lives in the shared configuration and would otherwise carry over into the
        // next test.
        set_cursor_pos(false);
        SkinTest::TearDown();
    }
    // The cast is unchecked; it holds because SetUp put a CursorApp there.
    CursorApp& app() { return static_cast<CursorApp&>(*m_app); }

    void put_png(const std::string& relative, int width, int height, std::uint32_t colour) const {
        // Folders that already exist are no error, so several pictures can go into the same one.
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        auto image = ImageLib::Image::create(width, height);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[i] = colour;
        // In a helper this leaves only the helper: the test itself runs on, marked as failed.
        ASSERT_TRUE(ImageLib::write_png(native(relative), *image));
    }
    // The common skin with these cursor nodes under "menu/cursors", read.
    void put_cursors(const std::string& nodes) {
        // Replaces the whole common skin, so a test sees only the cursors it names.
        put("common_skin.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                               "<menu><cursors>" +
                                   nodes + "</cursors></menu>");
        common_skin();
    }
    // Pointer, hand and text, as a skin writes them.
    void put_three_cursors() {
        // The pointer has neither a number nor an offset and so covers both defaults: number 0 and
        // the middle of the picture.
        put_cursors("<cursor_0 id=\"pointer\" image_fname=\"arrow.png\"/>"
                    "<cursor_1 id=\"hand\" lumo_cursor=\"1\" image_fname=\"hand.png\""
                    " offset=\"3;4\"/>"
                    "<cursor_2 id=\"text\" lumo_cursor=\"3\" image_fname=\"beam.png\"/>");
    }
    static void set_cursor_pos(bool on) {
        zorva::lumo::app_config().set("debug/@cursor_pos", on);
        zorva::lumo::app_config().sync_values();
    }
    std::vector<std::string> expects() const { return zorva::testing::soft_checks(m_log); }
    // The picture blitted by draw_at, by its file.
    static std::string drawn_by(CursorManager& cursors, const Point& at) {
        // Nothing is painted; the target keeps each drawing call as a line of text.
        Lumo::testing::RecordingImage target(100, 100);
        Lumo::Graphics graphics(&target);
        cursors.draw_at(graphics, at);
        std::string calls;
        for (const std::string& call : target.take())
            calls += call + "\n";
        return calls;
    }

    zorva::testing::LogCapture m_log;
};

// The nodes are numbered from 0 and read in order, so a skin that begins with cursor_1 describes
// nothing, and the pointer is then reported as missing.
TEST_F(Cursors, WithoutAFirstNodeNothingIsLoaded) {
    put_cursors("<cursor_1 id=\"hand\" image_fname=\"hand.png\"/>");
    CursorManager cursors;
    cursors.init();
    EXPECT_TRUE(cursors.all_cursor_data().empty());
    EXPECT_EQ(cursors.current_id(), "");
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"EXPECT: Не найдено описание курсора с id = pointer"}));
}

// Reading stops at the first missing number: cursor_2 is not seen, and a gap is not reported.
TEST_F(Cursors, AGapEndsTheDescriptions) {
    put_cursors("<cursor_0 id=\"pointer\" image_fname=\"arrow.png\"/>"
                "<cursor_2 id=\"text\" image_fname=\"beam.png\"/>");
    CursorManager cursors;
    cursors.init();
    ASSERT_EQ(cursors.all_cursor_data().size(), 1u);
    EXPECT_EQ(cursors.current_id(), "pointer");
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

TEST_F(Cursors, TheHotSpotIsTheOffsetOrTheImagesMiddle) {
    put_three_cursors();
    CursorManager cursors;
    cursors.init();
    const auto all = cursors.all_cursor_data();
    // In id order.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->id, "hand");
    EXPECT_EQ(all[1]->id, "pointer");
    EXPECT_EQ(all[2]->id, "text");
    EXPECT_EQ(all[0]->offset, Point(3, 4));
    // Whole-number halves: 31 / 2 = 15 and 21 / 2 = 10.
    EXPECT_EQ(all[1]->offset, Point(15, 10)); // 31 × 21
    EXPECT_EQ(all[2]->offset, Point(1, 1));
    EXPECT_EQ(all[0]->lumo_cursor, 1);
    EXPECT_EQ(all[1]->lumo_cursor, 0);
}

TEST_F(Cursors, ADescriptionWithoutItsPictureIsReportedAndKept) {
    put_cursors("<cursor_0 id=\"pointer\" image_fname=\"arrow.png\"/>"
                "<cursor_1 id=\"candle\" image_fname=\"missing.png\"/>");
    CursorManager cursors;
    cursors.init();
    const auto all = cursors.all_cursor_data();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->id, "candle");
    // Without a picture there is no middle to take, so the hot spot stays at the origin.
    EXPECT_EQ(all[0]->offset, Point(0, 0));
    EXPECT_EQ(expects(), (std::vector<std::string>{
                             "EXPECT: Не загрузились ресурсы для курсора: id = candle"}));
}

// What the screen system asks before it hides the system cursor for the game's own.
TEST_F(Cursors, OnlyACurrentDescriptionWithItsPictureCanBeDrawn) {
    CursorManager cursors;
    EXPECT_FALSE(cursors.can_draw()) << "nothing read yet";
    put_cursors("<cursor_0 id=\"pointer\" image_fname=\"arrow.png\"/>"
                "<cursor_1 id=\"candle\" image_fname=\"missing.png\"/>");
    cursors.init();
    EXPECT_TRUE(cursors.can_draw());
    // The description is kept although its picture is missing, so it can still become the current
    // one.
    cursors.set_cursor("candle");
    EXPECT_FALSE(cursors.can_draw()) << "its picture did not load";
    cursors.set_cursor("pointer");
    EXPECT_TRUE(cursors.can_draw());
}

// Each set_cursor of the application costs a refresh, so the manager compares the numbers first.
// Over the whole test 0 becomes 1 and then 3, which makes two refreshes.
TEST_F(Cursors, WithCustomCursorsOffTheFrameworkIsSetOnlyWhenItsNumberDiffers) {
    put_three_cursors();
    CursorManager cursors;
    cursors.init(); // the pointer, 0: the framework's number already
    EXPECT_EQ(app().m_updates, 0);
    cursors.set_cursor("hand");
    EXPECT_EQ(app().get_cursor(), 1);
    EXPECT_EQ(app().m_updates, 1);
    cursors.set_cursor("hand");
    EXPECT_EQ(app().m_updates, 1);
    // An unknown id changes nothing.
    cursors.set_cursor("candle");
    EXPECT_EQ(cursors.current_id(), "hand");
    // The 3 is the framework's number, not a place in the skin, which has only nodes 0 to 2.
    cursors.set_cursor_by_index(3);
    EXPECT_EQ(cursors.current_id(), "text");
    EXPECT_EQ(app().get_cursor(), 3);
    EXPECT_EQ(app().m_updates, 2);
    // With custom cursors on the framework is left alone.
    cursors.set_custom(true);
    cursors.set_cursor("pointer");
    EXPECT_EQ(cursors.current_id(), "pointer");
    EXPECT_EQ(app().m_updates, 2);
    // Gives back the step of the show count that set_custom(true) took.
    cursors.set_custom(false);
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"EXPECT: Не найдено описание курсора с id = candle"}));
}

// The position drawn is the point less the hot spot. At 50,50 the hand with 3;4 lands on 47,46,
// the text with 1;1 on 49,49 and the arrow with 15;10 on 35,40.
TEST_F(Cursors, TheFrameworksNumberChoosesTheDescriptionDrawn) {
    put_three_cursors();
    CursorManager cursors;
    cursors.init();
    cursors.set_custom(true);
    cursors.set_cursor("text");
    struct Case {
        int number;
        const char* drawn;
        std::vector<std::string> expects;
    };
    const Case cases[] = {
        // Over a button: the hand whatever the current id.
        {1, "blit data/gui/cursors/hand.png at 47,46 ", {}},
        // No system cursor: the current one.
        {11, "blit data/gui/cursors/beam.png at 49,49 ", {}},
        {0, "blit data/gui/cursors/beam.png at 49,49 ", {}},
        // A number without a picture of its own: the pointer.
        {7, "blit data/gui/cursors/arrow.png at 35,40 ", {"EXPECT: false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        zorva::testing::LogCapture log;
        // Set on the application and not through the manager, so the manager's current id stays
        // "text" in every row.
        app().set_cursor(c.number);
        const std::string drawn = drawn_by(cursors, {50, 50});
        // A search from the end that may only match at position 0, in other words "starts with";
        // the rest of the recorded line is left open.
        EXPECT_EQ(drawn.rfind(c.drawn, 0), 0u) << drawn;
        EXPECT_EQ(zorva::testing::soft_checks(log), c.expects);
    }
    cursors.set_custom(false);
}

TEST_F(Cursors, ACurrentIdWithoutDescriptionIsReportedWhenDrawn) {
    put_cursors("<cursor_0 id=\"pointer\" image_fname=\"arrow.png\"/>");
    CursorManager cursors;
    cursors.init();
    app().set_cursor(1); // "hand" has no description
    // Custom cursors are not turned on here: draw_at draws regardless, while draw checks for them.
    EXPECT_EQ(drawn_by(cursors, {50, 50}).rfind("blit data/gui/cursors/arrow.png", 0), 0u);
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"EXPECT: Нет CursorData для cursor_id = \"hand\""}));
}

// The system cursor should be shown only while the manager is visible and custom cursors are off.
// The count moves by one when that condition changes and not on every call, so it never drifts,
// whatever the order of calls.
TEST_F(Cursors, ShowingAndHidingPairTheSystemCursorsCount) {
    put_three_cursors();
    CursorManager cursors;
    cursors.init();
    // The count is shared state and need not begin at 0, so the checks compare with this value.
    const int start = show_count();
    cursors.hide();
    EXPECT_FALSE(cursors.is_visible());
    EXPECT_EQ(show_count(), start - 1);
    cursors.show();
    cursors.show();
    EXPECT_TRUE(cursors.is_visible());
    EXPECT_EQ(show_count(), start);
    // The game draws its own: the system cursor goes while visible.
    cursors.set_custom(true);
    EXPECT_EQ(show_count(), start - 1);
    cursors.set_custom(true);
    // With custom cursors on, the system cursor is already gone, so hiding and showing leave the
    // count alone.
    cursors.hide();
    cursors.show();
    cursors.hide();
    cursors.hide();
    EXPECT_EQ(show_count(), start - 1);
    // Back while hidden: nothing to show.
    cursors.set_custom(false);
    EXPECT_EQ(show_count(), start - 1);
    cursors.show();
    EXPECT_EQ(show_count(), start);
    // One line from the second show in a row and one from the second hide; repeating
    // set_custom(true) is not reported.
    EXPECT_EQ(expects(), (std::vector<std::string>{"EXPECT: !m.visible", "EXPECT: m.visible"}));
}

TEST_F(Cursors, TheOverlayDrawsTheCursorWithItsAlphaAndTheDebugCross) {
    put_three_cursors();
    CursorManager cursors;
    cursors.init();
    // Sets the place that draw uses later; draw itself takes no position.
    cursors.update(0.032f, {40, 30});
    Lumo::testing::RecordingImage target(100, 100);
    Lumo::Graphics graphics(&target);

    // Custom cursors off: nothing of the game's.
    cursors.draw(graphics);
    EXPECT_TRUE(target.take().empty());

    cursors.set_custom(true);
    cursors.set_alpha(128);
    set_cursor_pos(true);
    cursors.draw(graphics);
    const std::vector<std::string> calls = target.take();
    ASSERT_EQ(calls.size(), 3u);
    // The point 40,30 less the arrow's hot spot 15,10.
    EXPECT_EQ(calls[0].rfind("blit data/gui/cursors/arrow.png at 25,20 ", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find(" c255.255.255.128 "), std::string::npos) << calls[0];
    // The cross reaches five pixels each way: x from 35 to 45 here, y from 25 to 35 in the next
    // line.
    EXPECT_EQ(calls[1].rfind("line 35,30,45,30 c0.0.0.255", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2].rfind("line 40,25,40,35 c0.0.0.255", 0), 0u) << calls[2];
    // Index 1 is the pointer, as the list is in id order. The alpha ends up in the colour of its
    // drawer.
    EXPECT_EQ(cursors.all_cursor_data()[1]->drawer.color(), Lumo::Color(255, 255, 255, 128));
    EXPECT_EQ(cursors.alpha(), 128);

    // Hidden: only the cross.
    cursors.hide();
    cursors.draw(graphics);
    // take() also empties the record: these are the two lines of the cross, not added to the three
    // calls before.
    EXPECT_EQ(target.take().size(), 2u);
    // Shown again before custom cursors go off, because turning them off while hidden would leave
    // the count one too low.
    cursors.show();
    cursors.set_custom(false);
}

TEST_F(Cursors, AFrameWithTheCursorAndItsCross) {
    put_cursors("<cursor_0 id=\"pointer\" image_fname=\"hand.png\" offset=\"0;0\"/>");
    // Replaces the 2 × 2 picture of SetUp before init loads it. With the hot spot at 0;0 it covers
    // 20 to 27 on both axes.
    put_png("data/gui/cursors/hand.png", 8, 8, 0xFFCC2020);
    CursorManager cursors;
    cursors.init();
    cursors.set_custom(true);
    set_cursor_pos(true);
    cursors.update(0.0f, {20, 20});

    Lumo::MemoryImage frame;
    frame.Create(40, 40);
    std::uint32_t* bits = frame.GetBits();
    std::fill(bits, bits + 40 * 40, 0xFFFFFFFFu);
    // The pixels were written past the image's own drawing calls, so it has to be told.
    frame.bits_changed();
    {
        // The block ends the Graphics before the pixels are read.
        Lumo::Graphics graphics(&frame);
        cursors.draw(graphics);
    }
    cursors.set_custom(false);
    auto at = [&](int x, int y) { return frame.GetBits()[y * 40 + x]; };
    EXPECT_EQ(at(10, 10), 0xFFFFFFFFu); // the background
    // The cursor's picture from its hot spot on; a blend may lose a step.
    EXPECT_TRUE(lumo_test::near_pixel(at(26, 26), 0xFFCC2020u, 1)) << std::hex << at(26, 26);
    EXPECT_EQ(at(15, 20), 0xFF000000u); // the cross's left arm
    EXPECT_EQ(at(20, 15), 0xFF000000u); // its upper arm
    // Black where the picture lies too, so the cross is drawn after the cursor.
    EXPECT_EQ(at(24, 20), 0xFF000000u); // over the picture
    EXPECT_EQ(at(14, 20), 0xFFFFFFFFu); // five pixels each way
    EXPECT_TRUE(lumo_test::write_picture("cursor_with_cross.png", frame));
}

TEST_F(Cursors, WithoutAnApplicationTheFrameworksNumberIsTheArrow) {
    put_three_cursors();
    CursorManager cursors;
    cursors.init();
    Lumo::LumoAppBase* const app = Lumo::g_app;
    Lumo::g_app = nullptr;
    zorva::testing::LogCapture log;
    cursors.set_cursor("hand");
    const std::string drawn = drawn_by(cursors, {50, 50});
    // Put back before the checks, as the fixture's application is still alive and is torn down
    // later.
    Lumo::g_app = app;
    EXPECT_EQ(cursors.current_id(), "hand");
    // With no application the number counts as 0, so the current id decides: the hand, at 50,50
    // less 3;4.
    EXPECT_EQ(drawn.rfind("blit data/gui/cursors/hand.png at 47,46 ", 0), 0u) << drawn;
    // The whole log is compared: the two calls together may leave these two lines and nothing
    // else.
    EXPECT_EQ(log.messages(), "EXPECT: g_app\nEXPECT: g_app\n");
}

} // namespace
