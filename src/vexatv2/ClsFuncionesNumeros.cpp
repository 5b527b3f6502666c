/*
 * Turns text into a Currency or a 32-bit whole number without passing through floating point, so
 * no decimal digit is disturbed on the way. readDecimal splits the text into sign, digits and
 * power of ten; scaled then moves the decimal point and gives a 64-bit integer, rounding or
 * truncating as its caller asks. Text that is not a number gives zero, while a number too large
 * for the target raises an overflow error.
 */
#include "ClsFunciones.h"

#include <limits>
#include <optional>

namespace {

// A number read from text, kept exact: value = digits x 10^exponent.
struct Decimal {
    bool negative = false;
    QString digits;  // without leading zeros; "" for zero
    long exponent = 0;
};

// Reads the whole text as a number; see TextoANumero for the rules.
std::optional<Decimal> readDecimal(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    Decimal d;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        d.negative = t[i] == QLatin1Char('-');
        ++i;
        while (i < t.size() && t[i] == QLatin1Char(' ')) ++i;
    }

    qsizetype mantissaEnd = i;
    while (mantissaEnd < t.size() && (t[mantissaEnd].isDigit() || t[mantissaEnd] == QLatin1Char(',') ||
                                      t[mantissaEnd] == QLatin1Char('.')))
        ++mantissaEnd;
    const QString mantissa = t.mid(i, mantissaEnd - i);
    // isDigit also accepts the digits of other scripts, but the later steps work on 0-9, so a text
    // holding such digits is refused here.
    for (QChar c : mantissa)
        if (c.isDigit() && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return std::nullopt;

    const qsizetype commas = mantissa.count(QLatin1Char(','));
    const qsizetype dots = mantissa.count(QLatin1Char('.'));
    QChar decimalMark;
    // With both marks present the last one is the decimal mark and may occur once: "1.234,56" and
    // "1,234.56" both read as 1234.56. A lone mark is decimal too, so "1.234" is just over one,
    // while a single kind repeated, as in "1.234.567", leaves decimalMark null and is skipped as
    // grouping.
    if (commas && dots) {
        decimalMark = mantissa.lastIndexOf(QLatin1Char(',')) > mantissa.lastIndexOf(QLatin1Char('.'))
                          ? QLatin1Char(',')
                          : QLatin1Char('.');
        if (mantissa.count(decimalMark) != 1) return std::nullopt;
    } else if (commas == 1) {
        decimalMark = QLatin1Char(',');
    } else if (dots == 1) {
        decimalMark = QLatin1Char('.');
    }

    QString whole;
    QString fraction;
    bool inFraction = false;
    for (QChar c : mantissa) {
        if (c == decimalMark && !decimalMark.isNull())
            inFraction = true;
        else if (c.isDigit())
            (inFraction ? fraction : whole) += c;
    }
    // "5," and ",5" pass; a text with no mantissa digit, such as "-" or ",", does not.
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;

    long exponent = 0;
    i = mantissaEnd;
    if (i < t.size() && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e'))) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
            negativeExponent = t[i] == QLatin1Char('-');
            ++i;
        }
        const qsizetype start = i;
        while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
            // Beyond any Currency either way; keeps the arithmetic in range.
            if (exponent < 100000) exponent = exponent * 10 + (t[i].unicode() - '0');
            ++i;
        }
        if (i == start) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != t.size()) return std::nullopt;

    // "12,50" becomes digits "1250" with exponent -2; "0,00" loses every digit and becomes the
    // empty string that scaled takes as zero.
    QString all = whole + fraction;
    qsizetype lead = 0;
    while (lead < all.size() && all[lead] == QLatin1Char('0')) ++lead;
    d.digits = all.mid(lead);
    d.exponent = exponent - long(fraction.size());
    return d;
}

// digits x 10^(exponent + scale) as a 64-bit integer; `halfEven` rounds, otherwise the fraction
// is dropped. nullopt on overflow.
std::optional<std::int64_t> scaled(const Decimal& d, int scale, bool halfEven) {
    if (d.digits.isEmpty()) return 0;
    const long shift = d.exponent + scale;
    QString integer;
    QString rest;
    if (shift >= 0) {
        // The largest 64-bit integer has 19 digits. Testing the length first keeps a huge exponent
        // from building a huge string of zeros.
        if (d.digits.size() + shift > 19) return std::nullopt;
        integer = d.digits + QString(shift, QLatin1Char('0'));
    } else if (-shift >= d.digits.size()) {
        // The whole number lies below the units place; the padding zeros keep its first digit from
        // being taken for tenths.
        rest = QString(-shift - d.digits.size(), QLatin1Char('0')) + d.digits;
    } else {
        integer = d.digits.left(d.digits.size() + shift);
        rest = d.digits.mid(d.digits.size() + shift);
    }
    if (integer.size() > 19) return std::nullopt;
    unsigned long long magnitude = integer.isEmpty() ? 0 : integer.toULongLong();
    // Halves go to the even neighbour: at scale 4, "1,00005" splits into 10000 and "5" and stays
    // 10000, while "1,00015" splits into 10001 and "5" and becomes 10002. A nonzero digit after
    // the 5 rounds up regardless.
    if (halfEven && !rest.isEmpty()) {
        const QChar first = rest.at(0);
        bool beyondHalf = false;
        for (qsizetype k = 1; k < rest.size() && !beyondHalf; ++k)
            beyondHalf = rest.at(k) != QLatin1Char('0');
        if (first > QLatin1Char('5') || (first == QLatin1Char('5') && (beyondHalf || magnitude % 2 == 1)))
            ++magnitude;
    }
    // Tested after rounding, which may carry the magnitude over the limit.
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return d.negative ? -value : value;
}

}  // namespace

// The result counts ten-thousandths, hence scale 4: "12,5" is held as 125000.
vb::Currency ClsFunciones::TextoANumero(const QString& texto) const {
    const auto d = readDecimal(texto);
    if (!d) return {};
    const auto value = scaled(*d, 4, true);
    if (!value) vb::Raise(vb::err::Overflow, QStringLiteral("TextoANumero"));
    return vb::Currency{*value};
}

// Drops the fraction towards zero, so "-2,9" gives -2. The limits are those of 32 bits even where
// long is wider.
long ClsFunciones::TextoAEntero(const QString& texto) const {
    const auto d = readDecimal(texto);
    if (!d) return 0;
    const auto value = scaled(*d, 0, false);
    if (!value || *value > std::numeric_limits<std::int32_t>::max() ||
        *value < std::numeric_limits<std::int32_t>::min())
        vb::Raise(vb::err::Overflow, QStringLiteral("TextoAEntero"));
    return long(*value);
}
