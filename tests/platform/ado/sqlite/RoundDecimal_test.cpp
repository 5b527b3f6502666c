// Rounding to a column's scale, as CONVERT(decimal) and ROUND do it: on the decimal the value was
// written as, halves away from zero.

#include "DialectInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using vb::sqlite::dialect::RoundDecimal;

// Values such as 1.005 and 2.675 are stored as doubles slightly below the written decimal, so
// rounding the binary value would give 1.00 and 2.67. Truncation drops digits toward zero for both
// signs, and negative digits round left of the point: 1234 at -2 gives 1200.
TEST(RoundDecimal, RoundsTheWrittenDecimal) {
    const struct {
        double value;
        int digits;
        bool truncate;
        double expected;
    } cases[] = {
        {2.345, 2, false, 2.35},
        {-2.345, 2, false, -2.35},
        {1.005, 2, false, 1.01},
        {2.675, 2, false, 2.68},
        {0.125, 2, false, 0.13},
        {2.5, 0, false, 3.0},
        {-2.5, 0, false, -3.0},
        {0.4, 0, false, 0.0},
        {99.995, 2, false, 100.0},
        {123.4567, 3, false, 123.457},
        {2.349, 2, true, 2.34},
        {-2.349, 2, true, -2.34},
        {7.0, 2, false, 7.0},
        {1234.5678, 4, false, 1234.5678},
        {0.00004, 0, false, 0.0},
        {1e12 + 0.5, 0, false, 1e12 + 1},
        {1234.56789, 2, false, 1234.57},
        {1234.0, -2, false, 1200.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundDecimal(c.value, c.digits, c.truncate), c.expected)
            << c.value << " to " << c.digits << (c.truncate ? " truncated" : "");
}

// Amounts with up to four decimals: the result is the decimal rounded on its ten-thousandths.
TEST(RoundDecimal, RandomAmountsMatchExactDecimalRounding) {
    std::mt19937_64 rng(20261212);
    // Bounds of fourteen digits stay below 2^53, so double(u) is exact.
    std::uniform_int_distribution<long long> units(-99999999999999LL, 99999999999999LL);
    for (int i = 0; i < 200000; ++i) {
        const long long u = units(rng) / (i % 3 == 0 ? 100 : 1);
        const double value = double(u) / 10000.0;
        const int digits = int(rng() % 5);
        const bool truncate = rng() % 4 == 0;
        // At 2 digits a step is 100 ten-thousandths; at 4 it is 1, leaving no remainder.
        const long long step = std::llround(std::pow(10.0, 4 - digits));
        long long kept = u / step;
        const long long rest = u % step;
        // Division truncates toward zero, so the sign of u picks the direction: -23450 at 2 digits
        // keeps -234, rest -50, and becomes -235, or -2.35.
        if (!truncate && 2 * std::llabs(rest) >= step) kept += u < 0 ? -1 : 1;
        const double expected = double(kept) / std::pow(10.0, digits);
        ASSERT_EQ(RoundDecimal(value, digits, truncate), expected)
            << u << " ten-thousandths to " << digits << (truncate ? " truncated" : "");
    }
}
