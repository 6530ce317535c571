// The archive file helpers in their smallest form, over the C library and the platform's path
// resolver, kept here until the resource archive layer is in the tree.
#pragma once

#include <cstdio>

namespace Lumo::standin {

using PakFile = std::FILE;
PakFile* pak_fopen(const char* path, const char* mode);
std::size_t pak_fread(void* out, std::size_t size, std::size_t count, PakFile* file);
int pak_fseek(PakFile* file, long offset, int origin);
long pak_ftell(PakFile* file);
int pak_fclose(PakFile* file);

} // namespace Lumo::standin
