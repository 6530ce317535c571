// JPEG reading and writing over libjpeg. The reader goes through the image file seam (so through
// the resource archive) with its own data source; the writer writes a plain disk file.
#pragma once

#include "framework/graphics/imagefiles/Image.h"

#include <memory>
#include <string>

namespace ImageLib {

// Opaque 0xAARRGGBB; grey files give equal channels. A file that ends early is closed with an
// end-of-image marker and gives what was decoded. Null on any decoder error.
std::unique_ptr<Image> read_jpeg(const std::string& path);
// Baseline-compatible RGB at the given quality (0 to 100); alpha is dropped.
bool write_jpeg(const std::string& path, const Image& image, int quality);

} // namespace ImageLib
