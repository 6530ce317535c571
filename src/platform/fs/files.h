// Files and folders through Windows calls, on POSIX underneath. Every path goes through the
// path resolver; failures set the last error from errno. Sharing modes are accepted and not
// enforced.
#pragma once

#include "platform/core/filetime.h"
#include "platform/core/types.h"

#include <string>

namespace win {

constexpr DWORD MAX_PATH = 260;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
// A symbolic link: removing it removes the link, never what it points to.
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// A file handle, closed with CloseHandle. A folder cannot be opened as a file.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share_mode, void* security, DWORD creation,
                   DWORD flags_and_attributes, HANDLE template_file);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID data, DWORD to_write, DWORD* written, void* overlapped);
// Without a high part the distance is a signed 32-bit value.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, DWORD* size_high);
// Any of the three may be null.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* last_access, FILETIME* last_write);
BOOL FlushFileBuffers(HANDLE file);

// The descriptor behind a file handle, for the layer's own mappings; -1 for other handles.
int file_descriptor(HANDLE file);

// Regular files carry the archive attribute; names beginning with a dot are hidden; a file or
// folder without its owner's write permission is read-only.
DWORD GetFileAttributesA(LPCSTR name);
// Only the read-only attribute has an effect.
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);
// A read-only file is not deleted.
BOOL DeleteFileA(LPCSTR name);
// Fails when the destination exists.
BOOL MoveFileA(LPCSTR from, LPCSTR to);
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
// As MoveFileA; with MOVEFILE_REPLACE_EXISTING an existing file (never a folder) is replaced in
// one step, so a reader sees either the old file or the new one.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// Copies through a temporary file beside the destination, so a failed copy leaves it whole.
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL fail_if_exists);
BOOL CreateDirectoryA(LPCSTR name, void* security);
BOOL RemoveDirectoryA(LPCSTR name);
// The path as an absolute one that names the same file whatever the current folder becomes
// (the native path, beginning with "/"). Answers its length without the terminator, or the size
// the buffer needs with it when it is too small; `file_part`, when given, points at the last
// component in the buffer.
DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* file_part);

namespace testing {
// While set, every WriteFile fails with ERROR_DISK_FULL, as on a full disk: the sandbox has no
// full disk of its own.
void set_disk_full(bool full);
// Files below the native folder take `writes` more WriteFile calls, then every one fails with
// ERROR_DISK_FULL, as a disk that fills half-way through a save; an empty folder ends it.
void set_disk_full_below(const std::string& native_folder, int writes);
} // namespace testing

} // namespace win
