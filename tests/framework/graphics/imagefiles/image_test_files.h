// Test-side makers of image files: raw bytes, TGA files, GIF files with our own LZW encoder, PNG
// files of computed pixels, and the fixtures' raw RGBA pixels.
#pragma once

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "support/bytes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumo_test {

inline void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TgaHeader {
    std::uint8_t id_length = 0;
    std::uint8_t map_type = 0;
    std::uint8_t image_type = 2;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t bits = 32;
};

// The header, the ID field, then the pixels as little-endian words, as given (bottom row first).
inline Bytes make_tga(const TgaHeader& header, const std::vector<std::uint32_t>& stored) {
    Bytes bytes = {header.id_length, header.map_type, header.image_type};
    put16(bytes, 0);
    put16(bytes, 0);
    bytes.push_back(0);
    put16(bytes, 0);
    put16(bytes, 0);
    put16(bytes, header.width);
    put16(bytes, header.height);
    bytes.push_back(header.bits);
    bytes.push_back(0);
    for (int i = 0; i < header.id_length; ++i)
        bytes.push_back(std::uint8_t('I'));
    for (std::uint32_t word : stored)
        put32(bytes, word);
    return bytes;
}

// Codes as a GIF decoder of the common kind expects them, least significant bit first.
class LzwEncoder {
public:
    explicit LzwEncoder(int min_size, bool clear_when_full = true)
        : m_min(min_size), m_clear(1 << min_size), m_clear_when_full(clear_when_full) {
        reset_();
    }

    // Encodes the indices; returns the packed bytes (without sub-block framing).
    Bytes encode(const std::vector<std::uint8_t>& indices) {
        emit_(m_clear);
        if (!indices.empty()) {
            int current = indices[0];
            m_pixels_done = 0;
            int current_length = 1;
            for (std::size_t i = 1; i < indices.size(); ++i) {
                const int k = indices[i];
                const long key = long(current) << 8 | k;
                auto found = m_dict.find(key);
                if (found != m_dict.end()) {
                    current = found->second;
                    ++current_length;
                    continue;
                }
                // After a clear code the new table starts empty.
                if (!emit_code_(current, current_length) && m_encoder_next < 4096)
                    m_dict[key] = m_encoder_next++;
                current = k;
                current_length = 1;
            }
            emit_code_(current, current_length);
        }
        emit_(m_clear + 1);
        if (m_bit_count > 0)
            m_out.push_back(std::uint8_t(m_accumulator));
        return m_out;
    }

    int max_width_seen() const { return m_max_width; }
    // Without clear codes: the pixels covered before the table filled.
    long pixels_before_full() const { return m_pixels_before_full; }

private:
    void reset_() {
        m_dict.clear();
        m_width = m_min + 1;
        m_encoder_next = m_clear + 2;
        m_decoder_next = m_clear + 2;
        m_first = true;
    }

    void emit_(int code) {
        m_accumulator |= std::uint32_t(code) << m_bit_count;
        m_bit_count += m_width;
        while (m_bit_count >= 8) {
            m_out.push_back(std::uint8_t(m_accumulator));
            m_accumulator >>= 8;
            m_bit_count -= 8;
        }
        if (m_width > m_max_width)
            m_max_width = m_width;
    }

    // True when the table filled and a clear code followed.
    bool emit_code_(int code, int length) {
        if (m_decoder_next >= 4096 && m_pixels_before_full < 0)
            m_pixels_before_full = m_pixels_done;
        emit_(code);
        m_pixels_done += length;
        // Mirror the decoder: it adds one entry for every code after the first.
        if (m_first) {
            m_first = false;
        } else if (m_decoder_next < 4096) {
            ++m_decoder_next;
            if ((m_decoder_next & ((1 << m_width) - 1)) == 0 && m_decoder_next < 4096)
                ++m_width;
        }
        if (m_decoder_next >= 4096 && m_clear_when_full) {
            emit_(m_clear);
            reset_();
            return true;
        }
        return false;
    }

    int m_min;
    int m_clear;
    bool m_clear_when_full;
    std::map<long, int> m_dict;
    int m_width = 0;
    int m_encoder_next = 0;
    int m_decoder_next = 0;
    bool m_first = true;
    Bytes m_out;
    std::uint32_t m_accumulator = 0;
    int m_bit_count = 0;
    int m_max_width = 0;
    long m_pixels_done = 0;
    long m_pixels_before_full = -1;
};

struct GifLayout {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> global_table; // 0xRRGGBB; empty: none
    std::vector<std::uint32_t> local_table;  // empty: none
    int transparent = -1;                    // graphic control index; -1: no extension
    bool transparency_flag = true;
    bool interlaced = false;
    int min_code_size = 8;
};

inline GifLayout gif_layout(int width, int height, std::vector<std::uint32_t> global_table) {
    GifLayout layout;
    layout.width = width;
    layout.height = height;
    layout.global_table = std::move(global_table);
    return layout;
}

inline void put_table(Bytes& bytes, const std::vector<std::uint32_t>& table) {
    for (std::uint32_t c : table) {
        bytes.push_back(std::uint8_t(c >> 16));
        bytes.push_back(std::uint8_t(c >> 8));
        bytes.push_back(std::uint8_t(c));
    }
}

// log2 of a table size of 2, 4, ... 256 entries, less one: the GIF size field.
inline int table_bits(std::size_t entries) {
    int n = 0;
    while ((std::size_t{2} << n) < entries)
        ++n;
    return n;
}

inline void put_blocks(Bytes& bytes, const Bytes& data) {
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        bytes.push_back(std::uint8_t(n));
        bytes.insert(bytes.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    bytes.push_back(0);
}

inline Bytes make_gif(const GifLayout& layout, const Bytes& lzw_data) {
    Bytes bytes = {'G', 'I', 'F', '8', '9', 'a'};
    put16(bytes, unsigned(layout.width));
    put16(bytes, unsigned(layout.height));
    bytes.push_back(layout.global_table.empty()
                        ? 0
                        : std::uint8_t(0x80 | table_bits(layout.global_table.size())));
    bytes.push_back(0);
    bytes.push_back(0);
    put_table(bytes, layout.global_table);
    // A comment first: other extensions are skipped.
    bytes.insert(bytes.end(), {0x21, 0xFE, 3, 'h', 'i', '!', 0});
    if (layout.transparent >= 0)
        bytes.insert(bytes.end(), {0x21, 0xF9, 4, std::uint8_t(layout.transparency_flag ? 1 : 0), 0,
                                   0, std::uint8_t(layout.transparent), 0});
    bytes.push_back(0x2C);
    put16(bytes, 0);
    put16(bytes, 0);
    put16(bytes, unsigned(layout.width));
    put16(bytes, unsigned(layout.height));
    std::uint8_t flags = layout.interlaced ? 0x40 : 0;
    if (!layout.local_table.empty())
        flags |= std::uint8_t(0x80 | table_bits(layout.local_table.size()));
    bytes.push_back(flags);
    put_table(bytes, layout.local_table);
    bytes.push_back(std::uint8_t(layout.min_code_size));
    put_blocks(bytes, lzw_data);
    bytes.push_back(0x3B);
    return bytes;
}

// A fixture's pixels as ImageMagick decoded them, as 0xAARRGGBB.
inline std::vector<std::uint32_t> read_rgba(const std::filesystem::path& path) {
    const Bytes bytes = read_bytes(path);
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        pixels.push_back(std::uint32_t(bytes[i + 3]) << 24 | std::uint32_t(bytes[i]) << 16 |
                         std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
    return pixels;
}

// A PNG at the native path, its folder made, whose pixels (0xAARRGGBB) come from the function;
// false when it could not be written.
inline bool write_png_of(const std::filesystem::path& path, int width, int height,
                         const std::function<std::uint32_t(int, int)>& pixel) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    auto image = ImageLib::Image::create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->m_bits[static_cast<std::size_t>(y * width + x)] = pixel(x, y);
    return ImageLib::write_png(path.string(), *image);
}

inline std::vector<std::uint32_t> pixels_of(const ImageLib::Image& image) {
    return std::vector<std::uint32_t>(image.m_bits.get(), image.m_bits.get() + image.pixel_count());
}

} // namespace lumo_test
