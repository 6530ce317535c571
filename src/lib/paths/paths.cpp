/*
 * Resolves file names for code that need not know whether a file is packed or loose. The splitting
 * helpers all rest on split_path, so they agree on where the folder part ends and the extension
 * begins. The existence test tries the archive before paying for a disk scan, while the recursive
 * listing walks the disk alone.
 */
#include "lib/paths/paths.h"

#include "framework/services/archive/pak.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::lib {

namespace {

// Where the name (with its extension) begins in the path.
std::size_t name_start_(const std::string& path) {
    // The name is a view into the path's own characters, so the pointer difference is its index:
    // "dir/a.txt" gives 4.
    const PathParts parts = split_path(path);
    return static_cast<std::size_t>(parts.name.data() - path.data());
}

void list_files_into_(const std::string& folder, std::vector<DirectoryScan::Entry>& out) {
    const std::string pattern = folder + "/*.*";
    for (const DirectoryScan::Entry& entry : DirectoryScan(pattern, DirectoryScan::k_other))
        out.push_back(entry);
    // Skipping names that end in a dot keeps "." and ".." from sending the recursion back into
    // this folder or its parent.
    for (const DirectoryScan::Entry& entry : DirectoryScan(pattern, DirectoryScan::k_folders))
        if (!entry.name.empty() && entry.name.back() != '.')
            list_files_into_(entry.full_path(), out);
}

} // namespace

bool p_FileExists(const char* path) {
    return pak_file_exists(path);
}

std::string any_ext_pattern(const std::string& path) {
    return split_path(path).extension.empty() ? path + ".*" : path;
}

bool file_with_any_ext_exists(const std::string& path) {
    ProfileScope scope("file_with_any_ext_exists()");
    if (pak_any_ext_exists(path))
        return true;
    // The first match is enough, so the scan is never walked further.
    DirectoryScan scan(any_ext_pattern(path), DirectoryScan::k_other);
    return scan.begin() != scan.end();
}

std::string directory_of(const std::string& path) {
    return path.substr(0, name_start_(path));
}

std::string file_name(const std::string& path) {
    return path.substr(name_start_(path));
}

std::string file_stem(const std::string& path) {
    return std::string(split_path(path).name);
}

std::string file_extension(const std::string& path) {
    return std::string(split_path(path).extension);
}

std::vector<DirectoryScan::Entry> list_files_recursive(const std::string& folder) {
    // Expects that no archive is registered, because packed files would be absent from the result.
    ZORVA_EXPECT_MSG(GetPakPtr() == nullptr, "GetPakPtr() == NULL");
    std::vector<DirectoryScan::Entry> listing;
    list_files_into_(folder, listing);
    return listing;
}

} // namespace zorva::game::lib
