// The level desktop's saves for the current player, in the player's autosave folder: the restart
// snapshot, taken when a level starts afresh and put back by a restart or a failed mission, and
// the saved level game with its blots' picture. Every write, copy and removal goes through the
// saves service. It keeps whether the level started afresh and whether the snapshot is due back
// when the level ends. The desktop owns one and wires it. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace zorva::game::core {
class CampaignPlayer;
class Session;
} // namespace zorva::game::core
namespace zorva::game::logic {
class Game;
}

namespace zorva::game::gui {

class FoulBlot;
class LevelPathInfo;
class Lighting;
class SimpleGameCreator;

class DesktopSaves {
public:
    // The level, the game, the blots and the lighting are the desktop's own; drop_renderers
    // empties the desktop's renderer list before a saved game is read into the game.
    DesktopSaves(core::Session& session, LevelPathInfo& level, logic::Game& game,
                 FoulBlot& foul_blot, Lighting& lighting, SimpleGameCreator& game_creator,
                 std::function<void()> drop_renderers);
    DesktopSaves(const DesktopSaves&) = delete;
    DesktopSaves& operator=(const DesktopSaves&) = delete;

    void save_level_game(); // writes the saved level game, no running check
    bool load_level_game(); // reads it back; true when a game was loaded; no delete
    void take_restart_snapshot(const std::string& level_id);
    void restore_restart_snapshot(const std::string& level_id);
    // A saved game that did not read becomes "level_<id>.unreadable" (numbered after the first),
    // kept for the player's support; nothing reads it.
    void keep_unreadable_saved_game();
    // Once the level runs, after a saved game that did not read: the player is told, once, that
    // the level started afresh.
    void tell_fresh_start_if_due();
    // The level's saved game and its blots' pictures, once the level it keeps has ended: it
    // completed or failed, or restarts.
    void delete_saved_level_game();

    // The mission failed: the snapshot comes back when the level ends.
    void set_restore_on_end(bool restore) { m_restore_on_end = restore; }
    // At the level's end: the snapshot back when it is due, once.
    void restore_if_due();
    bool& fresh_start() { return m_fresh_start; }

private:
    // The snapshot's player file read into the player only when it reads whole.
    static bool read_player_whole_(const std::string& path, core::CampaignPlayer& player);
    void drop_renderers_();

    core::Session* m_session;
    LevelPathInfo& m_level;
    logic::Game& m_game;
    FoulBlot& m_foul_blot;
    Lighting& m_lighting;
    SimpleGameCreator& m_game_creator;
    std::function<void()> m_drop_renderers;
    bool m_fresh_start = false;    // the level was set up without a saved game
    bool m_restore_on_end = false; // the mission failed: the snapshot returns when the level ends
    std::string m_unreadable_kept; // the unreadable game's path, until the player is told
};

} // namespace zorva::game::gui
