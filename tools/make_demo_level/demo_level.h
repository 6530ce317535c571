// The demo level's data, written below a data folder: the objects' pictures and the background
// (Gui/Objects), the heads-up display's pictures (Gui/backgrounds, Gui/Buttons, Gui/images), the
// start dialog's talkers (Gui/talkers), the opening comic's pages (Gui/Comics/start), the
// common object files (Logic/Objects), the level's description, objects file, places list and
// marking and the campaign that reaches it (logic/levels), its sounds (sound/game), and the
// objects' titles in the language texts (en.xml, whose other texts stay). Everything is drawn and
// written the same way on every run.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace demo_level {

inline constexpr const char* k_level_name = "demo01";
// The sub-quest of data/logic/levels/dialogs.xml that demo01 opens with, when it starts anew.
inline constexpr const char* k_start_dialog_id = "demo_intro";
// The campaign's first level, demo01.
inline constexpr const char* k_demo01_level_id = "0;0";
// The campaign's second level, the pipe connection's board "valve_1"; its id is "0;1".
inline constexpr const char* k_pipe_level_name = "demo_pipe";
inline constexpr const char* k_pipe_level_id = "0;1";

// The files written, relative to the data folder.
std::vector<std::string> demo_level_files();

// A file's bytes ("" when it cannot be read), and writing them with the folders above; false,
// after saying which on errors, when the file cannot be written.
std::string read_file_bytes(const std::filesystem::path& path);
bool write_file_bytes(const std::filesystem::path& path, const std::string& bytes,
                      std::ostream& errors);

// Writes every file; false, after saying which on errors, when one cannot be written.
bool write_demo_level(const std::filesystem::path& data_folder, std::ostream& errors);

} // namespace demo_level
