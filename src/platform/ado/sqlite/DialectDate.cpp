/*
 * Implements the SQL Server date functions on top of SQLite: the SQL callbacks read each date
 * argument into a DateTime, compute on it, and hand back text or an error with the server's native
 * number. Arithmetic goes through one linear scale, milliseconds from 1 January 1970, with
 * ToMillis and FromMillis converting at each end. FitDate then rounds the result to the precision
 * of the column type, and ResultDate writes it as ISO text. A helper that returns false or
 * Part::None may already have set the SQLite error, so its caller has to return without setting
 * another result. RegisterDateFunctions binds the callbacks to a connection and hands the clock
 * over to it.
 */
#include "DialectInternal.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>

namespace vb::sqlite::dialect {

namespace {

// 24 * 60 * 60 * 1000. The 64-bit type makes products such as n * kDayMs 64-bit as well.
constexpr std::int64_t kDayMs = 86400000;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table unchecked, so callers must pass 1 to 12.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Tests run left to right, so the month is known to be 1 to 12 before DaysInMonth uses it as an
// index. Years below 1753 are refused, the same lower bound DateAdd applies to its results.
bool Valid(const DateTime& t) {
    return t.year >= 1753 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.millisecond >= 0 && t.millisecond <= 999;
}

// Two-digit years as the server's cutoff reads them: 00-49 are 20xx, 50-99 are 19xx.
int FullYear(int y, size_t digits) { return digits <= 2 ? (y < 50 ? 2000 + y : 1900 + y) : y; }

// A cursor over the text: each method moves i forward past what it accepts and leaves it on the
// first character it does not. peek gives '\0' at the end, so callers can compare it without
// testing end first.
struct Reader {
    std::string_view s;
    size_t i = 0;

    bool end() const { return i >= s.size(); }
    char peek() const { return end() ? '\0' : s[i]; }
    void blanks() {
        while (!end() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Up to `max` digits; returns how many were read.
    size_t digits(int& value, size_t max = 9) {
        value = 0;
        size_t n = 0;
        while (!end() && n < max && std::isdigit(static_cast<unsigned char>(s[i]))) {
            value = value * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        return n;
    }
};

// Reads h:mm with optional seconds, fraction and AM or PM. The colon is required, so "10AM" is
// refused. Minutes, seconds and 24-hour values are not range-checked here; ParseDateTime leaves
// that to Valid, and also rejects whatever text remains.
bool ReadTime(Reader& r, DateTime& t) {
    int h = 0, m = 0, sec = 0, ms = 0;
    if (!r.digits(h, 2) || r.peek() != ':') return false;
    ++r.i;
    if (!r.digits(m, 2)) return false;
    if (r.peek() == ':') {
        ++r.i;
        if (!r.digits(sec, 2)) return false;
        if (r.peek() == '.' || r.peek() == ':') {
            const bool fraction = r.peek() == '.';
            ++r.i;
            int f = 0;
            const size_t n = r.digits(f, 3);
            if (!n) return false;
            while (std::isdigit(static_cast<unsigned char>(r.peek()))) ++r.i;  // beyond milliseconds
            // After a dot the digits are a decimal fraction, so ".5" is 500 ms and ".05" is 50.
            // After a colon they are a plain count, so ":5" is 5 ms.
            ms = fraction ? f * (n == 1 ? 100 : n == 2 ? 10 : 1) : f;
        }
    }
    r.blanks();
    if (!r.end() && (r.peek() == 'A' || r.peek() == 'a' || r.peek() == 'P' || r.peek() == 'p')) {
        const bool pm = r.peek() == 'P' || r.peek() == 'p';
        ++r.i;
        if (r.peek() == 'M' || r.peek() == 'm') ++r.i;
        // With a marker the hour must be on the 12-hour clock, so "0:30 AM" and "13:00 PM" both
        // fail.
        if (h < 1 || h > 12) return false;
        // The remainder turns 12 into 0 before the afternoon offset: 12 AM becomes 0, 12 PM
        // becomes 12 and 3 PM becomes 15.
        h = (h % 12) + (pm ? 12 : 0);
    }
    // The date is written only after the whole time has been read, so a failure leaves t as it
    // was.
    t.hour = h;
    t.minute = m;
    t.second = sec;
    t.millisecond = ms;
    return true;
}

// Compares the first three letters, ignoring case, with the English and then the Spanish names;
// "March" and "marzo" both match "mar". Returns 0 when nothing matches.
int MonthByName(std::string_view word) {
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec",
                                  "ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};
    if (word.size() < 3) return 0;
    std::string w;
    for (size_t k = 0; k < 3; ++k) w.push_back(char(std::tolower(static_cast<unsigned char>(word[k]))));
    // The two languages lie twelve apart, so the remainder gives the month for both: "ene" at
    // index 12 gives 1 and "dic" at 23 gives 12.
    for (int k = 0; k < 24; ++k)
        if (w == names[k]) return k % 12 + 1;
    return 0;
}

// Hour to Millisecond must stay adjacent and in this order, because DateAdd uses the distance from
// Hour as an index into its table of names.
enum class Part { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond, None };

// Matches the whole word, ignoring case. Some short forms are easy to mistake: "m" is the month
// while "n" and "mi" are minutes, and "y" is the day of the year, not the year.
Part PartOf(std::string_view text) {
    std::string p;
    for (const char c : text) p.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    struct Name {
        const char* name;
        Part part;
    };
    static const Name names[] = {
        {"year", Part::Year},         {"yy", Part::Year},          {"yyyy", Part::Year},
        {"quarter", Part::Quarter},   {"qq", Part::Quarter},       {"q", Part::Quarter},
        {"month", Part::Month},       {"mm", Part::Month},         {"m", Part::Month},
        {"dayofyear", Part::DayOfYear}, {"dy", Part::DayOfYear},   {"y", Part::DayOfYear},
        {"day", Part::Day},           {"dd", Part::Day},           {"d", Part::Day},
        {"week", Part::Week},         {"wk", Part::Week},          {"ww", Part::Week},
        {"weekday", Part::Weekday},   {"dw", Part::Weekday},       {"w", Part::Weekday},
        {"hour", Part::Hour},         {"hh", Part::Hour},          {"minute", Part::Minute},
        {"mi", Part::Minute},         {"n", Part::Minute},         {"second", Part::Second},
        {"ss", Part::Second},         {"s", Part::Second},         {"millisecond", Part::Millisecond},
        {"ms", Part::Millisecond},
    };
    for (const Name& n : names)
        if (p == n.name) return n.part;
    return Part::None;
}

// Division rounding towards minus infinity, where C++ rounds towards zero: FloorDiv(-1, 7) is -1,
// not 0. Moments before 1970 are negative on the millisecond scale, and without this they would
// land in the wrong day, hour or week. b must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Day of the week with Monday as 1, as under the Spanish language setting (DATEFIRST 1).
int Weekday(std::int64_t days) {
    // Adding 7 after the remainder makes negative days positive again. Day 0 gives 4, Thursday
    // when Sunday is 0, and the next line turns that into 4 with Monday as 1.
    const std::int64_t sunday0 = ((days % 7) + 7 + 4) % 7;  // 1 January 1970 was a Thursday
    return int((sunday0 + 6) % 7) + 1;
}

// Subtracting day numbers takes leap years into account: 1 March is day 61 in 2024 and day 60 in
// 2023.
int DayOfYear(const DateTime& t) { return int(DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(t.year, 1, 1)) + 1; }

// On an unknown name the error is already set on ctx, and the caller must return when it gets
// Part::None.
Part ReadPart(sqlite3_context* ctx, sqlite3_value* v, const char* function) {
    const std::string_view text = TextArg(v);
    const Part p = PartOf(text);
    if (p == Part::None)
        ResultNative(ctx, 155, "'" + std::string(text) + "' is not a recognized " + function + " option.");
    return p;
}

// Reads argument i as a date; false when the result is already set (NULL or an error).
bool DateArg(sqlite3_context* ctx, sqlite3_value* v, DateTime& out) {
    bool error = false;
    if (ValueToDate(v, out, error)) return true;
    // For NULL no error is raised and nothing is set, which SQLite takes as a NULL result.
    if (error) ResultNotADate(ctx, TextArg(v));
    return false;
}

}  // namespace

// Chooses the error by counting runs of digits up to the first blank or T. "20240230" is one run
// of eight and gives 242; "12" or "abc" gives 241. It looks only at the shape and assumes the
// caller has already failed to convert the text.
void ResultNotADate(sqlite3_context* ctx, std::string_view text) {
    // Three groups of digits (or eight digits in a row) before an optional time: a date's shape.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    int groups = 0, digits = 0;
    bool shaped = true;
    for (; i < text.size() && text[i] != ' ' && text[i] != 'T'; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if ((c == '/' || c == '-' || c == '.') && digits > 0) {
            // A separator closes a run only if digits came before it, so "1//2" is not
            // date-shaped.
            ++groups;
            digits = 0;
        } else {
            shaped = false;
            break;
        }
    }
    // The last run has no separator after it and is counted here.
    if (digits > 0) ++groups;
    if (shaped && (groups == 3 || (groups == 1 && digits == 8)))
        return ResultNative(ctx, 242,
                            "The conversion of a varchar data type to a datetime data type resulted in an "
                            "out-of-range value.");
    ResultNative(ctx, 241, "Conversion failed when converting date and/or time from character string.");
}

namespace {

// GETDATE is a datetime, in 1/300 s steps; SYSDATETIME a datetime2, to the millisecond here.
template <DateKind Kind>
void GetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    const Clock* clock = static_cast<const Clock*>(sqlite3_user_data(ctx));
    // Both a null pointer and an empty Clock fall back to the system time. The clock is called on
    // each invocation, then fitted to the kind this instance was built for.
    ResultDate(ctx, FitDate((clock && *clock) ? (*clock)() : SystemNow(), Kind));
}

// A fourth argument names the date's type when it is not datetime: the result keeps that type.
void DateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Only the first three arguments decide a NULL result; the optional type name is not tested.
    if (AnyNull(3, argv)) return;
    const Part part = ReadPart(ctx, argv[0], "dateadd");
    if (part == Part::None) return;
    const DateKind kind = argc == 4 ? DateKindOf(TextArg(argv[3])) : DateKind::DateTime;
    // A date has no time to add to, so the four time parts are refused before the value is even
    // parsed.
    if (kind == DateKind::Date &&
        (part == Part::Hour || part == Part::Minute || part == Part::Second || part == Part::Millisecond)) {
        static const char* const names[] = {"hour", "minute", "second", "millisecond"};
        return ResultNative(ctx, 9810,
                            std::string("The datepart ") + names[int(part) - int(Part::Hour)] +
                                " is not supported by date function dateadd for data type date.");
    }
    DateTime t;
    if (!DateArg(ctx, argv[2], t)) return;
    const std::int64_t n = sqlite3_value_int64(argv[1]);
    // Besides matching the server's int argument, this bound keeps the products below within 64
    // bits: the largest, weeks, is about 2^31 * 604800000, or 1.3e18.
    if (n > INT32_MAX || n < INT32_MIN)
        return ResultNative(ctx, 8115, "Arithmetic overflow error converting expression to data type int.");
    std::int64_t months = 0, ms = 0;
    switch (part) {
        case Part::Year: months = n * 12; break;
        case Part::Quarter: months = n * 3; break;
        case Part::Month: months = n; break;
        case Part::DayOfYear:
        case Part::Day:
        case Part::Weekday: ms = n * kDayMs; break;
        case Part::Week: ms = n * 7 * kDayMs; break;
        case Part::Hour: ms = n * 3600000; break;
        case Part::Minute: ms = n * 60000; break;
        case Part::Second: ms = n * 1000; break;
        case Part::Millisecond: ms = n; break;
        case Part::None: return;
    }
    if (months) {
        // Months are counted from year 0 with January as 0, so carries and borrows come out of one
        // division. 31 January 2024 plus one month: 24288 + 0 + 1 = 24289, which is year 2024 and
        // month 2.
        const std::int64_t total = std::int64_t(t.year) * 12 + (t.month - 1) + months;
        t.year = int(FloorDiv(total, 12));
        t.month = int(total - std::int64_t(t.year) * 12) + 1;
        // The day is cut to the length of the new month, so 31 January 2024 plus one month is 29
        // February.
        if (t.year >= 1753 && t.year <= 9999) t.day = std::min(t.day, DaysInMonth(t.year, t.month));
    } else if (part == Part::Millisecond && kind == DateKind::DateTime) {
        // Counted on the value's own 1/300 s ticks (.003 stands for 3 1/3 ms), then rounded.
        const std::int64_t whole = FloorDiv(ToMillis(t), 1000) * 1000;
        // A tick is 10 units and a millisecond is 3. Adding 5 ms to .003 gives 10 + 15 = 25 units,
        // which rounds to 3 ticks, .010; adding to the printed 3 ms would give 8 ms and round to
        // .007.
        const std::int64_t units = MillisToTicks(ToMillis(t) - whole) * 10 + n * 3;  // 1/3000 s
        t = FromMillis(whole + TicksToMillis(FloorDiv(units + 5, 10)));
    } else {
        t = FromMillis(ToMillis(t) + ms);
    }
    // Rounding comes before the range check because it can carry over a year's end: 31 December
    // 9999 23:59:59.999 becomes the year 10000 and must be caught.
    t = FitDate(t, kind);
    if (t.year < 1753 || t.year > 9999)
        return ResultNative(ctx, 517, "Adding a value to a 'datetime' column caused an overflow.");
    ResultDate(ctx, t);
}

// DATEDIFF counts the boundaries of the part crossed between the two dates.
void DateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(3, argv)) return;
    const Part part = ReadPart(ctx, argv[0], "datediff");
    if (part == Part::None) return;
    DateTime a, b;
    if (!DateArg(ctx, argv[1], a) || !DateArg(ctx, argv[2], b)) return;
    const std::int64_t ma = ToMillis(a), mb = ToMillis(b);
    // Whole days since 1970, rounded down so that dates before 1970 count their midnights the same
    // way.
    const std::int64_t da = FloorDiv(ma, kDayMs), db = FloorDiv(mb, kDayMs);
    std::int64_t r = 0;
    switch (part) {
        // Only the year numbers matter, so 31 December 2023 to 1 January 2024 counts as one year.
        // The result is negative when the second date is earlier.
        case Part::Year: r = b.year - a.year; break;
        // Quarters are numbered through from year 0: December 2023 is 8095 and January 2024 is
        // 8096, a difference of 1.
        case Part::Quarter: r = (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3); break;
        case Part::Month: r = (b.year * 12 + b.month) - (a.year * 12 + a.month); break;
        case Part::DayOfYear:
        case Part::Day:
        case Part::Weekday: r = db - da; break;
        // Day 0 is a Thursday, so adding 4 puts the multiples of 7 on Sundays: Saturday, day 2,
        // gives 6 / 7 = 0 and Sunday, day 3, gives 7 / 7 = 1.
        case Part::Week: r = FloorDiv(db + 4, 7) - FloorDiv(da + 4, 7); break;  // weeks start on Sunday
        case Part::Hour: r = FloorDiv(mb, 3600000) - FloorDiv(ma, 3600000); break;
        case Part::Minute: r = FloorDiv(mb, 60000) - FloorDiv(ma, 60000); break;
        case Part::Second: r = FloorDiv(mb, 1000) - FloorDiv(ma, 1000); break;
        case Part::Millisecond: r = mb - ma; break;
        case Part::None: return;
    }
    // Milliseconds reach this limit after a little under 25 days.
    if (r > INT32_MAX || r < INT32_MIN)
        return ResultNative(ctx, 535, "The datediff function resulted in an overflow. The number of dateparts "
                                      "separating two date/time instances is too large.");
    sqlite3_result_int64(ctx, r);
}

// Expects a valid date and reads one part of it; DatePart and the one-argument functions share it
// so that they agree.
int PartValue(const DateTime& t, Part part) {
    switch (part) {
        case Part::Year: return t.year;
        case Part::Quarter: return (t.month - 1) / 3 + 1;
        case Part::Month: return t.month;
        case Part::DayOfYear: return DayOfYear(t);
        case Part::Day: return t.day;
        case Part::Week: {
            // How many days 1 January lies after Monday. Week 1 is the one holding 1 January,
            // however short, and the number rises each Monday: in 2023, which began on a Sunday, 2
            // January gives (1 + 6) / 7 + 1 = 2. DateDiff counts its weeks from Sunday instead.
            const int jan1 = Weekday(DaysFromCivil(t.year, 1, 1)) - 1;
            return (DayOfYear(t) - 1 + jan1) / 7 + 1;
        }
        case Part::Weekday: return Weekday(DaysFromCivil(t.year, t.month, t.day));
        case Part::Hour: return t.hour;
        case Part::Minute: return t.minute;
        case Part::Second: return t.second;
        case Part::Millisecond: return t.millisecond;
        case Part::None: break;
    }
    return 0;
}

void DatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (AnyNull(2, argv)) return;
    const Part part = ReadPart(ctx, argv[0], "datepart");
    if (part == Part::None) return;
    DateTime t;
    if (DateArg(ctx, argv[1], t)) sqlite3_result_int(ctx, PartValue(t, part));
}

// The part is fixed at compile time, which gives year, month and day each a plain function pointer
// to register. NULL needs no test here because DateArg deals with it.
template <Part P>
void PartFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime t;
    if (DateArg(ctx, argv[0], t)) sqlite3_result_int(ctx, PartValue(t, P));
}

// Answers 0 for NULL and numbers, since only text is considered. The empty string needs its own
// test because ParseDateTime accepts it as the default date.
void IsDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const bool ok = sqlite3_value_type(argv[0]) == SQLITE_TEXT && ParseDateTime(TextArg(argv[0])).has_value() &&
                    !TextArg(argv[0]).empty();
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

// A literal the translator could not read as a date: fails as the server does when it runs.
void ToDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime t;
    if (!DateArg(ctx, argv[0], t)) return;
    // The parser skips digits beyond milliseconds, so a time such as "10:30:00.1234" gets this far
    // and has to be refused by looking at the text again.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && !FractionFits(TextArg(argv[0]), "datetime"))
        return ResultNative(ctx, 241,
                            "Conversion failed when converting date and/or time from character string.");
    t = FitDate(t, DateKind::DateTime);
    if (t.year > 9999) return ResultNotADate(ctx, TextArg(argv[0]));  // rounded past the last day
    ResultDate(ctx, t);
}

// A value written to a date column of the kind named: the column's triggers fit it.
void FitDateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime t;
    bool error = false;
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // A number is days from 1 January 1900 for datetime and smalldatetime; date takes none.
        const DateKind kind = DateKindOf(TextArg(argv[1]));
        if (kind == DateKind::Date)
            return ResultNative(ctx, 206,
                                std::string("Operand type clash: ") + (type == SQLITE_INTEGER ? "int" : "numeric") +
                                    " is incompatible with date");
        // NULL was handled above, so failure here means the number is not finite or is too large.
        if (!ValueToDate(argv[0], t, error))
            return ResultNative(ctx, 8115, "Arithmetic overflow error converting expression to data type datetime.");
        return ResultDate(ctx, FitDate(t, kind));
    }
    // Blobs are passed through unchanged.
    if (type != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    // A text that is no date of the column's type fails as the server's conversion does.
    if (!ValueToDate(argv[0], t, error)) return ResultNotADate(ctx, TextArg(argv[0]));
    // The limit depends on the column: seven decimals fit a datetime2, three a datetime.
    if (!FractionFits(TextArg(argv[0]), TextArg(argv[1])))
        return ResultNative(ctx, 241,
                            "Conversion failed when converting date and/or time from character string.");
    ResultDate(ctx, FitDate(t, DateKindOf(TextArg(argv[1]))));
}

}  // namespace

// A tick is 10/3 ms, so this is ms * 3 / 10 rounded half up: 5 ms is 20 / 10 = 2 ticks. 999 ms
// gives 300 ticks, a full second.
std::int64_t MillisToTicks(std::int64_t ms) {
    return FloorDiv(ms * 3 + 5, 10);
}

std::int64_t TicksToMillis(std::int64_t ticks) {
    // Whole seconds are split off because 300 ticks are exactly 1000 ms. The rest is rounded to
    // the nearest millisecond: 1 tick is 11 / 3 = 3, 2 ticks are 21 / 3 = 7 and 3 ticks are 31 / 3
    // = 10.
    const std::int64_t seconds = FloorDiv(ticks, 300), rest = ticks - seconds * 300;
    return seconds * 1000 + (rest * 10 + 1) / 3;
}

// The name is matched without regard to case. Any other name, datetime2 included, gives Exact,
// which FitDate leaves unrounded.
DateKind DateKindOf(std::string_view base) {
    std::string b;
    for (const char c : base) b.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    if (b == "datetime") return DateKind::DateTime;
    if (b == "smalldatetime") return DateKind::SmallDateTime;
    if (b == "date") return DateKind::Date;
    return DateKind::Exact;
}

DateTime FitDate(const DateTime& t, DateKind kind) {
    if (kind == DateKind::Exact) return t;
    // Only the date fields are given, so the time falls back to DateTime's defaults.
    if (kind == DateKind::Date) return DateTime{t.year, t.month, t.day};
    const std::int64_t ms = ToMillis(t);
    const std::int64_t whole = FloorDiv(ms, 1000) * 1000;
    // .005 becomes .007 and .998 becomes .997, while .999 becomes 1000 ms and carries into the
    // next second. Working in milliseconds lets that carry run on to the minute, day or year.
    const std::int64_t fitted = whole + TicksToMillis(MillisToTicks(ms - whole));
    if (kind == DateKind::DateTime) return FromMillis(fitted);
    // smalldatetime: the datetime value to the minute, 30 seconds rounding up (29.999 is 30.000).
    return FromMillis(FloorDiv(fitted + 30000, 60000) * 60000);
}

// Days from 1 January 1970 (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // January and February are counted with the previous year, so a year starts in March and the
    // leap day falls at its end.
    y -= m <= 2;
    // The calendar repeats every 400 years, or 146097 days. Negative years are shifted first so
    // that the division rounds down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0 for March,
    // 31 for April, 61 for May.
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 1 March of year 0 to 1 January 1970. That date itself
    // gives 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + std::int64_t(doe) - 719468;
}

// The inverse of DaysFromCivil, taking the same steps backwards from the same March-based year.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Leap days are removed before dividing by 365: one about every four years, one put back for
    // each century, and one more removed for the last day of the 400-year cycle.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // Months 0 to 9 are March to December; 10 and 11 are January and February, whose year is moved
    // forward again on the next line.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

std::int64_t ToMillis(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * kDayMs +
           ((std::int64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

DateTime FromMillis(std::int64_t ms) {
    // Rounding down keeps the rest of the day from being negative: -1 ms is day -1 with 86399999
    // ms left, which is 31 December 1969 23:59:59.999.
    const std::int64_t days = FloorDiv(ms, kDayMs);
    std::int64_t rest = ms - days * kDayMs;
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600000);
    rest %= 3600000;
    t.minute = int(rest / 60000);
    rest %= 60000;
    t.second = int(rest / 1000);
    t.millisecond = int(rest % 1000);
    return t;
}

// The first character picks the shape: a letter starts a month name, digits a numeric date or a
// lone time. Fields are collected unchecked, an optional time follows, and Valid judges the result
// at the end. Text that cannot be read gives nullopt.
std::optional<DateTime> ParseDateTime(std::string_view text, DateOrder order) {
    Reader r{text};
    r.blanks();
    while (!r.s.empty() && (r.s.back() == ' ' || r.s.back() == '\t')) r.s.remove_suffix(1);
    DateTime t;
    // Blank text is accepted and yields DateTime's default date.
    if (r.end()) return t;
    if (std::isalpha(static_cast<unsigned char>(r.peek()))) {
        // "Mar 15 2024 [10:30AM]"
        const size_t start = r.i;
        while (!r.end() && std::isalpha(static_cast<unsigned char>(r.peek()))) ++r.i;
        t.month = MonthByName(r.s.substr(start, r.i - start));
        r.blanks();
        int day = 0, year = 0;
        if (!t.month || !r.digits(day, 2)) return std::nullopt;
        if (r.peek() == ',') ++r.i;
        r.blanks();
        const size_t yd = r.digits(year, 4);
        if (yd != 2 && yd != 4) return std::nullopt;
        t.day = day;
        t.year = FullYear(year, yd);
    } else {
        const size_t start = r.i;
        int first = 0;
        // Up to eight digits are taken at once; how many there were and what follows them decide
        // between a lone time, a separated date and an unseparated one.
        const size_t n1 = r.digits(first, 8);
        if (!n1) return std::nullopt;
        const char sep = r.peek();
        if (sep == ':') {
            // The digits were an hour, so the reader goes back for ReadTime to read them again.
            // The date keeps its defaults.
            r.i = start;  // a time alone
        } else if (sep == '/' || sep == '-' || sep == '.') {
            ++r.i;
            int second = 0, third = 0;
            const size_t n2 = r.digits(second, 2);
            // Both separators must be the same, so "15/03-2024" is refused.
            if (!n2 || r.peek() != sep) return std::nullopt;
            ++r.i;
            const size_t n3 = r.digits(third, 4);
            if (!n3) return std::nullopt;
            // Four digits first always mean year, month, day, whatever order was asked for.
            if (n1 == 4) {
                if (n3 > 2) return std::nullopt;
                t.year = first;
                t.month = second;
                t.day = third;
            } else {
                if (n1 > 2 || (n3 != 2 && n3 != 4)) return std::nullopt;
                t.year = FullYear(third, n3);
                // "03/04/2024" is 3 April under Dmy and 4 March otherwise.
                t.month = order == DateOrder::Dmy ? second : first;
                t.day = order == DateOrder::Dmy ? first : second;
            }
            if (r.peek() == 'T' && n1 == 4) ++r.i;
        } else if (n1 == 8 || n1 == 6) {
            const int y = n1 == 8 ? first / 10000 : first / 10000;
            t.year = FullYear(y, n1 == 8 ? 4 : 2);
            // The digits are peeled off from the right: 20240315 / 100 is 202403, whose last two
            // digits are month 3, and 20240315 % 100 is day 15. Six digits such as 240315 work the
            // same way.
            t.month = first / 100 % 100;
            t.day = first % 100;
        } else {
            return std::nullopt;
        }
    }
    r.blanks();
    if (!r.end()) {
        if (!ReadTime(r, t)) return std::nullopt;
        r.blanks();
        if (!r.end()) return std::nullopt;
    }
    // Impossible dates such as 30 February or month 13 are caught here, as are times such as
    // 25:00.
    if (!Valid(t)) return std::nullopt;
    return t;
}

bool FractionFits(std::string_view text, std::string_view type) {
    // The search starts from the last colon because a date may hold dots of its own, as in
    // "15.03.2024 10:30:00.123". Without a colon there is no time, and so no fraction to limit.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return true;
    size_t i = colon + 1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || text[i] != '.') return true;
    size_t digits = 0;
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
    const DateKind kind = DateKindOf(type);
    return digits <= (kind == DateKind::DateTime || kind == DateKind::SmallDateTime ? 3u : 7u);
}

// Milliseconds are written only when they are not zero. The zero-padded fields make texts with
// four-digit years sort in time order.
std::string FormatIso(const DateTime& t) {
    char buf[40];
    const int n = t.millisecond
                      ? std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                                      t.hour, t.minute, t.second, t.millisecond)
                      : std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                                      t.hour, t.minute, t.second);
    return std::string(buf, size_t(n));
}

DateTime SystemNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&secs, &tm);
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Taken from the time since the epoch because std::tm has no field below the second.
    t.millisecond = int(ms % 1000);
    return t;
}

// out is written only on success. A false return with error unset means NULL, which lets callers
// tell a missing value from a bad one.
bool ValueToDate(sqlite3_value* v, DateTime& out, bool& error) {
    error = false;
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            // Numbers count days from 1 January 1900, as the server converts them.
            const double days = sqlite3_value_double(v);
            // The bound also keeps the product passed to llround small, at most about 2.6e14.
            if (!std::isfinite(days) || std::fabs(days) > 3e6) {
                error = true;
                return false;
            }
            // The fraction is the time of day: 1.5 is 2 January 1900 at 12:00. Rounding to a
            // datetime tick also absorbs the inexactness of fractions held in a double.
            out = FitDate(FromMillis(ToMillis(DateTime{}) + std::llround(days * double(kDayMs))),
                          DateKind::DateTime);
            return true;
        }
        default: {
            const auto parsed = ParseDateTime(TextArg(v));
            if (!parsed) {
                error = true;
                return false;
            }
            out = *parsed;
            return true;
        }
    }
}

void ResultDate(sqlite3_context* ctx, const DateTime& t) { ResultText(ctx, FormatIso(t)); }

// Stops at the first failure and returns SQLite's code. now must come from new, since the
// destructor registered with getdate deletes it.
int RegisterDateFunctions(sqlite3* db, Clock* now) {
    struct Function {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Function functions[] = {
        {"dateadd", 3, DateAdd},
        {"dateadd", 4, DateAdd},
        {"datediff", 3, DateDiff},
        {"datepart", 2, DatePart},
        {"year", 1, PartFunction<Part::Year>},
        {"month", 1, PartFunction<Part::Month>},
        {"day", 1, PartFunction<Part::Day>},
        {"isdate", 1, IsDate},
        {"vq_datetime", 1, ToDate},
        {"vq_fitdate", 2, FitDateValue},
    };
    for (const Function& f : functions) {
        // dateadd appears twice in the table because SQLite tells functions apart by name and
        // argument count.
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, kPure, nullptr, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    // Not deterministic: each statement reads the clock again. getdate owns the clock.
    const int rc = sqlite3_create_function_v2(db, "vq_sysdatetime", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, now,
                                              GetDate<DateKind::Exact>, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Both clock functions hold the same pointer, but only this one is given a destructor; a
    // second would delete the clock twice.
    return sqlite3_create_function_v2(db, "getdate", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, now,
                                      GetDate<DateKind::DateTime>, nullptr, nullptr,
                                      [](void* p) { delete static_cast<Clock*>(p); });
}

}  // namespace vb::sqlite::dialect
