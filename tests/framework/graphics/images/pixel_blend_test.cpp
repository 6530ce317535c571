#include "framework/graphics/images/pixel_blend.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Lumo {
namespace {

TEST(PixelBlendTest, DivisionByReciprocalIsExactOverTheRotatedBlitsRange) {
    // The rotated blit divides sums below 2^17 by alphas of 1 to 256; every pair is tried,
    // and a few far up to 2^24.
    for (std::uint32_t d = 1; d <= 256; ++d) {
        for (std::uint32_t x = 0; x < (1u << 17); ++x)
            if (pixels::divide_small(x, d) != x / d)
                FAIL() << x << " / " << d;
        for (std::uint32_t x = (1u << 24) - 1; x > (1u << 24) - 2000; --x)
            ASSERT_EQ(pixels::divide_small(x, d), x / d) << x << " / " << d;
    }
}

} // namespace
} // namespace Lumo
