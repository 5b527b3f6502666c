#pragma once

#include <cstdint>
#include <string>

namespace vb {

// A number as its decimal digits, so that rounding works on the value VB shows (15 significant
// digits of a Double) rather than on the binary fraction: Round(2.675, 2) sees 2.675, not
// 2.67499999999999982236431605997495353221893310546875.
struct DecimalDigits {
    bool negative = false;
    std::string digits;  // significant digits without leading or trailing zeros; "" is zero
    int point = 0;       // how many of the digits stand before the decimal point (may be < 0 or > size)

    static DecimalDigits FromDouble(double v, int significant = 15);
    static DecimalDigits FromLongDouble(long double v, int significant = 18);
    static DecimalDigits FromScaled(std::int64_t value, int scale);  // value / 10^scale, exact

    enum class Half { ToEven, AwayFromZero };
    void RoundTo(int decimals, Half half);

    bool IsZero() const { return digits.empty(); }
    std::string IntegerDigits() const;            // "" when the integer part is zero
    std::string FractionDigits(int count) const;  // exactly `count` digits
    int SignificantDecimals() const;              // decimals needed to show every digit
    double ToDouble() const;
    long double ToLongDouble() const;

private:
    void Normalize();
    std::string Scientific() const;  // "-1.2345e3", the C form for from_chars
};

}  // namespace vb
