/*
 * Builds a list of candidate folders in order of preference and opens the file in the first that
 * accepts it. open_with_fallback makes the list and try_folder_ does the work for one folder: it
 * sets an older file aside, tries the plain name, then numbered ones. For reading, one folder and
 * the plain name are all that is tried.
 */
#include "zorva/log/open_with_fallback.h"

#include "platform/fs/path_resolver.h"
#include "zorva/io/files/File.h"
#include "zorva/io/files/file_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"

#include <vector>

namespace zorva {

namespace {

// Digits come out lowest first, so each goes in at the front: 36 gives "10" and 101 gives "2t".
// Zero still gives "0".
std::string base36_(int n) {
    static const char k_digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string digits;
    do {
        digits.insert(digits.begin(), k_digits[n % 36]);
        n /= 36;
    } while (n > 0 && digits.size() < 6);
    return digits;
}

bool try_folder_(File& file, const std::string& folder, const PathParts& parts, std::uint32_t mode,
                 std::string* opened_path) {
    std::string stem = folder;
    if (!stem.empty() && !win::is_separator(stem.back()))
        stem += '\\';
    stem.append(parts.name);
    std::string extension(parts.extension);
    std::string path = stem + extension;
    if ((mode & (k_mode_output | k_mode_truncate)) && file_exists(path.c_str())) {
        // For "x.log" this is "x.prev.log". The earlier one is deleted first to free the name, so
        // one older file is kept in each folder.
        std::string previous = stem + ".prev" + extension;
        delete_file(previous.c_str());
        move_file_to(path.c_str(), previous.c_str());
    }
    if (file.open(path.c_str(), mode)) {
        if (opened_path)
            *opened_path = path;
        return true;
    }
    // Numbered names serve new files only; a missing input file must not be replaced by some "x_1"
    // lying beside it.
    if (mode & k_mode_input)
        return false;
    for (int n = 1; n <= 101; ++n) {
        if (n > 1)
            log_info.message("can't create unique file, trying again") << std::endl;
        std::string unique = stem + "_" + base36_(n) + extension;
        if (file.open(unique.c_str(), mode)) {
            if (opened_path)
                *opened_path = unique;
            return true;
        }
    }
    return false;
}

} // namespace

bool open_with_fallback(File& file, const char* name, std::uint32_t mode,
                        std::string* opened_path) {
    if (file.is_open() || !name)
        return false;
    std::string text = name;
    PathParts parts = split_path(text);

    std::vector<std::string> folders;
    if (!parts.folder.empty())
        folders.emplace_back(parts.folder);
    PathBuffer module;
    if (get_module_path(module)) {
        std::size_t separator = module.find_last_of("\\/");
        // Keeps the separator at the end, so try_folder_ adds none.
        if (separator != PathBuffer::npos)
            folders.emplace_back(module.view().substr(0, separator + 1));
    }
    // Only the front entry counts: a name with a folder of its own is not looked for beside the
    // executable.
    if (mode & k_mode_input) {
        // Files to read are looked for beside the program only (or where the name says).
        return !folders.empty() && try_folder_(file, folders.front(), parts, mode, opened_path);
    }
    PathBuffer app_data;
    if (get_app_data_folder(app_data)) {
        PathBuffer own;
        // A folder left from an earlier run serves as well as a new one.
        if (join_path(own, app_data.view(), parts.name, "") && create_directories(own.str() + "/"))
            folders.push_back(own.str());
    }
    PathBuffer temp;
    if (get_temp_folder(temp))
        folders.push_back(temp.str());
    folders.emplace_back(".\\");

    for (const std::string& folder : folders)
        if (try_folder_(file, folder, parts, mode, opened_path))
            return true;
    return false;
}

} // namespace zorva
