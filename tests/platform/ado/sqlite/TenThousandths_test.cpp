// Amounts read as text take their ten-thousandths in double arithmetic; the answer must be the one
// the exact (long double) rounding of the runtime's Currency gives, halves and large values included.
#include "SqlServerTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

// The rounding of a Currency, taken by the grid's reader too.
static bool TenThousandthsOf(double v, long long& units) {
    return vb::Currency::tenThousandthsOf(v, units);
}

namespace {

bool Exact(double v, long long& units) {
    const long double scaled = std::nearbyint(static_cast<long double>(v) * 10000.0L);
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0L || scaled < -9223372036854775808.0L)
        return false;
    units = static_cast<long long>(scaled);
    return true;
}

void ExpectSame(double v) {
    long long fast = -1, exact = -2;
    const bool fastOk = TenThousandthsOf(v, fast);
    const bool exactOk = Exact(v, exact);
    ASSERT_EQ(fastOk, exactOk) << std::hexfloat << v;
    if (exactOk) {
        ASSERT_EQ(fast, exact) << std::hexfloat << v;
    }
}

}  // namespace

TEST(TenThousandths, TheExactRoundingOfEveryKindOfAmount) {
    const struct {
        double value;
        long long units;  // -1: as the exact rounding gives it
        bool fits;
    } cases[] = {
        {0.0, 0, true},
        {-0.0, 0, true},
        {12.3456, 123456, true},
        {-12.3456, -123456, true},
        {1234.5, 12345000, true},
        // Halves of a ten-thousandth: the double a little above or below the half, or (times ten
        // thousand) the half itself, which goes to the even one.
        {0.00005, -1, true},
        {0.00015, -1, true},
        {0.00025, -1, true},
        {-0.00025, -1, true},
        {1.00005, -1, true},
        {2.5 / 10000.0, -1, true},
        {0.5 / 10000.0, -1, true},
        {0.5, 5000, true},
        // Large values: where the product is a whole already, and the edge of the fast path.
        {123456789012345.6789, -1, true},
        {-123456789012345.6789, -1, true},
        {922337203685477.5807, 0, false},
        {225179981368.5248, 2251799813685248LL, true},
        {225179981368.52475, -1, true},
        {1e12, 10000000000000000LL, true},
        {1e15, 0, false},
        {std::numeric_limits<double>::infinity(), 0, false},
        {std::numeric_limits<double>::quiet_NaN(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        long long units = 0;
        const bool fits = TenThousandthsOf(c.value, units);
        long long exact = 0;
        EXPECT_EQ(fits, Exact(c.value, exact));
        EXPECT_EQ(fits, c.fits);
        if (!fits) continue;
        EXPECT_EQ(units, exact);
        if (c.units != -1) {
            EXPECT_EQ(units, c.units);
        }
    }
}

TEST(TenThousandths, SameAsTheExactRoundingOnMillionsOfValues) {
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<long long> cents(-99999999999999LL, 99999999999999LL);
    std::uniform_int_distribution<int> exponent(-8, 15);
    for (int i = 0; i < 400000; ++i) {
        const long long k = cents(random);
        // Amounts as written (k ten-thousandths), the halves between them, and their neighbours.
        const double amount = double(k) / 10000.0;
        const double half = (double(k) + 0.5) / 10000.0;
        for (double v : {amount, half, std::nextafter(half, 0.0), std::nextafter(half, 1e300),
                         std::nextafter(amount, -1e300)})
            ExpectSame(v);
        // Any double of any size.
        ExpectSame(std::ldexp(double(k), exponent(random) * 3 - 40));
        // Products landing on a half exactly in double while the exact product is not one.
        const double p = std::floor(double(k) / 7.0) + 0.5;
        ExpectSame(std::nextafter(p / 10000.0, 0.0));
        ExpectSame(p / 10000.0);
        ExpectSame(std::nextafter(p / 10000.0, 1e300));
    }
}
