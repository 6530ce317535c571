/*
 * Turns a system path into a native one component by component, asking the disk at each step which
 * spelling exists. An exact name wins; otherwise the folder is listed and names are compared in
 * code page 1251 after case folding. Once a component is not found, the rest is appended as
 * written without further lookups.
 */
#include "platform/fs/path_resolver.h"

#include "platform/core/ascii.h"
#include "platform/core/codepage.h"

#include <dirent.h>
#include <sys/stat.h>

namespace win {

namespace {

// An empty folder means the current one, so relative paths stay relative.
std::string joined_(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The entry of the folder whose name equals the component but for case; the first in byte order
// when several do, so the choice never depends on the order of the listing.
bool find_nocase_(const std::string& folder, std::string_view component, std::string& found) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (dirent* entry = ::readdir(dir)) {
        std::string native = entry->d_name;
        if (!names_equal_nocase(utf8_to_cp1251(native), component))
            continue;
        // With both "Data" and "data" present, "Data" wins, as 'D' sorts before 'd'.
        if (!any || native < found)
            found = native;
        any = true;
    }
    ::closedir(dir);
    return any;
}

} // namespace

char fold_name_char(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
        return ascii_upper(c);
    char32_t ch = cp1251_to_unicode(byte);
    // The Cyrillic capitals lie 0x20 below these letters in Unicode: byte 0xE0 is U+0430 and
    // becomes U+0410, byte 0xC0. The next range lies 0x50 above its capitals.
    if (ch >= 0x0430 && ch <= 0x044F)
        return unicode_to_cp1251(ch - 0x20);
    if (ch >= 0x0450 && ch <= 0x045F)
        return unicode_to_cp1251(ch - 0x50);
    if (ch == 0x0491)
        return unicode_to_cp1251(0x0490);
    return c;
}

bool names_equal_nocase(std::string_view a, std::string_view b) {
    // Code page 1251 has one byte per character, so names of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold_name_char(a[i]) != fold_name_char(b[i]))
            return false;
    return true;
}

std::string resolve_path(std::string_view system_path) {
    if (system_path.empty())
        return {};
    std::string out = is_separator(system_path[0]) ? "/" : "";
    bool matching = true; // false once a folder is missing: nothing below it can exist
    std::size_t i = 0;
    while (i < system_path.size()) {
        if (is_separator(system_path[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < system_path.size() && !is_separator(system_path[end]))
            ++end;
        std::string_view component = system_path.substr(i, end - i);
        i = end;
        std::string candidate = joined_(out, cp1251_to_utf8(component));
        if (matching && component != "." && component != "..") {
            struct stat st;
            // lstat sees a link itself, so a link whose target is missing still counts as an
            // existing name.
            if (::lstat(candidate.c_str(), &st) != 0) {
                std::string found;
                if (find_nocase_(out, component, found))
                    candidate = joined_(out, found);
                else
                    matching = false;
            }
        }
        out = candidate;
    }
    if (out.empty())
        return ".";
    // A trailing separator survives, so "saves\" gives "saves/".
    if (is_separator(system_path.back()) && out.back() != '/')
        out += '/';
    return out;
}

// Works on the text alone. Trailing slashes go first: "a/b/" gives "a", "/a" gives "/", and "/"
// stays itself.
std::string native_parent(const std::string& native_path) {
    std::string path = native_path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace win
