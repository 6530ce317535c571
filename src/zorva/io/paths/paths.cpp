/*
 * Splits and joins path texts, creates and deletes folder trees, and asks Windows for well-known
 * folders. The folder getters empty the caller's buffer first and fill it only on success, so a
 * result of 0 comes with an empty text. Those that query wide paths pass them through
 * narrow_path_.
 */
#include "zorva/io/paths/paths.h"

#include "platform/fs/path_resolver.h"
#include "zorva/io/files/DirectoryScan.h"
#include "zorva/text/text_helpers.h"

#include "platform/core/codepage.h"
#include "platform/core/process.h"
#include "platform/fs/files.h"
#include "platform/fs/folders.h"

namespace zorva {

namespace {

// The wide path in its short form when it has one, as narrow text.
std::size_t narrow_path_(PathBuffer& out, const wchar_t* wide) {
    out.clear();
    wchar_t short_form[win::MAX_PATH + 1];
    // The call returns 0 on failure and the needed size when the buffer is too small; in both
    // cases the path is used as it was given.
    win::DWORD length = win::GetShortPathNameW(wide, short_form, win::MAX_PATH + 1);
    const wchar_t* chosen = (length > 0 && length <= win::MAX_PATH) ? short_form : wide;
    std::string narrow;
    // A failed conversion or a text beyond the buffer's capacity leaves out empty, as cleared
    // above.
    if (to_narrow(chosen, -1, narrow, win::CP_ACP) < 0 || !out.assign(narrow))
        return 0;
    return out.length();
}

} // namespace

PathParts split_path(std::string_view path) {
    PathParts parts;
    std::size_t separator = path.find_last_of("\\/");
    std::string_view name = path;
    if (separator != std::string_view::npos) {
        parts.folder = path.substr(0, separator);
        name = path.substr(separator + 1);
    }
    // Only the part after the last separator is searched, so a dot in a folder name starts no
    // extension. "a.b/c.tar.gz" gives folder "a.b", name "c.tar" and extension ".gz"; ".cfg" gives
    // an empty name and extension ".cfg".
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos) {
        parts.extension = name.substr(dot);
        name = name.substr(0, dot);
    }
    parts.name = name;
    return parts;
}

bool join_path(PathBuffer& out, std::string_view folder, std::string_view name,
               std::string_view extension) {
    // The three parts must not be views of out's own text, which is overwritten before they are
    // copied.
    out.clear();
    bool fits = out.assign(folder);
    if (fits && !folder.empty() && !win::is_separator(folder.back()))
        fits = out.append("/");
    fits = fits && out.append(name) && out.append(extension);
    if (!fits)
        out.clear();
    return fits;
}

bool create_directories(const char* path) {
    std::string_view text = path ? path : "";
    std::string built;
    // The drive, as the C runtime splits it off.
    if (text.size() >= 2 && text[1] == ':') {
        built.append(text.data(), 2);
        text.remove_prefix(2);
    }
    // Only the folder part: up to and including the last separator.
    std::size_t last = text.find_last_of("\\/");
    // For "C:/a/b/f.txt" the drive is already in built and folders is "/a/b/". The loop below then
    // tests "C:/a" and "C:/a/b", and f.txt is never looked at.
    std::string_view folders =
        last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
    std::size_t i = 0;
    if (folders.size() >= 2 && win::is_separator(folders[0]) && win::is_separator(folders[1])) {
        // A network path: the two separators and the server name are its root.
        i = 2;
        // For "//server/share/x/f.txt" this stops after "server", so built starts as "//server"
        // and "//server/share" is the first path tested.
        while (i < folders.size() && !win::is_separator(folders[i]))
            ++i;
        built.append(folders.substr(0, i));
    } else if (!folders.empty() && win::is_separator(folders[0])) {
        built += folders[0];
        i = 1;
    }
    while (i < folders.size()) {
        std::size_t end = i;
        while (end < folders.size() && !win::is_separator(folders[end]))
            ++end;
        std::string_view part = folders.substr(i, end - i);
        i = end + 1;
        // Doubled separators give empty parts, which add nothing to the path.
        if (part.empty())
            continue;
        if (!built.empty() && !win::is_separator(built.back()))
            built += '/';
        built.append(part);
        // Dot parts stay in the path so that later parts resolve through them, but they are not
        // folders to create.
        if (part == "." || part == "..")
            continue;
        // Parents come before children, since CreateDirectoryA makes only one level. An early
        // failure leaves the folders already made in place.
        if (win::GetFileAttributesA(built.c_str()) == win::INVALID_FILE_ATTRIBUTES &&
            !win::CreateDirectoryA(built.c_str(), nullptr))
            return false;
    }
    return true;
}

bool create_directories(const std::string& path) {
    return create_directories(path.c_str());
}

bool remove_directory_tree(const std::string& path) {
    if (path.empty())
        return false;
    std::string folder = path;
    // Dropped so that the search pattern and the final removal do not get a doubled or trailing
    // separator.
    if (win::is_separator(folder.back()))
        folder.pop_back();
    bool all_deleted = true;
    {
        DirectoryScan scan(folder + "/*.*", DirectoryScan::k_folders | DirectoryScan::k_other);
        if (!scan.started())
            return false;
        for (const DirectoryScan::Entry& entry : scan) {
            // Following these entries would recurse into this same folder or climb to its parent.
            if (entry.name == "." || entry.name == "..")
                continue;
            std::string full = entry.full_path();
            if (entry.attributes & DirectoryScan::k_folder) {
                // The result is not needed here: a subfolder that stays keeps this folder
                // non-empty, so RemoveDirectoryA below fails and the answer is still false.
                remove_directory_tree(full);
                continue;
            }
            if (entry.attributes & DirectoryScan::k_read_only) {
                win::DWORD attributes = win::GetFileAttributesA(full.c_str());
                // DeleteFileA refuses read-only files, so that one bit is cleared first and the
                // other attributes are kept.
                win::SetFileAttributesA(full.c_str(), attributes & ~win::FILE_ATTRIBUTE_READONLY);
            }
            // One failure does not stop the scan; the remaining entries are still deleted.
            if (!win::DeleteFileA(full.c_str()))
                all_deleted = false;
        }
    }
    // Reached after the block above has destroyed the scan of this folder.
    return all_deleted && win::RemoveDirectoryA(folder.c_str());
}

std::size_t get_module_path(PathBuffer& out) {
    out.clear();
    win::HMODULE module = win::GetModuleHandleA(nullptr);
    if (!module)
        return 0;
    wchar_t wide[win::MAX_PATH + 1];
    win::DWORD length = win::GetModuleFileNameW(module, wide, win::MAX_PATH + 1);
    // A truncated path returns the full buffer size, MAX_PATH + 1, so this test rejects it along
    // with failure.
    if (length == 0 || length > win::MAX_PATH)
        return 0;
    return narrow_path_(out, wide);
}

std::size_t get_current_folder(PathBuffer& out) {
    out.clear();
    char folder[win::MAX_PATH + 1];
    win::DWORD length = win::GetCurrentDirectoryA(sizeof folder, folder);
    // When the buffer is too small the call returns the size it needs, which exceeds MAX_PATH and
    // is refused before folder is read.
    if (length == 0 || length > win::MAX_PATH || !out.assign(folder))
        return 0;
    return out.length();
}

std::size_t get_temp_folder(PathBuffer& out) {
    out.clear();
    char folder[win::MAX_PATH + 1];
    win::DWORD length = win::GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > win::MAX_PATH || !out.assign(folder))
        return 0;
    return out.length();
}

std::size_t get_special_folder(PathBuffer& out, int folder_id) {
    out.clear();
    wchar_t wide[win::MAX_PATH];
    if (!win::SHGetSpecialFolderPathW(nullptr, wide, folder_id, win::FALSE))
        return 0;
    return narrow_path_(out, wide);
}

std::size_t get_app_data_folder(PathBuffer& out) {
    return get_special_folder(out, win::CSIDL_APPDATA);
}

} // namespace zorva
