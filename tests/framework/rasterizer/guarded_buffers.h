// Destinations and textures for the span drawers' tests that show any stray access. A
// GuardedSurface surrounds its drawable pixels with guard rows, guard columns and a gap at the
// end of every row, all holding a canary byte, and tells where the first changed byte outside
// the drawable pixels lies. A GuardedTexture keeps its texels in an allocation of exactly size
// words, so that AddressSanitizer reports any read outside them.
#pragma once

#include "framework/rasterizer/raster_records.h"
#include "framework/rasterizer/rasterize_triangle_strip.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace raster_test {

class GuardedSurface {
public:
    static constexpr std::uint8_t k_canary = 0xA5;

    // pitch_gap: bytes after the right guard columns, odd ones included (a 16-bit pitch of
    // 2w + 1 is walked as 2w, a 32-bit one of 4w + 3 as 4w).
    GuardedSurface(std::int32_t format, std::int32_t width, std::int32_t height,
                   std::int32_t pitch_gap = 0, std::int32_t guard = 2)
        : m_format(format), m_width(width), m_height(height), m_guard(guard),
          m_pixel_size(format == Lumo::k_format_565 || format == Lumo::k_format_555 ? 2 : 4),
          m_pitch((width + 2 * guard) * m_pixel_size + pitch_gap),
          m_stride(m_pitch / m_pixel_size * m_pixel_size),
          m_size(static_cast<std::size_t>(m_stride) * (height + 2 * guard)),
          m_bytes(new std::uint8_t[m_size]), m_data(m_bytes.get()) {
        std::memset(m_data, k_canary, m_size);
        fill(0);
    }

    std::int32_t format() const { return m_format; }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    std::int32_t pixel_size() const { return m_pixel_size; }
    // In bytes, as a drawer takes it.
    std::int32_t pitch() const { return m_pitch; }
    // Pixel (0, 0).
    void* dest() { return m_data + offset_(0, 0); }

    // These run for every pixel of every drawing in the unoptimised test build, so they reach
    // the bytes through a plain pointer and work out the place without a call.
    std::uint32_t pixel(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* at = m_data + static_cast<std::size_t>(y + m_guard) * m_stride +
                                 static_cast<std::size_t>(x + m_guard) * m_pixel_size;
        if (m_pixel_size == 2) {
            std::uint16_t p;
            std::memcpy(&p, at, 2);
            return p;
        }
        std::uint32_t p;
        std::memcpy(&p, at, 4);
        return p;
    }
    void set_pixel(std::int32_t x, std::int32_t y, std::uint32_t value) {
        std::uint8_t* at = m_data + static_cast<std::size_t>(y + m_guard) * m_stride +
                           static_cast<std::size_t>(x + m_guard) * m_pixel_size;
        if (m_pixel_size == 2) {
            const auto p = static_cast<std::uint16_t>(value);
            std::memcpy(at, &p, 2);
        } else {
            std::memcpy(at, &value, 4);
        }
    }
    void fill(std::uint32_t value) {
        for (std::int32_t y = 0; y < m_height; ++y)
            for (std::int32_t x = 0; x < m_width; ++x)
                set_pixel(x, y, value);
    }
    void fill_random(std::mt19937& random) {
        for (std::int32_t y = 0; y < m_height; ++y)
            for (std::int32_t x = 0; x < m_width; ++x)
                set_pixel(x, y, static_cast<std::uint32_t>(random()));
    }
    std::vector<std::uint32_t> pixels() const {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(m_width) * m_height);
        std::uint32_t* to = out.data();
        for (std::int32_t y = 0; y < m_height; ++y)
            for (std::int32_t x = 0; x < m_width; ++x)
                *to++ = pixel(x, y);
        return out;
    }

    // Empty when every byte outside the drawable pixels still holds the canary; otherwise where
    // the first changed one lies, as pixel coordinates and byte within the pixel. Row by row,
    // skipping each drawable span: it runs after every drawing.
    std::string damage() const {
        const std::int32_t span_begin = m_guard * m_pixel_size;
        const std::int32_t span_end = (m_guard + m_width) * m_pixel_size;
        for (std::int32_t row = -m_guard; row < m_height + m_guard; ++row) {
            const std::uint8_t* bytes = m_data + static_cast<std::size_t>(row + m_guard) * m_stride;
            const bool drawable = row >= 0 && row < m_height;
            for (std::int32_t byte = 0; byte < m_stride; ++byte) {
                if (drawable && byte == span_begin)
                    byte = span_end;
                if (byte < m_stride && bytes[byte] != k_canary)
                    return "byte " + std::to_string(byte % m_pixel_size) + " of (" +
                           std::to_string(byte / m_pixel_size - m_guard) + ", " +
                           std::to_string(row) + ") changed";
            }
        }
        return {};
    }

private:
    std::size_t offset_(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y + m_guard) * m_stride +
               static_cast<std::size_t>(x + m_guard) * m_pixel_size;
    }

    std::int32_t m_format;     // the pixel-format code it stands for
    std::int32_t m_width;      // drawable pixels per row
    std::int32_t m_height;     // drawable rows
    std::int32_t m_guard;      // guard rows above and below, guard columns left and right
    std::int32_t m_pixel_size; // bytes
    std::int32_t m_pitch;      // the pitch handed to a drawer
    std::int32_t m_stride;     // bytes from row to row as the drawers walk them
    std::size_t m_size;        // bytes allocated
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::uint8_t* m_data; // m_bytes.get()
};

class GuardedTexture {
public:
    GuardedTexture(std::int32_t width, std::int32_t height)
        : m_texels(new std::uint32_t[static_cast<std::size_t>(width) * height]()) {
        m_record.bits = m_texels.get();
        m_record.width = width;
        m_record.height = height;
        m_record.size = width * height;
        m_record.width_shift = 16;
        for (std::uint32_t w = static_cast<std::uint32_t>(width) >> 1; w; w >>= 1)
            --m_record.width_shift;
        m_record.u_mask = (width - 1) * 65536;
        m_record.v_mask = (height - 1) * 65536;
    }

    std::uint32_t& texel(std::int32_t x, std::int32_t y) {
        return m_texels[static_cast<std::size_t>(y) * m_record.width + x];
    }
    void fill(std::uint32_t value) {
        for (std::int32_t i = 0; i < m_record.size; ++i)
            m_texels[i] = value;
    }
    const Lumo::RasterTexture& record() const { return m_record; }

private:
    std::unique_ptr<std::uint32_t[]> m_texels; // exactly width · height
    Lumo::RasterTexture m_record;
};

} // namespace raster_test
