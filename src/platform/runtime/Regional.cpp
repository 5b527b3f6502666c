#include "Regional.h"

#include <QLocale>
#include <QReadWriteLock>

#include <optional>

namespace vb {

namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// The first character of a pattern that is neither a letter nor a quote: the separator VB shows.
QChar separatorOf(const QString& pattern, QChar fallback) {
    for (QChar c : pattern)
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) return c;
    return fallback;
}

// Qt's long time formats may carry a time zone ("t", "(t)"); VB's never does.
QString withoutTimeZone(QString pattern) {
    pattern.remove(QLatin1Char('t'));
    pattern.remove(QStringLiteral("()"));
    return pattern.trimmed();
}

// Some locales give a two-digit year ("d/M/yy"); dates written as text are read back, so the
// century must not be lost.
QString withFullYear(QString pattern) {
    if (!pattern.contains(QStringLiteral("yyyy")))
        pattern.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return pattern;
}

void deriveFromPatterns(RegionalSettings& s) {
    s.dateSeparator = separatorOf(s.shortDate, QLatin1Char('/'));
    s.timeSeparator = separatorOf(s.longTime, QLatin1Char(':'));
    const qsizetype day = s.shortDate.indexOf(QLatin1Char('d'));
    const qsizetype month = s.shortDate.indexOf(QLatin1Char('M'));
    if (day >= 0 && month >= 0) s.dayFirst = day < month;
}

struct State {
    QReadWriteLock lock;
    std::optional<RegionalSettings> settings;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

RegionalSettings RegionalSettings::FromSystem() {
    RegionalSettings s;
    const QLocale locale = QLocale::system();
    if (locale.language() != QLocale::C) {
        s.decimalSeparator = locale.decimalPoint().at(0);
        s.thousandsSeparator =
            locale.groupSeparator().isEmpty() ? QChar(QChar::Nbsp) : locale.groupSeparator().at(0);
        s.shortDate = withFullYear(locale.dateFormat(QLocale::ShortFormat));
        s.longTime = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    }
    // Spanish-style defaults stay for the C locale; the variables pin each value. The Boolean
    // words stay Spanish: VB takes them from the language of its runtime, not from the locale.
    if (const QString v = env("VQ_DECIMAL_SEPARATOR"); !v.isEmpty()) s.decimalSeparator = v.at(0);
    if (const QString v = env("VQ_THOUSANDS_SEPARATOR"); !v.isEmpty()) s.thousandsSeparator = v.at(0);
    if (const QString v = env("VQ_SHORT_DATE"); !v.isEmpty()) s.shortDate = v;
    if (const QString v = env("VQ_LONG_TIME"); !v.isEmpty()) s.longTime = v;
    if (const QString v = env("VQ_CURRENCY_DIGITS"); !v.isEmpty()) {
        bool ok = false;
        const int digits = v.toInt(&ok);
        if (ok && digits >= 0 && digits <= 9) s.currencyDigits = digits;
    }
    deriveFromPatterns(s);
    return s;
}

const RegionalSettings& Regional() {
    State& st = state();
    {
        QReadLocker read(&st.lock);
        if (st.settings) return *st.settings;
    }
    QWriteLocker write(&st.lock);
    if (!st.settings) st.settings = RegionalSettings::FromSystem();
    return *st.settings;
}

void SetRegional(const RegionalSettings& settings) {
    State& st = state();
    QWriteLocker write(&st.lock);
    st.settings = settings;
}

ScopedRegional::ScopedRegional(const RegionalSettings& s) : saved_(Regional()) {
    SetRegional(s);
}

ScopedRegional::~ScopedRegional() {
    SetRegional(saved_);
}

}  // namespace vb
