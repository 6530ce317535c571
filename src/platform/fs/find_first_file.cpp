#include "platform/fs/find_first_file.h"

#include "platform/core/codepage.h"
#include "platform/core/last_error.h"
#include "platform/fs/disk_path.h"
#include "platform/sys/kernel_object.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace win {

namespace {

constexpr DWORD attribute_directory_ = 0x10;
constexpr DWORD attribute_archive_ = 0x20;

char fold_(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*" any run, "?" one character, a "." at the pattern's end of the name matching nothing.
bool matches_(const char* pattern, const char* name) {
    if (*pattern == '\0')
        return *name == '\0';
    if (*pattern == '*') {
        for (const char* at = name;; ++at) {
            if (matches_(pattern + 1, at))
                return true;
            if (*at == '\0')
                return false;
        }
    }
    if (*pattern == '.' && *name == '\0')
        return matches_(pattern + 1, name);
    if (*name == '\0')
        return false;
    if (*pattern == '?' || fold_(*pattern) == fold_(*name))
        return matches_(pattern + 1, name + 1);
    return false;
}

struct Entry {
    std::string name; // cp1251
    DWORD attributes = 0;
    DWORD size = 0;
    FILETIME time;
};

struct Search : KernelObject {
    std::vector<Entry> entries;
    std::size_t next = 0;
};

void fill_(const Entry& entry, WIN32_FIND_DATAA* data) {
    data->dwFileAttributes = entry.attributes;
    data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = entry.time;
    data->nFileSizeHigh = 0;
    data->nFileSizeLow = entry.size;
    std::size_t length = std::min(entry.name.size(), sizeof data->cFileName - 1);
    std::memcpy(data->cFileName, entry.name.data(), length);
    data->cFileName[length] = '\0';
    data->cAlternateFileName[0] = '\0';
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    std::string text = pattern ? pattern : "";
    std::size_t cut = text.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? "." : text.substr(0, cut + 1);
    std::string name_pattern = cut == std::string::npos ? text : text.substr(cut + 1);
    std::string native = disk_path(folder);
    if (native.empty())
        native = cut == 0 ? "/" : ".";
    auto search = std::make_unique<Search>();
    if (DIR* dir = ::opendir(native.c_str())) {
        while (dirent* item = ::readdir(dir)) {
            std::string name = utf8_to_cp1251(item->d_name);
            if (!matches_(name_pattern.c_str(), name.c_str()))
                continue;
            struct stat info {};
            if (::stat((native + "/" + item->d_name).c_str(), &info) != 0)
                continue;
            Entry entry;
            entry.name = name;
            entry.attributes = S_ISDIR(info.st_mode) ? attribute_directory_ : attribute_archive_;
            entry.size = static_cast<DWORD>(info.st_size);
            entry.time = filetime_from_unix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
            search->entries.push_back(entry);
        }
        ::closedir(dir);
    }
    std::sort(search->entries.begin(), search->entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    if (search->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    fill_(search->entries[0], data);
    search->next = 1;
    return make_handle(search.release());
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
    auto* search = dynamic_cast<Search*>(object_of(handle));
    if (!search)
        return FALSE;
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    fill_(search->entries[search->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    if (!dynamic_cast<Search*>(object_of(handle)))
        return FALSE;
    return CloseHandle(handle);
}

} // namespace win
