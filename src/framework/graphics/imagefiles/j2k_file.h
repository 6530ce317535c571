// The JPEG 2000 reader (".j2k", ".jp2") over the codec library "j2k-codec.dll", loaded by the
// application base and bound by name on the first read. Called by get_image.
#pragma once

#include "framework/graphics/imagefiles/Image.h"

#include <memory>
#include <string>

namespace ImageLib {

// Loads "j2k-codec.dll" and keeps its handle (none when loading fails).
void load_j2k_codec();
// Releases the library when loaded; the FreeLibrary result, or 0 when nothing was loaded.
int free_j2k_codec();
// Null when the library is missing, unusable or too old, or the file does not decode; the
// result is opaque.
std::unique_ptr<Image> read_j2k(const std::string& path);

} // namespace ImageLib
