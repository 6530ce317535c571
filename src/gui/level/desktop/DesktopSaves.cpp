// The desktop's saves of a level for the current player: the restart snapshot and the saved
// level game. Every operation works on the session's paths, which are empty without a player
// or for a player or level id that could reach outside the player's own folder; a refused pair
// is logged and nothing is touched. Every write, copy and removal goes through the saves
// service.
#include "gui/level/desktop/DesktopSaves.h"

#include "Core/profiles/CampaignPlayer.h"
#include "Core/results/ResultsManager.h"
#include "Core/session/SavesService.h"
#include "Core/session/Session.h"
#include "framework/services/files/folders.h"
#include "framework/services/text/strings.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/effects/FoulBlot.h"
#include "gui/effects/Lighting.h"
#include "gui/level/GameDesktop_saves.h"
#include "gui/level/SimpleGameCreator.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/level/LevelLighting.h"
#include "zorva/errors/raise.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/files/safe_files.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"

#include "platform/win32/message_box.h"

#include <exception>
#include <ostream>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr const char* k_snapshot_player_name = "player_data.dat";

std::string file_name_of(const std::string& path) {
    const PathParts parts = split_path(path);
    return std::string(parts.name) + std::string(parts.extension);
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

DesktopSaves::DesktopSaves(core::Session& session, LevelPathInfo& level, logic::Game& game,
                           FoulBlot& foul_blot, Lighting& lighting, SimpleGameCreator& game_creator,
                           std::function<void()> drop_renderers)
    : m_session(&session), m_level(level), m_game(game), m_foul_blot(foul_blot),
      m_lighting(lighting), m_game_creator(game_creator),
      m_drop_renderers(std::move(drop_renderers)) {}

void DesktopSaves::restore_if_due() {
    if (m_restore_on_end) {
        m_restore_on_end = false;
        restore_restart_snapshot(m_level.level_action_id().c_str());
    }
}

void DesktopSaves::drop_renderers_() {
    m_drop_renderers();
}

// --- The restart snapshot.

void DesktopSaves::take_restart_snapshot(const std::string& level_id) {
    const LevelSaves saves = level_saves(*m_session, BasicStrDup(level_id));
    if (!saves.valid)
        return;
    core::SavesService& service = core::saves_service();
    const std::string& folder = saves.snapshot_folder;
    if (!service.remove_folder(folder) || !service.copy_files(saves.player_folder, folder)) {
        log_error.message("The restart snapshot was not taken: ") << folder << std::endl;
        return;
    }
    const std::string player_file = folder + "/" + k_snapshot_player_name;
    if (!service.write(player_file, [&](io::OStream& out) { saves.player->write(out); }))
        log_error.message("The restart snapshot's player was not written: ")
            << player_file << std::endl;
    core::ResultsManager& results = m_session->results_manager();
    if (!file_exists(results.path().c_str()) && !results.save())
        log_error.message("The results file was not saved for the restart snapshot") << std::endl;
    if (!service.copy_file(results.path(), folder + "/" + file_name_of(results.path())))
        log_error.message("The restart snapshot holds no copy of the results") << std::endl;
}

void DesktopSaves::restore_restart_snapshot(const std::string& level_id) {
    const LevelSaves saves = level_saves(*m_session, BasicStrDup(level_id));
    if (!saves.valid)
        return;
    core::SavesService& service = core::saves_service();
    const std::string& folder = saves.snapshot_folder;
    const std::string player_file = folder + "/" + k_snapshot_player_name;
    if (!file_exists(player_file.c_str()))
        return;
    // The lessons taught since the snapshot stay taught.
    const core::CampaignPlayer::TutorLessons lessons = saves.player->tutor_lessons();
    if (!read_player_whole_(player_file, *saves.player))
        log_error.message("The restart snapshot's player was not read; the player stays as it "
                          "is: ")
            << player_file << std::endl;
    saves.player->set_tutor_lessons(lessons);

    core::ResultsManager& results = m_session->results_manager();
    const std::string results_name = file_name_of(results.path());
    const std::string results_copy = folder + "/" + results_name;
    if (!file_exists(results_copy.c_str()))
        log_error.message("The restart snapshot holds no results; they stay as they are")
            << std::endl;
    else if (service.copy_file(results_copy, results.path()))
        results.load();
    // Each saved file comes back whole; those saved since go only once all are back.
    if (!service.restore_files(folder, saves.player_folder,
                               {k_snapshot_player_name, results_name})) {
        log_error.message("The restart snapshot was not put back whole; it is kept: ")
            << folder << std::endl;
        return;
    }
    service.remove_folder(folder);
}

bool DesktopSaves::read_player_whole_(const std::string& path, core::CampaignPlayer& player) {
    // Read first into a player of its own: a short or damaged file leaves the live one as it
    // was. A file that read whole is then read into the live player.
    core::CampaignPlayer scratch;
    if (!io::read_object_file(path.c_str(), [&](io::IStream& in) { scratch.read(in); }))
        return false;
    return io::read_object_file(path.c_str(), [&](io::IStream& in) { player.read(in); });
}

// --- The saved level game.

void DesktopSaves::save_level_game() {
    const LevelSaves saves = level_saves(*m_session, m_level.level_action_id());
    if (!saves.valid)
        return;
    const std::string& path = saves.game_path;
    // The game and its blots' picture are one commit: the service writes the picture under a
    // fresh name that the record names, and the old picture goes only once the game is in place.
    const bool saved = core::saves_service().write_with_picture(
        path, foul_blot_picture_stem(path),
        [this](const std::string& picture) { return m_foul_blot.write_picture(picture); },
        [this, &path](io::OStream& out, const std::string& picture_name) {
            SavedLevelGameRecord(m_level, m_game, m_foul_blot, path).write(out, picture_name);
        });
    if (!saved)
        log_error.message("The level game was not saved: ") << path << std::endl;
}

void DesktopSaves::delete_saved_level_game() {
    const LevelSaves saves = level_saves(*m_session, m_level.level_action_id());
    if (!saves.valid)
        return;
    core::SavesService& service = core::saves_service();
    if (service.remove(saves.game_path))
        service.remove_pictures(foul_blot_picture_stem(saves.game_path), "");
}

bool DesktopSaves::load_level_game() {
    const LevelSaves saves = level_saves(*m_session, m_level.level_action_id());
    if (!saves.valid)
        return false;
    const std::string& path = saves.game_path;
    if (!file_exists(path.c_str()))
        return false;
    io::IFStream in;
    if (!open_saved_level_game(in, path))
        return false;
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
    } catch (...) {
        // Whatever a damaged file raises while it is read or bound, the level starts afresh.
        log_error.message("The saved level game was not read: ") << path << std::endl;
    }
    m_level = kept;
    m_lighting.set_level_lighting(logic::LevelLighting());
    m_game.reset();
    return false;
}

void DesktopSaves::keep_unreadable_saved_game() {
    const LevelSaves saves = level_saves(*m_session, m_level.level_action_id());
    if (!saves.valid)
        return;
    // Never deleted: what it still holds may be read by hand, and an earlier copy stays too.
    core::saves_service().keep_damaged(saves.game_path, "The saved level game", ".unreadable");
    m_unreadable_kept = saves.game_path;
}

void DesktopSaves::tell_fresh_start_if_due() {
    if (m_unreadable_kept.empty())
        return;
    const std::string kept = std::exchange(m_unreadable_kept, std::string());
    if (GameApp* game = app())
        game->message_box_w(L"The saved game of this level could not be read, so the level starts "
                            L"afresh. The damaged file is kept beside it as " +
                                Lumo::string_to_wstring(file_name_of(kept)) + L".unreadable.",
                            game->m_title, win::MB_OK | win::MB_ICONWARNING);
}

} // namespace zorva::game::gui
