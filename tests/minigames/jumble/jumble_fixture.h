// The match-three game's world for its tests: the images cache's sandbox and skin with every
// kind's five pictures in place (2 × 2; the disappear picture plays once in a fifth of a
// second), the recording sound manager with the game's sounds, a mouse the test moves, and
// settings for a board of the test's size: cells of 48 pixels from (100, 50), runs of three,
// kinds named by their letters ('a' is kind 0). Boards are written as one string per row.
#pragma once

#include "lib/images_fixture.h"

#include "lumo/config/ConfigStore.h"
#include "minigames/jumble/Jumble.h"
#include "minigames/jumble/JumbleElement.h"
#include "minigames/jumble/JumbleLine.h"
#include "minigames/jumble/JumbleSettings.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace jumble_test {

using zorva::jumble::Cell;
using zorva::jumble::Jumble;
using zorva::jumble::JumbleElement;
using zorva::jumble::JumbleLine;
using zorva::jumble::JumbleSettings;
using Rows = std::vector<std::string>;

inline constexpr int k_cell = 48;
inline constexpr int k_left = 100, k_top = 50;
inline constexpr float k_dt = 0.02f;
inline constexpr const char* k_sounds[] = {
    "user_catch_line",       "user_release_line", "line_attaching", "line_falled",
    "elements_disappearing", "normal1",           "active"};

class JumbleTest : public lib_test::ImagesTest {
protected:
    void SetUp() override {
        ImagesTest::SetUp();
        zorva::lumo::app_config().sync_values();
        win::srand(1);
        for (char kind = 'a'; kind <= 'h'; ++kind)
            for (const char* state : zorva::jumble::k_state_names)
                put_png(std::string("data/jumble/") + kind + "_" + state + ".png");
        for (const char* sound : k_sounds)
            put_sound(std::string("data/sound/game/jumble/") + sound + ".wav");
    }

    // Settings for a board of that many rows and columns with the first `kinds` letters.
    std::shared_ptr<JumbleSettings> settings(int rows, int cols, int kinds = 4) {
        auto s = std::make_shared<JumbleSettings>();
        s->name = "jumble_test";
        s->board_pos = {k_left, k_top};
        s->rows_cols = {rows, cols};
        s->cells_images_dir = "data/jumble";
        for (int k = 0; k < kinds; ++k) {
            zorva::jumble::JumbleElementSettings kind;
            kind.id = std::string(1, static_cast<char>('a' + k));
            auto& disappear = kind.states[JumbleElement::disappear];
            disappear.rows_in_animation = 1;
            disappear.animation_time = 0.2f;
            s->elements.push_back(kind);
        }
        s->element_size = {k_cell, k_cell};
        s->consume_num = 3;
        s->num_consume_for_complete = 9;
        s->consume_dist_start = 8;
        s->consume_dist_finish = 16;
        s->line_initial_speed = 100;
        s->line_acceleration = 4000;
        s->line_speed_max = 1500;
        s->line_back_accel_path = 60;
        s->normal1_time_interval = {5, 10};
        s->set_callbacks([this] { return zorva::math::Point2<int>(m_mouse_x, m_mouse_y); }, {},
                         [this] { ++m_actions_21; });
        return s;
    }

    // A game created on the settings, its board then replaced by the rows.
    std::unique_ptr<Jumble> game_of(const Rows& rows, int kinds = 4) {
        auto game = std::make_unique<Jumble>();
        game->create(
            settings(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), kinds),
            nullptr);
        zorva::jumble::testing::set_board(*game, rows);
        return game;
    }

    void mouse(int x, int y) {
        m_mouse_x = x;
        m_mouse_y = y;
    }
    static zorva::math::Point2<int> centre(const Cell& cell) {
        return {k_left + cell.x * k_cell + k_cell / 2, k_top + cell.y * k_cell + k_cell / 2};
    }
    // Pressed at the cell's middle, then each move (from the press) followed by an update.
    void drag(Jumble& game, const Cell& cell, const std::vector<zorva::math::Point2<int>>& moves) {
        const zorva::math::Point2<int> at = centre(cell);
        mouse(at.x, at.y);
        game.select_press();
        for (const auto& move : moves) {
            mouse(at.x + move.x, at.y + move.y);
            game.update(k_dt);
        }
    }
    // Updates until no line is off the board and nothing disappears; the updates taken, or -1.
    static int settle(Jumble& game, int most = 2000) {
        for (int step = 0; step < most; ++step) {
            if (game.lines().empty() && !game.is_disappearing())
                return step;
            game.update(k_dt);
        }
        return -1;
    }
    // A run of three in a row or a column of the rows.
    static bool has_run(const Rows& rows) {
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x) {
                const char k = rows[y][x];
                if (k == '.')
                    continue;
                if (x + 2 < rows[y].size() && rows[y][x + 1] == k && rows[y][x + 2] == k)
                    return true;
                if (y + 2 < rows.size() && rows[y + 1][x] == k && rows[y + 2][x] == k)
                    return true;
            }
        return false;
    }

    int m_mouse_x = 0, m_mouse_y = 0;
    int m_actions_21 = 0;
};

} // namespace jumble_test
