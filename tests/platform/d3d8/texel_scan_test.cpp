// The opacity scan at every vector level against its definition: all texels opaque, or one under
// 255 at any place (about the vectors' widths, the blocks' ends and the tail) with any alpha
// below, from four misalignments; and a planted fault that the same cases must show.
#include "platform/d3d8/texel_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using win::d3d8_detail::OpaqueScan;
using win::simd::VectorLevel;

// The cases whose answer from the scan is not the definition's.
std::size_t scan_misses(OpaqueScan scan) {
    std::mt19937 random(5);
    std::size_t misses = 0;
    auto check = [&](std::size_t n, std::size_t offset, std::size_t at, std::uint32_t alpha) {
        std::vector<std::uint32_t> texels(offset + n + 1);
        for (std::uint32_t& texel : texels)
            texel = 0xFF000000u | (random() & 0xFFFFFFu);
        // Outside the scanned words, so that a scan reading past its end is seen.
        texels[offset + n] = 0x00FFFFFFu;
        if (offset > 0)
            texels[offset - 1] = 0x00FFFFFFu;
        const bool planted = at < n;
        if (planted)
            texels[offset + at] = alpha << 24 | (random() & 0xFFFFFFu);
        const bool expected = !planted || alpha == 255;
        misses += scan(texels.data() + offset, n) != expected;
    };
    const std::uint32_t alphas[] = {0, 1, 0x7F, 0x80, 0xFE, 0xFF};
    for (std::size_t n = 0; n <= 80; ++n)
        for (std::size_t offset = 0; offset < 4; ++offset) {
            check(n, offset, n, 255);
            for (std::size_t at = 0; at < n; ++at)
                check(n, offset, at, alphas[(at + n) % std::size(alphas)]);
        }
    for (const std::size_t n : {1023u, 1024u, 1025u, 2047u, 2048u, 4100u})
        for (std::size_t offset = 0; offset < 4; ++offset) {
            check(n, offset, n, 255);
            for (const std::size_t at :
                 {std::size_t{0}, std::size_t{31}, std::size_t{1023}, std::size_t{1024},
                  std::size_t{1025}, n - 33, n - 32, n - 17, n - 1})
                for (const std::uint32_t alpha : alphas)
                    if (at < n)
                        check(n, offset, at, alpha);
        }
    return misses;
}

TEST(OpaqueScan, EveryLevelAnswersAsTheDefinitionAndAFaultIsSeen) {
    int tested = 0;
    for (const VectorLevel level :
         {VectorLevel::k_scalar, VectorLevel::k_sse2, VectorLevel::k_avx2}) {
        const OpaqueScan scan = win::d3d8_detail::opaque_scan(level);
        if (!scan)
            continue;
        ++tested;
        EXPECT_EQ(scan_misses(scan), 0u) << win::simd::vector_level_name(level);
    }
    EXPECT_GE(tested, 2) << "the scalar scan and at least SSE2's";
    // A planted fault: the last word not looked at, as an off-by-one tail would.
    const OpaqueScan faulty = [](const std::uint32_t* texels, std::size_t n) {
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (texels[i] < 0xFF000000u)
                return false;
        return true;
    };
    EXPECT_GT(scan_misses(faulty), 0u);
}

} // namespace
