/*
 * Forwards file access to C stdio, resolving the path first when opening.
 */
#include "framework/graphics/imagefiles/image_file.h"

#include "platform/fs/path_resolver.h"

#include <string>

namespace ImageLib {

ImageFile* image_fopen(const char* path, const char* mode) {
    // Null and empty paths fail like a missing file, before the resolver or std::string sees them.
    if (!path || !*path)
        return nullptr;
    const std::string native = win::resolve_path(path);
    return std::fopen(native.c_str(), mode);
}

std::size_t image_fread(void* buffer, std::size_t size, std::size_t count, ImageFile* file) {
    return std::fread(buffer, size, count, file);
}

// Returns 0 on success, as fseek does.
int image_fseek(ImageFile* file, std::int32_t offset, int origin) {
    return std::fseek(file, offset, origin);
}

int image_fclose(ImageFile* file) {
    return std::fclose(file);
}

} // namespace ImageLib
