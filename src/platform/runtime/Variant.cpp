#include "Variant.h"

#include "Conversions.h"
#include "DateTime.h"
#include "DecimalDigits.h"
#include "Regional.h"
#include "VbError.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>

namespace vb {

namespace {

// Day 0 of the serial numbers; serial 2 is 1/1/1900.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kDayMs = 86400000;
// Serial numbers of 1/1/100 and of the last instant of 31/12/9999.
constexpr double kMinSerial = -657434.0;
// Lies 0.864 ms before midnight, so OADateWallMs rounds it to 23:59:59.999 and not into the year
// 10000.
constexpr double kMaxSerial = 2958465.99999999;
// 2^96 - 1, the largest magnitude of a Decimal without decimal places.
constexpr long double kMaxDecimal = 79228162514264337593543950335.0L;

bool fitsLong(long long v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// These helpers are marked noreturn, which lets a switch case end in one of them without a break
// or a return.
[[noreturn]] void overflow() {
    Raise(err::Overflow);
}
[[noreturn]] void mismatch() {
    Raise(err::TypeMismatch);
}
[[noreturn]] void nullUse() {
    Raise(err::InvalidUseOfNull);
}

// Text that is no number is a type mismatch; a number too large for a double is an overflow.
double parsedNumber(const QString& text) {
    const std::optional<double> v = ParseNumber(text);
    if (!v) mismatch();
    if (!std::isfinite(*v)) overflow();
    return *v;
}

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool Currency::tenThousandthsOf(double v, long long& units) {
    // The exact product v * 10000 to the nearest whole, half to even. In double arithmetic the
    // product is rounded once; its nearest whole is the exact product's unless that rounding landed
    // on a half the exact product was not. Below 2^51 adding 1.5 * 2^52 and taking it back rounds to
    // a whole, half to even; the rest goes the exact (and slower) way.
    const double p = v * 10000.0;
    if (std::fabs(p) < 2251799813685248.0) {
        constexpr double kRound = 6755399441055744.0;
        const double r = (p + kRound) - kRound;
        // The fused multiply-add yields the rounding error of p. Zero means that p is exact and a
        // half is a true tie: 0.03125 gives 312.5 and rounds to the even 312. With any other error
        // the half may be false, and the wider computation below decides.
        if (std::fabs(p - r) != 0.5 || std::fma(v, 10000.0, -p) == 0.0) {
            units = static_cast<long long>(r);
            return true;
        }
    }
    const long double scaled = std::nearbyint(static_cast<long double>(v) * 10000.0L);
    // The upper bound is 2^63 itself and is excluded, since the largest 64-bit integer is one
    // less; -2^63 is still representable. NaN and infinity also end here, and units is left as it
    // was.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0L || scaled < -9223372036854775808.0L)
        return false;
    units = static_cast<long long>(scaled);
    return true;
}

Currency Currency::fromDouble(double v) {
    long long units = 0;
    if (!tenThousandthsOf(v, units)) overflow();
    return Currency{static_cast<std::int64_t>(units)};
}

Variant::Variant(bool v) : type_(Type::Boolean) {
    b_ = v;
}
Variant::Variant(int v) : type_(Type::Long) {
    i_ = v;
}
Variant::Variant(long v) : Variant(static_cast<long long>(v)) {}
Variant::Variant(long long v) : type_(Type::Long) {
    // Has to come before the narrowing, which would otherwise drop the upper bits silently.
    if (!fitsLong(v)) overflow();
    i_ = std::int32_t(v);
}
Variant::Variant(double v) : type_(Type::Double) {
    d_ = v;
}
Variant::Variant(Currency v) : type_(Type::Currency) {
    c_ = v.scaled;
}
// An invalid date is stored as serial 0, because ToOADate answers 0 for it.
Variant::Variant(const QDateTime& v) : type_(Type::Date) {
    d_ = ToOADate(v);
}
Variant::Variant(const QDate& v) : type_(Type::Date) {
    d_ = ToOADate(QDateTime(v, QTime(0, 0)));
}
Variant::Variant(const QString& v) : type_(Type::String), str_(v) {}
// Without this overload a string literal would pick the bool constructor, as C++ prefers the
// built-in pointer-to-bool conversion to one that builds a QString.
Variant::Variant(const char* v) : type_(Type::String), str_(QString::fromUtf8(v)) {}
Variant::Variant(QLatin1StringView v) : type_(Type::String), str_(v) {}
Variant::Variant(ObjectRef v) : type_(Type::Object), obj_(std::move(v)) {}

Variant Variant::Null() {
    Variant v;
    v.type_ = Type::Null;
    return v;
}

// Shares i_ with Long; only the tag tells the two apart.
Variant Variant::Integer(int v) {
    if (v < -32768 || v > 32767) overflow();
    Variant out;
    out.type_ = Type::Integer;
    out.i_ = v;
    return out;
}

Variant Variant::Long(long long v) {
    return Variant(v);
}

Variant Variant::Single(float v) {
    Variant out;
    out.type_ = Type::Single;
    out.f_ = v;
    return out;
}

Variant Variant::Decimal(long double v) {
    // The finite test is needed for NaN, which compares false with the limit and would pass the
    // second test alone.
    if (!std::isfinite(v) || std::fabs(v) > kMaxDecimal) overflow();
    Variant out;
    out.type_ = Type::Decimal;
    out.m_ = v;
    return out;
}

Variant Variant::Date(const QDateTime& v) {
    return Variant(v);
}

Variant Variant::FromOADate(double days) {
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected
    // too.
    if (!(days >= kMinSerial && days <= kMaxSerial)) overflow();
    Variant out;
    out.type_ = Type::Date;
    out.d_ = days;
    return out;
}

QString Variant::TypeName() const {
    switch (type_) {
        case Type::Empty:
            return QStringLiteral("Empty");
        case Type::Null:
            return QStringLiteral("Null");
        case Type::Integer:
            return QStringLiteral("Integer");
        case Type::Long:
            return QStringLiteral("Long");
        case Type::Single:
            return QStringLiteral("Single");
        case Type::Double:
            return QStringLiteral("Double");
        case Type::Currency:
            return QStringLiteral("Currency");
        case Type::Date:
            return QStringLiteral("Date");
        case Type::String:
            return QStringLiteral("String");
        case Type::Object:
            // An Object variant may hold an empty pointer, which is VB's Nothing.
            return obj_ ? obj_->TypeName() : QStringLiteral("Nothing");
        case Type::Boolean:
            return QStringLiteral("Boolean");
        case Type::Decimal:
            return QStringLiteral("Decimal");
    }
    return {};
}

// Goes by the type alone: a Date is not numeric although it is stored as a double, and neither is
// a String holding digits.
bool Variant::isNumeric() const {
    switch (type_) {
        case Type::Integer:
        case Type::Long:
        case Type::Single:
        case Type::Double:
        case Type::Currency:
        case Type::Boolean:
        case Type::Decimal:
            return true;
        default:
            return false;
    }
}

QString Variant::toString() const {
    switch (type_) {
        case Type::Empty:
            return {};
        case Type::Null:
            nullUse();
        case Type::Boolean:
            return b_ ? Regional().trueWord : Regional().falseWord;
        case Type::Integer:
        case Type::Long:
            return QString::number(i_);
        case Type::Single:
            // The 7 for a Single and the 15 for a Double are the same figures toDecimal uses, so
            // text and Decimal start from the same digits.
            return NumberToText(f_, 7);
        case Type::Double:
            return NumberToText(d_, 15);
        case Type::Currency:
            return CurrencyToText(Currency{c_});
        case Type::Decimal:
            return DecimalToText(m_);
        case Type::Date:
            return SerialDateToText(d_);
        case Type::String:
            return str_;
        case Type::Object:
            mismatch();
    }
    return {};
}

// The common path to a number: Empty counts as 0, True as -1 and a Date as its serial. Null and
// objects raise, and so do the conversions that fall back on this one.
double Variant::toDouble() const {
    switch (type_) {
        case Type::Empty:
            return 0;
        case Type::Null:
            nullUse();
        case Type::Boolean:
            return b_ ? -1 : 0;
        case Type::Integer:
        case Type::Long:
            return i_;
        case Type::Single:
            return f_;
        case Type::Double:
        case Type::Date:
            return d_;
        case Type::Currency:
            return double(c_) / 10000.0;
        case Type::Decimal:
            return double(m_);
        case Type::String:
            return parsedNumber(str_);
        case Type::Object:
            mismatch();
    }
    return 0;
}

float Variant::toSingle() const {
    if (type_ == Type::Single) return f_;
    const double v = toDouble();
    // Checked before the cast, since C++ leaves the conversion of an out-of-range double to float
    // undefined.
    if (std::fabs(v) > FLT_MAX) overflow();
    return float(v);
}

long double Variant::toDecimal() const {
    long double v = 0;
    switch (type_) {
        case Type::Decimal:
            return m_;
        case Type::Currency:
            // Returns without the range check, as a Currency stays below 10^15 in magnitude.
            return static_cast<long double>(c_) / 10000.0L;
        // A binary fraction becomes the decimal VB shows for it, so CDec(0.1) is 0.1.
        case Type::Double:
            v = DecimalDigits::FromDouble(d_, 15).ToLongDouble();
            break;
        case Type::Single:
            v = DecimalDigits::FromDouble(f_, 7).ToLongDouble();
            break;
        case Type::String: {
            const std::optional<long double> parsed = ParseDecimal(str_);
            if (!parsed) mismatch();
            v = *parsed;
            break;
        }
        default:
            v = toDouble();
            break;
    }
    if (!std::isfinite(v) || std::fabs(v) > kMaxDecimal) overflow();
    return v;
}

Currency Variant::toCurrency() const {
    if (type_ == Type::Currency) return Currency{c_};
    // These types go through toDecimal, so a Double is rounded from the decimal VB shows for it.
    // Currency::fromDouble rounds the exact binary value instead and can differ close to a half.
    if (type_ == Type::String || type_ == Type::Decimal || type_ == Type::Double) {
        const long double scaled = std::nearbyint(toDecimal() * 10000.0L);
        if (scaled >= 9223372036854775808.0L || scaled < -9223372036854775808.0L) overflow();
        return Currency{static_cast<std::int64_t>(scaled)};
    }
    return Currency::fromDouble(toDouble());
}

int Variant::toInteger() const {
    // Rounding happens once, in toLong, and the range is tested on the result: 32767.4 gives
    // 32767, while 32767.5 becomes 32768 and overflows.
    const long v = toLong();
    if (v < -32768 || v > 32767) overflow();
    return int(v);
}

long Variant::toLong() const {
    switch (type_) {
        case Type::Integer:
        case Type::Long:
            return i_;
        case Type::Boolean:
            return b_ ? -1 : 0;
        case Type::Currency: {
            // Halves to even on the exact scaled value.
            const std::int64_t q = c_ / 10000;
            // Division truncates toward zero, so the remainder carries the sign of c_ and each
            // sign needs its own test. For 2.5, q is 2 and even, so it stays 2; 3.5 goes to 4, and
            // -3.5 (q -3, r -5000) to -4.
            const std::int64_t r = c_ % 10000;
            std::int64_t out = q;
            if (r > 5000 || (r == 5000 && q % 2 != 0)) ++out;
            if (r < -5000 || (r == -5000 && q % 2 != 0)) --out;
            if (!fitsLong(out)) overflow();
            return long(out);
        }
        default:
            break;
    }
    // A Decimal is rounded before it is narrowed. Where long double is wider than double,
    // 2.50000000000000001 would narrow to 2.5 and then round to 2 instead of 3.
    const double v = std::nearbyint(type_ == Type::Decimal ? double(std::nearbyint(m_)) : toDouble());
    // Tests the rounded value, so 2147483647.4 still fits and 2147483647.5 does not. The negated
    // form also catches NaN.
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) overflow();
    return long(v);
}

bool Variant::toBool() const {
    switch (type_) {
        case Type::Empty:
            return false;
        case Type::Null:
            nullUse();
        case Type::Boolean:
            return b_;
        case Type::Integer:
        case Type::Long:
            return i_ != 0;
        case Type::Single:
            return f_ != 0;
        case Type::Double:
        case Type::Date:
            return d_ != 0;
        case Type::Currency:
            return c_ != 0;
        case Type::Decimal:
            return m_ != 0;
        case Type::String: {
            const QString t = str_.trimmed();
            // Both the English and the regional words are accepted, in any case, before the text
            // is tried as a number. "2" is therefore true, and text that is neither a word nor a
            // number raises a type mismatch.
            if (sameText(t, QStringLiteral("True")) || sameText(t, Regional().trueWord)) return true;
            if (sameText(t, QStringLiteral("False")) || sameText(t, Regional().falseWord)) return false;
            return parsedNumber(t) != 0;
        }
        case Type::Object:
            mismatch();
    }
    return false;
}

QDateTime Variant::toDate() const {
    switch (type_) {
        case Type::Null:
            nullUse();
        case Type::Date:
            // The qualifier is needed: inside the class the plain name finds the static
            // Variant::FromOADate, which returns a Variant.
            return vb::FromOADate(d_);
        case Type::String: {
            const std::optional<QDateTime> d = ParseDate(str_);
            if (!d) mismatch();
            return *d;
        }
        case Type::Object:
            mismatch();
        default:
            break;
    }
    // Other types are read as serial numbers, so Empty gives 30/12/1899 and a Long of 2 gives
    // 1/1/1900.
    const double serial = toDouble();
    if (!(serial >= kMinSerial && serial <= kMaxSerial)) overflow();
    return vb::FromOADate(serial);
}

double Variant::toOADate() const {
    // The stored serial is returned untouched; a detour through toDate would round it to whole
    // milliseconds.
    if (type_ == Type::Date) return d_;
    return ToOADate(toDate());
}

ObjectRef Variant::toObject() const {
    // Only the type is tested, so an Object variant holding Nothing returns an empty pointer
    // without an error.
    if (type_ != Type::Object) Raise(err::ObjectNotSet);
    return obj_;
}

// The order of the tests matters: Null and objects must be settled first, because the conversions
// further down raise for them. Empty then acts as "" against text and as 0 against numbers.
bool operator==(const Variant& a, const Variant& b) {
    using T = Variant::Type;
    if (a.isNull() || b.isNull()) return false;
    // Objects are equal only when both variants point to the same instance; their contents are not
    // compared.
    if (a.isObject() || b.isObject()) return a.isObject() && b.isObject() && a.obj_ == b.obj_;
    const bool aText = a.type_ == T::String || a.isEmpty();
    const bool bText = b.type_ == T::String || b.isEmpty();
    if (a.isEmpty() && b.isEmpty()) return true;
    // Works for an Empty partner as well, whose str_ is still the default empty string.
    if (a.type_ == T::String && bText) return a.str_ == b.str_;
    if (b.type_ == T::String && aText) return a.str_ == b.str_;
    // Compares the scaled integers, since large amounts that differ in the last decimal could
    // become the same double.
    if (a.type_ == T::Currency && b.type_ == T::Currency) return a.c_ == b.c_;
    if (a.type_ == T::Decimal || b.type_ == T::Decimal) {
        // Text is parsed here and not converted with toDecimal, so text that is no number makes
        // the comparison false instead of raising a type mismatch.
        const std::optional<long double> x = a.type_ == T::String ? ParseDecimal(a.str_) : a.toDecimal();
        const std::optional<long double> y = b.type_ == T::String ? ParseDecimal(b.str_) : b.toDecimal();
        return x && y && *x == *y;
    }
    if ((a.type_ == T::Date && b.type_ == T::String) || (a.type_ == T::String && b.type_ == T::Date)) {
        const Variant& text = a.type_ == T::String ? a : b;
        const Variant& date = a.type_ == T::Date ? a : b;
        const std::optional<QDateTime> d = ParseDate(text.str_);
        // The serials must match exactly. A date with a part finer than a millisecond does not
        // equal text parsed to a QDateTime.
        return d && ToOADate(*d) == date.d_;
    }
    // A number against text compares numbers when the text is numeric.
    const std::optional<double> x = a.type_ == T::String ? ParseNumber(a.str_) : a.toDouble();
    const std::optional<double> y = b.type_ == T::String ? ParseNumber(b.str_) : b.toDouble();
    return x && y && *x == *y;
}

// Converts nothing, unlike the = operator: Integer 1 and Long 1 differ here although they compare
// equal there, and Null is identical to Null.
bool Variant::identical(const Variant& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Empty:
        case Type::Null:
            return true;
        case Type::Boolean:
            return b_ == o.b_;
        case Type::Integer:
        case Type::Long:
            return i_ == o.i_;
        case Type::Single:
            return f_ == o.f_;
        case Type::Double:
        case Type::Date:
            return d_ == o.d_;
        case Type::Currency:
            return c_ == o.c_;
        case Type::Decimal:
            return m_ == o.m_;
        case Type::String:
            return str_ == o.str_;
        case Type::Object:
            return obj_ == o.obj_;
    }
    return false;
}

// An invalid date gives 0, the same serial as 30/12/1899 at midnight. For 29/12/1899 06:00, days
// is -1 and fraction 0.25, so the result is -1.25.
double ToOADate(const QDateTime& d) {
    if (!d.isValid()) return 0;
    const qint64 days = kEpoch.daysTo(d.date());
    const double fraction = double(d.time().msecsSinceStartOfDay()) / double(kDayMs);
    // Before 30/12/1899 the integer part counts back while the fraction still counts forward.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

qint64 OADateWallMs(double serial) {
    // Allows one day more on each side than the checks in Variant. It also keeps NaN and huge
    // values away from the integer conversion below, where they would be undefined.
    if (!(serial >= kMinSerial - 1 && serial <= kMaxSerial + 1)) overflow();
    double whole = 0;
    // modf gives both parts the sign of the serial, so the fraction is made positive to count
    // forward from midnight. -1.25 becomes -86400000 + 21600000 = -64800000 ms, which is
    // 29/12/1899 06:00; -0.25 and 0.25 both mean 06:00 on day 0.
    const double fraction = std::fabs(std::modf(serial, &whole));
    // Rounds to the nearest millisecond, so a fraction just below 1 can carry over to the next
    // midnight.
    return qint64(whole) * kDayMs + std::llround(fraction * double(kDayMs));
}

QDateTime FromOADate(double serial) {
    return FromWallMs(OADateWallMs(serial));
}

void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.TypeName().toStdString();
    // Null and objects have to stop here because toString raises for them; Empty has no text worth
    // showing.
    if (v.isEmpty() || v.isNull() || v.isObject()) return;
    *os << "(" << v.toString().toStdString() << ")";
}

}  // namespace vb
