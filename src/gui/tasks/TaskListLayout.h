// Where the entries of one kind of task list stand in the panel's box, and the arithmetic of a
// column that the panel runs over its entries: an entry's top, the height left in a column, and
// the column a new entry takes.
#pragma once

#include <string>
#include <vector>

namespace zorva::game::gui {

// The box is given by its corners in screen pixels.
struct TaskListLayout {
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    int rows_num = 0;
    int cols_num = 0;
    int element_ly_type = 0;           // 0 "const", 1 "fit", 2 any other text
    int element_ly_const = 0;          // the height for "const"; 0 for the others
    int elements_col_placing_type = 0; // 0 "with_interval", 1 "evenly", 2 any other text
    int elements_interval_y = 0;       // the gap between two entries of a column

    bool operator==(const TaskListLayout&) const = default;
};

// The skin attribute "elements_col_placing_type": "with_interval" 0, "evenly" 1, any other text
// 2 with a soft check. Exact bytes: case counts and nothing is trimmed.
int elements_col_placing_from_string(const std::string& text);
// The skin attribute "element_ly_type": "const" 0, "fit" 1, any other text 2, silently.
int element_ly_type_from_string(const std::string& text);

// One entry of a column.
struct ColumnEntry {
    int row;
    int height;
};

// The top of the entry at the row of a column, in a box starting at box_top and box_height
// high. The divisions are the integer ones, which truncate toward zero.
int column_cell_y(const TaskListLayout& layout, int box_top, int box_height,
                  const std::vector<ColumnEntry>& column, int row);
// The height left under the column's entries; 0 once it holds rows_num entries or its entries
// take more than the box.
int column_free_height(const TaskListLayout& layout, int box_height,
                       const std::vector<ColumnEntry>& column);
// The column with the most free height that holds fewer than rows_num entries, the first on
// ties, never one without free height; -1 for none. best_free is the winner's free height.
int choose_column(const TaskListLayout& layout, const std::vector<int>& free_heights,
                  const std::vector<int>& entries, int& best_free);

} // namespace zorva::game::gui
