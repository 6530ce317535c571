// PNG reading and writing over libpng. The reader goes through the image file seam (so through
// the resource archive); the writer writes a plain disk file, for screenshots and image dumps.
#pragma once

#include "framework/graphics/imagefiles/Image.h"

#include <memory>
#include <string>

namespace ImageLib {

// Any depth, colour type or interlace, as 8-bit 0xAARRGGBB; null on any decoder error.
std::unique_ptr<Image> read_png(const std::string& path);
// 8-bit RGBA, not interlaced, written through the platform's files; false when the file cannot
// be made, a write fails (a full disk) or the encoder fails (a partly written file stays).
bool write_png(const std::string& path, const Image& image);

} // namespace ImageLib
