// What the image readers share: archive file handles closed by their owner, little-endian header
// fields, and turning a decoder's pixels into an image.
#pragma once

#include "framework/graphics/imagefiles/Image.h"
#include "framework/services/archive/pak.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace ImageLib {

struct PakFileCloser {
    void operator()(PakFileHandle* file) const {
        if (file)
            pak_fclose(file);
    }
};

using PakFilePtr = std::unique_ptr<PakFileHandle, PakFileCloser>;

inline bool read_u8(PakFileHandle* file, std::uint8_t& value) {
    return pak_fread(&value, 1, 1, file) == 1;
}

inline bool read_u16(PakFileHandle* file, std::uint16_t& value) {
    std::uint8_t bytes[2];
    if (pak_fread(bytes, 1, 2, file) != 2)
        return false;
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

// The bytes from the read position to the end of the file; -1 when the file cannot say.
inline std::int64_t bytes_left(PakFileHandle* file) {
    const std::int32_t here = pak_ftell(file);
    if (here < 0 || pak_fseek(file, 0, SEEK_END) != 0)
        return -1;
    const std::int32_t end = pak_ftell(file);
    if (pak_fseek(file, here, SEEK_SET) != 0 || end < here)
        return -1;
    return std::int64_t{end} - here;
}

// Opens the file through the archive and lets the decoder make the pixels (new[]-allocated,
// width x height words); null when the file is missing or the decoder fails.
using PixelDecoder = std::uint32_t* (*)(PakFileHandle* file, std::int32_t& width,
                                        std::int32_t& height);
inline std::unique_ptr<Image> read_decoded_image(const std::string& path, PixelDecoder decode) {
    PakFilePtr file(pak_fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    std::int32_t width = 0, height = 0;
    std::uint32_t* pixels = decode(file.get(), width, height);
    if (!pixels)
        return nullptr;
    auto image = std::make_unique<Image>();
    image->m_width = width;
    image->m_height = height;
    image->m_bits.reset(pixels);
    return image;
}

} // namespace ImageLib
