/*
 * Each element belongs either to a board cell or to a line, and play moves it between the two.
 * follow_drag lifts a row or column into a line, let_go sends that line to its target, and
 * attach_line puts the elements back into cells. mark_runs starts the disappearing, then
 * remove_consumed_and_refill empties those cells and makes falling lines, whose new elements can
 * bring further runs. The run search reads the board's cells alone, so is_stuck and find_move
 * judge nothing while a line exists. Settings that pass unfit_settings and a call of fill_board
 * come before play.
 */
#include "minigames/jumble/Jumble_Impl.h"

#include "minigames/jumble/JumbleElement.h"
#include "minigames/jumble/JumbleLine.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

#include <algorithm>
#include <cstdlib>

namespace zorva::jumble {

namespace {

// A board that keeps coming out stuck (a shape on which no move can make a run) is given up
// on after this many fills.
constexpr int k_fill_attempts = 1000;

// The axis is a unit vector, so the sum picks one coordinate: (7, 3) along (0, 1) gives 3.
int along_(const math::Point2<int>& point, const math::Point2<int>& axis) {
    return point.x * axis.x + point.y * axis.y;
}

Cell scaled_(const Cell& unit, int times) {
    return {unit.x * times, unit.y * times};
}

} // namespace

// The iterator takes lines.end(), so the list has to stay declared before user_line in the class.
Jumble::Impl::Impl(Jumble& owner_) : owner(owner_), user_line(lines.end()) {}

// Without settings there are 0 rows and 0 columns, so loops over the board do nothing after
// release.
int Jumble::Impl::rows() const {
    return settings ? settings->rows_cols.x : 0;
}

int Jumble::Impl::cols() const {
    return settings ? settings->rows_cols.y : 0;
}

// The cast turns a negative coordinate into a huge number, so one comparison checks both ends of
// the range.
bool Jumble::Impl::cell_in_board(const Cell& cell) const {
    return static_cast<unsigned>(cell.x) < static_cast<unsigned>(cols()) &&
           static_cast<unsigned>(cell.y) < static_cast<unsigned>(rows());
}

// Null for a cell outside the board, for a board not yet filled and for a cell whose element is in
// a line.
JumbleElement* Jumble::Impl::element_static(const Cell& cell) const {
    if (!cell_in_board(cell) || board.empty())
        return nullptr;
    return board[static_cast<std::size_t>(cell.x + cell.y * cols())].get();
}

// Gives the holder itself, so callers can move an element out or put one in. The index is not
// checked: the cell must be in the board. With 6 columns, cell (2, 1) is index 8.
std::shared_ptr<JumbleElement>& Jumble::Impl::board_cell(const Cell& cell) {
    return board[static_cast<std::size_t>(cell.x + cell.y * cols())];
}

int Jumble::Impl::kind_at(const Cell& cell) const {
    const JumbleElement* element = element_static(cell);
    return element ? element->kind() : -1;
}

math::Point2<int> Jumble::Impl::cell_to_pos(const Cell& cell) const {
    const math::Point2<int> origin = settings ? settings->board_pos : math::Point2<int>();
    return {origin.x + cell.x * cell_size.x, origin.y + cell.y * cell_size.y};
}

// The division truncates towards zero: with 50-pixel cells, a point 20 pixels left of the board
// gives column 0, not -1. Only point_in_board tells such a point from one inside. A cell size
// still at zero gives a cell outside the board.
Cell Jumble::Impl::pos_to_cell(const math::Point2<int>& point) const {
    if (cell_size.x == 0 || cell_size.y == 0)
        return {-1, -1};
    const math::Point2<int> origin = settings ? settings->board_pos : math::Point2<int>();
    return {(point.x - origin.x) / cell_size.x, (point.y - origin.y) / cell_size.y};
}

math::Box2<int> Jumble::Impl::board_box() const {
    const math::Point2<int> origin = settings ? settings->board_pos : math::Point2<int>();
    return math::Box2<int>::from_corner_and_size(origin, cols() * cell_size.x,
                                                 rows() * cell_size.y);
}

bool Jumble::Impl::point_in_board(const math::Point2<int>& point) const {
    return board_box().contains(point);
}

// Settings must be present. The first reason found is returned.
std::string Jumble::Impl::unfit_settings() const {
    // fill_board may leave out two kinds for one cell, so a third is needed to have one to draw.
    if (settings->elements.size() < 3)
        return "fewer than three element kinds";
    // With 1, a single element would be a run, and the empty list from run_partners could no
    // longer mean that there is none.
    if (settings->consume_num < 2)
        return "consume/@num below 2";
    // The cell size is a divisor in pos_to_cell and run_preview.
    if (settings->element_size.x <= 0 || settings->element_size.y <= 0)
        return "an element size without width or height";
    if (settings->rows_cols.x <= 0 || settings->rows_cols.y <= 0)
        return "a board without a row or a column";
    return {};
}

// Cells are filled row by row from the top left, so only the neighbours above and to the left can
// already form a run with the new element. A board without a move is thrown away and filled again.
void Jumble::Impl::fill_board() {
    const int kinds = static_cast<int>(settings->elements.size());
    const auto limit = static_cast<int>(settings->consume_num);
    for (int attempt = 0;; ++attempt) {
        board.clear();
        // The fill reads the kinds of the cells it has made: above and to the left.
        cell_size = settings->element_size;
        board.resize(static_cast<std::size_t>(rows() * cols()));
        for (int i = 0; i < rows(); ++i)
            for (int j = 0; j < cols(); ++j) {
                // A kind that would complete a run upwards or leftwards is left out; one left
                // out both ways is listed twice.
                int forbidden[2];
                int count = 0;
                if (i > 0) {
                    const int above = kind_at({j, i - 1});
                    int same = 0;
                    for (int r = i - 1; r >= 0 && kind_at({j, r}) == above; --r)
                        ++same;
                    // With a run length of 3, two equal kinds directly above give 2 + 1 >= 3, and
                    // that kind is barred here.
                    if (same + 1 >= limit)
                        forbidden[count++] = above;
                }
                if (j > 0) {
                    const int left = kind_at({j - 1, i});
                    int same = 0;
                    for (int c = j - 1; c >= 0 && kind_at({c, i}) == left; --c)
                        ++same;
                    if (same + 1 >= limit)
                        forbidden[count++] = left;
                }
                // At most two entries are barred, so with three or more kinds the divisor is at
                // least 1.
                int r = win::rand() % (kinds - count);
                int kind = 0;
                // Counts r down over the kinds that are not barred. With kind 1 barred and r = 2,
                // kinds 0 and 2 are passed and 3 is taken.
                for (;; ++kind) {
                    if (std::find(forbidden, forbidden + count, kind) != forbidden + count)
                        continue;
                    if (r-- == 0)
                        break;
                }
                board_cell({j, i}) = std::make_shared<JumbleElement>(owner, Cell(j, i), kind);
            }
        if (!is_stuck())
            return;
        if (attempt + 1 == k_fill_attempts) {
            log_error.message("Jumble ") << settings->name << ": no board with a move after "
                                         << k_fill_attempts << " fills" << std::endl;
            return;
        }
    }
}

// Looks for a single slide that makes a run, over the same target cells as find_move; the two must
// stay in step, or a board could count as playable and yet give no hint. A board that is not
// filled, or has elements in lines, counts as not stuck.
bool Jumble::Impl::is_stuck() const {
    if (!lines.empty() || !valid())
        return false;
    for (int y = 0; y < rows(); ++y)
        for (int x = 0; x < cols(); ++x) {
            const JumbleElement* element = element_static({x, y});
            ZORVA_EXPECT_MSG(element, "m->element_static(place)");
            if (!element)
                continue;
            // A slide keeps the order within the moved row or column, so only runs across the
            // movement are tested: vertical ones for a slide along the row, horizontal ones for a
            // slide along the column.
            const int kind = element->kind();
            // Slid along its row to another column, or along its column to another row.
            for (int a = 0; a < cols(); ++a)
                if (forms_run({a, y}, kind, JumbleLine::vertical))
                    return false;
            for (int b = 0; b < rows(); ++b)
                if (forms_run({x, b}, kind, JumbleLine::horizontal))
                    return false;
        }
    return true;
}

void Jumble::Impl::shuffle() {
    // The fill itself goes on until the board has a move.
    if (is_stuck())
        fill_board();
}

// The cell's own content is never read, so the caller can ask what would happen if an element of
// this kind stood there. The result leaves the cell itself out, nearest partners first, those
// before the cell ahead of those after it.
std::vector<Cell> Jumble::Impl::run_partners(const Cell& cell, int kind, int orientation) const {
    const Cell axis = axis_of(orientation);
    std::vector<Cell> partners;
    for (Cell c = cell - axis; cell_in_board(c) && kind_at(c) == kind; c = c - axis)
        partners.push_back(c);
    for (Cell c = cell + axis; cell_in_board(c) && kind_at(c) == kind; c = c + axis)
        partners.push_back(c);
    // With a run length of 3, one partner on each side gives 2 + 1 and is kept; a lone partner is
    // dropped, so an empty list means no run.
    if (partners.size() + 1 < settings->consume_num)
        partners.clear();
    return partners;
}

bool Jumble::Impl::forms_run(const Cell& cell, int kind, int orientation) const {
    return run_partners(cell, kind, orientation).size() + 1 >= settings->consume_num;
}

bool Jumble::Impl::has_run_at(const Cell& cell) const {
    const int kind = kind_at(cell);
    return kind >= 0 && (forms_run(cell, kind, JumbleLine::horizontal) ||
                         forms_run(cell, kind, JumbleLine::vertical));
}

bool Jumble::Impl::any_run() const {
    for (int y = 0; y < rows(); ++y)
        for (int x = 0; x < cols(); ++x)
            if (has_run_at({x, y}))
                return true;
    return false;
}

// Each cell is tested on its own, so the elements of a run are marked one by one, and crossing
// runs are both marked whole. This relies on marked elements keeping their kind while the rest of
// the run is tested.
void Jumble::Impl::mark_runs() {
    for (int x = 0; x < cols(); ++x)
        for (int y = rows() - 1; y >= 0; --y)
            if (has_run_at({x, y})) {
                element_static({x, y})->set_state(JumbleElement::disappear);
                disappearing = true;
            }
    check_runs = false;
}

// Works in three stages: the first mouse movement decides the axis, the row or column is lifted
// once no other line is left, and from then on the line follows the mouse.
void Jumble::Impl::follow_drag() {
    const math::Point2<int> mouse = owner.mouse_position();
    if (drag_axis == math::Point2<int>(0, 0) && mouse != drag_start) {
        const int dx = std::abs(mouse.x - drag_start.x);
        const int dy = std::abs(mouse.y - drag_start.y);
        // Equal distances go to the horizontal axis. The axis then stays for the rest of the drag.
        drag_axis = dx < dy ? math::Point2<int>(0, 1) : math::Point2<int>(1, 0);
    }
    if (drag_axis != math::Point2<int>(0, 0) && lines.empty()) {
        auto line = std::make_shared<JumbleLine>(owner, true);
        line->set_orientation(drag_axis.y != 0 ? JumbleLine::vertical : JumbleLine::horizontal);
        // The line is taken from where the button was pressed, not from where the mouse is now.
        // The press must lie in the board, since board_cell does not check the index.
        const Cell pressed = pos_to_cell(drag_start);
        const bool row = line->orientation() == JumbleLine::horizontal;
        line->set_index(row ? pressed.y : pressed.x);
        const int n = row ? cols() : rows();
        const Cell across = scaled_(line->cross_axis(), line->index());
        for (int i = 0; i < n; ++i) {
            const Cell cell = across + scaled_(line->axis(), i);
            std::shared_ptr<JumbleElement>& holder = board_cell(cell);
            if (!holder)
                continue;
            // The index is the list's size before the push, so it equals the place the element
            // gets.
            holder->place_in_line(*line, static_cast<int>(line->elements().size()));
            line->elements().push_back(std::move(holder));
            holder.reset();
        }
        lines.push_back(line);
        user_line = std::prev(lines.end());
    }
    if (user_line != lines.end()) {
        JumbleLine& line = **user_line;
        const math::Point2<int> moved = mouse - drag_start;
        // Movement across the axis is dropped. With the board at x = 100 and the mouse moved by
        // (30, 8), a horizontal line gets the offset 130.
        line.set_offset(static_cast<float>(along_(settings->board_pos, line.axis()) +
                                           along_(moved, drag_axis)));
    }
}

// Needs a dragged line. Finds the runs its elements would complete with the cells beside it if it
// were let go now; runs within the line itself are not looked for. The result is empty while the
// line is further than distance from alignment.
RunPreview Jumble::Impl::run_preview(unsigned distance) const {
    RunPreview found;
    const JumbleLine& line = **user_line;
    const Cell axis = line.axis();
    const math::Box2<int> box = board_box();
    const int start = along_(box.position(), axis);
    const int end = along_({box.right, box.bottom}, axis);
    const int rel = math::wrap_int(math::truncate_to_int(line.offset()), start, end) - start;
    const int g = along_(cell_size, axis);
    const int mis = rel % g;
    // Distance to the next cell border, as mis is to the previous one. With 50-pixel cells and rel
    // = 140, mis is 40 and far is 10, so the line is 10 pixels from alignment.
    const int far = std::abs(mis - g);
    if (static_cast<unsigned>(std::min(mis, far)) > distance)
        return found;
    const Cell across = line.cross_axis();
    const auto& elements = line.elements();
    for (std::size_t v = 0; v < elements.size(); ++v) {
        const int kind = elements[v]->kind();
        math::Point2<int> centre = math::to_point2i(line.element_position(static_cast<int>(v))) +
                                   math::Point2<int>(cell_size.x / 2, cell_size.y / 2);
        // Elements dragged past one edge come in at the opposite one. Using the centre rounds to
        // the nearest cell: a corner 140 pixels from the edge has its centre at 165, which is cell
        // 3.
        centre = {math::wrap_int(centre.x, box.left, box.right),
                  math::wrap_int(centre.y, box.top, box.bottom)};
        const Cell here((centre.x - settings->board_pos.x) / cell_size.x,
                        (centre.y - settings->board_pos.y) / cell_size.y);
        // The first element's cell places the whole line, and let_go sends the line there.
        if (v == 0)
            found.target = along_(here, axis);
        Cell back = here - across;
        while (cell_in_board(back) && kind_at(back) == kind)
            back = back - across;
        Cell forth = here + across;
        while (cell_in_board(forth) && kind_at(forth) == kind)
            forth = forth + across;
        // Both ends stopped one cell beyond the run: stops at rows 2 and 6 give 6 - 2 - 1 = 3
        // elements.
        const int length = along_(forth - back, across) - 1;
        if (length < static_cast<int>(settings->consume_num))
            continue;
        for (Cell c = back + across; c != forth; c = c + across)
            if (c != here)
                found.cells.push_back(c);
        found.indices.push_back(static_cast<int>(v));
    }
    return found;
}

// With a preview the line goes on to the previewed cells; without one it goes back to target 0,
// where its first element came from. A press that never lifted a line only ends the drag.
void Jumble::Impl::let_go() {
    dragging = false;
    if (user_line == lines.end())
        return;
    JumbleLine& line = **user_line;
    int target = 0;
    if (!preview.empty()) {
        check_runs = true;
        const math::Box2<int> box = board_box();
        const Cell axis = line.axis();
        // Takes whole turns out of the drag: 640 pixels from the edge of a 300-pixel board become
        // 40, in the range of the target cell.
        line.set_offset(math::wrap(line.offset(), static_cast<float>(along_(box.position(), axis)),
                                   static_cast<float>(along_({box.right, box.bottom}, axis))));
        target = preview.target;
    }
    line.move_to(target, true);
    preview.clear();
    // The line itself stays in the list until attach_line removes it.
    user_line = lines.end();
}

// The iterator is invalid afterwards, so a caller walking the list must have stepped on before the
// call.
void Jumble::Impl::attach_line(Lines::iterator it) {
    // This copy keeps the line and its elements alive past the erase.
    const std::shared_ptr<JumbleLine> line = *it;
    Cell cell = line->target_cell();
    for (const std::shared_ptr<JumbleElement>& element : line->elements()) {
        // A shifted line wraps round: with 6 columns and target 4, the elements go to columns 4,
        // 5, 0, 1, 2, 3.
        const Cell at(math::wrap_int(cell.x, 0, cols()), math::wrap_int(cell.y, 0, rows()));
        board_cell(at) = element;
        element->place_static(at);
        cell = cell + line->axis();
    }
    lines.erase(it);
}

// Does nothing until an element has finished disappearing. Then each column is walked from the
// bottom up, and every gap gets a line made of what stands above it.
void Jumble::Impl::remove_consumed_and_refill() {
    const int rows_n = rows(), cols_n = cols();
    // Taken before any cell is emptied, since the walk below still has to tell consumed cells from
    // those emptied into a line.
    std::vector<bool> flagged(static_cast<std::size_t>(rows_n * cols_n), false);
    const auto flag = [&](const Cell& c) {
        return flagged[static_cast<std::size_t>(c.x + c.y * cols_n)];
    };
    bool any = false;
    for (int y = 0; y < rows_n; ++y)
        for (int x = 0; x < cols_n; ++x) {
            const JumbleElement* element = element_static({x, y});
            ZORVA_EXPECT_MSG(element, "element");
            if (element && element->disappeared()) {
                flagged[static_cast<std::size_t>(x + y * cols_n)] = true;
                any = true;
            }
        }
    if (!any)
        return;
    disappearing = false;
    settings->send_action_21();

    const int kinds = static_cast<int>(settings->elements.size());
    for (int x = 0; x < cols_n; ++x) {
        int lowest = -1; // the lowest empty row not yet given to a line
        int j = 0;       // flagged cells of the column met so far
        int t = rows_n - 1;
        while (t >= 0) {
            if (flag({x, t})) {
                board_cell({x, t}).reset();
                ++consumed;
                ++j;
                last_consume_time = owner.elapsed_time();
                clear_hints();
            }
            if (lowest < 0 && !element_static({x, t}))
                lowest = t;
            // Goes on up until t is the topmost cell of a gap.
            if (element_static({x, t}) || (cell_in_board({x, t - 1}) && flag({x, t - 1}))) {
                --t;
                continue;
            }
            // What stands above the gap falls as one line, down to the lowest empty row.
            auto line = std::make_shared<JumbleLine>(owner, false);
            lines.push_back(line);
            line->set_orientation(JumbleLine::vertical);
            line->set_index(x);
            const int top = t;
            auto& elements = line->elements();
            t = -1;
            for (int r = top - 1; r >= 0; --r) {
                if (flag({x, r})) {
                    t = r;
                    break;
                }
                std::shared_ptr<JumbleElement>& holder = board_cell({x, r});
                if (holder)
                    elements.push_back(std::move(holder));
                holder.reset();
            }
            // Only the line that reached the top brings the column's new elements.
            if (t == -1)
                for (int n = 0; n < j; ++n)
                    elements.push_back(std::make_shared<JumbleElement>(
                        owner, *line, static_cast<int>(elements.size()), win::rand() % kinds));
            // Elements were gathered from the bottom up, but a line runs from the top down, so
            // their indices are set only after this.
            std::reverse(elements.begin(), elements.end());
            for (std::size_t n = 0; n < elements.size(); ++n)
                elements[n]->place_in_line(*line, static_cast<int>(n));
            const int count = static_cast<int>(elements.size());
            // The line starts with its last element just above the gap. With rows 2 and 4 of 6
            // consumed, row 3 falls first to row 4; rows 0 and 1 with two new elements then start
            // at row -2 and fall to row 0.
            line->set_offset(static_cast<float>(cell_to_pos({x, top}).y - count * cell_size.y));
            line->move_to(lowest - count + 1, true);
            // The next line lands directly on top of this one.
            lowest -= count;
        }
    }
    // New kinds are drawn without regard to their neighbours, so the landed board has to be
    // searched again.
    check_runs = !lines.empty();
}

// Returns the first move in row order, so an unchanged board gives the same one each time. When
// candidates is given, it receives the partners and then the element to move.
std::optional<JumbleMove>
Jumble::Impl::find_move(std::vector<std::shared_ptr<JumbleElement>>* candidates) const {
    if (!lines.empty() || !valid())
        return std::nullopt;
    for (int y = 0; y < rows(); ++y)
        for (int x = 0; x < cols(); ++x) {
            const JumbleElement* element = element_static({x, y});
            if (!element)
                continue;
            const int kind = element->kind();
            const auto found = [&](const Cell& to, const std::vector<Cell>& partners) {
                if (candidates) {
                    for (const Cell& c : partners)
                        candidates->push_back(board[static_cast<std::size_t>(c.x + c.y * cols())]);
                    candidates->push_back(board[static_cast<std::size_t>(x + y * cols())]);
                }
                return JumbleMove{{x, y}, to};
            };
            for (int a = 0; a < cols(); ++a)
                if (const std::vector<Cell> partners =
                        run_partners({a, y}, kind, JumbleLine::vertical);
                    !partners.empty())
                    return found({a, y}, partners);
            for (int b = 0; b < rows(); ++b)
                if (const std::vector<Cell> partners =
                        run_partners({x, b}, kind, JumbleLine::horizontal);
                    !partners.empty())
                    return found({x, b}, partners);
        }
    return std::nullopt;
}

void Jumble::Impl::show_hint() {
    std::vector<std::shared_ptr<JumbleElement>> candidates;
    if (!find_move(&candidates))
        return;
    for (const std::shared_ptr<JumbleElement>& element : candidates) {
        element->set_hint(true);
        hints.push_back(element);
    }
}

// The hints are weak pointers, so elements already gone are skipped.
void Jumble::Impl::clear_hints() {
    for (const std::weak_ptr<JumbleElement>& held : hints)
        if (const std::shared_ptr<JumbleElement> element = held.lock())
            element->set_hint(false);
    hints.clear();
}

// Lifts every column into a line, so a repeated call returns early while those lines exist.
void Jumble::Impl::start_leaving() {
    ZORVA_EXPECT_MSG(owner.complete(), "jumble.complete()");
    if (!lines.empty() || disappearing)
        return;
    // Even columns slide down out of the board, odd ones up; they never come back.
    for (int x = 0; x < cols(); ++x) {
        auto line = std::make_shared<JumbleLine>(owner, false);
        line->set_orientation(JumbleLine::vertical);
        line->set_index(x);
        for (int y = 0; y < rows(); ++y) {
            std::shared_ptr<JumbleElement>& holder = board_cell({x, y});
            ZORVA_EXPECT_MSG(holder, "board_cell_");
            if (!holder)
                continue;
            holder->place_in_line(*line, static_cast<int>(line->elements().size()));
            line->elements().push_back(std::move(holder));
            holder.reset();
        }
        line->set_offset(static_cast<float>(cell_to_pos({x, 0}).y));
        const int count = static_cast<int>(line->elements().size());
        // With 8 elements the first goes to row 8 or row -8, which puts the whole column outside
        // the board.
        line->move_to(x % 2 == 0 ? count : -count, false);
        lines.push_back(line);
    }
}

void Jumble::Impl::release() {
    settings.reset();
    board.clear();
    lines.clear();
    // Clearing the list invalidated the old iterator.
    user_line = lines.end();
    dragging = false;
    check_runs = false;
    disappearing = false;
    preview.clear();
    hints.clear();
}

} // namespace zorva::jumble
