/*
 * Lists a folder by taking a snapshot of it: _findfirst reads, filters and sorts the matching
 * entries at once, and _findnext only steps through that stored list. Files added or removed after
 * _findfirst therefore do not change a running search. The open searches live in one map by
 * handle, and a single lock guards the map, the handle counter and each stored search's position.
 * A search stays in memory until _findclose gets its handle, even after its last entry was handed
 * out.
 */
#include "platform/crt/io.h"

#include "platform/core/codepage.h"
#include "platform/fs/files.h"
#include "platform/fs/path_resolver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace win {

namespace {

struct Search {
    std::vector<_finddata_t> entries;
    std::size_t next = 0;
};

std::mutex g_searches_lock;
std::map<std::intptr_t, std::unique_ptr<Search>> g_searches;
// Handles count up from 1, so they stay clear of the failure value -1, and a closed handle's
// number is not given out again.
std::intptr_t g_next_handle = 1;

// Matches the pattern from p against the name from n, walking both in step. "a?.txt" matches
// "a.txt": the "?" meets the dot and takes nothing, then ".txt" matches itself.
bool match_from_(std::string_view pattern, std::size_t p, std::string_view name, std::size_t n) {
    while (p < pattern.size()) {
        char c = pattern[p];
        if (c == '*') {
            while (p < pattern.size() && pattern[p] == '*')
                ++p;
            if (p == pattern.size())
                return true;
            // The star tries each length, from nothing up to the whole rest of the name. For "*.*"
            // and "README" it succeeds at k = 6, where the "." matches the end of the name and the
            // last star takes the empty rest.
            for (std::size_t k = n; k <= name.size(); ++k)
                if (match_from_(pattern, p, name, k))
                    return true;
            return false;
        }
        if (c == '?') {
            if (n < name.size() && name[n] != '.')
                return match_from_(pattern, p + 1, name, n + 1);
            ++p; // at the end of the name or at a dot it matches nothing
            continue;
        }
        if (c == '.') {
            if (n == name.size()) {
                ++p;
                continue;
            }
            if (name[n] != '.')
                return false;
        } else if (n >= name.size() || fold_name_char(c) != fold_name_char(name[n])) {
            return false;
        }
        ++p;
        ++n;
    }
    // With the pattern used up, characters left in the name mean no match: "a" does not match
    // "ab".
    return n == name.size();
}

std::string folded_(const char* name) {
    std::string out = name;
    for (char& c : out)
        c = fold_name_char(c);
    return out;
}

// Without this rank a name starting with a byte below the dot's, such as "!a", would sort ahead of
// "." and "..".
int order_rank_(const char* name) {
    if (std::strcmp(name, ".") == 0)
        return 0;
    if (std::strcmp(name, "..") == 0)
        return 1;
    return 2;
}

} // namespace

bool match_wildcard(std::string_view pattern, std::string_view name) {
    return match_from_(pattern, 0, name, 0);
}

std::intptr_t _findfirst(const char* pattern, _finddata_t* data) {
    std::string whole = pattern ? pattern : "";
    // "data\*.xml" splits into the folder "data" and the pattern "*.xml"; "\*.xml" keeps the
    // separator as its folder, and a bare "*.xml" searches ".". A null pattern or one ending in a
    // separator leaves no name pattern and fails with ENOENT.
    std::size_t separator = whole.find_last_of("\\/");
    std::string folder =
        separator == std::string::npos ? "." : whole.substr(0, separator == 0 ? 1 : separator);
    std::string name_pattern = separator == std::string::npos ? whole : whole.substr(separator + 1);
    std::string native_folder = resolve_path(folder);
    DIR* dir = name_pattern.empty() ? nullptr : ::opendir(native_folder.c_str());
    if (!dir) {
        errno = ENOENT;
        return -1;
    }
    auto search = std::make_unique<Search>();
    while (dirent* entry = ::readdir(dir)) {
        std::string name = utf8_to_cp1251(entry->d_name);
        // The longest name kept has 259 bytes, which leaves room for the terminating zero that the
        // memcpy below also writes.
        if (name.size() >= sizeof(_finddata_t::name) || !match_wildcard(name_pattern, name))
            continue;
        std::string native = native_folder + "/" + entry->d_name;
        struct stat st;
        // stat follows links; when it fails, as for a link whose target is gone, lstat describes
        // the link itself, so the entry is still listed.
        if (::stat(native.c_str(), &st) != 0 && ::lstat(native.c_str(), &st) != 0)
            continue;
        _finddata_t found;
        found.attrib = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        struct stat link;
        if (::lstat(native.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            found.attrib |= FILE_ATTRIBUTE_REPARSE_POINT;
        if (!(st.st_mode & S_IWUSR))
            found.attrib |= FILE_ATTRIBUTE_READONLY;
        if (name.size() > 1 && name[0] == '.' && name != "..")
            found.attrib |= FILE_ATTRIBUTE_HIDDEN;
        found.time_create = st.st_ctime;
        found.time_access = st.st_atime;
        found.time_write = st.st_mtime;
        // A file of 5 GiB (5368709120 bytes) reports 1073741824 here.
        found.size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size));
        std::memcpy(found.name, name.c_str(), name.size() + 1);
        search->entries.push_back(found);
    }
    ::closedir(dir);
    if (search->entries.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::sort(search->entries.begin(), search->entries.end(),
              [](const _finddata_t& a, const _finddata_t& b) {
                  int ra = order_rank_(a.name), rb = order_rank_(b.name);
                  if (ra != rb)
                      return ra < rb;
                  std::string fa = folded_(a.name), fb = folded_(b.name);
                  // Names that differ only in case fold to the same text; the exact comparison
                  // gives them a fixed order, which neither readdir nor std::sort promises.
                  return fa != fb ? fa < fb : std::strcmp(a.name, b.name) < 0;
              });
    if (data)
        *data = search->entries[0];
    search->next = 1;
    // The lock is taken only when the list is complete, so reading a slow folder does not hold up
    // other searches.
    std::lock_guard<std::mutex> guard(g_searches_lock);
    std::intptr_t handle = g_next_handle++;
    g_searches[handle] = std::move(search);
    return handle;
}

int _findnext(std::intptr_t handle, _finddata_t* data) {
    // Held until the entry is copied, so a _findclose on another thread cannot destroy the search
    // in between.
    std::lock_guard<std::mutex> guard(g_searches_lock);
    auto it = g_searches.find(handle);
    if (it == g_searches.end()) {
        errno = EINVAL;
        return -1;
    }
    Search& search = *it->second;
    if (search.next >= search.entries.size()) {
        errno = ENOENT;
        return -1;
    }
    if (data)
        *data = search.entries[search.next];
    ++search.next;
    return 0;
}

int _findclose(std::intptr_t handle) {
    std::lock_guard<std::mutex> guard(g_searches_lock);
    if (g_searches.erase(handle) == 0) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

} // namespace win
