#include "common/memory_image_png.h"

#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>
#include <cstdio>

namespace lumo_tools {

bool write_memory_image_png(Lumo::MemoryImage& image, const std::string& path) {
    auto out = ImageLib::Image::create(image.get_width(), image.get_height());
    const std::uint32_t* bits = image.GetBits();
    std::copy(bits, bits + image.get_width() * image.get_height(), out->m_bits.get());
    if (!ImageLib::write_png(path, *out)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

} // namespace lumo_tools
