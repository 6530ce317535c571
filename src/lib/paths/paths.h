// Game files are named by paths relative to the executable's folder, often without extension,
// and may lie in the resource archive or on disk: the path splitting helpers and the existence
// tests, the archive asked first, then the disk.
#pragma once

#include "zorva/io/files/DirectoryScan.h"

#include <string>
#include <vector>

namespace zorva::game::lib {

// The archive's file test when one is registered (it asks the disk for names it lacks), else
// the disk's.
bool p_FileExists(const char* path);
// True when the archive has a name beginning with the path, or a file on disk matches it: the
// path as it is when its name has an extension, else the path with any extension.
bool file_with_any_ext_exists(const std::string& path);
// The disk search pattern of file_with_any_ext_exists: the path itself when its name has an
// extension, else the path with ".*" appended.
std::string any_ext_pattern(const std::string& path);

// "/" and "\" both separate; a dot in a folder name is no extension.
// The folder part with its trailing separator; empty for a bare name.
std::string directory_of(const std::string& path);
// The name with its extension.
std::string file_name(const std::string& path);
// The name without its extension.
std::string file_stem(const std::string& path);
// From the name's last dot, the dot included; empty when the name has none.
std::string file_extension(const std::string& path);

// The disk's files under the folder: its own files first, then each subfolder's listing in the
// order the folders are found. The archive is not listed.
std::vector<DirectoryScan::Entry> list_files_recursive(const std::string& folder);

} // namespace zorva::game::lib
