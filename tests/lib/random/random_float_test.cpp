// The uniform floats over the seeded platform generator: each is its draw over 32767, so the
// two ends of the generator's range give 0 and 1 exactly, and a range is scaled from it.
#include "lib/random/random_float.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zorva::game::random_float;
using zorva::game::random_unit_float;

TEST(RandomFloat, EachValueIsItsDrawOverTheGeneratorsRange) {
    // Walk one seeded sequence until both ends of the range came up, comparing each value with
    // the draw the same sequence gives.
    bool zero = false, one = false;
    win::srand(7);
    std::vector<int> draws;
    for (int i = 0; i < (1 << 22) && !(zero && one); ++i) {
        const int draw = win::rand();
        draws.push_back(draw);
        zero = zero || draw == 0;
        one = one || draw == 32767;
    }
    ASSERT_TRUE(zero && one);
    win::srand(7);
    bool saw_zero = false, saw_one = false;
    for (const int draw : draws) {
        const float value = random_unit_float();
        ASSERT_EQ(value, static_cast<float>(draw) / 32767.0f);
        saw_zero = saw_zero || (draw == 0 && value == 0.0f);
        saw_one = saw_one || (draw == 32767 && value == 1.0f);
    }
    EXPECT_TRUE(saw_zero);
    EXPECT_TRUE(saw_one);
}

TEST(RandomFloat, ARangeIsScaledFromTheUnitValue) {
    struct Case {
        float a, b;
    } const cases[] = {{0.0f, 1.0f}, {2.0f, 5.0f}, {5.0f, 2.0f}, {-3.0f, -3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        win::srand(11);
        const float unit = random_unit_float();
        win::srand(11);
        EXPECT_FLOAT_EQ(random_float(c.a, c.b), c.a + (c.b - c.a) * unit);
    }
}

} // namespace
