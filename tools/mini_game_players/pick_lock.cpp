#include "mini_game_players/pick_lock.h"

#include "gui/app/GameApp.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/pick_lock/PickLock.h"
#include "minigames/pick_lock/PickLockDoorHandle.h"
#include "minigames/pick_lock/PickLockKey.h"
#include "minigames/pick_lock/PickLockSettings.h"
#include "platform/testing/ScriptedInput.h"
#include "record_mini_game/mini_game_road.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace mini_game_players {

// Apart from the other players' names, which share the folder's unity batch.
namespace lock_player {
namespace {

namespace gui = zorva::game::gui;
using zorva::pick_lock::PickLock;
using zorva::pick_lock::PickLockKey;

// Radians and pixels of one move.
constexpr double k_angle_step = 0.03, k_depth_step = 2;
// Ticks a phase may take once its target is reached.
constexpr int k_settle_moves = 20;
// The win comes once the handle has made its last step; far more than that.
constexpr double k_win_limit = 5.0;

class Hand {
public:
    Hand(mini_game_road::Road& road, PickLock& game) : m_road(road) {
        const PickLockKey& key = *game.key();
        const auto& keyhole = game.settings().keyhole_pos;
        m_x = keyhole.x;
        m_y = keyhole.y;
        m_angle = key.angle();
        m_depth = key.depth();
        const double out = (key.image_length() - key.depth()) * 0.75;
        m_reference = out + key.depth();
        m_road.press(mouse_x_(out), mouse_y_(out));
    }

    // Moves towards the angle and the depth until the condition holds; RoadError when it never
    // does.
    void move_until(double angle, double depth, const std::function<bool()>& done,
                    const char* what) {
        for (int after = 0; after < k_settle_moves;) {
            if (done())
                return;
            m_angle += std::clamp(angle - m_angle, -k_angle_step, k_angle_step);
            m_depth += std::clamp(depth - m_depth, -k_depth_step, k_depth_step);
            win::testing::ScriptedInput(m_road.app().m_hwnd)
                .move(mouse_x_(m_reference - m_depth), mouse_y_(m_reference - m_depth));
            m_road.wait(0.01);
            after += m_angle == angle && m_depth == depth;
        }
        if (!done())
            throw mini_game_road::RoadError(what);
    }
    void release() {
        m_road.release(mouse_x_(m_reference - m_depth), mouse_y_(m_reference - m_depth));
    }

private:
    int mouse_x_(double radius) const {
        return static_cast<int>(std::lround(m_x + std::cos(m_angle) * radius));
    }
    int mouse_y_(double radius) const {
        return static_cast<int>(std::lround(m_y + std::sin(m_angle) * radius));
    }

    mini_game_road::Road& m_road;
    double m_x = 0, m_y = 0;
    double m_angle = 0, m_depth = 0, m_reference = 0;
};

// As a player listens for the click: the handle's step done before the next phase, so no step
// cuts the one before short.
void wait_for_handle_(mini_game_road::Road& road, PickLock& game) {
    if (!road.wait_until([&game] { return !game.door_handle()->is_busy(); }, 2.0))
        throw mini_game_road::RoadError("the door handle never came to rest");
}

void play_(mini_game_road::Road& road) {
    road.wait_for_top<gui::MiniGameScreen>();
    road.note_frame();
    PickLock& game = hosted_lock(road);
    const PickLockKey& key = *game.key();
    const auto& iterations = game.settings().pick_iterations;
    Hand hand(road, game);
    road.wait(0.01);
    if (key.state() != PickLockKey::state_held)
        throw mini_game_road::RoadError("the press on the key did not catch it");
    for (unsigned n = 0; n < iterations.size(); ++n) {
        hand.move_until(
            iterations[n].angle_xoy, key.target_depth(),
            [&key] { return key.action() == PickLockKey::action_pushing; },
            "the key turned to its iteration's angle did not start the push");
        wait_for_handle_(road, game);
        const double angle = iterations[n].angle_xoy;
        hand.move_until(
            angle, key.target_depth(), [&key, n] { return key.iterations_passed() > n; },
            "the key pushed to its iteration's depth did not pass it");
        wait_for_handle_(road, game);
    }
    hand.release();
    if (!road.wait_until([&game] { return game.complete(); }, k_win_limit))
        throw mini_game_road::RoadError("the lock with every iteration passed was never won");
    // The last frame noted: the recorder's end picture shows the open lock.
    road.note_frame();
    gui::MiniGameCompleteScreen& dialog = road.wait_for_top<gui::MiniGameCompleteScreen>();
    road.click_on(dialog.continue_button());
    road.wait_for_map_again();
}

} // namespace
} // namespace lock_player

zorva::pick_lock::PickLock& hosted_lock(mini_game_road::Road& road) {
    auto* game = road.mini_game<zorva::pick_lock::PickLock>();
    if (!game || !game->key())
        throw mini_game_road::RoadError("the level's mini-game is not a lock picking");
    return *game;
}

const MiniGamePlayer k_lock_player = {"pick_lock", nullptr, nullptr, lock_player::play_};

} // namespace mini_game_players
