// The level desktop's penalties and the bonus task's end: it owns the blot foul, the cursor
// take-away and the hidden system cursor's time, answers the foul, the bad click and the bonus
// task's result, and steps and draws what the fouls show. The desktop owns one and wires it.
// Main thread only.
#pragma once

#include "gui/effects/FoulBlot.h"
#include "gui/effects/FoulCursorTakeAway.h"
#include "gui/level/desktop/game_time.h"

namespace Lumo {
class Graphics;
}
namespace zorva::game::core {
class Session;
}
namespace zorva::game::logic {
class Game;
class GameAction;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class GameDesktop;
class Interface;
class ScreenSystem;

class DesktopFouls {
public:
    // The sounds the answers play, preloaded with every level; the bad click's is a set of
    // random variants.
    static const char* const k_foul_sound;
    static const char* const k_bad_click_sound;

    // The display is null for a level outside the campaign.
    DesktopFouls(GameDesktop& desktop, ScreenSystem& screen_system, core::Session& session,
                 logic::Game& game, Interface* interface);
    DesktopFouls(const DesktopFouls&) = delete;
    DesktopFouls& operator=(const DesktopFouls&) = delete;

    // The blot's and the cursor take-away's settings from the common skin; the take-away only
    // when the session's foul type is the take-away.
    void load_settings();

    // k_foul: a ghost from the display, score, or the cursor for a while, or the blot or the
    // cursor take-away started, as the session's foul type says.
    void on_foul(logic::GameAction& action);
    // k_bad_click: the sound, and whether it counts towards a foul.
    // counts: whether the click adds to the error (the tutor's bad-click warning may hold it back).
    void on_bad_click(logic::GameAction& action, bool counts);
    // Kinds 38 and 39.
    void on_bonus_task_complete(logic::GameAction& action);
    void on_bonus_task_failed(logic::GameAction& action);

    // The cursor-hide penalty: the system cursor hidden for that many seconds of game time,
    // more while it is hidden already.
    void hide_cursor_for(float seconds);
    // The hidden system cursor back once its time has come.
    void show_cursor_when_due();
    bool cursor_hidden() const { return m_cursor_hidden_until != k_never; }

    // A level set up without a saved game starts with no blots and no take-away.
    void reset_for_fresh_start();
    void update(float dt);
    void draw(Lumo::Graphics& g);
    // The level screen is no longer the active one: the blot's cursor back, the take-away
    // stopped.
    void on_screen_deactivated();

    FoulBlot& blot() { return m_foul_blot; }
    FoulCursorTakeAway& cursor_take_away() { return m_foul_cursor_take_away; }
    float& cursor_hidden_until() { return m_cursor_hidden_until; }

private:
    GameDesktop* m_desktop;
    ScreenSystem* m_screen_system;
    core::Session* m_session;
    logic::Game& m_game;
    Interface* m_interface;
    float m_cursor_hidden_until = k_never; // game time the hidden system cursor comes back
    FoulBlot m_foul_blot;
    FoulCursorTakeAway m_foul_cursor_take_away;
};

} // namespace zorva::game::gui
