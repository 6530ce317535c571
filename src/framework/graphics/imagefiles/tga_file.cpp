/*
 * Reads a 32-bit TGA file into an image in one pass: header, optional id field, then pixel rows.
 * Unsupported formats and files too short for their size are refused before pixel memory is taken.
 * PakFilePtr closes the archive handle on every way out.
 */
#include "framework/graphics/imagefiles/tga_file.h"

#include "framework/graphics/imagefiles/reading.h"

#include <cstdint>
#include <vector>

namespace ImageLib {

namespace {

constexpr std::uint8_t k_true_colour = 2; // uncompressed, no colour map

} // namespace

std::unique_ptr<Image> read_tga(const std::string& path) {
    PakFilePtr file(pak_fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    std::uint8_t id_length = 0, map_type = 0, image_type = 0, map_entry_size = 0, bits = 0,
                 descriptor = 0;
    std::uint16_t map_first = 0, map_length = 0, x_origin = 0, y_origin = 0, width = 0, height = 0;
    // The 18 header bytes are read in file order; fields not used later are read too, to bring the
    // position to the id field.
    if (!read_u8(file.get(), id_length) || !read_u8(file.get(), map_type) ||
        !read_u8(file.get(), image_type) || !read_u16(file.get(), map_first) ||
        !read_u16(file.get(), map_length) || !read_u8(file.get(), map_entry_size) ||
        !read_u16(file.get(), x_origin) || !read_u16(file.get(), y_origin) ||
        !read_u16(file.get(), width) || !read_u16(file.get(), height) ||
        !read_u8(file.get(), bits) || !read_u8(file.get(), descriptor))
        return nullptr;
    if (bits != 32)
        return nullptr;
    // Run-length and colour-mapped files would be read as garbage.
    if (image_type != k_true_colour || map_type != 0)
        return nullptr;
    if (id_length != 0 && pak_fseek(file.get(), id_length, SEEK_CUR) != 0)
        return nullptr;
    // Uncompressed pixels are all in the file: one that cannot hold them is refused before
    // anything is allocated.
    if (!Image::size_allowed(width, height) ||
        bytes_left(file.get()) < std::int64_t{width} * height * 4)
        return nullptr;
    auto image = Image::create_unfilled(width, height);
    if (!image)
        return nullptr;
    std::vector<std::uint8_t> row(std::size_t{width} * 4);
    for (int i = 0; i < height; ++i) {
        const std::size_t got = pak_fread(row.data(), 1, row.size(), file.get());
        // One short row gives up the whole image, so no unfilled pixel gets out.
        if (got < row.size())
            return nullptr;
        // The file's first row is the bottom one: with height 3, i = 0 fills row 2.
        std::uint32_t* out = image->m_bits.get() + std::size_t(height - 1 - i) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &row[x * 4];
            // Bytes 20 40 FF 80 give 0x80FF4020.
            out[x] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                     std::uint32_t{p[3]} << 24;
        }
    }
    return image;
}

} // namespace ImageLib
