// The road's test game and its player. While the player's level runs, the game sits in the slot
// of the type "pipe" (a type whose own game is not built) through the factories' test hook: a
// target in the middle of the play area, won by three presses on it; a press beside it is a
// miss. Its level "demo_mg_test" follows the campaign chapter's committed levels in the data copy.
#pragma once

#include "mini_game_players/mini_game_player.h"
#include "minigames/base/MiniGameBase.h"

#include <memory>

namespace zorva::game::lib {
class MiniGameSettingsBase;
}

namespace mini_game_players {

class TargetGame : public zorva::game::lib::MiniGameBase {
public:
    static constexpr int k_hits_to_win = 3;
    // The target, in the screen's control.
    static constexpr int k_left = 432, k_top = 284, k_size = 160;
    // What the game paints: the play area, the target, the target once won.
    static constexpr std::uint32_t k_area = 0xFF1E3C50u, k_target = 0xFFF0C828u,
                                   k_won = 0xFF3CB43Cu;

    void create(
        const std::shared_ptr<zorva::game::lib::MiniGameSettingsBase>& settings,
        const std::shared_ptr<zorva::game::lib::MiniGamePrecomputeDataBase>& precompute) override;
    void draw(Lumo::Graphics& g) override;
    bool complete() override { return m_hits >= k_hits_to_win; }

    int hits() const { return m_hits; }
    int misses() const { return m_misses; }

private:
    void on_update(float) override {}
    void on_select_press() override;
    void on_select_release() override {}
    void on_context_press() override {}
    void on_context_release() override {}

    std::shared_ptr<zorva::game::lib::MiniGameSettingsBase> m_settings;
    int m_hits = 0;
    int m_misses = 0;
};

inline constexpr const char* k_test_level_name = "demo_mg_test";
// The level's id in the campaign, "chapter;level": the level after the chapter's committed ones.
inline constexpr const char* k_test_level_id = k_added_level_id;
// The middle of the target on the screen (the host screen covers it whole).
inline constexpr int k_target_x = TargetGame::k_left + TargetGame::k_size / 2;
inline constexpr int k_target_y = TargetGame::k_top + TargetGame::k_size / 2;

extern const MiniGamePlayer k_test_game_player;

} // namespace mini_game_players
