/*
 * Turns the bytes of an uncompressed 32-bit BMP into a newly allocated icon object. decode_icon
 * reads the header fields through le_, returns null for anything outside the accepted form before
 * it allocates, and then copies the pixels with the top row first.
 */
#include "platform/win32/icon_resources.h"

#include "platform/win32/cursor_object.h"

#include <cstdint>
#include <cstdlib>

namespace win::detail {

namespace {

// Builds the value from the last byte down, whatever the host's byte order: 36 00 00 00 in hex
// gives 54. The caller must make sure that at + size lies within the bytes.
std::uint32_t le_(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

} // namespace

HICON decode_icon(std::string_view bmp) {
    // The file header (14 bytes) and at least the 40-byte information header.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        return nullptr;
    const std::uint32_t pixel_offset = le_(bmp, 10, 4);
    const std::uint32_t header_size = le_(bmp, 14, 4);
    const auto width = static_cast<std::int32_t>(le_(bmp, 18, 4));
    const auto height = static_cast<std::int32_t>(le_(bmp, 22, 4));
    const std::uint32_t planes = le_(bmp, 26, 2);
    const std::uint32_t bits = le_(bmp, 28, 2);
    const std::uint32_t compression = le_(bmp, 30, 4);
    // A negative height means that the rows are stored top first.
    const std::int32_t rows = std::abs(height);
    // BI_RGB, or BI_BITFIELDS with the masks of the same order.
    if (header_size < 40 || planes != 1 || bits != 32 || (compression != 0 && compression != 3) ||
        width <= 0 || width > 256 || rows == 0 || rows > 256)
        return nullptr;
    // At most 256 * 256 * 4 bytes. Pixels of four bytes need no row padding.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4;
    // The offset is checked against the size first, so the unsigned subtraction cannot wrap.
    if (pixel_offset < 14 + header_size || pixel_offset > bmp.size() ||
        bmp.size() - pixel_offset < size)
        return nullptr;
    auto* icon = new HICON__{};
    icon->kind = HICON__::Kind::icon;
    icon->width = width;
    icon->height = rows;
    icon->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (std::int32_t y = 0; y < rows; ++y) {
        // With a height of 32, output row 0 reads stored row 31; with -32 it reads row 0.
        const std::int32_t stored = height > 0 ? rows - 1 - y : y;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t at =
                pixel_offset + (static_cast<std::size_t>(stored) * width + x) * 4;
            // The stored bytes blue, green, red, alpha read as one little-endian word give
            // 0xAARRGGBB.
            icon->pixels[static_cast<std::size_t>(y) * width + x] = le_(bmp, at, 4);
        }
    }
    return icon;
}

} // namespace win::detail
