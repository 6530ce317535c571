// The mask image's random points: the column-by-column weights, the weighted choice under a
// seed, the distance rule with its candidates, the size check, the 64-bit keys, and rand_32.
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/mask/MaskImage.h"
#include "lib/random/rand_32.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace {

using zorva::game::lib::MaskImage;
using MaskPoint = zorva::math::Point2<int>;

// The heaviest pixel a mask can hold: its three colour bytes sum to 3 * 255 = 765, and alpha adds
// nothing.
constexpr std::uint32_t k_white = 0xFFFFFFFF;

// A mask of the size, black but for the given pixels.
std::unique_ptr<Lumo::MemoryImage>
mask_of(int width, int height, const std::vector<std::pair<MaskPoint, std::uint32_t>>& pixels) {
    auto image = std::make_unique<Lumo::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    // Opaque black weighs 0, so a pixel not listed gets no entry in the mask image's points.
    std::fill(bits, bits + static_cast<std::size_t>(width) * height, 0xFF000000u);
    // The bits lie row by row, so a point must be inside the size; nothing here checks it.
    for (const auto& [point, pixel] : pixels)
        bits[point.x + point.y * width] = pixel;
    // The pixels were written straight through the pointer, so the image has to be told that they
    // changed.
    image->bits_changed();
    return image;
}

// The points are keyed by the running total of the weights, so walking the map in key order gives
// back the order in which set() entered the pixels.
std::vector<MaskPoint> points_in_key_order(const MaskImage& mask) {
    std::vector<MaskPoint> points;
    for (const auto& entry : mask.points())
        points.push_back(entry.second);
    return points;
}

// A 32-bit total would wrap after about 5.6 million white pixels (2^32 / 765). A sign bit is not
// counted in digits, so a signed 64-bit key, with 63, fails here too.
static_assert(std::numeric_limits<MaskImage::Key>::digits >= 64,
              "the cumulative weights of a large mask need 64 bits");

TEST(MaskImageTest, WeightsAreEnteredColumnByColumnAndASecondSetAppends) {
    // Weights 1, 2, 3, 4 at (0, 0), (1, 0), (0, 1), (1, 1); alpha is not weighed.
    auto mask = mask_of(
        2, 2,
        {{{0, 0}, 0x00000001}, {{1, 0}, 0xFF000002}, {{0, 1}, 0x80000102}, {{1, 1}, 0xFF010201}});
    MaskImage image;
    image.set(*mask);
    EXPECT_EQ(points_in_key_order(image), (std::vector<MaskPoint>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    std::vector<MaskImage::Key> keys;
    for (const auto& entry : image.points())
        keys.push_back(entry.first);
    // Down the columns the weights come as 1, 3, 2, 4, which add up to 1, 4, 6, 10. Row by row the
    // second key would be 3.
    EXPECT_EQ(keys, (std::vector<MaskImage::Key>{1, 4, 6, 10}));

    // The second set goes on from the last key, 10, so its entries end at 10 + 10 = 20 and none
    // replaces an earlier one.
    image.set(*mask);
    ASSERT_EQ(image.points().size(), 8u);
    EXPECT_EQ(image.points().rbegin()->first, 20u);

    // No key is lost or overwritten in a large bright mask.
    std::vector<std::pair<MaskPoint, std::uint32_t>> white;
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            white.push_back({{x, y}, k_white});
    MaskImage large;
    large.set(*mask_of(64, 64, white));
    EXPECT_EQ(large.points().size(), 64u * 64u);
    EXPECT_EQ(large.points().rbegin()->first, 64u * 64u * 765u);
}

// The origin returned for an empty mask looks like a real choice of (0, 0); only empty() or the
// logged check tells them apart.
TEST(MaskImageTest, ABlackMaskIsEmptyAndGivesTheOrigin) {
    zorva::testing::LogCapture log;
    MaskImage image;
    image.set(*mask_of(3, 2, {}));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: !m_points.empty()"), 1u);
    EXPECT_EQ(image.rand_point(), (MaskPoint{0, 0}));
    EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: !m_points.empty()"), 2u);
}

TEST(MaskImageTest, TheWeightedChoiceFollowsTheWeights) {
    // Weights 1, 0, 2: keys 1 and 3.
    auto mask = mask_of(3, 1, {{{0, 0}, 0xFF000001}, {{2, 0}, 0xFF000002}});
    MaskImage image;
    image.set(*mask);
    ASSERT_EQ(image.points().size(), 2u);
    EXPECT_EQ(image.points().begin()->first, 1u);
    EXPECT_EQ(image.points().rbegin()->first, 3u);

    // Seeding twice lets the test see the very number rand_point() will draw. Its remainder by the
    // total weight 3 picks the first key above it: 0 falls under key 1, while 1 and 2 fall under
    // key 3. The black pixel between them has no key and is never chosen.
    for (unsigned seed : {1u, 2u, 3u, 7u, 11u, 12345u}) {
        win::srand(seed);
        const unsigned r = zorva::game::lib::rand_32();
        win::srand(seed);
        EXPECT_EQ(image.rand_point(), r % 3 == 0 ? MaskPoint(0, 0) : MaskPoint(2, 0)) << seed;
    }

    // About 10000 and 20000 draws are expected. The tolerance lets the first count run from 9678
    // to 10344, and the fixed seed makes each run the same.
    win::srand(5);
    int first = 0, last = 0;
    for (int i = 0; i < 30000; ++i)
        (image.rand_point() == MaskPoint(0, 0) ? first : last) += 1;
    EXPECT_EQ(first + last, 30000);
    EXPECT_NEAR(static_cast<double>(last) / first, 2.0, 0.1);
}

// The candidates are the pixels of weight 382 and up: 0xFF7F7F7F sums to 381 and is left out,
// 0xFF807F7F sums to 382 and stays. Pixels 2 and 3 are exactly the distance 1 apart, so all four
// can be handed out in whatever order they are drawn.
TEST(MaskImageTest, TheDistanceRuleHandsOutBrightPixelsOnceUntilTheReset) {
    // Weights 765, 381, 382, 765, 765 along a row.
    auto mask = mask_of(5, 1,
                        {{{0, 0}, k_white},
                         {{1, 0}, 0xFF7F7F7F},
                         {{2, 0}, 0xFF807F7F},
                         {{3, 0}, k_white},
                         {{4, 0}, k_white}});
    MaskImage image;
    image.set(*mask);
    EXPECT_TRUE(image.points_for_dist_min().empty()); // no rule yet
    image.set_dist_min_between_rand_points(1.0f);     // from 0: the candidates are built
    EXPECT_EQ(image.points_for_dist_min().size(), 4u);

    win::srand(3);
    zorva::testing::LogCapture log;
    for (int round = 0; round < 2; ++round) {
        std::set<int> handed_out;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(handed_out.insert(image.rand_point().x).second);
        EXPECT_EQ(handed_out, (std::set<int>{0, 2, 3, 4}));
        // The log is never cleared, so the count runs on over both rounds. Taking the last
        // candidate writes nothing; only the call after it does.
        EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: m_points_for_dist_min is empty"),
                  static_cast<std::size_t>(round));
        // Pixel 0 has already been handed out, so this (0, 0) is the fallback for an empty list.
        EXPECT_EQ(image.rand_point(), (MaskPoint{0, 0}));
        EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: m_points_for_dist_min is empty"),
                  static_cast<std::size_t>(round) + 1);
        image.reset_rand_points();
    }
}

// The two white pixels are 2 apart. At 2.0 both are handed out and the third call finds no
// candidate. At 2.01 the second call rejects the remaining pixel, runs out within that same call
// and gives the origin.
TEST(MaskImageTest, ACandidateExactlyTheDistanceAwayIsAcceptedARejectedOneIsGone) {
    struct Case {
        float dist_min;
        std::size_t handed_out; // before the candidates run out
    } const cases[] = {{2.0f, 2}, {2.01f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist_min);
        MaskImage image;
        image.set(*mask_of(4, 1, {{{1, 0}, k_white}, {{3, 0}, k_white}}));
        image.set_dist_min_between_rand_points(c.dist_min);
        win::srand(9);
        zorva::testing::LogCapture log;
        std::size_t handed_out = 0;
        // Pixel (0, 0) is black here, so the origin can only mean that the candidates ran out, and
        // the loop ends.
        while (image.rand_point() != MaskPoint(0, 0))
            ++handed_out;
        EXPECT_EQ(handed_out, c.handed_out);
        EXPECT_EQ(zorva::testing::count_logged(log, "EXPECT: m_points_for_dist_min is empty"), 1u);
        // A rejected candidate is not tried again before the reset.
        EXPECT_TRUE(image.points_for_dist_min().empty());
        image.reset_rand_points();
        EXPECT_EQ(image.points_for_dist_min().size(), 2u);
    }
}

// The pixels are at least 10 apart, so neither distance, 5 or 8, rules one out; the list shrinks
// only by the point handed out.
TEST(MaskImageTest, ChangingTheDistanceKeepsRemainingCandidates) {
    MaskImage image;
    image.set(*mask_of(
        31, 1, {{{0, 0}, k_white}, {{10, 0}, k_white}, {{20, 0}, k_white}, {{30, 0}, k_white}}));
    image.set_dist_min_between_rand_points(5.0f);
    ASSERT_EQ(image.points_for_dist_min().size(), 4u);
    win::srand(4);
    const MaskPoint first = image.rand_point();
    image.set_dist_min_between_rand_points(8.0f);
    ASSERT_EQ(image.points_for_dist_min().size(), 3u); // not rebuilt
    for (const MaskPoint& left : image.points_for_dist_min())
        EXPECT_NE(left, first);
    image.set_dist_min_between_rand_points(8.0f); // the same distance: nothing happens
    EXPECT_EQ(image.points_for_dist_min().size(), 3u);
}

TEST(MaskImageTest, TheSizeCheckReadsTheDimensionsOnly) {
    zorva::testing::LogCapture log;
    MaskImage image;
    // 1500 * 1000 * 765 = 1,147,500,000 is over the maximum of 1,073,709,056, although the only
    // lit pixel weighs 1. The check only reports: the pixel is still entered and chosen.
    image.set(*mask_of(1500, 1000, {{{1499, 999}, 0xFF010000}}));
    EXPECT_EQ(zorva::testing::count_logged(
                  log, "EXPECT: ((long long)image_non_const.GetWidth()) * "
                       "image_non_const.GetHeight() * (3 * 255) < rand_32_max()"),
              1u);
    ASSERT_EQ(image.points().size(), 1u);
    EXPECT_EQ(image.rand_point(), (MaskPoint{1499, 999}));

    zorva::testing::LogCapture quiet;
    MaskImage small;
    small.set(*mask_of(1000, 1000, {{{0, 0}, k_white}})); // 765,000,000 is below the maximum
    EXPECT_EQ(quiet.text(), "");
}

TEST(Rand32Test, TwoDrawsFirstTheHighPart) {
    win::srand(1);
    // Two statements fix the order of the draws; within one expression the compiler could call
    // them either way round.
    const unsigned first = static_cast<unsigned>(win::rand());
    const unsigned second = static_cast<unsigned>(win::rand());
    EXPECT_EQ(first, 41u);
    EXPECT_EQ(second, 18467u);
    win::srand(1);
    EXPECT_EQ(zorva::game::lib::rand_32(), 41u * 32767u + 18467u);
    // Both draws at their highest, 32767, give 32767 * 32767 + 32767.
    EXPECT_EQ(zorva::game::lib::rand_32_max(), 1073709056u);
}

} // namespace
