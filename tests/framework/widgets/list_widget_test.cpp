/*
 * Checks how list columns keep rows, colours, highlight, selection and scroll position in step,
 * and what they draw and report. Lists are linked by hand through m_next_list and m_prev_list into
 * a chain that acts as one table, and a change made on one column is then read back from the
 * others. The listener and the font write to one event log, so a test empties it with take()
 * before the step it wants to observe. A scrollbar, where used, is tied to a list in both
 * directions: row count and page size go to the bar, positions come back.
 */
#include "framework/widgets/widget_fixture.h"

#include "framework/graphics/drawing/recording_image.h"
#include "framework/services/text/strings.h"
#include "framework/widgets/ListListener.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"

#include <memory>

namespace {

using Lumo::Color;
using Lumo::ListWidget;
using Lumo::testing::RecordingImage;
using lumo_test::Events;
using lumo_test::TestFont;

// Turns callbacks into short strings in a log it does not own. The fixture hands the same log to
// the font, so callbacks and drawn text stand in the order they happened.
class LogListListener : public Lumo::ListListener {
public:
    explicit LogListListener(Events* log) : m_log(log) {}
    void list_clicked(int id, int index, int count) override {
        m_log->push_back("clicked " + std::to_string(id) + " " + std::to_string(index) + " n" +
                         std::to_string(count));
    }
    void list_closed(int id) override { m_log->push_back("closed " + std::to_string(id)); }
    void list_highlight_changed(int id, int old_index, int new_index) override {
        m_log->push_back("highlight " + std::to_string(id) + " " + std::to_string(old_index) + ">" +
                         std::to_string(new_index));
    }
    Events* m_log;
};

// Owns the lists and the bar, while the manager and the chain links hold plain pointers to them.
// The listener and font are declared before the lists because the lists keep pointers to both and
// must be destroyed first.
class ListWidgetTest : public lumo_test::WidgetTest {
protected:
    void TearDown() override {
        // Every list is taken out of the manager before it is destroyed, including those a test
        // never added, so the manager is not left with a pointer to a freed widget. The base
        // teardown comes last because the manager is still needed here.
        for (auto& list : m_lists)
            m_manager->remove_widget(list.get());
        if (m_bar)
            m_manager->remove_widget(m_bar.get());
        m_lists.clear();
        m_bar.reset();
        WidgetTest::TearDown();
    }
    // A new list takes the next slot in m_lists, and at() counts those slots, not ids. A null font
    // means the fixture's font, so a list without a font has to be built directly.
    ListWidget* list(int id, Lumo::Font* font = nullptr) {
        m_lists.push_back(std::make_unique<ListWidget>(id, font ? font : &m_font, &m_listener));
        return m_lists.back().get();
    }
    // Three columns a, b, c chained in that order.
    void chain() {
        ListWidget* a = list(1);
        ListWidget* b = list(2);
        ListWidget* c = list(3);
        a->m_next_list = b;
        b->m_prev_list = a;
        b->m_next_list = c;
        c->m_prev_list = b;
    }
    ListWidget* at(int i) { return m_lists[static_cast<std::size_t>(i)].get(); }
    // Joins the rows with commas, so two empty rows read "," while no rows and one empty row both
    // read "". Tests that must tell those two apart use get_line_count().
    static std::string rows(ListWidget* list) {
        std::string out;
        for (std::size_t i = 0; i < list->m_lines.size(); ++i)
            out += (i ? "," : "") + Lumo::wstring_to_string(list->m_lines[i]);
        return out;
    }
    // Links both ways: the list is the bar's listener and the bar is the list's m_scrollbar. The
    // fixture keeps one bar, so a second call would destroy the first.
    Lumo::ScrollbarWidget* bar_for(ListWidget* list) {
        m_bar = std::make_unique<Lumo::ScrollbarWidget>(9, list);
        m_bar->resize_scrollbar(150, 10, 10, 100);
        list->m_scrollbar = m_bar.get();
        return m_bar.get();
    }
    // Shapes come from the image and text from the event log, so all text follows all shapes in
    // the result whatever the real order was. Anything still in the log before the call is
    // returned as well.
    Events draw(ListWidget* list) {
        RecordingImage screen(200, 200);
        Lumo::Graphics g(&screen);
        list->draw(&g);
        Events calls = screen.take();
        for (const std::string& text : take())
            calls.push_back(text);
        return calls;
    }

    LogListListener m_listener{&m_events};
    TestFont m_font{&m_events}; // 10 pixels a character, height 20, ascent 16
    std::vector<std::unique_ptr<ListWidget>> m_lists;
    std::unique_ptr<Lumo::ScrollbarWidget> m_bar;
};

TEST_F(ListWidgetTest, SortedAddLineGoesBeforeTheFirstGreaterRow) {
    struct Case {
        std::vector<const wchar_t*> rows;
        const wchar_t* text;
        int index;
    };
    // The new row goes in front of the first row that compares greater, or at the end if there is
    // none. For rows B, a and text Z, B (66) is not above Z (90) but a (97) is, giving index 1. In
    // the last case U+0430 is above z, again giving 1.
    const Case cases[] = {
        {{L"a", L"c"}, L"b", 1},      {{L"a", L"b"}, L"b", 2}, // after the equal row
        {{L"b", L"c"}, L"a", 0},      {{L"a", L"b"}, L"c", 2}, {{}, L"x", 0},
        {{L"B", L"a"}, L"Z", 1}, // code order: capitals before small letters
        {{L"a", L"\u0430"}, L"z", 1},
    };
    for (const Case& c : cases) {
        ListWidget* l = list(1);
        for (const wchar_t* row : c.rows)
            l->add_line(row, false);
        EXPECT_EQ(l->add_line(c.text, true), c.index);
        EXPECT_EQ(l->get_line_text(c.index), c.text);
    }
}

// A row added to the middle column must appear at the same index in its neighbours on both sides,
// as an empty row with the same colour. Otherwise the columns would no longer line up.
TEST_F(ListWidgetTest, AddLineFillsEveryColumnAndTheBarsRange) {
    chain();
    Lumo::ScrollbarWidget* bar = bar_for(at(1));
    at(1)->set_color(2, Color(10, 20, 30));
    at(1)->add_line(L"m", false);
    at(1)->add_line(L"a", true);
    // A lone comma stands for two empty rows, one for each add_line() on the middle column.
    EXPECT_EQ(rows(at(0)), ",");
    EXPECT_EQ(rows(at(1)), "a,m");
    EXPECT_EQ(rows(at(2)), ",");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(i)->m_line_colors, (std::vector<Color>(2, Color(10, 20, 30))));
    EXPECT_DOUBLE_EQ(bar->m_max_value, 2);
    at(0)->set_line_text(0, L"first");
    EXPECT_EQ(rows(at(0)), "first,");
    EXPECT_EQ(rows(at(1)), "a,m"); // one column only
    at(1)->remove_all();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(i)->get_line_count(), 0);
    EXPECT_DOUBLE_EQ(bar->m_max_value, 0);
}

// A key starts at the column asked and runs toward the end of the chain; earlier columns take no
// part. Padding on the left with zeros makes text comparison follow numeric order: 009, 010, 1234,
// where the bare texts would sort as 10, 1234, 9. Text longer than the width is kept whole.
TEST_F(ListWidgetTest, SortKeysArePaddedAndJoinedAlongTheChain) {
    ListWidget* l = list(1);
    l->m_min_sort_width = 3;
    l->add_line(L"10", false);
    l->add_line(L"9", false);
    l->add_line(L"1234", false);
    EXPECT_EQ(l->get_sort_key(0), L"010");
    EXPECT_EQ(l->get_sort_key(1), L"009");
    EXPECT_EQ(l->get_sort_key(2), L"1234");
    l->sort(true);
    EXPECT_EQ(rows(l), "9,10,1234");

    // The list made above already holds slot 0, so here at(1) is the head of the chain, at(2) its
    // middle and at(3) its tail, whose rows stay empty and add nothing to the keys.
    chain();
    at(1)->add_line(L"x", false);
    at(1)->add_line(L"y", false);
    at(2)->set_line_text(0, L"2");
    at(2)->set_line_text(1, L"1");
    EXPECT_EQ(at(2)->get_sort_key(0), L"2");
    EXPECT_EQ(at(1)->get_sort_key(0), L"x2");
    at(1)->m_sort_from_child = true;
    EXPECT_EQ(at(1)->get_sort_key(0), L"2x");
    EXPECT_EQ(at(1)->get_sort_key(1), L"1y");
    // The keys are now 2x and 1y, so the second row moves up. With the column's own text first
    // they would be x2 and y1, and the order would not change.
    at(1)->sort(true); // by the last column first
    EXPECT_EQ(rows(at(1)), "y,x");
    EXPECT_EQ(rows(at(2)), "1,2");
}

// Sorting through the middle column has to move the rows of the column before it too, although
// that column is not part of the key. Row colours travel with their rows, but the selection is a
// bare index: it pointed at a and points at c afterwards.
TEST_F(ListWidgetTest, ADescendingSortReversesEveryColumnWithItsColoursAndKeepsIndices) {
    chain();
    for (const wchar_t* text : {L"a", L"b", L"c"})
        at(1)->add_line(text, false);
    for (int i = 0; i < 3; ++i) {
        at(0)->set_line_text(i, std::to_wstring(i));
        at(1)->set_line_color(i, Color(i, 0, 0));
    }
    at(1)->set_selected_index(0);
    at(1)->sort(false);
    EXPECT_EQ(rows(at(0)), "2,1,0");
    EXPECT_EQ(rows(at(1)), "c,b,a");
    EXPECT_EQ(rows(at(2)), ",,");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(i)->m_line_colors,
                  (std::vector<Color>{Color(2, 0, 0), Color(1, 0, 0), Color(0, 0, 0)}));
    EXPECT_EQ(at(1)->m_selection_index, 0); // the number, now another row
}

TEST_F(ListWidgetTest, EqualKeysKeepTheirOrderInBothDirections) {
    ListWidget* l = list(1);
    ListWidget* next = list(2);
    l->m_next_list = next;
    next->m_prev_list = l;
    for (const wchar_t* text : {L"b", L"a", L"b", L"a"})
        l->add_line(text, false);
    // The second column's rows are empty, so the keys are the first column's; its colours tell
    // the rows apart.
    next->m_line_colors = {Color(0, 0, 0), Color(1, 0, 0), Color(2, 0, 0), Color(3, 0, 0)};
    // The rows are b0, a1, b2, a3, numbered by colour. Ascending gives a1, a3, b0, b2, with equal
    // texts in their earlier order.
    l->sort(true);
    EXPECT_EQ(next->m_line_colors,
              (std::vector<Color>{Color(1, 0, 0), Color(3, 0, 0), Color(0, 0, 0), Color(2, 0, 0)}));
    // Descending starts from that result and gives b0, b2, a1, a3. Simply reversing the ascending
    // order would give 2, 0, 3, 1 and fail here.
    l->sort(false);
    EXPECT_EQ(next->m_line_colors,
              (std::vector<Color>{Color(0, 0, 0), Color(2, 0, 0), Color(1, 0, 0), Color(3, 0, 0)}));
}

TEST_F(ListWidgetTest, TheMouseHighlightsTheRowAlongTheChainAndClicksDoNotSelect) {
    chain();
    for (const wchar_t* text : {L"a", L"b", L"c"})
        at(1)->add_line(text, false);
    at(1)->resize(10, 10, 100, 100);
    m_manager->add_widget(at(1));
    take();
    struct Case {
        int y; // in the list
        double position;
        int highlight;
    };
    // The row is (y - 4) / 20 + position, truncated, with 4 pixels of margin and rows of 20. For y
    // 63 that is 2.95, so row 2; for y 64 it is 3, which is past the three rows and gives -1. At
    // position 1.5, y 14 gives 0.5 + 1.5 = 2.
    const Case cases[] = {
        {2, 0, 0}, // in the top margin: -0.1 truncates toward zero
        {23, 0, 0},  {24, 0, 1},   {63, 0, 2},  {64, 0, -1},
        {2, 1.5, 1}, {14, 1.5, 2}, {24, 2, -1}, // past the rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " at " + std::to_string(c.position));
        at(1)->m_position = c.position;
        at(1)->mouse_move(20, c.y);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(at(i)->m_highlight_index, c.highlight);
    }
    at(1)->m_position = 0;
    // The last case left the highlight at -1, which is the old index expected next. Its events and
    // those of the earlier cases are dropped here.
    take();
    at(1)->mouse_move(20, 30);
    EXPECT_EQ(take(), (Events{"highlight 1 -1>1", "highlight 2 -1>1", "highlight 3 -1>1"}));
    // The manager takes outer coordinates: 30, 40 is 20, 30 inside a list placed at 10, 10. That
    // is still row 1, so the move logs nothing, and the press reports the highlighted row with the
    // click count passed through.
    m_manager->mouse_move(30, 40);
    m_manager->mouse_down(30, 40, 2);
    EXPECT_EQ(take(), (Events{"clicked 2 1 n2"}));
    EXPECT_EQ(at(1)->m_selection_index, -1);
    m_manager->mouse_up(30, 40, 1);
    at(1)->mouse_leave();
    EXPECT_EQ(take(), (Events{"highlight 1 1>-1", "highlight 2 1>-1", "highlight 3 1>-1"}));
    at(1)->mouse_down(30, 40, 0, 1); // nothing highlighted
    EXPECT_TRUE(take().empty());
}

TEST_F(ListWidgetTest, TheHandCursorChangesOnlyWhenTheHighlightDoes) {
    ListWidget* l = list(1);
    l->add_line(L"a", false);
    l->resize(0, 0, 100, 100);
    m_manager->add_widget(l);
    l->mouse_move(5, 10);
    EXPECT_EQ(m_app->get_cursor(), 1);
    // The value 5 is a marker the list does not set itself in this test, so finding it again
    // proves that the cursor was not touched.
    m_app->set_cursor(5);
    l->mouse_move(6, 12); // the same row: the cursor is left alone
    EXPECT_EQ(m_app->get_cursor(), 5);
    l->mouse_move(6, 50);
    EXPECT_EQ(m_app->get_cursor(), 0);
    l->m_hand_cursor_on_lines = false;
    l->mouse_move(5, 10);
    EXPECT_EQ(m_app->get_cursor(), 0);
    // Leaving puts the cursor back to 0 even with m_hand_cursor_on_lines off, because the
    // highlight goes from row 0 to none.
    m_app->set_cursor(5);
    l->mouse_leave();
    EXPECT_EQ(m_app->get_cursor(), 0);
}

TEST_F(ListWidgetTest, TheWheelScrollsFiveRowsPerNotchClampedByTheBar) {
    ListWidget* l = list(1);
    Lumo::ScrollbarWidget* bar = bar_for(l);
    for (int i = 0; i < 20; ++i)
        l->add_line(std::to_wstring(i), false);
    // The page is (108 - 8) / 20 = 5 rows, so with 20 rows the largest position is 20 - 5 = 15.
    l->resize(0, 0, 100, 108); // five rows
    EXPECT_DOUBLE_EQ(bar->m_page_size, 5);
    // Only the sign of the delta counts: -1 moves as far as -120, and 0 leaves the position alone.
    // Steps beyond 15 or below 0 stop at the limit.
    const std::pair<int, double> notches[] = {{-120, 5}, {-1, 10}, {-120, 15}, {-120, 15}, {0, 15},
                                              {120, 10}, {1, 5},   {120, 0},   {120, 0}};
    for (auto [delta, position] : notches) {
        l->mouse_wheel(delta);
        EXPECT_DOUBLE_EQ(l->m_position, position) << delta;
    }
}

// Columns before the receiver keep their position, so a bar has to report to the head of the chain
// to scroll the whole table.
TEST_F(ListWidgetTest, AScrollPositionSpreadsFromTheReceiverTowardTheEnd) {
    chain();
    at(1)->scroll_position(9, 3);
    EXPECT_DOUBLE_EQ(at(0)->m_position, 0);
    EXPECT_DOUBLE_EQ(at(1)->m_position, 3);
    EXPECT_DOUBLE_EQ(at(2)->m_position, 3);
}

// Colours and selection reach all columns whichever one is called. Looking up a row by text,
// however, searches only the column that was called, so x in the middle column matches nothing and
// changes no colour.
TEST_F(ListWidgetTest, ColoursAndSelectionApplyAlongTheChainFromItsHead) {
    chain();
    for (const wchar_t* text : {L"a", L"b"})
        at(0)->add_line(text, false);
    at(2)->set_line_color(1, Color(200, 0, 0));
    at(1)->set_line_color(L"x", Color(0, 200, 0)); // not a row of the middle column
    at(0)->set_line_color(L"a", Color(0, 0, 200));
    at(2)->set_selected_index(7); // no bound
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(at(i)->m_line_colors, (std::vector<Color>{Color(0, 0, 200), Color(200, 0, 0)}));
        EXPECT_EQ(at(i)->m_selection_index, 7);
    }
}

TEST_F(ListWidgetTest, RowOperationsOutsideTheRowsDoNothing) {
    chain();
    at(0)->add_line(L"a", false);
    at(0)->set_highlight(0, false);
    at(0)->remove_line(0);
    // The highlight is an index that removal does not adjust. It stays 0 with no rows left, and
    // later names whichever row moves into that place.
    EXPECT_EQ(at(0)->m_highlight_index, 0); // keeps its number
    at(0)->add_line(L"b", false);
    at(0)->add_line(L"c", false);
    at(0)->remove_line(0);
    EXPECT_EQ(at(0)->get_line_text(at(0)->m_highlight_index), L"c");
    at(0)->set_selected_index(5);
    // One row is left, so index 1 is the first one past the end. The selection stands at 5, also
    // outside, and must not make that index valid.
    for (int index : {-1, 1, 5, -7}) {
        SCOPED_TRACE(index);
        at(0)->remove_line(index);
        at(0)->set_line_text(index, L"z");
        at(0)->set_line_color(index, Color(1, 2, 3));
        EXPECT_EQ(at(0)->get_line_text(index), L"");
        EXPECT_EQ(rows(at(0)), "c");
        EXPECT_EQ(at(1)->get_line_count(), 1);
        EXPECT_EQ(at(2)->m_line_colors, (std::vector<Color>{Color(0, 0, 0)}));
    }
    EXPECT_EQ(at(0)->get_line_index(L"c"), 0);
    EXPECT_EQ(at(0)->get_line_index(L"q"), -1);
}

TEST_F(ListWidgetTest, PageSizeAndOptimalSizesFollowTheRowHeight) {
    ListWidget* l = list(1);
    struct Case {
        int item_height, height;
        double page;
    };
    // The page is (height - 8) / row height and never below 1: 98 gives 4.5, while 10 would give
    // 0.1 and becomes 1. A row height of -1 falls back to the font's 20, so 48 gives 2, and a
    // height of 0 gives 1 instead of a division by zero.
    const Case cases[] = {{20, 108, 5}, {20, 98, 4.5}, {20, 29, 1.05}, {20, 28, 1},
                          {20, 10, 1},  {-1, 48, 2},   {0, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item_height) + " " + std::to_string(c.height));
        l->m_item_height = c.item_height;
        l->resize(0, 0, 50, c.height);
        EXPECT_DOUBLE_EQ(l->m_page_size, c.page);
    }
    l->m_item_height = 25;
    for (const wchar_t* text : {L"ab", L"abcde", L""})
        l->add_line(text, false);
    // The longest text has 5 characters of 10 pixels, plus 16. The height uses the row height set
    // above, 25, not the font's 20.
    EXPECT_EQ(l->get_optimal_width(), 50 + 16);
    EXPECT_EQ(l->get_optimal_height(), 3 * 25 + 8);
    EXPECT_EQ(list(2)->m_item_height, 20); // the font's height
    // With no font there is no height to fall back on, so the page is 1 and the mouse hits no row,
    // even at a y that would be row 0 with a font.
    ListWidget fontless(3, nullptr, nullptr);
    EXPECT_EQ(fontless.m_item_height, -1);
    fontless.resize(0, 0, 50, 100);
    EXPECT_DOUBLE_EQ(fontless.m_page_size, 1);
    fontless.add_line(L"a", false);
    fontless.mouse_move(5, 10);
    EXPECT_EQ(fontless.m_highlight_index, -1);
}

TEST_F(ListWidgetTest, ClosedIsReportedOncePerRemovalAlsoInsideAContainer) {
    ListWidget* l = list(4);
    m_manager->add_widget(l);
    take();
    m_manager->remove_widget(l);
    EXPECT_EQ(take(), (Events{"closed 4"}));
    lumo_test::LogWidget* box = add("box", 0, 0, 100, 100);
    box->add_widget(l);
    m_manager->remove_widget(box);
    EXPECT_EQ(take(), (Events{"closed 4"}));
    // TearDown takes lists out of the manager but not out of other containers, so the list leaves
    // the box here, before it is destroyed.
    box->remove_widget(l);
}

// Moving a list takes the rest of its group along in a fixed order: the list, its bar, then the
// next column. The bar was added after the second column, so the expected order comes from the
// move and not from the adding.
TEST_F(ListWidgetTest, ReorderingPutsTheNextColumnAndTheBarJustInFront) {
    ListWidget* a = list(1);
    ListWidget* b = list(2);
    a->m_next_list = b;
    b->m_prev_list = a;
    Lumo::ScrollbarWidget* bar = bar_for(a);
    lumo_test::LogWidget* other = add("other", 0, 0, 10, 10);
    m_manager->add_widget(a);
    m_manager->add_widget(b);
    m_manager->add_widget(bar);
    m_manager->bring_to_back(a);
    // Gives the place in the manager's child list, where 0 is the back, or -1 if the widget is not
    // there.
    auto index_of = [&](Lumo::Widget* w) {
        int i = 0;
        for (Lumo::Widget* child : m_manager->m_widgets) {
            if (child == w)
                return i;
            ++i;
        }
        return -1;
    };
    EXPECT_EQ(index_of(a), 0);
    EXPECT_EQ(index_of(bar), 1);
    EXPECT_EQ(index_of(b), 2);
    EXPECT_EQ(index_of(other), 3);
    m_manager->bring_to_front(a);
    EXPECT_EQ(index_of(other), 0);
    EXPECT_EQ(index_of(a), 1);
    EXPECT_EQ(index_of(bar), 2);
    EXPECT_EQ(index_of(b), 3);
}

TEST_F(ListWidgetTest, DrawsVisibleRowsThroughClippedContexts) {
    ListWidget* l = list(1);
    for (const wchar_t* text : {L"zero", L"one", L"two", L"three", L"four"})
        l->add_line(text, false);
    l->resize(0, 0, 100, 48); // two rows of 20
    l->set_line_color(4, Color(9, 9, 9));
    l->m_position = 1.5;
    l->set_highlight(2, false);
    l->set_selected_index(3);
    m_font.m_log_clip = true;
    // Rows 1 to min(1 + 2 + 1, 4) = 4, at 4 + (i - 1.5) * 20.
    EXPECT_EQ(draw(l), (Events{
                           "fill (0,0,100,48) c255.255.255.255 m0",
                           "fill (0,34,100,10) c0.0.128.255 m0",
                           "rect (0,0,99,47) c255.255.255.255 m0",
                           "text one @4,10 c0.0.0.255 clip (4,4,92,40)",
                           "text two @4,30 c0.0.192.255 clip (4,4,92,40)",
                           "text three @4,50 c255.255.255.255 clip (4,4,92,40)",
                           "text four @4,70 c9.9.9.255 clip (4,4,92,40)",
                       }));
}

TEST_F(ListWidgetTest, DrawingFollowsJustificationItemHeightAndColourRules) {
    TestFont small(&m_events);
    small.m_height = 14;
    small.m_ascent = 11;
    ListWidget* l = list(1, &small);
    l->add_line(L"ab", false);
    l->add_line(L"c", false);
    l->resize(0, 0, 100, 100);
    l->m_item_height = -1;
    // Entries 0 and 1 are the background and the outline, so text starts at 2. With -1 the rows
    // use the font's height of 14: 4 + 11 = 15, then 15 + 14 = 29.
    Events own = draw(l);
    EXPECT_EQ(own[2], "text ab @4,15 c0.0.0.255");
    EXPECT_EQ(own[3], "text c @4,29 c0.0.0.255");
    l->m_item_height = 20; // three pixels lower: (20 - 14) / 2
    Events taller = draw(l);
    EXPECT_EQ(taller[2], "text ab @4,18 c0.0.0.255");
    EXPECT_EQ(taller[3], "text c @4,38 c0.0.0.255");

    // The text is 20 pixels wide: centred it starts at (100 - 20) / 2 = 40. The value 7 below sets
    // it against the right margin, at 100 - 4 - 20 = 76.
    l->m_justify = 1;
    EXPECT_EQ(draw(l)[2], "text ab @40,18 c0.0.0.255");
    l->m_justify = 7;
    EXPECT_EQ(draw(l)[2], "text ab @76,18 c0.0.0.255");

    // Five colours only: the selected row keeps its own colour; the highlight also selects.
    l->m_justify = 0;
    l->m_colors.resize(5);
    l->set_selected_index(0);
    l->set_highlight(1, false);
    l->m_draw_select_when_highlighted = true;
    l->m_draw_outline = false;
    // Both rows get a full bar of 20 pixels because they lie wholly inside the margins. The
    // highlighted row still takes its highlight text colour, and without the outline no rect call
    // appears.
    EXPECT_EQ(draw(l), (Events{
                           "fill (0,0,100,100) c255.255.255.255 m0",
                           "fill (0,4,100,20) c0.0.128.255 m0",
                           "fill (0,24,100,20) c0.0.128.255 m0",
                           "text ab @4,18 c0.0.0.255",
                           "text c @4,38 c0.0.192.255",
                       }));
}

} // namespace
