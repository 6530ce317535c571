// The folders the system asks for: the running module's path, the current folder, temp and the
// user's application data. On Linux the module is /proc/self/exe, temp is $TMPDIR or /tmp and
// application data is $XDG_DATA_HOME (default ~/.local/share). There are no short names: a
// path's short form is the path itself.
#pragma once

#include "platform/core/types.h"

#include <string>

namespace win {

constexpr int CSIDL_APPDATA = 0x001A;

// The module's full path (the program for a null module). Answers its length; a buffer too
// small gets the cut text, the answer size and ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
// The path itself when it exists; 0 and ERROR_FILE_NOT_FOUND otherwise. Answers the needed
// size, terminator included, when the buffer is too small.
DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR buffer, DWORD size);
// Both answer the length, or the needed size with the terminator when the buffer is too small.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
// The temp folder ending in a separator.
DWORD GetTempPathA(DWORD size, LPSTR buffer);
// Only CSIDL_APPDATA is known; the buffer holds MAX_PATH characters. With create set a missing
// folder is made.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create);

// The user's application data folder on disk, as SHGetSpecialFolderPathW finds it; made with its
// parents when asked, false then when it could not be.
std::string native_app_data_folder();
bool make_native_folders(const std::string& native);

// Tests place the program elsewhere: the native path given stands for the module's path; an
// empty one restores /proc/self/exe.
void override_module_path(const std::string& native_path);

} // namespace win
