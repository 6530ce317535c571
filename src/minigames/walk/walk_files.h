// The reading side of the walk's data files ("obstacles.dat", "enemies.dat"): through the
// resource archive first, then the disk, with the damage rule both files share.
#pragma once

#include <functional>
#include <string>

namespace zorva::io {
class IStream;
}

namespace zorva::walk {

// A file that does not exist, or that cannot be opened, is left alone: true, and read is not
// called. read answers whether the whole file was read; when it was not, the file is moved
// aside (the log line names it with `what`) so that no later save writes over what it still
// holds, and the answer is false.
bool read_walk_file(const std::string& path, const char* what,
                    const std::function<bool(io::IStream&)>& read);

} // namespace zorva::walk
