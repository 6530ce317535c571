/*
 * Opens a data file of the walk, hands the stream to the caller's reader and has the file kept
 * aside when the reader reports damage; a file that is absent counts as success.
 */
#include "minigames/walk/walk_files.h"

#include "framework/services/archive/pak.h"
#include "lumo/resources/PakIFStream.h"
#include "zorva/io/files/safe_files.h"

namespace zorva::walk {

bool read_walk_file(const std::string& path, const char* what,
                    const std::function<bool(io::IStream&)>& read) {
    if (!pak_file_exists(path.c_str()))
        return true;
    lumo::PakIFStream stream(path);
    if (!stream.is_open())
        return true;
    const bool whole = read(stream);
    // Closed before a damaged file is moved aside.
    stream.close();
    if (!whole)
        io::keep_damaged_file(path, what);
    return whole;
}

} // namespace zorva::walk
