// The present's rows over a vector level's registers (present_rows.h). V is the level's lanes
// (platform/simd) with two more operations: load, a register of bytes from anywhere, and
// store_words, which writes the register's 16-bit words as pixel pairs: pixel i takes word i of
// low below word i of high.
#pragma once

#include "platform/ddraw/present_rows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace win::ddraw_detail {

template <class V>
struct PresentVectors {
    using R = typename V::R;
    static constexpr std::size_t k_words = 2 * V::k_width; // 16-bit pixels a register

    static void xrgb8888(const unsigned char* source, std::uint32_t* out, std::size_t count) {
        const R alpha = V::set32(0xFF000000u);
        constexpr std::size_t k = V::k_width;
        std::size_t i = 0;
        // Two registers a turn: the loop is as quick as the memory.
        for (; i + 2 * k <= count; i += 2 * k) {
            const R first = V::load_bytes(source + 4 * i);
            const R second = V::load_bytes(source + 4 * (i + k));
            V::store(out + i, V::or_(first, alpha));
            V::store(out + i + k, V::or_(second, alpha));
        }
        for (; i < count; ++i) {
            std::uint32_t pixel;
            std::memcpy(&pixel, source + 4 * i, 4);
            out[i] = pixel | 0xFF000000u;
        }
    }

    // v · 255 / 31 and v · 255 / 63 rounded down, for every 5- and 6-bit v: the quotient's
    // multiply-high by the reciprocal, made exact by the shift after it.
    static R expand5(R v) {
        return V::template srl16<2>(V::mulhi(V::mullo(v, V::set16(255)), V::set16(8457)));
    }
    static R expand6(R v) {
        return V::template srl16<3>(V::mulhi(V::mullo(v, V::set16(255)), V::set16(8323)));
    }

    template <int RedShift, int GreenBits>
    static void rgb16(const unsigned char* source, std::uint32_t* out, std::size_t count) {
        const R five = V::set16(31);
        const R green_max = V::set16(static_cast<std::uint16_t>((1u << GreenBits) - 1));
        const R opaque = V::set16(0xFF00);
        std::size_t i = 0;
        for (; i + k_words <= count; i += k_words) {
            const R pixels = V::load_bytes(source + 2 * i);
            const R red = expand5(V::and_(V::template srl16<RedShift>(pixels), five));
            const R green_bits = V::and_(V::template srl16<5>(pixels), green_max);
            const R green = GreenBits == 6 ? expand6(green_bits) : expand5(green_bits);
            const R blue = expand5(V::and_(pixels, five));
            V::store_words(out + i, V::or_(V::template shl16<8>(green), blue), V::or_(red, opaque));
        }
        for (; i < count; ++i) {
            std::uint16_t pixel;
            std::memcpy(&pixel, source + 2 * i, 2);
            out[i] = rgb16_to_argb<RedShift, GreenBits>(pixel);
        }
    }

    static PresentRows table() { return PresentRows{&xrgb8888, &rgb16<11, 6>, &rgb16<10, 5>}; }
};

} // namespace win::ddraw_detail
