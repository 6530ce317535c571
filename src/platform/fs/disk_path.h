// Interim disk access for the archive layer, until the platform's shared path resolver and file
// calls are in: a system path ("Data\x.png", cp1251) to the native path that names it here.
#pragma once

#include <string>
#include <string_view>

namespace win {

// "\" and "/" both separate; a component missing under its exact name is matched ignoring case;
// names become UTF-8.
std::string disk_path(std::string_view system_path);
// A file or folder exists at the path.
bool disk_path_exists(std::string_view system_path);

} // namespace win
