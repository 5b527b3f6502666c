#pragma once

#include "Variant.h"

#include <QString>

namespace vb {

// VB's Format. Number patterns: digit placeholders "0" and "#", "." (the regional decimal
// separator), "," (regional thousands grouping, or thousands scaling right before the point),
// "%", "E+"/"E-", quoted or backslash-escaped literals, up to four ";" sections (positive,
// negative, zero, Null); rounds half away from zero. Date patterns: d dd ddd dddd ddddd,
// w ww, m mm mmm mmmm (minutes after h or before s), q, y yy yyyy, h hh, n nn, s ss, ttttt, c,
// AM/PM am/pm A/P a/p AMPM; "/" and ":" are the regional separators; letters in any case. Text
// patterns: "@", "&", "<", ">", "!". Named formats: "General Number", "Fixed", "Standard",
// "Percent", "Scientific", "Currency" (without a symbol), "Yes/No", "True/False", "On/Off",
// "General Date", "Long Date", "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time".
// Text that does not fit the pattern (non-numeric text for a number pattern) comes back as
// given; Null and Empty give ""; no pattern gives the CStr form.
QString Format(const Variant& value, const QString& pattern = {});

}  // namespace vb
