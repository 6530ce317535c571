// The match-three board model behind Jumble: the cells with their elements, the lines off the
// board, the drag with its run preview, the run search and the consumption with the falling
// lines and the refill, the stuck test and the shuffle, the hint, and the leaving at the end.
// The game (Jumble.cpp) calls these in its fixed order every update.
#pragma once

#include "lib/images/ImagesCache.h"
#include "minigames/jumble/Jumble.h"
#include "minigames/jumble/JumbleElement.h"
#include "minigames/jumble/JumbleLine.h"
#include "minigames/jumble/JumbleSettings.h"

#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace zorva::jumble {

struct Jumble::Impl {
    using Lines = std::list<std::shared_ptr<JumbleLine>>;

    explicit Impl(Jumble& owner);

    // --- Geometry; a cell is (column, row).
    int rows() const;
    int cols() const;
    bool valid() const { return settings && !board.empty(); }
    bool cell_in_board(const Cell& cell) const;
    JumbleElement* element_static(const Cell& cell) const;
    std::shared_ptr<JumbleElement>& board_cell(const Cell& cell);
    // The kind at the cell; -1 for an empty cell or one outside the board.
    int kind_at(const Cell& cell) const;
    math::Point2<int> cell_to_pos(const Cell& cell) const;
    Cell pos_to_cell(const math::Point2<int>& point) const;
    math::Box2<int> board_box() const;
    bool point_in_board(const math::Point2<int>& point) const;
    // The settings that make no board, reported; empty when they can make one.
    std::string unfit_settings() const;

    // Every element, the board's row by row, then each line's in order.
    template <class Visit>
    void each_element(Visit visit) const {
        for (const std::shared_ptr<JumbleElement>& element : board)
            if (element)
                visit(*element);
        for (const std::shared_ptr<JumbleLine>& line : lines)
            for (const std::shared_ptr<JumbleElement>& element : line->elements())
                visit(*element);
    }

    // --- The board.
    // A board without runs and with a move; a board that keeps coming out stuck is kept after
    // many fills and reported.
    void fill_board();
    bool is_stuck() const;
    void shuffle();
    std::vector<Cell> run_partners(const Cell& cell, int kind, int orientation) const;
    bool forms_run(const Cell& cell, int kind, int orientation) const;
    bool has_run_at(const Cell& cell) const;
    bool any_run() const;
    // Every run's elements set disappearing; whether any was.
    void mark_runs();

    // --- The dragged line.
    void follow_drag();
    RunPreview run_preview(unsigned distance) const;
    void let_go();
    void attach_line(Lines::iterator line);

    void remove_consumed_and_refill();

    std::optional<JumbleMove>
    find_move(std::vector<std::shared_ptr<JumbleElement>>* candidates) const;
    void show_hint();
    void clear_hints();
    void start_leaving();
    void release();

    Jumble& owner;
    std::shared_ptr<JumbleSettings> settings; // set by create, dropped by release
    unsigned consumed = 0;                    // elements removed so far
    bool dragging = false;                    // the select button holds a line
    math::Point2<int> drag_start;             // the mouse at the press
    math::Point2<int> drag_axis;              // (0, 0) until decided, then (1, 0) or (0, 1)
    Lines lines;                              // every line off the board, in the order made
    Lines::iterator user_line;                // the dragged line; lines.end() for none
    math::Point2<int> cell_size;              // the element size, taken by fill_board
    bool check_runs = false;                  // runs are looked for as soon as no line is left
    RunPreview preview;                       // the runs the dragged line would complete
    bool disappearing = false;                // consumed elements play their disappear animation
    std::vector<std::weak_ptr<JumbleElement>> hints; // the elements the shown hint marks
    float last_consume_time = 0;         // the game's elapsed time at the last removal or the start
    game::lib::ImagesCache images_cache; // the elements' pictures
    // rows x cols cells, row by row; a cell is empty while its element is in a line.
    std::vector<std::shared_ptr<JumbleElement>> board;
};

} // namespace zorva::jumble
