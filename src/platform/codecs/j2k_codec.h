// The "j2k-codec.dll" module: a JPEG 2000 decoder over OpenJPEG, bound by name at run time
// through the module registry, where it is built in. The image-file library's JPEG 2000 reader is
// its one caller.
#pragma once

#include "platform/core/module.h"

#include <cstdint>
#include <vector>

namespace win {

// The stream a caller hands to _J2K_OpenCustom@8, in this order.
struct J2K_Callbacks {
    int (*seek)(void* stream, std::int32_t offset);                       // absolute; 0 = success
    std::int32_t (*read)(void* buffer, std::int32_t count, void* stream); // bytes read
    void (*close)(void* stream);
};

using J2K_getVersion = std::int32_t (*)();
using J2K_OpenCustom = void* (*)(void* stream, const J2K_Callbacks* callbacks);
using J2K_OpenFile = void* (*)(const char* path);
using J2K_Close = void (*)(void* image);
// Results are 0 on success.
using J2K_GetInfo = std::int32_t (*)(void* image, std::int32_t* width, std::int32_t* height,
                                     std::int32_t* components);
using J2K_GetResolutionDimensions = std::int32_t (*)(void* image, std::int32_t level,
                                                     std::int32_t* width, std::int32_t* height);
// Decodes into *buffer (of *size bytes, rows *pitch bytes apart) as 0xAARRGGBB words for the
// option "bpp=4"; "rl=N" picks the resolution level.
using J2K_Decode = std::int32_t (*)(void* image, std::uint8_t** buffer, std::int32_t* size,
                                    const char* options, std::int32_t* pitch);
using J2K_getLastError = std::int32_t (*)();
using J2K_getErrorStr = const char* (*)(std::int32_t code);

// The version this module reports.
constexpr std::int32_t k_j2k_codec_version = 0x120000;

// The nine entry points under their decorated names; the module registry adds them as
// "j2k-codec.dll".
std::vector<ModuleSymbol> j2k_codec_symbols();

} // namespace win
