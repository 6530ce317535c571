// The pipe connection over the demo's boards and pictures: the water search and the completion,
// the activation, an element's turn in its phases on the game's clock, the random start and its
// reshuffles, the cell under the mouse, settings that cannot be played, and a drawn board.
#include "lumo/picture.h"
#include "pipe_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "platform/crt/stdlib.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using pipe_test::Cell;
using pipe_test::PipeConnection;
using pipe_test::PipeElement;
using pipe_test::PipeSettings;

// The elements of the demo's descriptions.
constexpr int k_straight = 0;

// valve_3x3: the tap at (0, 0) feeds the sink at (2, 2) along the top row and down the right
// column; these situations join them.
const std::vector<int> k_solved = {0, 1, 2, 0, 0, 0, 0, 0, 0};

// Builds boards whose situations the test chooses, so that a case depends on neither the random
// start nor the demo's own layout. Cells left at -1 still start at a random situation.
class PipeGameTest : public pipe_test::PipeTest {
protected:
    // valve_3x3 with every cell fixed at the situations, row-major.
    std::shared_ptr<PipeSettings> fixed_3x3(const std::vector<int>& situations) {
        // The demo's board is loaded first for its elements, pairs and times; just the nine
        // situations are overwritten. Index 5 becomes column 5 % 3 = 2 and row 5 / 3 = 1, the
        // lower straight of the path.
        auto settings = board("valve_3x3");
        for (int i = 0; i < 9; ++i)
            set_situation(*settings, {i % 3, i / 3}, situations[static_cast<std::size_t>(i)]);
        return settings;
    }
    // Keeps the order of elements(), so the tests compare against lists written row by row. The
    // tap feeding the water is not among the cells expected in them.
    static std::vector<Cell> connected_cells(const PipeConnection& game) {
        std::vector<Cell> cells;
        for (const auto& element : game.elements())
            if (game.is_cell_connected(element->cell()))
                cells.push_back(element->cell());
        return cells;
    }
    // Turns the element clockwise until the board is complete, at most a full turn.
    static void turn_until_complete(PipeConnection& game, PipeElement& element) {
        // A press is refused while the element is being raised, so each turn runs to its end
        // before the next press. A board already complete takes no press at all. The assertions
        // leave this helper alone, not the test that called it.
        for (int press = 0; press < 4 && !game.complete(); ++press) {
            ASSERT_TRUE(element.rotate(0));
            until_idle(game, element);
        }
        ASSERT_TRUE(game.complete());
    }
};

// Creates the board and reads the result without an update: the water search has already run when
// create returns. The lit cells are compared besides the completion, since they show how far the
// water came.
TEST_F(PipeGameTest, TheWaterSearchJoinsThePairOnlyThroughChannelsIntoAnEnd) {
    // With the first straight wrong nothing lights, although the rest of the path fits; with the
    // last one wrong the water stops after the bend at (2, 0). In the modulo row 5, 6 and 4 stand
    // for 1, 2 and 0, the solved situations again.
    const struct {
        const char* why;
        std::vector<int> situations;
        int target_element; // -1 keeps the sink
        bool complete;
        std::vector<Cell> connected;
    } rows[] = {
        {"joined", k_solved, -1, true, {{1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"the first straight turned the wrong way", {0, 0, 2, 0, 0, 0, 0, 0, 0}, -1, false, {}},
        {"the last straight turned the wrong way",
         {0, 1, 2, 0, 0, 1, 0, 0, 0},
         -1,
         false,
         {{1, 0}, {2, 0}}},
        {"a situation above 3 counts modulo 4",
         {0, 5, 6, 0, 0, 4, 0, 0, 4},
         -1,
         true,
         {{1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"the target reached through a channel opening is lit, not joined",
         k_solved,
         k_straight,
         false,
         {{1, 0}, {2, 0}, {2, 1}, {2, 2}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        auto settings = fixed_3x3(row.situations);
        // Cell 8 is (2, 2), the sink. As a straight it lets the water in through a channel and has
        // no end there, so it is lit while the pair stays unjoined.
        if (row.target_element >= 0)
            settings->m_cells[8].m_element_index = row.target_element;
        PipeConnection game;
        game.create(settings, nullptr);
        // Refused settings give an empty element list, so this stops the case before the lookups
        // below can mislead.
        ASSERT_EQ(game.elements().size(), 9u);
        EXPECT_EQ(game.complete(), row.complete);
        EXPECT_EQ(connected_cells(game), row.connected);
    }
}

TEST_F(PipeGameTest, ABoardWithoutPairsIsCompleteAtOnce) {
    auto settings = fixed_3x3({0, 0, 0, 0, 0, 0, 0, 0, 0});
    // With no pair left there is nothing to join and no source for the water: the board counts as
    // complete while not one cell is connected.
    settings->m_need_connect.clear();
    PipeConnection game;
    game.create(settings, nullptr);
    EXPECT_TRUE(game.complete());
    EXPECT_TRUE(connected_cells(game).empty());
}

// Follows the activation through a whole cycle: dry, joined, ramping, capped, then cut by a turn.
// The straight at (2, 1) is the one turnable cell, so what changes comes from it.
TEST_F(PipeGameTest, TheTargetLightsAtOnceTheOthersRampUpAndAMovingPipeCutsTheWater) {
    auto settings = fixed_3x3(k_solved);
    // The start of this cell is random. A straight opens on two opposite sides, so situations 0
    // and 2 both join the path and 1 and 3 both cut it.
    set_situation(*settings, {2, 1}, -1);
    PipeConnection game;
    game.create(settings, nullptr);
    PipeElement& last = *game.element_at({2, 1});
    ASSERT_TRUE(last.rotatable());
    turn_until_complete(game, last);
    // The update that brought the straight to rest joined the pair.
    EXPECT_FLOAT_EQ(game.element_at({2, 2})->activation(), 255.0f) << "the pair's target";
    EXPECT_FLOAT_EQ(last.activation(), 0.0f) << "ramps from the next update";

    game.update(0.1f);
    // The ramp climbs 255 in the activation time of 0.5 s, so 0.1 s gives 51. The target does not
    // take part in the ramp, it was set to 255 when the pair joined.
    EXPECT_FLOAT_EQ(last.activation(), 0.1f * 255 / 0.5f);
    EXPECT_FLOAT_EQ(game.element_at({2, 2})->activation(), 255.0f);
    EXPECT_FLOAT_EQ(game.element_at({0, 0})->activation(), 0.0f) << "no path back into the tap";
    EXPECT_FLOAT_EQ(game.element_at({1, 1})->activation(), 0.0f) << "off the path";
    // Uncapped, this second would add 510 to the 51 already there; the activation stops at 255.
    game.update(1.0f);
    EXPECT_FLOAT_EQ(game.element_at({1, 0})->activation(), 255.0f) << "capped";

    // Turning, the last straight is out of the search: the sink is dry, the top row still fed.
    ASSERT_TRUE(last.rotate(0));
    // The completion is lost with the press itself, before an update has moved the pipe.
    EXPECT_FALSE(game.complete());
    game.update(0.01f);
    EXPECT_TRUE(last.is_moving());
    EXPECT_FALSE(game.complete());
    // Losing the water has no ramp: one update of 0.01 s takes the activation from 255 to 0, for
    // the straight and for the sink behind it.
    EXPECT_FLOAT_EQ(last.activation(), 0.0f);
    EXPECT_FLOAT_EQ(game.element_at({2, 2})->activation(), 0.0f);
    EXPECT_FLOAT_EQ(game.element_at({2, 0})->activation(), 255.0f);
}

TEST_F(PipeGameTest, ASelectPressRaisesTurnsAndLowersTheElementClockwise) {
    set_3d(true);
    auto settings = board("valve_1");
    int actions = 0;
    // The mouse callback is given again because this call replaces the callbacks that board() set;
    // the second one counts the game actions.
    settings->set_callbacks([this] { return m_mouse; }, [&actions] { ++actions; }, {});
    PipeConnection game;
    game.create(settings, nullptr);
    PipeElement& pipe = *game.element_at({1, 0});
    // The scale is the resting size over the raised one: a cell of 64 pixels and a raised picture
    // of 80 give 64 / 80 = 0.8. The raise starts from that scale.
    EXPECT_FLOAT_EQ(pipe.down_scale(), 0.8f) << "the raised picture is 80 pixels square";
    // The start is random, so the situation is checked relative to this value.
    const int before = pipe.situation();

    m_mouse = middle_of(*settings, {1, 0});
    game.select_press();
    game.select_release();
    EXPECT_EQ(pipe.state(), PipeElement::raising);
    EXPECT_FLOAT_EQ(pipe.scale(), 0.8f);
    EXPECT_EQ(actions, 1) << "game action 20";
    EXPECT_EQ(m_sounds.m_asked.size(), 1u);
    // Stays inside the raise of 0.15 s, so that the next two presses meet the raising phase. They
    // are refused outright and not queued, as the pending count shows.
    game.update(0.05f);
    EXPECT_FALSE(pipe.rotate(0)) << "refused while raising";
    EXPECT_FALSE(pipe.rotate(1));
    EXPECT_EQ(pipe.pending(), 0);

    // The helper notes a state when it differs from the last one noted, so the list holds the
    // phases in order, without repeats.
    const Turn turn = until_idle(game, pipe);
    EXPECT_EQ(turn.states, (std::vector<int>{PipeElement::raising, PipeElement::rotating,
                                             PipeElement::lowering, PipeElement::idle}));
    // time_up 0.15, the quarter turn 0.3, time_down 0.15, after the first 0.05.
    EXPECT_NEAR(turn.seconds + 0.05f, 0.6f, 0.03f);
    // The modulo covers a start at 3, from which a clockwise quarter turn leads to 0.
    EXPECT_EQ(pipe.situation(), (before + 1) % 4);
    EXPECT_EQ(actions, 1);
}

TEST_F(PipeGameTest, ThreeMorePressesWhileTurningBringItBackAFullTurnLater) {
    set_3d(true);
    auto settings = board("valve_1");
    PipeConnection game;
    game.create(settings, nullptr);
    PipeElement& pipe = *game.element_at({1, 0});
    const int before = pipe.situation();
    ASSERT_TRUE(pipe.rotate(0));
    // Presses are queued during the turn and refused during the raise, so the loop waits for the
    // turn to begin.
    while (pipe.state() != PipeElement::rotating)
        game.update(0.01f);
    // The quarter under way and three queued ones make a full turn. A fourth would ask for a fifth
    // quarter: the press is still answered with true, but the count stays at 3.
    for (int press = 0; press < 4; ++press)
        EXPECT_TRUE(pipe.rotate(0));
    EXPECT_EQ(pipe.pending(), 3) << "the fourth press changes nothing";
    const Turn turn = until_idle(game, pipe);
    EXPECT_EQ(pipe.situation(), before);
    // Four quarter turns of 0.3 and the lowering, after the raise.
    EXPECT_NEAR(turn.seconds, 4 * 0.3f + 0.15f, 0.06f);
}

TEST_F(PipeGameTest, APressTheOtherWayWhileTurningKeepsOnlyTheQuarterUnderWay) {
    set_3d(true);
    auto settings = board("valve_1");
    PipeConnection game;
    game.create(settings, nullptr);
    PipeElement& pipe = *game.element_at({1, 0});
    const int before = pipe.situation();
    ASSERT_TRUE(pipe.rotate(0));
    while (pipe.state() != PipeElement::rotating)
        game.update(0.01f);
    // Two quarters are queued behind the one under way, so the opposite press has something to
    // cancel.
    pipe.rotate(0);
    pipe.rotate(0);
    EXPECT_EQ(pipe.pending(), 2);
    // The opposite press clears the whole queue, from 2 to 0, and does not queue a turn back. The
    // quarter under way still ends clockwise, one step on from the start.
    EXPECT_TRUE(pipe.rotate(1));
    EXPECT_EQ(pipe.pending(), 0);
    until_idle(game, pipe);
    EXPECT_EQ(pipe.situation(), (before + 1) % 4);

    // A context press turns it back, counter-clockwise.
    ASSERT_TRUE(pipe.rotate(1));
    until_idle(game, pipe);
    EXPECT_EQ(pipe.situation(), before);
}

// The raising and lowering phases need both a 3-D display and a raised picture larger than the
// resting one. Each row takes one of these away, and the turn then runs alone in its 0.3 s.
TEST_F(PipeGameTest, WithoutARaiseThePressShowsTheTurnAlone) {
    const struct {
        const char* why;
        bool accelerated;
        bool flat_raise; // the raised picture no larger than the resting one
    } rows[] = {
        {"no 3-D display", false, false},
        {"a raised picture as large as the resting one", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        set_3d(row.accelerated);
        auto settings = board("valve_1");
        // The skin keeps what it loaded: the flat pictures in a folder of their own.
        if (row.flat_raise) {
            std::filesystem::copy(native("data/Gui/MiniGames/Pipe"), native("data/flat"));
            // The copied folder already holds a raised picture, and copy_file reports an error on
            // an existing target unless told to overwrite it.
            std::filesystem::copy_file(native("data/flat/straight_down.png"),
                                       native("data/flat/straight_up.png"),
                                       std::filesystem::copy_options::overwrite_existing);
            // Must be set before create, which is where the game takes its pictures from the
            // settings.
            settings->m_cells_images_dir = "data/flat";
        }
        PipeConnection game;
        game.create(settings, nullptr);
        PipeElement& pipe = *game.element_at({1, 0});
        const int before = pipe.situation();
        ASSERT_TRUE(pipe.rotate(0));
        const Turn turn = until_idle(game, pipe);
        EXPECT_EQ(turn.states, (std::vector<int>{PipeElement::rotating, PipeElement::idle}));
        EXPECT_NEAR(turn.seconds, 0.3f, 0.03f);
        EXPECT_EQ(pipe.situation(), (before + 1) % 4);
    }
}

// Zero times would make the rates infinite: each phase ends at its next update instead.
TEST_F(PipeGameTest, ZeroTimesEndTheirPhasesAtTheNextUpdate) {
    set_3d(true);
    auto settings = fixed_3x3(k_solved);
    set_situation(*settings, {2, 1}, -1);
    settings->m_time_up = 0;
    settings->m_time_down = 0;
    settings->m_time_activation = 0;
    PipeConnection game;
    game.create(settings, nullptr);
    PipeElement& last = *game.element_at({2, 1});
    ASSERT_TRUE(last.rotate(0));
    // A raise of no length is over after this one update, and the element is already turning.
    game.update(0.01f);
    EXPECT_EQ(last.state(), PipeElement::rotating);
    // The time of the quarter turn was not set to zero, so this phase still takes its many small
    // steps.
    while (last.state() == PipeElement::rotating)
        game.update(0.01f);
    // The lowering is not skipped: it shows as a state for one update and ends with the next.
    EXPECT_EQ(last.state(), PipeElement::lowering);
    game.update(0.01f);
    EXPECT_EQ(last.state(), PipeElement::idle);
    turn_until_complete(game, last);
    game.update(0.01f);
    // With an activation time of 0.5 s, one step of 0.01 s would have given 5.1; with zero it
    // gives the full value.
    EXPECT_FLOAT_EQ(game.element_at({1, 0})->activation(), 255.0f) << "lit at once";
}

TEST_F(PipeGameTest, ABoardThatCannotBeTakenApartStartsCompleteAfterTenReshuffles) {
    // The path fixed; the four cells off it turnable.
    auto settings = fixed_3x3(k_solved);
    for (const Cell& cell : {Cell{0, 1}, Cell{1, 1}, Cell{0, 2}, Cell{1, 2}})
        set_situation(*settings, cell, -1);
    // The seed must come before create, which draws the random start.
    win::srand(7);
    PipeConnection game;
    game.create(settings, nullptr);
    EXPECT_TRUE(game.complete());
    // Taken right after create, this value marks how far the random sequence has moved.
    const int next = win::rand();
    // One call per turnable cell at the start, then four for each of the ten reshuffles.
    win::srand(7);
    // Replays 4 + 40 = 44 calls from the same seed. One call more or less inside create would
    // shift the sequence, and the next value would no longer match.
    for (int call = 0; call < 4 + 10 * 4; ++call)
        win::rand();
    EXPECT_EQ(win::rand(), next);
}

// The one turnable pipe is a straight, joined in two of its four situations, so about half of the
// random starts would be solved. Twenty seeds make it very unlikely that the reshuffle is not
// needed in one of them.
TEST_F(PipeGameTest, AStartThatWouldBeSolvedIsReshuffled) {
    for (unsigned seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        win::srand(seed);
        PipeConnection game;
        game.create(board("valve_1"), nullptr);
        EXPECT_FALSE(game.complete());
    }
}

TEST_F(PipeGameTest, TheMouseHitsTheCellFromTheBoardsCornerAndTheHandShowsOverATurnablePipe) {
    auto settings = board("valve_1");
    PipeConnection game;
    game.create(settings, nullptr);
    const int left = settings->m_board_pos.x, top = settings->m_board_pos.y;
    // The cells are 64 pixels wide and the far edges are exclusive: 191 / 64 = 2 is the last
    // column, 192 / 64 = 3 is outside. The points one pixel left and above matter because integer
    // division alone would turn -1 / 64 into 0, the first cell.
    const struct {
        int x, y;
        const PipeElement* hit;
    } rows[] = {
        {left, top, game.element_at({0, 0})},
        {left - 1, top, nullptr},
        {left, top - 1, nullptr},
        {left + 64, top + 63, game.element_at({1, 0})},
        {left + 191, top, game.element_at({2, 0})},
        {left + 192, top, nullptr},
        {left, top + 64, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
        m_mouse = {row.x, row.y};
        // The element is looked up from the mouse at the moment of the call; no update is needed
        // in between.
        EXPECT_EQ(game.element_under_cursor(), row.hit);
    }
    m_mouse = middle_of(*settings, {1, 0});
    game.update(0.01f);
    EXPECT_EQ(game.cursor_name(), "hand");
    m_mouse = middle_of(*settings, {0, 0});
    game.update(0.01f);
    EXPECT_EQ(game.cursor_name(), "") << "the tap is fixed";
    // The mouse is still over the tap: a press on a fixed element starts no turn.
    game.select_press();
    EXPECT_FALSE(game.element_at({0, 0})->is_moving());
}

// Each row spoils a good board in one way after loading. The game must report it, keep no elements
// and stay harmless to the calls that follow.
TEST_F(PipeGameTest, SettingsThatCannotBePlayedGiveNoBoardAndNeverComplete) {
    const struct {
        const char* why;
        void (*spoil)(PipeSettings&);
        const char* said;
    } rows[] = {
        {"a pair outside the board",
         [](PipeSettings& settings) {
             // The board has columns 0 to 2 and a single row, so column 5 lies outside it.
             settings.m_need_connect[0].second = Cell{5, 0};
         },
         "(column 5, row 0) is outside the board"},
        {"no element description", [](PipeSettings& settings) { settings.m_elements.clear(); },
         "no pipe element is described"},
        {"no element description and no board",
         [](PipeSettings& settings) {
             // Pairs, size and cells go too, so the missing descriptions are reported even where
             // no cell would ask for one. Without pairs a playable board would be complete at
             // once; a refused one is not.
             settings.m_elements.clear();
             settings.m_need_connect.clear();
             settings.m_rows_cols = {0, 0};
             settings.m_cells.clear();
         },
         "no pipe element is described"},
        {"a cell naming a description that is not there",
         [](PipeSettings& settings) { settings.m_cells[2].m_element_index = 9; },
         "(column 2, row 0) has no element description"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        auto settings = board("valve_1");
        row.spoil(*settings);
        // Starts after the loading and before create, so the counts below hold what create
        // reports: one message with the board's name, and in it the reason.
        zorva::testing::LogCapture log;
        PipeConnection game;
        game.create(settings, nullptr);
        EXPECT_EQ(log.count(std::string("Mini-game valve_1: ")), 1u) << log.messages();
        EXPECT_EQ(log.count(row.said), 1u) << log.messages();
        EXPECT_TRUE(game.elements().empty());
        EXPECT_FALSE(game.complete());
        // Points at where the turnable pipe would be, so the update and the presses would reach an
        // element if one had been kept.
        m_mouse = middle_of(*settings, {1, 0});
        game.update(0.1f);
        game.select_press();
        game.context_press();
        EXPECT_EQ(game.element_under_cursor(), nullptr);
    }
}

// valve_3x3 joined, with the bend at (0, 1) turned once: the water blue along the top row and
// down the right column after the activation time, dry bores elsewhere, the bend's quarter ring
// about its cell's bottom-right corner.
TEST_F(PipeGameTest, TheDrawnBoardShowsTheWaterAlongItsPath) {
    std::vector<int> situations = k_solved;
    // Index 3 is column 0 of row 1, a bend off the path: turning it changes the picture but not
    // the water.
    situations[3] = 1;
    auto settings = fixed_3x3(situations);
    PipeConnection game;
    game.create(settings, nullptr);
    // One second is twice the activation time, so the ramps have reached their full value before
    // the drawing.
    game.update(1.0f);
    Lumo::MemoryImage frame;
    frame.Create(640, 480);
    Lumo::Graphics graphics(&frame);
    // An opaque black ground lets the checks tell pixels the board left alone from drawn ones.
    graphics.set_color(Lumo::Color(0, 0, 0, 255));
    graphics.fill_rect(0, 0, 640, 480);
    game.draw(graphics);
    EXPECT_TRUE(lumo_test::write_picture("pipe_board.png", frame));

    const auto pixel = [&frame](int x, int y) {
        // Rows follow each other without a gap in the buffer, and the mask drops the alpha, so a
        // pixel compares as plain red, green and blue.
        return frame.GetBits()[y * frame.get_width() + x] & 0xFFFFFFu;
    };
    const auto at = [&](const Cell& cell, int dx, int dy) {
        const zorva::math::Point2<int> middle = middle_of(*settings, cell);
        return pixel(middle.x + dx, middle.y + dy);
    };
    const auto blue = [](std::uint32_t p) { return (p & 0xFF) > 180 && ((p >> 16) & 0xFF) < 80; };
    // A dry bore is dark but keeps some red. The lower bound on red is what tells it from the
    // black ground, which would pass the blue test alone.
    const auto dark = [](std::uint32_t p) { return (p & 0xFF) < 60 && ((p >> 16) & 0xFF) > 20; };
    constexpr std::uint32_t k_black = 0;
    EXPECT_TRUE(blue(at({1, 0}, 0, 0))) << std::hex << at({1, 0}, 0, 0);
    EXPECT_TRUE(blue(at({1, 0}, 20, 0)));
    EXPECT_EQ(at({1, 0}, 0, 20), k_black) << "the straight lies across";
    EXPECT_TRUE(blue(at({2, 1}, 0, 0)));
    EXPECT_EQ(at({2, 1}, 20, 0), k_black) << "the straight stands upright";
    EXPECT_TRUE(blue(at({2, 2}, 0, -24))) << "the sink's inlet";
    EXPECT_TRUE(blue(at({0, 0}, 0, 0))) << "the tap holds its water";
    EXPECT_TRUE(dark(at({1, 1}, 0, 0))) << std::hex << at({1, 1}, 0, 0);
    // The bend at (0, 1) turned clockwise joins right and bottom.
    EXPECT_TRUE(dark(at({0, 1}, 9, 9))) << std::hex << at({0, 1}, 9, 9);
    // The point (22, 22) is about 59 from that corner, well outside the ring.
    EXPECT_EQ(at({0, 1}, -10, -10), k_black);
}

} // namespace
