// Existence tests of game files named without extension: the resource archive is asked first,
// then the disk.
#pragma once

#include <string>

namespace zorva::game::lib {

// True when the archive has a name beginning with the path, or a file on disk matches it: the
// path as it is when its name has an extension, else the path with any extension.
bool file_with_any_ext_exists(const std::string& path);

} // namespace zorva::game::lib
