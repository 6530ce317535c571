/*
 * Keeps two process-wide folder texts: one handed in by the program, and a user-data path worked
 * out on first use and then cached. The subfolder has to be set before the first successful
 * get_user_data_path call, because a cached path is not rebuilt.
 */
#include "framework/services/folders.h"

#include "framework/app/app_pointer.h"
#include "framework/services/os_version.h"
#include "platform/core/codepage.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Lumo {

namespace {

std::string g_app_data_folder;
std::string g_user_data_subfolder;
std::string g_user_data_path;

// The user's roaming application-data folder, created when missing. Until the platform layer
// answers the special-folder query, it is $XDG_DATA_HOME or ~/.local/share.
bool shell_app_data_folder_(std::string& folder) {
    std::filesystem::path path;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        path = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        path = std::filesystem::path(home) / ".local" / "share";
    else
        return false;
    // Errors go into the code rather than being thrown; the is_directory test then decides, so a
    // folder that already exists passes.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!std::filesystem::is_directory(path, error))
        return false;
    folder = win::utf8_to_cp1251(path.string());
    return true;
}

} // namespace

std::string get_app_data_folder() {
    return g_app_data_folder;
}

void set_app_data_folder(const std::string& folder) {
    if (!is_vista_or_later())
        return;
    g_app_data_folder = folder;
    // "C:\Data" becomes "C:\Data\", while an empty text stays empty, so callers can append a name
    // directly.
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
    // A failure leaves the cache empty, so the next call tries again.
    if (shell_app_data_folder_(folder) && !g_user_data_subfolder.empty())
        g_user_data_path = folder + g_user_data_subfolder;
    return g_user_data_path;
}

} // namespace Lumo
