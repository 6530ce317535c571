// The files that keep a level's state for the current player, in the player's autosave folder:
// the restart snapshot ("restart_for_" + level id), taken when a level starts afresh and put
// back by a restart or a failed mission, and the saved level game ("level_" + level id),
// written when the player leaves a running level and read when the level is entered again.
// The desktop's saves (GameDesktop_saves.cpp) use the record and the folder helpers below; the
// level editor copies files with copy_file. Main thread only: every save goes through the one
// "temp" file of the autosave folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zorva::io {
class IStream;
class OStream;
} // namespace zorva::io
namespace zorva::game::logic {
class Game;
}

namespace zorva {

// The texts' characters and the flag go on to copy_file_to unchanged: an existing destination
// is replaced only when overwrite is true, else it is kept and the copy answers false.
bool copy_file(const std::string& from, const std::string& to, bool overwrite);

} // namespace zorva

namespace zorva::game::gui {

class FoulBlot;
class LevelPathInfo;

// Deletes every file matching folder + "/*.*"; the folders inside stay.
void delete_folder_files(const std::string& folder);
// Every file of one folder into the other under its own name, never replacing one that is
// there; each copy that fails is logged and the rest go on.
void copy_folder_files(const std::string& from, const std::string& to);
// The folder and its parents.
bool create_folder(const std::string& folder);

// One saved level game, as it is written: the blot-state flag and the action-index flag (both
// 1 when written), the level identity, the logic game and the blot foul's state with the
// record's path.
class SavedLevelGameRecord {
public:
    // The path is the one the blot foul keeps its picture beside.
    SavedLevelGameRecord(LevelPathInfo& level, logic::Game& game, FoulBlot& foul_blot,
                         std::string path);

    void write(io::OStream& stream) const;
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
