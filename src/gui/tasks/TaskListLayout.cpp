/*
 * Works out where the entries of a column stand and which column takes a new one, as plain
 * arithmetic on its arguments with no state kept. The string functions turn skin text into the
 * numbers a TaskListLayout holds, and column_cell_y switches on the placing number. choose_column
 * compares free heights such as column_free_height returns.
 */
#include "gui/tasks/TaskListLayout.h"

#include "lib/converters/enum_strings.h"

#include <cstddef>

namespace zorva::game::gui {

namespace {

// A name's position is its value, and column_cell_y switches on it, so the order must stay.
constexpr const char* k_col_placing_names[] = {"with_interval", "evenly"};
constexpr const char* k_element_ly_type_names[] = {"const", "fit"};

} // namespace

int elements_col_placing_from_string(const std::string& text) {
    return lib::enum_from_string(k_col_placing_names, 2, text, true);
}

int element_ly_type_from_string(const std::string& text) {
    return lib::enum_from_string(k_element_ly_type_names, 2, text, false);
}

int column_cell_y(const TaskListLayout& layout, int box_top, int box_height,
                  const std::vector<ColumnEntry>& column, int row) {
    const int gap = layout.elements_interval_y;
    switch (layout.elements_col_placing_type) {
    case 0: {
        int y = box_top;
        for (const ColumnEntry& entry : column)
            if (entry.row < row)
                y += entry.height + gap;
        return y;
    }
    case 1: {
        int all = 0;     // S: every entry of the column
        int above = 0;   // A: the entries above the row
        int counted = 0; // c: the entries within the rows
        for (const ColumnEntry& entry : column) {
            all += entry.height;
            if (entry.row < row)
                above += entry.height;
            if (entry.row < layout.rows_num)
                ++counted;
        }
        if (counted == 0)
            return box_top;
        // Halving the rest centres a lone entry at row 0: box 300, height 100, top 100. Leaving
        // here also keeps counted - 1 below from being zero.
        if (counted == 1)
            return (box_height - all) / 2 * (row + 1) + box_top + above;
        // Equal margins above, between and below while they are at least the gap; else the
        // entries touch the box's top and bottom.
        int step = (box_height - all) / (counted + 1);
        int top = step;
        // Heights 50 and 70, gap 10: a box of 300 gives step 60 and tops 60 and 170; a box of 140
        // gives 20 / 3 = 6, so step becomes 20 and the tops 0 and 70.
        if (step < 0 || step < gap) {
            step = (box_height - all) / (counted - 1);
            top = 0;
        }
        return step * row + box_top + top + above;
    }
    default:
        return 0;
    }
}

int column_free_height(const TaskListLayout& layout, int box_height,
                       const std::vector<ColumnEntry>& column) {
    int taken = 0;
    for (const ColumnEntry& entry : column)
        taken += entry.height + layout.elements_interval_y;
    // taken includes a gap after each entry, so the next entry's gap is already paid: box 300,
    // heights 50 and 70, gap 10 leave 160.
    if (static_cast<int>(column.size()) >= layout.rows_num || taken > box_height)
        return 0;
    return box_height - taken;
}

int choose_column(const TaskListLayout& layout, const std::vector<int>& free_heights,
                  const std::vector<int>& entries, int& best_free) {
    best_free = 0;
    int best = -1;
    for (std::size_t c = 0; c < free_heights.size() && c < entries.size(); ++c)
        if (free_heights[c] > best_free && entries[c] < layout.rows_num) {
            best_free = free_heights[c];
            best = static_cast<int>(c);
        }
    return best;
}

} // namespace zorva::game::gui
