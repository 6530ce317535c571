// The way out of a level to a neighbouring location: the strips at the edges of the playing
// field over a stand-in campaign map of three locations A, B and C, the ring of neighbours, the
// tooltips through the desktop's k_create_tooltip, the offsets, game input going off, and the
// click.
#include "gui/level/desktop_fixture.h"

#include "gui/level/overlays/ChangeLocationManager.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/renderers/TooltipRenderer.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "platform/win32/window.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

const char* const k_strips = "<ChangeLocationManager left_right_offset=\"20\" down_offset=\"15\">"
                             "<tooltip_left offset_absolute_system_cursor=\"5; 6\" "
                             "offset_absolute_custom_cursor=\"abc\"/>"
                             "</ChangeLocationManager>";

class ChangeLocationTest : public gui_test::DesktopTest {
protected:
    // The map goes while the application is still there.
    void TearDown() override {
        m_screen.reset();
        m_campaign.reset();
        DesktopTest::TearDown();
    }
    // The map with its locations under the level of the id, which is pushed over it.
    gui::GameDesktop& level_at(const char* level_id, std::initializer_list<const char*> locations,
                               const char* skin = k_strips) {
        set_common_skin(skin);
        start();
        m_campaign = std::make_shared<gui::CampaignScreen>(screens());
        for (const char* name : locations) {
            m_campaign->add_location(zorva::BasicStrDup(name));
            zorva::lumo::skin().set_text(std::string("menu/campaign/levels/") + name + "/tooltip",
                                         std::wstring(L"Location ") + wchar_t(name[0]));
        }
        controller().push_screen(m_campaign);
        step();
        gui::GameDesktop& desktop = pushed_level(level_id);
        // Messages are dropped while screen commands wait; then the mouse rests in the middle.
        step();
        move_to(500, 384);
        return desktop;
    }
    gui::ChangeLocationManager& manager() const {
        return *Access::impl(m_screen->desktop()).m_change_location_manager;
    }
    void move_to(int x, int y) const {
        screens().translate(win::WM_MOUSEMOVE, 0, static_cast<std::int32_t>((y << 16) | x));
        step();
    }
    // The tooltip renderer that still shows its tooltip; null for none.
    std::shared_ptr<gui::TooltipRenderer> shown_tooltip() const {
        for (const auto& renderer : m_screen->desktop().renderers())
            if (auto tooltip = std::dynamic_pointer_cast<gui::TooltipRenderer>(renderer))
                if (tooltip->life() > 0.0f)
                    return tooltip;
        return nullptr;
    }
    // The text of the tooltip shown; empty for none.
    std::wstring tooltip() const {
        const auto shown = shown_tooltip();
        return shown ? shown->text() : std::wstring();
    }

    std::shared_ptr<gui::CampaignScreen> m_campaign;
};

TEST_F(ChangeLocationTest, WithoutTheStripWidthTheManagerIsOff) {
    level_at("B", {"A", "B", "C"}, "");
    EXPECT_FALSE(manager().enabled());
    move_to(5, 300);
    EXPECT_EQ(manager().side(), 0);
    EXPECT_EQ(manager().cursor_index(), -1);
    EXPECT_EQ(tooltip(), L"");
}

TEST_F(ChangeLocationTest, TheLocationsFormARing) {
    level_at("A", {"A", "B", "C"});
    ASSERT_TRUE(manager().enabled());
    struct Case {
        int x;
        int y;
        int side;
        int cursor;
        const wchar_t* tooltip;
    };
    for (const Case& c : {Case{5, 300, 1, 19, L"Location C"}, Case{500, 300, 0, -1, L""},
                          Case{1015, 300, 2, 20, L"Location B"}}) {
        SCOPED_TRACE(c.x);
        move_to(c.x, c.y);
        EXPECT_EQ(manager().side(), c.side);
        EXPECT_EQ(manager().cursor_index(), c.cursor);
        EXPECT_EQ(tooltip(), c.tooltip);
    }
    EXPECT_EQ(manager().neighbour(2), zorva::BasicStrDup("B"));
}

TEST_F(ChangeLocationTest, TheRightStripOfTheLastNamesTheFirst) {
    level_at("C", {"A", "B", "C"});
    move_to(1010, 100);
    EXPECT_EQ(tooltip(), L"Location A");
}

TEST_F(ChangeLocationTest, OneLocationShowsNothingAtTheSidesNotEvenInTheBottomCorner) {
    level_at("B", {"B"});
    move_to(5, 300);
    EXPECT_EQ(manager().side(), 0);
    move_to(5, 760);
    EXPECT_EQ(manager().side(), 0) << "the left strip wins over the bottom one";
    move_to(1015, 300);
    EXPECT_EQ(manager().side(), 0);
}

TEST_F(ChangeLocationTest, GameInputOffHidesTheTooltipUntilTheCursorLeavesTheStrip) {
    gui::GameDesktop& desktop = level_at("B", {"A", "B", "C"});
    move_to(5, 300);
    ASSERT_EQ(tooltip(), L"Location A");
    desktop.set_game_input_enabled(false);
    step();
    EXPECT_EQ(tooltip(), L"");
    desktop.set_game_input_enabled(true);
    move_to(6, 300);
    EXPECT_EQ(tooltip(), L"") << "the same strip: no new tooltip";
    move_to(500, 300);
    move_to(6, 300);
    EXPECT_EQ(tooltip(), L"Location A");
}

TEST_F(ChangeLocationTest, TheTooltipIsPlacedByTheOffsetOfTheCursorKind) {
    level_at("B", {"A", "B", "C"});
    move_to(5, 300);
    ASSERT_TRUE(shown_tooltip());
    const auto system_cursor = shown_tooltip()->position();
    move_to(500, 300);
    screens().set_custom_cursors(true);
    zorva::testing::LogCapture log;
    move_to(5, 300);
    ASSERT_TRUE(shown_tooltip());
    EXPECT_GE(log.count("abc"), 1u) << log.messages();
    // The offset (5, 6) of the system cursor is gone with the text that does not read (the
    // screen's left edge holds the tooltip's x).
    EXPECT_EQ(shown_tooltip()->position().y, system_cursor.y - 6);
}

TEST_F(ChangeLocationTest, AClickInTheRightStripLeavesForTheNextLocation) {
    gui::GameDesktop& desktop = level_at("B", {"A", "B", "C"});
    int campaign = 0;
    desktop.set_hud_leave_callback([&] {
        ++campaign;
        EXPECT_TRUE(m_campaign->current_location().empty()) << "the campaign action first";
    });
    move_to(1015, 300);
    logic::GameAction click(logic::k_bad_click, std::make_shared<logic::GameActionData_BadClick>());
    session().packet_sender().send_packet(click);
    EXPECT_EQ(campaign, 1);
    EXPECT_EQ(m_campaign->current_location(), zorva::BasicStrDup("C"));
}

} // namespace
