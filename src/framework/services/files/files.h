// File and folder operations on paths as the system writes them.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo {

bool file_exists(const std::string& path);
// The last-write time in whole seconds since 1970-01-01; 0 when there is no such entry.
std::int64_t get_file_date(const std::string& path);
// Creates every folder along the path and the path itself; failures are ignored.
void create_folders(const std::string& path);
// Removes the folder and everything in it, going on past failures; true when all went.
bool delete_tree(const std::string& folder);

} // namespace Lumo
