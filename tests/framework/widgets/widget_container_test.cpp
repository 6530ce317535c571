/*
 * Checks what a container does with its children: their order, the update and draw walks, dirty
 * marks, removal, and a few helpers for colours, digits and Tab. Most tests build a small tree of
 * log widgets under the manager, call one operation, and then read the shared event log or the
 * widgets' fields. Order runs from back to front, so a widget added later lies above its earlier
 * siblings of the same priority. Tests that look at events or dirty flags first empty them, so
 * that only the operation under test shows.
 */
#include "framework/widgets/widget_fixture.h"

#include "framework/graphics/drawing/recording_image.h"
#include "platform/win32/keys.h"

#include <stdexcept>

namespace {

using Lumo::FlagModifier;
using Lumo::WalkFlags;
using lumo_test::Events;
using lumo_test::LogWidget;

class WidgetContainerTest : public lumo_test::WidgetTest {};

// The string lists names from back to front. Priority 1 keeps c behind the others in the list, so
// d, added after c, still lands before it: "abdc".
TEST_F(WidgetContainerTest, ChildrenStayInPriorityOrderWhateverTheReordering) {
    LogWidget* a = add("a", 0, 0, 10, 10, 0);
    LogWidget* b = add("b", 0, 0, 10, 10, 0);
    LogWidget* c = add("c", 0, 0, 10, 10, 1);
    LogWidget* d = add("d", 0, 0, 10, 10, 0);
    EXPECT_EQ(order(m_manager), "abdc");
    m_manager->add_widget(d); // a second add changes nothing
    EXPECT_EQ(order(m_manager), "abdc");

    m_manager->bring_to_back(d);
    EXPECT_EQ(order(m_manager), "dabc");
    m_manager->put_in_front(d, a);
    EXPECT_EQ(order(m_manager), "adbc");
    m_manager->put_behind(b, a);
    EXPECT_EQ(order(m_manager), "badc");
    // No widget moves past a sibling of another priority.
    m_manager->put_behind(c, b);
    EXPECT_EQ(order(m_manager), "badc");
    // b cannot pass c, which has the higher priority, so it goes as far forward as its own
    // priority allows: from "badc" to "adbc".
    m_manager->put_in_front(b, c);
    EXPECT_EQ(order(m_manager), "adbc");
    m_manager->bring_to_back(c);
    EXPECT_EQ(order(m_manager), "adbc");
    m_manager->bring_to_front(a);
    EXPECT_EQ(order(m_manager), "dbac");
}

// In each case b changes the tree from inside its own update, while the manager is still walking
// the children. The expected string shows who was updated after that: a removed later sibling is
// skipped, and the rest still get their turn.
TEST_F(WidgetContainerTest, TheUpdateWalkSurvivesChildrenLeavingAndMoving) {
    struct Case {
        const char* name;
        std::function<void(Lumo::WidgetManager&, LogWidget* self, LogWidget* later)> action;
        const char* updated; // in order
    };
    const Case cases[] = {
        {"removes itself",
         [](Lumo::WidgetManager& t, LogWidget* self, LogWidget*) { t.remove_widget(self); },
         "a b c d"},
        {"removes a later sibling",
         [](Lumo::WidgetManager& t, LogWidget*, LogWidget* later) { t.remove_widget(later); },
         "a b d"},
        {"is brought to the front",
         [](Lumo::WidgetManager& t, LogWidget* self, LogWidget*) { t.bring_to_front(self); },
         "a b c d"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The widgets of the previous case leave the tree but stay alive in the fixture's
        // m_widgets, so their pointers do not dangle.
        m_manager->remove_all_widgets(false, false);
        LogWidget* a = add("a", 0, 0, 10, 10);
        LogWidget* b = add("b", 0, 0, 10, 10);
        LogWidget* c = add("c", 0, 0, 10, 10);
        LogWidget* d = add("d", 0, 0, 10, 10);
        (void)a;
        (void)d;
        bool done = false;
        // The hook captures locals of this loop pass by reference. The widget outlives the pass,
        // which is why the hook is cleared at the end of it.
        b->m_on_update = [&] {
            if (!done)
                test.action(*m_manager, b, c);
            done = true;
        };
        take();
        m_manager->update_widgets();
        std::string updated;
        for (const std::string& event : take()) {
            // Names here are one letter long, so the first character of an event is enough to
            // identify the widget.
            if (event.ends_with(" update"))
                updated += (updated.empty() ? "" : " ") + event.substr(0, 1);
        }
        EXPECT_EQ(updated, test.updated);
        b->m_on_update = nullptr;
    }
}

TEST_F(WidgetContainerTest, UpdateFHasNoOncePerUpdateGuard) {
    LogWidget* a = add("a", 0, 0, 10, 10);
    add("b", 0, 0, 10, 10);
    bool moved = false;
    // On its first visit a moves itself behind b in the walk order, so the walk meets it again and
    // counts 2. In update_widgets the same move gives one update only. The flag limits the move to
    // the first visit.
    a->m_on_update = [&] {
        if (!moved)
            m_manager->bring_to_front(a);
        moved = true;
    };
    m_manager->update_widgets_f(0.5f);
    EXPECT_EQ(a->m_update_f_count, 2);
}

TEST_F(WidgetContainerTest, UpdateAllStopsBelowAContainerWithoutAManager) {
    LogWidget parent("p", &m_events, 0, 0, 10, 10);
    LogWidget child("c", &m_events, 0, 0, 5, 5);
    parent.add_widget(&child);
    WalkFlags walk;
    // Both words get the same flags, so the result does not depend on which of the two the walk
    // uses.
    walk.m_normal_flags = walk.m_below_modal_flags = 0x3D | Lumo::FLAG_SELF_DIRTY;
    parent.update_all(walk);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(parent.m_dirty); // the self-dirty mark still happens
    // Locals are destroyed in reverse order, so the child would go first and leave its parent with
    // a dangling pointer.
    parent.remove_widget(&child);
}

TEST_F(WidgetContainerTest, WalkFlagsFollowTheBaseModalAndAreRestoredOnExit) {
    LogWidget* below = add("a", 0, 0, 10, 10);
    LogWidget* modal = add("m", 0, 0, 10, 10);
    LogWidget* above = add("c", 0, 0, 10, 10);
    LogWidget* inner = make("i", 0, 0, 5, 5);
    below->add_widget(inner);
    // The second argument names flags to take away. Below the modal widget nothing is updated,
    // neither a nor its child i, while the modal widget and what lies above it carry on.
    m_manager->add_base_modal(modal, FlagModifier(0, Lumo::FLAG_UPDATE));
    take();
    m_manager->update_widgets();
    EXPECT_EQ(take(), (Events{"m update", "c update"}));

    // A container's modifier reaches its subtree; the record gets its words back, also when an
    // update throws.
    m_manager->remove_base_modal(modal);
    below->m_flags_mod = FlagModifier(0, Lumo::FLAG_UPDATE);
    // LogWidget writes its note before it runs the hook, so "c update" is still in the log
    // although this update throws.
    above->m_on_update = [] { throw std::runtime_error("update failed"); };
    WalkFlags walk;
    m_manager->init_modal_flags(walk);
    const int normal = walk.m_normal_flags;
    const int below_modal = walk.m_below_modal_flags;
    // update_all is called directly here, so the count is raised by hand. This makes it a new pass
    // for m and c, which were already updated in the one above.
    ++m_manager->m_update_count;
    EXPECT_THROW(m_manager->update_all(walk), std::runtime_error);
    EXPECT_EQ(walk.m_normal_flags, normal);
    EXPECT_EQ(walk.m_below_modal_flags, below_modal);
    EXPECT_EQ(take(), (Events{"m update", "c update"}));
    above->m_on_update = nullptr;
}

TEST_F(WidgetContainerTest, IsBelowFollowsAPreOrderWalk) {
    LogWidget* a = add("a", 0, 0, 10, 10);
    LogWidget* b = add("b", 0, 0, 10, 10);
    LogWidget* a1 = make("a1", 0, 0, 5, 5);
    LogWidget* a2 = make("a2", 0, 0, 5, 5);
    LogWidget* a21 = make("a21", 0, 0, 5, 5);
    LogWidget* stranger = make("x", 0, 0, 5, 5);
    a->add_widget(a1);
    a->add_widget(a2);
    a2->add_widget(a21);
    // The walk visits a, a1, a2, a21, b, and the one met first lies below the other. A widget
    // outside the tree is never met, so a1 counts as below the stranger, but the stranger is below
    // nothing.
    EXPECT_TRUE(m_manager->is_below(a21, b));
    EXPECT_FALSE(m_manager->is_below(b, a21));
    EXPECT_TRUE(m_manager->is_below(a, a1)); // a parent lies below its children
    EXPECT_FALSE(m_manager->is_below(a2, a1));
    EXPECT_TRUE(m_manager->is_below(a1, stranger));
    EXPECT_FALSE(m_manager->is_below(stranger, stranger));
}

TEST_F(WidgetContainerTest, DirtyMarksStopAtTheFirstOpaqueFullCover) {
    LogWidget* bottom = add("b", 0, 0, 100, 100);
    LogWidget* cover = add("c", 10, 10, 50, 50);
    LogWidget* top = add("t", 20, 20, 10, 10);
    LogWidget* above = add("u", 25, 25, 10, 10);
    LogWidget* apart = add("v", 150, 150, 10, 10);

    clear_dirty();
    // The cover spans 10 to 60 and hides the bottom widget behind the 20 to 30 square of the top
    // one, so marking downward ends at the cover. The widget at 25 overlaps from above and needs a
    // redraw too.
    top->mark_dirty_full();
    EXPECT_TRUE(top->m_dirty && cover->m_dirty && above->m_dirty);
    EXPECT_FALSE(bottom->m_dirty || apart->m_dirty);

    clear_dirty();
    // A cover with transparent parts no longer hides what is behind it, so the marks go on down to
    // the bottom widget.
    cover->m_has_transparencies = true;
    top->mark_dirty_full();
    EXPECT_TRUE(cover->m_dirty && bottom->m_dirty);
    cover->m_has_transparencies = false;

    // A plain mark redraws only what lies above; an alpha widget's redraws below as well.
    clear_dirty();
    top->mark_dirty();
    EXPECT_TRUE(top->m_dirty && above->m_dirty && m_manager->m_dirty);
    EXPECT_FALSE(cover->m_dirty || bottom->m_dirty);
    clear_dirty();
    // With alpha the widget shows what is behind it, so the cover has to be redrawn as well. The
    // cover is opaque again, so the bottom widget stays clean.
    top->m_has_alpha = true;
    top->mark_dirty();
    EXPECT_TRUE(cover->m_dirty && above->m_dirty);
    EXPECT_FALSE(bottom->m_dirty);
}

TEST_F(WidgetContainerTest, ResizeMarksWhatLiesOverTheOldAndTheNewArea) {
    LogWidget* under_new = add("n", 100, 0, 40, 40);
    LogWidget* moved = add("m", 0, 0, 40, 40);
    LogWidget* over_old = add("o", 10, 10, 10, 10);
    LogWidget* over_new = add("p", 110, 10, 10, 10);
    LogWidget* apart = add("a", 0, 150, 10, 10);

    clear_dirty();
    // The move from 0 to 100 uncovers one area and covers another. Widgets lying above either area
    // have to be drawn again.
    moved->resize(100, 0, 40, 40);
    EXPECT_TRUE(moved->m_dirty && over_old->m_dirty && over_new->m_dirty);
    // An opaque widget hides what lies under its new area.
    EXPECT_FALSE(under_new->m_dirty || apart->m_dirty);

    clear_dirty();
    moved->m_has_alpha = true;
    // Goes back to the starting place and clears the marks, so that the flags checked below come
    // from the second move alone.
    moved->resize(0, 0, 40, 40);
    clear_dirty();
    moved->resize(100, 0, 40, 40);
    EXPECT_TRUE(under_new->m_dirty); // seen through a translucent one
}

TEST_F(WidgetContainerTest, DrawAllTranslatesClipsAndKeepsTheParentsStateFromChildren) {
    Lumo::testing::RecordingImage screen(200, 200);
    LogWidget* parent = add("p", 10, 20, 50, 50);
    LogWidget* child = make("c", 5, 5, 10, 10);
    parent->add_widget(child);
    parent->m_on_draw = [](Lumo::Graphics* g) {
        g->set_color(Lumo::Color(255, 0, 0));
        g->fill_rect(0, 0, 100, 100);
    };
    child->m_on_draw = [](Lumo::Graphics* g) { g->fill_rect(0, 0, 20, 20); };
    Lumo::Graphics g(&screen);
    WalkFlags walk;
    m_manager->init_modal_flags(walk);
    Lumo::Graphics copy(&g);
    // draw_all expects a Graphics whose origin is already at the widget's corner. Shifting a copy
    // leaves g unshifted for the second half of the test.
    copy.translate(parent->m_x, parent->m_y);
    parent->draw_all(walk, &copy);
    // The parent's 100x100 fill is cut to its own 50x50. The child starts at 10 + 5, 20 + 5 and is
    // cut to 10x10, and its black fill shows that the parent's red did not reach it.
    EXPECT_EQ(screen.take(),
              (Events{"fill (10,20,50,50) c255.0.0.255 m0", "fill (15,25,10,10) c0.0.0.255 m0"}));
    EXPECT_FALSE(child->m_dirty);

    // Without the clip switch the widget draws over its edges.
    parent->m_clip = false;
    child->set_visible(false);
    Lumo::Graphics again(&g);
    again.translate(parent->m_x, parent->m_y);
    parent->draw_all(walk, &again);
    EXPECT_EQ(screen.take(), (Events{"fill (10,20,100,100) c255.0.0.255 m0"}));
}

TEST_F(WidgetContainerTest, RemovalVisitsDescendantsTwiceAndForgetsThem) {
    LogWidget* parent = add("p", 0, 0, 50, 50);
    LogWidget* child = make("c", 0, 0, 10, 10);
    parent->add_widget(child);
    EXPECT_EQ(child->m_widget_manager, m_manager);
    m_manager->set_focus(child);
    m_manager->remove_widget(parent);
    // Counts calls to removed_from_manager: removing the parent reaches the child twice and the
    // parent itself once. An override of that method must therefore bear being called again.
    EXPECT_EQ(child->m_removed_count, 2);
    EXPECT_EQ(parent->m_removed_count, 1);
    EXPECT_EQ(child->m_widget_manager, nullptr);
    EXPECT_EQ(m_manager->m_focus_widget, nullptr);
    EXPECT_EQ(parent->m_parent, nullptr);
}

TEST_F(WidgetContainerTest, ColourTablesGrowWithOpaqueBlack) {
    LogWidget widget("w", nullptr);
    const int colors[6][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    widget.set_colors(colors, 6);
    // Index 7 is past the six entries. Without a fallback argument the answer is opaque black,
    // with one it is the fallback.
    EXPECT_EQ(widget.get_color(7), Lumo::Color(0, 0, 0, 255));
    EXPECT_EQ(widget.get_color(7, Lumo::Color(9, 9, 9)), Lumo::Color(9, 9, 9));
    // Setting index 7 grows the table to eight entries, and the skipped index 6 is filled with a
    // default colour.
    widget.set_color(7, Lumo::Color(10, 20, 30, 40));
    ASSERT_EQ(widget.m_colors.size(), 8u);
    EXPECT_EQ(widget.m_colors[6], Lumo::Color());
    EXPECT_EQ(widget.get_color(7), Lumo::Color(10, 20, 30, 40));
    EXPECT_EQ(widget.get_color(1), Lumo::Color(4, 5, 6, 255));
}

TEST_F(WidgetContainerTest, CountDigitsAndDrawDigits) {
    LogWidget widget("w", nullptr);
    const std::pair<int, int> cases[] = {{0, 1},  {9, 1},   {10, 2},
                                         {99, 2}, {100, 3}, {2147483647, 10}};
    for (auto [n, digits] : cases)
        EXPECT_EQ(widget.count_digits(n), digits) << n;

    Lumo::testing::RecordingImage screen(200, 200);
    Lumo::testing::RecordingImage strip(100, 12);
    strip.m_file_path = "digits";
    Lumo::Graphics g(&screen);
    // The strip holds ten cels of 100 / 10 = 10 pixels, so 4 is cut from x 40 and 2 from x 20. The
    // last argument is the gap between digits: the second one lands at 5 + 10 + 2 = 17.
    EXPECT_EQ(widget.draw_digits(&g, 42, 5, 7, &strip, 2), 2);
    EXPECT_EQ(screen.take(), (Events{"blit digits at 5,7 from (40,0,10,12) c255.255.255.255 m0",
                                     "blit digits at 17,7 from (20,0,10,12) c255.255.255.255 m0"}));
}

TEST_F(WidgetContainerTest, TabAndShiftTabMoveTheFocus) {
    LogWidget* a = add("a", 0, 0, 10, 10);
    LogWidget* b = add("b", 20, 0, 10, 10);
    a->m_tab_next = b;
    b->m_tab_prev = a;
    m_manager->set_focus(a);
    m_manager->key_down(win::VK_TAB);
    EXPECT_EQ(m_manager->m_focus_widget, b);
    m_manager->key_up(win::VK_TAB);
    // Shift stays down while Tab is pressed, which turns the step from m_tab_next to m_tab_prev.
    m_manager->key_down(win::VK_SHIFT);
    m_manager->key_down(win::VK_TAB);
    EXPECT_EQ(m_manager->m_focus_widget, a);
    EXPECT_TRUE(a->m_has_focus);
    EXPECT_FALSE(b->m_has_focus);
}

} // namespace
