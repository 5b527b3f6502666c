#pragma once

#include "DecimalDigits.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The pieces of Format, one per kind of pattern.
namespace vb::format {

// Splits at the ";" that are not quoted or escaped.
QStringList SplitSections(const QString& pattern);

enum class Kind { Number, Date, Text };
Kind Classify(const QString& section);

// One number section; a minus goes in front when the value is negative and does not round to 0.
QString FormatNumber(DecimalDigits value, const QString& section);
QString FormatDate(const QDateTime& value, const QString& section);
QString FormatText(const QString& value, const QString& section);

}  // namespace vb::format
