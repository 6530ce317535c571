/*
 * Looks up paths and makes or removes folders through the platform layer's Windows-style calls.
 * Removing a tree lists a folder in full, deletes its files, calls itself for its subfolders and
 * removes the folder last. Failures come back as false or 0, or are dropped when creating folders;
 * nothing is logged here.
 */
#include "framework/services/files/files.h"

#include "platform/core/filetime.h"
#include "platform/crt/io.h"
#include "platform/fs/files.h"

#include <vector>

namespace Lumo {

namespace {

struct Entry {
    std::string name; // code page 1251
    bool folder = false;
};

// The entries of a folder, "." and ".." left out; false when the folder cannot be read. A link
// counts as a file, so removing a tree never follows one out of it.
bool list_folder_(const std::string& folder, std::vector<Entry>& entries) {
    win::_finddata_t found;
    std::intptr_t search = win::_findfirst((folder + "*.*").c_str(), &found);
    if (search == -1)
        return false;
    do {
        std::string name = found.name;
        if (name == "." || name == "..")
            continue;
        bool folder_entry = (found.attrib & win::FILE_ATTRIBUTE_DIRECTORY) &&
                            !(found.attrib & win::FILE_ATTRIBUTE_REPARSE_POINT);
        entries.push_back({name, folder_entry});
    } while (win::_findnext(search, &found) == 0);
    win::_findclose(search);
    return true;
}

} // namespace

bool file_exists(const std::string& path) {
    return !path.empty() && win::GetFileAttributesA(path.c_str()) != win::INVALID_FILE_ATTRIBUTES;
}

std::int64_t get_file_date(const std::string& path) {
    if (path.empty())
        return 0;
    win::_finddata_t found;
    std::intptr_t search = win::_findfirst(path.c_str(), &found);
    if (search == -1)
        return 0;
    win::_findclose(search);
    return found.time_write;
}

void create_folders(const std::string& path) {
    // Works from the top down, as a folder needs its parent first: "a\b\c" makes "a", then "a\b",
    // then the whole. A leading separator is passed over because the part before it is empty.
    for (std::size_t i = 0; i < path.size(); ++i)
        if ((path[i] == '\\' || path[i] == '/') && i > 0)
            win::CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    if (!path.empty())
        win::CreateDirectoryA(path.c_str(), nullptr);
}

bool delete_tree(const std::string& folder) {
    // Refuses an empty name and a lone separator, which would mean the root; a one-letter relative
    // name is refused too.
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
        } else if (!win::DeleteFileA((work + entry.name).c_str())) {
            all = false;
        }
    }
    // Fails while anything is left inside, so one undeletable file also keeps each folder above
    // it.
    if (!win::RemoveDirectoryA(folder.c_str()))
        all = false;
    return all;
}

} // namespace Lumo
