/*
 * Writes a number by one number section, working on decimal digits throughout. FormatNumber
 * tokenizes the section, finds where its integer, fraction and exponent parts lie, and counts what
 * the placeholders ask for. It then scales and rounds the value, and walks the tokens once more to
 * write the digits between the literals. Measuring has to be finished before rounding, and
 * rounding before writing, because a carry can change the sign, the exponent and the number of
 * integer digits.
 */
#include "FormatParts.h"
#include "Regional.h"

#include <vector>

namespace vb::format {

namespace {

// A comma is kept as a token because its meaning depends on its place: FormatNumber can tell
// grouping from scaling only after it has found the last integer placeholder.
struct Token {
    enum Type { Zero, Hash, Point, Comma, Percent, Exponent, Literal } type;
    QString text;  // the literal, or "E+"/"e-" as written for the exponent
};

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        switch (c.unicode()) {
            case u'"': {
                const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
                const qsizetype stop = end < 0 ? s.size() : end;
                out.push_back({Token::Literal, s.mid(i + 1, stop - i - 1)});
                i = stop;
                break;
            }
            case u'\\':
                if (i + 1 < s.size()) out.push_back({Token::Literal, QString(s[++i])});
                break;
            case u'0':
                out.push_back({Token::Zero, {}});
                break;
            case u'#':
                out.push_back({Token::Hash, {}});
                break;
            case u'.':
                out.push_back({Token::Point, {}});
                break;
            case u',':
                out.push_back({Token::Comma, {}});
                break;
            case u'%':
                out.push_back({Token::Percent, {}});
                break;
            case u'E':
            case u'e':
                // An "E" is an exponent only with a sign right behind it; otherwise it is plain
                // text.
                if (i + 1 < s.size() && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
                    out.push_back({Token::Exponent, s.mid(i, 2)});
                    ++i;
                    break;
                }
                out.push_back({Token::Literal, QString(c)});
                break;
            default:
                out.push_back({Token::Literal, QString(c)});
                break;
        }
    }
    return out;
}

bool isDigit(const Token& t) {
    return t.type == Token::Zero || t.type == Token::Hash;
}

// Writes digits and inserts the thousands separator between groups of three.
struct DigitWriter {
    QString& out;
    qsizetype remaining;
    bool grouping;
    QChar separator;

    void write(const QString& digits) {
        for (QChar d : digits) {
            out += d;
            --remaining;
            if (grouping && remaining > 0 && remaining % 3 == 0) out += separator;
        }
    }
};

}  // namespace

QString FormatNumber(DecimalDigits value, const QString& section) {
    const RegionalSettings& regional = Regional();
    std::vector<Token> tokens = tokenize(section);
    const qsizetype n = qsizetype(tokens.size());

    qsizetype point = -1;
    qsizetype exponent = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (tokens[i].type == Token::Exponent && exponent < 0) exponent = i;
        if (tokens[i].type == Token::Point && point < 0 && exponent < 0) point = i;
    }
    // For "0.00E+00" the point is token 1 and the exponent token 4, so the integer part is token 0
    // and the fraction tokens 2 and 3. Without a point the fraction range is empty when an
    // exponent ends the integer part, or when neither is present.
    const qsizetype intEnd = point >= 0 ? point : exponent >= 0 ? exponent : n;
    const qsizetype fracBegin = point >= 0 ? point + 1 : intEnd;
    const qsizetype fracEnd = exponent >= 0 ? exponent : n;

    qsizetype lastIntDigit = -1;
    int intPlaces = 0;
    int minInt = 0;
    for (qsizetype i = 0; i < intEnd; ++i) {
        if (!isDigit(tokens[i])) continue;
        lastIntDigit = i;
        ++intPlaces;
        // From the first "0" on, each placeholder counts as required, "#" included: "#0#" asks for
        // at least 2 digits.
        if (tokens[i].type == Token::Zero || minInt > 0) ++minInt;
    }
    bool grouping = false;
    int scaleCommas = 0;
    int percents = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (tokens[i].type == Token::Percent) ++percents;
        if (tokens[i].type != Token::Comma || i >= intEnd) continue;
        // A comma before the last integer placeholder turns grouping on; one after it divides by
        // 1000. "#,##0," does both: 1234567 becomes 1234.567, rounds to 1235 and shows as "1,235"
        // with a comma as separator.
        if (i < lastIntDigit)
            grouping = true;
        else if (lastIntDigit >= 0)
            ++scaleCommas;
    }
    int fracPlaces = 0;
    int minFrac = 0;
    for (qsizetype i = fracBegin; i < fracEnd; ++i) {
        if (!isDigit(tokens[i])) continue;
        ++fracPlaces;
        // The last "0" sets the minimum, so "0.0#0#" has 4 places, of which 3 are always shown.
        if (tokens[i].type == Token::Zero) minFrac = fracPlaces;
    }

    // Moving the decimal point scales without touching the digits, so no rounding error comes in.
    // It precedes RoundTo so that the places asked for apply to the scaled value: 0.12345 with
    // "0.00%" becomes 12.345 and then 12.35.
    if (!value.IsZero()) value.point += 2 * percents - 3 * scaleCommas;
    int exp10 = 0;
    if (exponent >= 0 && !value.IsZero()) {
        // The point counts the digits before the decimal separator. 12345 has 5 of them, so a
        // single integer placeholder leaves an exponent of 4 and the value 1.2345.
        exp10 = value.point - intPlaces;
        value.point = intPlaces;
        value.RoundTo(fracPlaces, DecimalDigits::Half::AwayFromZero);
        // Rounding can carry into a new digit: 9.996 with "0.00E+00" rounds to 10.00, which is
        // brought back to 1.00 with the exponent raised to 1.
        if (value.point > intPlaces) {
            ++exp10;
            value.point = intPlaces;
        }
    } else {
        value.RoundTo(fracPlaces, DecimalDigits::Half::AwayFromZero);
    }

    QString whole = QString::fromStdString(value.IntegerDigits());
    if (whole.size() < minInt) whole.prepend(QString(minInt - whole.size(), QLatin1Char('0')));
    QString fraction = QString::fromStdString(value.FractionDigits(fracPlaces));
    // Trailing zeros are dropped down to the last place a "0" requires: 1.5 with "0.0##" keeps one
    // place. With "0.##" the value 1 keeps none, yet the separator is still written, giving "1.".
    int usedFrac = fracPlaces;
    while (usedFrac > minFrac && fraction[usedFrac - 1] == QLatin1Char('0')) --usedFrac;

    QString out;
    // The sign is tested after rounding, so -0.004 with "0.00" shows no minus.
    if (value.negative && !value.IsZero()) out += QLatin1Char('-');
    DigitWriter writer{out, whole.size(), grouping, regional.thousandsSeparator};
    // Slots take one digit each from the right; the leftmost slot takes whatever is left.
    int slot = 0;
    int fracSlot = 0;
    // For 12345 in "0-00" slot 0 takes "123" and the next two take "4" and "5", giving "123-45".
    // Slots to the left of a short number get an empty string.
    auto integerDigitsFor = [&](int index) {
        const qsizetype fromRight = intPlaces - 1 - index;
        if (index == 0) return whole.left(qMax<qsizetype>(0, whole.size() - fromRight));
        const qsizetype at = whole.size() - 1 - fromRight;
        return at >= 0 ? QString(whole[at]) : QString();
    };
    // Without integer placeholders the digits still show: before the point, else before a "%".
    qsizetype bareDigitsAt = -1;
    if (intPlaces == 0) {
        bareDigitsAt = intEnd;
        for (qsizetype i = 0; i < intEnd; ++i)
            if (tokens[i].type == Token::Percent) {
                bareDigitsAt = i;
                break;
            }
    }
    for (qsizetype i = 0; i < n; ++i) {
        const Token& t = tokens[i];
        // This comes before the test for the point because both can fall on the same token: 12.5
        // with ".00" writes "12" first and then the separator.
        if (i == bareDigitsAt) writer.write(whole);
        if (i == point) {
            out += regional.decimalSeparator;
            continue;
        }
        if (i == exponent) {
            out += t.text.at(0);
            // "E-" shows a sign for negative exponents only, "E+" shows one in both cases.
            if (exp10 < 0)
                out += QLatin1Char('-');
            else if (t.text.at(1) == QLatin1Char('+'))
                out += QLatin1Char('+');
            int minExp = 0;
            for (qsizetype j = i + 1; j < n; ++j)
                if (isDigit(tokens[j])) ++minExp;
            QString digits = QString::number(qAbs(exp10));
            if (digits.size() < minExp) digits.prepend(QString(minExp - digits.size(), QLatin1Char('0')));
            out += digits;
            continue;
        }
        switch (t.type) {
            case Token::Zero:
            case Token::Hash:
                // Placeholders behind the exponent fit neither branch and write nothing; their
                // digits went out together with the "E".
                if (i < intEnd)
                    writer.write(integerDigitsFor(slot++));
                else if (i < fracEnd) {
                    if (fracSlot < usedFrac) out += fraction[fracSlot];
                    ++fracSlot;
                }
                break;
            case Token::Point:
                out += regional.decimalSeparator;
                break;
            case Token::Comma:
                break;
            case Token::Percent:
                out += QLatin1Char('%');
                break;
            case Token::Exponent:
            case Token::Literal:
                out += t.text;
                break;
        }
    }
    // With neither a point, an exponent nor a "%", the digits belong after the last token, which
    // the loop cannot reach.
    if (bareDigitsAt == n) writer.write(whole);
    return out;
}

}  // namespace vb::format
