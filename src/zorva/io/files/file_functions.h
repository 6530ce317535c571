// Testing, deleting, moving and copying files by path; failures answer false.
#pragma once

#include <cstdint>

namespace zorva {

// True for a file or a folder.
bool file_exists(const char* path);
bool delete_file(const char* path);
// Creates the destination's folders first.
bool move_file_to(const char* from, const char* to);
// Creates the destination's folders first; an existing destination is replaced only with
// flags bit 1.
bool copy_file_to(const char* from, const char* to, std::uint32_t flags);

} // namespace zorva
