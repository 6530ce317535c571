// The match-three game's frame: the values the unit declares, presses taken only inside the
// board while nothing moves or disappears (and heard only then), the cursor it asks for, the
// hint after the quiet time and not again before a consumption, a last move that consumes past
// the goal and completes once with the leaving columns, and the board drawn within its box with
// the developer outline.
#include "minigames/jumble/jumble_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/drawing/recording_image.h"
#include "lumo/config/ConfigValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Named: the folder's tests share one unit.
namespace jumble_game_test {

using namespace jumble_test;

const Rows k_one_run_by_row = {"abcd", "bcda", "adbc", "cadb"};
// Column 0 slid down a cell completes rows 1 and 3: six elements at once.
const Rows k_two_runs = {"abc", "baa", "dcb", "cdd", "dcb"};

class JumbleGameTest : public JumbleTest {
protected:
    void TearDown() override {
        config("jumble/@time_for_hint", "30");
        config("debug/@debug_out", "false");
        JumbleTest::TearDown();
    }
    static void config(const std::string& key, const std::string& text) {
        zorva::lumo::app_config().set<std::string>(key, text);
        zorva::lumo::app_config().sync_values();
    }
};

TEST_F(JumbleGameTest, TheUnitDeclaresItsValuesWithTheirDefaults) {
    struct Row {
        const char* key;
        const char* type;
        const char* text;
    } const rows[] = {
        {"jumble/@time_for_hint", "float", "30"},
        {"debug/@debug_out", "bool", "false"},
        {"debug/@draw_jumble_element_rect", "bool", "false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        int declared = 0;
        for (const zorva::lumo::BasicConfigValue* value :
             zorva::lumo::app_config().registered_values())
            if (value->key() == row.key) {
                ++declared;
                EXPECT_EQ(value->type_tag(), row.type);
                if (value->type_tag() == "float") {
                    EXPECT_EQ(std::stof(value->declared_default()), std::stof(row.text));
                } else {
                    EXPECT_EQ(value->declared_default(), row.text);
                }
            }
        EXPECT_GE(declared, 1);
    }
}

TEST_F(JumbleGameTest, APressIsTakenOnlyInsideTheBoardWhileNothingMovesOrDisappears) {
    const std::unique_ptr<Jumble> game = game_of(k_one_run_by_row);
    const auto press_at = [&](int x, int y) {
        const std::size_t heard = m_sounds.m_instances.size();
        mouse(x, y);
        game->select_press();
        const bool taken = game->is_dragging();
        EXPECT_EQ(plays("user_catch_line", heard), taken ? 1 : 0) << "heard only when taken";
        return taken;
    };
    EXPECT_FALSE(press_at(k_left - 1, k_top + 10)) << "left of the board";
    EXPECT_FALSE(press_at(k_left + 4 * k_cell, k_top + 10)) << "right of it";
    EXPECT_TRUE(press_at(k_left, k_top));
    game->select_release();

    // The row snaps to its run: while it moves, and while the run disappears, no press.
    drag(*game, {1, 1}, {{48, 0}});
    game->select_release();
    ASSERT_FALSE(game->lines().empty());
    EXPECT_FALSE(press_at(k_left + 10, k_top + 10)) << "a line moves";
    game->select_release();
    // Game time on this thread alone; the bound only stops a snap that never ends.
    for (int step = 0; step < 200 && !game->is_disappearing(); ++step)
        game->update(k_dt);
    ASSERT_TRUE(game->is_disappearing());
    EXPECT_FALSE(press_at(k_left + 10, k_top + 10)) << "elements disappear";
    const std::size_t heard = m_sounds.m_instances.size();
    game->select_release();
    EXPECT_EQ(plays("user_release_line", heard), 0) << "no line let go";
    ASSERT_GE(settle(*game), 0);
    EXPECT_TRUE(press_at(k_left + 10, k_top + 10)) << "settled again";
}

TEST_F(JumbleGameTest, TheCursorIsTheHandOverTheIdleBoardAndTheDraggingOneWhileDragging) {
    const std::unique_ptr<Jumble> game = game_of(k_one_run_by_row);
    mouse(k_left + 10, k_top + 10);
    game->update(k_dt);
    EXPECT_EQ(game->cursor_name(), "hand");
    mouse(k_left - 10, k_top + 10);
    game->update(k_dt);
    EXPECT_EQ(game->cursor_name(), "") << "outside: the default";
    drag(*game, {0, 0}, {{10, 0}});
    EXPECT_EQ(game->cursor_name(), "dragging");
    game->select_release();
    game->update(k_dt);
    EXPECT_EQ(game->cursor_name(), "") << "a line returns";
}

TEST_F(JumbleGameTest, AHintComesAfterTheQuietTimeAndNotAgainBeforeAConsumption) {
    config("jumble/@time_for_hint", "1");
    const std::unique_ptr<Jumble> game = game_of(k_one_run_by_row);
    // Whichever move the search finds first, the hint marks its element and the two partners.
    const auto move = game->find_move();
    ASSERT_TRUE(move);
    float elapsed = 0;
    while (game->hinted().empty() && elapsed < 5) {
        game->update(k_dt);
        elapsed += k_dt;
    }
    EXPECT_NEAR(elapsed, 1.0f, 2 * k_dt) << "the quiet time since the game was built";
    const auto hinted = game->hinted();
    ASSERT_EQ(hinted.size(), 3u);
    EXPECT_TRUE(std::all_of(hinted.begin(), hinted.end(),
                            [](const auto& element) { return element->is_hinted(); }));
    const JumbleElement* moving = game->element_static(move->from);
    EXPECT_TRUE(moving->is_hinted());
    // Its partners stand across its line at the cell it would be slid to.
    const bool by_row = move->from.y == move->to.y;
    for (const auto& element : hinted)
        if (element.get() != moving) {
            EXPECT_EQ(element->kind(), moving->kind());
            EXPECT_EQ(by_row ? element->cell().x : element->cell().y,
                      by_row ? move->to.x : move->to.y);
        }
    for (int step = 0; step < 100; ++step)
        game->update(k_dt);
    EXPECT_EQ(game->hinted(), hinted) << "shown until a consumption, not shown anew";

    // The row move consumes; its hint goes with it, and the next one waits its quiet time.
    drag(*game, {1, 1}, {{24, 0}, {48, 0}});
    game->select_release();
    for (int step = 0; step < 300 && game->consumed_count() == 0; ++step)
        game->update(k_dt);
    ASSERT_GT(game->consumed_count(), 0u);
    EXPECT_TRUE(game->hinted().empty());
    EXPECT_TRUE(std::none_of(hinted.begin(), hinted.end(),
                             [](const auto& element) { return element->is_hinted(); }));
    elapsed = 0;
    while (game->hinted().empty() && elapsed < 5) {
        game->update(k_dt);
        elapsed += k_dt;
    }
    EXPECT_FALSE(game->hinted().empty());
    EXPECT_GE(elapsed, 1.0f - 2 * k_dt) << "a quiet time after the last removal";
}

TEST_F(JumbleGameTest, AMoveThatConsumesPastTheGoalCompletesOnceAndTheColumnsLeave) {
    const zorva::testing::LogCapture log;
    const std::unique_ptr<Jumble> game = game_of(k_two_runs);
    game->settings()->num_consume_for_complete = 4;
    EXPECT_FALSE(game->complete());
    drag(*game, {0, 2}, {{0, 24}, {0, 48}});
    game->select_release();
    for (int step = 0; step < 300 && !game->complete(); ++step)
        game->update(k_dt);
    ASSERT_TRUE(game->complete());
    EXPECT_GE(game->consumed_count(), 6u) << "elements, not runs";
    for (int step = 0; step < 600; ++step)
        game->update(k_dt);
    EXPECT_TRUE(game->complete());
    EXPECT_FALSE(game->is_disappearing());
    // Every column off the board for good: even ones below it, odd ones above.
    ASSERT_EQ(game->lines().size(), 3u) << "made once";
    int column = 0;
    for (const auto& line : game->lines()) {
        EXPECT_EQ(line->index(), column);
        EXPECT_FALSE(line->attach());
        EXPECT_EQ(line->elements().size(), 5u);
        EXPECT_EQ(line->target(), column % 2 == 0 ? 5 : -5);
        EXPECT_EQ(line->offset(), line->target_position()) << "resting outside the board";
        ++column;
    }
    EXPECT_EQ(zorva::jumble::testing::board_rows(*game), Rows(5, "..."));
    mouse(k_left + 10, k_top + 10);
    game->select_press();
    EXPECT_FALSE(game->is_dragging());
    EXPECT_EQ(log.count("jumble.complete()"), 0u) << log.messages();
}

TEST_F(JumbleGameTest, TheBoardIsDrawnWithinItsBoxAndOutlinedForTheDeveloper) {
    const std::unique_ptr<Jumble> game = game_of(k_one_run_by_row);
    for (const bool outline : {false, true}) {
        SCOPED_TRACE(outline);
        config("debug/@debug_out", outline ? "true" : "false");
        Lumo::testing::RecordingImage target(1024, 768);
        Lumo::Graphics g(&target);
        g.set_clip_rect(0, 0, 1024, 768);
        game->draw(g);
        const std::vector<std::string> calls = target.take();
        const long pictures = std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.rfind("blit ", 0) == 0 && c.find("_normal0 at ") != std::string::npos;
        });
        EXPECT_EQ(pictures, 16) << "every cell's idle picture";
        const long rects =
            std::count(calls.begin(), calls.end(), "rect (100,50,192,192) c255.255.255.255 m0");
        EXPECT_EQ(rects, outline ? 1 : 0);
        EXPECT_EQ(g.m_clip_rect.m_width, 1024) << "the clip given back";
    }
}

} // namespace jumble_game_test
