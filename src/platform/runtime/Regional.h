#pragma once

#include <QString>

namespace vb {

// The user's regional settings as VB reads them. Built from the system locale,
// overridden by VQ_DECIMAL_SEPARATOR, VQ_THOUSANDS_SEPARATOR, VQ_SHORT_DATE
// (Qt pattern, e.g. "dd/MM/yyyy"), VQ_LONG_TIME and VQ_CURRENCY_DIGITS; replaceable in tests.
struct RegionalSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandsSeparator = QLatin1Char('.');
    QString shortDate = QStringLiteral("dd/MM/yyyy");  // Qt date pattern
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString longTime = QStringLiteral("HH:mm:ss");
    int currencyDigits = 2;
    bool dayFirst = true;  // order of day and month when reading a date
    QString trueWord = QStringLiteral("Verdadero");
    QString falseWord = QStringLiteral("Falso");

    static RegionalSettings FromSystem();
};

const RegionalSettings& Regional();
void SetRegional(const RegionalSettings& settings);

// Replaces the settings for a scope (tests).
class ScopedRegional {
public:
    explicit ScopedRegional(const RegionalSettings& s);
    ~ScopedRegional();
    ScopedRegional(const ScopedRegional&) = delete;
    ScopedRegional& operator=(const ScopedRegional&) = delete;

private:
    RegionalSettings saved_;
};

}  // namespace vb
