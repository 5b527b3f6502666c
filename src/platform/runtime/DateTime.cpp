/*
 * Reads, prints and computes VB dates as wall-clock time counted from 30/12/1899. ParseDate has
 * findTime cut the time of day out of the text and readDatePart interpret what remains, both
 * guided by the regional settings. Arithmetic turns a QDateTime into milliseconds with wallMs and
 * back with FromWallMs, so a time-zone change never shifts a result. A value on the epoch day
 * stands for a time without a date, and DateToText prints it that way. The current time is taken
 * from ClockNow, so a replaced clock reaches all of these functions.
 */
#include "DateTime.h"

#include "Clock.h"
#include "Conversions.h"
#include "Regional.h"
#include "VbError.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vb {

namespace {

// Day zero of VB dates.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kDayMs = 86400000;

// C++ division truncates toward zero, which would put moments before the epoch in the wrong day:
// -1 / kDayMs is 0, but floorDiv gives -1.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Wall-clock milliseconds since 30/12/1899: VB dates have no time zone, so arithmetic on them
// must not see daylight-saving jumps.
qint64 wallMs(const QDateTime& d) {
    return kEpoch.daysTo(d.date()) * kDayMs + d.time().msecsSinceStartOfDay();
}

// Two-digit years fall between 1930 and 2029: 29 becomes 2029 and 30 becomes 1930. Other years,
// negative ones included, pass unchanged.
int windowYear(int year) {
    if (year >= 0 && year <= 29) return year + 2000;
    if (year >= 30 && year <= 99) return year + 1900;
    return year;
}

// ---- reading date text ----

struct DateToken {
    int value = 0;
    int digits = 0;  // 0 for a month name
};

const char* const kMonthNames[][12] = {
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre",
     "noviembre", "diciembre"},
    {"january", "february", "march", "april", "may", "june", "july", "august", "september", "october",
     "november", "december"},
};

// A month named in full or by its first three letters or more, in Spanish or English; 0 if none.
int monthFromName(const QString& word) {
    const QString w = word.toLower();
    // These spellings are not prefixes of "septiembre", so the table would miss them.
    if (w == QLatin1String("setiembre") || w == QLatin1String("set")) return 9;
    // Two letters can be ambiguous: "ma" fits both marzo and mayo.
    if (w.size() < 3) return 0;
    for (const auto& names : kMonthNames)
        for (int m = 0; m < 12; ++m)
            if (QLatin1String(names[m]).startsWith(w)) return m + 1;
    return 0;
}

bool validDate(int y, int m, int d) {
    return y >= 100 && y <= 9999 && QDate::isValid(y, m, d);
}

std::optional<QDate> makeDate(int y, int m, int d, bool mayTwoDigitYear, bool swapAllowed) {
    // Must come before the check, which rejects years below 100: 5 becomes 2005.
    if (mayTwoDigitYear) y = windowYear(y);
    if (validDate(y, m, d)) return QDate(y, m, d);
    // If the expected order gives no real date, day and month change places: "03/25/2024" read day
    // first has month 25, and so becomes 25 March.
    if (swapAllowed && validDate(y, d, m)) return QDate(y, d, m);
    return std::nullopt;
}

// Splits the text into at most one named month and a list of numbers, then decides by their count
// which is day, month and year. Unknown words and symbols reject the text.
std::optional<QDate> readDatePart(const QString& text) {
    QList<DateToken> numbers;
    int month = 0;
    bool dayMonthSeparator = false;  // "/" or "-" or the regional one: what makes "1/3" a date
    const QChar regional = Regional().dateSeparator;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isDigit()) {
            const qsizetype start = i;
            while (i < text.size() && text[i].isDigit()) ++i;
            // No date field is longer than four digits, and the limit also keeps toInt in range.
            if (i - start > 4) return std::nullopt;
            numbers.append({text.mid(start, i - start).toInt(), int(i - start)});
        } else if (c.isLetter()) {
            const qsizetype start = i;
            while (i < text.size() && text[i].isLetter()) ++i;
            const QString word = text.mid(start, i - start);
            // Skips the Spanish "de", as in "3 de marzo de 2024".
            if (word.compare(QLatin1String("de"), Qt::CaseInsensitive) == 0) continue;
            const int m = monthFromName(word);
            if (m == 0 || month != 0) return std::nullopt;
            month = m;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == regional) {
            dayMonthSeparator = true;
            ++i;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',') || c.isSpace()) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    // Read only where the text leaves the year out: the clock is not cheap to ask.
    const auto currentYear = [] { return ClockNow().date().year(); };
    // "45" or "024" can only be a year, while "12" stays open and is settled by its position.
    auto isYear = [](const DateToken& t) { return t.digits >= 3 || t.value > 31; };
    if (month != 0) {
        if (numbers.size() == 1) {
            // "marzo 2024" is the first of that month; "3 marzo" is a day in the current year.
            if (isYear(numbers[0]))
                return makeDate(numbers[0].value, month, 1, numbers[0].digits <= 2, false);
            return makeDate(currentYear(), month, numbers[0].value, false, false);
        }
        if (numbers.size() != 2) return std::nullopt;
        // When neither number is clearly a year, the second is taken as one: "3 marzo 24" is 3
        // March 2024, while "2024 marzo 3" puts the year first.
        const DateToken& year = isYear(numbers[0]) ? numbers[0] : numbers[1];
        const DateToken& day = isYear(numbers[0]) ? numbers[1] : numbers[0];
        return makeDate(year.value, month, day.value, year.digits <= 2, false);
    }
    const bool dayFirst = Regional().dayFirst;
    if (numbers.size() == 2) {
        // Without a separator seen above, "1 3" is just two numbers. "1.3" passes only where the
        // regional date separator is the point.
        if (!dayMonthSeparator) return std::nullopt;
        const DateToken& a = numbers[0];
        const DateToken& b = numbers[1];
        // Month and year without a day give the first of the month: "3/2024" and "2024/3" are both
        // 1 March 2024.
        if (isYear(b)) return makeDate(b.value, a.value, 1, b.digits <= 2, false);
        if (isYear(a)) return makeDate(a.value, b.value, 1, a.digits <= 2, false);
        return dayFirst ? makeDate(currentYear(), b.value, a.value, false, true)
                        : makeDate(currentYear(), a.value, b.value, false, true);
    }
    if (numbers.size() != 3) return std::nullopt;
    const DateToken& a = numbers[0];
    const DateToken& b = numbers[1];
    const DateToken& c = numbers[2];
    // "2024-03-05" starts with an evident year and is read year first under any settings; "24/3/5"
    // is read so only when the short date pattern begins with the year.
    if (isYear(a) || YearFirstDates()) return makeDate(a.value, b.value, c.value, a.digits <= 2, true);
    return dayFirst ? makeDate(c.value, b.value, a.value, c.digits <= 2, true)
                    : makeDate(c.value, a.value, b.value, c.digits <= 2, true);
}

// The position lets ParseDate remove the time from the text; an invalid time with start >= 0 makes
// it reject the text.
struct TimePart {
    QTime time;
    qsizetype start = -1;
    qsizetype length = 0;
};

// Finds one time of day in the text ("18:30", "18:30:05", "6:30 PM", "6 PM"); an absent time
// gives start -1, a malformed one an invalid time.
TimePart findTime(const QString& text) {
    // A time has its minutes after a separator or a meridian's letter: a text with neither, as
    // every date written day, month and year is, holds none.
    const QChar separador = Regional().timeSeparator;
    const bool puedeTenerHora = std::any_of(text.cbegin(), text.cend(), [&](QChar c) {
        return c == QLatin1Char(':') || c == separador || c == QLatin1Char('a') || c == QLatin1Char('A') ||
               c == QLatin1Char('p') || c == QLatin1Char('P');
    });
    if (!puedeTenerHora) return {};
    const QString sep = QRegularExpression::escape(QString(Regional().timeSeparator));
    // The pattern depends on the separator, so each thread keeps its own compiled expression and
    // rebuilds it only when the separator changes.
    static thread_local QString cachedSep;
    static thread_local QRegularExpression re;
    if (cachedSep != sep || !re.isValid() || re.pattern().isEmpty()) {
        cachedSep = sep;
        // Groups 1 to 4 are hour, minute, second and the A or P of the meridian; a fraction of a
        // second is matched but dropped. The lookarounds keep a match from starting or ending
        // inside a longer number, so "2024" yields none.
        re.setPattern(
            QStringLiteral(
                R"((?<!\d)(\d{1,2})\s*(?:(?::|%1)\s*(\d{1,2})(?:\s*(?::|%1)\s*(\d{1,2})(?:[.,]\d+)?)?)?)"
                R"((?:\s*([AaPp])\.?\s*[Mm]\.?)?(?!\w))")
                .arg(sep));
    }
    TimePart part;
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool hasMinutes = m.capturedLength(2) > 0;
        const bool hasMeridian = m.capturedLength(4) > 0;
        if (!hasMinutes && !hasMeridian) continue;  // a bare number belongs to the date
        if (part.start >= 0) {
            // start stays set, so ParseDate sees a malformed time and not an absent one.
            part.time = QTime();  // two times
            return part;
        }
        int hour = m.captured(1).toInt();
        const int minute = hasMinutes ? m.captured(2).toInt() : 0;
        const int second = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
        bool valid = true;
        if (hasMeridian) {
            valid = hour >= 1 && hour <= 12;
            const bool pm = m.captured(4).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
            // 12 counts as 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 6 PM is 18.
            hour = hour % 12 + (pm ? 12 : 0);
        }
        // QTime is itself invalid for values such as 25:00, so those are rejected along with a bad
        // meridian hour.
        part.time = valid ? QTime(hour, minute, second) : QTime();
        part.start = m.capturedStart(0);
        part.length = m.capturedLength(0);
    }
    return part;
}

}  // namespace

// Inverse of wallMs. The floor keeps the time of day non-negative: -1 ms gives day -1 and 86399999
// ms, the last millisecond of 29/12/1899.
QDateTime FromWallMs(qint64 ms) {
    const qint64 days = floorDiv(ms, kDayMs);
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms - days * kDayMs)));
}

bool YearFirstDates() {
    const QString& p = Regional().shortDate;
    const qsizetype y = p.indexOf(QLatin1Char('y'));
    // True for "yyyy/MM/dd" and false for "dd/MM/yyyy"; a year that is not the first character
    // still counts if it precedes both month and day.
    return y == 0 || (y > 0 && y < p.indexOf(QLatin1Char('M')) && y < p.indexOf(QLatin1Char('d')));
}

std::optional<QDateTime> ParseDate(const QString& text) {
    QString rest = text.trimmed();
    if (rest.isEmpty()) return std::nullopt;
    const TimePart t = findTime(rest);
    QTime time(0, 0);
    if (t.start >= 0) {
        if (!t.time.isValid()) return std::nullopt;
        time = t.time;
        // The time has to go before the date is read, since its digits would be taken for date
        // fields: "15/3/2024 18:30" leaves "15/3/2024".
        rest.remove(t.start, t.length);
        rest = rest.trimmed();
    }
    if (rest.isEmpty()) {
        if (t.start < 0) return std::nullopt;
        // A time alone falls on the epoch day.
        return QDateTime(kEpoch, time);
    }
    const std::optional<QDate> date = readDatePart(rest);
    if (!date) return std::nullopt;
    return QDateTime(*date, time);
}

namespace {

QString WallToText(qint64 ms) {
    const RegionalSettings& r = Regional();
    // VB shows whole seconds, rounded.
    const qint64 shown = floorDiv(ms + 500, 1000) * 1000;
    // Taken from the rounded value, so that rounding can carry into the next day: 14/3/2024
    // 23:59:59.6 becomes midnight of the 15th and prints as the date alone.
    const qint64 days = floorDiv(shown, kDayMs);
    const QDate date = kEpoch.addDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(shown - days * kDayMs));
    // Tested before midnight, so the epoch itself prints as a time and not as a date.
    if (date == kEpoch) return time.toString(r.longTime);
    if (time == QTime(0, 0)) return date.toString(r.shortDate);
    return date.toString(r.shortDate) + QLatin1Char(' ') + time.toString(r.longTime);
}

}  // namespace

QString DateToText(const QDateTime& d) {
    return WallToText(wallMs(d));
}

QString SerialDateToText(double serial) {
    return WallToText(OADateWallMs(serial));
}

// The years a VB date can hold. The functions below that compute dates test their result here
// before returning it.
bool InDateRange(const QDate& d) {
    return d.isValid() && d.year() >= 100 && d.year() <= 9999;
}

QDateTime Now() {
    return ClockNow();
}
QDateTime Date() {
    return QDateTime(ClockNow().date(), QTime(0, 0));
}
QDateTime Time() {
    return QDateTime(kEpoch, ClockNow().time());
}
// Seconds since midnight with a fraction, so the value starts again from 0 each day.
double Timer() {
    return ClockNow().time().msecsSinceStartOfDay() / 1000.0;
}

int Day(const Variant& d) {
    return d.toDate().date().day();
}
int Month(const Variant& d) {
    return d.toDate().date().month();
}
int Year(const Variant& d) {
    return d.toDate().date().year();
}
int Hour(const Variant& d) {
    return d.toDate().time().hour();
}
int Minute(const Variant& d) {
    return d.toDate().time().minute();
}
int Second(const Variant& d) {
    return d.toDate().time().second();
}

namespace {
int weekdayOf(const QDate& date, int firstDayOfWeek) {
    if (firstDayOfWeek < 0 || firstDayOfWeek > 7) Raise(err::InvalidCall, QStringLiteral("Weekday"));
    // 0 is treated like 1, Sunday.
    if (firstDayOfWeek == 0) firstDayOfWeek = 1;
    const int sundayBased = date.dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
    // For a Wednesday sundayBased is 4; with weeks starting on Monday (2) the result is (4 - 2 +
    // 7) % 7 + 1 = 3. Adding 7 keeps the remainder from going negative.
    return (sundayBased - firstDayOfWeek + 7) % 7 + 1;
}
}  // namespace

int Weekday(const Variant& d, int firstDayOfWeek) {
    return weekdayOf(d.toDate().date(), firstDayOfWeek);
}

QDateTime DateSerial(int year, int month, int day) {
    // Counting in months lets values outside 1..12 roll over: year 2024, month 14 gives 24301
    // months, which is year 2025 and remainder 1, February.
    const qint64 months = qint64(windowYear(year)) * 12 + (month - 1);
    const QDate first(int(floorDiv(months, 12)), int(months - floorDiv(months, 12) * 12) + 1, 1);
    // The day is added as an offset, so it rolls over too: day 0 of March 2024 is 29 February.
    const QDate date = first.isValid() ? first.addDays(qint64(day) - 1) : QDate();
    if (!InDateRange(date)) Raise(err::InvalidCall, QStringLiteral("DateSerial"));
    return QDateTime(date, QTime(0, 0));
}

QDateTime TimeSerial(int hour, int minute, int second) {
    // Out-of-range parts carry over into the date: 25 hours give 31/12/1899 01:00 and -1 hour
    // gives 29/12/1899 23:00. The 64-bit sum holds any int arguments.
    const qint64 seconds = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    const QDateTime out = FromWallMs(seconds * 1000);
    if (!InDateRange(out.date())) Raise(err::InvalidCall, QStringLiteral("TimeSerial"));
    return out;
}

namespace {
enum class Interval { Year, Quarter, Month, Day, Weekday, Week, Hour, Minute, Second };

// Matches without regard to case; "m" is months and "n" minutes. source is the calling function's
// name for the error.
Interval intervalOf(const QString& name, const char* source) {
    const QString n = name.toLower();
    if (n == QLatin1String("yyyy")) return Interval::Year;
    if (n == QLatin1String("q")) return Interval::Quarter;
    if (n == QLatin1String("m")) return Interval::Month;
    if (n == QLatin1String("y") || n == QLatin1String("d")) return Interval::Day;
    if (n == QLatin1String("w")) return Interval::Weekday;
    if (n == QLatin1String("ww")) return Interval::Week;
    if (n == QLatin1String("h")) return Interval::Hour;
    if (n == QLatin1String("n")) return Interval::Minute;
    if (n == QLatin1String("s")) return Interval::Second;
    Raise(err::InvalidCall, QLatin1String(source));
}
}  // namespace

QDateTime DateAdd(const QString& interval, double number, const Variant& date) {
    const Interval kind = intervalOf(interval, "DateAdd");
    const QDateTime start = date.toDate();
    // Halves go to the even number under the default rounding mode: 2.5 adds 2 and 3.5 adds 4.
    const double rounded = std::nearbyint(number);
    // The negated test also catches NaN, for which any comparison is false. The limit keeps the
    // largest product below, weeks in milliseconds, at about 2.4e18, within 64 bits.
    if (!(std::fabs(rounded) < 4e9)) Raise(err::InvalidCall, QStringLiteral("DateAdd"));
    const qint64 n = qint64(rounded);
    QDateTime out;
    switch (kind) {
        case Interval::Year:
        case Interval::Quarter:
        case Interval::Month: {
            const qint64 months = kind == Interval::Year ? n * 12 : kind == Interval::Quarter ? n * 3 : n;
            // Keeps the cast to int in range and excludes nothing useful, as the years 100 to 9999
            // span fewer than 120000 months.
            if (std::llabs(months) > 200000) Raise(err::InvalidCall, QStringLiteral("DateAdd"));
            // Qt keeps the day and clamps it to the end of the target month, as VB does.
            out = QDateTime(start.date().addMonths(int(months)), start.time());
            break;
        }
        // "w" adds calendar days just like "d"; it does not skip weekends.
        case Interval::Day:
        case Interval::Weekday:
            out = FromWallMs(wallMs(start) + n * kDayMs);
            break;
        case Interval::Week:
            out = FromWallMs(wallMs(start) + n * 7 * kDayMs);
            break;
        case Interval::Hour:
            out = FromWallMs(wallMs(start) + n * 3600000);
            break;
        case Interval::Minute:
            out = FromWallMs(wallMs(start) + n * 60000);
            break;
        case Interval::Second:
            out = FromWallMs(wallMs(start) + n * 1000);
            break;
    }
    if (!InDateRange(out.date())) Raise(err::InvalidCall, QStringLiteral("DateAdd"));
    return out;
}

// Apart from "w", counts the calendar boundaries crossed and not the time elapsed: 31/12/2023 to
// 1/1/2024 is one year, one quarter and one month. The result is negative when date2 is earlier.
long long DateDiff(const QString& interval, const Variant& date1, const Variant& date2, int firstDayOfWeek) {
    const Interval kind = intervalOf(interval, "DateDiff");
    const QDateTime a = date1.toDate();
    const QDateTime b = date2.toDate();
    const QDate da = a.date();
    const QDate db = b.date();
    switch (kind) {
        case Interval::Year:
            return db.year() - da.year();
        case Interval::Quarter:
            return (db.year() * 4LL + (db.month() - 1) / 3) - (da.year() * 4LL + (da.month() - 1) / 3);
        case Interval::Month:
            return (db.year() * 12LL + db.month()) - (da.year() * 12LL + da.month());
        case Interval::Day:
            return da.daysTo(db);
        case Interval::Weekday:
            // Whole blocks of seven days, truncated toward zero: 13 days give 1 and -13 give -1.
            return da.daysTo(db) / 7;
        case Interval::Week: {
            // Both dates move back to the first day of their week, so the difference is a multiple
            // of 7. With weeks starting on Sunday, a Saturday and the next day are one week apart.
            const qint64 startA = kEpoch.daysTo(da) - (weekdayOf(da, firstDayOfWeek) - 1);
            const qint64 startB = kEpoch.daysTo(db) - (weekdayOf(db, firstDayOfWeek) - 1);
            return (startB - startA) / 7;
        }
        case Interval::Hour:
            // 10:59 to 11:01 counts as one hour; the floor keeps boundaries evenly spaced before
            // the epoch as well.
            return floorDiv(wallMs(b), 3600000) - floorDiv(wallMs(a), 3600000);
        case Interval::Minute:
            return floorDiv(wallMs(b), 60000) - floorDiv(wallMs(a), 60000);
        case Interval::Second:
            return floorDiv(wallMs(b), 1000) - floorDiv(wallMs(a), 1000);
    }
    return 0;
}

QDateTime DateValue(const Variant& v) {
    return QDateTime(v.toDate().date(), QTime(0, 0));
}

QDateTime TimeValue(const Variant& v) {
    // Placed on the epoch day, so the result prints as a time alone.
    return QDateTime(kEpoch, v.toDate().time());
}

}  // namespace vb
