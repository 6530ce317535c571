// The present's rows over a vector level's registers (present_rows.h). V is the level's lanes
// (platform/simd) with two more operations: load, a register of bytes from anywhere, and
// store_words, which writes the register's 16-bit words as pixel pairs: pixel i takes word i of
// low below word i of high; and store_bytes, a register's bytes to anywhere.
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

    // Each row can also copy its source bytes, unchanged, to `copy`: a Blt's row onto the primary
    // written in the pass that shows it.
    template <bool Copy>
    static void xrgb8888(const unsigned char* source, unsigned char* copy, std::uint32_t* out,
                         std::size_t count) {
        const R alpha = V::set32(0xFF000000u);
        constexpr std::size_t k = V::k_width;
        auto one = [&](std::size_t i) {
            std::uint32_t pixel;
            std::memcpy(&pixel, source + 4 * i, 4);
            if constexpr (Copy)
                std::memcpy(copy + 4 * i, &pixel, 4);
            out[i] = pixel | 0xFF000000u;
        };
        std::size_t i = 0;
        // A pixel at a time up to the frame's register alignment, so that no store straddles
        // two cache lines; then four registers a turn, as quick as the memory.
        for (; i < count && reinterpret_cast<std::uintptr_t>(out + i) % (4 * k) != 0; ++i)
            one(i);
        for (; i + 4 * k <= count; i += 4 * k) {
            const R a = V::load_bytes(source + 4 * i);
            const R b = V::load_bytes(source + 4 * (i + k));
            const R c = V::load_bytes(source + 4 * (i + 2 * k));
            const R d = V::load_bytes(source + 4 * (i + 3 * k));
            if constexpr (Copy) {
                V::store_bytes(copy + 4 * i, a);
                V::store_bytes(copy + 4 * (i + k), b);
                V::store_bytes(copy + 4 * (i + 2 * k), c);
                V::store_bytes(copy + 4 * (i + 3 * k), d);
            }
            V::store(out + i, V::or_(a, alpha));
            V::store(out + i + k, V::or_(b, alpha));
            V::store(out + i + 2 * k, V::or_(c, alpha));
            V::store(out + i + 3 * k, V::or_(d, alpha));
        }
        for (; i < count; ++i)
            one(i);
    }

    // v · 255 / 31 and v · 255 / 63 rounded down, for every 5- and 6-bit v: the quotient's
    // multiply-high by the reciprocal, made exact by the shift after it.
    static R expand5(R v) {
        return V::template srl16<2>(V::mulhi(V::mullo(v, V::set16(255)), V::set16(8457)));
    }
    static R expand6(R v) {
        return V::template srl16<3>(V::mulhi(V::mullo(v, V::set16(255)), V::set16(8323)));
    }

    template <int RedShift, int GreenBits, bool Copy>
    static void rgb16(const unsigned char* source, unsigned char* copy, std::uint32_t* out,
                      std::size_t count) {
        const R five = V::set16(31);
        const R green_max = V::set16(static_cast<std::uint16_t>((1u << GreenBits) - 1));
        const R opaque = V::set16(0xFF00);
        std::size_t i = 0;
        for (; i + k_words <= count; i += k_words) {
            const R pixels = V::load_bytes(source + 2 * i);
            if constexpr (Copy)
                V::store_bytes(copy + 2 * i, pixels);
            const R red = expand5(V::and_(V::template srl16<RedShift>(pixels), five));
            const R green_bits = V::and_(V::template srl16<5>(pixels), green_max);
            const R green = GreenBits == 6 ? expand6(green_bits) : expand5(green_bits);
            const R blue = expand5(V::and_(pixels, five));
            V::store_words(out + i, V::or_(V::template shl16<8>(green), blue), V::or_(red, opaque));
        }
        for (; i < count; ++i) {
            std::uint16_t pixel;
            std::memcpy(&pixel, source + 2 * i, 2);
            if constexpr (Copy)
                std::memcpy(copy + 2 * i, &pixel, 2);
            out[i] = rgb16_to_argb<RedShift, GreenBits>(pixel);
        }
    }

    template <bool Copy>
    static PresentRowsOf<Copy> rows() {
        return {&xrgb8888<Copy>, &rgb16<11, 6, Copy>, &rgb16<10, 5, Copy>};
    }
    static PresentRows table() { return PresentRows{rows<false>(), rows<true>()}; }
};

} // namespace win::ddraw_detail
