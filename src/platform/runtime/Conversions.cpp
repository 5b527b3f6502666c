/*
 * Converts between VB values and text. Reading goes in two steps: cFormOf rewrites regional text
 * in C form and fromCForm turns that into a number, so ParseNumber and ParseDecimal share one
 * grammar. Val has its own scanner, because it stops at the first character it cannot use instead
 * of rejecting the text. Writing goes through numberText for floating values and digitsText for
 * exact decimals, with the separator passed in so that Str can force a point. The rounding
 * functions and Hex/Oct close the set.
 */
#include "Conversions.h"

#include "DateTime.h"
#include "DecimalDigits.h"
#include "Regional.h"
#include "VbError.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vb {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QChar(QChar::Nbsp);
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    // A digit too large for the base counts as no digit, so "8" ends an octal literal.
    return v < base ? v : -1;
}

// The radix of a "&H"/"&O" prefix at text[i], or 0.
int radixAt(QStringView text, qsizetype i) {
    if (i + 1 >= text.size() || text[i] != QLatin1Char('&')) return 0;
    const QChar k = text[i + 1].toUpper();
    return k == QLatin1Char('H') ? 16 : k == QLatin1Char('O') ? 8 : 0;
}

// Hex and octal literals are Integer when they fit 16 bits and Long when they fit 32, with the
// top bit as sign (&HFFFF is -1); beyond 32 bits nullopt.
std::optional<long long> radixLiteral(unsigned long long value) {
    // &H7FFF stays 32767 and &H8000 becomes 32768 - 65536 = -32768, while &H10000 no longer fits
    // 16 bits and stays 65536.
    if (value <= 0xFFFF) return value >= 0x8000 ? (long long)value - 0x10000 : (long long)value;
    if (value <= 0xFFFFFFFFull)
        return value >= 0x80000000ull ? (long long)value - 0x100000000ll : (long long)value;
    return std::nullopt;
}

// Reads digits of `base` from text[i]; nullopt when there is none or the value passes 32 bits.
std::optional<long long> readRadix(QStringView text, qsizetype& i, int base, bool& tooBig) {
    unsigned long long value = 0;
    bool any = false;
    tooBig = false;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0) break;
        any = true;
        // Testing before the multiplication keeps value * base far below the 64-bit limit. The
        // loop goes on past an oversized value without adding to it, so that i still ends after
        // the last digit.
        if (value > 0xFFFFFFFFull)
            tooBig = true;
        else
            value = value * base + d;
    }
    if (!any) return std::nullopt;
    const std::optional<long long> v = tooBig ? std::nullopt : radixLiteral(value);
    // The loop sets tooBig only when a further digit follows, so a value that passes 32 bits on
    // its last digit is caught here: radixLiteral returned nullopt for it.
    tooBig = !v;
    return v;
}

// Converts a C-form number; beyond the range of T gives an infinity (or 0 for a tiny value).
template <typename T>
T fromCForm(const std::string& s) {
    T v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars leaves v untouched when out of range, so the exponent's sign tells the two cases
    // apart: "1e-400" gives 0 and "1e999" an infinity.
    if (res.ec == std::errc::result_out_of_range) {
        const bool tiny = s.find("e-") != std::string::npos;
        if (tiny) return 0;
        return s[0] == '-' ? -HUGE_VALL : HUGE_VALL;
    }
    return v;
}

// The C form ("-1234.5e3") of numeric text written under the regional settings.
std::optional<std::string> cFormOf(QStringView text) {
    const RegionalSettings& r = Regional();
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    while (n > i && isBlank(text[n - 1])) --n;
    if (i >= n) return std::nullopt;
    if (const int base = radixAt(text, i)) {
        i += 2;
        bool tooBig = false;
        const std::optional<long long> v = readRadix(text.first(n), i, base, tooBig);
        // Well-formed but over 32 bits: this text becomes an infinity in fromCForm, which callers
        // can tell from the nullopt of malformed text.
        if (tooBig && i == n) return std::string("1e999");
        if (!v || i != n) return std::nullopt;
        return std::to_string(*v);
    }
    std::string out;
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        if (text[i] == QLatin1Char('-')) out += '-';
        ++i;
        while (i < n && isBlank(text[i])) ++i;
    } else if (text[i] == QLatin1Char('(') && text[n - 1] == QLatin1Char(')')) {
        // Accounting notation: "(5)" becomes "-5". A sign inside the parentheses is not accepted,
        // since the digit loop stops at it and finds no digit.
        out += '-';
        ++i;
        --n;
        while (i < n && isBlank(text[i])) ++i;
        while (n > i && isBlank(text[n - 1])) --n;
    }
    bool anyDigit = false;
    // Thousands separators are skipped wherever they stand, without checking the groups: if "." is
    // that separator, "1.23" reads as 123. When both settings hold the same character, it counts
    // as the decimal one.
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            out += char(c.unicode());
            anyDigit = true;
        } else if (c == r.decimalSeparator || c != r.thousandsSeparator) {
            break;
        }
    }
    if (i < n && text[i] == r.decimalSeparator) {
        std::string fraction;
        for (++i; i < n && isAsciiDigit(text[i]); ++i) fraction += char(text[i].unicode());
        // A separator with nothing after it is dropped, so "5," reads as 5 where the comma is the
        // decimal separator, but "," alone has no digit and fails.
        if (!fraction.empty()) {
            out += '.' + fraction;
            anyDigit = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < n && QStringLiteral("EeDd").contains(text[i])) {
        // VB's D exponent is written as "e", the only form from_chars knows: "1D3" becomes "1e3".
        std::string exponent = "e";
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            exponent += char(text[i++].unicode());
        bool any = false;
        for (; i < n && isAsciiDigit(text[i]); ++i) {
            exponent += char(text[i].unicode());
            any = true;
        }
        if (!any) return std::nullopt;
        out += exponent;
    }
    // Whatever is left over makes the whole text invalid, so "12abc" fails here although Val reads
    // it as 12.
    if (i != n) return std::nullopt;
    return out;
}

QString digitsText(const DecimalDigits& d, QChar separator) {
    const std::string whole = d.IntegerDigits();
    const int decimals = d.SignificantDecimals();
    QString out;
    if (d.negative) out += QLatin1Char('-');
    // Values below one have no whole digits, and the "0" stands in for them.
    out += whole.empty() ? QStringLiteral("0") : QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    if (decimals > 0) {
        out += separator;
        out += QString::fromStdString(d.FractionDigits(decimals));
    }
    return out;
}

QString numberText(double value, int significantDigits, QChar separator) {
    // Also keeps a negative zero from printing as "-0".
    if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
    char buf[64];
    // The general format drops trailing zeros and turns to an exponent when the number outgrows
    // the precision: with 15 digits, 1234.5 gives "1234.5" and 1e16 gives "1e+16", which the
    // replacements below make "1E+16".
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significantDigits);
    QString out = QString::fromLatin1(buf, res.ptr - buf);
    out.replace(QLatin1Char('.'), separator);
    out.replace(QLatin1Char('e'), QLatin1Char('E'));
    return out;
}

}  // namespace

// A number too large for a double comes back as an infinity, not as nullopt, so callers that need
// a usable value must test std::isfinite.
std::optional<double> ParseNumber(const QString& text) {
    const std::optional<std::string> c = cFormOf(text);
    if (!c) return std::nullopt;
    return fromCForm<double>(*c);
}

std::optional<long double> ParseDecimal(const QString& text) {
    const std::optional<std::string> c = cFormOf(text);
    if (!c) return std::nullopt;
    // Parsed straight to long double, because a detour through double would lose digits that a
    // Decimal can keep.
    return fromCForm<long double>(*c);
}

QString NumberToText(double value, int significantDigits) {
    return numberText(value, significantDigits, Regional().decimalSeparator);
}

QString DecimalToText(long double value) {
    return digitsText(DecimalDigits::FromLongDouble(value, 18), Regional().decimalSeparator);
}

QString CurrencyToText(Currency value) {
    // Currency is an integer count of ten-thousandths, so 12345 prints as 1.2345 with the regional
    // separator, with no binary rounding on the way.
    return digitsText(DecimalDigits::FromScaled(value.scaled, 4), Regional().decimalSeparator);
}

// The functions from here to IsEmpty only forward to Variant, so their conversion rules are to be
// changed there.
QString CStr(const Variant& v) {
    return v.toString();
}
double CDbl(const Variant& v) {
    return v.toDouble();
}
float CSng(const Variant& v) {
    return v.toSingle();
}
Currency CCur(const Variant& v) {
    return v.toCurrency();
}
Variant CDec(const Variant& v) {
    return Variant::Decimal(v.toDecimal());
}
int CInt(const Variant& v) {
    return v.toInteger();
}
long CLng(const Variant& v) {
    return v.toLong();
}
bool CBool(const Variant& v) {
    return v.toBool();
}
QDateTime CDate(const Variant& v) {
    return v.toDate();
}
bool IsNull(const Variant& v) {
    return v.isNull();
}
bool IsEmpty(const Variant& v) {
    return v.isEmpty();
}

bool IsNumeric(const Variant& v) {
    switch (v.type()) {
        case Variant::Type::Empty:
            return true;
        case Variant::Type::String: {
            const std::optional<double> n = ParseNumber(v.stringRef());
            // "1e999" is well formed but overflows to an infinity, and so does not count as
            // numeric.
            return n && std::isfinite(*n);
        }
        default:
            return v.isNumeric();
    }
}

bool IsDate(const Variant& v) {
    if (v.isDate()) return true;
    return v.isString() && ParseDate(v.stringRef()).has_value();
}

double Val(const QString& text) {
    QString s;
    s.reserve(text.size());
    // Blanks go first, so digits on either side of one join up: "1 2 3" reads as 123.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s += c;
    qsizetype i = 0;
    if (const int base = radixAt(s, 0)) {
        i = 2;
        bool tooBig = false;
        const std::optional<long long> v = readRadix(s, i, base, tooBig);
        if (tooBig) Raise(err::Overflow, QStringLiteral("Val"));
        // A prefix without digits, as in "&H", gives 0.
        return v ? double(*v) : 0.0;
    }
    std::string c;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        if (s[i] == QLatin1Char('-')) c += '-';
        ++i;
    }
    bool any = false;
    for (; i < s.size() && isAsciiDigit(s[i]); ++i, any = true) c += char(s[i].unicode());
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        std::string fraction;
        for (++i; i < s.size() && isAsciiDigit(s[i]); ++i) fraction += char(s[i].unicode());
        if (!fraction.empty()) {
            c += '.' + fraction;
            any = true;
        }
    }
    if (!any) return 0;
    if (i < s.size() && QStringLiteral("EeDd").contains(s[i])) {
        // The exponent is read with its own index and added only if it has digits, so "5e" and
        // "5e+" give 5, where ParseNumber would reject them.
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exponent += char(s[j++].unicode());
        bool expDigits = false;
        for (; j < s.size() && isAsciiDigit(s[j]); ++j, expDigits = true) exponent += char(s[j].unicode());
        if (expDigits) c += exponent;
    }
    const double v = fromCForm<double>(c);
    if (!std::isfinite(v)) Raise(err::Overflow, QStringLiteral("Val"));
    return v;
}

QString Str(const Variant& v) {
    const QChar dot = QLatin1Char('.');
    QString text;
    switch (v.type()) {
        case Variant::Type::Null:
            // There is no break, so this relies on Raise not returning.
            Raise(err::InvalidUseOfNull, QStringLiteral("Str"));
        case Variant::Type::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case Variant::Type::Date:
            return v.toString();
        case Variant::Type::Integer:
        case Variant::Type::Long:
            text = QString::number(v.toLong());
            break;
        case Variant::Type::Single:
            text = numberText(v.toSingle(), 7, dot);
            break;
        case Variant::Type::Currency:
            text = digitsText(DecimalDigits::FromScaled(v.toCurrency().scaled, 4), dot);
            break;
        case Variant::Type::Decimal:
            text = digitsText(DecimalDigits::FromLongDouble(v.toDecimal(), 18), dot);
            break;
        default:
            text = numberText(v.toDouble(), 15, dot);
            break;
    }
    // Like VB, Str drops the zero before the point: Str(0.5) is " .5".
    if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0."))) text.remove(1, 1);
    // The blank goes on last because the tests above look at the start of the text; -0.5 has
    // become "-.5" and takes no blank.
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char(' ') + text;
}

double Round(double value, int digits) {
    if (digits < 0) Raise(err::InvalidCall, QStringLiteral("Round"));
    if (!std::isfinite(value)) return value;
    // Rounding works on 15 decimal digits, not on the binary value: 2.675 is stored slightly below
    // that, yet Round(2.675, 2) sees an exact half and gives 2.68, the even neighbour.
    // Round(0.125, 2) gives 0.12.
    DecimalDigits d = DecimalDigits::FromDouble(value, 15);
    // Nothing to cut off, so the value is returned bit for bit without a trip through decimal.
    if (d.SignificantDecimals() <= digits) return value;
    d.RoundTo(digits, DecimalDigits::Half::ToEven);
    return d.ToDouble();
}

double Fix(double value) {
    return std::trunc(value);
}
// Differs from Fix on negative numbers: Int(-8.4) is -9 and Fix(-8.4) is -8.
double Int(double value) {
    return std::floor(value);
}
double Abs(double value) {
    return std::fabs(value);
}
int Sgn(double value) {
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

namespace {
QString radixText(const Variant& v, int base) {
    if (v.isNull()) Raise(err::InvalidUseOfNull);
    const bool sixteenBits = v.type() == Variant::Type::Integer || v.type() == Variant::Type::Boolean;
    long long n = v.toLong();
    // Shows the two's complement pattern: an Integer -1 becomes 65535, "FFFF", and a Long -1
    // becomes 4294967295, "FFFFFFFF".
    if (n < 0) n += sixteenBits ? 0x10000ll : 0x100000000ll;
    return QString::number(n, base).toUpper();
}
}  // namespace

QString Hex(const Variant& v) {
    return radixText(v, 16);
}
QString Oct(const Variant& v) {
    return radixText(v, 8);
}

}  // namespace vb
