/*
 * Turns a Variant into text by a VB format pattern. Format cuts the pattern into ";" sections,
 * settles Empty, Null, objects and the named patterns, and then lets the first section decide
 * whether the value is written as a number, a date or text. Numbers travel as decimal digits from
 * digitsOf, so later rounding works on the digits a user would see and not on binary fractions. A
 * value that cannot be read as the kind the pattern asks for comes back through generalText as
 * plain text. SplitSections, Classify and the section writers all apply the quote and backslash
 * rules, so a change to those rules has to be made in all of them.
 */
#include "Format.h"

#include "Conversions.h"
#include "DateTime.h"
#include "FormatParts.h"
#include "Regional.h"

#include <cmath>

namespace vb {

namespace format {

// Quotes and backslashes stay in the sections because Classify and the section writers parse them
// again. The last piece is appended even when it is empty, so the list has at least one entry and
// sections[0] can be read without a check. "0;;" gives "0", "" and "".
QStringList SplitSections(const QString& pattern) {
    QStringList out;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        // The escaped character is copied here together with its backslash, so "\;" does not split
        // and an escaped quote does not open a quoted run. Inside quotes a backslash is an
        // ordinary character.
        if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            out.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    out.append(current);
    return out;
}

// A digit placeholder outside quotes and escapes decides at once, whatever letters stand around
// it. Otherwise a date letter beats a text placeholder, and a section with neither counts as a
// number.
Kind Classify(const QString& section) {
    bool date = false;
    bool text = false;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted || c == QLatin1Char('"')) continue;
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) return Kind::Number;
        if (QStringLiteral("dmyhnswqcDMYHNSWQC").contains(c)) date = true;
        if (QStringLiteral("@&<>!").contains(c)) text = true;
    }
    if (date) return Kind::Date;
    return text ? Kind::Text : Kind::Number;
}

// Works in two passes: the first collects case marks, placeholders and literals, the second fills
// the placeholders. Two passes are needed because "!", "<" and ">" act on the whole section
// wherever they stand, and filling from the right needs the number of placeholders first.
QString FormatText(const QString& value, const QString& section) {
    bool lower = false;
    bool upper = false;
    bool leftToRight = false;
    struct Item {
        QChar placeholder;  // '@', '&' or null for a literal
        QString literal;
    };
    QList<Item> items;
    int places = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('<'))
            lower = true;
        else if (c == QLatin1Char('>'))
            upper = true;
        else if (c == QLatin1Char('!'))
            leftToRight = true;
        else if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            items.append({c, {}});
            ++places;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            items.append({QChar(), QString(section[++i])});
        } else if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            items.append({QChar(), section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else {
            items.append({QChar(), QString(c)});
        }
    }
    // The case change comes before the lengths are compared, because it can change the length ("ß"
    // becomes "SS"). If both marks are present, ">" wins.
    QString text = upper ? value.toUpper() : lower ? value.toLower() : value;
    // A section without placeholders still shows the value, after its literals. ">" alone gives
    // the text in upper case.
    if (places == 0) {
        QString out;
        for (const Item& item : items) out += item.literal;
        return out + text;
    }
    // Characters fill the placeholders from the right (from the left with "!"); the ones left over
    // stay in front (behind with "!").
    const qsizetype extra = qMax<qsizetype>(0, text.size() - places);
    // "ab" in "@@@@" has 2 missing, so the first two places are empty and the result is "  ab";
    // with "!" the places fill in order and it is "ab  ". "abcd" in "@@" has 2 extra, so "ab" goes
    // out first and "cd" fills the places.
    const qsizetype missing = qMax<qsizetype>(0, places - text.size());
    QString out;
    qsizetype next = 0;
    int place = 0;
    if (!leftToRight) {
        out += text.left(extra);
        next = extra;
    }
    for (const Item& item : items) {
        if (item.placeholder.isNull()) {
            out += item.literal;
            continue;
        }
        const bool empty = leftToRight ? next >= text.size() : place < missing;
        ++place;
        if (empty) {
            // An empty "@" leaves a space, an empty "&" leaves nothing.
            if (item.placeholder == QLatin1Char('@')) out += QLatin1Char(' ');
            continue;
        }
        out += text[next++];
    }
    if (leftToRight) out += text.mid(next);
    return out;
}

}  // namespace format

namespace {

using format::Kind;

// The limits 7 and 15 are the decimal digits that Single and Double carry dependably. They drop
// binary noise before any rounding, so a Single 0.1 is not taken as 0.100000001. Currency is
// passed as its scaled integer with 4 decimals and never goes through a double. The result is
// nullopt for text that is not a finite number and for types without a numeric reading.
std::optional<DecimalDigits> digitsOf(const Variant& v) {
    switch (v.type()) {
        case Variant::Type::Integer:
        case Variant::Type::Long:
        case Variant::Type::Boolean:
            return DecimalDigits::FromScaled(v.toLong(), 0);
        case Variant::Type::Single:
            return DecimalDigits::FromDouble(v.toSingle(), 7);
        case Variant::Type::Currency:
            return DecimalDigits::FromScaled(v.toCurrency().scaled, 4);
        case Variant::Type::Decimal:
            return DecimalDigits::FromLongDouble(v.toDecimal(), 18);
        case Variant::Type::Double:
        case Variant::Type::Date:
            return DecimalDigits::FromDouble(v.toDouble(), 15);
        case Variant::Type::String: {
            const std::optional<double> n = ParseNumber(v.stringRef());
            if (!n || !std::isfinite(*n)) return std::nullopt;
            return DecimalDigits::FromDouble(*n, 15);
        }
        default:
            return std::nullopt;
    }
}

// Text is tried as a date first and as a number second. A number is taken as an OLE date serial,
// whose whole part counts days and whose fraction is the time of day.
std::optional<QDateTime> dateOf(const Variant& v) {
    if (v.isDate()) return v.toDate();
    if (v.isString()) {
        if (std::optional<QDateTime> d = ParseDate(v.stringRef())) return d;
    }
    const std::optional<DecimalDigits> n = digitsOf(v);
    if (!n) return std::nullopt;
    const double serial = n->ToDouble();
    // The upper bound is exclusive so that times on the last day, 2958465.75 for example, still
    // pass. The negated form also turns away a NaN, for which both comparisons are false.
    if (!(serial >= -657434.0 && serial < 2958466.0)) return std::nullopt;  // 1/1/100 to 31/12/9999
    const QDateTime d = FromOADate(serial);
    if (!InDateRange(d.date())) return std::nullopt;
    return d;
}

QString generalText(const Variant& v) {
    return v.isNull() ? QString() : v.toString();
}

// An empty second or third section falls back to the first. With "0;;" the value -5 therefore
// gives "-5", because the sign is still set when the first section writes it.
QString formatNumber(const Variant& value, const QStringList& sections) {
    std::optional<DecimalDigits> digits = digitsOf(value);
    if (!digits) return generalText(value);
    if (digits->IsZero() && sections.size() >= 3 && !sections[2].isEmpty())
        return format::FormatNumber(*digits, sections[2]);
    if (digits->negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        // The negative section brings its own marking, so the sign is cleared: -5 with "0;(0)"
        // gives "(5)". Left set, it would put a minus in front of the bracket.
        digits->negative = false;
        return format::FormatNumber(*digits, sections[1]);
    }
    return format::FormatNumber(*digits, sections[0]);
}

// The named formats VB knows, as the patterns they stand for.
QString namedPattern(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (n == QLatin1String("standard")) return QStringLiteral("#,##0.00");
    if (n == QLatin1String("percent")) return QStringLiteral("0.00%");
    if (n == QLatin1String("scientific")) return QStringLiteral("0.00E+00");
    if (n == QLatin1String("currency")) {
        // No currency symbol is known; the regional currency digits still apply.
        const int digits = Regional().currencyDigits;
        // With 0 digits the point is left out as well, because FormatNumber writes the decimal
        // separator for a "." even when no digit follows it.
        return digits > 0 ? QStringLiteral("#,##0.") + QString(digits, QLatin1Char('0'))
                          : QStringLiteral("#,##0");
    }
    if (n == QLatin1String("long date")) return QStringLiteral("dddddd");
    if (n == QLatin1String("medium date")) return QStringLiteral("dd-mmm-yy");
    if (n == QLatin1String("short date")) return QStringLiteral("ddddd");
    if (n == QLatin1String("long time")) return QStringLiteral("ttttt");
    if (n == QLatin1String("medium time")) return QStringLiteral("hh:nn AM/PM");
    if (n == QLatin1String("short time")) return QStringLiteral("hh:nn");
    return {};
}

}  // namespace

QString Format(const Variant& value, const QString& pattern) {
    if (value.isEmpty()) return {};
    const QStringList sections = format::SplitSections(pattern);
    // Null has to be handled before the named formats and Classify, since it selects the fourth
    // section and not a kind. With fewer than four sections it gives "".
    if (value.isNull()) {
        if (sections.size() >= 4) return format::FormatNumber(DecimalDigits{}, sections[3]);
        return {};
    }
    if (value.isObject()) return {};
    const QString lower = pattern.toLower();
    if (pattern.isEmpty() || lower == QLatin1String("general number") ||
        lower == QLatin1String("general date"))
        return generalText(value);
    if (lower == QLatin1String("yes/no") || lower == QLatin1String("true/false") ||
        lower == QLatin1String("on/off")) {
        const std::optional<DecimalDigits> digits = digitsOf(value);
        if (!digits) return generalText(value);
        // The words are cut from the pattern as the caller typed it, so their case is kept: 0 with
        // "YES/no" gives "no", and any other number gives "YES".
        const qsizetype slash = pattern.indexOf(QLatin1Char('/'));
        return digits->IsZero() ? pattern.mid(slash + 1) : pattern.left(slash);
    }
    // The recursion goes one level deep, because the patterns namedPattern returns are not names
    // themselves.
    if (const QString named = namedPattern(pattern); !named.isEmpty()) return Format(value, named);

    // The first section alone sets the kind. Further sections matter for numbers; dates and text
    // ignore them.
    switch (format::Classify(sections[0])) {
        case Kind::Number:
            return formatNumber(value, sections);
        case Kind::Date: {
            const std::optional<QDateTime> d = dateOf(value);
            return d ? format::FormatDate(*d, sections[0]) : generalText(value);
        }
        case Kind::Text:
            return format::FormatText(generalText(value), sections[0]);
    }
    return {};
}

}  // namespace vb
