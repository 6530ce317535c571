// The trophy room over the small shop: view mode from the main menu's button, the bought
// trophies drawn by their depths with the hovered trophy's preview placed by its depth and
// announced every drawn frame, "/done" before the last level, the menu button's pause, and the
// main menu staying up when the room's skin data raises.
#include "gui/menus/trophy_room_fixture.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/progress/LevelInfo.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "logic/actions/action_kinds.h"
#include "lumo/controls/Control.h"
#include "lumo/controls/ImageTextPushButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace core = zorva::game::core;
namespace logic = zorva::game::logic;

// Each test seeds purchases, progress or skin text, starts the room's data, and then reaches the
// room by clicking the main menu or by pushing it directly. What follows is read back from the
// buttons' states, the top of the screen stack and sampled pixels. Edits to the data files come
// before the start, which reads them; trophies and completed levels are set after it but before
// the room is pushed, so that its activation sees them. Two further fixtures patch the common
// skin, one to vary the shop and one to make the room the campaign's hub.
class TrophyRoomScreenTest : public gui_test::TrophyRoomTest {
protected:
    // Calls the room's own draw handler on a blank image, with no window involved. Each call
    // counts as one drawn frame for the room, so a hovered trophy is announced again by it.
    static std::unique_ptr<Lumo::MemoryImage> drawn(Room& room) {
        auto image = std::make_unique<Lumo::MemoryImage>();
        image->Create(1024, 768);
        image->clear();
        Lumo::Graphics g(image.get());
        room.on_screen_control_draw(g);
        return image;
    }
    // Rows are 1024 pixels long, as in drawn(), so (455, 355) is read at index 355 * 1024 + 455 =
    // 363975. The alpha is forced to opaque, so whatever blending left there does not affect the
    // comparison.
    static std::uint32_t pixel(Lumo::MemoryImage& image, int x, int y) {
        return image.GetBits()[y * 1024 + x] | 0xFF000000u;
    }
    static std::uint32_t colour_of(const char* fname) {
        for (const gui_test::ShopTrophy& trophy : gui_test::k_shop_trophies)
            if (std::string(trophy.fname) == fname)
                return trophy.colour;
        // An unknown name gives 0, which has no alpha, while each value from pixel() is opaque.
        return 0;
    }
};

TEST_F(TrophyRoomScreenTest, TheMainMenuOpensTheRoomInViewMode) {
    start_room_data();
    // A key reads chapter, slot, trophy: this is the vase in slot 0, and the next one is the clock
    // in slot 1. The free trophy is not seeded, so the third renderer counted below comes from the
    // room's activation.
    player()->add_trophy({0, 0, 1});
    player()->add_trophy({0, 1, 0});
    auto* menu = dynamic_cast<gui::MainMenuScreen*>(screens().top_screen());
    ASSERT_NE(menu, nullptr);
    // A button without height could not be hit, so this separates a skin problem from a click that
    // leads nowhere.
    ASSERT_GT(menu->trophy_room_button().dimensions().height, 0);
    click_on(menu->trophy_room_button());
    settle();
    auto* room = dynamic_cast<Room*>(screens().top_screen());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->mode(), Room::k_view_mode);
    EXPECT_TRUE(room->back_button().visible());
    EXPECT_FALSE(room->play_button().visible());
    EXPECT_FALSE(room->menu_button().visible());
    EXPECT_FALSE(room->toggle_button().enabled());
    EXPECT_TRUE(room->toggle_button().visible()) << "disabled, yet shown";
    EXPECT_EQ(room->buy_interface().state(), Shop::k_hidden);
    // The free trophy and the two bought ones, each at its place.
    ASSERT_EQ(room->renderers().size(), 3u);
    // The first three points each lie on one trophy only. The fourth lies where the free trophy
    // and the vase overlap, so it alone tells the drawing order: the greater depth is drawn on
    // top.
    const auto image = drawn(*room);
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 455, 355), colour_of("vase"));
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 720, 320), colour_of("clock"));
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 410, 310), colour_of("free"));
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 435, 335), colour_of("free"))
        << "the deeper one over the vase";
    // A click buys nothing in view mode; back closes the room.
    click_at(120, 160);
    // Over a shown shop this point lies on the first slot and opens the purchase dialog. Settling
    // gives such a dialog the time to appear before the room is checked to be still on top.
    settle();
    EXPECT_EQ(screens().top_screen(), room);
    click_on(room->back_button());
    settle();
    EXPECT_EQ(screens().top_screen(), menu);
}

TEST_F(TrophyRoomScreenTest, ThePreviewIsDrawnByItsDepthAndAnnouncedEveryFrame) {
    start_room_data();
    player()->add_trophy({0, 0, 1});
    const auto room = pushed_room(Room::k_play_mode);
    Shop& shop = room->buy_interface();
    // The activation took trophy 0 and the vase, trophy 1, was added above, so the first unbought
    // one is index 2.
    ASSERT_EQ(shop.slots()[0]->current_item(), 2) << "the lamp on show";
    auto image = drawn(*room);
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 450, 350), colour_of("vase"));
    int hovered = 0;
    listen(logic::k_trophy_hovered, [&](logic::GameAction&) { ++hovered; });
    // The pointer moves through the window and the step lets the room take up the new hover point.
    // Without both, the frames below would have nothing to preview.
    win::testing::ScriptedInput(m_app->m_hwnd).move(120, 160);
    run_one_step();
    ASSERT_TRUE(shop.item_at(room->hover_point()));
    // Announcements made while the pointer moved do not count. From here the two calls of drawn()
    // alone must give 2; the first one's image is thrown away.
    hovered = 0;
    drawn(*room);
    image = drawn(*room);
    EXPECT_EQ(hovered, 2) << "once per drawn frame";
    // Over the vase (depth 3), under the free trophy (depth 5).
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 450, 350), colour_of("lamp_a"));
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 435, 335), colour_of("free"));
    // This point of the vase lies outside the preview and keeps its colour, so the change at (450,
    // 350) comes from the lamp's own picture and not from a redrawn room.
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 455, 325), colour_of("vase"));
    // The panel is inside the screen and shows the icon of the trophy on show.
    EXPECT_PRED2(gui_test::near_colour, pixel(*image, 120, 160), colour_of("lamp_a"));
}

TEST_F(TrophyRoomScreenTest, DoneTakesThePlayButtonsPlaceBeforeTheLastLevel) {
    start_room_data();
    core::CampaignBase& campaign = *session().campaign();
    const std::vector<zorva::BasicStrDup> levels = campaign.level_ids();
    ASSERT_GT(levels.size(), 1u);
    // Leaves exactly the last level open: of three levels, 0 and 1 are completed. Adding to i
    // instead of subtracting from the unsigned size also keeps the bound from wrapping at zero.
    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
        progress().level_info(levels[i]).complete = true;
    const auto room = pushed_room(Room::k_play_mode);
    EXPECT_EQ(room->completed_levels_count(), static_cast<int>(levels.size()) - 1);
    EXPECT_TRUE(room->done_button().visible());
    EXPECT_FALSE(room->play_button().visible());
    // The second room sees the same progress, so the mode is the only difference between the two
    // results.
    const auto view = pushed_room(Room::k_view_mode);
    EXPECT_FALSE(view->done_button().visible()) << "only in play mode";
}

TEST_F(TrophyRoomScreenTest, AMissingPriceFontLeavesTheMenuUp) {
    // The shop is read without its price font.
    const std::string resources = (program() / "data/resources.xml").string();
    std::string text = m_sandbox->read_file(resources);
    const std::size_t at = text.find(gui_test::k_price_font);
    ASSERT_NE(at, std::string::npos);
    // Only the first occurrence goes, and it has to go before the start, which reads the file.
    text.erase(at, std::string(gui_test::k_price_font).size());
    m_sandbox->write_file(resources, text);
    start_room_data();
    auto* menu = dynamic_cast<gui::MainMenuScreen*>(screens().top_screen());
    ASSERT_NE(menu, nullptr);
    // Building the room directly shows that the constructor itself throws. The click afterwards
    // takes the same path through the menu, which has to absorb the exception and stay on top.
    EXPECT_THROW(Room(screens(), Room::k_view_mode, false), std::exception);
    click_on(menu->trophy_room_button());
    settle();
    EXPECT_EQ(screens().top_screen(), menu);
}

} // namespace

namespace {

namespace gui = zorva::game::gui;

// A change of the fixture's common skin and what the shop makes of it.
struct SkinVariant {
    const char* what;
    // Has to occur in the common skin word for word; the first occurrence is replaced, and an
    // empty replacement removes it.
    const char* from;
    const char* to;
    // From here to the chapter the fields are expected results, not settings; only the texts and
    // the picture flag change the data.
    bool hideable;
    int hidden_x;
    // The chapter the shop is expected to be built for, with -1 for a shop without chapter.
    int chapter;
    // When false, the panel's picture file is deleted before the start, so its width cannot be
    // used for the hidden place.
    bool panel_picture = true;
};

// Runs the same checks once per changed skin. The change has to be made before the start, so the
// fixture offers the replacement and leaves starting to the test.
class TrophyRoomVariantsTest : public gui_test::TrophyRoomTest,
                               public ::testing::WithParamInterface<SkinVariant> {
protected:
    // The fixture's common skin with one text replaced, before the start.
    void replace_in_common_skin(const std::string& from, const std::string& to) const {
        const std::string file = (program() / "data/common_skin.xml").string();
        std::string text = m_sandbox->read_file(file);
        const std::size_t at = text.find(from);
        // The assertion leaves this helper and not the calling test, and the file is then not
        // written.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        m_sandbox->write_file(file, text);
    }
};

TEST_P(TrophyRoomVariantsTest, TheHiddenPlaceAndTheShopFollowTheSkin) {
    const SkinVariant& row = GetParam();
    replace_in_common_skin(row.from, row.to);
    if (!row.panel_picture)
        std::filesystem::remove(program() / "data/Gui/trophy/buy_interface.png");
    start_room_data();
    const auto room = pushed_room(Room::k_play_mode);
    Shop& shop = room->buy_interface();
    EXPECT_EQ(shop.hideable(), row.hideable);
    // A given hidden x is used as it is, here -300. Without one the shop moves left by its
    // picture's width, 260, or by the screen's 1024 when there is no picture. A shop that cannot
    // hide expects 0.
    EXPECT_EQ(shop.hidden_position().x, row.hidden_x);
    EXPECT_EQ(shop.built_chapter(), row.chapter);
    EXPECT_EQ(room->toggle_button().enabled(), row.hideable);
    EXPECT_TRUE(room->toggle_button().visible());
    EXPECT_EQ(shop.state(), Shop::k_shown);
    // The shop without chapter has the single slot written by the last row, and its trophy's key
    // carries the -1 as its chapter.
    if (row.chapter < 0) {
        ASSERT_EQ(shop.slots().size(), 1u);
        EXPECT_EQ(shop.slots()[0]->trophies()[0].key, (zorva::game::core::TrophyKey{-1, 0, 0}));
    }
}

// The first two rows make the same text change and differ only in the picture file. The last row
// takes the background from chapter 0 and puts a slot outside any chapter, while the hidden x
// stays at -300.
INSTANTIATE_TEST_SUITE_P(
    Skins, TrophyRoomVariantsTest,
    ::testing::Values(
        SkinVariant{"no hidden x and no panel picture: a screen's width to the left",
                    " position_hide_x=\"-300\"", "", true, -1024, 0, false},
        SkinVariant{"no hidden x: the panel picture's width to the left",
                    " position_hide_x=\"-300\"", "", true, -260, 0},
        SkinVariant{"not hideable: the toggle disabled yet shown", " position_hide_x=\"-300\"",
                    " hideable=\"false\"", false, 0, 0},
        SkinVariant{"a chapter without its own background: the shop without chapter",
                    "<chapter0 background=\"data/gui/trophy/room\">",
                    "<items_sell><slot0 pos=\"20; 100\" size=\"200; 120\"><trophy0 fname=\"vase\" "
                    "price=\"30\" pos=\"420; 320\" depth=\"3\"/></slot0></items_sell><chapter0>",
                    true, -300, -1}));

TEST_F(TrophyRoomScreenTest, TheDevelopersLevelButtonsNeedNoPlayHeight) {
    // A play button of no size, as the main menu's unused buttons are.
    const std::string skin = (program() / "data/skin_en.xml").string();
    std::string text = m_sandbox->read_file(skin);
    // The line break and the indentation belong to the searched text, so a reformatted skin file
    // stops the test at the assertion below.
    const std::string play = "<trophy-room>\n    <play type=\"default\" text_path=\"play\"/>";
    const std::size_t at = text.find(play);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, play.size(), "<trophy-room>\n    <play dimensions=\"0; 0\"/>");
    m_sandbox->write_file(skin, text);
    const std::string places = (program() / "data/properties_en.xml").string();
    text = m_sandbox->read_file(places);
    const std::string place = "<play position=\"800; 700\"/>";
    const std::size_t place_at = text.find(place);
    ASSERT_NE(place_at, std::string::npos);
    text.replace(place_at, place.size(), "<play position=\"800; 700\" dimensions=\"0; 0\"/>");
    m_sandbox->write_file(places, text);
    start_room_data();
    {
        // Proves that both edits took effect before the room is looked at. The inner scope
        // destroys the button and then its parent before the room is pushed.
        zorva::lumo::Control parent;
        const zorva::lumo::ImageTextPushButton button(&parent, "menu/trophy-room/play");
        ASSERT_EQ(button.dimensions().height, 0);
    }
    // The setting is on only while the room is being made; the buttons created then are still
    // there after it is turned off.
    set_config("debug/@buttons_for_all_levels", "true");
    const auto room = pushed_room(Room::k_play_mode);
    set_config("debug/@buttons_for_all_levels", "false");
    // One button for the demo's one game level, in the column at x 200.
    const auto& buttons = room->level_buttons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->position(), (zorva::math::Point2<int>(200, 0)));
    EXPECT_EQ(buttons[0]->text(), L"demo01");
}

TEST_F(TrophyRoomScreenTest, TheMenuButtonPausesAndItsExitClosesTheRoom) {
    start_room_data();
    const auto room = pushed_room(Room::k_play_mode);
    ASSERT_TRUE(room->menu_button().visible());
    click_on(room->menu_button());
    settle();
    auto* pause = dynamic_cast<gui::GameBreakScreen*>(screens().top_screen());
    ASSERT_NE(pause, nullptr);
    click_on(pause->exit_button());
    settle();
    // The test's own handle keeps the room alive after it has left the stack, so it can still be
    // asked.
    EXPECT_TRUE(room->is_popped());
    EXPECT_NE(dynamic_cast<gui::MainMenuScreen*>(screens().top_screen()), nullptr);
}

// The common skin turning the map off makes the room the campaign's hub.
class TrophyRoomHubTest : public gui_test::TrophyRoomTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it provides the files changed here. The tests start
        // the game themselves, after these changes.
        TrophyRoomTest::SetUp();
        replace_block("data/common_skin.xml", "<campaign enable=\"true\">", ">",
                      "<campaign enable=\"false\">");
        // Without the demo's opening comic, which a new game shows before the room.
        remove_from("data/common_skin.xml", "comics");
    }
};

TEST_F(TrophyRoomHubTest, PlayLeadsToTheRoomWhosePlayStartsTheFirstOpenLevel) {
    start();
    auto* menu = dynamic_cast<gui::MainMenuScreen*>(screens().top_screen());
    ASSERT_NE(menu, nullptr);
    click_on(menu->play_button());
    settle();
    auto* room = dynamic_cast<Room*>(screens().top_screen());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->mode(), Room::k_play_mode);
    EXPECT_TRUE(room->play_button().visible());
    EXPECT_FALSE(room->back_button().visible());
    // Taken before play is pressed, since starting a level may change the progress; its first
    // entry is the level expected to start.
    const std::vector<zorva::BasicStrDup> active = progress().levels_active();
    ASSERT_FALSE(active.empty());
    room->play_next_level();
    settle();
    EXPECT_EQ(progress().level_id_curr(), active.front());
    EXPECT_NE(screens().top_screen(), room) << "the level's screens over the room";
    join_loader();
}

TEST_F(TrophyRoomHubTest, TheEndOfTheCampaignClosesTheRoomOnceForTheBestResults) {
    start_room_data();
    core::CampaignBase& campaign = *session().campaign();
    for (const zorva::BasicStrDup& level : campaign.level_ids())
        progress().level_info(level).complete = true;
    // With no level left to play, pushing the room and settling is enough to end the campaign; no
    // button is pressed.
    ASSERT_TRUE(progress().levels_active().empty());
    const auto room = pushed_room(Room::k_play_mode);
    settle();
    EXPECT_TRUE(room->is_popped());
    EXPECT_NE(dynamic_cast<gui::BestResultsScreen*>(screens().top_screen()), nullptr);
    // The top screen alone would not reveal a second best results screen beneath it, so the whole
    // stack is counted.
    EXPECT_EQ(screens().screens().size(), 2u) << "the menu and one best results";
}

} // namespace
