// The present's conversion of the primary's rows to 0xAARRGGBB words with alpha 255, for the
// screen formats a desktop has: 32-bit 0xRRGGBB (whatever its top byte holds), 565 and 555. A
// channel of n bits becomes v · 255 / (2^n − 1), rounded down, as every other format's. The SSE2
// and AVX2 rows give the same words as the scalar ones; the scalar level keeps the layer's own
// conversion (a table look-up a 16-bit pixel), which these must match.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win::ddraw_detail {

enum class ScreenRows { k_other, k_xrgb8888, k_rgb565, k_rgb555 };

// Converts count pixels; a copying row also writes the source bytes, unchanged, to `copy` (the
// primary's row that a Blt writes, in the same pass as the frame's), which the others ignore.
using RowToArgb = void (*)(const unsigned char* source, unsigned char* copy, std::uint32_t* out,
                           std::size_t count);

template <bool Copy>
struct PresentRowsOf {
    RowToArgb xrgb8888 = nullptr;
    RowToArgb rgb565 = nullptr;
    RowToArgb rgb555 = nullptr;
};

struct PresentRows {
    PresentRowsOf<false> convert;
    PresentRowsOf<true> copy_and_convert;
};

// The rows of the vector level in use for the format; null at the scalar level and for the
// other formats, which the layer converts itself.
RowToArgb present_row(ScreenRows format);
RowToArgb present_copy_row(ScreenRows format);
// Null where the build or the processor lacks the level.
const PresentRows* sse2_present_rows();
const PresentRows* avx2_present_rows();

// One pixel, for the ends of rows the vectors leave.
template <int Bits>
constexpr std::uint32_t channel_to_8(std::uint32_t value) {
    return value * 255 / ((1u << Bits) - 1);
}

template <int RedShift, int GreenBits>
constexpr std::uint32_t rgb16_to_argb(std::uint32_t pixel) {
    return 0xFF000000u | channel_to_8<5>((pixel >> RedShift) & 31) << 16 |
           channel_to_8<GreenBits>((pixel >> 5) & ((1u << GreenBits) - 1)) << 8 |
           channel_to_8<5>(pixel & 31);
}

} // namespace win::ddraw_detail
