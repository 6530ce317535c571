// The task-list panel on a level desktop over the field level (a titles list of two elements
// shown two at a time): its layouts read from the skin, its entries appearing for the shown
// elements, holding the level while they exist, leaving once their element is done or the list
// is replaced, and the presses on them.
#include "gui/level/desktop_fixture.h"
#include "lumo/picture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/actions/gui_game_actions.h"
#include "gui/level/interface/Interface.h"
#include "gui/tasks/TaskElementHintImage.h"
#include "gui/tasks/TaskElementInterface.h"
#include "gui/tasks/TaskListInterface.h"
#include "lib/controls/TooltipController.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/marking/PlayParams.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/managers/TaskElementManagerBase.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/Tooltip.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpotProp.h"
#include "platform/win32/window.h"
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

using View = gui::TaskElementInterface;
using MayDisappear = logic::GameActionData_Value<std::pair<const View*, bool>>;

// Two columns of two rows of 30 in a box of 400 × 100 at (100, 600).
constexpr const char* k_two_columns =
    "<tasks_list appear_alpha_speed=\"100000\" title_color=\"255;255;255\" "
    "text_elements_color=\"250;250;255\">"
    "<task_list_common_params position=\"100; 600\" dimensions=\"400; 100\" rows_num=\"2\" "
    "cols_num=\"2\" element_ly_type=\"const\" element_ly_const=\"30\" "
    "elements_col_placing_type=\"with_interval\" elements_interval_y=\"5\"/>"
    "<elements_font id=\"menu/main/title/font\"/><title_font id=\"menu/main/title/font\"/>"
    "<joining acceleration=\"100000\" speed_max=\"100000\" back_acceleration=\"100000\"/>"
    "</tasks_list>";

// Shared ground for the panel tests. Whatever the program reads at start, the skin node and the
// language texts, has to be edited in the sandbox first; level() then replaces the panel's node,
// starts the program and pushes the field level. The other helpers work on the running desktop, so
// they are called only after level().
class TaskListPanel : public gui_test::DesktopTest {
protected:
    // The demo's panel node replaced by this one, before the start.
    void panel_node(const std::string& node) const {
        // The search text has no closing bracket, so a node with attributes is found as well as a
        // bare one. The replaced length, end plus the closing tag minus begin, takes the whole old
        // node, closing tag included, so just one panel node stays in the skin.
        const std::filesystem::path file = program() / "data/skin_en.xml";
        std::string text = m_sandbox->read_file(file.string());
        const std::size_t begin = text.find("<tasks_list");
        const std::string end_tag = "</tasks_list>";
        const std::size_t end = text.find(end_tag, begin);
        // One check covers both searches: with no opening tag, begin is npos, the search for the
        // closing tag starts past the end and gives npos too.
        ASSERT_NE(end, std::string::npos);
        text.replace(begin, end + end_tag.size() - begin, node);
        m_sandbox->write_file(file.string(), text);
    }
    // Puts the given node and the fade-out of a replaced list in place, and only then starts the
    // program. A test that also edits the language file must do so before calling this.
    gui::GameDesktop& level(const std::string& node = k_two_columns) {
        panel_node(node);
        // A replaced list's entries fade out within a step.
        set_common_skin("<interface><tasks_list><on_change_task_list>"
                        "<DisappearanceByAlphaParams alpha_dst=\"0\" alpha_speed=\"100000\"/>"
                        "</on_change_task_list></tasks_list></interface>");
        start();
        return pushed_level("field_level");
    }
    gui::TaskListInterface& panel() const {
        gui::TaskListInterface* panel = m_screen->desktop().interface()->task_list();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    logic::Game& game() const { return m_screen->desktop().game(); }
    void steps(int n) const {
        for (int i = 0; i < n; ++i)
            step();
    }
    // The indexes come in the panel's own order and without looking at the state, so an entry
    // still on its way out counts as shown. The closing entry appears here as -1.
    std::vector<int> shown_indexes() const {
        std::vector<int> indexes;
        for (const auto& view : panel().elements())
            indexes.push_back(view->index);
        return indexes;
    }
    // The language text at menu/<path>, before the start, ahead of the demo's own nodes.
    void add_text(const std::string& nodes) const {
        // The nodes go in directly behind the opening menu tag, as its first children. This is of
        // use only before level(), which starts the program.
        const std::filesystem::path file = program() / "data/en.xml";
        std::string text = m_sandbox->read_file(file.string());
        const std::string root = "<menu>";
        text.insert(text.find(root) + root.size(), nodes);
        m_sandbox->write_file(file.string(), text);
    }
    // A titles list of the field's three objects, the given number shown at a time.
    std::shared_ptr<logic::TaskListTitles> three_titles(std::uint32_t shown) const {
        // Elements are numbered in the order they are added: 0 is the ring, 1 the box, 2 the bar.
        // With fewer than three shown at a time, one stays back, which the tests use as the
        // element that has no entry yet.
        auto list = std::make_shared<logic::TaskListTitles>();
        for (const char* key : {"objs/ring", "objs/box", "objs/bar"}) {
            auto element = std::make_shared<logic::TaskElementObjByTitle>();
            element->title_key = key;
            list->add_element(element);
        }
        list->set_output_group_size(shown);
        return list;
    }
    // The question carries true, meaning the entry may go; this listener turns every such answer
    // to false. Entries whose elements are done then stay shown until the listener is
    // disconnected.
    void hold_every_entry() {
        listen(logic::k_task_list_element_may_disappear, [](logic::GameAction& action) {
            if (auto may = action.data<MayDisappear>())
                may->value.second = false;
        });
    }
    // The input's idea of the mouse a little inside the point, as a moved mouse leaves it.
    void move_mouse(const zorva::math::Point2<float>& at) const {
        // The message packs the point into one number, y in the upper 16 bits and x in the lower.
        // An entry at (100, 600) gives x = 105 and y = 605, so 605 · 65536 + 105 = 39649385. The
        // mask keeps the upper bits of x out of y.
        const int x = static_cast<int>(at.x) + 5;
        const int y = static_cast<int>(at.y) + 5;
        screens().translate(win::WM_MOUSEMOVE, 0,
                            static_cast<std::int32_t>((y << 16) | (x & 0xFFFF)));
    }
    // k_game_idle_request as the desktop asks it before the level completes.
    bool level_idle() const {
        // The question starts as true and a listener that still has something to do clears it. The
        // action shares the payload with this function, so the answer is read from the same object
        // after sending.
        auto idle = std::make_shared<logic::GameActionData_Bool>(true);
        logic::GameAction asked(logic::k_game_idle_request, idle);
        session().packet_sender().send_packet(asked);
        return idle->value;
    }
};

TEST_F(TaskListPanel, TheSingleNodeFormGivesTheTextLayoutToAllButTheImagesOne) {
    // The capture has to exist before level(), because the unknown placing word is reported while
    // the layouts are being read.
    zorva::testing::LogCapture log;
    level("<tasks_list position=\"10; 20\" dimensions=\"300; 999\" rows_num=\"3\" cols_num=\"2\" "
          "element_ly_type=\"const\" elements_interval_y=\"4\" element_text_ly=\"20\" "
          "element_image_ly=\"50\" elements_col_placing_type=\"evenly_spread\"/>");
    // In this form the height of 999 is not used: the bottom follows from the rows, 20 + 20 · 3 +
    // 4 · 2 = 88, and for images 20 + 50 · 3 + 4 · 2 = 178. The right edge is 10 + 300 = 310. The
    // unknown placing word gives 2, the value after the two known ones.
    gui::TaskListLayout text{10, 20, 310, 20 + 20 * 3 + 4 * 2, 3, 2, 0, 20, 2, 4};
    gui::TaskListLayout image = text;
    image.element_ly_const = 50;
    image.y2 = 20 + 50 * 3 + 4 * 2;
    // Every kind but 3, the images one, has to come out with the text height.
    for (int t : {0, 1, 2, 4, 5})
        EXPECT_EQ(panel().layout(t), text) << t;
    EXPECT_EQ(panel().layout(3), image);
    const std::vector<std::string> checks = zorva::testing::soft_checks(log);
    EXPECT_NE(
        std::find(checks.begin(), checks.end(), "EXPECT: Not exists enum string = evenly_spread"),
        checks.end());
}

TEST_F(TaskListPanel, EachKindsNodeChangesOnlyWhatItHasOfTheCommonLayout) {
    // The images node leaves out the size, the column count, the placing and the gap, so those
    // must come through from the common node. What it does name, the position, the row count and
    // the height type, must replace the common values for kind 3 alone.
    level("<tasks_list><task_list_common_params position=\"100; 600\" dimensions=\"400; 100\" "
          "rows_num=\"2\" cols_num=\"2\" element_ly_type=\"const\" element_ly_const=\"30\" "
          "elements_col_placing_type=\"evenly\" elements_interval_y=\"5\"/>"
          "<task_list_images_params position=\"0; 500\" rows_num=\"1\" element_ly_type=\"fit\" "
          "element_ly_const=\"77\"/></tasks_list>");
    // The box is kept as edges rather than as a size: 100 + 400 = 500 and 600 + 100 = 700. The 0
    // is the constant height type and the 1 the even placing.
    const gui::TaskListLayout common{100, 600, 500, 700, 2, 2, 0, 30, 1, 5};
    EXPECT_EQ(panel().layout(5), common);
    EXPECT_EQ(panel().layout(0), common);
    // Moved with its size, one row, and no constant height for "fit".
    EXPECT_EQ(panel().layout(3), (gui::TaskListLayout{0, 500, 400, 600, 1, 2, 1, 0, 1, 5}));
}

TEST_F(TaskListPanel, EntriesAppearForTheShownElementsAndHoldTheLevelWhileTheyExist) {
    level();
    steps(3);
    ASSERT_EQ(shown_indexes().size(), 2u);
    // Both in the first column's rows: the column with the most room wins, the first on ties.
    const auto& first = panel().elements().front();
    // Both columns start with 100 free, and the tie goes to column 0. The first entry leaves that
    // column 100 − 30 − 5 = 65, so the second entry finds more room in column 1. With two columns
    // in use, each is 400 / 2 = 200 wide.
    const auto& second = panel().elements().back();
    EXPECT_EQ(first->column, 0);
    EXPECT_EQ(second->column, 1) << "the second column has more room than the used first";
    EXPECT_EQ(panel().column_width(), 200);
    EXPECT_FALSE(level_idle());
    // The appearance speed in this skin is so high that a few more steps bring the alpha to its
    // full 255. The positions then are the left edges of the two columns, 100 and 100 + 200.
    steps(3);
    EXPECT_EQ(first->state, View::k_shown);
    EXPECT_EQ(first->alpha, 255.0f);
    EXPECT_EQ(first->position(), (zorva::math::Point2<float>{100.0f, 600.0f}));
    EXPECT_EQ(second->position(), (zorva::math::Point2<float>{300.0f, 600.0f}));

    // Completed: the entry asks to leave, has no effect in this skin and is gone.
    std::vector<std::pair<int, bool>> asked;
    // This listener only records the question and leaves the answer at true, so the entry is free
    // to go. It has to be connected before the element completes, or the question would be missed.
    listen(logic::k_task_list_element_may_disappear, [&](logic::GameAction& action) {
        if (auto may = action.data<MayDisappear>())
            asked.emplace_back(may->value.first->index, may->value.second);
    });
    note_kinds({logic::k_task_list_element_disappearing});
    // The index is copied now because first refers into the panel's own container, and the
    // completed entry leaves that container within the next steps.
    const int done = first->index;
    logic::complete_task_list_element_by_taking(game(), *game().task_list(),
                                                static_cast<std::uint32_t>(done));
    steps(5);
    // Asked once only: the first answer lets the entry go, and an entry that is leaving is not
    // asked about again.
    EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{done, true}}));
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_task_list_element_disappearing});
    EXPECT_EQ(shown_indexes(), std::vector<int>{second->index});
    EXPECT_TRUE(game().task_list()->is_expired(static_cast<std::uint32_t>(done)))
        << "the manager completes once the entry is gone";
    // The second entry is still there, and one entry is enough to keep the level from being idle.
    EXPECT_FALSE(level_idle());
}

// The first column emptied: only with "/joining_x" does the second column's entry slide over.
class TaskListJoining : public TaskListPanel, public testing::WithParamInterface<bool> {};

TEST_P(TaskListJoining, TheSecondColumnSlidesIntoAnEmptiedFirstOnlyWithJoiningX) {
    const bool joining_x = GetParam();
    std::string node = k_two_columns;
    // The extra node goes in just before the closing tag, found from the back, so it becomes the
    // last child of the panel's node. All the rest is the same in both runs, so a difference in
    // the result comes from this node.
    if (joining_x)
        node.insert(node.rfind("</tasks_list>"),
                    "<joining_x accel_abs=\"100000\" speed_max_abs=\"100000\" "
                    "back_accel_abs=\"100000\"/>");
    level(node);
    steps(6);
    ASSERT_EQ(shown_indexes().size(), 2u);
    // These are owning copies: the panel drops the first entry in the steps below, and the second
    // must be readable whatever becomes of its place in the container.
    const std::shared_ptr<View> first = panel().elements().front();
    const std::shared_ptr<View> second = panel().elements().back();
    ASSERT_EQ(second->column, 1);
    logic::complete_task_list_element_by_taking(game(), *game().task_list(),
                                                static_cast<std::uint32_t>(first->index));
    steps(20);
    ASSERT_EQ(shown_indexes(), std::vector<int>{second->index});
    // The column number, the column width and the position have to agree. With one column in use
    // the width is 400 / 1, and the entry stands at 100; without the joining the entry keeps
    // column 1, so the width stays 200 and x stays 300.
    EXPECT_EQ(second->column, joining_x ? 0 : 1);
    // Joined, one column is used: its width is the whole box and the entry stands at its left.
    EXPECT_EQ(panel().column_width(), joining_x ? 400 : 200);
    EXPECT_EQ(second->position().x, joining_x ? 100.0f : 300.0f);
}

// Both values are needed: the run with false shows that the entry stays put by itself, without
// which the run with true would not prove that the node moves it.
INSTANTIATE_TEST_SUITE_P(WithAndWithout, TaskListJoining, testing::Bool());

// Twelve titles in four columns of three, laid out by "fit": a frame lays no text out again.
TEST_F(TaskListPanel, TitlesAreLaidOutOnlyWhenTheirContentIsBuilt) {
    level("<tasks_list appear_alpha_speed=\"100000\">"
          "<task_list_common_params position=\"0; 568\" dimensions=\"1000; 200\" rows_num=\"3\" "
          "cols_num=\"4\" element_ly_type=\"fit\" elements_col_placing_type=\"evenly\" "
          "elements_interval_y=\"2\"/>"
          "<elements_font id=\"menu/main/title/font\"/></tasks_list>");
    auto list = std::make_shared<logic::TaskListTitles>();
    for (int i = 0; i < 12; ++i) {
        auto element = std::make_shared<logic::TaskElementObjByTitle>();
        element->title_key = "objs/ring";
        list->add_element(element);
    }
    // All twelve are asked for at once and fill the 3 · 4 = 12 cells exactly, so no entry comes or
    // goes while the layouts are counted.
    list->set_output_group_size(12);
    game().set_task_list(list, false);
    steps(10);
    ASSERT_EQ(panel().elements().size(), 12u);
    // Ten steps are given for the old entries to leave and the new ones to be built. From here on
    // the counter must stand still; one layout per frame or per height question would show up over
    // the 100 steps.
    const std::size_t settled = panel().text_layouts();
    steps(100);
    EXPECT_EQ(panel().text_layouts(), settled);
    // The heights under "fit" come from the texts, so a height above zero shows that the measures
    // are still there although nothing was laid out again.
    for (const auto& view : panel().elements())
        EXPECT_GT(panel().element_height(*view), 0);
}

// The panel drawn alone: the title picture centred above the box, the box's top below it, and
// each entry's title inside its cell.
TEST_F(TaskListPanel, TheDrawnPanelShowsTheTitleAboveAndEachEntryInItsCell) {
    level();
    // The title key is set before the steps, so that the panel has made its picture by the time
    // the box is checked.
    game().play_params().tasks_list_title_key = "objs/bar";
    steps(6);
    ASSERT_EQ(panel().elements().size(), 2u);
    ASSERT_TRUE(panel().title_picture());
    const int title_height = panel().title_picture()->get_height();
    // The title takes its height from the top of the box and the bottom stays at 700. A title 20
    // high, for example, would leave the entries the rows from 620 to 700.
    EXPECT_EQ(panel().box(), (zorva::math::Box2<int>(100, 600 + title_height, 500, 700)));
    auto frame = std::make_shared<Lumo::MemoryImage>();
    frame->Create(600, 768);
    // Dark, so that the light titles show to a person.
    std::fill_n(frame->GetBits(), frame->pixel_count(), 0xFF202040u);
    frame->bits_changed();
    Lumo::Graphics g(frame.get());
    panel().draw(g);
    lumo_test::write_picture("task_list_panel.png", *frame);
    // Counts the pixels whose red part is above 128. The background has red 0x20 = 32 and never
    // counts, while the titles at 255 and the entry texts at 250 do. The right and bottom edges
    // are not included, so neighbouring areas share no pixel.
    const auto inked = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += ((lumo_test::pixel_at(*frame, x, y) >> 16) & 0xFF) > 128;
        return count;
    };
    // Centred over the whole box rather than over a column: a title 100 wide would start at 100 +
    // (400 − 100) / 2 = 250.
    const int title_width = panel().title_picture()->get_width();
    const int title_left = 100 + (400 - title_width) / 2;
    EXPECT_GT(inked(title_left, 600, title_left + title_width, 600 + title_height), 0);
    for (const auto& view : panel().elements()) {
        // An entry's position is the top left of its cell, 200 wide with two columns in use and 30
        // high, so ink is looked for in exactly that rectangle.
        const int x = static_cast<int>(view->position().x);
        const int y = static_cast<int>(view->position().y);
        EXPECT_EQ(y, 600 + title_height);
        EXPECT_GT(inked(x, y, x + 200, y + 30), 0) << view->index;
    }
    EXPECT_EQ(inked(0, 0, 600, 600), 0) << "nothing above the panel";
    EXPECT_EQ(inked(0, 0, 100, 768) + inked(500, 0, 600, 768), 0) << "nothing beside it";
}

TEST_F(TaskListPanel, AListenerOfKind89HoldsTheEntryAndIsAskedAgainNextStep) {
    level();
    steps(6);
    ASSERT_EQ(shown_indexes().size(), 2u);
    int asked = 0;
    // The answer is refused each time. Three steps must bring at least three questions, which
    // shows that a refusal holds for one step only and is not remembered.
    listen(logic::k_task_list_element_may_disappear, [&](logic::GameAction& action) {
        if (auto may = action.data<MayDisappear>()) {
            ++asked;
            may->value.second = false;
        }
    });
    const std::shared_ptr<View> view = panel().elements().front();
    game().task_list()->expire_element(static_cast<std::uint32_t>(view->index));
    steps(3);
    EXPECT_EQ(view->state, View::k_shown);
    EXPECT_GE(asked, 3);
    // The last connection is the listener above, since nothing has been connected after it. Once
    // it is gone the next question keeps its answer of true and the entry leaves; taking it off
    // the list keeps the fixture from holding a connection that is already cut.
    session().packet_sender().disconnect(m_connections.back());
    m_connections.pop_back();
    steps(3);
    EXPECT_EQ(view->state, View::k_gone);
}

// One column of three rows: an entry added while the column's first one is held leaving.
TEST_F(TaskListPanel, AnEntryOfAnUnsettledColumnStaysHiddenAtItsCell) {
    level("<tasks_list appear_alpha_speed=\"100000\">"
          "<task_list_common_params position=\"100; 600\" dimensions=\"400; 150\" rows_num=\"3\" "
          "cols_num=\"1\" element_ly_type=\"const\" element_ly_const=\"30\" "
          "elements_col_placing_type=\"with_interval\" elements_interval_y=\"5\"/>"
          "<elements_font id=\"menu/main/title/font\"/></tasks_list>");
    // The list has three elements and shows two, so one element is left without an entry for the
    // test to add by hand.
    game().set_task_list(three_titles(2), false);
    steps(8);
    ASSERT_EQ(shown_indexes().size(), 2u);
    // The hold comes before the element expires. Otherwise the first entry would simply leave, and
    // the column would not stay unsettled for the steps that follow.
    hold_every_entry();
    const std::shared_ptr<View> held = panel().elements().front();
    game().task_list()->expire_element(static_cast<std::uint32_t>(held->index));
    // Looks for the lowest index without an entry. With two of the indexes 0 to 2 taken, the
    // search ends at 2 at the latest.
    int third = 0;
    while (panel().element_by_index(third))
        ++third;
    panel().add_element(third);
    const std::shared_ptr<View> hidden = panel().element_by_index(third);
    ASSERT_TRUE(hidden);
    for (int i = 0; i < 5; ++i) {
        step();
        EXPECT_EQ(hidden->alpha, 0.0f);
        // The hidden entry is compared with its cell after every step: it may not slide there
        // later, only wait in place until it can be seen.
        const zorva::math::Point2<int> cell = panel().cell_position(0, hidden->row);
        EXPECT_EQ(hidden->position(), (zorva::math::Point2<float>{static_cast<float>(cell.x),
                                                                  static_cast<float>(cell.y)}));
    }
    // The held entry still counts as a row, so the new one comes third. Its cell is 2 · (30 + 5) =
    // 70 below the top of the box.
    EXPECT_EQ(hidden->row, 2);
}

TEST_F(TaskListPanel, Kind36ForAnotherManagerChangesNothingForItsOwnHoldsTheManager) {
    level();
    steps(6);
    const std::shared_ptr<View> view = panel().elements().front();
    const std::shared_ptr<View> other = panel().elements().back();
    using Completed =
        logic::GameActionData_Value<std::pair<const logic::TaskElementManagerBase*, bool>>;
    // Asks whether the manager may complete, starting from true, and returns what the listeners
    // left in the payload. A question about a manager that no entry belongs to must come back
    // unchanged.
    const auto ask = [&](const logic::TaskElementManagerBase* manager) {
        auto completed = std::make_shared<Completed>(std::make_pair(manager, true));
        logic::GameAction action(logic::k_task_element_can_complete, completed);
        session().packet_sender().send_packet(action);
        return completed->value.second;
    };
    EXPECT_TRUE(ask(nullptr));
    const auto manager =
        game().task_list()->element_manager(static_cast<std::uint32_t>(view->index));
    ASSERT_TRUE(manager);
    // With the hold in place the question must be answered with no and still leave the entry
    // shown, so the two checks below look at the answer and at the entry's state separately.
    hold_every_entry();
    EXPECT_FALSE(ask(manager.get())) << "on the first plane the manager waits";
    EXPECT_EQ(view->state, View::k_shown) << "held by k_task_list_element_may_disappear";
    EXPECT_EQ(other->state, View::k_shown);
}

TEST_F(TaskListPanel, AnEntryWhoseEffectIsHeldStaysLeavingUntilItRunsAgain) {
    level();
    steps(6);
    const std::shared_ptr<View> view = panel().elements().front();
    // Stopped before the element expires, so the entry can begin to leave but cannot finish. Five
    // steps leave it in the leaving state, and a single step is enough once the effect runs again.
    view->effect_enabled = false;
    game().task_list()->expire_element(static_cast<std::uint32_t>(view->index));
    steps(5);
    EXPECT_EQ(view->state, View::k_disappearing);
    view->effect_enabled = true;
    step();
    EXPECT_EQ(view->state, View::k_gone);
}

// The hint box at (600, 600), 80 × 60; its tutor note only with a text to show.
class TaskListHint : public TaskListPanel {
protected:
    // Adds the hint's node as the last child of the two-column panel and starts the level, so
    // changes to the language file must already be written. The box is checked as edges: 600 + 80
    // = 680 and 600 + 60 = 660.
    const gui::TaskElementHintImage& hint_level() {
        std::string node = k_two_columns;
        node.insert(node.rfind("</tasks_list>"),
                    "<element_hint_image position=\"600; 600\" dimensions=\"80; 60\"/>");
        level(node);
        const gui::TaskElementHintImage& hint = panel().hint_image();
        EXPECT_EQ(hint.box(), (zorva::math::Box2<int>(600, 600, 680, 660)));
        return hint;
    }
};

TEST_F(TaskListHint, TheTutorNoteIsMadeOverTheBoxWithTheLanguagesText) {
    add_text("<tutor><TutorLesson_TaskElementHintImage>Look here"
             "</TutorLesson_TaskElementHintImage></tutor>");
    const gui::TaskElementHintImage& hint = hint_level();
    ASSERT_TRUE(hint.tooltip());
    // The note covers the hint box exactly, with the same corner and the same size.
    EXPECT_EQ(hint.tooltip()->position(), (zorva::math::Point2<int>{600, 600}));
    EXPECT_EQ(hint.tooltip()->dimensions(), (zorva::math::Dimensions2<int>{80, 60}));
}

TEST_F(TaskListHint, WithoutATextThereIsNoTutorNote) {
    // The demo's language has the note: this language is one without it.
    const std::filesystem::path file = program() / "data/en.xml";
    std::string text = m_sandbox->read_file(file.string());
    const std::string open = "<TutorLesson_TaskElementHintImage>";
    const std::string close = "</TutorLesson_TaskElementHintImage>";
    const std::size_t from = text.find(open);
    // Without this check the test could pass for the wrong reason or cut at a bad place. The
    // erased length runs from the opening tag to the end of the closing one, so no empty node is
    // left behind.
    ASSERT_NE(from, std::string::npos);
    text.erase(from, text.find(close, from) + close.size() - from);
    m_sandbox->write_file(file.string(), text);
    EXPECT_FALSE(hint_level().tooltip());
}

// Over one entry, then quickly over the other: the first picture fades out from where its fade
// in stood while the second fades in from nothing.
TEST_F(TaskListHint, MovingBetweenEntriesFadesTheFirstOutFromItsAlphaAsTheSecondComesIn) {
    const gui::TaskElementHintImage& hint = hint_level();
    // The entries have to stand in their cells first, because the mouse is aimed at their
    // positions.
    steps(6);
    ASSERT_EQ(panel().elements().size(), 2u);
    const std::shared_ptr<View> first = panel().elements().front();
    const std::shared_ptr<View> second = panel().elements().back();
    move_mouse(first->position());
    step();
    ASSERT_EQ(hint.current_index(), first->index);
    ASSERT_TRUE(hint.current_picture());
    // The entry's outline: its object's picture and a band of 3 on each side. The list draws
    // its entries at random, so the object is looked up rather than assumed.
    const logic::TaskElementActionsVariants variants = logic::task_list_element_actions(
        game(), *game().task_list(), static_cast<std::uint32_t>(first->index), true);
    ASSERT_FALSE(variants.empty() || variants.front().empty() || !variants.front().front().obj);
    const std::string shown = variants.front().front().obj->presentation_curr_name().c_str();
    const auto picture =
        std::find_if(std::begin(gui_test::k_field_pictures), std::end(gui_test::k_field_pictures),
                     [&](const auto& field) { return shown == field.name; });
    ASSERT_NE(picture, std::end(gui_test::k_field_pictures)) << shown;
    EXPECT_EQ(hint.current_picture()->get_width(), picture->width + 2 * 3);
    // Twenty steps stop the fade in part way. The two bounds make sure of it: at 0 or 255 the
    // check on the fade out below would not tell a continued alpha from a fresh start.
    steps(20);
    ASSERT_TRUE(hint.appearance());
    const float reached = hint.appearance()->alpha();
    EXPECT_GT(reached, 0.0f);
    EXPECT_LT(reached, 255.0f);

    move_mouse(second->position());
    step();
    EXPECT_EQ(hint.current_index(), second->index);
    ASSERT_TRUE(hint.disappearance());
    // The step after the mouse move may already have taken a little off the alpha, hence the
    // margin of 10 rather than an exact match.
    EXPECT_NEAR(hint.disappearance()->alpha(), reached, 10.0f);
    ASSERT_TRUE(hint.appearance());
    EXPECT_EQ(hint.appearance()->alpha(), 0.0f) << "it waits while the first fades out";
    // Long enough for the first to fade out and then the second to fade in. Both effects are then
    // released, and only the second's picture remains.
    steps(200);
    EXPECT_FALSE(hint.disappearance());
    EXPECT_FALSE(hint.appearance()) << "the second has come in";
    EXPECT_TRUE(hint.current_picture());
}

TEST_F(TaskListPanel, ANewListFadesEveryEntryOutBeforeItsOwnAppear) {
    level();
    steps(6);
    ASSERT_EQ(shown_indexes().size(), 2u);
    const std::vector<int> old = shown_indexes();
    auto next = std::make_shared<logic::TaskListTitles>();
    for (const char* key : {"objs/ring", "objs/box", "objs/bar"}) {
        auto element = std::make_shared<logic::TaskElementObjByTitle>();
        element->title_key = key;
        next->add_element(element);
    }
    next->set_output_group_size(3);
    note_kinds({logic::k_task_list_element_disappearing});
    game().set_task_list(next, false);
    // No step has run yet: the two actions, one for each old entry, are sent from within
    // set_task_list itself, and the title's picture goes at the same time.
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_task_list_element_disappearing,
                                         logic::k_task_list_element_disappearing}));
    for (const auto& view : panel().elements())
        EXPECT_EQ(view->state, View::k_disappearing);
    EXPECT_FALSE(panel().title_picture());
    step();
    EXPECT_TRUE(panel().elements().empty());
    EXPECT_NE(panel().task_list(), next) << "taken only once the old entries went";
    // The new list is taken on a later step than the one that removed the old entries. Its three
    // elements then all find room, as two columns of two rows have four cells.
    steps(5);
    EXPECT_EQ(panel().task_list(), next);
    EXPECT_EQ(panel().elements().size(), 3u);
}

// A column of two rows 50 high: the second entry of 30 finds 15 left.
TEST_F(TaskListPanel, AnElementWithoutRoomWaitsInTheCacheAndComesOnceThereIsRoom) {
    level("<tasks_list appear_alpha_speed=\"100000\">"
          "<task_list_common_params position=\"100; 600\" dimensions=\"400; 50\" rows_num=\"2\" "
          "cols_num=\"1\" element_ly_type=\"const\" element_ly_const=\"30\" "
          "elements_col_placing_type=\"with_interval\" elements_interval_y=\"5\"/>"
          "<elements_font id=\"menu/main/title/font\"/></tasks_list>");
    steps(3);
    ASSERT_EQ(shown_indexes().size(), 1u);
    // The second element's content has been built but needs 30 where 15 are free, so it is kept
    // for later instead of being shown or built anew.
    EXPECT_EQ(panel().cached_contents(), 1u);
    const std::shared_ptr<logic::TaskList> list = game().task_list();
    EXPECT_EQ(list->output_group(0).size(), 1u) << "the list was told";
    const int first = shown_indexes().front();
    logic::complete_task_list_element_by_taking(game(), *list, static_cast<std::uint32_t>(first));
    // With the first entry gone the column has its full 50 free again, and the waiting element
    // takes its place. The empty cache shows that the content moved into the entry.
    steps(8);
    ASSERT_EQ(shown_indexes().size(), 1u);
    EXPECT_NE(shown_indexes().front(), first);
    EXPECT_EQ(panel().cached_contents(), 0u);
}

TEST_F(TaskListPanel, ARightPressCompletesAnEntryOnlyWithTheDebugSwitch) {
    level();
    steps(6);
    const std::shared_ptr<View> view = panel().elements().front();
    const zorva::math::Point2<int> on{static_cast<int>(view->position().x) + 5,
                                      static_cast<int>(view->position().y) + 5};
    panel().on_context_press(on);
    EXPECT_FALSE(game().task_list()->is_expired(static_cast<std::uint32_t>(view->index)));
    // The same point is pressed before and after, so only the switch can make the difference. It
    // is set while the level runs and takes effect with the next press.
    set_config("debug/@complete_task_element_by_click", "true");
    panel().on_context_press(on);
    steps(5);
    EXPECT_TRUE(game().task_list()->is_expired(static_cast<std::uint32_t>(view->index)));
}

TEST_F(TaskListPanel, Kind88WritesTheFirstEntryShowingTheElement) {
    level();
    steps(6);
    // The last entry is taken on purpose: an answer that just gave the panel's first entry would
    // fail here.
    const std::shared_ptr<View> view = panel().elements().back();
    const std::shared_ptr<logic::TaskElementManagerBase> manager =
        game().task_list()->element_manager(static_cast<std::uint32_t>(view->index));
    ASSERT_TRUE(manager);
    auto asked = std::make_shared<gui::GameAction_GetTaskElementInterface>(manager.get());
    logic::GameAction find(logic::k_find_task_element_view, asked);
    session().packet_sender().send_packet(find);
    // The answer is a weak pointer, so asking does not keep the entry alive. For a manager without
    // an entry it stays empty, as the second question shows.
    EXPECT_EQ(asked->element_interface.lock(), view);
    auto unknown = std::make_shared<gui::GameAction_GetTaskElementInterface>(nullptr);
    logic::GameAction none(logic::k_find_task_element_view, unknown);
    session().packet_sender().send_packet(none);
    EXPECT_TRUE(unknown->element_interface.expired());
}

TEST_F(TaskListPanel, APressOnAnEntryTellsItsIndex) {
    level();
    steps(6);
    std::vector<int> pressed;
    listen(logic::k_task_list_element_pressed, [&](logic::GameAction& action) {
        if (auto index = action.data<logic::GameActionData_Value<int>>())
            pressed.push_back(index->value);
    });
    const std::shared_ptr<View> view = panel().elements().back();
    // The last pixel inside a cell of 200 × 30 is at +199 and +29. An entry at x = 300 thus takes
    // a press at 499, while one at 500 misses it and no second index is recorded.
    panel().on_select_press(
        {static_cast<int>(view->position().x) + 199, static_cast<int>(view->position().y) + 29});
    panel().on_select_press(
        {static_cast<int>(view->position().x) + 200, static_cast<int>(view->position().y)});
    EXPECT_EQ(pressed, std::vector<int>{view->index}) << "the right edge lies outside";
}

TEST_F(TaskListPanel, Kind43RebuildsOnlyTheEntriesOfItsIndex) {
    level();
    steps(6);
    ASSERT_EQ(panel().elements().size(), 2u);
    const std::shared_ptr<View> erased = panel().elements().front();
    const std::shared_ptr<View> other = panel().elements().back();
    // Holding the old pictures keeps their memory in use, so a rebuilt picture cannot get the same
    // address and comparing the pointers tells a new picture from the old one.
    const std::shared_ptr<Lumo::Image> erased_picture = erased->picture();
    const std::shared_ptr<Lumo::Image> other_picture = other->picture();
    ASSERT_TRUE(erased_picture && other_picture);
    // Both titles are changed in the skin, but the entries go on showing what they were built
    // with. Only the entry named by the action may pick up its new text.
    for (const auto& view : {erased, other})
        zorva::lumo::skin().set_text(panel().element_title(view->index), L"Renamed");
    logic::GameAction erase(logic::k_erase_from_task,
                            std::make_shared<logic::GameActionData_EraseFromTask>(
                                0u, static_cast<std::uint32_t>(erased->index)));
    session().packet_sender().send_packet(erase);
    EXPECT_EQ(erased->title(), L"Renamed");
    EXPECT_NE(erased->picture(), erased_picture);
    EXPECT_NE(other->title(), L"Renamed");
    EXPECT_EQ(other->picture(), other_picture);
}

// Every element done while the list still asks for its closing action: the closing entry takes
// the first cell in place of the title, holds the level, and leaves once the action is done.
TEST_F(TaskListPanel, TheClosingEntryComesOnceEveryElementIsDoneAndLeavesWithTheAction) {
    level();
    game().play_params().tasks_list_title_key = "objs/bar";
    const std::shared_ptr<logic::TaskListTitles> list = three_titles(2);
    // With this action outstanding, the list is not finished when its elements are. The name
    // "door" is the one reported further down as having changed.
    list->set_necessary_action("objs/bar", "door");
    game().set_task_list(list, false);
    steps(8);
    ASSERT_EQ(shown_indexes().size(), 2u);
    ASSERT_TRUE(panel().title_picture());
    // All three expire, including the one that was never shown; otherwise it would get an entry of
    // its own and the closing entry would not come yet.
    for (std::uint32_t i = 0; i < 3; ++i)
        list->expire_element(i);
    steps(12);
    ASSERT_EQ(shown_indexes(), std::vector<int>{-1});
    EXPECT_FALSE(panel().title_picture()) << "the closing entry takes the title's place";
    const std::shared_ptr<View> closing = panel().element_by_index(-1);
    // With no title above, the box starts at its full height again, so the first cell is at 600
    // and not below a title.
    EXPECT_EQ(closing->position(), (zorva::math::Point2<float>{100.0f, 600.0f}));
    EXPECT_FALSE(panel().element_expired(*closing));
    steps(5);
    EXPECT_EQ(shown_indexes(), std::vector<int>{-1}) << "one closing entry, however many steps";
    EXPECT_FALSE(level_idle());
    list->on_dyn_obj_state_changed("door");
    steps(5);
    EXPECT_TRUE(shown_indexes().empty());
}

TEST_F(TaskListPanel, AnElementsDialogBeforeItsEntryIsStartedOnceThroughTheDesktop) {
    level();
    std::vector<std::string> dialogs;
    listen(logic::k_start_dialog, [&](logic::GameAction& action) {
        if (auto start = action.data<logic::GameActionData_StartDialog>())
            dialogs.push_back(start->dialog_id);
    });
    const std::shared_ptr<logic::TaskListTitles> list = three_titles(2);
    // The dialogs are set before the game gets the list, so that they are known when the first
    // entries are made.
    for (std::uint32_t i = 0; i < 3; ++i)
        list->element_data(i)->dialog_before_appear = "dialog" + std::to_string(i);
    game().set_task_list(list, false);
    steps(10);
    std::vector<int> shown = shown_indexes();
    ASSERT_EQ(shown.size(), 2u);
    // Which two of the three elements come first is left to the list, so both sides are sorted
    // before they are compared.
    std::sort(shown.begin(), shown.end());
    std::sort(dialogs.begin(), dialogs.end());
    EXPECT_EQ(dialogs, (std::vector<std::string>{"dialog" + std::to_string(shown[0]),
                                                 "dialog" + std::to_string(shown[1])}))
        << "one for each shown entry, once";
    // The flag has to be set for the two shown elements and clear for the third, whose dialog has
    // not been started either.
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list->element_stats(i)->first_flag,
                  std::find(shown.begin(), shown.end(), static_cast<int>(i)) != shown.end())
            << i;
}

TEST_F(TaskListPanel, ACompoundElementsEntryCarriesTheLanguagesTooltipOverItsCell) {
    level();
    // The text is put into the skin before the list is set, so that it is there when the compound
    // element's entry is built.
    zorva::lumo::skin().set_text(panel().skin_path() + "/Element/compound_complete/tooltip",
                                 L"Put it together");
    auto list = std::make_shared<logic::TaskListTitles>();
    auto title = std::make_shared<logic::TaskElementObjByTitle>();
    title->title_key = "objs/ring";
    list->add_element(title);
    list->add_element(std::make_shared<logic::TaskElementCompoundComplete>());
    list->set_output_group_size(2);
    game().set_task_list(list, false);
    steps(8);
    const std::shared_ptr<View> plain = panel().element_by_index(0);
    const std::shared_ptr<View> compound = panel().element_by_index(1);
    ASSERT_TRUE(plain && compound);
    EXPECT_FALSE(plain->tooltip());
    ASSERT_TRUE(compound->tooltip());
    ASSERT_TRUE(compound->tooltip()->text_tooltip());
    EXPECT_EQ(compound->tooltip()->text_tooltip()->text(), L"Put it together");
    // The tooltip has the size of the cell: two entries use two columns, so 400 / 2 = 200 wide,
    // and the constant height of 30.
    EXPECT_EQ(compound->tooltip()->dimensions(), (zorva::math::Dimensions2<int>{200, 30}));
    EXPECT_EQ(compound->tooltip()->position(),
              (zorva::math::Point2<int>{static_cast<int>(compound->position().x),
                                        static_cast<int>(compound->position().y)}));
}

TEST_F(TaskListPanel, WhileTitlesAreEditedAShownEntryDrawsItsEditableTitleSpot) {
    level();
    steps(6);
    const std::shared_ptr<View> view = panel().elements().front();
    ASSERT_EQ(view->state, View::k_shown);
    EXPECT_EQ(view->title_spot(), nullptr) << "only while titles are edited";
    set_config("debug/@task_list_elements_titles_editing", "true");
    const std::string key = panel().element_title(view->index);
    ASSERT_FALSE(key.empty());
    // The title must have no text at this point, or the later check that the key stands in for it
    // would prove nothing.
    ASSERT_FALSE(zorva::lumo::skin().text_exist(key));
    zorva::lumo::TextSpotProp* spot = view->title_spot();
    ASSERT_TRUE(spot);
    EXPECT_EQ(view->title_spot(), spot) << "made once";
    EXPECT_EQ(spot->text_path(), key);
    EXPECT_EQ(zorva::lumo::skin().text(key), std::wstring(key.begin(), key.end()))
        << "a title without a text shows its key";
    // The spot has the cell's size from the time it is made, but its position is checked only
    // after the drawing below.
    EXPECT_EQ(spot->spot().dimensions(), panel().cell_size(*view));

    auto frame = std::make_shared<Lumo::MemoryImage>();
    frame->Create(600, 768);
    std::fill_n(frame->GetBits(), frame->pixel_count(), 0xFF202040u);
    frame->bits_changed();
    Lumo::Graphics g(frame.get());
    view->draw(g);
    lumo_test::write_picture("task_entry_title_spot.png", *frame);
    const zorva::math::Point2<int> at{static_cast<int>(view->position().x),
                                      static_cast<int>(view->position().y)};
    EXPECT_EQ(spot->spot().position(), at);
    int inked = 0;
    // The whole frame is scanned, so ink that spills out of the cell on any side is found. The
    // first such pixel ends the test, since a text drawn in the wrong place could otherwise report
    // a failure for each of its pixels.
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 600; ++x) {
            const bool ink = ((lumo_test::pixel_at(*frame, x, y) >> 16) & 0xFF) > 128;
            const bool inside = x >= at.x && x < at.x + 200 && y >= at.y && y < at.y + 30;
            inked += ink && inside;
            EXPECT_FALSE(ink && !inside) << x << ", " << y;
            if (ink && !inside)
                return;
        }
    EXPECT_GT(inked, 0) << "the key is drawn inside the cell";
}

} // namespace
