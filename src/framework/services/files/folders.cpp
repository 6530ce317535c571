/*
 * Keeps the writable-data prefix and the user's data path in process-wide strings. The user path
 * is computed on the first request that finds both an application object and a sub-folder, then
 * served from its string. A sub-folder set after that shows only once the path is reset. Entering
 * replay overwrites the stored path, so later requests get the replay folder.
 */
#include "framework/services/files/folders.h"

#include "framework/app/app_pointer.h"
#include "framework/services/system/os_version.h"
#include "platform/core/codepage.h"
#include "platform/fs/files.h"
#include "platform/fs/folders.h"
#include "platform/fs/path_resolver.h"

#include <filesystem>
#include <system_error>

namespace Lumo {

namespace {

std::string g_app_data_folder;
std::string g_user_data_subfolder;
std::string g_user_data_path;

// The user's roaming application-data folder, created when missing.
bool shell_app_data_folder_(std::string& folder) {
    wchar_t path[win::MAX_PATH] = {};
    if (!win::SHGetSpecialFolderPathW(nullptr, path, win::CSIDL_APPDATA, win::TRUE))
        return false;
    folder = win::wide_to_cp1251(path);
    return !folder.empty();
}

} // namespace

std::string get_app_data_folder() {
    return g_app_data_folder;
}

void set_app_data_folder(const std::string& folder) {
    if (!is_vista_or_later())
        return;
    g_app_data_folder = folder;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        g_app_data_folder += '\\';
}

void set_user_data_subfolder(const char* text) {
    g_user_data_subfolder = text ? text : "";
}

const std::string& get_user_data_path() {
    if (!g_user_data_path.empty() || !g_app)
        return g_user_data_path;
    std::string folder;
    if (shell_app_data_folder_(folder) && !g_user_data_subfolder.empty())
        g_user_data_path = folder + g_user_data_subfolder;
    return g_user_data_path;
}

bool enter_replay_user_data_folder() {
    const std::string player = get_user_data_path();
    if (player.empty())
        return false;
    // Meant for one call per run: a second would start from the replay path and give
    // "replay\replay\".
    const std::string replay = player + "replay\\";
    std::error_code error;
    // A missing folder is no error here. The path switches even when removal fails, which keeps
    // later files out of the player's own folder.
    std::filesystem::remove_all(win::resolve_path(replay), error);
    g_user_data_path = replay;
    return !error;
}

void reset_user_data_path() {
    g_user_data_path.clear();
}

} // namespace Lumo
