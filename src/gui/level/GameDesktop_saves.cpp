// The saved level game's record, and the desktop's way to write it while the level runs; the
// files themselves are named, written, read and deleted by the desktop's saves
// (desktop/DesktopSaves.cpp).
#include "gui/level/GameDesktop_saves.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "gui/effects/FoulBlot.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "logic/game/game/Game.h"
#include "logic/tasks/Mission.h"
#include "zorva/errors/raise.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/Stream.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>
#include <exception>
#include <ostream>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr std::uint32_t k_saves_read_mode = 1;
// With this mask the stream raises on failures, which the reading of the record relies on.
constexpr std::uint32_t k_saves_mask = io::Stream::k_default_exceptions;

// A flag byte of a saved level game: 0 or 1, anything else is not a file this reader knows.
bool read_saved_flag(io::IStream& stream) {
    std::uint8_t flag = 0;
    stream >> flag;
    if (flag > 1)
        raise_runtime_error(ZORVA_HERE, "A saved level game's flag is neither 0 nor 1");
    return flag == 1;
}

} // namespace

// The caller owns the stream and goes on reading from it, so only a raise of the open itself is
// caught here; later ones reach the caller.
bool open_saved_level_game(io::IFStream& in, const std::string& path) {
    try {
        return in.open(path.c_str(), k_saves_read_mode, k_saves_mask);
    } catch (const std::exception& error) {
        log_error.message("The saved level game was not opened: ") << error.what() << std::endl;
        return false;
    }
}

// --- The record.

SavedLevelGameRecord::SavedLevelGameRecord(LevelPathInfo& level, logic::Game& game,
                                           FoulBlot& foul_blot, std::string path)
    : m_level(&level), m_game(&game), m_foul_blot(&foul_blot), m_path(std::move(path)) {}

void SavedLevelGameRecord::write(io::OStream& stream, const std::string& picture_name) const {
    const std::uint8_t present = 1;
    // The first flag announces the blot state at the end of the record, the second the action
    // index in the level identity; read takes them in this order.
    stream << present;
    stream << present;
    // The id with its index, the path and the name make up the identity that read_level_path_info
    // takes back, so the two have to change together.
    write_pooled_string(stream, m_level->level_action_id(),
                        static_cast<std::int32_t>(m_level->action_id().level_action_index()));
    stream.write_string(m_level->path());
    stream.write_string(m_level->name());
    m_game->write(stream);
    m_foul_blot->write(stream, picture_name);
}

// The level is overwritten before the game is read, so a raise from load_game leaves the new
// identity in place.
void SavedLevelGameRecord::read(io::IStream& stream, const std::function<void()>& on_level,
                                const std::function<void(io::IStream&)>& load_game) {
    const bool with_blots = read_saved_flag(stream);
    const bool with_index = read_saved_flag(stream);
    if (!read_level_path_info(stream, with_index, *m_level))
        raise_runtime_error(ZORVA_HERE, "A saved level game's level identity did not read");
    // Runs between the identity and the game, so that load_game already finds the level set. It
    // may be empty; load_game may not, as it is called unchecked.
    if (on_level)
        on_level();
    load_game(stream);
    if (with_blots)
        m_foul_blot->read(stream, m_path);
    // Catches a failure that one of the parts left in the stream's state without raising.
    if (!stream.good())
        raise_runtime_error(ZORVA_HERE, "A saved level game did not read to its end");
}

// --- The saved level game.

void GameDesktop::save_level_game_if_running() {
    const std::shared_ptr<logic::Mission>& mission = m->m_game.mission();
    // A level that has not started, has no mission, or whose mission is in any state but
    // in_progress writes nothing.
    if (m->m_level_started && mission && mission->state() == logic::Mission::in_progress)
        m->save_level_game();
}

} // namespace zorva::game::gui
