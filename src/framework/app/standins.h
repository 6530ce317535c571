// Services that other parts of the framework and the platform bring, kept here in their
// smallest form until those parts are in the tree: the archive file helpers, the running
// program's path, folder listing and file deletion.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace Lumo::standin {

// The archive file helpers, here over the C library alone ('\' separates as '/' does).
using PakFile = std::FILE;
PakFile* pak_fopen(const char* path, const char* mode);
std::size_t pak_fread(void* out, std::size_t size, std::size_t count, PakFile* file);
int pak_fseek(PakFile* file, long offset, int origin);
long pak_ftell(PakFile* file);
int pak_fclose(PakFile* file);

// The running program's full path.
std::string module_file_name();
// Names of the files in a folder ("" for the current one) that begin with the prefix and end
// with the suffix, letters compared without case.
std::vector<std::string> list_files(const std::string& folder, const std::string& prefix,
                                    const std::string& suffix);
bool delete_file(const std::string& path);

} // namespace Lumo::standin
