// Dates are stored as ISO text; literals written day first mean the date they name wherever they
// meet a date column, and stay text everywhere else.

#include "Dialect.h"
#include "TSqlDb.h"

#include <gtest/gtest.h>

namespace {

class Dates : public ::testing::Test {
protected:
    void SetUp() override {
        db.run("CREATE TABLE D (id int, f datetime NULL, t varchar(20) NULL, n smallint NULL, m money NULL)");
    }
    // The SELECT has no WHERE, so the table is emptied first and only the row just written can
    // answer. The literal goes between the quotes as it is and must not hold a quote itself.
    QString stored(const QString& literal) {
        db.run("DELETE D");
        db.run("INSERT INTO D (id, f) VALUES (1, '" + literal + "')");
        return db.value("SELECT f FROM D");
    }
    // Rows are joined with commas; inside a row the columns are parted by a bar and a null reads
    // NULL, as in "9|NULL".
    QString list(const QString& select) { return db.rows(select).join(u','); }
    TSqlDb db;
};

TEST_F(Dates, LiteralsWrittenIntoADateColumnAreStoredIso) {
    // Two-digit years turn at 50: 49 gives 2049 and 50 gives 1950. 09/12/26 is therefore 9
    // December 2026, and a time left out becomes midnight.
    const struct {
        const char* literal;
        const char* iso;
    } cases[] = {
        {"01/03/2024", "2024-03-01 00:00:00"},    {"1/3/2024", "2024-03-01 00:00:00"},
        {"01-03-2024", "2024-03-01 00:00:00"},    {"01.03.2024", "2024-03-01 00:00:00"},
        {"09/12/26 18:30", "2026-12-09 18:30:00"}, {"01/03/49", "2049-03-01 00:00:00"},
        {"01/03/50", "1950-03-01 00:00:00"},      {"20240301", "2024-03-01 00:00:00"},
        {"2024-03-01", "2024-03-01 00:00:00"},    {"2024-03-01T10:20:30", "2024-03-01 10:20:30"},
        {"01/03/2024 1:05:09 PM", "2024-03-01 13:05:09"}, {"01/03/2024 10:20:30.5", "2024-03-01 10:20:30.500"},
        {"Mar 1 2024 12:00AM", "2024-03-01 00:00:00"}, {"", "1900-01-01 00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(stored(QString::fromUtf8(c.literal)), c.iso) << c.literal;
    // The loop leaves one row behind, which this changes. The 29th of February exists in 2024, and
    // the seconds not given become 00.
    db.run("UPDATE D SET f = '29/02/2024 23:59'");
    EXPECT_EQ(db.value("SELECT f FROM D"), "2024-02-29 23:59:00");
}

TEST_F(Dates, ComparisonsWithADateColumnMeanTheDate) {
    db.run("INSERT INTO D (id, f) VALUES (1, '28/02/2024')\nINSERT INTO D (id, f) VALUES (2, '01/03/2024')\n"
           "INSERT INTO D (id, f) VALUES (3, '15/03/2024 10:00')\nINSERT INTO D (id, f) VALUES (4, '02/04/2024')");
    // Compared as plain text, every stored "2024-..." lies between "01/03/2024" and "31/03/2024"
    // and all four rows would come back. Read as dates, only 1 and 15 March do.
    EXPECT_EQ(list("SELECT id FROM D WHERE (f >= '01/03/2024' and f <='31/03/2024') ORDER BY id"), "2,3");
    EXPECT_EQ(list("SELECT id FROM D WHERE f = '1/3/2024'"), "2");
    // The literal is converted on the left of the operator too; row 2 equals it and the strict
    // comparison leaves it out.
    EXPECT_EQ(list("SELECT id FROM D WHERE '01/03/2024' < f ORDER BY id"), "3,4");
    // Both ends count: row 2 equals the lower one and row 3 the upper one, to the minute.
    EXPECT_EQ(list("SELECT id FROM D WHERE f BETWEEN '01/03/2024' AND '15/03/2024 10:00' ORDER BY id"), "2,3");
    EXPECT_EQ(list("SELECT id FROM D WHERE f NOT IN ('28/02/2024', '02/04/2024') ORDER BY id"), "2,3");
    EXPECT_EQ(list("SELECT id FROM D WHERE f <> '20240301' ORDER BY id"), "1,3,4");
    EXPECT_EQ(list("SELECT id FROM D WHERE [f] = '15/03/2024 10:00'"), "3");
    // The result of DATEADD is a date as well, so the literal beside it is converted: 28 February
    // plus one day is the 29th.
    EXPECT_EQ(list("SELECT id FROM D WHERE DATEADD(day, 1, f) = '29/02/2024'"), "1");
    // Style 103 is day first, so the limit is 1 April and only row 4, on 2 April, passes. Month
    // first it would be 4 January and every row would pass.
    EXPECT_EQ(list("SELECT id FROM D WHERE f >= CONVERT(datetime, '01/04/2024', 103)"), "4");
}

TEST_F(Dates, TextColumnsAndLikeKeepTheText) {
    db.run("INSERT INTO D (id, t) VALUES (1, 'pago 15/03/2024')\nINSERT INTO D (id, t) VALUES (2, '15/03/2024')");
    EXPECT_EQ(list("SELECT id FROM D WHERE t LIKE '%15/03/2024%' ORDER BY id"), "1,2");
    EXPECT_EQ(list("SELECT id FROM D WHERE CONVERT(NVARCHAR,[t]) LIKE '%15/03/2024%' ORDER BY id"), "1,2");
    EXPECT_EQ(list("SELECT id FROM D WHERE t = '15/03/2024'"), "2");
    EXPECT_EQ(list("SELECT t FROM D WHERE id = 2"), "15/03/2024");
}

TEST_F(Dates, QuotedNumbersAgainstNumberColumnsCompareAsNumbers) {
    db.run("INSERT INTO D (id, n, m) VALUES (1, '3', '12.50')\nINSERT INTO D (id, n, m) VALUES (2, 12, 3)");
    EXPECT_EQ(list("SELECT id FROM D WHERE n = '3'"), "1");
    // Blanks around the digits do not count.
    EXPECT_EQ(list("SELECT id FROM D WHERE n = ' 3 '"), "1");
    EXPECT_EQ(list("SELECT id FROM D WHERE n > '4'"), "2");  // 12 > 4, not '12' < '4'
    EXPECT_EQ(list("SELECT id FROM D WHERE m = '12.5'"), "1");
    // SQLite's own typeof shows that the values inserted in quotes were stored as numbers, not as
    // text.
    EXPECT_EQ(db.raw("SELECT typeof(n), typeof(m) FROM D WHERE id = 1"), QStringList{"integer|real"});
}

TEST_F(Dates, WhatIsNoDateOrNumberFailsWhenTheStatementRuns) {
    db.run("INSERT INTO D (id) VALUES (9)");
    // A date's shape out of range is 242; what is no date at all, 241.
    EXPECT_TRUE(db.error("SELECT id FROM D WHERE f = '31/02/2024'").startsWith("VQ242"))
        << qPrintable(db.error("SELECT id FROM D WHERE f = '31/02/2024'"));
    EXPECT_TRUE(db.error("INSERT INTO D (id, f) VALUES (1, 'mañana')").startsWith("VQ241"));
    EXPECT_TRUE(db.error("SELECT id FROM D WHERE n = 'tres'").startsWith("VQ245"));
    // A text with decimals is refused for a smallint, neither rounded nor cut.
    EXPECT_TRUE(db.error("INSERT INTO D (id, n) VALUES (1, '3.5')").startsWith("VQ245"));
    EXPECT_TRUE(db.error("UPDATE D SET n = '12,5'").startsWith("VQ245"));
    // The refused statements left nothing behind: no new row, and n still null in the row that the
    // UPDATE reached.
    EXPECT_EQ(list("SELECT id, n FROM D"), "9|NULL");
}

TEST(DateText, ParsesWhatTheServerReadsUnderDayFirst) {
    using vb::sqlite::dialect::ParseDateTime;
    // A month of 13 is refused, not swapped with the day. Mixed separators, trailing characters,
    // hours or minutes out of range and years before 1753, where the server's datetime begins, are
    // refused too.
    for (const char* bad : {"31/02/2024", "32/01/2024", "01/13/2024", "1/1/1", "2024/13/01", "01/03/2024 25:00",
                            "01/03/2024 10:61", "abc", "01/03/2024x", "01/03-2024", "99999999", "01/03/1752"})
        EXPECT_FALSE(ParseDateTime(bad).has_value()) << bad;
    // Read day first, this text would have a month 31; the order passed in decides.
    const auto mdy = ParseDateTime("12/31/2024", vb::sqlite::dialect::DateOrder::Mdy);
    ASSERT_TRUE(mdy.has_value());
    EXPECT_EQ(vb::sqlite::dialect::FormatIso(*mdy), "2024-12-31 00:00:00");
    EXPECT_EQ(vb::sqlite::dialect::FormatIso(*ParseDateTime("10:30")), "1900-01-01 10:30:00");
}

}  // namespace
