// The C runtime's file open as the system calls it: a Windows path ("data\x.xml", cp1251)
// reaching the file it names on this disk. Reading and writing then use the standard stdio calls
// on the returned stream.
#pragma once

#include <cstdio>

namespace win {

// Null (errno set) when the file cannot be opened in this mode. Read-only text modes ("r", "rt")
// read CR LF as LF and stop at Ctrl-Z; positions are those of the file's bytes.
std::FILE* fopen(const char* path, const char* mode);

} // namespace win
