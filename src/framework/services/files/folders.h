// The two writable-data folders: the prefix other units put before the files they create, and
// the user's own data path under the application-data folder.
#pragma once

#include <string>

namespace Lumo {

// Empty unless set; ends with a separator when set.
std::string get_app_data_folder();
// Only on Vista or later; appends "\" when the folder does not end with a separator.
void set_app_data_folder(const std::string& folder);
// Set once by the application: "\maker\product\publisher\".
void set_user_data_subfolder(const char* text);
// The application-data folder followed directly by the sub-folder; empty (and asked again on
// the next call) until there is an application object and a sub-folder. Once computed it stays.
const std::string& get_user_data_path();
// For a demo's playback: the user data path becomes its "replay\" folder, emptied first, so
// that a replay starts from no saves, as every replay of the same file does, and writes none
// of the player's. True when the path is known and the folder's old files are gone.
bool enter_replay_user_data_folder();
// Forgets the computed path, as at the start of a run (tests).
void reset_user_data_path();

} // namespace Lumo
