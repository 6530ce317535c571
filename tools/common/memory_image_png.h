// The sheet tools' last step: a memory image written as a PNG, saying where it went or why not.
#pragma once

#include <string>

namespace Lumo {
class MemoryImage;
}

namespace win {
struct PresentedFrame;
}

namespace lumo_tools {

// Prints "wrote <path>" or the failure; false when nothing was written.
bool write_memory_image_png(Lumo::MemoryImage& image, const std::string& path);

// The display's presented frame as an opaque image; false when it could not be written.
bool write_frame_png(const std::string& path, const win::PresentedFrame& frame);

} // namespace lumo_tools
