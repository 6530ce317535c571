// The benchmarks that start the game application do so over a copy of the repository's data in
// a sandbox, never over the tree itself: the copy, its configuration moved where the game reads
// it, and the program folder made the current directory.
#pragma once

#include <filesystem>

namespace lumo_tools {

void enter_data_copy(const std::filesystem::path& program_folder,
                     const std::filesystem::path& data_folder);

} // namespace lumo_tools
