// The TGA reader: uncompressed 32-bit true-colour files, stored bottom-up. Called by get_image.
#pragma once

#include "framework/graphics/imagefiles/Image.h"

#include <memory>
#include <string>

namespace ImageLib {

// Null when the file cannot be opened, is not uncompressed 32-bit true colour, or is too large.
// Pixels a short file leaves unread stay 0.
std::unique_ptr<Image> read_tga(const std::string& path);

} // namespace ImageLib
