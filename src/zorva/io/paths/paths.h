// Path texts and folders: splitting and joining paths, making and removing folder trees, and
// the executable's, current, temporary and special folders. "\" and "/" both separate; paths
// built here put "/" between their parts.
#pragma once

#include "zorva/io/paths/PathBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zorva {

// Ranges into the text given to split_path.
struct PathParts {
    std::string_view folder;    // before the last separator; empty when there is none
    std::string_view name;      // the base name, without the extension
    std::string_view extension; // from the name's last dot, dot included; may be empty
};

PathParts split_path(std::string_view path);
// The folder, a "/" unless the folder is empty or ends in a separator, the name and the
// extension. False, with the buffer emptied, when the path does not fit.
bool join_path(PathBuffer& out, std::string_view folder, std::string_view name,
               std::string_view extension);

// Creates every missing folder of the path's folder part; the file name at the end is not made.
bool create_directories(const char* path);
bool create_directories(const std::string& path);
// Deletes the folder and everything in it, read-only files included. When any file stays,
// the folder stays and the answer is false.
bool remove_directory_tree(const std::string& path);

// Each answers the length of the text put in the buffer; 0 when it is not available.
std::size_t get_module_path(PathBuffer& out);
std::size_t get_current_folder(PathBuffer& out);
// Ends in a separator.
std::size_t get_temp_folder(PathBuffer& out);
// A shell special folder (a CSIDL number); empty when not available.
std::size_t get_special_folder(PathBuffer& out, int folder_id);
std::size_t get_app_data_folder(PathBuffer& out);

} // namespace zorva
