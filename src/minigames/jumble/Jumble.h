// The match-three lines mini-game (type 1): a board of coloured elements whose rows and columns
// the player drags as lines that wrap round the board; a line let go near an aligned place
// where its elements complete runs of equal elements across it snaps there, every run of the
// board disappears, the columns above fall and new elements come in from the top, until enough
// elements were consumed. The host screen reads the consumed count for its progress strip and
// asks whether the board is stuck, shuffling it from its dialog. The board model is
// Jumble::Impl (Jumble_Impl.h); the elements and lines reach the board through the accessors
// here. Main thread only.
#pragma once

#include "minigames/base/MiniGameBase.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorva::game::lib {
class ImagesCache;
}

namespace zorva::jumble {

class JumbleElement;
class JumbleLine;
struct JumbleSettings;

// A cell is (column, row).
using Cell = math::Point2<int>;

// The runs the dragged line would complete where it is now.
struct RunPreview {
    std::vector<Cell> cells;  // board cells that would join runs
    std::vector<int> indices; // positions in the line of the elements that complete them
    int target = -1;          // the along-axis cell where the line's element 0 would rest
    bool empty() const { return cells.empty() && indices.empty(); }
    void clear();
};

// A move that makes a run: the element at `from` slid with its row (same y) or its column
// (same x) to `to`.
struct JumbleMove {
    Cell from;
    Cell to;
};

class Jumble;

namespace testing {
// The board of the rows, one letter per cell ('a' is kind 0, 'b' kind 1, ...; '.' empty), in
// place of the one create filled; lines, preview, drag and hints are dropped.
void set_board(Jumble& game, const std::vector<std::string>& rows);
// The board's kinds as such rows.
std::vector<std::string> board_rows(const Jumble& game);
} // namespace testing

class Jumble : public game::lib::MiniGameBase {
public:
    Jumble();
    ~Jumble() override;

    // Fills the board. Settings that cannot make one (fewer than three kinds, a run shorter than
    // two, an empty cell size, no row or column) are reported with the mini-game's name and no
    // board is made: the game then never completes and takes no press.
    void
    create(const std::shared_ptr<game::lib::MiniGameSettingsBase>& settings,
           const std::shared_ptr<game::lib::MiniGamePrecomputeDataBase>& precompute_data) override;
    void draw(Lumo::Graphics& graphics) override;
    // Consumed elements, not runs, against the settings' number.
    bool complete() override;
    void release();

    // For the host screen.
    unsigned consumed_count() const;
    // No move makes a run; false while a line is off the board.
    bool is_stuck() const;
    // Fills the board again until it has a move.
    void shuffle();

    // For the elements and lines; null settings before create.
    JumbleSettings* settings() const;
    const math::Point2<int>& cell_size() const;
    math::Point2<int> cell_to_pos(const Cell& cell) const;
    math::Box2<int> board_box() const;
    math::Point2<int> mouse_position() const;
    // The elements' pictures.
    game::lib::ImagesCache& board_images_cache();

    // What the board holds, for the tests and the scripted player.
    bool has_board() const;
    // Null for an empty cell or one outside the board.
    JumbleElement* element_static(const Cell& cell) const;
    const std::list<std::shared_ptr<JumbleLine>>& lines() const;
    // The line the player drags; null for none.
    JumbleLine* user_line() const;
    const RunPreview& preview() const;
    bool is_dragging() const;
    bool is_disappearing() const;
    // The hint search: the first move that makes a run, cells row by row, each first slid along
    // its row, then along its column; none while a line is off the board or when stuck.
    std::optional<JumbleMove> find_move() const;
    // The elements the shown hint marks; empty while none is shown.
    std::vector<std::shared_ptr<JumbleElement>> hinted() const;

    struct Impl;

private:
    friend void testing::set_board(Jumble& game, const std::vector<std::string>& rows);
    friend std::vector<std::string> testing::board_rows(const Jumble& game);

    void on_update(float dt) override;
    void on_select_press() override;
    void on_select_release() override;
    void on_context_press() override {}
    void on_context_release() override {}

    std::unique_ptr<Impl> m;
};

} // namespace zorva::jumble
