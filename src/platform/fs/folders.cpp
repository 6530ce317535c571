/*
 * Answers where the program, its current folder, its temporary folder and its application data
 * are, from system calls and environment variables. Native paths are UTF-8 and are converted on
 * the way out, to cp1251 for the A calls and to wide text for the W calls. The module path can be
 * replaced, and one mutex guards that replacement for both its reader and its writer.
 */
#include "platform/fs/folders.h"

#include "platform/core/codepage.h"
#include "platform/core/last_error.h"
#include "platform/fs/files.h"
#include "platform/fs/path_resolver.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

std::mutex g_module_lock;

// Made on first use: the crash filter asks for the module's path while the program's globals
// are still being built.
std::string& module_override_() {
    static std::string path;
    return path;
}

std::string module_path_() {
    {
        std::lock_guard<std::mutex> guard(g_module_lock);
        // The string is copied while the lock is held, because another thread may be assigning to
        // it.
        if (!module_override_().empty())
            return module_override_();
    }
    char path[PATH_MAX];
    // readlink adds no terminator, so the returned length bounds the string. A failure gives an
    // empty path, which GetModuleFileNameW reports as ERROR_MOD_NOT_FOUND.
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// Copies with the terminator; answers the length, or the needed size when it does not fit.
template <class Char>
DWORD copy_out_(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
    // "/tmp/" has 5 characters: size 5 writes nothing and returns 6, size 6 copies it and returns
    // 5.
    if (!buffer || size <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Char));
    return static_cast<DWORD>(text.size());
}

std::string environment_(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string home_() {
    std::string home = environment_("HOME");
    if (!home.empty())
        return home;
    // The user database is asked only when HOME is unset or empty.
    if (passwd* entry = ::getpwuid(::getuid()))
        if (entry->pw_dir)
            return entry->pw_dir;
    return "/";
}

} // namespace

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size) {
    std::wstring path = utf8_to_wide(module_path_());
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Unlike copy_out_, this call cuts the path to fit: "/bin/x" with size 4 stores "/bi" and a
    // terminator, and returns 4.
    if (size <= path.size()) {
        std::memcpy(buffer, path.c_str(), (size - 1) * sizeof(wchar_t));
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

// Makes no short name: an existing path is returned unchanged. Only the existence test goes
// through cp1251.
DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR buffer, DWORD size) {
    if (!long_path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring path = long_path;
    struct stat st;
    if (::stat(resolve_path(wide_to_cp1251(path)).c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return copy_out_(path, buffer, size);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    char path[PATH_MAX];
    if (!::getcwd(path, sizeof path)) {
        set_last_error_from_errno();
        return 0;
    }
    // The length is that of the converted text, in which a Cyrillic letter takes one byte and not
    // the two of UTF-8.
    return copy_out_(utf8_to_cp1251(path), buffer, size);
}

// The current folder belongs to the whole process, so relative paths in every thread are affected.
BOOL SetCurrentDirectoryA(LPCSTR path) {
    std::string native = path ? resolve_path(path) : std::string();
    if (native.empty() || ::chdir(native.c_str()) != 0) {
        if (native.empty())
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : error_from_errno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    std::string temp = environment_("TMPDIR");
    if (temp.empty())
        temp = "/tmp";
    // The answer ends in a separator, so callers can append a file name directly.
    if (temp.back() != '/')
        temp += '/';
    return copy_out_(utf8_to_cp1251(temp), buffer, size);
}

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int folder, BOOL create) {
    if (!path || folder != CSIDL_APPDATA) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string native = native_app_data_folder();
    if (create && !make_native_folders(native)) {
        set_last_error_from_errno();
        return FALSE;
    }
    std::wstring wide = utf8_to_wide(native);
    // The call receives no buffer size, so the caller must provide MAX_PATH characters; at most
    // 259 and the terminator are written.
    if (wide.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    std::memcpy(path, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    return TRUE;
}

std::string native_app_data_folder() {
    std::string native = environment_("XDG_DATA_HOME");
    if (native.empty() || native[0] != '/') // relative values are to be ignored
        native = home_() + "/.local/share";
    return native;
}

bool make_native_folders(const std::string& native) {
    // Makes each parent before its child: "/a/b" creates "/a", then "/a/b". Starting at 1 skips
    // the leading slash, and folders that already exist are accepted. On false, errno is left for
    // the caller.
    for (std::size_t i = 1; i <= native.size(); ++i) {
        if (i < native.size() && native[i] != '/')
            continue;
        std::string part = native.substr(0, i);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}


// An empty path ends the override, and module_path_ goes back to asking the system.
void override_module_path(const std::string& native_path) {
    std::lock_guard<std::mutex> guard(g_module_lock);
    module_override_() = native_path;
}

} // namespace win
