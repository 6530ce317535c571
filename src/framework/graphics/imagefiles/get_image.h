// The one entry point of the image-file library: picks the reader by the file's extension (or
// tries each when there is none) and merges an alpha companion image. Called by the application
// base's image getter, the image-link loader, the resource manager's loaders and game code.
#pragma once

#include "framework/graphics/imagefiles/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ImageLib {

// The colour given to an image that exists only as an alpha companion. The resource manager
// changes it around a load; it is per thread, so loads on other threads never see the change.
extern thread_local std::uint32_t alpha_only_color;

// Null when no reader decodes the file. With look_for_alpha, "dir/_name.ext" and then "dir/name_"
// with any extension supply an alpha channel from their blue byte.
std::unique_ptr<Image> get_image(const std::string& path, bool look_for_alpha);

} // namespace ImageLib
