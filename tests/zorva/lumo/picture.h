// Writes a drawn frame as a PNG into the test build's pictures folder, for a person to look at.
#pragma once

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/images/MemoryImage.h"

#include <filesystem>
#include <string>

namespace lumo_test {

inline bool write_picture(const std::string& name, Lumo::MemoryImage& frame) {
    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    auto image = ImageLib::Image::create(frame.get_width(), frame.get_height());
    if (!image)
        return false;
    const std::uint32_t* bits = frame.GetBits();
    for (std::int64_t i = 0; i < image->pixel_count(); ++i)
        image->m_bits[static_cast<std::size_t>(i)] = bits[i];
    return ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/" + name, *image);
}

// A chequered image for pictures: squares of the cell size in two colours.
inline void fill_chequer(Lumo::MemoryImage& image, int width, int height, int cell,
                         std::uint32_t first, std::uint32_t second) {
    image.Create(width, height);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = ((x / cell + y / cell) % 2) ? first : second;
    image.bits_changed();
}

} // namespace lumo_test
