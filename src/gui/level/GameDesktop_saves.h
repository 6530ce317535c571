// The files that keep a level's state for the current player, in the player's autosave folder:
// the restart snapshot ("restart_for_" + level id), taken when a level starts afresh and put
// back by a restart or a failed mission, and the saved level game ("level_" + level id) with its
// blots' picture, written when the player leaves a running level, read when the level is entered
// again and deleted when that level ends. The desktop's saves (desktop/DesktopSaves.cpp) write,
// copy and delete them only through the saves service. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zorva::io {
class IFStream;
class IStream;
class OStream;
} // namespace zorva::io
namespace zorva::game::logic {
class Game;
}

namespace zorva::game::gui {

class FoulBlot;
class LevelPathInfo;

// Opens the file of a saved level game as its record is read, the stream raising on a failure
// from then on; false, logged when the open itself raised, when it does not open.
bool open_saved_level_game(io::IFStream& in, const std::string& path);

// One saved level game, as it is written: the blot-state flag and the action-index flag (both
// 1 when written), the level identity, the logic game and the blot foul's state with the
// record's path.
class SavedLevelGameRecord {
public:
    // The path is the game's, which the blots' picture lies beside.
    SavedLevelGameRecord(LevelPathInfo& level, logic::Game& game, FoulBlot& foul_blot,
                         std::string path);

    // The blots' state names their picture beside the game (empty for none).
    void write(io::OStream& stream, const std::string& picture_name) const;
    // The same order: the identity goes into the record's level and on_level runs, the game is
    // read by load_game, the blot state when its flag was 1. A flag other than 0 or 1 or a short
    // read raises.
    void read(io::IStream& stream, const std::function<void()>& on_level,
              const std::function<void(io::IStream&)>& load_game);

private:
    LevelPathInfo* m_level;
    logic::Game* m_game;
    FoulBlot* m_foul_blot;
    std::string m_path;
};

} // namespace zorva::game::gui
