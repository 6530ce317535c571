// Every vector level of the row kernels gives the scalar reference's bytes: row by row over
// random pixels, and through the memory image's blits over every source form.
#include "framework/graphics/images/kernels/pixel_kernels.h"
#include "framework/graphics/images/kernels/scalar_pixels.h"

#include "framework/graphics/images/kernels/level_scope.h"

#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace Lumo {
namespace {

using pixel_kernels::KernelLevel;
using pixel_kernels::LevelScope;
using Pixels = std::vector<std::uint32_t>;

// Random pixels whose alphas run through every value 0 to 255 from a random start, 0 and 255 at
// the two ends; every fourth destination row is opaque throughout.
Pixels random_pixels(std::mt19937& random, std::size_t count, bool opaque) {
    Pixels out(count);
    const std::uint32_t start = random() & 0xFF;
    for (std::size_t i = 0; i < count; ++i) {
        // 97 is odd, so steps of it modulo 256 meet all 256 alphas before one repeats. From a
        // start of 10 they go 10, 107, 204, 45.
        std::uint32_t alpha = (start + static_cast<std::uint32_t>(i) * 97) & 0xFF;
        // The first test wins for a single pixel, which gets alpha 0.
        if (i == 0)
            alpha = 0;
        else if (i + 1 == count)
            alpha = 255;
        if (opaque)
            alpha = 255;
        // One draw per pixel whether the row is opaque or not, so the flag does not shift the
        // random sequence for whatever is drawn next.
        out[i] = alpha << 24 | (random() & 0xFFFFFF);
    }
    return out;
}

class PixelKernelsTest : public ::testing::TestWithParam<KernelLevel> {
protected:
    // Skipping here keeps the test body from running. That matters because vector() dereferences
    // its table pointer, and a level that is not available has no table behind it.
    void SetUp() override {
        if (!pixel_kernels::level_supported(GetParam()))
            GTEST_SKIP() << pixel_kernels::level_name(GetParam())
                         << " is not available on this processor; its rows are not tested here";
    }
    // Must not be called before SetUp has accepted the level. A parameter other than AVX2 gets the
    // SSE2 table, which fits the two levels the suites are instantiated with.
    const pixel_kernels::Kernels& vector() const {
        return GetParam() == KernelLevel::k_avx2 ? *pixel_kernels::avx2_kernels()
                                                 : *pixel_kernels::sse2_kernels();
    }

    // Runs both tables' row over the same random rows at every width up to 40 and a long odd one,
    // from each of four misalignments, and compares. With transparent, three destination rows in
    // four keep their random colours under alpha 0 (a cleared or new image).
    template <class Call>
    void compare_rows(Call&& call, bool transparent = false) {
        std::mt19937 random(1234);
        std::vector<std::int32_t> widths;
        // SSE2 holds four pixels and AVX2 eight, so these widths give every remainder after zero
        // to four full AVX2 vectors, the empty row included. The 1023 added below is 127 vectors
        // of eight and a tail of seven.
        for (std::int32_t w = 0; w <= 40; ++w)
            widths.push_back(w);
        widths.push_back(1023);
        int trial = 0;
        for (const std::int32_t width : widths) {
            for (std::size_t offset = 0; offset < 4; ++offset, ++trial) {
                // Four offsets are tried per width, so trial % 4 equals the offset: destinations
                // at offsets 0 to 2 count as opaque, and those at offset 3 get mixed alphas.
                const bool opaque = trial % 4 != 3;
                const Pixels source = random_pixels(random, width + offset, false);
                // For a transparent run the row is made with mixed alphas first, then the loop
                // below clears the alpha byte and leaves the colours. Rows at offset 3 keep their
                // mixed alphas in both kinds of run.
                Pixels dest = random_pixels(random, width + offset, opaque && !transparent);
                if (transparent && opaque)
                    for (std::uint32_t& pixel : dest)
                        pixel &= 0x00FFFFFFu;
                Pixels expected = dest;
                Pixels actual = dest;
                // Both calls draw the same random parameters.
                std::mt19937 same = random;
                // The reference call advances the main generator, and the vector call then replays
                // the same draws from the copy. The copy has to be taken before this call;
                // afterwards the two rows would get different parameters.
                call(pixel_kernels::scalar_kernels(), expected.data() + offset,
                     source.data() + offset, width, random);
                call(vector(), actual.data() + offset, source.data() + offset, width, same);
                // Whole buffers are compared, not just the row, so a write into the pixels ahead
                // of the offset shows up as well.
                ASSERT_EQ(actual, expected) << "width " << width << " offset " << offset;
            }
        }
    }
};

TEST_P(PixelKernelsTest, BlendRowsMatchTheReference) {
    // The opaque blend also meets the mixed destinations at offset 3, so the levels must agree
    // there too and not just where the destination alpha is 255.
    compare_rows([](const pixel_kernels::Kernels& k, std::uint32_t* d, const std::uint32_t* s,
                    std::int32_t n, std::mt19937&) { k.blend_opaque(d, s, n); });
    compare_rows([](const pixel_kernels::Kernels& k, std::uint32_t* d, const std::uint32_t* s,
                    std::int32_t n, std::mt19937&) { k.blend(d, s, n); });
    // At offset 0 the first pixel has alpha 0 in the source and in the destination, the case where
    // blending leaves no coverage at all.
    compare_rows([](const pixel_kernels::Kernels& k, std::uint32_t* d, const std::uint32_t* s,
                    std::int32_t n, std::mt19937&) { k.blend(d, s, n); },
                 true);
}

TEST_P(PixelKernelsTest, TintRowsMatchTheReference) {
    // Each row with a new colour, grey or not; 0 and 255 among the alphas.
    compare_rows([](const pixel_kernels::Kernels& k, std::uint32_t* d, const std::uint32_t* s,
                    std::int32_t n, std::mt19937& random) {
        pixel_kernels::Tint tint;
        // Draws from 255 to 269 all become 255, so full alpha comes up about once in 18 rows
        // instead of once in 256. The next step does the same for alpha 0, forcing it about once
        // in 16.
        tint.alpha = std::min<std::uint32_t>(random() % 270, 255);
        if (random() % 16 == 0)
            tint.alpha = 0;
        tint.red = random() & 0xFF;
        const bool grey = random() % 2 == 0;
        // The number of draws depends on grey, which is harmless because both calls start from the
        // same generator state. The grey flag is set only when the three channels really are
        // equal, so a grey shortcut in a kernel may rely on it.
        tint.green = grey ? tint.red : random() & 0xFF;
        tint.blue = grey ? tint.red : random() & 0xFF;
        tint.grey = grey;
        k.tint(d, s, n, tint);
    });
}

TEST_P(PixelKernelsTest, AdditiveRowsMatchTheReference) {
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        compare_rows([kind](const pixel_kernels::Kernels& k, std::uint32_t* d,
                            const std::uint32_t* s, std::int32_t n, std::mt19937& random) {
            // Drawn for all four kinds, even the two that take no factors, so each kind runs over
            // the same rows. The braces fix the order of the draws.
            const std::uint32_t factors[3] = {static_cast<std::uint32_t>(random() % 256),
                                              static_cast<std::uint32_t>(random() % 256),
                                              static_cast<std::uint32_t>(random() % 256)};
            switch (kind) {
            case 0:
                k.add(d, s, n);
                break;
            case 1:
                k.add_alpha(d, s, n);
                break;
            case 2:
                k.add_tint(d, s, n, factors);
                break;
            default:
                k.add_tint_alpha(d, s, n, factors);
                break;
            }
        });
    }
}

TEST_P(PixelKernelsTest, FillRowsMatchTheReference) {
    compare_rows([](const pixel_kernels::Kernels& k, std::uint32_t* d, const std::uint32_t*,
                    std::int32_t n, std::mt19937& random) {
        const std::uint32_t word = static_cast<std::uint32_t>(random());
        // The word is drawn in its own statement, before the last argument, which stays within 0
        // to 254. The source row plays no part in a fill.
        k.fill(d, n, word, random() % 255);
    });
}

// The colour and grey copies against their formula at every level, over every channel sum and
// random pixels, widths about the vectors' sizes and a long odd one, from four misalignments;
// in place too.
TEST(ColourAndGreyRows, EveryLevelGivesTheFormulasPixels) {
    // The three channels are summed, divided by 3 and rounded down, and the source alpha is
    // ignored. 0x00FF8001 gives (255 + 128 + 1) / 3 = 128, hence 0xFF808080.
    auto grey_of = [](std::uint32_t p) {
        const std::uint32_t level = (((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu)) / 3;
        return 0xFF000000u | level << 16 | level << 8 | level;
    };
    std::mt19937 random(99);
    Pixels sums;
    for (std::uint32_t sum = 0; sum <= 765; ++sum) {
        // Fills red first, then green, then blue, so a sum of 300 is (255, 45, 0) and 600 is (255,
        // 255, 90). The grey level depends on the sum alone, so these 766 pixels cover every input
        // its division by 3 can get. The random top byte must make no difference to the grey.
        const std::uint32_t r = std::min(sum, 255u);
        const std::uint32_t g = std::min(sum - r, 255u);
        sums.push_back((random() & 0xFF000000u) | r << 16 | g << 8 | (sum - r - g));
    }
    std::vector<const pixel_kernels::Kernels*> tables{&pixel_kernels::scalar_kernels(),
                                                      pixel_kernels::sse2_kernels(),
                                                      pixel_kernels::avx2_kernels()};
    int tested = 0;
    for (const pixel_kernels::Kernels* k : tables) {
        // A vector table is null where its level is not available. The scalar one is a real
        // object's address, so it is always tested.
        if (!k)
            continue;
        ++tested;
        auto check = [&](const Pixels& source, std::size_t offset, std::int32_t n) {
            // The value is ORed into the colour row: 0 keeps the source's own alpha and 0xFF000000
            // makes the copy opaque. The grey row comes out opaque either way.
            for (const std::uint32_t alpha : {0u, 0xFF000000u}) {
                // Both outputs start as a marker value, so a write outside the row, on either
                // side, is caught by the comparison below.
                Pixels colour(source.size(), 0x12345678u);
                Pixels grey(source.size(), 0x12345678u);
                k->colour_and_grey(colour.data() + offset, grey.data() + offset,
                                   source.data() + offset, n, alpha);
                // Here the source is also the colour output. A kernel that stored a pixel before
                // reading it for the grey row would take the grey from the altered word, or lose
                // pixels if its loads and stores overlapped.
                Pixels in_place = source;
                Pixels grey_in_place(source.size(), 0x12345678u);
                k->colour_and_grey(in_place.data() + offset, grey_in_place.data() + offset,
                                   in_place.data() + offset, n, alpha);
                for (std::size_t i = 0; i < source.size(); ++i) {
                    const bool inside = i >= offset && i < offset + static_cast<std::size_t>(n);
                    ASSERT_EQ(colour[i], inside ? source[i] | alpha : 0x12345678u) << i;
                    ASSERT_EQ(grey[i], inside ? grey_of(source[i]) : 0x12345678u) << i;
                    // Outside the row this buffer holds the source's pixels instead of the marker,
                    // because it began as a copy of the source.
                    ASSERT_EQ(in_place[i], inside ? source[i] | alpha : source[i]) << i;
                    ASSERT_EQ(grey_in_place[i], grey[i]) << i;
                }
            }
        };
        check(sums, 0, static_cast<std::int32_t>(sums.size()));
        for (std::int32_t width : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 40, 1023})
            for (std::size_t offset = 0; offset < 4; ++offset)
                check(random_pixels(random, width + offset, false), offset, width);
    }
    // The scalar table alone gives 1, so the test cannot pass without having run a vector level.
    EXPECT_GE(tested, 2) << "the scalar rows and at least SSE2's";
}

// Pixels of the grey row unlike the formulas after the row shows the colour row through it by the
// alpha row: every alpha, and whole vectors of alpha 0 or 255, at each width about the vector
// widths and each offset.
std::size_t colour_over_grey_misses(pixel_kernels::ColourOverGreyRow row, std::mt19937& random) {
    auto expected = [](std::uint32_t g, std::uint32_t c, std::uint32_t a) {
        // The two ends take the whole word, alpha included, with no mixing. They need their own
        // branch: the weights total 255 but the shift divides by 256, so mixing 255 with 255 would
        // give 65025 >> 8 = 254.
        if (a == 0 || a == 255)
            return a == 0 ? g : c;
        // Between the ends the result keeps the grey pixel's alpha. For a colour channel of 200
        // over 100 at alpha 128 the sum is 25600 + 12700 = 38300, and 38300 >> 8 is 149.
        std::uint32_t out = g & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= ((((c >> shift) & 0xFFu) * a + ((g >> shift) & 0xFFu) * (255 - a)) >> 8)
                   << shift;
        return out;
    };
    std::size_t misses = 0;
    // Random alphas, or runs of alpha 0 and 255 (a region's outside and inside) of random
    // lengths, now and then broken by one other alpha.
    auto alphas = [&](std::size_t size, bool runs) {
        Pixels alpha = random_pixels(random, size, false);
        if (!runs)
            return alpha;
        std::uint32_t top = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // Switches between clear and opaque about once in 12 pixels, so many runs are long
            // enough to fill a whole vector with one value, and their borders fall anywhere within
            // one.
            if (random() % 12 == 0)
                top = top == 0 ? 0xFF000000u : 0;
            // About one pixel in 40 keeps its random alpha. That breaks a uniform vector at a
            // single place, where a shortcut that looked at only part of the vector would go
            // wrong.
            alpha[i] = random() % 40 == 0 ? alpha[i] : top | (alpha[i] & 0xFFFFFFu);
        }
        return alpha;
    };
    auto check = [&](std::size_t offset, std::int32_t n, bool runs) {
        // One pixel more than the row needs, so there is a pixel behind the row that must stay
        // untouched, as must those ahead of the offset.
        const std::size_t size = offset + static_cast<std::size_t>(n) + 1;
        const Pixels alpha = alphas(size, runs);
        const Pixels colour = random_pixels(random, size, false);
        const Pixels grey = random_pixels(random, size, false);
        // The row function mixes into the grey row in place, so the output starts as the grey
        // pixels and the original is kept for working out the expected ones.
        Pixels out = grey;
        row(out.data() + offset, colour.data() + offset, alpha.data() + offset, n);
        for (std::size_t i = 0; i < size; ++i) {
            const bool inside = i >= offset && i < offset + static_cast<std::size_t>(n);
            misses += out[i] != (inside ? expected(grey[i], colour[i], alpha[i] >> 24) : grey[i]);
        }
    };
    for (const bool runs : {false, true}) {
        // 768 pixels let the alpha sequence go round its 256 values three times.
        check(0, 256 * 3, runs);
        for (std::int32_t width : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 40, 1023})
            for (std::size_t offset = 0; offset < 4; ++offset)
                check(offset, width, runs);
    }
    return misses;
}

TEST(ColourOverGreyRows, EveryLevelGivesTheFormulasPixelsAndAFaultIsSeen) {
    std::vector<const pixel_kernels::Kernels*> tables{&pixel_kernels::scalar_kernels(),
                                                      pixel_kernels::sse2_kernels(),
                                                      pixel_kernels::avx2_kernels()};
    int tested = 0;
    for (const pixel_kernels::Kernels* k : tables) {
        if (!k)
            continue;
        ++tested;
        // Seeded anew for each table, so all levels are measured on the same pixels.
        std::mt19937 random(7);
        EXPECT_EQ(colour_over_grey_misses(k->colour_over_grey, random), 0u) << tested;
    }
    EXPECT_GE(tested, 2) << "the scalar rows and at least SSE2's";
    // A planted fault: the mixed channels divided by 255, as a blend usually is.
    const pixel_kernels::ColourOverGreyRow faulty = [](std::uint32_t* grey,
                                                       const std::uint32_t* colour,
                                                       const std::uint32_t* alpha, std::int32_t n) {
        // With the numbers 200 over 100 at alpha 128, 38300 / 255 is 150 where the rule gives 149.
        // One level of difference is enough for the check to count a miss.
        for (std::int32_t i = 0; i < n; ++i) {
            const std::uint32_t a = alpha[i] >> 24;
            std::uint32_t out = grey[i] & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                out |= ((((colour[i] >> shift) & 0xFFu) * a +
                         ((grey[i] >> shift) & 0xFFu) * (255 - a)) /
                        255)
                       << shift;
            grey[i] = out;
        }
    };
    std::mt19937 random(7);
    EXPECT_GT(colour_over_grey_misses(faulty, random), 0u);
    // Another: the alpha mixed as the colours are, which leaves two opaque pixels at 254.
    const pixel_kernels::ColourOverGreyRow alpha_mixed =
        [](std::uint32_t* grey, const std::uint32_t* colour, const std::uint32_t* alpha,
           std::int32_t n) {
            for (std::int32_t i = 0; i < n; ++i) {
                const std::uint32_t a = alpha[i] >> 24;
                std::uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    out |= ((((colour[i] >> shift) & 0xFFu) * a +
                             ((grey[i] >> shift) & 0xFFu) * (255 - a)) >>
                            8)
                           << shift;
                // The ends are handled as the rule says and the colour channels are mixed by the
                // same shift, so the misses can come only from the alpha byte of the pixels in
                // between.
                grey[i] = a == 0 ? grey[i] : (a == 255 ? colour[i] : out);
            }
        };
    // The same seed as the runs that must have no misses, so the planted faults are shown up by
    // the very pixels the real rows get right.
    std::mt19937 again(7);
    EXPECT_GT(colour_over_grey_misses(alpha_mixed, again), 0u);
}

TEST_P(PixelKernelsTest, StretchSumsMatchTheReference) {
    // The weighed pairs: n cells reading any two columns of the source row, weight pairs v and
    // 257 - v, v from 0 to 257.
    compare_rows([](const pixel_kernels::Kernels& k, std::uint32_t* d, const std::uint32_t* s,
                    std::int32_t n, std::mt19937& random) {
        const std::size_t cells = static_cast<std::size_t>(n);
        // An empty row has to leave early: the remainder by cells below would divide by zero, and
        // cells - 1 would wrap round.
        if (cells == 0)
            return;
        std::vector<std::uint32_t> weights(cells);
        std::vector<std::int32_t> first(cells), second(cells);
        for (std::size_t i = 0; i < cells; ++i) {
            const auto v = static_cast<std::uint32_t>(random() % 258);
            // The low half weighs the first column and the high half the second. A v of 100 packs
            // 100 and 157; v reaches both 0 and 257, so either column can carry the whole weight.
            weights[i] = v | (257 - v) << 16;
            first[i] = static_cast<std::int32_t>(random() % cells);
            // The second column is the right-hand neighbour, held at the last column so that it
            // never reads past the row.
            second[i] = std::min(first[i] + 1, n - 1);
        }
        // Four channel sums per cell with one marker value at each end. The output starts one
        // element in, so it is aligned to two bytes only, and an overrun either way changes a
        // marker.
        std::vector<std::uint16_t> sums(4 * cells + 2, 0x5A5A);
        k.weigh_pairs(sums.data() + 1, s, first.data(), second.data(), weights.data(), n);
        // Every sum goes into d, two to a word, so the comparison sees all of them.
        for (std::size_t i = 0; i < 2 * cells + 1; ++i) {
            // The 2 * cells + 1 pairs include both markers, but d has just one word per cell, so
            // pairs share words and the last pair is held at the final one. Multiplying by 31
            // before adding keeps what earlier pairs left there: with one cell, all three pairs
            // fold into d[0].
            std::uint32_t& word = d[std::min(i / 2, cells - 1)];
            word = word * 31 + (std::uint32_t{sums[2 * i]} << 16 | sums[2 * i + 1]);
        }
    });
}

TEST_P(PixelKernelsTest, SmoothStretchRowsMatchTheReference) {
    // Rows of 16-bit sums as the horizontal pass leaves them: weighed pairs out of 257 over
    // random pixels, with runs where every alpha sum is full or zero. The weights total 256,
    // less (edges of a shrink), or more (the reference's wrapping form, left to the scalar
    // rows).
    const std::vector<std::vector<std::uint32_t>> weight_sets = {{},
                                                                 {256},
                                                                 {200, 56},
                                                                 {0, 256},
                                                                 {256, 0},
                                                                 {1, 255},
                                                                 {90, 100, 66},
                                                                 {30, 40},
                                                                 {128},
                                                                 {64, 64, 64, 64},
                                                                 {255, 255},
                                                                 {256, 256, 256},
                                                                 {17, 200, 3, 5, 9, 1, 0, 21}};
    compare_rows([&](const pixel_kernels::Kernels& k, std::uint32_t* d, const std::uint32_t* s,
                     std::int32_t n, std::mt19937& random) {
        // The sets vary the number of input rows as well as the total: the eight weights ending in
        // 21 make 256, {30, 40} only 70, and {255, 255} goes up to 510. The empty set calls the
        // kernel with no input rows at all.
        const auto& weights = weight_sets[random() % weight_sets.size()];
        std::vector<std::vector<std::uint16_t>> rows(weights.size());
        std::vector<const std::uint16_t*> inputs;
        for (auto& row : rows) {
            row.resize(4 * static_cast<std::size_t>(n) + 1);
            for (std::int32_t i = 0; i < n; ++i) {
                const std::uint32_t v = random() % 258;
                // Pixels go in blocks of nine with one random bit added. Pixels 0 to 8 are opaque
                // or clear, 9 to 17 clear or unchanged, 18 to 26 unchanged, and 27 to 35 unchanged
                // or opaque. So uniform and mixed alphas meet within a vector.
                const int run = static_cast<int>((i / 9 + random() % 2) % 4);
                std::uint32_t a = s[i];
                // The last pixel pairs with the first. With n at 0 the loop body does not run, so
                // the remainder is never taken by zero.
                std::uint32_t b = s[(i + 1) % n];
                if (run == 0) {
                    a |= 0xFF000000;
                    b |= 0xFF000000;
                } else if (run == 1) {
                    a &= 0x00FFFFFF;
                    b &= 0x00FFFFFF;
                }
                // Both tables get input made by the scalar function, so a mismatch can come only
                // from smooth_row and not from the pass before it. The sums start one element into
                // the row, as above, to leave them misaligned.
                pixel_kernels::scalar::weigh_pair(row.data() + 1 + 4 * static_cast<std::size_t>(i),
                                                  a, b, v | (257 - v) << 16);
            }
            // The outer vector was given its full size beforehand and each row is resized before
            // this point, so the stored pointers stay valid until the call.
            inputs.push_back(row.data() + 1);
        }
        k.smooth_row(d, inputs.data(), weights.data(), static_cast<std::int32_t>(weights.size()),
                     n);
    });
}

TEST_P(PixelKernelsTest, RotatedAndShiftedRowsMatchTheReference) {
    // Neighbourhoods anywhere in a source of three rows of random pixels, at random odd
    // fractions (0x0001 and 0xFFFF among them); the source's rows are pitch 1030 apart.
    constexpr std::int32_t k_pitch = 1030;
    std::mt19937 picks(77);
    const Pixels source = random_pixels(picks, 3 * k_pitch, false);
    auto fraction = [](std::mt19937& random) {
        // About one draw in six is an extreme, 1 or 0xFFFF; the rest are random 16-bit values. The
        // OR below makes them odd, so a fraction is never 0.
        const std::uint32_t f = random() % 6 == 0 ? (random() % 2 ? 0xFFFF : 1) : random() & 0xFFFF;
        return f | 1;
    };
    compare_rows([&](const pixel_kernels::Kernels& k, std::uint32_t* d, const std::uint32_t*,
                     std::int32_t n, std::mt19937& random) {
        if (random() % 2) {
            // Leaves room for one column to the right of the row: at n = 1023 the start is at most
            // 5, so the row and its neighbour end at column 1029 or earlier. The added pitch picks
            // row 0 or 1 of the three, so there is always a row below as well.
            const auto start = static_cast<std::int32_t>(random() % (k_pitch - 1 - n));
            const std::uint32_t fx = fraction(random);
            k.shifted(d, source.data() + start + random() % 2 * k_pitch, k_pitch, fx,
                      fraction(random), n);
            return;
        }
        std::vector<std::int32_t> index(static_cast<std::size_t>(n));
        std::vector<std::uint32_t> fx(index.size()), fy(index.size());
        for (std::size_t i = 0; i < index.size(); ++i) {
            // A column of at most 1028 in row 0 or 1, so the pixels to the right, below and
            // diagonally below are inside the source. Here each pixel has its own place and
            // fractions, whereas the shifted row uses one pair for all of them.
            index[i] = static_cast<std::int32_t>(random() % (k_pitch - 1) + random() % 2 * k_pitch);
            fx[i] = fraction(random);
            fy[i] = fraction(random);
        }
        k.rotated(d, source.data(), k_pitch, index.data(), fx.data(), fy.data(), n);
    });
}

// Through the blits: one source of each form (plain, palettized, and the run-length alpha read
// when the destination is opaque), each kind of blit, mirrored or not, clipped at the edges.
class BlitLevelsTest : public PixelKernelsTest {
protected:
    static void set(MemoryImage& image, std::int32_t width, std::int32_t height,
                    const Pixels& pixels) {
        image.set_bits(pixels.data(), width, height, true);
    }
    // Returns a copy, because the image it is read from is gone by the time the two results are
    // compared.
    static Pixels pixels(MemoryImage& image) {
        return Pixels(image.GetBits(), image.GetBits() + image.pixel_count());
    }
    // draw(source, dest) once with the scalar rows, once with the level under test, each onto
    // a fresh copy of the background from a fresh source.
    template <class Draw>
    void draw_both(const Pixels& words, std::int32_t sw, std::int32_t sh, bool palettized,
                   const Pixels& background, std::int32_t dw, std::int32_t dh, Draw&& draw,
                   Pixels (&results)[2]) {
        for (int pass = 0; pass < 2; ++pass) {
            // Set before the images are made, so preparing the source runs at the chosen level
            // too. The scope ends with each pass and puts the previous level back before the next
            // one.
            LevelScope level(pass == 0 ? KernelLevel::k_scalar : GetParam());
            // A failed assertion here returns from this helper alone, not from the test, so
            // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE(level.set());
            // Built again for each pass, so nothing the first pass derived from the source can be
            // reused by the second.
            MemoryImage source;
            set(source, sw, sh, words);
            if (palettized) {
                ASSERT_TRUE(source.palettize());
            }
            MemoryImage dest;
            set(dest, dw, dh, background);
            draw(source, dest);
            results[pass] = pixels(dest);
        }
    }

    // A member, so the services exist before the test body makes its first image and remain until
    // its last one is gone.
    testing::TestServices m_services;
};

// A source with at most 256 colours, so that it palettizes, and alphas in runs of 0, 255 and
// partial values.
Pixels source_pixels(std::int32_t width, std::int32_t height) {
    std::mt19937 random(99);
    Pixels colours(256);
    // The entry's number is its alpha, so entry 0 is clear and entry 255 opaque. Entry 1 is made
    // opaque below, to serve the solid band.
    for (std::uint32_t i = 0; i < 256; ++i)
        colours[i] = i << 24 | (random() & 0xFFFFFF);
    colours[1] = 0xFF000000 | colours[1];
    Pixels out(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Bands of seven pixels repeat every 35: pixels 0 to 6 are clear, 7 to 13 opaque, and 14
        // to 34 drawn at random from the table. The index runs on across row ends, so the bands
        // start at a different column in most rows. Every pixel comes from the table, which keeps
        // the image within 256 colours.
        const std::uint32_t band = static_cast<std::uint32_t>(i / 7) % 5;
        out[i] = band == 0   ? colours[0]
                 : band == 1 ? colours[1] | 0xFF000000
                             : colours[random() % 256];
    }
    return out;
}

TEST_P(BlitLevelsTest, BlitsMatchTheReferenceOverEverySourceForm) {
    const std::int32_t sw = 37;
    const std::int32_t sh = 9;
    const Pixels words = source_pixels(sw, sh);
    // White at full alpha leaves the source as it is, the second colour is a grey tint with
    // partial alpha, and the last two are coloured tints, opaque and translucent.
    const Color colours[] = {Color(255, 255, 255, 255), Color(128, 128, 128, 200),
                             Color(255, 40, 90, 255), Color(17, 230, 99, 131)};
    const Rect rects[] = {Rect(0, 0, sw, sh), Rect(3, 1, 30, 7), Rect(1, 0, 2, sh)};
    // On the 41 x 13 destination, (-4, -2) cuts the left and top edges, and the whole source at
    // (30, 6) runs over the right and bottom ones.
    const std::int32_t places[][2] = {{0, 0}, {5, 3}, {-4, -2}, {30, 6}};
    std::mt19937 random(7);
    int cases = 0;
    // Guards against a test that passes because nothing was drawn. Of the 768 cases more than 576
    // must change the background; the two-pixel-wide rectangle placed at x -4 falls wholly outside
    // and cannot.
    int drawn = 0; // cases where the blit changed the destination
    for (bool palettized : {false, true}) {
        for (bool opaque_dest : {true, false}) {
            const Pixels background = random_pixels(random, 41 * 13, opaque_dest);
            for (const Color& colour : colours) {
                for (std::int32_t mode : {0, 1}) {
                    for (bool mirror : {false, true}) {
                        for (const Rect& rect : rects) {
                            for (const auto& place : places) {
                                Pixels results[2];
                                // Stops the test if either pass failed, since the results would
                                // then be incomplete and could still compare equal.
                                ASSERT_NO_FATAL_FAILURE(draw_both(
                                    words, sw, sh, palettized, background, 41, 13,
                                    [&](MemoryImage& source, MemoryImage& dest) {
                                        if (mirror)
                                            dest.blit_mirror(&source, place[0], place[1], rect,
                                                             colour, mode);
                                        else
                                            dest.blit(&source, place[0], place[1], rect, colour,
                                                      mode);
                                    },
                                    results));
                                ASSERT_EQ(results[1], results[0])
                                    << "palettized " << palettized << " opaque " << opaque_dest
                                    << " mode " << mode << " mirror " << mirror << " at "
                                    << place[0] << "," << place[1] << " colour " << colour.m_red
                                    << "," << colour.m_green << "," << colour.m_blue << ","
                                    << colour.m_alpha;
                                ++cases;
                                if (results[0] != background)
                                    ++drawn;
                            }
                        }
                    }
                }
            }
        }
    }
    // Only blits placed wholly outside leave it alone.
    EXPECT_GT(drawn, cases * 3 / 4);
}

TEST_P(BlitLevelsTest, FillsAndFastStretchesMatchTheReference) {
    const Pixels words = source_pixels(23, 11);
    std::mt19937 random(5);
    for (bool opaque_dest : {true, false}) {
        const Pixels background = random_pixels(random, 50 * 20, opaque_dest);
        Pixels results[2];
        // Written out instead of using draw_both, because many operations pile up on one
        // destination and a difference in any of them carries through to the end result.
        for (int pass = 0; pass < 2; ++pass) {
            LevelScope level(pass == 0 ? KernelLevel::k_scalar : GetParam());
            MemoryImage source;
            set(source, 23, 11, words);
            MemoryImage dest;
            set(dest, 50, 20, background);
            // Sixteen fills with alpha from 0 to 255 in steps of 17, so the clear and the opaque
            // fill are both included. The first starts at x -3 and is cut on the left; at a = 119
            // the fill covers 36 to 50 and is cut on the right.
            for (std::int32_t a = 0; a < 256; a += 17)
                dest.fill_rect(Rect(a % 40 - 3, a % 17 - 2, 13 + a % 9, 5), Color(200, 10, 77, a),
                               0);
            // Enlarges 20 x 9 pixels to 47 x 15 over the fills. Three columns fall to the left of
            // the clip, so stepping through the source has to begin part of the way in.
            dest.blit_stretched(&source, Rect(-3, 2, 47, 15), Rect(1, 1, 20, 9), Rect(0, 0, 45, 20),
                                Color(255, 255, 255, 255), 0, true);
            results[pass] = pixels(dest);
        }
        EXPECT_EQ(results[1], results[0]) << "opaque " << opaque_dest;
    }
}

// The rotated and sub-pixel blits at several angles, centres and positions (clipped at every
// side), white and coloured, both modes, plain and palettized sources, onto opaque and
// translucent destinations.
TEST_P(BlitLevelsTest, RotatedAndSubPixelBlitsMatchTheReference) {
    const std::int32_t sw = 37;
    const std::int32_t sh = 23;
    const Pixels words = source_pixels(sw, sh);
    const Color colours[] = {Color(255, 255, 255, 255), Color(255, 40, 90, 200)};
    // An angle of exactly 0.0 selects the sub-pixel blit below; the others are rotations in
    // radians, among them a quarter turn and nearly a half turn, where the source steps run almost
    // straight along an axis.
    const double angles[] = {0.0, 0.1, -0.7, 1.5707963267948966, 2.5, 3.14159};
    const float places[][2] = {{0.0f, 0.0f}, {10.5f, 7.25f}, {-9.75f, -3.5f}, {40.3f, 20.9f}};
    std::mt19937 random(13);
    int cases = 0;
    int drawn = 0;
    for (bool palettized : {false, true}) {
        for (bool opaque_dest : {true, false}) {
            const Pixels background = random_pixels(random, 61 * 43, opaque_dest);
            for (const Color& colour : colours) {
                for (std::int32_t mode : {0, 1}) {
                    for (const double angle : angles) {
                        for (const auto& place : places) {
                            Pixels results[2];
                            ASSERT_NO_FATAL_FAILURE(draw_both(
                                words, sw, sh, palettized, background, 61, 43,
                                [&](MemoryImage& source, MemoryImage& dest) {
                                    // Lies inside the 37 x 23 source with pixels left over on all
                                    // four sides, so the edges of the rectangle are not the edges
                                    // of the image.
                                    const Rect from(2, 1, 33, 20);
                                    const Rect clip(0, 0, 61, 43);
                                    if (angle == 0.0)
                                        dest.blit_f(&source, place[0], place[1], from, clip, colour,
                                                    mode);
                                    else
                                        dest.blit_rotated(&source, place[0], place[1], from, clip,
                                                          colour, mode, angle, 16.5f, 9.0f);
                                },
                                results));
                            ASSERT_EQ(results[1], results[0])
                                << "palettized " << palettized << " opaque " << opaque_dest
                                << " mode " << mode << " angle " << angle << " at " << place[0]
                                << "," << place[1] << " colour alpha " << colour.m_alpha;
                            ++cases;
                            if (results[0] != background)
                                ++drawn;
                        }
                    }
                }
            }
        }
    }
    // The loops make 384 cases, so more than 288 of them must have changed the background.
    EXPECT_GT(drawn, cases * 3 / 4);
}

// The whole smooth stretch, shrinking, enlarging and both at once, over odd sizes, source
// rectangles inside the image, clipping on every side, mirrored, plain and palettized sources,
// onto opaque and translucent destinations.
TEST_P(BlitLevelsTest, SmoothStretchesMatchTheReference) {
    const std::int32_t sw = 37;
    const std::int32_t sh = 23;
    const Pixels words = source_pixels(sw, sh);
    // The whole image, a part of it, and the single pixel at the right end of the top row, which
    // has no neighbour inside its rectangle to be mixed with.
    const Rect sources[] = {Rect(0, 0, sw, sh), Rect(5, 3, 29, 17), Rect(36, 0, 1, 1)};
    // Measured against the whole 37 x 23 source, 83 x 51 enlarges both ways and 15 x 9 shrinks
    // both ways. 81 x 9 widens while it flattens, 13 x 47 does the reverse, and 37 x 23 keeps the
    // size.
    const Rect dests[] = {Rect(0, 0, 83, 51),  Rect(-7, 3, 15, 9), Rect(2, -5, 81, 9),
                          Rect(1, 1, 13, 47),  Rect(3, 2, 37, 23), Rect(-20, -10, 130, 90),
                          Rect(40, 30, 3, 77), Rect(11, 7, 1, 1),  Rect(-3, -3, 97, 3),
                          Rect(6, 50, 29, 1)};
    const Rect clips[] = {Rect(0, 0, 90, 70), Rect(4, 3, 61, 43)};
    std::mt19937 random(11);
    int cases = 0;
    int drawn = 0;
    for (bool palettized : {false, true}) {
        for (bool opaque_dest : {true, false}) {
            const Pixels background = random_pixels(random, 90 * 70, opaque_dest);
            for (const Rect& from : sources) {
                for (const Rect& to : dests) {
                    for (const Rect& clip : clips) {
                        Pixels results[2];
                        ASSERT_NO_FATAL_FAILURE(draw_both(
                            words, sw, sh, palettized, background, 90, 70,
                            [&](MemoryImage& source, MemoryImage& dest) {
                                dest.blit_stretched(&source, to, from, clip,
                                                    Color(255, 255, 255, 255), 0, false);
                            },
                            results));
                        ASSERT_EQ(results[1], results[0])
                            << "palettized " << palettized << " opaque " << opaque_dest << " from "
                            << from.m_x << "," << from.m_y << " " << from.m_width << "x"
                            << from.m_height << " to " << to.m_x << "," << to.m_y << " "
                            << to.m_width << "x" << to.m_height << " clip " << clip.m_x;
                        ++cases;
                        if (results[0] != background)
                            ++drawn;
                    }
                }
            }
        }
    }
    // Half is enough here. Source pixel (36, 0) is in a clear band, as 36 / 7 = 5 and 5 % 5 = 0,
    // so 80 of the 240 cases stretch a fully clear pixel. The one-row target at y 50 also lies
    // below the second clip, which ends at 46.
    EXPECT_GT(drawn, cases / 2);
}

// Becomes the end of the test's name, so the level's name has to be made of letters, digits or
// underscores and differ between levels.
std::string level_label(const ::testing::TestParamInfo<KernelLevel>& info) {
    return pixel_kernels::level_name(info.param);
}

// The scalar level is not a parameter, because it is what the others are compared with.
INSTANTIATE_TEST_SUITE_P(Levels, PixelKernelsTest,
                         ::testing::Values(KernelLevel::k_sse2, KernelLevel::k_avx2), level_label);
// Instantiated separately: a suite derived from a parameterized one inherits its SetUp, and so the
// skipping, but not its parameter values.
INSTANTIATE_TEST_SUITE_P(Levels, BlitLevelsTest,
                         ::testing::Values(KernelLevel::k_sse2, KernelLevel::k_avx2), level_label);

} // namespace
} // namespace Lumo
