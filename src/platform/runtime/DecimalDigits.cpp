/*
 * Turns floating or scaled integer values into a string of decimal digits with a point position
 * and a sign, rounds that string, and gives it back as text or as a floating value. The three From
 * functions end in Normalize, and so does any rounding that drops digits, so the other methods can
 * count on having no outer zeros. The way back to a number goes through Scientific and from_chars.
 */
#include "DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vb {

namespace {

template <typename T>
DecimalDigits fromFloating(T v, int significant) {
    DecimalDigits d;
    // NaN and the infinities come out as zero, just like 0 itself.
    if (!std::isfinite(v) || v == 0) return d;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
    const std::string text(buf, res.ptr);
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    d.point = std::atoi(text.c_str() + e + 1) + 1;
    return d;
}

}  // namespace

DecimalDigits DecimalDigits::FromDouble(double v, int significant) {
    DecimalDigits d = fromFloating(v, significant);
    d.Normalize();
    return d;
}

DecimalDigits DecimalDigits::FromLongDouble(long double v, int significant) {
    DecimalDigits d = fromFloating(v, significant);
    d.Normalize();
    return d;
}

DecimalDigits DecimalDigits::FromScaled(std::int64_t value, int scale) {
    DecimalDigits d;
    // With scale 4, 12345 gives point 1 (1.2345) and 5 gives point -3 (0.0005).
    d.negative = value < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    std::uint64_t magnitude = d.negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    d.digits = std::to_string(magnitude);
    d.point = int(d.digits.size()) - scale;
    d.Normalize();
    return d;
}

void DecimalDigits::Normalize() {
    std::size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    digits.erase(0, lead);
    // Each leading zero dropped moves the point left, which keeps the value; trailing zeros don't
    // affect it.
    point -= int(lead);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // Zero has a single form, without a sign, so a small negative rounded away shows no minus.
    if (digits.empty()) {
        point = 0;
        negative = false;
    }
}

void DecimalDigits::RoundTo(int decimals, Half half) {
    // The number of digits that survive; a negative count means the value is below a tenth of the
    // last kept unit, so it becomes zero.
    const long keep = long(point) + decimals;
    if (keep >= long(digits.size())) return;
    if (keep < 0) {
        digits.clear();
        Normalize();
        return;
    }
    const char first = digits[keep];
    bool restNonZero = false;
    for (std::size_t i = keep + 1; i < digits.size(); ++i) restNonZero = restNonZero || digits[i] != '0';
    const bool previousOdd = keep > 0 && (digits[keep - 1] - '0') % 2 == 1;
    const bool up =
        first > '5' || (first == '5' && (restNonZero || half == Half::AwayFromZero || previousOdd));
    digits.resize(keep);
    if (up) {
        // Carries through the nines: 9.99 to one decimal keeps "99", which turns into "100" with
        // the point moved to 2, that is 10. With no digits kept, 0.5 rounded away from zero
        // becomes 1 the same way.
        long i = keep - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        } else {
            ++digits[i];
        }
    }
    Normalize();
}

std::string DecimalDigits::IntegerDigits() const {
    if (point <= 0) return {};
    std::string out = digits.substr(0, std::min<std::size_t>(point, digits.size()));
    // Puts back the zeros that Normalize removed: 1200 is held as "12" with point 4.
    if (point > int(digits.size())) out.append(point - digits.size(), '0');
    return out;
}

std::string DecimalDigits::FractionDigits(int count) const {
    std::string out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Positions outside the stored digits read as 0, so 0.05 (point -1) gives "05". Extra
        // digits are cut, not rounded.
        const long pos = long(point) + i;
        out.push_back(pos >= 0 && pos < long(digits.size()) ? digits[pos] : '0');
    }
    return out;
}

int DecimalDigits::SignificantDecimals() const {
    const int n = int(digits.size()) - point;
    return n > 0 ? n : 0;
}

std::string DecimalDigits::Scientific() const {
    if (digits.empty()) return "0";
    std::string s = negative ? "-" : "";
    s += digits[0];
    if (digits.size() > 1) {
        s += '.';
        s.append(digits, 1);
    }
    s += "e" + std::to_string(point - 1);
    return s;
}

double DecimalDigits::ToDouble() const {
    const std::string s = Scientific();
    double v = 0;
    // from_chars leaves v untouched when out of range, so the point tells overflow (signed
    // infinity) from underflow (zero).
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec == std::errc::result_out_of_range)
        return point > 0 ? (negative ? -HUGE_VALL : HUGE_VALL) : 0;
    return v;
}

long double DecimalDigits::ToLongDouble() const {
    const std::string s = Scientific();
    long double v = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec == std::errc::result_out_of_range)
        return point > 0 ? (negative ? -HUGE_VALL : HUGE_VALL) : 0;
    return v;
}

}  // namespace vb
