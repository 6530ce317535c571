#include "platform/crt/stdio.h"

#include "platform/fs/disk_path.h"

#include <string>

namespace win {

std::FILE* fopen(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    return std::fopen(disk_path(path).c_str(), mode);
}

} // namespace win
