/*
 * Builds the native path one component at a time, correcting letter case against what is on disk.
 * Each component is first tried as written, and a folder is listed only when that name is missing.
 * A component that no entry matches is kept as written, so a path to a file not yet created still
 * comes out.
 */
#include "platform/fs/disk_path.h"

#include "platform/core/codepage.h"

#include <dirent.h>
#include <sys/stat.h>

namespace win {

namespace {

bool exists_(const std::string& native) {
    struct stat info {};
    return ::stat(native.c_str(), &info) == 0;
}

// Folds only A-Z; the UTF-8 bytes of other letters, Cyrillic among them, must match exactly.
bool equal_nocase_(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

std::string disk_path(std::string_view system_path) {
    std::string text = cp1251_to_utf8(system_path);
    std::string out;
    std::size_t at = 0;
    if (!text.empty() && (text[0] == '/' || text[0] == '\\')) {
        out = "/";
        at = 1;
    }
    while (at <= text.size()) {
        std::size_t end = text.find_first_of("/\\", at);
        if (end == std::string::npos)
            end = text.size();
        std::string component = text.substr(at, end - at);
        at = end + 1;
        // Doubled and trailing separators give empty components, which are dropped.
        if (component.empty())
            continue;
        // An empty result so far means a relative path, whose first component is searched for in
        // the current folder.
        std::string folder = out.empty() ? "." : out;
        std::string candidate = (out.empty() || out.back() == '/' ? out : out + "/") + component;
        if (!exists_(candidate) && component != "." && component != "..") {
            if (DIR* dir = ::opendir(folder.c_str())) {
                while (dirent* entry = ::readdir(dir)) {
                    if (equal_nocase_(entry->d_name, component)) {
                        candidate =
                            (out.empty() || out.back() == '/' ? out : out + "/") + entry->d_name;
                        break;
                    }
                }
                ::closedir(dir);
            }
        }
        out = candidate;
    }
    return out;
}

bool disk_path_exists(std::string_view system_path) {
    return !system_path.empty() && exists_(disk_path(system_path));
}

} // namespace win
