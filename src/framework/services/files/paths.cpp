/*
 * Splits, trims and joins path strings; only the current-folder query asks the system, and nothing
 * checks that a path exists. A full path is a relative one resolved against the current folder.
 * Resolving consumes the leading components of the path one by one, folding the base for each
 * "..", then joins drive, base and the rest. Both separators are accepted throughout.
 */
#include "framework/services/files/paths.h"

#include "platform/fs/folders.h"
#include "platform/fs/path_resolver.h"

namespace Lumo {

namespace {

std::size_t last_separator_(const std::string& path) {
    return path.find_last_of("\\/");
}

bool has_drive_(const std::string& path) {
    return path.size() >= 2 && path[1] == ':';
}

// Removes B's last component (B ends with a separator); ".." stays and gains another "..".
void fold_parent_(std::string& base, char separator) {
    if (base.empty()) {
        base = std::string("..") + separator;
        return;
    }
    std::size_t end = base.size() - 1; // the final separator
    // Steps back to the start of the last component: in "\a\b\" it stops at 3, and erasing from
    // there leaves "\a\".
    std::size_t start = end;
    while (start > 0 && !win::is_separator(base[start - 1]))
        --start;
    if (start == end)
        return; // the root, or a run of separators: nothing above to fold into
    if (base.compare(start, end - start, "..") == 0)
        base += std::string("..") + separator;
    else
        base.erase(start);
}

} // namespace

std::string get_current_dir() {
    // Asked for its size first, so that no folder is too long.
    win::DWORD needed = win::GetCurrentDirectoryA(0, nullptr);
    if (needed == 0)
        return std::string();
    // The size asked for counts the final zero and the length does not: "C:\ab" needs 6 and
    // returns 5. If the folder grew longer between the calls, the result is empty.
    std::string current(needed, '\0');
    win::DWORD length = win::GetCurrentDirectoryA(needed, current.data());
    current.resize(length < needed ? length : 0);
    return current;
}

std::string get_full_path(const std::string& path) {
    return resolve_path(path, get_current_dir());
}

std::string resolve_path(const std::string& path, const std::string& base_folder) {
    if (has_drive_(path))
        return path;
    std::string rest = path;
    std::string base = base_folder;
    char separator = '/';
    if (rest.find('\\') != std::string::npos || base.find('\\') != std::string::npos)
        separator = '\\';

    std::string drive;
    // The drive is set aside so that folding can never remove it.
    if (has_drive_(base)) {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !win::is_separator(base.back()))
        base += separator;

    // Only leading components are handled: "..\..\x.txt" on "C:\a\b" gives "C:\x.txt". The first
    // ordinary name ends the loop, so a ".." after it stays as written, as does a last component
    // with no separator behind it.
    while (!rest.empty()) {
        std::size_t end = rest.find_first_of("\\/");
        if (end == std::string::npos)
            break;
        std::string component = rest.substr(0, end);
        rest.erase(0, end + 1);
        if (component == "..") {
            fold_parent_(base, separator);
        } else if (component.empty()) {
            // An empty component, as a leading separator gives, restarts at the root of the base's
            // drive: "\b" on "C:\x" becomes "C:\b".
            base = std::string(1, separator);
            break;
        } else if (component != ".") {
            base += component + separator;
            break;
        }
    }

    // One backslash in either input makes every separator a backslash; otherwise all are slashes.
    std::string result = drive + base + rest;
    char other = separator == '\\' ? '/' : '\\';
    for (char& c : result)
        if (c == other)
            c = separator;
    return result;
}

std::string get_file_name(const std::string& path, bool strip_extension) {
    std::size_t separator = last_separator_(path);
    std::size_t first = separator == std::string::npos ? 0 : separator + 1;
    if (strip_extension) {
        std::size_t point = path.rfind('.');
        // A point before the file name belongs to a folder, so "a.b\c" gives "c"; "x.tar.gz" loses
        // only ".gz".
        if (point != std::string::npos && point >= first)
            return path.substr(first, point - first);
    }
    return path.substr(first);
}

std::string get_file_dir(const std::string& path, bool keep_separator) {
    std::size_t separator = last_separator_(path);
    if (separator == std::string::npos)
        return std::string();
    return path.substr(0, keep_separator ? separator + 1 : separator);
}

std::string remove_trailing_slash(const std::string& path) {
    // Takes off one separator only, so "\" becomes empty and "C:\" becomes "C:".
    if (!path.empty() && win::is_separator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string remove_extension(const std::string& path) {
    std::size_t point = path.rfind('.');
    std::size_t separator = last_separator_(path);
    if (point != std::string::npos && (separator == std::string::npos || point > separator))
        return path.substr(0, point);
    return path;
}

} // namespace Lumo
