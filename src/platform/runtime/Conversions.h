#pragma once

#include "Variant.h"

#include <QString>
#include <optional>

namespace vb {

// Numeric text as VB reads it under the regional settings: blanks around, a leading sign or
// parentheses, thousands separators, the regional decimal separator, an exponent (E or D),
// "&H"/"&O" prefixes. Anything else gives nullopt.
std::optional<double> ParseNumber(const QString& text);
std::optional<long double> ParseDecimal(const QString& text);

// CStr of a number: the shortest text with at most `significantDigits` digits, the regional
// decimal separator, and VB's exponent form ("1E+16", "1,5E-05") outside the plain range.
QString NumberToText(double value, int significantDigits = 15);
QString DecimalToText(long double value);
QString CurrencyToText(Currency value);

// The conversion functions. Each raises 13 on text that does not convert, 6 on overflow and
// 94 on Null.
QString CStr(const Variant& v);
double CDbl(const Variant& v);
float CSng(const Variant& v);
Currency CCur(const Variant& v);
Variant CDec(const Variant& v);
int CInt(const Variant& v);   // halves to even
long CLng(const Variant& v);  // halves to even
bool CBool(const Variant& v);
QDateTime CDate(const Variant& v);
bool IsNumeric(const Variant& v);
bool IsDate(const Variant& v);
bool IsNull(const Variant& v);
bool IsEmpty(const Variant& v);

// Val: the leading number of a text with "." as decimal point whatever the regional settings;
// blanks anywhere are skipped; "&H"/"&O" prefixes; 0 when there is none. Error 6 on overflow.
double Val(const QString& text);

// Str: "." always, a leading blank for non-negative numbers. Null raises 94.
QString Str(const Variant& v);

double Round(double value, int digits = 0);  // halves to even on the decimal value; error 5 on digits < 0
double Fix(double value);                    // toward zero
double Int(double value);                    // toward minus infinity
double Abs(double value);
int Sgn(double value);

// Hex/Oct of CLng(v); Integer values (and Booleans) use 16 bits, as VB does.
QString Hex(const Variant& v);
QString Oct(const Variant& v);

}  // namespace vb
