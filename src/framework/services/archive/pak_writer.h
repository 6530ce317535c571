// Builds resource archives: the packer tool writes "main.pak" from a data folder, and tests make
// their archives with the same code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

struct PakWriteEntry {
    std::string name; // relative path as it will be asked for, "\" between folders, cp1251
    std::string data;
    std::uint64_t time = 0; // a FILETIME value
};

// The scrambled archive bytes; false (and an error text) when a name is longer than 255 bytes
// or the data are too large for the format.
bool pak_build_archive(const std::vector<PakWriteEntry>& entries, std::string* out,
                       std::string* error);
// Writes through a temporary file beside the target, renamed over it when complete.
bool pak_write_archive(const std::string& native_path, const std::vector<PakWriteEntry>& entries,
                       std::string* error);
// Every file under the folder (native path), in name order; skips the output file itself.
bool pak_pack_folder(const std::string& native_folder, const std::string& native_output,
                     std::string* error);

} // namespace Lumo
