// The file access of the image readers, one small seam shaped like the archive helpers
// (pak_fopen, pak_fread, pak_fseek, pak_fclose) so the readers switch to them in one place.
// Until then it reads disk files through the platform's path resolver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ImageLib {

using ImageFile = std::FILE;

ImageFile* image_fopen(const char* path, const char* mode);
std::size_t image_fread(void* buffer, std::size_t size, std::size_t count, ImageFile* file);
int image_fseek(ImageFile* file, std::int32_t offset, int origin);
int image_fclose(ImageFile* file);

// Closes the file when the scope ends.
struct ImageFileCloser {
    void operator()(ImageFile* file) const {
        if (file)
            image_fclose(file);
    }
};

} // namespace ImageLib
