/*
 * Checks how dates are read from text, written back, taken apart, built and moved, with a table of
 * cases for the larger functions. The fixture supplies day-first settings and a clock fixed at 15
 * June 2025, 10:20:30.250, on which the tests of Now and of dates without a year depend. A bare
 * time sits on 30 December 1899, day zero of the date serial. Two tests replace the regional
 * settings through ScopedRegional. ParseDate reports unreadable text with an empty optional,
 * whereas the functions that need a date raise an error.
 */
#include "DateTime.h"
#include "Conversions.h"
#include "ValuesTesting.h"

#include <gtest/gtest.h>

using valuestest::At;
using valuestest::ErrorOf;
using namespace vb;

namespace {

class DateTimeTest : public valuestest::SpanishRuntime {};

}  // namespace

TEST_F(DateTimeTest, ReadsDayFirstAndPermissively) {
    // A leading four-digit group is the year; otherwise the day comes first. Two-digit years split
    // between centuries: 24 and 29 fall in the 2000s, 45 in the 1900s. A month with a year alone
    // means its first day, and fractions of a second are dropped, so 18:30:05.250 reads as
    // 18:30:05.
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"01/03/2024", At(2024, 3, 1)},
        {"1/3/2024", At(2024, 3, 1)},
        {"01/03/24", At(2024, 3, 1)},
        {"01-03-2024", At(2024, 3, 1)},
        {"01.03.2024", At(2024, 3, 1)},
        {" 01/03/2024 ", At(2024, 3, 1)},
        {"2024-03-01", At(2024, 3, 1)},
        {"2024/3/1", At(2024, 3, 1)},
        {"01/03/45", At(1945, 3, 1)},
        {"01/03/29", At(2029, 3, 1)},
        {"31/12/2024 18:30", At(2024, 12, 31, 18, 30)},
        {"31/12/2024 18:30:05", At(2024, 12, 31, 18, 30, 5)},
        {"2024-12-31 18:30:05.250", At(2024, 12, 31, 18, 30, 5)},
        {"18:30 31/12/2024", At(2024, 12, 31, 18, 30)},
        {"31/12/2024 6:30 PM", At(2024, 12, 31, 18, 30)},
        {"31/12/2024 12:00 am", At(2024, 12, 31, 0, 0)},
        {"1/3", At(2025, 3, 1)},  // the current year
        {"03/2024", At(2024, 3, 1)},
        {"12/25/2024", At(2024, 12, 25)},  // no 25th month: read month first
        {"29/02/2024", At(2024, 2, 29)},
        {"1 marzo 2024", At(2024, 3, 1)},
        {"1 de marzo de 2024", At(2024, 3, 1)},
        {"1-mar-2024", At(2024, 3, 1)},
        {"March 1, 2024", At(2024, 3, 1)},
        {"18:30", At(1899, 12, 30, 18, 30)},
        {"6 pm", At(1899, 12, 30, 18, 0)},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> d = ParseDate(c.text);
        // ASSERT leaves the test here, because dereferencing an empty optional on the next line
        // would be undefined.
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(*d, c.expected) << c.text;
        EXPECT_TRUE(IsDate(c.text)) << c.text;
    }
}

TEST_F(DateTimeTest, RejectsWhatIsNoDate) {
    // A lone number is no date, even one that looks like a year. "13/13/2024" fails in both day
    // and month order, and "13:30 PM" gives an hour above 12 with a meridian. The four-digit year
    // 0050 is not widened to a century as a two-digit one would be.
    for (const char* text :
         {"",           "   ",         "abc",        "5",         "2024",  "1,5",
          "32/01/2024", "30/02/2023",  "13/13/2024", "25:00",     "18:60", "01/03/2024 18:30 19:00",
          "1/2/3/4",    "31/12/10000", "01/03/0050", "1/3/2024x", "marzo", "1 foo 2024",
          "13:30 PM",   "12345/1/1"}) {
        EXPECT_FALSE(ParseDate(text).has_value()) << text;
        EXPECT_FALSE(IsDate(text)) << text;
    }
    // A number is refused although it could serve as a serial; a value already of date type is
    // accepted.
    EXPECT_FALSE(IsDate(45000));
    EXPECT_FALSE(IsDate(Variant::Null()));
    EXPECT_TRUE(IsDate(At(2024, 1, 1)));
}

TEST_F(DateTimeTest, MonthFirstSettingsReadMonthFirst) {
    RegionalSettings us;
    us.shortDate = QStringLiteral("M/d/yyyy");
    us.dayFirst = false;
    // The object has to live through the checks below, since they rely on the settings it
    // installs.
    ScopedRegional scope(us);
    EXPECT_EQ(ParseDate("01/03/2024"), At(2024, 1, 3));
    // The fallback works in this direction too: there is no month 25, so the text is read day
    // first.
    EXPECT_EQ(ParseDate("25/12/2024"), At(2024, 12, 25));
    // The date part follows shortDate and drops the padding zeros, while the time keeps two digits
    // for the hour.
    EXPECT_EQ(DateToText(At(2024, 1, 3, 9, 5)), "1/3/2024 09:05:00");
}

// A time may be written with the regional separator alone, no colon and no meridian.
TEST_F(DateTimeTest, RegionalTimeSeparatorReadsATime) {
    RegionalSettings punto;
    punto.timeSeparator = QLatin1Char('.');
    ScopedRegional scope(punto);
    EXPECT_EQ(ParseDate("31/12/2024 18.30"), At(2024, 12, 31, 18, 30));
    // With the point as time separator, three short groups are a time, although a point also
    // separates the parts of a date such as 01.03.2024.
    EXPECT_EQ(ParseDate("18.30.05"), At(1899, 12, 30, 18, 30, 5));
    EXPECT_FALSE(ParseDate("31/12/2024 18.70").has_value());
}

TEST_F(DateTimeTest, TextOfADateRoundsToTheSecond) {
    EXPECT_EQ(DateToText(QDateTime(QDate(2024, 12, 31), QTime(18, 30, 5, 600))), "31/12/2024 18:30:06");
    // The 700 ms round 23:59:59 up to midnight, which carries into the next day and year. A time
    // of exactly midnight is left out of the text.
    EXPECT_EQ(DateToText(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 700))), "01/01/2025");
}

// A date value's text is read from its serial on the wall clock; it must be the text of the date
// and time the serial stands for, before 1899 (the fraction counts forward) and on a day the
// clocks skip an hour at midnight alike.
TEST_F(DateTimeTest, TextOfADateSerialIsTheTextOfItsDateAndTime) {
    // The whole part counts days from 30/12/1899, so -1.25 is day -1 plus a quarter of a day:
    // 29/12/1899 06:00. On day zero just the time is written. 45657.999996 is 86399.65 seconds
    // into its day, which rounds to the next midnight; 2958465.999999 does the same and reaches
    // the year 10000.
    const struct {
        double serial;
        const char* texto;
    } casos[] = {
        {0, "00:00:00"},
        {0.75, "18:00:00"},
        {-0.25, "06:00:00"},
        {-1.25, "29/12/1899 06:00:00"},
        {-657434, "01/01/0100"},
        {2958465.999999, "01/01/10000"},
        {39740, "19/10/2008"},
        {39740.5 + 0.4 / 86400, "19/10/2008 12:00:00"},
        {45657.999996, "01/01/2025"},
        {45657.77089, "31/12/2024 18:30:05"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Variant::FromOADate(c.serial).toString(), QString::fromLatin1(c.texto)) << c.serial;
        // The direct route from the serial and the one through QDateTime must give the same text.
        EXPECT_EQ(SerialDateToText(c.serial), DateToText(FromOADate(c.serial))) << c.serial;
    }
    EXPECT_THROW(SerialDateToText(1e9), VbError);
}

TEST_F(DateTimeTest, NowDateTimeAndTimerReadTheClock) {
    EXPECT_EQ(Now(), QDateTime(QDate(2025, 6, 15), QTime(10, 20, 30, 250)));
    EXPECT_EQ(Date(), At(2025, 6, 15));
    // The time keeps its milliseconds and moves to day zero.
    EXPECT_EQ(Time(), QDateTime(QDate(1899, 12, 30), QTime(10, 20, 30, 250)));
    // Seconds since midnight with their fraction: 10 * 3600 + 20 * 60 + 30.25 = 37230.25.
    EXPECT_DOUBLE_EQ(Timer(), 37230.25);
}

TEST_F(DateTimeTest, PartsOfADate) {
    // The value is text, so each part function has to convert it to a date first.
    const Variant d("31/12/2024 18:30:05");
    EXPECT_EQ(Day(d), 31);
    EXPECT_EQ(Month(d), 12);
    EXPECT_EQ(Year(d), 2024);
    EXPECT_EQ(Hour(d), 18);
    EXPECT_EQ(Minute(d), 30);
    EXPECT_EQ(Second(d), 5);
    EXPECT_EQ(Day(At(2024, 3, 1)), 1);
    EXPECT_EQ(ErrorOf([] { Day("abc"); }), err::TypeMismatch);
    EXPECT_EQ(ErrorOf([] { Year(Variant::Null()); }), err::InvalidUseOfNull);
}

TEST_F(DateTimeTest, WeekdayCountsSundayAsOne) {
    EXPECT_EQ(Weekday(At(2024, 3, 3)), 1);  // Sunday
    EXPECT_EQ(Weekday(At(2024, 3, 4)), 2);
    EXPECT_EQ(Weekday(At(2024, 3, 2)), 7);
    // The second argument names the day that counts as 1, from 1 for Sunday, so with 2 Monday
    // becomes 1 and Sunday 7. Under these settings 0 gives the same result as Sunday first.
    EXPECT_EQ(Weekday(At(2024, 3, 4), 2), 1);  // Monday first
    EXPECT_EQ(Weekday(At(2024, 3, 3), 2), 7);
    EXPECT_EQ(Weekday(At(2024, 3, 3), 0), 1);
    EXPECT_EQ(ErrorOf([] { Weekday(At(2024, 3, 3), 8); }), err::InvalidCall);
}

TEST_F(DateTimeTest, DateSerialCarriesMonthsAndDays) {
    // Months are carried into years first, then days are counted from the start of that month.
    // {2024, 13, 0} becomes January 2025, and its day 0 is 31 December 2024. Month 0 is the
    // December before, and month -1 the November. Years 24 and 99 are widened to 2024 and 1999.
    const struct {
        int y, m, d;
        QDateTime expected;
    } cases[] = {
        {2024, 13, 0, At(2024, 12, 31)}, {2024, 3, 0, At(2024, 2, 29)}, {2023, 3, 0, At(2023, 2, 28)},
        {2024, 1, 32, At(2024, 2, 1)},   {2024, 0, 1, At(2023, 12, 1)}, {2024, -1, 1, At(2023, 11, 1)},
        {2023, 2, 29, At(2023, 3, 1)},   {24, 1, 1, At(2024, 1, 1)},    {99, 1, 1, At(1999, 1, 1)},
        {2024, 1, -1, At(2023, 12, 30)}, {2024, 25, 1, At(2026, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.expected) << c.y << "/" << c.m << "/" << c.d;
    EXPECT_EQ(ErrorOf([] { DateSerial(10000, 1, 1); }), err::InvalidCall);
    // Day 0 of January 100 falls in the year 99, below the lowest year allowed.
    EXPECT_EQ(ErrorOf([] { DateSerial(100, 1, 0); }), err::InvalidCall);
}

TEST_F(DateTimeTest, TimeSerialCarriesIntoTheNextUnit) {
    EXPECT_EQ(TimeSerial(18, 30, 5), At(1899, 12, 30, 18, 30, 5));
    EXPECT_EQ(TimeSerial(0, 90, 0), At(1899, 12, 30, 1, 30));
    EXPECT_EQ(TimeSerial(12, -15, 0), At(1899, 12, 30, 11, 45));
    // Hours beyond 24 carry into the day, so the result leaves day zero for 31 December 1899.
    EXPECT_EQ(TimeSerial(25, 0, 0), At(1899, 12, 31, 1, 0));
}

TEST_F(DateTimeTest, DateAddClampsTheDayAndKeepsTheTime) {
    // Months, quarters and years move on the calendar, and the day is cut to the length of the
    // target month: 31 January plus one month is 29 February 2024. The day is cut only at the end,
    // so 31 March minus two months is still 31 January. d, y and w all add days, n is minutes
    // because m is months, and the letters ignore case.
    const struct {
        const char* interval;
        double number;
        QDateTime from;
        QDateTime expected;
    } cases[] = {
        {"m", 1, At(2024, 1, 31, 18, 30), At(2024, 2, 29, 18, 30)},
        {"m", 1, At(2023, 1, 31), At(2023, 2, 28)},
        {"M", -2, At(2024, 3, 31), At(2024, 1, 31)},
        {"yyyy", 1, At(2024, 2, 29), At(2025, 2, 28)},
        {"q", 1, At(2024, 11, 30), At(2025, 2, 28)},
        {"d", -1, At(2024, 3, 1), At(2024, 2, 29)},
        {"y", 1, At(2024, 12, 31), At(2025, 1, 1)},
        {"w", 1, At(2024, 3, 1), At(2024, 3, 2)},
        {"ww", 2, At(2024, 3, 1), At(2024, 3, 15)},
        {"h", 25, At(2024, 12, 31), At(2025, 1, 1, 1)},
        {"n", -30, At(2025, 1, 1, 0, 10), At(2024, 12, 31, 23, 40)},
        {"s", 3661, At(2024, 1, 1), At(2024, 1, 1, 1, 1, 1)},
        {"d", 1.5, At(2024, 1, 1), At(2024, 1, 3)},  // rounded to a whole number, half to even
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateAdd(c.interval, c.number, c.from), c.expected) << c.interval << " " << c.number;
    // The last day of a month: day 1, plus a month, minus a day.
    EXPECT_EQ(DateAdd("d", -1, DateAdd("m", 1, DateSerial(2024, 2, 1))), At(2024, 2, 29));
    EXPECT_EQ(DateAdd("d", 1, "31/12/2024"), At(2025, 1, 1));
    EXPECT_EQ(ErrorOf([] { DateAdd("x", 1, At(2024, 1, 1)); }), err::InvalidCall);
    // This would reach the year 10024, beyond the last year a date can hold.
    EXPECT_EQ(ErrorOf([] { DateAdd("yyyy", 8000, At(2024, 1, 1)); }), err::InvalidCall);
}

TEST_F(DateTimeTest, DateDiffCountsBoundariesCrossed) {
    // The result counts unit boundaries, not elapsed time: 23:00 to 01:00 the next day is one day
    // though two hours passed. "w" counts full spans of seven days, so 13 days give 1, while "ww"
    // counts week starts crossed. The 1899 case crosses day zero, where serials turn negative and
    // their fractions still count forward, so plain subtraction of serials would be wrong.
    const struct {
        const char* interval;
        QDateTime a, b;
        long long expected;
    } cases[] = {
        {"d", At(2024, 12, 31, 23), At(2025, 1, 1, 1), 1},
        {"d", At(2025, 1, 1, 1), At(2024, 12, 31, 23), -1},
        {"d", At(2024, 1, 1), At(2024, 12, 31), 365},
        {"yyyy", At(2024, 12, 31), At(2025, 1, 1), 1},
        {"m", At(2024, 1, 31), At(2024, 2, 1), 1},
        {"m", At(2023, 11, 15), At(2024, 2, 1), 3},
        {"q", At(2024, 3, 31), At(2024, 4, 1), 1},
        {"h", At(2024, 1, 1, 10, 59), At(2024, 1, 1, 11, 0), 1},
        {"n", At(2024, 1, 1, 10, 0, 59), At(2024, 1, 1, 10, 1, 0), 1},
        {"s", At(2024, 1, 1), At(2024, 1, 2), 86400},
        {"h", At(1899, 12, 29, 23), At(1899, 12, 30, 1), 2},
        {"w", At(2024, 3, 1), At(2024, 3, 14), 1},
        {"ww", At(2024, 3, 2), At(2024, 3, 3), 1},  // Saturday to Sunday crosses a week start
        {"ww", At(2024, 3, 3), At(2024, 3, 9), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateDiff(c.interval, c.a, c.b), c.expected)
            << c.interval << " " << c.a.toString().toStdString();
    // The fourth argument sets the day a week starts on. Saturday to Sunday crosses no Monday, but
    // Sunday to Monday does.
    EXPECT_EQ(DateDiff("ww", At(2024, 3, 2), At(2024, 3, 3), 2), 0);  // weeks starting on Monday
    EXPECT_EQ(DateDiff("ww", At(2024, 3, 3), At(2024, 3, 4), 2), 1);
    EXPECT_EQ(ErrorOf([] { DateDiff("mm", At(2024, 1, 1), At(2024, 1, 2)); }), err::InvalidCall);
}

TEST_F(DateTimeTest, DateValueAndTimeValueSplitADate) {
    EXPECT_EQ(DateValue("31/12/2024 18:30"), At(2024, 12, 31));
    // The time moves to day zero, so it equals a time read without any date.
    EXPECT_EQ(TimeValue("31/12/2024 18:30"), At(1899, 12, 30, 18, 30));
    EXPECT_EQ(TimeValue("6:30 PM"), At(1899, 12, 30, 18, 30));
    EXPECT_EQ(ErrorOf([] { DateValue("mañana"); }), err::TypeMismatch);
}
