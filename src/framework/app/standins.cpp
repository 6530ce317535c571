/*
 * Passes archive file calls straight to the C library, so results and errors are those of stdio;
 * only opening differs, by resolving the path first.
 */
#include "framework/app/standins.h"

#include "platform/fs/path_resolver.h"

#include <string>

namespace Lumo::standin {

PakFile* pak_fopen(const char* path, const char* mode) {
    // A null path is treated as an empty one.
    return std::fopen(win::resolve_path(path ? path : "").c_str(), mode);
}
std::size_t pak_fread(void* out, std::size_t size, std::size_t count, PakFile* file) {
    return std::fread(out, size, count, file);
}
int pak_fseek(PakFile* file, long offset, int origin) {
    return std::fseek(file, offset, origin);
}
long pak_ftell(PakFile* file) {
    return std::ftell(file);
}
int pak_fclose(PakFile* file) {
    return std::fclose(file);
}

} // namespace Lumo::standin
