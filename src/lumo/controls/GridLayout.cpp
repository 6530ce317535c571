/*
 * Turns an XML table into coordinates and moves controls and spots to them. The constructor reads
 * the rows, pads short ones, gives neighbouring cells common edge lines and merges equal names
 * into regions, in that order, as each step relies on the one before. Contents are then attached
 * by name to a region's top-left cell. A layout sets the lines from the unmerged cells, widens
 * them where a merged region's content does not fit, and only then places the contents. Because
 * cells point at shared integers, moving one line moves the edge of every cell along it.
 */
#include "lumo/controls/GridLayout.h"

#include "framework/graphics/drawing/Graphics.h"
#include "lumo/controls/Control.h"
#include "lumo/properties/property_text.h"
#include "lumo/spots/BasicSpot.h"
#include "lumo/xml/XmlNodeReader.h"
#include "zorva/log/LogChannel.h"
#include "zorva/text/text_helpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <map>
#include <vector>

namespace zorva::lumo {

namespace {

LogChannel g_grid_log("LumoWrapper.GridLayout", k_log_warning, 0);

struct CachedDocument {
    std::unique_ptr<xml::XmlNodeReader> document;
    bool short_rows_reported = false; // a file's short rows are told once per run
};

// Grids are built in set-up functions again and again from a few files; each is parsed once.
CachedDocument& cached_document_(const std::string& path) {
    static std::map<std::string, CachedDocument> documents;
    auto [entry, inserted] = documents.try_emplace(path);
    // Parsing happens only when the path is new, so a file edited during the run is not read
    // again. The returned reference stays valid as more files are added, since a std::map does not
    // move its entries.
    if (inserted)
        entry->second.document = std::make_unique<xml::XmlNodeReader>(path);
    return entry->second;
}

struct Style {
    int horizontal = 0; // 0 left, 1 centre, 2 right
    int vertical = 0;   // 0 top, 1 centre, 2 bottom
    int padding_left = 0;
    int padding_right = 0;
    int padding_top = 0;
    int padding_bottom = 0;
};

// As wcstol reads it: leading blanks and a sign, then digits; 0 without any.
int to_int_(const std::wstring& text) {
    // "12px" gives 12 and "abc" gives 0. The clamp matters where long is wider than int:
    // 3000000000 becomes INT_MAX instead of wrapping to a negative padding.
    long value = std::wcstol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Overwrites only what the node states, so calling it for the row and then for the cell makes the
// cell inherit the rest. One word sets one axis, except "center": a row with "right" and a cell
// with "vcenter" give horizontal 2 and vertical 1. An unknown word changes nothing.
void read_style_(const xml::Node& node, Style& style) {
    if (const std::wstring* align = xml::find_attribute(node, "align")) {
        const std::string word = to_narrow_string(*align);
        if (word == "left")
            style.horizontal = 0;
        else if (word == "top")
            style.vertical = 0;
        else if (word == "right")
            style.horizontal = 2;
        else if (word == "bottom")
            style.vertical = 2;
        else if (word == "hcenter")
            style.horizontal = 1;
        else if (word == "vcenter")
            style.vertical = 1;
        else if (word == "center")
            style.horizontal = style.vertical = 1;
    }
    const std::pair<const char*, int Style::*> paddings[] = {
        {"padding_left", &Style::padding_left},
        {"padding_right", &Style::padding_right},
        {"padding_top", &Style::padding_top},
        {"padding_bottom", &Style::padding_bottom},
    };
    for (const auto& [name, member] : paddings)
        if (const std::wstring* value = xml::find_attribute(node, name))
            style.*member = to_int_(*value);
    // Read last, so within one node it beats the single sides. Across nodes the later call wins: a
    // row's padding of 4 and a cell's padding_left of 10 give 10 on the left and 4 elsewhere.
    if (const std::wstring* value = xml::find_attribute(node, "padding")) {
        const int padding = to_int_(*value);
        style.padding_left = style.padding_right = style.padding_top = style.padding_bottom =
            padding;
    }
}

} // namespace

struct GridLayout::Impl_ {
    // One table cell, linked by raw pointers to others and at first to itself. It must therefore
    // keep its address: rows hold it through shared_ptr, so a growing vector moves the pointer and
    // not the cell, and a copied cell would still point at its source.
    struct Cell {
        std::string name;
        Style style;
        std::shared_ptr<int> left_line, top_line, right_line, bottom_line;
        Control* control = nullptr;
        BasicSpot* spot = nullptr;
        Cell* left = nullptr;
        Cell* above = nullptr;
        Cell* right = nullptr;
        Cell* below = nullptr;
        // The outermost cells of the merged region, held by its top-left cell. Merging changes
        // only right_end and bottom_end of that cell; an end equal to the cell itself means it
        // does not reach further that way.
        Cell* left_end = this;
        Cell* right_end = this;
        Cell* top_end = this;
        Cell* bottom_end = this;
        // The top-left cell of the region covering this one, which carries the content; the cell
        // itself when unmerged.
        Cell* owner = this;
        int column_span = 1;
        int row_span = 1;
        int row = 0;
        int column = 0;
        bool filler = false; // stands in for a cell its row lacks: never named, never filled

        math::Dimensions2<int> content_size() const {
            if (control)
                return control->dimensions();
            if (spot)
                return spot->dimensions();
            return {};
        }
    };
    using Row = std::vector<std::shared_ptr<Cell>>;

    std::vector<Row> rows;
    // Each name leads to the top-left cell of its first region in reading order. The pointers stay
    // valid because rows keeps the cells alive.
    std::map<std::string, Cell*> names;
    math::Point2<int> position;
    math::Dimensions2<int> size;
    bool laid_out = false;
    // The shared coordinates: columns + 1 vertical, rows + 1 horizontal.
    std::vector<std::shared_ptr<int>> vertical_lines;
    std::vector<std::shared_ptr<int>> horizontal_lines;
    std::size_t columns = 0;

    Impl_(const std::string& file_path, const std::string& node_path) {
        CachedDocument& cached = cached_document_(file_path);
        xml::NodePtr node = cached.document->find_node(node_path);
        if (!node)
            return;
        if (const std::wstring* text = xml::find_attribute(*node, "position")) {
            std::vector<int> numbers = split_numbers(to_narrow_string(*text));
            if (numbers.size() == 2)
                position = {numbers[0], numbers[1]};
        }
        read_rows_(*node);
        // The first row sets the column count, so without cells in it the whole table is dropped.
        // The grid then has no names, and setters and layout do nothing.
        if (rows.empty() || rows.front().empty()) {
            rows.clear();
            return;
        }
        columns = rows.front().size();
        fill_short_rows_(*node, cached, file_path, node_path);
        share_lines_();
        merge_();
    }

    void read_rows_(const xml::Node& node) {
        for (const xml::NodePtr& row_node : node.children) {
            Style defaults;
            read_style_(*row_node, defaults);
            Row& row = rows.emplace_back();
            for (const xml::NodePtr& cell_node : row_node->children) {
                auto cell = std::make_shared<Cell>();
                cell->style = defaults;
                read_style_(*cell_node, cell->style);
                if (const std::wstring* name = xml::find_attribute(*cell_node, "cn"))
                    cell->name = to_narrow_string(*name);
                row.push_back(std::move(cell));
            }
        }
    }

    // The table needs the first row's cell count in every row; missing cells stay empty.
    void fill_short_rows_(const xml::Node& node, CachedDocument& cached,
                          const std::string& file_path, const std::string& node_path) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            Row& row = rows[r];
            if (row.size() >= columns)
                continue;
            if (!cached.short_rows_reported)
                g_grid_log.message("GridLayout: \"" + file_path + "\" \"" + node_path + "\" row ")
                    << r << " has " << row.size() << " of " << columns
                    << " cells; the missing ones stay empty" << std::endl;
            Style defaults;
            // Row r came from child r of the same node, so the fillers get the row's own style and
            // their paddings count like those of its other cells.
            read_style_(*node.children[r], defaults);
            while (row.size() < columns) {
                auto cell = std::make_shared<Cell>();
                cell->style = defaults;
                cell->filler = true;
                row.push_back(std::move(cell));
            }
        }
        cached.short_rows_reported = true;
    }

    void share_lines_() {
        for (std::size_t c = 0; c <= columns; ++c)
            vertical_lines.push_back(std::make_shared<int>(position.x));
        for (std::size_t r = 0; r <= rows.size(); ++r)
            horizontal_lines.push_back(std::make_shared<int>(position.y));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            Row& row = rows[r];
            for (std::size_t c = 0; c < row.size(); ++c) {
                Cell& cell = *row[c];
                cell.row = static_cast<int>(r);
                cell.column = static_cast<int>(c);
                cell.top_line = horizontal_lines[r];
                cell.bottom_line = horizontal_lines[r + 1];
                if (c >= columns) {
                    // Outside the table: only its row's height sees it.
                    cell.left_line = row[c - 1]->right_line;
                    cell.right_line = std::make_shared<int>(position.x);
                    continue;
                }
                cell.left_line = vertical_lines[c];
                cell.right_line = vertical_lines[c + 1];
                if (c > 0) {
                    cell.left = row[c - 1].get();
                    cell.left->right = &cell;
                }
                if (r > 0) {
                    cell.above = rows[r - 1][c].get();
                    cell.above->below = &cell;
                }
            }
        }
    }

    // Scans in reading order and starts a region at a cell whose name is not yet known. The width
    // is measured along its top row and the height down its left column. For rows "a a b" and "a a
    // c", the first cell gets spans 2 and 2 and owns four cells, while b and c stay single. A name
    // that turns up again later, apart from its first region, starts no second one.
    void merge_() {
        auto joins = [](const Cell& cell, const Cell& start) {
            return !cell.filler && cell.name == start.name;
        };
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < columns; ++c) {
                Cell& start = *rows[r][c];
                if (start.filler || names.count(start.name))
                    continue;
                std::size_t column_span = 1;
                while (c + column_span < columns && joins(*rows[r][c + column_span], start))
                    ++column_span;
                std::size_t row_span = 1;
                while (r + row_span < rows.size() && joins(*rows[r + row_span][c], start))
                    ++row_span;
                for (std::size_t rr = r; rr < r + row_span; ++rr)
                    for (std::size_t cc = c; cc < c + column_span; ++cc) {
                        Cell& covered = *rows[rr][cc];
                        covered.column_span = static_cast<int>(column_span);
                        covered.row_span = static_cast<int>(row_span);
                        covered.owner = &start;
                    }
                start.right_end = rows[r][c + column_span - 1].get();
                start.bottom_end = rows[r + row_span - 1][c].get();
                names[start.name] = &start;
            }
        }
    }

    // Paddings count only on an axis where the cell is not merged. Along a merged axis the result
    // is the bare content, and layout() does not use it for a single row or column.
    static math::Dimensions2<int> preferred_size_(const Cell& cell) {
        math::Dimensions2<int> size = cell.content_size();
        if (cell.right_end == &cell && cell.left_end == &cell)
            size.width += cell.style.padding_left + cell.style.padding_right;
        if (cell.bottom_end == &cell && cell.top_end == &cell)
            size.height += cell.style.padding_top + cell.style.padding_bottom;
        return size;
    }

    // A region whose content does not fit grows its lines from first to last by equal steps;
    // the lines after it move by the whole growth so the following columns or rows keep theirs.
    static void grow_(std::vector<std::shared_ptr<int>>& lines, int first, int last, int span,
                      int excess) {
        // With an excess of 10 over a span of 3 the step is 4: the region's inner and right lines
        // move by 4, 8 and 12, and later lines by 12. The division must be in floating point;
        // whole numbers would give a step of 3 and a growth of 9, too little.
        const double step = std::ceil(static_cast<double>(excess) / span);
        int growth = 0;
        for (int k = 0; first + k <= last; ++k) {
            growth = static_cast<int>(step * (k + 1));
            *lines[first + k + 1] += growth;
        }
        // first and last are cell indexes; the far edge of cell last is line last + 1, moved
        // above, so the rest begins at last + 2.
        for (std::size_t line = last + 2; line < lines.size(); ++line)
            *lines[line] += growth;
    }

    void layout() {
        if (rows.empty())
            return;
        laid_out = true;
        size = {};
        *vertical_lines.front() = position.x;
        *horizontal_lines.front() = position.y;
        // Coordinates are assigned anew from the position, so a repeated layout does not pile up
        // earlier growth. A row is as high as its tallest cell that is not merged downwards; cells
        // beyond the column count take part here, but not in the widths below.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            int height = 0;
            for (const auto& cell : rows[r])
                if (cell->top_end == cell.get() && cell->bottom_end == cell.get())
                    height = std::max(height, preferred_size_(*cell).height);
            *horizontal_lines[r + 1] = *horizontal_lines[r] + height;
        }
        for (std::size_t c = 0; c < columns; ++c) {
            int width = 0;
            for (const Row& row : rows) {
                const Cell& cell = *row[c];
                if (cell.left_end == &cell && cell.right_end == &cell)
                    width = std::max(width, preferred_size_(cell).width);
            }
            *vertical_lines[c + 1] = *vertical_lines[c] + width;
        }
        // Runs after the single cells have set the lines, since a region may already fit across
        // them. The top-left cell is visited before those it covers, so once it has grown the
        // lines, the others find enough room. Only the content is compared, without paddings.
        for_each_cell_([&](Cell& cell) {
            const Cell& owner = *cell.owner;
            const math::Dimensions2<int> content = owner.content_size();
            const int width = *owner.right_end->right_line - *owner.left_end->left_line;
            if (content.width > width)
                grow_(vertical_lines, cell.column, cell.right_end->column, cell.column_span,
                      content.width - width);
            const int height = *owner.bottom_end->bottom_line - *owner.top_end->top_line;
            if (content.height > height)
                grow_(horizontal_lines, cell.row, cell.bottom_end->row, cell.row_span,
                      content.height - height);
        });
        // A pass of its own, because growing a later region can still move the lines of cells
        // visited earlier.
        for_each_cell_([&](Cell& cell) {
            if (!cell.control && !cell.spot)
                return;
            const Style& style = cell.style;
            const int right = *cell.right_end->right_line - style.padding_right;
            const int left = *cell.left_end->left_line + style.padding_left;
            const int bottom = *cell.bottom_end->bottom_line - style.padding_bottom;
            const int top = *cell.top_end->top_line + style.padding_top;
            // Uses the inner edge of the region, not the end of the content, so a small control in
            // a wide cell still counts with the cell's width less its right padding.
            size.width = std::max(size.width, right + 1);
            size.height = std::max(size.height, bottom + 1);
            const math::Dimensions2<int> content = cell.content_size();
            const math::Point2<int> at(aligned_(style.horizontal, left, right, content.width),
                                       aligned_(style.vertical, top, bottom, content.height));
            if (cell.control)
                cell.control->set_position(at);
            else
                cell.spot->set_position(at);
        });
    }

    // Between 15 and 105, a content 40 wide starts at 15 on the left, at 15 + 45 - 20 = 40 in the
    // centre and at 65 on the right. Content larger than the room is not cut: centred it sticks
    // out on both sides, right or bottom aligned past the low edge.
    static int aligned_(int alignment, int low, int high, int extent) {
        if (alignment == 2)
            return high - extent;
        if (alignment == 1)
            return low + (high - low) / 2 - extent / 2;
        return low;
    }

    // Visits row by row and stops at the column count, so surplus cells are neither grown for nor
    // placed.
    template <class Visit>
    void for_each_cell_(Visit visit) {
        for (Row& row : rows)
            for (std::size_t c = 0; c < columns; ++c)
                visit(*row[c]);
    }

    Cell* find_(const std::string& name) const {
        auto found = names.find(name);
        return found == names.end() ? nullptr : found->second;
    }
};

GridLayout::GridLayout(const std::string& file_path, const std::string& node_path)
    : m_impl(std::make_unique<Impl_>(file_path, node_path)) {}

GridLayout::~GridLayout() {
    // This may still move the contents, so they must be alive when the grid goes, unless a layout
    // has run since the last change.
    if (!m_impl->laid_out)
        m_impl->layout();
}

void GridLayout::set_control(Control* control, const std::string& name) {
    if (Impl_::Cell* cell = m_impl->find_(name)) {
        cell->control = control;
        // Clearing the other kind keeps one content per cell, as content_size() and the placing
        // look at the control first. Passing null empties the cell. The flag makes the destructor
        // lay out again.
        cell->spot = nullptr;
        m_impl->laid_out = false;
    }
}

void GridLayout::set_spot(BasicSpot* spot, const std::string& name) {
    if (Impl_::Cell* cell = m_impl->find_(name)) {
        cell->spot = spot;
        cell->control = nullptr;
        m_impl->laid_out = false;
    }
}

void GridLayout::layout() {
    m_impl->layout();
}

const math::Point2<int>& GridLayout::position() const {
    return m_impl->position;
}

const math::Dimensions2<int>& GridLayout::dimensions() const {
    // Stays zero until a layout has run.
    return m_impl->size;
}

math::Box2<int> GridLayout::cell_box(const std::string& name) const {
    const Impl_::Cell* owner = m_impl->find_(name);
    if (!owner)
        return {};
    return {*owner->left_end->left_line, *owner->top_end->top_line, *owner->right_end->right_line,
            *owner->bottom_end->bottom_line};
}

// Walks the names, so a merged region gets one outline; fillers and repeated names apart from
// their first region get none.
void GridLayout::draw_cells(Lumo::Graphics& g) const {
    for (const auto& [name, owner] : m_impl->names) {
        const math::Box2<int> box = cell_box(name);
        g.draw_rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    }
}

} // namespace zorva::lumo
