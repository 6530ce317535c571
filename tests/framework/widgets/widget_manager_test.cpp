/*
 * Checks how the manager routes input and draws a frame: hit testing, entering and leaving, held
 * buttons, popups, modal widgets, focus, keys, mouse mapping and the cursor. Tests call the
 * manager as the window would, and then compare the shared event log and the manager's own fields.
 * Logged positions are relative to the widget that receives them. The order of events matters as
 * much as their content, since the log is compared as a whole list.
 */
#include "framework/widgets/widget_fixture.h"

#include "framework/graphics/drawing/recording_image.h"
#include "platform/win32/keys.h"

namespace {

using Lumo::FlagModifier;
using Lumo::Rect;
using lumo_test::Events;
using lumo_test::LogWidget;

class WidgetManagerTest : public lumo_test::WidgetTest {};

TEST_F(WidgetManagerTest, HitTestTable) {
    // The same four widgets serve each row: b spans 0 to 100, c lies on it from 10 to 60, i is a
    // child of c at 15 to 20, and m sits apart at 140 to 180. The setup step then changes one
    // thing.
    struct Case {
        const char* name;
        std::function<void(LogWidget* base, LogWidget* cover, LogWidget* inner,
                           Lumo::WidgetManager& manager)>
            setup;
        int x, y;
        const char* found;     // get_widget_at: name or "" for none
        const char* any_found; // get_any_widget_at
        int local_x, local_y;  // of the widget found
    };
    const Case cases[] = {
        {"plain cover", [](LogWidget*, LogWidget*, LogWidget*, Lumo::WidgetManager&) {}, 30, 30,
         "c", "c", 20, 20},
        {"nested child, local position",
         [](LogWidget*, LogWidget*, LogWidget*, Lumo::WidgetManager&) {}, 16, 17, "i", "i", 1, 2},
        {"disabled cover blocks",
         [](LogWidget*, LogWidget* cover, LogWidget* inner, Lumo::WidgetManager&) {
             // A disabled widget still shields what is under it, so get_widget_at returns none
             // rather than b, while get_any_widget_at returns c. The local position is not
             // compared when nothing is found.
             cover->m_disabled = true;
             inner->m_visible = false;
         },
         30, 30, "", "c", 20, 20},
        {"invisible skipped",
         [](LogWidget*, LogWidget* cover, LogWidget*, Lumo::WidgetManager&) {
             // Hiding c hides its child as well, so a point that lies inside i falls through to b.
             cover->m_visible = false;
         },
         16, 17, "b", "b", 16, 17},
        {"mouse-invisible passes to its children and below",
         [](LogWidget*, LogWidget* cover, LogWidget*, Lumo::WidgetManager&) {
             cover->m_mouse_visible = false;
         },
         30, 30, "b", "b", 30, 30},
        {"insets are outside",
         [](LogWidget*, LogWidget* cover, LogWidget*, Lumo::WidgetManager&) {
             // An inset of 25 moves the edge that takes the mouse from 10 to 35, past the point at
             // 30.
             cover->m_insets = Lumo::Insets(25, 0, 0, 0);
         },
         30, 30, "b", "b", 30, 30},
        {"inside the insets",
         [](LogWidget*, LogWidget* cover, LogWidget*, Lumo::WidgetManager&) {
             // The edge is now at 10 + 15 = 25 and the point is inside. The local position still
             // counts from the widget's own corner, so it is 30 - 10 = 20 and not 5.
             cover->m_insets = Lumo::Insets(15, 0, 0, 0);
         },
         30, 30, "c", "c", 20, 20},
        {"refused point goes to the sibling below",
         [](LogWidget*, LogWidget* cover, LogWidget*, Lumo::WidgetManager&) {
             // The point lies 20 pixels into c, where the hook says no, so the search goes on to
             // the next sibling down.
             cover->m_point_visible = [](int x, int) { return x < 15; };
         },
         30, 30, "b", "b", 30, 30},
        {"below the modal widget nothing is found",
         [](LogWidget*, LogWidget*, LogWidget*, Lumo::WidgetManager& manager) {
             // The last child is m, the topmost widget. Making it modal puts b and c out of reach
             // for both searches.
             manager.add_base_modal(static_cast<Lumo::Widget*>(manager.m_widgets.back()));
         },
         30, 30, "", "", 0, 0},
        {"the modal widget itself is found",
         [](LogWidget*, LogWidget*, LogWidget*, Lumo::WidgetManager& manager) {
             manager.add_base_modal(static_cast<Lumo::Widget*>(manager.m_widgets.back()));
         },
         150, 150, "m", "m", 10, 10},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_manager->remove_all_widgets(false, true);
        // The modal rows leave a stack record, a base modal widget and a modifier behind. They are
        // reset by hand, or the next row would start with a modal widget that is no longer in the
        // tree.
        m_manager->m_modal_stack.clear();
        m_manager->m_base_modal_widget = nullptr;
        m_manager->m_below_modal_mod = FlagModifier();
        LogWidget* base = add("b", 0, 0, 100, 100);
        LogWidget* cover = add("c", 10, 10, 50, 50);
        LogWidget* inner = make("i", 5, 5, 5, 5);
        cover->add_widget(inner);
        // Added last on purpose, because the modal rows take the last child to be this one.
        add("m", 140, 140, 40, 40);
        test.setup(base, cover, inner, *m_manager);
        int lx = -1, ly = -1;
        Lumo::Widget* found = m_manager->get_widget_at(test.x, test.y, &lx, &ly);
        Lumo::Widget* any = m_manager->get_any_widget_at(test.x, test.y);
        EXPECT_EQ(found ? static_cast<LogWidget*>(found)->m_name : "", test.found);
        EXPECT_EQ(any ? static_cast<LogWidget*>(any)->m_name : "", test.any_found);
        if (found) {
            EXPECT_EQ(lx, test.local_x);
            EXPECT_EQ(ly, test.local_y);
        }
    }
}

TEST_F(WidgetManagerTest, TheMouseEntersMovesAndLeaves) {
    add("a", 0, 0, 50, 50);
    add("b", 50, 0, 50, 50);
    m_manager->mouse_move(10, 10);
    // Repeating the same position adds nothing to the log. Only the first move to 10,10 gives an
    // enter and a move.
    m_manager->mouse_move(10, 10);
    m_manager->mouse_move(20, 10);
    m_manager->mouse_move(60, 10);
    m_manager->mouse_exit(0, 0);
    EXPECT_EQ(take(), (Events{"a enter", "a move 10,10", "a move 20,10", "a leave", "b enter",
                              "b move 10,10", "b leave"}));
    EXPECT_EQ(m_manager->m_over_widget, nullptr);
    EXPECT_FALSE(m_manager->m_mouse_inside);
}

TEST_F(WidgetManagerTest, PressesAndReleasesWithTwoButtonsStayWithTheHeldWidget) {
    LogWidget* a = add("a", 10, 0, 40, 50);
    add("b", 50, 0, 50, 50);
    m_manager->mouse_move(20, 10);
    take();
    // Button arguments are translated on the way: 1 reaches the widget as button 0, -1 as button 1
    // and 3 as button 2.
    m_manager->mouse_down(20, 10, 1);
    EXPECT_TRUE(a->m_is_down);
    m_manager->mouse_down(70, 10, -1); // over b, but the left button holds a
    // One bit per button: 1 for the left and 2 for the right make 3.
    EXPECT_EQ(m_manager->m_held_buttons, 3);
    m_manager->mouse_up(70, 10, 1);
    // The hold ends with the last button, so a keeps receiving events after the left one is up.
    // The position is relative to a even when the mouse is elsewhere: 70 - 10 = 60.
    EXPECT_EQ(m_manager->m_held_widget, a);
    EXPECT_FALSE(a->m_is_down); // delivered even though the right button still holds it
    m_manager->mouse_up(70, 10, -1);
    EXPECT_EQ(m_manager->m_held_widget, nullptr);
    // The press tracks the mouse first, so b is entered; the press still goes to a.
    EXPECT_EQ(take(),
              (Events{"a press 10,10 b0 n1", "a leave", "b enter", "b move 20,10",
                      "a press 60,10 b1 n1", "a release 60,10 b0 n1", "a release 60,10 b1 n1"}));
    // With nothing held, the press goes to the widget under the mouse, at 70 - 50 = 20 inside b.
    m_manager->mouse_down(70, 10, 3);
    m_manager->mouse_up(70, 10, 3);
    EXPECT_EQ(take(), (Events{"b press 20,10 b2 n1", "b release 20,10 b2 n1"}));
    EXPECT_EQ(m_manager->m_buttons_down, 0);
}

TEST_F(WidgetManagerTest, DraggingOutAndBackLeavesAndEntersWithoutMoves) {
    add("a", 0, 0, 50, 50);
    add("b", 50, 0, 50, 50);
    m_manager->mouse_down(10, 10, 1);
    take();
    // While a is held, b is not entered. Crossing the border gives the drag first and then the
    // leave, and coming back gives the drag and then the enter.
    m_manager->mouse_move(60, 10);
    m_manager->mouse_move(70, 10);
    m_manager->mouse_move(20, 10);
    m_manager->mouse_up(20, 10, 1);
    EXPECT_EQ(take(), (Events{"a drag 60,10", "a leave", "a drag 70,10", "a drag 20,10", "a enter",
                              "a release 20,10 b0 n1"}));
}

TEST_F(WidgetManagerTest, APressOutsideThePopupClosesItBeforeRouting) {
    add("b", 0, 0, 100, 100);
    LogWidget* popup = make("p", 0, 0, 30, 30);
    m_manager->show_popup(popup);
    m_manager->mouse_down(10, 10, 1);
    m_manager->mouse_up(10, 10, 1);
    EXPECT_TRUE(m_manager->has_widget(popup));
    take();
    // The popup is gone before the target of the press is looked up, so b gets the same click that
    // closed it. Only the last event is compared because tracking the mouse can log others ahead
    // of it.
    m_manager->mouse_down(50, 50, 1);
    EXPECT_FALSE(m_manager->has_widget(popup));
    EXPECT_EQ(m_manager->m_popup, nullptr);
    EXPECT_EQ(take().back(), "b press 50,50 b0 n1");
    m_manager->mouse_up(50, 50, 1);
}

TEST_F(WidgetManagerTest, ModalWidgetsTakeTheFocusAndGiveItBackUnlessTakenMeanwhile) {
    LogWidget* a = add("a", 0, 0, 50, 50);
    LogWidget* dialog = add("d", 60, 60, 50, 50);
    LogWidget* dialog2 = add("e", 60, 60, 50, 50);
    m_manager->set_focus(a);
    m_manager->add_base_modal(dialog);
    // The focus widget lies below the new modal widget, so it loses the focus. The manager
    // remembers it and gives the focus back when the modal widget is removed.
    EXPECT_EQ(m_manager->m_focus_widget, nullptr);
    EXPECT_FALSE(a->m_has_focus);
    m_manager->remove_base_modal(a); // not the top modal widget: nothing
    EXPECT_EQ(m_manager->m_base_modal_widget, dialog);
    m_manager->remove_base_modal(dialog);
    EXPECT_EQ(m_manager->m_focus_widget, a);
    EXPECT_TRUE(a->m_has_focus);
    EXPECT_EQ(m_manager->m_base_modal_widget, nullptr);

    m_manager->add_base_modal(dialog);
    // The focus moves to a widget above the modal one in the meantime. Removing the modal widget
    // must then leave it there and not restore a.
    m_manager->set_focus(dialog2);
    m_manager->remove_base_modal(dialog);
    EXPECT_EQ(m_manager->m_focus_widget, dialog2);

    // Nested: a record whose previous modal widget left the tree unwinds with the one above.
    m_manager->add_base_modal(dialog);
    m_manager->add_base_modal(dialog2);
    m_manager->remove_widget(dialog);
    // The upper record pointed to the dialog that has just been removed, so its pointer is
    // cleared. Removing the upper modal widget then unwinds both records, since the lower one has
    // no widget left to return to.
    EXPECT_EQ(m_manager->m_modal_stack[1].m_prev_modal_widget, nullptr);
    m_manager->remove_base_modal(dialog2);
    EXPECT_TRUE(m_manager->m_modal_stack.empty());
    EXPECT_EQ(m_manager->m_base_modal_widget, nullptr);
}

TEST_F(WidgetManagerTest, SetBaseModalDropsOverHeldAndFocusBelowIt) {
    LogWidget* a = add("a", 0, 0, 50, 50);
    LogWidget* modal = add("m", 100, 100, 50, 50);
    m_manager->set_focus(a);
    m_manager->mouse_move(5, 5);
    m_manager->mouse_down(10, 10, 1);
    m_manager->mouse_move(12, 12);
    take();
    m_manager->add_base_modal(modal);
    // The order is fixed: the mouse leaves, the held button is released at the last known position
    // 12,12, and the focus goes last.
    EXPECT_EQ(take(), (Events{"a leave", "a release 12,12 b0 n1", "a lost"}));
    EXPECT_EQ(m_manager->m_over_widget, nullptr);
    EXPECT_EQ(m_manager->m_held_widget, nullptr);
    EXPECT_EQ(m_manager->m_held_buttons, 0);
    EXPECT_FALSE(a->m_is_down);
}

TEST_F(WidgetManagerTest, KeysGoToTheFocusWidgetAndCtrlTabIsSwallowed) {
    LogWidget* a = add("a", 0, 0, 50, 50);
    LogWidget* b = add("b", 50, 0, 50, 50);
    m_manager->set_focus(a);
    m_manager->mouse_move(60, 10); // the wheel ignores the mouse
    take();
    m_manager->mouse_wheel(-120);
    m_manager->key_down(win::VK_CONTROL);
    m_manager->key_down(win::VK_TAB);
    // With Ctrl held, the tab character and the release of Tab do not reach a, though the Tab
    // press does. Only the release of Ctrl appears after it.
    m_manager->key_char(L'\t');
    m_manager->key_up(win::VK_TAB);
    m_manager->key_up(win::VK_CONTROL);
    m_manager->key_char(L'x');
    m_manager->key_down(300); // outside the table: passed on, not recorded
    EXPECT_EQ(take(), (Events{"a wheel -120", "a down 17", "a down 9", "a up 17", "a char 120",
                              "a down 300"}));
    // With a receiver set, the Ctrl+Tab character goes to that widget instead of being dropped,
    // and the focus stays where it is.
    m_manager->m_ctrl_tab_receiver = b;
    m_manager->key_down(win::VK_CONTROL);
    m_manager->key_char(L'\t');
    EXPECT_EQ(take(), (Events{"a down 17", "b char 9"}));
}

TEST_F(WidgetManagerTest, LosingTheApplicationFocusReleasesKeysFirst) {
    LogWidget* a = add("a", 0, 0, 50, 50);
    m_manager->set_focus(a);
    m_manager->key_down(65);
    m_manager->key_down(win::VK_SHIFT);
    // The press lands outside the widgets, so it logs nothing, but it leaves a button down that
    // losing the focus has to clear.
    m_manager->mouse_down(300, 300, 1);
    take();
    m_manager->app_lost_focus();
    m_manager->app_lost_focus();
    // Held keys are released in the order of their codes, so 16 comes before 65 although 65 was
    // pressed first. They arrive before "lost", while a still has the focus, and the second call
    // adds nothing.
    EXPECT_EQ(take(), (Events{"a up 16", "a up 65", "a lost"}));
    EXPECT_EQ(m_manager->m_buttons_down, 0);
    EXPECT_FALSE(m_manager->m_keys_down[65]);
    m_manager->app_got_focus();
    EXPECT_EQ(take(), (Events{"a got"}));
}

TEST_F(WidgetManagerTest, MouseRectsAndTheirArithmetic) {
    m_manager->set_mouse_rects(Rect(10, 20, 800, 600), Rect(5, 0, 400, 300));
    // The size takes in the first rectangle's offset on both sides: 800 + 2 * 10 = 820 and 600 + 2
    // * 20 = 640.
    EXPECT_EQ(m_manager->m_width, 820);
    EXPECT_EQ(m_manager->m_height, 640);
    struct Case {
        int x, y, mx, my;
    };
    // The offset of the second rectangle is taken off, the rest is scaled and the first offset is
    // added: (205 - 5) * 800 / 400 + 10 = 410. A point just outside is mapped the same way, 4 to
    // 8. The scale is exactly 2, so the way back loses nothing.
    const Case cases[] = {{205, 150, 410, 320}, {5, 0, 10, 20}, {6, 1, 12, 22}, {4, 0, 8, 20}};
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        m_manager->remap_mouse(x, y);
        EXPECT_EQ(x, c.mx) << c.x;
        EXPECT_EQ(y, c.my) << c.y;
        m_manager->manager_to_screen(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // Truncation toward zero: (-1) * 2 / 3 is 0.
    m_manager->set_mouse_rects(Rect(0, 0, 2, 2), Rect(0, 0, 3, 3));
    int x = -1, y = 2;
    m_manager->remap_mouse(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
}

TEST_F(WidgetManagerTest, DrawScreenDrawsOnlyDirtyVisibleTopLevelWidgets) {
    Lumo::testing::RecordingImage screen(200, 200);
    m_manager->m_image = &screen;
    LogWidget* a = add("a", 0, 0, 10, 10);
    LogWidget* b = add("b", 20, 0, 10, 10);
    LogWidget* c = add("c", 40, 0, 10, 10);
    c->set_visible(false);
    EXPECT_TRUE(m_manager->update_widgets());
    clear_dirty();
    a->mark_dirty();
    // The flag is set by hand on a hidden widget. Drawing skips it and leaves it dirty, so the
    // redraw is still pending when it is shown again.
    c->m_dirty = true;
    take();
    EXPECT_TRUE(m_manager->draw_screen());
    EXPECT_EQ(take(), (Events{"a draw"}));
    EXPECT_FALSE(a->m_dirty);
    EXPECT_FALSE(b->m_dirty);
    EXPECT_TRUE(c->m_dirty);
    // The first frame cleared the only visible dirty widget, so there is nothing to draw and the
    // result is false.
    EXPECT_FALSE(m_manager->draw_screen());
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(m_manager->m_current_graphics, nullptr);
    // The manager's own flag is never cleared by drawing.
    EXPECT_TRUE(m_manager->update_widgets());
    // The recording image is a local, so the manager must not keep its pointer past the end of the
    // test.
    m_manager->m_image = nullptr;
}

TEST_F(WidgetManagerTest, HandCursorFollowsTheWidgetUnderTheMouse) {
    LogWidget* a = add("a", 0, 0, 50, 50);
    a->m_hand_cursor = true;
    m_manager->mouse_move(10, 10);
    EXPECT_EQ(m_app->get_cursor(), 1);
    // Nothing lies at 100,100, so the cursor falls back to the plain one without a widget having
    // to reset it.
    m_manager->mouse_move(100, 100);
    EXPECT_EQ(m_app->get_cursor(), 0);
}

TEST_F(WidgetManagerTest, ReenablingUnderAStillMouseEntersTheWidget) {
    LogWidget* a = add("a", 0, 0, 50, 50);
    m_manager->mouse_move(10, 10);
    a->set_disabled(true);
    // Disabling the widget under the mouse drops it at once, without waiting for the next mouse
    // event.
    EXPECT_EQ(m_manager->m_over_widget, nullptr);
    take();
    // The manager repeats its last known position, so the widget is entered and gets a move to
    // 10,10 although the mouse has not stirred.
    a->set_disabled(false);
    EXPECT_EQ(m_manager->m_over_widget, a);
    EXPECT_EQ(take(), (Events{"a enter", "a move 10,10"}));
}

} // namespace
