// Saving and loading whole object files without losing what is already there. A save writes a
// temporary file beside the target and renames it over the target only when every byte went
// out; a load reads into a fresh object and hands it over only when the whole load succeeded.
// The savers and loaders of player and designer data call these:
//     zorva::io::save_object_file("saves\\profiles.dat", [&](OStream& out) { ... });
//     zorva::io::load_object_file("saves\\profiles.dat", m_profiles, read_profiles);
#pragma once

#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"

#include <functional>
#include <string>
#include <utility>

namespace zorva::io {

// Writes the file (header, then what write puts there) with the exception mask 13, creating
// missing folders. Any failure is logged on "zorva.io", the temporary file is removed and the
// old file stays as it was. True when the new file is in place.
bool save_object_file(const char* path, const std::function<void(OStream&)>& write);

// Opens the file with the mask 13 and lets read take what it needs. Any failure is logged on
// "zorva.io". True when the stream was still good after read.
bool read_object_file(const char* path, const std::function<void(IStream&)>& read);

// Moves a file that could not be read to its end aside, so that no later save writes what was
// read over what the file still holds: to path + suffix the first time, which is never
// replaced, then to suffix + ".1", ".2", ... up to k_numbered_damaged_copies, past which the
// oldest numbered copy gives way. One error line, "<what> <path> is damaged; it is kept as
// <copy>", names both. True when it was moved.
constexpr int k_numbered_damaged_copies = 3;
bool keep_damaged_file(const std::string& path, const char* what, const char* suffix = ".bad");

// Reads into a fresh T, swapped into target only on success; a failed load leaves target as it
// was.
template <class T, class Read>
bool load_object_file(const char* path, T& target, Read&& read) {
    T fresh{};
    if (!read_object_file(path, [&](IStream& stream) { read(stream, fresh); }))
        return false;
    using std::swap;
    swap(target, fresh);
    return true;
}

} // namespace zorva::io
