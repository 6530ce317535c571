// The arithmetic of the task-list panel's columns: where an entry of a column stands under both
// placings, how much height a column has left, and which column a new entry takes.
#include "gui/tasks/TaskListLayout.h"

#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zorva::game::gui::ColumnEntry;
using zorva::game::gui::TaskListLayout;

TaskListLayout placing(int type, int gap, int rows = 4) {
    TaskListLayout layout;
    layout.rows_num = rows;
    layout.elements_col_placing_type = type;
    layout.elements_interval_y = gap;
    return layout;
}

// Heights of the entries of one column, rows 0, 1, … in order.
std::vector<ColumnEntry> column_of(const std::vector<int>& heights) {
    std::vector<ColumnEntry> column;
    for (std::size_t row = 0; row < heights.size(); ++row)
        column.push_back({static_cast<int>(row), heights[row]});
    return column;
}

// The two skin words: exact bytes, the names tried from the last back; only the placing reports
// a word it does not know.
TEST(TaskListLayout, TheSkinWordsOfPlacingAndHeight) {
    struct Case {
        std::string text;
        int placing;
        int height;
    };
    const Case cases[] = {
        {"with_interval", 0, 2}, {"evenly", 1, 2}, {"const", 2, 0}, {"fit", 2, 1}, {"Evenly", 2, 2},
        {"evenly ", 2, 2},       {"Fit", 2, 2},    {"fit ", 2, 2},  {"", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        zorva::testing::LogCapture placing_log;
        EXPECT_EQ(zorva::game::gui::elements_col_placing_from_string(c.text), c.placing);
        EXPECT_EQ(placing_log.count("EXPECT: Not exists enum string = " + c.text + "\n"),
                  c.placing == 2 ? 1u : 0u);
        zorva::testing::LogCapture height_log;
        EXPECT_EQ(zorva::game::gui::element_ly_type_from_string(c.text), c.height);
        EXPECT_EQ(height_log.text(), "");
    }
}

TEST(TaskListLayout, TheRowsOfAColumnStandWhereBothPlacingsPutThem) {
    struct Case {
        const char* name;
        int type, gap, box_top, box_height;
        std::vector<int> heights;
        std::vector<int> tops; // relative to the box top
    };
    const Case cases[] = {
        // g = (200 − 120) / 4 = 20.
        {"evenly, three of 40", 1, 10, 0, 200, {40, 40, 40}, {20, 80, 140}},
        // g = 20 / 3 = 6 is below the gap: g = 20 / 1, touching top and bottom.
        {"evenly, two of 90", 1, 15, 0, 200, {90, 90}, {0, 110}},
        {"evenly, one centred", 1, 10, 100, 200, {40}, {80}},
        {"evenly, too tall", 1, 0, 0, 50, {40, 40}, {0, 10}},
        // −5 / 2 truncates toward zero.
        {"evenly, one taller than the box", 1, 0, 0, 40, {45}, {-2}},
        {"with_interval, one", 0, 10, 100, 200, {40}, {0}},
        {"with_interval, three", 0, 10, 100, 200, {40, 30, 50}, {0, 50, 90}},
        {"another placing", 2, 10, 100, 200, {40, 40}, {-100, -100}},
    };
    for (const Case& c : cases) {
        const std::vector<ColumnEntry> column = column_of(c.heights);
        for (std::size_t row = 0; row < c.tops.size(); ++row)
            EXPECT_EQ(zorva::game::gui::column_cell_y(placing(c.type, c.gap), c.box_top,
                                                      c.box_height, column, static_cast<int>(row)) -
                          c.box_top,
                      c.tops[row])
                << c.name << ", row " << row;
    }
}

TEST(TaskListLayout, AColumnHasNoRoomOnceFullOrOverfilled) {
    const TaskListLayout layout = placing(0, 5, 3);
    EXPECT_EQ(zorva::game::gui::column_free_height(layout, 100, {}), 100);
    EXPECT_EQ(zorva::game::gui::column_free_height(layout, 100, column_of({20, 30})), 40);
    EXPECT_EQ(zorva::game::gui::column_free_height(layout, 100, column_of({10, 10, 10})), 0)
        << "full";
    EXPECT_EQ(zorva::game::gui::column_free_height(layout, 100, column_of({100})), 0)
        << "overfilled";
}

TEST(TaskListLayout, TheColumnWithTheMostRoomWinsTheFirstOnTiesAFullOneNever) {
    const TaskListLayout layout = placing(0, 0, 2);
    struct Case {
        std::vector<int> free_heights, entries;
        int column, best_free;
    };
    const Case cases[] = {
        {{30, 50, 40}, {1, 1, 1}, 1, 50},
        {{50, 50, 40}, {1, 0, 0}, 0, 50},
        {{90, 50, 0}, {2, 1, 0}, 1, 50}, // the first is full, the last has no height
        {{0, 0}, {0, 0}, -1, 0},
    };
    for (const Case& c : cases) {
        int best_free = -1;
        EXPECT_EQ(zorva::game::gui::choose_column(layout, c.free_heights, c.entries, best_free),
                  c.column);
        EXPECT_EQ(best_free, c.best_free);
    }
}

} // namespace
