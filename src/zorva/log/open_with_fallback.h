// Opens the log file and the level file in the first folder where that works: the name's own
// folder, the executable's folder, a folder named after the file in the user's application
// data, temp, then the current folder. Files opened for reading are looked for in the first
// two only. Writing moves an older file of the same path to its ".prev" name first, and falls
// back on numbered names ("x_1.log" ...) in a folder that takes no new file of that name.
#pragma once

#include <cstdint>
#include <string>

namespace zorva {

class File;

// The file must be closed. When opened_path is given it receives the path the file was opened
// under.
bool open_with_fallback(File& file, const char* name, std::uint32_t mode,
                        std::string* opened_path = nullptr);

} // namespace zorva
