// The end of a level's mission on the desktop: it owns the results of a completed level, the
// completion's steps (the lock, the dialog, the effect, the level-complete screen) and the
// failure notice, with the level screen's callbacks for each, and hands the level over to what
// follows it. The desktop owns one, asks it every frame while the mission has ended, and wires
// it. Main thread only.
#pragma once

#include "gui/dialogs/LevelCompleteScreen.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zorva::lumo {
class BasicScreen;
}
namespace zorva::lumo::a3d {
class AnimationRender;
}
namespace zorva::game::core {
class Session;
}
namespace zorva::game::logic {
class Game;
}

namespace zorva::game::gui {

class DesktopSaves;
class GameDesktop;
class LevelPathInfo;
class ScreenSystem;
class SessionControllerBase;

class DesktopMission {
public:
    using Callback = std::function<void()>;
    using BonusRow = LevelCompleteScreen::BonusRow;

    // The session controller is the screen system's (it may be empty); the saves delete the
    // saved game of an ended level and bring the restart snapshot back after a failure.
    DesktopMission(GameDesktop& desktop, ScreenSystem& screen_system,
                   const std::shared_ptr<SessionControllerBase>& session_controller,
                   core::Session& session, logic::Game& game, const LevelPathInfo& level,
                   DesktopSaves& saves);
    ~DesktopMission();
    DesktopMission(const DesktopMission&) = delete;
    DesktopMission& operator=(const DesktopMission&) = delete;

    void set_on_level_complete(Callback on_level_complete);
    void set_on_level_failed(Callback on_level_failed);
    void set_on_level_finished(Callback on_level_finished);

    // Every frame the level screen is on top with a mission of the state (2 completed, 3
    // failed; any other does nothing).
    void on_mission_end(int state);
    // The level screen leaves the stack for the scaling screen, or what follows the level is
    // called.
    void hand_over();
    // The screen whose control holds the desktop, in the stack as it will be; null when none.
    const lumo::BasicScreen* own_screen() const;
    // Back to the start, at every level set-up.
    void reset();
    // The completion effect while it plays; empty before.
    const std::shared_ptr<lumo::a3d::AnimationRender>& complete_effect() const {
        return m_complete_effect;
    }

    // The tests read these.
    bool& complete_screen_shown() { return m_complete_screen_shown; }
    bool& failure_handled() { return m_failure_handled; }
    bool& results_recorded() { return m_results_recorded; }
    bool& locked_for_completion() { return m_locked_for_completion; }
    std::vector<BonusRow>& bonus_rows() { return m_bonus_rows; }
    std::int32_t& score_before_bonuses() { return m_score_before_bonuses; }
    std::int32_t& results_place() { return m_results_place; }

private:
    void complete_mission_();
    // The results, the bonuses, the record and the profiles, once per level.
    void record_results_();
    // Filled with the rows, the scores and the place and pushed; its continue pops it and hands
    // the level over.
    void push_level_complete_screen_();
    // Whether every listener of k_game_idle_request lets the completion go on; asked on every
    // frame.
    bool complete_allowed();
    // Once, when no ghost flies any more.
    void fail_mission_();
    bool has_level_id_() const;

    GameDesktop* m_desktop;
    ScreenSystem* m_screen_system;
    const std::shared_ptr<SessionControllerBase>& m_session_controller; // the system's
    core::Session* m_session;
    logic::Game& m_game;
    const LevelPathInfo& m_level;
    DesktopSaves& m_saves;
    Callback m_on_level_complete;
    Callback m_on_level_failed;
    Callback m_on_level_finished;
    bool m_complete_screen_shown = false;
    bool m_complete_dialog_started = false;
    bool m_failure_handled = false;
    bool m_results_recorded = false;
    bool m_locked_for_completion = false;
    std::vector<BonusRow> m_bonus_rows;
    std::int32_t m_score_before_bonuses = 0;
    std::int32_t m_results_place = 0;
    std::shared_ptr<lumo::a3d::AnimationRender> m_complete_effect;
};

} // namespace zorva::game::gui
