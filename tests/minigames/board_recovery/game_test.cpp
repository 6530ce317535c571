// The board recovery over the test board: tracing a line end to end completes it and lights its
// indicator, a stray or an early release resets it, a complete line stays so, and the board is
// won only after more than a second with every line complete. Lines without their picture count
// as complete; the drawn board shows each line's state.
#include "board_fixture.h"

#include "lumo/picture.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "minigames/base/MiniGameSettingsBase.h"

#include <gtest/gtest.h>

#include <filesystem>

// Named: the folder's tests share one unit.
namespace board_game_test {
namespace {

using namespace board_test;

class BoardGameTest : public BoardTest {};

TEST_F(BoardGameTest, BothLinesTracedEndToEndWinTheBoardAfterMoreThanASecond) {
    const auto game = created(settings());
    ASSERT_EQ(game->lines().size(), 2u);
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
    drag(*game, line0_path());
    EXPECT_EQ(line(*game, 0).state(), BoardRecoveryLine::state_complete);
    EXPECT_EQ(line(*game, 1).state(), BoardRecoveryLine::state_idle);
    EXPECT_EQ(m_actions_21, 1);
    EXPECT_EQ(m_actions_20, static_cast<int>(line0_path().size())) << "one move per update";
    game->select_release();
    EXPECT_EQ(game->time_complete(), 0.0f) << "counted only while every line is complete";
    // The last line in steps of a quarter second: the completing update counts too.
    drag(*game, line1_path(), 0.25f);
    game->select_release();
    EXPECT_EQ(m_actions_21, 2);
    EXPECT_EQ(game->time_complete(), 0.25f);
    for (int n = 0; n < 3; ++n)
        game->update(0.25f);
    EXPECT_EQ(game->time_complete(), 1.0f);
    EXPECT_FALSE(game->complete()) << "not at exactly one second";
    game->update(0.25f);
    EXPECT_TRUE(game->complete());
    EXPECT_EQ(m_actions_21, 2);
}

TEST_F(BoardGameTest, AStrayResetsTheLineWhichStartsAgainFromEitherEnd) {
    const auto game = created(settings());
    BoardRecoveryLine& l0 = line(*game, 0);
    drag(*game, {{3, 10}, {10, 10}, {12, 4}});
    EXPECT_EQ(l0.state(), BoardRecoveryLine::state_idle);
    EXPECT_FALSE(l0.brush().is_active());
    game->select_release();
    drag(*game, along({35, 10}, {3, 10}));
    EXPECT_EQ(l0.active_end(), 1);
    EXPECT_EQ(l0.state(), BoardRecoveryLine::state_complete);
    EXPECT_EQ(m_actions_21, 1);
}

TEST_F(BoardGameTest, AStrayIntoTheFarEndStillCompletes) {
    const auto game = created(settings());
    // The last step ends in the far end's box a pixel from the ground above the line.
    drag(*game, {{3, 10}, {20, 10}, {36, 8}});
    EXPECT_EQ(line(*game, 0).state(), BoardRecoveryLine::state_complete);
    EXPECT_EQ(m_actions_21, 1);
}

TEST_F(BoardGameTest, AReleaseBeforeTheOtherEndResets) {
    const auto game = created(settings());
    std::vector<Point> half = line0_path();
    half.resize(half.size() / 2);
    drag(*game, half);
    ASSERT_EQ(line(*game, 0).state(), BoardRecoveryLine::state_tracing);
    game->select_release();
    EXPECT_EQ(line(*game, 0).state(), BoardRecoveryLine::state_idle);
    m_mouse = {35, 10};
    game->update(0.02f);
    EXPECT_EQ(line(*game, 0).state(), BoardRecoveryLine::state_idle);
    EXPECT_EQ(m_actions_21, 0);
}

TEST_F(BoardGameTest, ACompleteLineIgnoresPresses) {
    const auto game = created(settings());
    drag(*game, line0_path());
    game->select_release();
    const int moves = m_actions_20;
    drag(*game, {{3, 10}, {10, 10}});
    EXPECT_EQ(line(*game, 0).state(), BoardRecoveryLine::state_complete);
    EXPECT_EQ(m_actions_20, moves) << "no trace, no moves";
    EXPECT_EQ(m_actions_21, 1);
}

TEST_F(BoardGameTest, APressWhileTracingReleasesFirst) {
    const auto game = created(settings());
    BoardRecoveryLine& l0 = line(*game, 0);
    drag(*game, {{3, 10}, {10, 10}});
    // The release never came; the next press is away from the ends.
    game->select_press();
    EXPECT_EQ(l0.state(), BoardRecoveryLine::state_idle);
    drag(*game, {{35, 10}, {30, 10}});
    EXPECT_EQ(l0.state(), BoardRecoveryLine::state_tracing);
    EXPECT_EQ(l0.active_end(), 1);
    EXPECT_TRUE(soft_checks().empty()) << m_log.messages();
}

TEST_F(BoardGameTest, ABoardWithoutLinesIsWonAfterOneSecond) {
    auto s = settings();
    s->lines.clear();
    const auto game = created(s);
    game->update(0.5f);
    game->update(0.5f);
    EXPECT_FALSE(game->complete());
    game->update(0.5f);
    EXPECT_TRUE(game->complete());
}

TEST_F(BoardGameTest, ALineWithoutItsPictureIsCompleteFromTheStart) {
    std::filesystem::remove(native("data/board/line1.png"));
    const auto game = created(settings());
    EXPECT_EQ(line(*game, 1).state(), BoardRecoveryLine::state_complete);
    EXPECT_EQ(zorva::testing::count_logged(m_log, "m->image_orig && m->image_curr"), 1u);
    drag(*game, line0_path(), 0.5f);
    game->update(0.5f);
    game->update(0.5f);
    EXPECT_TRUE(game->complete());
    EXPECT_EQ(m_actions_21, 1) << "only the traced line was a success";
    EXPECT_EQ(zorva::testing::count_logged(m_log, "m->image_orig && m->image_curr"), 1u)
        << "reported once, at the creation";
}

TEST_F(BoardGameTest, SettingsOfAnotherClassLeaveNoLines) {
    auto game = std::make_unique<BoardRecovery>();
    game->create(std::make_shared<zorva::game::lib::MiniGameSettingsBase>(), nullptr);
    EXPECT_TRUE(game->lines().empty());
    EXPECT_FALSE(game->settings());
    EXPECT_EQ(zorva::testing::count_logged(m_log, "EXPECT: settings"), 1u);
    game->update(1.5f);
    EXPECT_TRUE(game->complete()) << "nothing to trace holds up the player";
}

TEST_F(BoardGameTest, ReleaseDropsTheLinesAndTheCompletionTime) {
    auto s = settings();
    s->lines.clear();
    const auto game = created(s);
    game->update(0.5f);
    game->release();
    EXPECT_FALSE(game->settings());
    EXPECT_EQ(game->time_complete(), 0.0f);
    game->create(settings(), nullptr);
    EXPECT_EQ(game->lines().size(), 2u);
}

// Line 0 complete, line 1 traced half way from its top end: a picture for a look, and the pixels
// that show each state.
TEST_F(BoardGameTest, TheDrawnBoardShowsTheRevealedLinesTheEndsAndTheIndicators) {
    const auto game = created(settings());
    drag(*game, line0_path());
    game->select_release();
    drag(*game, along({20, 2}, {20, 8}));
    ASSERT_EQ(line(*game, 1).state(), BoardRecoveryLine::state_tracing);
    Lumo::MemoryImage frame;
    frame.Create(k_width, k_height);
    Lumo::Graphics graphics(&frame);
    game->draw(graphics);
    EXPECT_TRUE(lumo_test::write_picture("board_lines.png", frame));
    const auto shows = [&frame](int x, int y, std::uint32_t colour) {
        return lumo_test::near_pixel(lumo_test::pixel_at(frame, x, y) | 0xFF000000u, colour, 2);
    };
    EXPECT_TRUE(shows(15, 10, k_line0)) << "line 0 revealed";
    EXPECT_TRUE(shows(20, 6, k_line1)) << "line 1 where it was traced";
    EXPECT_TRUE(shows(20, 13, k_background)) << "and not beyond";
    EXPECT_TRUE(shows(10, 3, k_background));
    EXPECT_TRUE(shows(3, 9, k_end_complete));
    EXPECT_TRUE(shows(36, 10, k_end_complete));
    EXPECT_TRUE(shows(19, 2, k_end_active)) << "where the trace began";
    EXPECT_TRUE(shows(19, 16, k_end_normal));
    EXPECT_TRUE(shows(0, 16, k_indicator_on));
    EXPECT_TRUE(shows(5, 17, k_indicator_off));
    // Released: line 1 hidden again, the end under the mouse selected.
    game->select_release();
    m_mouse = {19, 16};
    game->draw(graphics);
    EXPECT_TRUE(shows(20, 6, k_background));
    EXPECT_TRUE(shows(19, 16, k_end_selected));
    EXPECT_TRUE(shows(19, 2, k_end_normal));
}

} // namespace
} // namespace board_game_test
