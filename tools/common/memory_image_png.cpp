/*
 * Turns 32-bit pixels held in memory into an ImageLib image and passes it to the PNG writer. One
 * function keeps the alpha as it is and prints the outcome; the other forces every copied pixel
 * opaque and leaves reporting to its caller.
 */
#include "common/memory_image_png.h"

#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"
#include "platform/ddraw/desktop.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace lumo_tools {

bool write_memory_image_png(Lumo::MemoryImage& image, const std::string& path) {
    auto out = ImageLib::Image::create(image.get_width(), image.get_height());
    const std::uint32_t* bits = image.GetBits();
    // One run of words is copied, which relies on rows without gaps on both sides.
    std::copy(bits, bits + image.get_width() * image.get_height(), out->m_bits.get());
    if (!ImageLib::write_png(path, *out)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

bool write_frame_png(const std::string& path, const win::PresentedFrame& frame) {
    std::unique_ptr<ImageLib::Image> image = ImageLib::Image::create(frame.width, frame.height);
    if (!image)
        return false;
    // Stopping at the shorter of the two sizes keeps both buffers within bounds.
    for (std::size_t i = 0;
         i < frame.pixels.size() && i < static_cast<std::size_t>(image->pixel_count()); ++i)
        image->m_bits[i] = 0xFF000000u | frame.pixels[i];
    return ImageLib::write_png(path, *image);
}

} // namespace lumo_tools
