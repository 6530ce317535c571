// The vector form of the opacity scan over the lanes of one level (simd::Sse2, simd::Avx2).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace win::d3d8_detail {

template <class V>
struct TexelScan {
    using R = typename V::R;
    static constexpr std::size_t k_width = V::k_width;
    // Four vectors ANDed a step, on four chains that do not wait on each other; each block of
    // this many words is then looked at, so that a texture with a translucent texel near its
    // start is not read to its end.
    static constexpr std::size_t k_block = 1024;

    static bool all_opaque(const std::uint32_t* texels, std::size_t n) {
        std::size_t i = 0;
        while (i + 4 * k_width <= n) {
            const std::size_t end = std::min(n - (n - i) % (4 * k_width), i + k_block);
            R a = V::load(texels + i);
            R b = V::load(texels + i + k_width);
            R c = V::load(texels + i + 2 * k_width);
            R d = V::load(texels + i + 3 * k_width);
            for (i += 4 * k_width; i < end; i += 4 * k_width) {
                a = V::and_(a, V::load(texels + i));
                b = V::and_(b, V::load(texels + i + k_width));
                c = V::and_(c, V::load(texels + i + 2 * k_width));
                d = V::and_(d, V::load(texels + i + 3 * k_width));
            }
            if (!V::opaque(V::and_(V::and_(a, b), V::and_(c, d))))
                return false;
        }
        std::uint32_t rest = 0xFFFFFFFFu;
        for (; i < n; ++i)
            rest &= texels[i];
        return rest >= 0xFF000000u;
    }
};

} // namespace win::d3d8_detail
