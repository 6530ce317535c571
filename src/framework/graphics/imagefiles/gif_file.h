// The GIF reader: the first image of a GIF87a or GIF89a file, with its own LZW decoder and the
// graphic-control transparency. Called by get_image.
#pragma once

#include "framework/graphics/imagefiles/Image.h"

#include <cstdint>
#include <memory>
#include <string>

struct PakFileHandle;

namespace ImageLib {

// Null when the file cannot be opened, is no GIF, holds no image or an empty or too large one.
// Data that end early leave the remaining pixels 0; indices past the colour table are opaque
// black.
std::unique_ptr<Image> read_gif(const std::string& path);
// Reads one data sub-block into the 256-byte buffer and returns its length (0 also when the
// length byte cannot be read).
int gif_read_block(PakFileHandle* file, std::uint8_t* buffer);

} // namespace ImageLib
