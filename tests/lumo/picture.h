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

// Whether two 0xAARRGGBB pixels differ by at most the tolerance in every channel: each blend of
// an opaque pixel may lose a step.
inline bool near_pixel(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -tolerance || d > tolerance)
            return false;
    }
    return true;
}

inline std::uint32_t pixel_at(Lumo::MemoryImage& frame, int x, int y) {
    return frame.GetBits()[y * frame.get_width() + x];
}

// How many pixels of the rectangle are near the colour.
inline int count_near(Lumo::MemoryImage& frame, int x0, int y0, int width, int height,
                      std::uint32_t colour, int tolerance) {
    int count = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            count += near_pixel(pixel_at(frame, x, y), colour, tolerance);
    return count;
}

} // namespace lumo_test
