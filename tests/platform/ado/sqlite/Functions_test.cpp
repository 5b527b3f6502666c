// The T-SQL functions as the engine answers them, on one row of typed columns.

#include "Clock.h"
#include "TSqlDb.h"

#include <gtest/gtest.h>

namespace {

// Evaluates T-SQL expressions one at a time against a table with a single row and compares the
// text of the result with what SQL Server would give. The columns have types because several
// answers depend on them: the bytes counted by DATALENGTH, the way a conversion to int treats
// decimals, the kind of number AVG returns. Answers that depend on the present moment are tested
// with the program's clock fixed, and the clock is released afterwards. Failures have their own
// table, where the start of the message is enough.
class Functions : public ::testing::Test {
protected:
    // The values are chosen for their edges: t ends in two blanks, x lies halfway between two
    // cents, d has a time, and z is left out of the INSERT so that it is null.
    void SetUp() override {
        db.run(
            "CREATE TABLE T (t varchar(20), n nvarchar(10), d datetime, m money, i int, x decimal(10,3), z "
            "varchar(5) NULL)\n"
            "INSERT INTO T (t, n, d, m, i, x) VALUES ('Hola  ', N'ñandú', '15/03/2024 10:30', 1234.5, 7, "
            "2.675)");
    }
    // T holds one row, so each expression gives one value, even when it names no column.
    QString eval(const QString& expression) {
        return db.value(QStringLiteral("SELECT ") + expression + " FROM T");
    }

    TSqlDb db;
};

TEST_F(Functions, AnswerAsTheServer) {
    // Differences count the boundaries crossed, not the time elapsed: one minute over New Year is
    // a DATEDIFF of 1 year. Adding months keeps to the end of a shorter month, so 31 January plus
    // one is 29 February 2024. SUBSTRING from 0 for 3 covers positions 0, 1 and 2, and only two of
    // them hold characters: "ab". ROUND(x, 2) must give 2.68 although 2.675 as a binary number
    // lies slightly below the half. With a third argument of 1, ROUND cuts instead: 2.678 gives
    // 2.67.
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        // text
        {"LEN(t)", "4"},  // trailing blanks do not count
        {"LEN('  a  ')", "3"},
        {"DATALENGTH(t)", "6"},
        {"DATALENGTH(n)", "10"},  // two bytes a character
        {"DATALENGTH(i)", "4"},
        {"DATALENGTH(m)", "8"},
        {"LEFT(t, 2)", "Ho"},
        {"left(n,1)", "ñ"},
        {"RIGHT('abcdef', 2)", "ef"},
        {"SUBSTRING('abcdef', 2, 3)", "bcd"},
        {"SUBSTRING('abcdef', 0, 3)", "ab"},
        {"SUBSTRING('abc', 5, 2)", ""},
        {"substring(ltrim('  0012'),1,1)", "0"},
        {"CHARINDEX('LA', t)", "3"},
        {"CHARINDEX('a', 'banana', 3)", "4"},
        {"CHARINDEX('á', 'cama')", "0"},
        {"LTRIM(RTRIM('  x  ')) + '|'", "x|"},
        {"REPLACE('Hola hola', 'HOLA', 'chau')", "chau chau"},
        {"UPPER(n)", "ÑANDÚ"},
        {"LOWER('ÁRBOL Ñ')", "árbol ñ"},
        {"SPACE(2) + 'x'", "  x"},
        {"REPLICATE('ab', 3)", "ababab"},
        {"REVERSE('abc')", "cba"},
        {"CHAR(65) + CHAR(150)", "A–"},
        {"ASCII('A')", "65"},
        {"STR(12.5, 6, 1)", "  12.5"},
        {"ISNUMERIC('12.5') + ISNUMERIC('abc')", "1"},
        // nulls
        {"ISNULL(z, 'vacío')", "vacío"},
        {"ISNULL(NULL, 3)", "3"},
        {"NULLIF(t, 'HOLA')", "NULL"},  // equal for the collation
        {"NULLIF(t, 'Chau')", "Hola  "},
        {"COALESCE(z, NULL, n)", "ñandú"},
        {"IIF(i > 5, 'big', 'small')", "big"},
        // conversions
        {"CONVERT(NVARCHAR,[d],103)", "15/03/2024"},
        {"CONVERT(NVARCHAR, CONVERT(datetime, '29/02/2024'), 103)", "29/02/2024"},
        {"CONVERT(NVARCHAR(5), d, 103)", "15/03"},
        {"CONVERT(CHAR(12), d, 103) + '|'", "15/03/2024  |"},
        {"CONVERT(NVARCHAR, d, 112)", "20240315"},
        {"CONVERT(varchar(19), d, 120)", "2024-03-15 10:30:00"},
        {"CONVERT(NVARCHAR, d, 108)", "10:30:00"},
        {"CONVERT(NVARCHAR,[d])", "Mar 15 2024 10:30AM"},
        {"CONVERT(NVARCHAR, m)", "1234.50"},
        {"CONVERT(NVARCHAR, CONVERT(decimal(14,2), m))", "1234.50"},
        {"CONVERT(decimal(14,2),[x])", "2.68"},
        {"CONVERT(char(6), 'ab') + '|'", "ab    |"},
        {"CONVERT(varchar(3), 'abcdef')", "abc"},
        {"CONVERT(INT, '12')", "12"},
        {"CONVERT(INT, ' -12 ')", "-12"},
        {"CONVERT(int, 7.9)", "7"},
        {"CONVERT(int, m)", "1235"},  // money rounds, decimal truncates
        {"CAST(x AS decimal(15,2))", "2.68"},
        {"ISNULL(CAST(z AS decimal(15,2)),0)", "0"},
        {"CAST('3.5' AS float)", "3.5"},
        {"CAST(i AS varchar(10)) + 'x'", "7x"},
        {"CONVERT(datetime, '31/12/2024')", "2024-12-31 00:00:00"},
        {"CONVERT(datetime, '12/31/2024', 101)", "2024-12-31 00:00:00"},
        {"CONVERT(datetime, '20241231', 112)", "2024-12-31 00:00:00"},
        // dates
        {"DATEADD(day, 1, d)", "2024-03-16 10:30:00"},
        {"DATEADD(hour, 14, d)", "2024-03-16 00:30:00"},
        {"DATEADD(mm, -1, d)", "2024-02-15 10:30:00"},
        {"DATEADD(month, 1, '31/01/2024')", "2024-02-29 00:00:00"},
        {"DATEADD(yy, 1, '29/02/2024')", "2025-02-28 00:00:00"},
        {"DATEDIFF(day, '31/12/2023', d)", "75"},
        {"DATEDIFF(month, '31/01/2024', '01/02/2024')", "1"},
        {"DATEDIFF(year, '31/12/2023 23:59', '01/01/2024')", "1"},
        {"DATEDIFF(week, '09/03/2024', '10/03/2024')", "1"},  // Saturday to Sunday
        {"DATEDIFF(minute, d, '15/03/2024 11:00')", "30"},
        {"YEAR(d) * 10000 + MONTH(d) * 100 + DAY(d)", "20240315"},
        {"DATEPART(hh, d)", "10"},
        {"DATEPART(weekday, d)", "5"},  // a Friday, weeks from Monday
        {"CONVERT(NVARCHAR, DATEADD(day, 1, d), 103)", "16/03/2024"},
        // numbers
        {"ROUND(x, 2)", "2.68"},
        {"ROUND(1234, -2)", "1200"},
        {"ROUND(-2.5, 0)", "-3.0"},
        {"ROUND(2.678, 2, 1)", "2.67"},
        {"ABS(-3)", "3"},
        {"FLOOR(-2.5)", "-3.0"},
        {"CEILING(2.1)", "3.0"},
        {"POWER(2, 10)", "1024"},
        {"i / 2", "3"},
        {"i % 4", "3"},
    };
    // Both sides are read as UTF-8, since expressions and results hold accented letters.
    for (const auto& c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.value)) << c.expression;
}

TEST_F(Functions, GetDateFollowsTheProgramsClock) {
    // A fixed moment makes the results exact. Its 502 milliseconds are no multiple of 1/300 of a
    // second, so the rounding of GETDATE shows.
    vb::SetClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 502)); });
    // 0.502 s is 150.6 steps, rounded to 151, and 151/300 is 0.503.
    EXPECT_EQ(db.value("select  getDate() as fecha"), "2024-05-06 07:08:09.503");  // 1/300 s steps
    // SYSDATETIME is not rounded to those steps and keeps the 502.
    EXPECT_EQ(db.value("select SYSDATETIME()"), "2024-05-06 07:08:09.502");
    EXPECT_EQ(eval("CONVERT(NVARCHAR, GETDATE(), 103) + ' ' + CONVERT(NVARCHAR, CURRENT_TIMESTAMP, 108)"),
              "06/05/2024 07:08:09");
    // From 15 March to 6 May: 16 days left in March, 30 in April and 6 in May make 52. The earlier
    // hour on the last day takes nothing off.
    EXPECT_EQ(eval("DATEDIFF(day, d, GETDATE())"), "52");
    // The clock does not belong to the fixture and would stay fixed for the tests that follow. The
    // checks above are EXPECT and not ASSERT, so a failed one still lets this line run.
    vb::SetClock({});
}

TEST_F(Functions, AverageOfAnIntegerColumnIsAnInteger) {
    db.run("CREATE TABLE N (k int, r float)\nINSERT INTO N VALUES (7, 7)\nINSERT INTO N VALUES (8, 8)");
    // The mean is 7.5 in both columns; the integer one drops the half. SQLite's own avg would
    // answer 7.5 for both.
    EXPECT_EQ(db.value("SELECT AVG(k), AVG(r) FROM N"), "7|7.5");
}

// Failures carry the server's native number ("VQ<native>:"), or fail the translation.
TEST_F(Functions, FailuresCarryTheServersNumbers) {
    // A text with decimals does not convert to INT, although the number 7.9 does. 123.4 overflows
    // decimal(3,1), which has room for two digits before the point. The entries with no VQ number
    // are refused before any row is read.
    const struct {
        const char* expression;
        const char* message;
    } cases[] = {
        {"CONVERT(INT, 'abc')",
         "VQ245: Conversion failed when converting the varchar value 'abc' to data type int."},
        {"CONVERT(INT, '1.5')", "VQ245"},
        {"CONVERT(decimal(5,2), '12,5')", "VQ8114"},
        {"CONVERT(decimal(3,1), 123.4)", "VQ8115"},
        {"CONVERT(datetime, '31/02/2024')", "VQ242"},  // a date's shape, out of range
        {"CONVERT(datetime, 'ayer')", "VQ241"},
        {"CONVERT(NVARCHAR, d, 999)", "VQ281"},
        {"LEFT(t, -1)", "VQ537"},
        {"SUBSTRING(t, 1, -1)", "VQ537"},
        {"'abc' + i", "VQ245"},
        {"DATEADD(fortnight, 1, d)", "'fortnight' is not a recognized dateadd option."},
        {"FORMAT(d, 'dd/MM')", "The function FORMAT is not supported by the embedded engine."},
        {"LEN()", "The LEN function requires 1 argument(s)."},
        {"CONVERT(xml, t)", "CONVERT to the type xml is not supported by the embedded engine."},
    };
    // Only the start is compared, so an entry may give just the number or the whole text. The
    // statement runs a second time only when the check fails, to print the message received.
    for (const auto& c : cases)
        EXPECT_TRUE(db.error("SELECT " + QString::fromUtf8(c.expression) + " FROM T").startsWith(c.message))
            << c.expression << ": "
            << qPrintable(db.error("SELECT " + QString::fromUtf8(c.expression) + " FROM T"));
}

}  // namespace
