// datetime keeps its time in 1/300 s steps wherever a value is made (milliseconds .000, .003 or
// .007), smalldatetime the minute, date no time, as SQL Server stores them. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "Recordset.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace vb::ado;
using adotest::BackendTest;

namespace {

// A SQL fragment with the text it must give. In most tests sql is an expression to be put inside
// Ms; in LiteralsComparedWithADateColumnTakeItsType it is what follows FROM in a row count, and
// value is that count as text.
struct ValueCase {
    const char* sql;
    const char* value;
};

// The value as style 121 writes it, milliseconds included.
QString Ms(const char* expression) {
    // varchar(23) is exactly the length of "yyyy-mm-dd hh:mi:ss.mmm", so the three millisecond
    // digits always show and finer digits of a datetime2 are cut off rather than shown.
    return QStringLiteral("SELECT CONVERT(varchar(23), %1, 121)").arg(QString::fromUtf8(expression));
}

}  // namespace

// The expected values follow from counting steps: .005 is 1.5 steps, which rounds up to 2, and 2
// steps are 6.67 ms, shown as .007. A fraction of .999 is 299.7 steps, so it becomes 300, a whole
// second, and the carry can run on through minute, day, month and year.
TEST_P(BackendTest, TextConvertedToDatetimeRoundsToItsSteps) {
    // Text without a style is read day first, so these cases need a session with that date order.
    // Style 101 reads month first whatever the session says, and '20240131' has no separators and
    // no ambiguity.
    const ValueCase cases[] = {
        {"CAST('31/01/2024 23:59:59.999' AS datetime)", "2024-02-01 00:00:00.000"},
        {"CAST('31/01/2024 10:00:00.001' AS datetime)", "2024-01-31 10:00:00.000"},
        {"CAST('31/01/2024 10:00:00.002' AS datetime)", "2024-01-31 10:00:00.003"},
        {"CAST('31/01/2024 10:00:00.004' AS datetime)", "2024-01-31 10:00:00.003"},
        {"CAST('31/01/2024 10:00:00.005' AS datetime)", "2024-01-31 10:00:00.007"},
        {"CAST('31/01/2024 10:00:00.008' AS datetime)", "2024-01-31 10:00:00.007"},
        {"CAST('31/01/2024 10:00:00.991' AS datetime)", "2024-01-31 10:00:00.990"},
        {"CAST('31/01/2024 10:00:00.994' AS datetime)", "2024-01-31 10:00:00.993"},
        {"CAST('31/01/2024 10:00:00.998' AS datetime)", "2024-01-31 10:00:00.997"},
        {"CAST('31/01/2024 10:00:00.5' AS datetime)", "2024-01-31 10:00:00.500"},
        {"CONVERT(datetime, '20240131 10:00:00.013')", "2024-01-31 10:00:00.013"},
        {"CONVERT(datetime, '01/31/2024 10:00:00.999', 101)", "2024-01-31 10:00:01.000"},
        {"CAST('31/12/2024 23:59:59.999' AS datetime)", "2025-01-01 00:00:00.000"},
        // smalldatetime takes the datetime value to the minute: 29.998 s is 29.997, 29.999 is 30.000.
        {"CAST('31/01/2024 10:29:29.998' AS smalldatetime)", "2024-01-31 10:29:00.000"},
        {"CAST('31/01/2024 10:29:29.999' AS smalldatetime)", "2024-01-31 10:30:00.000"},
        {"CAST('31/01/2024 23:59:30' AS smalldatetime)", "2024-02-01 00:00:00.000"},
        // Kept as written where the steps do not apply.
        {"CAST('31/01/2024 10:00:00.003' AS datetime)", "2024-01-31 10:00:00.003"},
        {"CAST('31/01/2024 10:00:00' AS datetime)", "2024-01-31 10:00:00.000"},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(column(Ms(c.sql)).value(0), QString::fromUtf8(c.value)) << c.sql;
    // The text goes straight to date and its time is dropped. If it passed through datetime first,
    // .999 would round up to midnight and the result would be 1 February.
    EXPECT_EQ(column(QStringLiteral("SELECT CAST('31/01/2024 23:59:59.999' AS date)")).value(0),
              QStringLiteral("2024-01-31 00:00:00"));
    // Rounding past the last day is out of the type's range.
    EXPECT_EQ(native(QStringLiteral("SELECT CAST('31/12/9999 23:59:59.999' AS datetime)")), 242);
    // .997 is step 299 of the last second, the highest datetime there is. The .999 above rounds to
    // step 300, which would fall in the year 10000, hence error 242 there and 0, no error, here.
    EXPECT_EQ(native(QStringLiteral("SELECT CAST('31/12/9999 23:59:59.997' AS datetime)")), 0);
}

// The sum is what gets rounded to a step, so small additions may vanish: 1 ms is 0.3 steps and
// gives no change, 2 ms is 0.6 and gives one step. Negative amounts mirror this: -1 ms stays put
// and -3 ms, 0.9 steps, goes back one to .997 of the day before.
TEST_P(BackendTest, DateaddOfMillisecondsMovesByWholeSteps) {
    const ValueCase cases[] = {
        {"DATEADD(ms, 1, CAST('31/01/2024' AS datetime))", "2024-01-31 00:00:00.000"},
        {"DATEADD(ms, 2, CAST('31/01/2024' AS datetime))", "2024-01-31 00:00:00.003"},
        {"DATEADD(ms, 5, CAST('31/01/2024' AS datetime))", "2024-01-31 00:00:00.007"},
        {"DATEADD(ms, 999, CAST('31/01/2024' AS datetime))", "2024-01-31 00:00:01.000"},
        {"DATEADD(ms, -3, CAST('31/01/2024' AS datetime))", "2024-01-30 23:59:59.997"},
        {"DATEADD(ms, -1, CAST('31/01/2024' AS datetime))", "2024-01-31 00:00:00.000"},
        {"DATEADD(millisecond, 3, CAST('31/01/2024 10:00:00.997' AS datetime))", "2024-01-31 10:00:01.000"},
        {"DATEADD(ms, 10, CAST('31/01/2024 10:00:00.003' AS datetime))", "2024-01-31 10:00:00.013"},
        {"DATEADD(second, 1, CAST('31/01/2024 10:00:00.003' AS datetime))", "2024-01-31 10:00:01.003"},
        {"DATEADD(ms, 1000, dt)", "2026-12-09 18:30:01.000"},
    };
    for (const ValueCase& c : cases) {
        // TIPOS has a single row, so every expression gives one value. Only the last case reads
        // its dt column; the others are constants that the FROM leaves unchanged.
        const QString sql = Ms(c.sql) + QStringLiteral(" FROM TIPOS");
        EXPECT_EQ(column(sql).value(0), QString::fromUtf8(c.value)) << c.sql;
    }
}

TEST_P(BackendTest, DateArithmeticKeepsTheTypeOfItsDate) {
    cn.Execute(QStringLiteral("CREATE TABLE FECHAS (sd smalldatetime NULL, d date NULL, d2 datetime2 NULL)"));
    cn.Execute(
        QStringLiteral("INSERT INTO FECHAS (sd, d, d2) VALUES ('31/01/2024 10:00', '31/01/2024', '31/01/2024 "
                       "10:00:00.001')"));
    // In the last three cases the fraction of a day is turned into steps: 0.00000002 days is about
    // 0.52 steps and moves the time by one, 0.00000001 days is 0.864 ms, about 0.26 steps, and
    // moves it by none.
    const ValueCase cases[] = {
        {"DATEADD(second, 30, sd)", "2024-01-31 10:01:00.000"},
        {"DATEADD(second, 29, sd)", "2024-01-31 10:00:00.000"},
        {"DATEADD(ms, 1, d2)", "2024-01-31 10:00:00.002"},
        {"DATEADD(day, 1, d)", "2024-02-01 00:00:00.000"},
        // A number of days added to or taken from a datetime (0.00000002 days is 1.728 ms).
        {"CAST('31/01/2024 10:00' AS datetime) + 0.00000002", "2024-01-31 10:00:00.003"},
        {"CAST('31/01/2024 10:00' AS datetime) - 0.00000002", "2024-01-31 09:59:59.997"},
        {"CAST('31/01/2024 10:00' AS datetime) + 0.00000001", "2024-01-31 10:00:00.000"},
    };
    for (const ValueCase& c : cases) {
        const QString sql = Ms(c.sql) + QStringLiteral(" FROM FECHAS");
        EXPECT_EQ(column(sql).value(0), QString::fromUtf8(c.value)) << c.sql;
    }
    // A date has no hours to add to, so the hour part is refused with 9810 instead of giving a
    // datetime. Month, a part that date does have, is accepted.
    EXPECT_EQ(native(QStringLiteral("SELECT DATEADD(hour, 1, d) FROM FECHAS")), 9810);
    EXPECT_EQ(native(QStringLiteral("SELECT DATEADD(month, 1, d) FROM FECHAS")), 0);
}

// The literal is converted to the column's type before the comparison, so it is rounded first.
// '18:30:00.001' becomes 18:30:00.000: it equals dt, and dt < it is false. '18:30:00.002' becomes
// .003 and no longer matches.
TEST_P(BackendTest, LiteralsComparedWithADateColumnTakeItsType) {
    // TIPOS.dt holds 9 December 2026 18:30; FECHAS 31 January 2024 10:00 as smalldatetime and date.
    cn.Execute(QStringLiteral("CREATE TABLE FECHAS (sd smalldatetime NULL, d date NULL)"));
    cn.Execute(QStringLiteral("INSERT INTO FECHAS (sd, d) VALUES ('31/01/2024 10:00', '31/01/2024')"));
    // For sd the literal goes to the nearest minute, so 09:59:30 and 10:00:29 both mean 10:00 and
    // 10:00:30 means 10:01. For d the time is dropped, so 23:59 of the same day is equal and not
    // later.
    const ValueCase cases[] = {
        {"TIPOS WHERE dt = '09/12/2026 18:30:00.001'", "1"},
        {"TIPOS WHERE dt = '09/12/2026 18:29:59.999'", "1"},
        {"TIPOS WHERE dt = '09/12/2026 18:30:00.002'", "0"},
        {"TIPOS WHERE dt < '09/12/2026 18:30:00.001'", "0"},
        {"TIPOS WHERE dt >= '09/12/2026 18:29:59.999'", "1"},
        {"TIPOS WHERE dt BETWEEN '09/12/2026 18:30:00.001' AND '10/12/2026'", "1"},
        {"TIPOS WHERE dt IN ('09/12/2026 18:30:00.001')", "1"},
        {"TIPOS WHERE '09/12/2026 18:30:00.001' = dt", "1"},
        {"TIPOS WHERE dt = '09/12/2026 18:30'", "1"},
        {"FECHAS WHERE sd = '31/01/2024 10:00:29'", "1"},
        {"FECHAS WHERE sd = '31/01/2024 09:59:30'", "1"},
        {"FECHAS WHERE sd = '31/01/2024 10:00:30'", "0"},
        {"FECHAS WHERE d = '31/01/2024 23:59'", "1"},
        {"FECHAS WHERE d < '31/01/2024 23:59'", "0"},
    };
    for (const ValueCase& c : cases) {
        // COUNT(*) returns a row even when nothing matches, so a failed comparison reads as "0"
        // and cannot be confused with an empty result.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(c.sql);
        EXPECT_EQ(column(sql).value(0), QString::fromUtf8(c.value)) << c.sql;
    }
}

// Covers the ways a value reaches a column: literals in VALUES, in INSERT SELECT and in UPDATE,
// another column, text put together by the engine, and numbers. Each must end up rounded to the
// type of the column that receives it.
TEST_P(BackendTest, ValuesWrittenToDateColumnsKeepTheirTypesSteps) {
    cn.Execute(QStringLiteral(
        "CREATE TABLE FECHAS (n int NULL, dt datetime NULL, sd smalldatetime NULL, d date NULL)"));
    // The order matters, since later statements read what earlier ones stored. Row 3 takes the dt
    // of row 2, already rounded to .007 (2 steps), and adds 2 ms (0.6 steps), which gives 3 steps,
    // .010. In row 7, 7 * 1.5 is 10.5 days, noon on 11 January 1900, and 7.2501 days is 8 January
    // 06:00:08.64, stored as 06:00.
    const char* const writes[] = {
        "INSERT INTO FECHAS (n, dt, sd, d) VALUES (1, '31/01/2024 23:59:59.999', '31/01/2024 10:29:29.999', "
        "'31/01/2024 23:59:59.999')",
        "INSERT INTO FECHAS (n, dt, sd, d) SELECT 2, '31/01/2024 10:00:00.005', '31/01/2024 10:29:29.998', "
        "'31/01/2024 10:00'",
        "INSERT INTO FECHAS (n, dt, sd, d) SELECT 3, DATEADD(ms, 2, dt), dt, dt FROM FECHAS WHERE n = 2",
        "INSERT INTO FECHAS (n, dt) VALUES (4, '31/01/2024 10:00:00.001')",
        "UPDATE FECHAS SET sd = '31/01/2024 23:59:31', d = dt WHERE n = 4",
        "INSERT INTO FECHAS (n, dt) VALUES (5, '31/01/2024 10:00:00.013')",
        "INSERT INTO FECHAS (n, dt) VALUES (6, NULL)",
        "UPDATE FECHAS SET dt = CONVERT(varchar(30), '31/01/2024 10:00:00.' + '002') WHERE n = 6",
        // A number is days from 1 January 1900.
        "INSERT INTO FECHAS (n) VALUES (7)",
        "UPDATE FECHAS SET dt = n * 1.5, sd = n + 0.2501 WHERE n = 7",
    };
    // Stops at the first write that fails, because the rows compared below depend on all of them.
    for (const char* w : writes) ASSERT_EQ(native(QString::fromUtf8(w)), 0) << w;
    // dt and sd are converted to text to show their milliseconds. In row 1 the same 23:59:59.999
    // becomes 1 February in dt but stays 31 January in d, which drops the time without rounding.
    EXPECT_EQ(rows(QStringLiteral("SELECT n, CONVERT(varchar(23), dt, 121), CONVERT(varchar(23), sd, 121), d "
                                  "FROM FECHAS ORDER BY n")),
              (QStringList{
                  "1|2024-02-01 00:00:00.000|2024-01-31 10:30:00.000|2024-01-31 00:00:00",
                  "2|2024-01-31 10:00:00.007|2024-01-31 10:29:00.000|2024-01-31 00:00:00",
                  "3|2024-01-31 10:00:00.010|2024-01-31 10:00:00.000|2024-01-31 00:00:00",
                  "4|2024-01-31 10:00:00.000|2024-02-01 00:00:00.000|2024-01-31 00:00:00",
                  "5|2024-01-31 10:00:00.013|NULL|NULL",
                  "6|2024-01-31 10:00:00.003|NULL|NULL",
                  "7|1900-01-11 12:00:00.000|1900-01-08 06:00:00.000|NULL",
              }));
    // date takes no number.
    EXPECT_EQ(native(QStringLiteral("UPDATE FECHAS SET d = n WHERE n = 7")), 206);
    // The refused UPDATE must leave the column as it was, and row 7 never had a date.
    EXPECT_EQ(column(QStringLiteral("SELECT d FROM FECHAS WHERE n = 7")), QStringList{"NULL"});
}

// Here the values arrive as dates with milliseconds set through the fields, not as SQL text, and
// must be rounded just the same, both for added rows and for an edited one.
TEST_P(BackendTest, RecordsetWritesOfDatesKeepTheTypesSteps) {
    cn.Execute(QStringLiteral(
        "CREATE TABLE FECHAS (n int NULL, dt datetime NULL, sd smalldatetime NULL, d date NULL)"));
    // Set before Open, because in ADO the cursor location applies to recordsets opened afterwards.
    cn.SetCursorLocation(adUseClient);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM FECHAS"), cn, adOpenDynamic, adLockOptimistic, -1);
    // One millisecond before midnight: it rounds up to 1 February as datetime or smalldatetime but
    // stays 31 January as date.
    const QDateTime late(QDate(2024, 1, 31), QTime(23, 59, 59, 999));
    rs.AddNew();
    rs.Fields(QStringLiteral("n")) = vb::Variant(1);
    rs.Fields(QStringLiteral("dt")) = vb::Variant::Date(late);
    rs.Fields(QStringLiteral("sd")) = vb::Variant::Date(late);
    rs.Fields(QStringLiteral("d")) = vb::Variant::Date(late);
    rs.Update();
    rs.AddNew();
    rs.Fields(QStringLiteral("n")) = vb::Variant(2);
    rs.Fields(QStringLiteral("dt")) = vb::Variant::Date(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0, 2)));
    rs.Update();
    // Goes back to the row with n = 1 to test an edit of a saved row. Only dt is assigned, so .005
    // replaces the earlier value as .007, while sd and d keep what AddNew stored.
    rs.MoveFirst();
    rs.Fields(QStringLiteral("dt")) = vb::Variant::Date(QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0, 5)));
    rs.Update();
    rs.Close();
    // Read with a new query after Close, so the comparison is with what the table holds and not
    // with the recordset's own copy.
    EXPECT_EQ(rows(QStringLiteral("SELECT n, CONVERT(varchar(23), dt, 121), CONVERT(varchar(23), sd, 121), d "
                                  "FROM FECHAS ORDER BY n")),
              (QStringList{
                  "1|2024-01-31 10:00:00.007|2024-02-01 00:00:00.000|2024-01-31 00:00:00",
                  "2|2024-01-31 10:00:00.003|NULL|NULL",
              }));
    // Read back as the program shows it: the rounded value, not the one written.
    EXPECT_EQ(column(QStringLiteral("SELECT sd FROM FECHAS WHERE n = 1")).value(0),
              QStringLiteral("2024-02-01 00:00:00"));
}

TEST_P(BackendTest, GetdateKeepsTheDatetimeSteps) {
    // The current time cannot be predicted, but the last millisecond digit can: steps are 3.33 ms
    // apart, so three of them make 10 ms and the digit cycles through 0, 3 and 7. The CASE turns
    // that into a fixed answer.
    EXPECT_EQ(
        column(QStringLiteral("SELECT CASE WHEN DATEPART(ms, GETDATE()) % 10 IN (0, 3, 7) THEN 1 ELSE 0 END"))
            .value(0),
        QStringLiteral("1"));
}

// The number of digits decides, not their value: .0000 adds nothing to the time and still fails
// for datetime with 241. The limit holds for conversions, comparisons and writes alike, including
// text the engine builds while running.
TEST_P(BackendTest, TextWithMoreSecondDigitsThanTheTypeTakesFails) {
    // datetime reads up to three digits of a second; datetime2 and date up to seven.
    const adotest::NativeCase cases[] = {
        {"SELECT CONVERT(datetime, '2024-01-01 10:00:00.1234')", 241},
        {"SELECT CAST('31/01/2024 10:00:00.1234567' AS datetime)", 241},
        {"SELECT CAST('31/01/2024 10:00:00.0000' AS datetime)", 241},
        {"SELECT CONVERT(datetime2, '2024-01-01 10:00:00.12345678')", 241},
        {"SELECT COUNT(*) FROM TIPOS WHERE dt = '2024-01-01 10:00:00.1234'", 241},
        {"SELECT COUNT(*) FROM TIPOS WHERE dt BETWEEN '2024-01-01' AND '2024-01-01 10:00:00.1234'", 241},
        {"INSERT INTO TIPOS (dt) VALUES ('2024-01-01 10:00:00.1234')", 241},
        {"UPDATE TIPOS SET dt = '31/01/2024 10:00:00.1234'", 241},
        {"UPDATE TIPOS SET dt = CONVERT(varchar(30), '31/01/2024 10:00:00.' + '1234')", 241},
        {"UPDATE TIPOS SET dt = v", 241},  // 'Ñandú' is no date
        // What the types take.
        {"SELECT CONVERT(datetime, '2024-01-01 10:00:00.123'), CAST('31/01/2024 10:00:00.5' AS datetime)", 0},
        {"SELECT CONVERT(datetime2, '2024-01-01 10:00:00.1234567'), CONVERT(date, '2024-01-01 "
         "10:00:00.1234')",
         0},
        {"SELECT COUNT(*) FROM TIPOS WHERE dt = '2024-01-01 10:00:00.123'", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // None of the refused writes above may have changed the row, so dt still has its starting
    // value.
    EXPECT_EQ(column(Ms("dt") + QStringLiteral(" FROM TIPOS")),
              QStringList{QStringLiteral("2026-12-09 18:30:00.000")});
    // Run again for its error alone, since the last statements before it succeed and the
    // description checked next must belong to this failure.
    native(QStringLiteral("SELECT CONVERT(datetime, '2024-01-01 10:00:00.1234')"));
    // An assertion that stops the test, because the next check reads the first error and needs one
    // to exist.
    ASSERT_GT(cn.Errors().Count(), 0);
    EXPECT_EQ(cn.Errors()[0].Description,
              QStringLiteral("Conversion failed when converting date and/or time from character string."));
    // The type accepts all seven digits; only the 23 characters of the text limit what shows to
    // .123.
    EXPECT_EQ(column(Ms("CONVERT(datetime2, '2024-01-01 10:00:00.1234567')")).value(0),
              QStringLiteral("2024-01-01 10:00:00.123"));
}
