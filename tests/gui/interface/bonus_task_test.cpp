// The bonus-task panel over the tests' field level with a titles list of four elements whose
// bonus group the test fills and empties: where the slide starts, its depth, how it slides in
// and out, the numbered items, and the strikes of erased elements with their sounds. The panel
// is the display's own, stepped by the test with the time it gives.
#include "gui/level/desktop_fixture.h"

#include "gui/effects/DisappearanceByCross.h"
#include "gui/level/interface/BonusTaskInterface.h"
#include "gui/level/interface/Interface.h"
#include "logic/game/game/Game.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "lumo/sound_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

using Panel = gui::BonusTaskInterface;

// The box is relative to the panel: position 10, 20 with dimensions 180 by 300 is read as left 10,
// top 20, right 190, bottom 320. The title is followed by a gap of 6 pixels, each further item by
// one of 4.
constexpr const char* k_elements_box =
    "<elements_box position=\"10; 20\" dimensions=\"180; 300\" title_interval_y=\"6\" "
    "items_interval_y=\"4\"/>";
constexpr const char* k_fonts =
    "<title id=\"menu/main/title/font\"/><items id=\"menu/main/title/font\"/>";

// The attributes go inside the opening tag, so a test can add positions or a plane index there.
// The elements box is a parameter of its own so that a test can leave one of its values out.
std::string bonus_node(const std::string& attributes, const std::string& elements_box) {
    return "<interface><BonusTask position=\"300; 100\" title_color=\"255;255;255\" "
           "items_color=\"250;250;200\" " +
           attributes + ">" + elements_box + k_fonts + "</BonusTask></interface>";
}

// Each test calls level() once to get the desktop, finds the panel among its renderers, then
// changes the bonus group through m_list and steps the panel by hand.
class BonusPanelTest : public gui_test::DesktopTest {
protected:
    // The picture's size matters to the expected numbers: 200 by 120 at position 300, 100 gives
    // the panel's box 300, 100, 500, 220 and the length of its slide.
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/Gui/images/bonus_task.png", 200,
                                                  120, 0xFF304050u));
        // One click sound stands under all three names, since the tests count sounds by name and
        // not by content.
        for (const char* sound : {"appear", "disappear", "element_cross"}) {
            const std::filesystem::path file =
                program() / "data/sound/game/BonusTask" / (std::string(sound) + ".wav");
            // Repeating this for each sound is harmless, but copy_file without options throws when
            // the target exists, so the program folder must not hold these sounds beforehand.
            std::filesystem::create_directories(file.parent_path());
            std::filesystem::copy_file(std::string(LUMO_FIXTURES_DIR) + "/sound/click.wav", file);
        }
    }

    // The level with the panel's skin, its list of four elements set, none of them bonus yet.
    gui::GameDesktop& level(const std::string& attributes = "",
                            const std::string& elements_box = k_elements_box) {
        // The skin has to be written before start(), and the level is pushed only after it. The
        // list comes last because it is handed to the desktop's own game.
        set_common_skin(bonus_node(attributes, elements_box));
        start();
        gui::GameDesktop& desktop = pushed_level("0;0");
        m_list = std::make_shared<logic::TaskListTitles>();
        // The elements get indexes 0 to 3. The first and the last share a title key, so only the
        // index tells them apart.
        for (const char* key : {"objs/ring", "objs/box", "objs/bar", "objs/ring"}) {
            auto element = std::make_shared<logic::TaskElementObjByTitle>();
            element->title_key = key;
            m_list->add_element(element);
        }
        m_list->set_output_group_size(1);
        desktop.game().set_task_list(m_list, false);
        return desktop;
    }
    // Finds the panel by its dynamic type and gives the first match, or null when the display made
    // none; callers assert the result before using it.
    static std::shared_ptr<Panel> panel_of(const gui::GameDesktop& desktop) {
        for (const auto& renderer : desktop.renderers())
            if (auto panel = std::dynamic_pointer_cast<Panel>(renderer))
                return panel;
        return nullptr;
    }
    // The panel's steps of dt seconds until it is in the state, at most 100 of them.
    static void steps_until(Panel& panel, int state, float dt = 0.1f) {
        // The cap ends the loop when the state is not reached: 100 steps of 0.1 are ten seconds of
        // panel time. A panel already in the state is not stepped at all.
        for (int i = 0; i < 100 && panel.state() != state; ++i)
            panel.update(dt);
        // A fatal assertion leaves only this helper, so the calling test goes on after a failure
        // here.
        ASSERT_EQ(panel.state(), state);
    }

    // Shared with the game: a change made here to the group or the elements reaches the panel
    // without setting the list again. Null until level() has run.
    std::shared_ptr<logic::TaskListTitles> m_list;
};

// With no position_dst the end is the plain position, and a lone position_src of 5, 5 is ignored.
// The start is then the end moved left by the picture's width: 300 - 200 = 100, at the same
// height.
TEST_F(BonusPanelTest, WithoutBothPositionsItSlidesInFromItsOwnWidthToTheLeft) {
    gui::GameDesktop& desktop = level("position_src=\"5; 5\"");
    const std::shared_ptr<Panel> panel = panel_of(desktop);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->end_position(), (zorva::math::Point2<int>{300, 100}));
    EXPECT_EQ(panel->start_position(), (zorva::math::Point2<int>{100, 100}));
    EXPECT_EQ(panel->current_position(), (zorva::math::Point2<float>{100.0f, 100.0f}));
    EXPECT_EQ(panel->box(), (zorva::math::Box2<int>{300, 100, 500, 220}));
    EXPECT_EQ(panel->elements_box(), (zorva::math::Box2<int>{10, 20, 190, 320}));

    // A panel built directly over the same desktop starts hidden and inactive, whatever the
    // display's own panel does.
    const Panel both(desktop, session());
    EXPECT_EQ(both.state(), Panel::k_hidden);
    EXPECT_FALSE(both.active());
}

TEST_F(BonusPanelTest, BothPositionsComeFromTheirOwnValues) {
    // With both attributes given, the node's position 300, 100 and the picture's width no longer
    // count, and the start may lie off the screen.
    gui::GameDesktop& desktop = level("position_src=\"-50; 40\" position_dst=\"20; 40\"");
    const std::shared_ptr<Panel> panel = panel_of(desktop);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->start_position(), (zorva::math::Point2<int>{-50, 40}));
    EXPECT_EQ(panel->end_position(), (zorva::math::Point2<int>{20, 40}));
}

// One skin variant, as extra attributes of the node, and the drawing order expected from it.
struct DepthCase {
    const char* attributes;
    std::int32_t order;
};

class BonusPanelDepth : public BonusPanelTest, public testing::WithParamInterface<DepthCase> {};

// An index of -1 counts as none, just like a missing attribute, while 0 is a real plane. Only the
// order tells the two groups apart; the layer is -1 in every case.
TEST_P(BonusPanelDepth, OnlyARealPlaneIndexPutsItUnderTheDisplay) {
    const std::shared_ptr<Panel> panel = panel_of(level(GetParam().attributes));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->layer, -1);
    EXPECT_EQ(panel->order, GetParam().order);
    EXPECT_TRUE(panel->visible_when_locked());
}

INSTANTIATE_TEST_SUITE_P(PlaneIndex, BonusPanelDepth,
                         testing::Values(DepthCase{"", 700000000},
                                         DepthCase{"plane_index=\"-1\"", 700000000},
                                         DepthCase{"plane_index=\"3\"", 600000000},
                                         DepthCase{"plane_index=\"0\"", 600000000}));

// The positions are pinned for steps of 0.25 seconds over a way of 200 pixels. A speed of 1 covers
// the whole way in a second, which is 50 pixels a step.
TEST_F(BonusPanelTest, SlidingInBrakesAtTheEndAndSlidingOutDoesNot) {
    gui::GameDesktop& desktop = level();
    const std::shared_ptr<Panel> panel = panel_of(desktop);
    ASSERT_TRUE(panel);
    gui_test::RecordedSounds sounds;
    panel->update(0.25f);
    EXPECT_EQ(panel->state(), Panel::k_hidden) << "no bonus group, no slide";
    // Filling the group does nothing by itself; the next update notices it, starts the slide and
    // plays the sound, with the panel still at x 100.
    m_list->set_output_group_1({1, 2});
    panel->update(0.25f);
    ASSERT_EQ(panel->state(), Panel::k_sliding_in);
    EXPECT_EQ(sounds.played("BonusTask\\appear"), 1);
    // From x 100 to 300 the speed builds up by a quarter a step to its cap, then brakes.
    std::vector<float> in;
    for (int i = 0; i < 6; ++i) {
        panel->update(0.25f);
        in.push_back(panel->current_position().x);
    }
    // The steps are 12.5, 25, 37.5 and 50 pixels, for speeds 0.25, 0.5, 0.75 and 1, then 37.5 and
    // 25 while braking. That leaves 12.5 pixels to go.
    const std::vector<float> pinned_in = {112.5f, 137.5f, 175.0f, 225.0f, 262.5f, 287.5f};
    for (std::size_t i = 0; i < pinned_in.size(); ++i)
        EXPECT_NEAR(in[i], pinned_in[i], 0.01f) << "step " << i;
    steps_until(*panel, Panel::k_shown, 0.25f);
    EXPECT_TRUE(panel->active());
    EXPECT_EQ(panel->current_position(), (zorva::math::Point2<float>{300.0f, 100.0f}));
    // The last 12.5 pixels match a speed of 0.25, so 0.3 lies just above it and far below the full
    // speed of 1.
    EXPECT_LT(panel->slide().speed(), 0.3f) << "it arrives braked";

    // Unlike the slide in, the update that notices the empty group already moves the panel, by
    // 12.5 pixels to 287.5.
    m_list->clear_output_group_1();
    panel->update(0.25f);
    ASSERT_EQ(panel->state(), Panel::k_sliding_out);
    EXPECT_EQ(sounds.played("BonusTask\\disappear"), 1);
    EXPECT_FALSE(panel->active());
    std::vector<float> out;
    for (int i = 0; i < 5; ++i) {
        panel->update(0.25f);
        out.push_back(panel->current_position().x);
    }
    // The first quarter second went with the start; full speed is kept to the end.
    const std::vector<float> pinned_out = {262.5f, 225.0f, 175.0f, 125.0f, 100.0f};
    for (std::size_t i = 0; i < pinned_out.size(); ++i)
        EXPECT_NEAR(out[i], pinned_out[i], 0.01f) << "step " << i;
    // The fifth step needs only 25 of its 50 pixels, stops at 100 and hides the panel within the
    // same update.
    EXPECT_EQ(panel->state(), Panel::k_hidden);
    EXPECT_TRUE(panel->items().empty()) << "the items leave with the panel";
    EXPECT_EQ(sounds.played("BonusTask\\appear"), 1);
}

// The group is given as 3, 1, 2, yet the items come out by element index, 1, 2, 3, and are
// numbered in that order.
TEST_F(BonusPanelTest, ItemsAreNumberedInTheGroupsOrderAndKeepTheirNumbers) {
    gui::GameDesktop& desktop = level();
    const std::shared_ptr<Panel> panel = panel_of(desktop);
    ASSERT_TRUE(panel);
    m_list->set_output_group_1({3, 1, 2});
    panel->update(0.1f);
    // A reference to the panel's own vector, so the checks after the later updates see its current
    // content.
    std::vector<Panel::Item>& items = panel->items();
    // The title takes the first place, followed by one item for each of the three elements.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].number, Panel::k_title_number);
    EXPECT_EQ(items[0].element_index, Panel::k_title_index);
    EXPECT_EQ(items[0].y, 0);
    const int expected_indexes[] = {1, 2, 3};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const Panel::Item& item = items[static_cast<std::size_t>(n)];
        EXPECT_EQ(item.number, n);
        EXPECT_EQ(item.element_index, expected_indexes[n - 1]);
        EXPECT_EQ(item.text.substr(0, 3), std::to_wstring(n) + L". ");
        EXPECT_FALSE(item.lines.empty());
        const Panel::Item& previous = items[static_cast<std::size_t>(n - 1)];
        // Each row starts where the one before it ends, plus a gap: 6 below the title, 4 between
        // items.
        EXPECT_EQ(item.y, previous.y + previous.lines_height() + (n == 1 ? 6 : 4));
    }

    // The bonus task is done in its order: the first element goes first.
    m_list->erase_element(1);
    // The hit test further down needs the panel at its end position, so the slide is run to its
    // end first.
    steps_until(*panel, Panel::k_shown);
    ASSERT_EQ(items.size(), 4u) << "an element that leaves keeps its item";
    EXPECT_EQ(items[1].number, 1);
    EXPECT_EQ(items[2].number, 2);
    EXPECT_EQ(items[3].number, 3);
    EXPECT_EQ(items[3].text.substr(0, 3), L"3. ");

    // The hit test walks the rested panel's rows, the title included.
    const zorva::math::Point2<int> corner = panel->end_position();
    // The elements box starts 10 right of and 20 below the panel's corner, so x + 15 is 5 pixels
    // inside it and y + 20 is the top of the title's row.
    const Panel::Item* hit = panel->item_at({corner.x + 15, corner.y + 20 + items[3].y});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->element_index, 3);
    EXPECT_EQ(panel->item_at({corner.x + 15, corner.y + 20})->element_index, Panel::k_title_index);
    // One pixel left of the elements box hits no item, even at the height of a row.
    EXPECT_FALSE(panel->item_at({corner.x + 9, corner.y + 20 + items[3].y}));
}

TEST_F(BonusPanelTest, AnErasedElementCrossesEveryItemOfItsIndexWithASoundEach) {
    gui::GameDesktop& desktop = level();
    const std::shared_ptr<Panel> panel = panel_of(desktop);
    ASSERT_TRUE(panel);
    m_list->set_output_group_1({1, 2, 3});
    steps_until(*panel, Panel::k_shown);
    gui_test::RecordedSounds sounds;
    // The strike happens inside this call: the flags and the sound are checked before the panel is
    // stepped again.
    m_list->erase_element(1);
    std::vector<Panel::Item>& items = panel->items();
    for (const Panel::Item& item : items)
        EXPECT_EQ(item.crossed, item.element_index == 1) << item.element_index;
    EXPECT_EQ(sounds.played("BonusTask\\element_cross"), 1);
    panel->update(0.2f);
    EXPECT_GT(items[1].effect->progress(), 0.0f) << "a crossed item's effect runs";
    EXPECT_EQ(items[2].effect->progress(), 0.0f) << "the others only show their lines";

    // A second item for element 2, placed at index 4 and left without effect and text, shows that
    // the strike goes by element index and reaches all matches.
    Panel::Item twin = items[2];
    twin.effect.reset();
    twin.text.clear();
    items.push_back(twin);
    m_list->erase_element(2);
    EXPECT_TRUE(items[2].crossed);
    EXPECT_FALSE(items[3].crossed);
    EXPECT_TRUE(items[4].crossed);
    // One sound from element 1 and two from element 2, one for each of its items.
    EXPECT_EQ(sounds.played("BonusTask\\element_cross"), 3);
}

// The missing value raises no error when the level is built or while the panel stays hidden. It is
// read only when the slide in lays out the items.
TEST_F(BonusPanelTest, ABonusGroupWithoutTheTitleIntervalIsASkinError) {
    gui::GameDesktop& desktop =
        level("", "<elements_box position=\"10; 20\" dimensions=\"180; 300\" "
                  "items_interval_y=\"4\"/>");
    const std::shared_ptr<Panel> panel = panel_of(desktop);
    ASSERT_TRUE(panel);
    panel->update(0.1f);
    m_list->set_output_group_1({1});
    try {
        panel->update(0.1f);
        // FAIL records the failure and returns from the test; it is not caught by the handler
        // below.
        FAIL() << "the slide-in read the missing interval";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Attempt to read incorrect value of parameter"),
                  std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("title_interval_y"), std::string::npos);
    }
}

// No update follows the new list, so the panel must drop its items and hide inside set_task_list,
// without a slide out.
TEST_F(BonusPanelTest, SettingTheTaskListHidesThePanelAtOnce) {
    gui::GameDesktop& desktop = level();
    const std::shared_ptr<Panel> panel = panel_of(desktop);
    ASSERT_TRUE(panel);
    m_list->set_output_group_1({1, 2});
    steps_until(*panel, Panel::k_shown);
    desktop.game().set_task_list(std::make_shared<logic::TaskListTitles>(), false);
    EXPECT_EQ(panel->state(), Panel::k_hidden);
    EXPECT_TRUE(panel->items().empty());
}

} // namespace
