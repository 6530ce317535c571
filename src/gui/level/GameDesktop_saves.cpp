// The desktop's saves of a level for the current player: the restart snapshot and the saved
// level game. Every operation works on the session's paths, which are empty without a player
// or for a player or level id that could reach outside the player's own folder; a refused pair
// is logged and nothing is touched.
#include "gui/level/GameDesktop_saves.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/Session.h"
#include "framework/services/files/folders.h"
#include "logic/objdata/LevelLighting.h"
#include "logic/tasks/Mission.h"
#include "platform/fs/files.h"
#include "zorva/errors/raise.h"
#include "zorva/io/DirectoryScan.h"
#include "zorva/io/FStream.h"
#include "zorva/io/file_functions.h"
#include "zorva/io/paths.h"
#include "zorva/log/LogChannel.h"

#include <exception>
#include <ostream>
#include <utility>

namespace zorva {

bool copy_file(const std::string& from, const std::string& to, bool overwrite) {
    return copy_file_to(from.c_str(), to.c_str(), overwrite ? 1u : 0u);
}

} // namespace zorva

namespace zorva::game::gui {

namespace {

constexpr std::uint32_t k_saves_write_mode = 0x12; // write, truncate
constexpr std::uint32_t k_saves_read_mode = 1;
constexpr std::uint32_t k_saves_mask = io::Stream::k_default_exceptions;
constexpr const char* k_snapshot_player_file = "/player_data.dat";

std::string file_name_of(const std::string& path) {
    const PathParts parts = split_path(path);
    return std::string(parts.name) + std::string(parts.extension);
}

// A flag byte of a saved level game: 0 or 1, anything else is not a file this reader knows.
bool read_saved_flag(io::IStream& stream) {
    std::uint8_t flag = 0;
    stream >> flag;
    if (flag > 1)
        raise_runtime_error(ZORVA_HERE, "A saved level game's flag is neither 0 nor 1");
    return flag == 1;
}

// The current player's campaign record, its saves folder and the level's two files; valid is
// false (and the refusal logged) when the session gives no path for one of them.
struct LevelSaves {
    bool valid = false;
    std::shared_ptr<core::CampaignPlayer> player;
    std::string player_folder;
    std::string snapshot_folder;
    std::string game_path;
};

LevelSaves level_saves(core::Session& session, const BasicStrDup& level_id) {
    LevelSaves saves;
    const std::shared_ptr<core::Profile> profile = session.player();
    saves.player = profile ? campaign_player_of(*profile) : nullptr;
    const std::string player_id = saves.player ? saves.player->save_id() : std::string();
    const std::string level = level_id.empty() ? std::string() : std::string(level_id.c_str());
    if (saves.player) {
        saves.player_folder = session.player_saves_folder();
        saves.snapshot_folder = session.restart_save_path(level_id);
        saves.game_path = session.saved_game_path(level_id);
        saves.valid = !saves.player_folder.empty() && !saves.snapshot_folder.empty() &&
                      !saves.game_path.empty();
    }
    if (!saves.valid)
        log_error.message("The level's saves are refused for the player id \"")
            << player_id << "\" and the level id \"" << level << "\"" << std::endl;
    return saves;
}

} // namespace

// --- The folder helpers.

void delete_folder_files(const std::string& folder) {
    for (const DirectoryScan::Entry& entry : DirectoryScan(folder + "/*.*", DirectoryScan::k_other))
        if (!delete_file(entry.full_path().c_str()))
            log_error.message("Not deleted: ") << entry.full_path() << std::endl;
}

void copy_folder_files(const std::string& from, const std::string& to) {
    for (const DirectoryScan::Entry& entry : DirectoryScan(from + "/*.*", DirectoryScan::k_other))
        if (!copy_file(entry.full_path(), to + "/" + entry.name, false))
            log_error.message("Not copied: ") << entry.full_path() << " to " << to << std::endl;
}

bool create_folder(const std::string& folder) {
    return create_directories(folder + "/");
}

// --- The record.

SavedLevelGameRecord::SavedLevelGameRecord(LevelPathInfo& level, logic::Game& game,
                                           FoulBlot& foul_blot, std::string path)
    : m_level(&level), m_game(&game), m_foul_blot(&foul_blot), m_path(std::move(path)) {}

void SavedLevelGameRecord::write(io::OStream& stream) const {
    const std::uint8_t present = 1;
    stream << present;
    stream << present;
    write_pooled_string(stream, m_level->level_action_id(),
                        static_cast<std::int32_t>(m_level->action_id().level_action_index()));
    stream.write_string(m_level->path());
    stream.write_string(m_level->name());
    m_game->write(stream);
    m_foul_blot->write(stream, m_path);
}

void SavedLevelGameRecord::read(io::IStream& stream, const std::function<void()>& on_level,
                                const std::function<void(io::IStream&)>& load_game) {
    const bool with_blots = read_saved_flag(stream);
    const bool with_index = read_saved_flag(stream);
    if (!read_level_path_info(stream, with_index, *m_level))
        raise_runtime_error(ZORVA_HERE, "A saved level game's level identity did not read");
    if (on_level)
        on_level();
    load_game(stream);
    if (with_blots)
        m_foul_blot->read(stream, m_path);
    if (!stream.good())
        raise_runtime_error(ZORVA_HERE, "A saved level game did not read to its end");
}

// --- The restart snapshot.

void GameDesktop::Impl_::take_restart_snapshot(const std::string& level_id) {
    const LevelSaves saves = level_saves(*m_session, BasicStrDup(level_id));
    if (!saves.valid)
        return;
    const std::string& folder = saves.snapshot_folder;
    remove_directory_tree(folder);
    create_folder(folder);
    copy_folder_files(saves.player_folder, folder);
    const std::string player_file = folder + k_snapshot_player_file;
    try {
        io::OFStream out;
        if (!out.open(player_file.c_str(), k_saves_write_mode, k_saves_mask))
            raise_runtime_error(ZORVA_HERE, "Not opened");
        saves.player->write(out);
        if (!out.close())
            raise_runtime_error(ZORVA_HERE, "Not written");
    } catch (const std::exception& error) {
        log_error.message("The restart snapshot's player was not written: ")
            << player_file << ": " << error.what() << std::endl;
    }
    core::ResultsManager& results = m_session->results_manager();
    if (!file_exists(results.path().c_str()) && !results.save())
        log_error.message("The results file was not saved for the restart snapshot") << std::endl;
    const std::string results_copy = folder + "/" + file_name_of(results.path());
    if (!copy_file(results.path(), results_copy, false))
        log_error.message("Not copied: ") << results.path() << " to " << results_copy << std::endl;
}

void GameDesktop::Impl_::restore_restart_snapshot(const std::string& level_id) {
    const LevelSaves saves = level_saves(*m_session, BasicStrDup(level_id));
    if (!saves.valid)
        return;
    const std::string& folder = saves.snapshot_folder;
    const std::string player_file = folder + k_snapshot_player_file;
    if (!file_exists(player_file.c_str()))
        return;
    // The lessons taught since the snapshot stay taught.
    const core::CampaignPlayer::TutorLessons lessons = saves.player->tutor_lessons();
    try {
        io::IFStream in;
        if (in.open(player_file.c_str(), k_saves_read_mode, k_saves_mask))
            saves.player->read(in);
        else
            log_error.message("The restart snapshot's player was not read: ")
                << player_file << std::endl;
    } catch (const std::exception& error) {
        log_error.message("The restart snapshot's player was not read: ")
            << player_file << ": " << error.what() << std::endl;
    }
    saves.player->set_tutor_lessons(lessons);
    delete_file(player_file.c_str());
    core::ResultsManager& results = m_session->results_manager();
    const std::string results_copy = folder + "/" + file_name_of(results.path());
    delete_file(results.path().c_str());
    if (!copy_file(results_copy, results.path(), false))
        log_error.message("Not copied: ") << results_copy << " to " << results.path() << std::endl;
    results.load();
    delete_file(results_copy.c_str());
    delete_folder_files(saves.player_folder);
    copy_folder_files(folder, saves.player_folder);
    remove_directory_tree(folder);
}

// --- The saved level game.

void GameDesktop::save_level_game_if_running() {
    const std::shared_ptr<logic::Mission>& mission = m->m_game.mission();
    if (m->m_level_started && mission && mission->state() == logic::Mission::in_progress)
        m->save_level_game();
}

void GameDesktop::Impl_::save_level_game() {
    const LevelSaves saves = level_saves(*m_session, m_level.level_action_id());
    if (!saves.valid)
        return;
    const std::string& path = saves.game_path;
    const std::string temp = core::Session::autosave_folder() + "/temp";
    // The blots' picture is written beside the temporary file and follows it into place.
    const std::string temp_picture = foul_blot_picture_path(temp);
    const std::string picture = foul_blot_picture_path(path);
    try {
        if (!create_directories(path) || !create_directories(temp))
            raise_runtime_error(ZORVA_HERE, "The saves folder was not made for " + path);
        {
            io::OFStream out;
            if (!out.open(temp.c_str(), k_saves_write_mode, k_saves_mask))
                raise_runtime_error(ZORVA_HERE, "Not opened: " + temp);
            SavedLevelGameRecord(m_level, m_game, m_foul_blot, temp).write(out);
            if (!out.close())
                raise_runtime_error(ZORVA_HERE, "Not written: " + temp);
        }
        // One rename over the old game: there is no moment without a saved game.
        if (!win::MoveFileExA(temp.c_str(), path.c_str(), win::MOVEFILE_REPLACE_EXISTING))
            raise_runtime_error(ZORVA_HERE, "Not moved into place: " + path);
    } catch (const std::exception& error) {
        log_error.message("The level game was not saved: ") << error.what() << std::endl;
        delete_file(temp.c_str());
        delete_file(temp_picture.c_str());
        return;
    }
    if (file_exists(temp_picture.c_str())) {
        if (!win::MoveFileExA(temp_picture.c_str(), picture.c_str(),
                              win::MOVEFILE_REPLACE_EXISTING))
            log_error.message("The blots' picture was not moved into place: ")
                << picture << std::endl;
    } else if (file_exists(picture.c_str())) {
        delete_file(picture.c_str());
    }
}

bool GameDesktop::Impl_::load_level_game() {
    const LevelSaves saves = level_saves(*m_session, m_level.level_action_id());
    if (!saves.valid)
        return false;
    const std::string& path = saves.game_path;
    if (!file_exists(path.c_str()))
        return false;
    io::IFStream in;
    try {
        if (!in.open(path.c_str(), k_saves_read_mode, k_saves_mask))
            return false;
    } catch (const std::exception& error) {
        log_error.message("The saved level game was not opened: ") << error.what() << std::endl;
        return false;
    }
    const LevelPathInfo kept = m_level;
    drop_renderers_();
    m_game.reset();
    try {
        SavedLevelGameRecord(m_level, m_game, m_foul_blot, path)
            .read(
                in,
                [this] {
                    logic::LevelLighting level_lighting;
                    level_lighting.read_level_xml(m_level.path() + ".xml");
                    m_lighting.set_level_lighting(level_lighting);
                },
                [this](io::IStream& stream) { m_game_creator.create_game(&stream); });
        if (!m_game.is_created())
            raise_runtime_error(ZORVA_HERE, "The saved level game made no game");
        return true;
    } catch (const std::exception& error) {
        log_error.message("The saved level game was not read: ")
            << path << ": " << error.what() << std::endl;
    }
    m_level = kept;
    m_lighting.set_level_lighting(logic::LevelLighting());
    m_game.reset();
    return false;
}

void GameDesktop::Impl_::keep_unreadable_saved_game_() {
    const LevelSaves saves = level_saves(*m_session, m_level.level_action_id());
    if (!saves.valid)
        return;
    const std::string kept = saves.game_path + ".unreadable";
    if (win::MoveFileExA(saves.game_path.c_str(), kept.c_str(), win::MOVEFILE_REPLACE_EXISTING))
        log_error.message("The saved level game could not be read; it is kept as ")
            << kept << std::endl;
    else
        log_error.message("The saved level game could not be read nor kept as ")
            << kept << std::endl;
}

} // namespace zorva::game::gui
