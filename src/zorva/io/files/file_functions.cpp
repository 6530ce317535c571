/*
 * Thin path operations over the Windows file calls that turn a null path into false; moving and
 * copying first create the destination's folders.
 */
#include "zorva/io/files/file_functions.h"

#include "zorva/io/paths/paths.h"

#include "platform/fs/files.h"

namespace zorva {

bool file_exists(const char* path) {
    return path && win::GetFileAttributesA(path) != win::INVALID_FILE_ATTRIBUTES;
}

bool delete_file(const char* path) {
    return path && win::DeleteFileA(path);
}

bool move_file_to(const char* from, const char* to) {
    if (!from || !to)
        return false;
    create_directories(to);
    return win::MoveFileA(from, to);
}

bool copy_file_to(const char* from, const char* to, std::uint32_t flags) {
    if (!from || !to)
        return false;
    create_directories(to);
    // The system's last argument means fail if the destination exists, so the bit is inverted:
    // flags 0 passes TRUE.
    return win::CopyFileA(from, to, (flags & 1) ? win::FALSE : win::TRUE);
}

} // namespace zorva
