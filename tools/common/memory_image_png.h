// The sheet tools' last step: a memory image written as a PNG, saying where it went or why not.
#pragma once

#include <string>

namespace Lumo {
class MemoryImage;
}

namespace lumo_tools {

// Prints "wrote <path>" or the failure; false when nothing was written.
bool write_memory_image_png(Lumo::MemoryImage& image, const std::string& path);

} // namespace lumo_tools
