/*
 * Computes the modulo 11 check digit of a CUIT, and formats and validates the number with or
 * without hyphens.
 */
#include "Cuit.h"

namespace vq::demo {

int CuitCheckDigit(const QString& firstTenDigits) {
    static constexpr int kWeights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    if (firstTenDigits.size() != 10) return -1;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = firstTenDigits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        sum += (c.unicode() - '0') * kWeights[i];
    }
    // For 1000000000 the sum is 5, giving digit 6. Remainder 0 gives 11, written as 0; remainder 1
    // gives 10, which has no digit and returns -1.
    const int digit = 11 - sum % 11;
    if (digit == 11) return 0;
    if (digit == 10) return -1;
    return digit;
}

QString FormatCuit(const QString& digits) {
    if (digits.size() != 11) return digits;
    return digits.left(2) + QLatin1Char('-') + digits.mid(2, 8) + QLatin1Char('-') + digits.right(1);
}

bool IsValidCuit(const QString& text) {
    QString digits = text;
    if (text.size() == 13 && text.at(2) == QLatin1Char('-') && text.at(11) == QLatin1Char('-')) {
        digits = text.left(2) + text.mid(3, 8) + text.right(1);
    }
    if (digits.size() != 11) return false;
    const int check = CuitCheckDigit(digits.left(10));
    // The -1 must be ruled out before it is turned into a character.
    return check >= 0 && digits.at(10) == QLatin1Char(static_cast<char>('0' + check));
}

}  // namespace vq::demo
