// A decoded image file: width, height and the pixels as 0xAARRGGBB words, top row first, no gaps.
// Every reader of the image-file library returns one for the caller to own.
#pragma once

#include <cstdint>
#include <memory>

namespace ImageLib {

class Image {
public:
    // Readers refuse larger images: sizes come from untrusted headers.
    static constexpr std::int64_t k_max_pixels = std::int64_t{16384} * 16384;

    Image() = default;
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // An image of that size with every pixel 0; null for an empty size, one past the cap, or
    // when the memory cannot be had.
    static std::unique_ptr<Image> create(std::int64_t width, std::int64_t height);
    // The same with the pixels left unset, for a decoder that writes every one of them.
    static std::unique_ptr<Image> create_unfilled(std::int64_t width, std::int64_t height);
    // Whether an image of that size may be made at all.
    static bool size_allowed(std::int64_t width, std::int64_t height);

    std::int64_t pixel_count() const { return std::int64_t{m_width} * m_height; }

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::unique_ptr<std::uint32_t[]> m_bits; // m_width · m_height pixels
};

} // namespace ImageLib
