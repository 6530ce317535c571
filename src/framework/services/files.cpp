#include "framework/services/files.h"

#include "platform/core/codepage.h"
#include "platform/core/filetime.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Until the platform layer's file calls serve the framework, these few go straight to POSIX
// through native_path_: both separators, code page 1251 names as UTF-8 on disk.

namespace Lumo {

namespace {

std::string native_path_(const std::string& path) {
    std::string native = win::cp1251_to_utf8(path);
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

bool stat_entry_(const std::string& path, struct stat& info) {
    return !path.empty() && ::lstat(native_path_(path).c_str(), &info) == 0;
}

bool make_folder_(const std::string& path) {
    return !path.empty() && ::mkdir(native_path_(path).c_str(), 0777) == 0;
}

bool delete_file_(const std::string& path) {
    return ::unlink(native_path_(path).c_str()) == 0;
}

bool remove_folder_(const std::string& path) {
    return ::rmdir(native_path_(path).c_str()) == 0;
}

struct Entry {
    std::string name; // code page 1251
    bool folder = false;
};

// The entries of a folder, "." and ".." left out; false when the folder cannot be read. A link
// counts as a file, so removing a tree never follows one out of it.
bool list_folder_(const std::string& folder, std::vector<Entry>& entries) {
    DIR* dir = ::opendir(native_path_(folder).c_str());
    if (!dir)
        return false;
    while (dirent* item = ::readdir(dir)) {
        std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        Entry entry;
        entry.name = win::utf8_to_cp1251(name);
        struct stat info;
        entry.folder = stat_entry_(folder + entry.name, info) && S_ISDIR(info.st_mode);
        entries.push_back(entry);
    }
    ::closedir(dir);
    return true;
}

} // namespace

bool file_exists(const std::string& path) {
    struct stat info;
    return stat_entry_(path, info);
}

std::int64_t get_file_date(const std::string& path) {
    struct stat info;
    if (!stat_entry_(path, info))
        return 0;
    win::FILETIME written = win::filetime_from_unix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    std::int64_t units = static_cast<std::int64_t>(win::filetime_value(written));
    return (units - static_cast<std::int64_t>(win::FILETIME_UNIX_EPOCH)) / 10000000;
}

void create_folders(const std::string& path) {
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\' || path[i] == '/')
            make_folder_(path.substr(0, i));
    make_folder_(path);
}

bool delete_tree(const std::string& folder) {
    if (folder.size() < 2)
        return false;
    std::string work = folder;
    if (work.back() != '\\' && work.back() != '/')
        work += '\\';
    std::vector<Entry> entries;
    if (!list_folder_(work, entries))
        return false;
    bool all = true;
    for (const Entry& entry : entries) {
        if (entry.folder) {
            if (!delete_tree(work + entry.name))
                all = false;
        } else if (!delete_file_(work + entry.name)) {
            all = false;
        }
    }
    if (!remove_folder_(folder))
        all = false;
    return all;
}

} // namespace Lumo
