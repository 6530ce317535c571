// "saves\stats.dat" in the application-data folder: the session's statistics, read into the
// current session as soon as the game's screen system exists and written at the start of the
// application's shutdown (GameApp::load_stats and GameApp::save_stats). The file is the object
// stream header, the file's version byte 0, then the session's part.
#pragma once

#include <string>

namespace zorva::game {

namespace core {
class Session;
}

// The application-data folder followed by "saves\stats.dat".
std::string stats_file_path();

// Writes a temporary file beside the path and puts it in place only when all of it was written:
// a failure (logged) leaves the old file as it was and raises nothing. True when the new file
// is in place.
bool write_stats_file(const std::string& path, const core::Session& session);
// Reads the file into the session when it exists. A damaged or short file is read up to the
// first failure, silently: what was read stays in the session, the rest keeps its old value.
void read_stats_file(const std::string& path, core::Session& session);

} // namespace zorva::game
