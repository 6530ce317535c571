// The match-three board on boards written in the tests: the axis a drag takes, where a released
// line goes (snapped to the preview's cell, wrapped first when dragged past the board's length,
// or back to where it was lifted from), a run consumed and refilled from the top, two gaps in one
// column falling as two lines of which only the upper brings the new elements, the stuck test and
// the shuffle, the hint search on a board with one move, and the settings that make no board.
#include "minigames/jumble/jumble_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

// Named: the folder's tests share one unit.
namespace jumble_board_test {

using namespace jumble_test;
using Point = zorva::math::Point2<int>;

// Row 1 slid right by one cell brings an 'a' between the 'a's of column 0: one run of three.
const Rows k_one_run_by_row = {"abcd", "bcda", "adbc", "cadb"};
const Rows k_one_run_after = {"abcd", "abcd", "adbc", "cadb"};

TEST_F(JumbleTest, ADragTakesTheAxisOfTheLargerMoveAndLiftsThatLine) {
    struct Case {
        Point move;
        int orientation; // -1: no line
    } const cases[] = {
        {{10, 10}, JumbleLine::horizontal}, // equal: a row
        {{3, 9}, JumbleLine::vertical},
        {{-12, 4}, JumbleLine::horizontal},
        {{0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.move.x) + ", " + std::to_string(c.move.y));
        const std::unique_ptr<Jumble> game = game_of(k_one_run_by_row);
        const std::size_t heard = m_sounds.m_instances.size();
        drag(*game, {2, 1}, {c.move});
        EXPECT_TRUE(game->is_dragging());
        if (c.orientation < 0) {
            EXPECT_TRUE(game->lines().empty());
            EXPECT_EQ(game->user_line(), nullptr);
            game->select_release();
            EXPECT_EQ(plays("user_release_line", heard), 0) << "no line, no sound";
            EXPECT_EQ(zorva::jumble::testing::board_rows(*game), k_one_run_by_row);
            continue;
        }
        const JumbleLine* line = game->user_line();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->orientation(), c.orientation);
        const bool row = c.orientation == JumbleLine::horizontal;
        EXPECT_EQ(line->index(), row ? 1 : 2);
        ASSERT_EQ(line->elements().size(), 4u);
        EXPECT_EQ(line->elements()[0]->kind(), row ? 'b' - 'a' : 'c' - 'a');
        EXPECT_EQ(line->offset(), row ? k_left + c.move.x : k_top + c.move.y)
            << "the board's edge plus the move along the axis";
        // The line's cells are empty while it is off the board.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(game->element_static(row ? Cell(i, 1) : Cell(2, i)), nullptr) << i;
    }
}

TEST_F(JumbleTest, AReleasedLineSnapsToItsPreviewOrGoesBackWhereItWasLifted) {
    struct Case {
        const char* what;
        std::vector<Point> moves;
        bool snaps;
        float released_offset; // the line's offset once let go
    } const cases[] = {
        {"5 past the cell, within the start distance", {{53, 0}}, true, k_left + 53},
        {"12 past without a preview shown", {{60, 0}}, false, k_left + 60},
        {"12 past after the aligned place showed it", {{48, 0}, {60, 0}}, true, k_left + 60},
        {"20 past, beyond the finish distance", {{48, 0}, {68, 0}}, false, k_left + 68},
        // A whole board's length further: wrapped into the board first, it rests a cell on.
        {"a board's length further", {{48 + 4 * k_cell, 0}}, true, k_left + 48},
        {"back to where it was", {{4, 0}, {0, 0}}, false, k_left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Jumble> game = game_of(k_one_run_by_row);
        const std::size_t heard = m_sounds.m_instances.size();
        drag(*game, {1, 1}, c.moves);
        ASSERT_NE(game->user_line(), nullptr);
        const std::shared_ptr<JumbleLine> line = game->lines().front();
        EXPECT_EQ(!game->preview().empty(), c.snaps);
        const int lit = static_cast<int>(
            std::count_if(line->elements().begin(), line->elements().end(),
                          [](const auto& element) { return element->is_active(); }));
        EXPECT_EQ(lit, c.snaps ? 1 : 0) << "the line's element that would complete the run";
        game->select_release();
        EXPECT_EQ(plays("user_release_line", heard), 1);
        EXPECT_EQ(game->user_line(), nullptr);
        EXPECT_FALSE(game->is_dragging());
        EXPECT_TRUE(game->preview().empty());
        EXPECT_EQ(line->offset(), c.released_offset);
        EXPECT_EQ(line->target(), c.snaps ? 1 : 0);
        EXPECT_TRUE(line->attach());
        // Game time on this thread alone; the bound only stops a line that never attaches.
        for (int step = 0; step < 200 && !game->lines().empty(); ++step)
            game->update(k_dt);
        ASSERT_TRUE(game->lines().empty()) << "attached";
        if (c.snaps) {
            EXPECT_EQ(zorva::jumble::testing::board_rows(*game), k_one_run_after);
            EXPECT_TRUE(game->is_disappearing()) << "the run was found";
            EXPECT_EQ(plays("elements_disappearing", heard), 1);
            EXPECT_EQ(plays("line_attaching", heard), 0) << "a run was marked as it attached";
            for (int row = 0; row < 3; ++row)
                EXPECT_EQ(game->element_static({0, row})->state(), JumbleElement::disappear);
        } else {
            EXPECT_EQ(zorva::jumble::testing::board_rows(*game), k_one_run_by_row);
            EXPECT_FALSE(game->is_disappearing()) << "no run check follows";
            EXPECT_EQ(plays("line_attaching", heard), 1);
        }
    }
}

TEST_F(JumbleTest, ARunOfThreeIsConsumedAndItsColumnRefilledFromTheTop) {
    const std::unique_ptr<Jumble> game = game_of(k_one_run_by_row);
    drag(*game, {1, 1}, {{24, 0}, {48, 0}});
    game->select_release();
    int steps = 0;
    while (game->consumed_count() == 0 && steps++ < 200)
        game->update(k_dt);
    EXPECT_EQ(game->consumed_count(), 3u) << "elements, not runs";
    EXPECT_EQ(m_actions_21, 1);
    EXPECT_FALSE(game->is_disappearing());
    // Column 0 lost its three top cells: one line brings three new elements from above.
    ASSERT_EQ(game->lines().size(), 1u);
    const JumbleLine& falling = *game->lines().front();
    EXPECT_FALSE(falling.user());
    EXPECT_EQ(falling.orientation(), JumbleLine::vertical);
    EXPECT_EQ(falling.index(), 0);
    EXPECT_EQ(falling.elements().size(), 3u);
    EXPECT_EQ(falling.target(), 0);
    EXPECT_EQ(falling.offset(), k_top - 3 * k_cell) << "standing right above the board";
    const Rows gapped = zorva::jumble::testing::board_rows(*game);
    EXPECT_EQ(gapped, (Rows{".bcd", ".bcd", ".dbc", "cadb"}));
    ASSERT_GE(settle(*game), 0);
    const Rows refilled = zorva::jumble::testing::board_rows(*game);
    for (const std::string& row : refilled)
        EXPECT_EQ(row.find('.'), std::string::npos);
    EXPECT_FALSE(has_run(refilled)) << "cascades run until none is left";
    EXPECT_GE(game->consumed_count(), 3u);
    EXPECT_GE(plays("line_falled") + plays("elements_disappearing"), 2);
}

// Column 0 slid down a cell completes rows 1 and 3, leaving two gaps in each column.
const Rows k_two_gaps = {"abc", "baa", "dcb", "cdd", "dcb"};

TEST_F(JumbleTest, TwoGapsInAColumnFallAsTwoLinesAndOnlyTheUpperBringsNewElements) {
    const std::unique_ptr<Jumble> game = game_of(k_two_gaps);
    const JumbleElement* row2 = game->element_static({1, 2});
    const JumbleElement* row0 = game->element_static({1, 0});
    drag(*game, {0, 2}, {{0, 24}, {0, 48}});
    game->select_release();
    int steps = 0;
    while (game->consumed_count() == 0 && steps++ < 200)
        game->update(k_dt);
    EXPECT_EQ(game->consumed_count(), 6u);
    ASSERT_EQ(game->lines().size(), 6u) << "two per column";
    std::vector<const JumbleLine*> column1;
    for (const auto& line : game->lines())
        if (line->index() == 1)
            column1.push_back(line.get());
    ASSERT_EQ(column1.size(), 2u);
    // Made from the bottom up: the lower gap's line holds what stood between the gaps.
    const JumbleLine& lower = *column1[0];
    ASSERT_EQ(lower.elements().size(), 1u);
    EXPECT_EQ(lower.elements()[0].get(), row2);
    EXPECT_EQ(lower.target(), 3);
    const JumbleLine& upper = *column1[1];
    ASSERT_EQ(upper.elements().size(), 3u) << "two new ones for the column's two gaps";
    EXPECT_EQ(upper.elements()[2].get(), row0) << "the topmost new element first";
    EXPECT_NE(upper.elements()[0].get(), row0);
    EXPECT_NE(upper.elements()[1].get(), row0);
    EXPECT_EQ(upper.target(), 0);
    EXPECT_EQ(upper.offset(), k_top + k_cell - 3 * k_cell);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(upper.elements()[static_cast<std::size_t>(i)]->line_index(), i);
    // Game time on this thread alone; the bound only stops a fall that never ends.
    for (int step = 0; step < 200 && !game->lines().empty(); ++step)
        game->update(k_dt);
    ASSERT_TRUE(game->lines().empty());
    const Rows fallen = zorva::jumble::testing::board_rows(*game);
    EXPECT_EQ(fallen[3][1], 'c') << "what stood between the gaps fell a row";
    EXPECT_EQ(fallen[2][1], 'b') << "the top's old element fell two";
    EXPECT_EQ(fallen[4][1], 'c') << "below the gaps nothing moved";
    ASSERT_GE(settle(*game), 0);
}

TEST_F(JumbleTest, AStuckBoardIsStuckOnlyWithoutALineAndTheShuffleGivesOneWithAMove) {
    const Rows latin = {"abc", "bca", "cab"};
    const std::unique_ptr<Jumble> game = game_of(latin, 3);
    EXPECT_TRUE(game->is_stuck());
    EXPECT_FALSE(game->find_move());
    drag(*game, {0, 0}, {{10, 0}});
    ASSERT_NE(game->user_line(), nullptr);
    EXPECT_FALSE(game->is_stuck()) << "not while a line is off the board";
    game->select_release();
    ASSERT_GE(settle(*game), 0);
    EXPECT_TRUE(game->is_stuck());
    game->shuffle();
    EXPECT_FALSE(game->is_stuck());
    EXPECT_TRUE(game->find_move());
    const Rows shuffled = zorva::jumble::testing::board_rows(*game);
    EXPECT_FALSE(has_run(shuffled));
    EXPECT_NE(shuffled, latin);
    game->shuffle();
    EXPECT_EQ(zorva::jumble::testing::board_rows(*game), shuffled) << "not stuck: nothing to do";
}

TEST_F(JumbleTest, AFilledBoardHasNoRunAndAMove) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        win::srand(seed);
        Jumble game;
        game.create(settings(6, 6), nullptr);
        ASSERT_TRUE(game.has_board());
        const Rows filled = zorva::jumble::testing::board_rows(game);
        EXPECT_FALSE(has_run(filled)) << seed;
        EXPECT_FALSE(game.is_stuck()) << seed;
        EXPECT_EQ(game.cell_size(), Point(k_cell, k_cell));
    }
}

TEST_F(JumbleTest, TheHintSearchFindsTheOneMoveOfTheBoard) {
    // The 'a' at the top left slid along its row to column 2 joins the two below it there; no
    // other element has a partner pair to join.
    const Rows one_move = {"abc", "dea", "fga"};
    const std::unique_ptr<Jumble> game = game_of(one_move, 7);
    EXPECT_FALSE(game->is_stuck());
    const auto move = game->find_move();
    ASSERT_TRUE(move);
    EXPECT_EQ(move->from, Cell(0, 0));
    EXPECT_EQ(move->to, Cell(2, 0));
    EXPECT_TRUE(game->hinted().empty());
    // Made: the run is there.
    drag(*game, {0, 0}, {{24, 0}, {2 * k_cell, 0}});
    EXPECT_FALSE(game->find_move()) << "none while a line is off the board";
    game->select_release();
    int steps = 0;
    while (!game->is_disappearing() && steps++ < 200)
        game->update(k_dt);
    EXPECT_TRUE(game->is_disappearing());
}

TEST_F(JumbleTest, SettingsThatMakeNoBoardAreToldAndTheGameNeverEnds) {
    struct Case {
        const char* told;
        void (*unfit)(JumbleSettings& s);
    } const cases[] = {
        {"fewer than three element kinds", [](JumbleSettings& s) { s.elements.resize(2); }},
        {"consume/@num below 2", [](JumbleSettings& s) { s.consume_num = 1; }},
        {"an element size without width or height",
         [](JumbleSettings& s) {
             s.element_size = {48, 0};
         }},
        {"a board without a row or a column",
         [](JumbleSettings& s) {
             s.rows_cols = {0, 6};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        const zorva::testing::LogCapture log;
        const std::shared_ptr<JumbleSettings> s = settings(6, 6);
        s->num_consume_for_complete = 0;
        c.unfit(*s);
        Jumble game;
        const std::size_t heard = m_sounds.m_instances.size();
        game.create(s, nullptr);
        EXPECT_EQ(log.count(std::string("Jumble jumble_test: no board with ") + c.told), 1u)
            << log.messages();
        EXPECT_FALSE(game.has_board());
        EXPECT_FALSE(game.complete()) << "not even with nothing to consume";
        EXPECT_FALSE(game.is_stuck());
        mouse(k_left + 10, k_top + 10);
        game.select_press();
        game.update(k_dt);
        EXPECT_FALSE(game.is_dragging());
        EXPECT_TRUE(game.lines().empty());
        game.select_release();
        game.shuffle();
        EXPECT_EQ(plays("user_catch_line", heard), 0);
    }
}

TEST_F(JumbleTest, ABoardOnWhichNoMoveCanMakeARunIsGivenUpOnAfterItsFills) {
    // One cell: every fill is stuck, which would fill for ever.
    const zorva::testing::LogCapture log;
    Jumble game;
    game.create(settings(1, 1), nullptr);
    EXPECT_EQ(log.count("Jumble jumble_test: no board with a move after 1000 fills"), 1u)
        << log.messages();
    EXPECT_TRUE(game.has_board()) << "the last fill kept";
    EXPECT_TRUE(game.is_stuck());
    game.shuffle();
    EXPECT_EQ(log.count("no board with a move after 1000 fills"), 2u) << "and the shuffle ends";
}

} // namespace jumble_board_test
