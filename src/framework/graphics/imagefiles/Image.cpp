/*
 * Creates pixel images through one shared path: the size is checked, the pixels are allocated, and
 * only then is an Image built to own them, so a non-null result has a buffer matching its
 * dimensions.
 */
#include "framework/graphics/imagefiles/Image.h"

#include <new>

namespace ImageLib {

namespace {

std::unique_ptr<Image> make_(std::int64_t width, std::int64_t height, bool zeroed) {
    if (!Image::size_allowed(width, height))
        return nullptr;
    const auto count = static_cast<std::size_t>(width * height);
    // The trailing () zeroes the array; nothrow turns a failed pixel allocation into null.
    std::unique_ptr<std::uint32_t[]> bits(zeroed ? new (std::nothrow) std::uint32_t[count]()
                                                 : new (std::nothrow) std::uint32_t[count]);
    if (!bits)
        return nullptr;
    auto image = std::make_unique<Image>();
    image->m_width = static_cast<std::int32_t>(width);
    image->m_height = static_cast<std::int32_t>(height);
    image->m_bits = std::move(bits);
    return image;
}

} // namespace

bool Image::size_allowed(std::int64_t width, std::int64_t height) {
    // Each side is capped before multiplying, so the product is at most 2^56 and cannot overflow
    // 64 bits.
    return width > 0 && height > 0 && width <= k_max_pixels && height <= k_max_pixels &&
           width * height <= k_max_pixels;
}

std::unique_ptr<Image> Image::create(std::int64_t width, std::int64_t height) {
    return make_(width, height, true);
}

std::unique_ptr<Image> Image::create_unfilled(std::int64_t width, std::int64_t height) {
    return make_(width, height, false);
}

} // namespace ImageLib
