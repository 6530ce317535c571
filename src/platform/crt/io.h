// The C runtime's folder search: _findfirst / _findnext / _findclose over one folder, with the
// Windows wildcard rules. Entries come in a fixed order: "." and ".." first, then by name
// ignoring case. Attributes use the FILE_ATTRIBUTE_* bits of fs/files.h.
#pragma once

#include "platform/core/types.h"

#include <cstdint>
#include <ctime>
#include <string_view>

namespace win {

struct _finddata_t {
    unsigned attrib = 0;
    std::int64_t time_create = 0;
    std::int64_t time_access = 0;
    std::int64_t time_write = 0;
    std::uint32_t size = 0; // low 32 bits
    char name[260] = {};
};

// -1 (errno ENOENT) when the folder cannot be read or nothing matches.
std::intptr_t _findfirst(const char* pattern, _finddata_t* data);
// 0, or -1 with errno ENOENT after the last entry.
int _findnext(std::intptr_t handle, _finddata_t* data);
int _findclose(std::intptr_t handle);

// Windows wildcards, ignoring case: "*" any run, "?" one character (none at the end of the name
// or before a dot), "." a dot or the end of the name, so "*.*" matches every name.
bool match_wildcard(std::string_view pattern, std::string_view name);

} // namespace win
