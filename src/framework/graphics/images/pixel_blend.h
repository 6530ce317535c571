// Pixel arithmetic shared by the memory image's software blitters: the source forms they read
// and the normal blend with destination alpha. All on unsigned 32-bit words 0xAARRGGBB.
#pragma once

#include "framework/graphics/geometry/Rect.h"

#include <array>
#include <cstdint>

namespace Lumo {

class Image;
class MemoryImage;

namespace pixels {

// A blit source as it stands: 32-bit bits or palette indices.
struct Source {
    const std::uint32_t* bits = nullptr;
    const std::uint8_t* indices = nullptr; // set for a palettized source
    const std::uint32_t* palette = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;

    std::uint32_t at(std::int64_t index) const {
        return indices ? palette[indices[index]] : bits[index];
    }
};

struct BitsReader {
    const std::uint32_t* bits;
    std::uint32_t operator()(std::int64_t index) const { return bits[index]; }
};

struct PaletteReader {
    const std::uint8_t* indices;
    const std::uint32_t* palette;
    std::uint32_t operator()(std::int64_t index) const { return palette[indices[index]]; }
};

// Calls body with the reader of the source's form, so each form gets its own loop.
template <class Body>
void with_reader(const Source& source, Body&& body) {
    if (source.indices)
        body(PaletteReader{source.indices, source.palette});
    else
        body(BitsReader{source.bits});
}

// Resolves a region source to its parent (moving the rectangle) and marks it drawn; null when
// the source is not a memory image.
MemoryImage* memory_source(Image*& source, Rect& source_rect);
Source read_source(MemoryImage* source);

// The normal blend with destination alpha at source alpha a (1 to 255), each product shifted on
// its own.
inline std::uint32_t blend(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    const std::uint32_t da = d >> 24;
    const std::uint32_t alpha = (255 - da) * a / 255 + da;
    const std::uint32_t w = a * 255 / alpha;
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb =
        (((d & 0x00FF00FF) * v >> 8) + ((s & 0x00FF00FF) * w >> 8)) & 0x00FF00FF;
    const std::uint32_t g =
        (((d & 0x0000FF00) * v >> 8) + ((s & 0x0000FF00) * w >> 8)) & 0x0000FF00;
    return alpha << 24 | rb | g;
}

// The same with the two products summed before the shift, as fills do; a of 0 over a
// transparent pixel gives 0.
inline std::uint32_t blend_summed(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    const std::uint32_t da = d >> 24;
    const std::uint32_t alpha = (255 - da) * a / 255 + da;
    const std::uint32_t w = alpha != 0 ? a * 255 / alpha : 0;
    const std::uint32_t v = alpha != 0 ? 256 - w : 0;
    const std::uint32_t rb = (((d & 0x00FF00FF) * v + (s & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    const std::uint32_t g = (((d & 0x0000FF00) * v + (s & 0x0000FF00) * w) >> 8) & 0x0000FF00;
    return alpha << 24 | rb | g;
}

// x / d for d from 1 to 256 and x below 2^24 by one multiply: ceil(2^32 / d) · d exceeds 2^32
// by less than d, so the product's error stays under one step of x / d.
inline constexpr auto k_reciprocals = [] {
    std::array<std::uint64_t, 257> table{};
    for (std::uint64_t d = 1; d <= 256; ++d)
        table[d] = ((std::uint64_t{1} << 32) + d - 1) / d;
    return table;
}();

inline std::uint32_t divide_small(std::uint32_t x, std::uint32_t d) {
    return static_cast<std::uint32_t>((x * k_reciprocals[d]) >> 32);
}

inline std::uint32_t channel(std::uint32_t word, int shift) {
    return (word >> shift) & 0xFF;
}

inline bool is_white(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a) {
    return r == 255 && g == 255 && b == 255 && a == 255;
}

} // namespace pixels
} // namespace Lumo
