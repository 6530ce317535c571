// The diary over the demo at its main menu: the chapter buttons up to the first missing one,
// the highest chapter with records chosen, pages filled forward and backward by what fits the
// page's box, a record taller than the page alone on its page, the page buttons, and the back
// button closing only the idle top screen.
#include "gui/menus/menus_fixture.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "gui/menus/DiaryScreen.h"
#include "gui/screens/push_screen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/properties/LumoPropertyManager.h"
#include "lumo/properties/property_managers.h"
#include "lumo/quests/DiaryRecord.h"
#include "platform/ddraw/desktop.h"
#include "zorva/properties/Properties.h"
#include "zorva/properties/Property.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace core = zorva::game::core;

// Chapters 0, 1 and 3: the missing chapter 2 ends the row.
const char k_diary_places[] = R"(
  <DiaryScreen dimensions="1024; 768" position="0; 0">
    <back position="10; 700"/><next_page position="200; 700"/><prev_page position="400; 700"/>
    <chapter_0_button position="10; 10"/><chapter_1_button position="200; 10"/>
    <chapter_3_button position="400; 10"/>
    <page_text position="100; 100" dimensions="600; 500"
               font="menu/confirm-close-game/title/font" color="250; 250; 250"/>
  </DiaryScreen>
)";
const char k_diary_looks[] = R"(
  <DiaryScreen>
    <back type="default" text_path="cancel"/><next_page type="default" text_path="ok"/>
    <prev_page type="default" text_path="ok"/><chapter_0_button type="default" text_path="ok"/>
    <chapter_1_button type="default" text_path="ok"/>
    <chapter_3_button type="default" text_path="ok"/>
  </DiaryScreen>
)";

class DiaryScreenTest : public gui_test::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        add_first_to_properties(k_diary_places);
        add_to_skin(k_diary_looks);
        start();
        zorva::game::current_campaign_player()->new_campaign(session().campaign());
    }
    // Records "diary/<chapter>/<i>" of the chapter; a text missing from the language file reads
    // as its path.
    static void add_records(int chapter, int count) {
        core::CampaignProgressBase& progress = *zorva::game::current_campaign_player()->progress();
        for (int i = 0; i < count; ++i)
            progress.add_diary_record(zorva::lumo::quests::DiaryRecord(
                "diary/" + std::to_string(chapter) + "/" + std::to_string(i), chapter));
    }
    // The page box's height, as the layout tool would edit it.
    static void set_page_height(int height) {
        zorva::lumo::property_manager(false)
            ->find_properties("menu/DiaryScreen/page_text")
            ->find_property("dimensions")
            ->set_value("600; " + std::to_string(height));
    }
};

// The page as [first, end) and both page buttons.
struct DiaryPage {
    int first, end;
    bool next, prev;
    bool operator==(const DiaryPage&) const = default;
};
DiaryPage page_of(const gui::DiaryScreen& diary) {
    return {diary.first(), diary.end(), diary.next_page_button().enabled(),
            diary.prev_page_button().enabled()};
}
std::ostream& operator<<(std::ostream& out, const DiaryPage& page) {
    return out << "[" << page.first << ", " << page.end << ") next " << page.next << " prev "
               << page.prev;
}

TEST_F(DiaryScreenTest, TheHighestChapterWithRecordsOpensAndTheRowEndsAtAGap) {
    add_records(0, 2);
    add_records(1, 1);
    add_records(3, 4); // beyond the gap: no button
    const auto diary = opened<gui::DiaryScreen>();
    ASSERT_EQ(diary->chapter_buttons().size(), 2u);
    EXPECT_TRUE(diary->chapter_buttons()[0]->enabled());
    EXPECT_TRUE(diary->chapter_buttons()[1]->enabled());
    EXPECT_EQ(diary->chapter(), 1);
    EXPECT_EQ(diary->page_text(), L"diary/1/0");
    // Everything fits: the records after blank lines, no page buttons.
    click_on(*diary->chapter_buttons()[0]);
    EXPECT_EQ(diary->chapter(), 0);
    EXPECT_EQ(diary->page_text(), L"diary/0/0\n\ndiary/0/1");
    EXPECT_EQ(page_of(*diary), (DiaryPage{0, 2, false, false}));

    // The page is drawn in its box, in the page's light colour over the dark menu.
    m_app->draw_dirty();
    const win::PresentedFrame frame = win::presented_frame();
    EXPECT_TRUE(gui_test::write_look_picture("diary_page.png", frame.pixels.data(), frame.width,
                                             frame.height));
    const auto light_in = [&frame](int x0, int y0, int x1, int y1) {
        int light = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
                light += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
            }
        return light;
    };
    EXPECT_GT(light_in(100, 100, 300, 125), 30) << "the first record";
    EXPECT_GT(light_in(100, 135, 300, 165), 30) << "the second, after a blank line";
    EXPECT_EQ(light_in(100, 170, 700, 240), 0) << "nothing below them";
}

TEST_F(DiaryScreenTest, PagesFillForwardAndBackwardAsFarAsTheyFit) {
    struct Case {
        const char* what;
        int records;
        int page_height;
    } const cases[] = {
        {"more than a page", 40, 200},
        // Each record alone is taller than the page: one per page, and paging still ends.
        {"records taller than the page", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zorva::game::current_campaign_player()->new_campaign(session().campaign());
        add_records(0, c.records);
        set_page_height(c.page_height);
        const auto diary = opened<gui::DiaryScreen>();
        // It opens on the page of the newest record.
        DiaryPage page = page_of(*diary);
        EXPECT_EQ(page.end, c.records);
        EXPECT_GT(page.first, 0);
        EXPECT_FALSE(page.next);
        EXPECT_TRUE(page.prev);
        // Back page by page, each ending where the later one began, at least one record each.
        std::vector<DiaryPage> backward = {page};
        for (int guard = 0; guard < c.records && page_of(*diary).prev; ++guard) {
            const int later_first = diary->first();
            click_on(diary->prev_page_button());
            page = page_of(*diary);
            EXPECT_EQ(page.end, later_first);
            EXPECT_LT(page.first, page.end);
            EXPECT_TRUE(page.next);
            backward.push_back(page);
        }
        EXPECT_EQ(page.first, 0);
        EXPECT_FALSE(page.prev);
        EXPECT_GE(backward.size(), 2u);
        if (c.page_height == 4) {
            EXPECT_EQ(backward.size(), 3u) << "one record a page";
            EXPECT_EQ(diary->page_text(), L"diary/0/0");
        }
        // And forward again to the newest record.
        for (int guard = 0; guard < c.records && page_of(*diary).next; ++guard) {
            const int earlier_end = diary->end();
            click_on(diary->next_page_button());
            EXPECT_EQ(diary->first(), earlier_end);
            EXPECT_LT(diary->first(), diary->end());
        }
        EXPECT_EQ(page_of(*diary), (DiaryPage{diary->first(), c.records, false, true}));
        diary->on_back();
        settle();
        set_page_height(500);
    }
}

TEST_F(DiaryScreenTest, WithoutRecordsEveryChapterIsOffAndThePageEmpty) {
    const auto diary = opened<gui::DiaryScreen>();
    ASSERT_EQ(diary->chapter_buttons().size(), 2u);
    for (const auto& button : diary->chapter_buttons())
        EXPECT_FALSE(button->enabled());
    EXPECT_EQ(diary->chapter(), 0);
    EXPECT_EQ(diary->page_text(), L"");
    EXPECT_EQ(page_of(*diary), (DiaryPage{0, 0, false, false}));
    // A range outside the chapter changes nothing.
    diary->show_records(0, 1);
    EXPECT_EQ(page_of(*diary), (DiaryPage{0, 0, false, false}));
}

TEST_F(DiaryScreenTest, BackClosesTheDiaryOnlyWhenItIsTheIdleTopScreen) {
    add_records(0, 1);
    const auto diary = opened<gui::DiaryScreen>();
    ASSERT_EQ(screens().top_screen(), diary.get());
    // A command still queued: the diary stays.
    auto above = std::make_shared<gui::DiaryScreen>(screens());
    gui::push_modal_screen(above);
    diary->on_back();
    settle();
    EXPECT_EQ(screens().top_screen(), above.get());
    click_on(above->back_button());
    settle();
    EXPECT_EQ(screens().top_screen(), diary.get());
    click_on(diary->back_button());
    settle();
    EXPECT_NE(screens().top_screen(), diary.get());
}

} // namespace
