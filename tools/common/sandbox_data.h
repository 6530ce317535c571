// The benchmarks that start the game application do so over a copy of the repository's data in
// a sandbox, never over the tree itself: the copy, its configuration moved where the game reads
// it, and the program folder made the current directory; and the display path that configuration
// names for a first start.
#pragma once

#include <filesystem>

namespace lumo_tools {

void enter_data_copy(const std::filesystem::path& program_folder,
                     const std::filesystem::path& data_folder);

// The configuration file's default for 3-D acceleration set; false when the file holds no such
// setting or cannot be written.
bool set_acceleration_3d(const std::filesystem::path& config_file, bool on);

} // namespace lumo_tools
