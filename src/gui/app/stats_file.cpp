/*
 * Saves and restores the session's statistics, with GameApp supplying the current session and the
 * shared path. Writing goes through the saves service, reading through a plain input stream that
 * must take the fields in the order they were written. Both directions swallow exceptions, so a
 * bad file stops neither start nor shutdown.
 */
#include "gui/app/stats_file.h"

#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"

#include "Core/session/SavesService.h"
#include "Core/session/Session.h"
#include "framework/services/files/folders.h"
#include "zorva/io/files/FStream.h"
#include "zorva/io/files/file_functions.h"

#include <cstdint>

namespace zorva::game {

namespace {

constexpr std::uint8_t k_stats_file_version = 0;
constexpr std::uint32_t k_stats_read_mode = 1;

} // namespace

std::string stats_file_path() {
    return Lumo::get_user_data_path() + "saves\\stats.dat";
}

bool write_stats_file(const std::string& path, const core::Session& session) {
    try {
        return core::saves_service().write(path, [&](io::OStream& out) {
            out << k_stats_file_version;
            session.write_stats(out);
        });
    } catch (...) {
        // The writer runs in the application's destructor, which nothing may leave.
        return false;
    }
}

void read_stats_file(const std::string& path, core::Session& session) {
    if (!file_exists(path.c_str()))
        return;
    // Stays false when a read throws or leaves the stream not good, which sends the file to
    // keep_damaged; a missing file or a refused open returns before that.
    bool whole = false;
    try {
        io::IFStream in;
        if (!in.open(path.c_str(), k_stats_read_mode, io::Stream::k_default_exceptions))
            return;
        std::uint8_t version = 0;
        in >> version;
        session.read_stats(in);
        whole = in.good();
    } catch (...) {
    }
    // What a damaged file still holds is kept beside it, never written over at exit.
    if (!whole)
        core::saves_service().keep_damaged(path, "The statistics file");
}

void GameApp::save_stats() {
    // Without a session nothing is written, so the existing file stays as it is.
    if (const core::Session* session = current_session())
        write_stats_file(stats_file_path(), *session);
}

void GameApp::load_stats() {
    if (core::Session* session = current_session())
        read_stats_file(stats_file_path(), *session);
}

} // namespace zorva::game
