#include "framework/graphics/imagefiles/Image.h"

#include <new>

namespace ImageLib {

std::unique_ptr<Image> Image::create(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > k_max_pixels || height > k_max_pixels ||
        width * height > k_max_pixels)
        return nullptr;
    std::unique_ptr<std::uint32_t[]> bits(
        new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width * height)]());
    if (!bits)
        return nullptr;
    auto image = std::make_unique<Image>();
    image->m_width = static_cast<std::int32_t>(width);
    image->m_height = static_cast<std::int32_t>(height);
    image->m_bits = std::move(bits);
    return image;
}

} // namespace ImageLib
