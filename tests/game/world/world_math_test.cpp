/*
 * Checks that TruncInt turns a double into an int32 by dropping the fraction toward zero. Values
 * past either end of the 32-bit range clamp to that end, infinities included, and NaN of either
 * sign gives zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/world/world_math.h"

namespace {

TEST(TruncIntTest, TruncatesTowardZeroAndHoldsToTheRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        std::int32_t want;
    };
    // The lowest int32 is written as -2147483647 - 1 so the expression keeps type int; the literal
    // 2147483648 is too wide for int.
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {31.999, 31},
        {2147483646.7, 2147483646},
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        {2147483648.0, 2147483647},
        {1e300, 2147483647},
        {inf, 2147483647},
        {-2147483647.5, -2147483647},
        {-2147483648.0, -2147483647 - 1},
        {-2147483648.9, -2147483647 - 1},
        {-2147483649.0, -2147483647 - 1},
        {-1e300, -2147483647 - 1},
        {-inf, -2147483647 - 1},
        {nan, 0},
        {-nan, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncInt(c.v), c.want) << c.v;
}

}  // namespace
