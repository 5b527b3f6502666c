#pragma once

#include <QString>

namespace vq::demo {

// Check digit of an Argentine tax number (CUIT/CUIL) for its first ten digits, or -1 when
// no valid number has that prefix (the weighted sum leaves remainder 1).
int CuitCheckDigit(const QString& firstTenDigits);

// "30-71234567-8" for the eleven digits "30712345678"; the text unchanged when it is not
// eleven digits.
QString FormatCuit(const QString& digits);

// True for eleven digits (dashes allowed where FormatCuit puts them) with a valid check digit.
bool IsValidCuit(const QString& text);

}  // namespace vq::demo
