// Money and decimal arithmetic, conversions on write and of dates to text, and the errors that
// stop a statement, as SQL Server answers them. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::Show;

namespace {

// The SQL is a whole statement in most tests, but just an expression in the date test, which wraps
// it in a SELECT.
struct ValueCase {
    const char* sql;
    const char* value;  // first column of the first row, as Show gives it (decimal comma)
};

}  // namespace

// Money keeps four decimals at each step, so 10 / 3 gives 3.3333 and multiplying by 3 gives
// 9.9999, not 10. The average is 1320.49 / 3, cut to 440.1633. Whole numbers divide towards zero:
// -7 / 2 is -3.
TEST_P(BackendTest, MoneyAndDecimalArithmetic) {
    // The NC movement holds the whole amount 10; the debits are 1210.5, 99.99 and 10.
    const ValueCase cases[] = {
        {"SELECT CAST(10 AS money) / 3", "3,3333"},
        {"SELECT CAST(10 AS money) / 3 * 3", "9,9999"},
        {"SELECT CAST(2 AS money) / 3", "0,6667"},
        {"SELECT IMPORTE / 3 FROM MV_ASIENTOS WHERE TC = 'NC'", "3,3333"},
        {"SELECT IMPORTE / 4 FROM MV_ASIENTOS WHERE TC = 'NC'", "2,5"},
        {"SELECT AVG(IMPORTE) FROM MV_ASIENTOS WHERE [DEBE-HABER] = 'D'", "440,1633"},
        {"SELECT SUM(IMPORTE) / COUNT(*) FROM MV_ASIENTOS WHERE TC = 'NC'", "10"},
        {"SELECT 10.00 / 4", "2,5"},
        {"SELECT 7 / 2", "3"},
        {"SELECT -7 / 2", "-3"},
        {"SELECT 7 % 3", "1"},
        {"SELECT 7.5 % 2", "1,5"},
        {"SELECT 7 / 2.0", "3,5"},
    };
    for (const ValueCase& c : cases) {
        const QStringList got = column(QString::fromUtf8(c.sql));
        // With no rows, value(0) yields an empty string, so the case fails its comparison instead
        // of reading past the list.
        EXPECT_EQ(got.value(0), QString::fromUtf8(c.value)) << c.sql;
    }
}

TEST_P(BackendTest, IntegerColumnsCutTheDecimalsOnWrite) {
    const ValueCase cases[] = {
        {"UPDATE TIPOS SET i = 12.7", "12"},     {"UPDATE TIPOS SET i = -12.7", "-12"},
        {"UPDATE TIPOS SET i = d * 1", "1234"},  // 1234.56
        {"UPDATE TIPOS SET i = 0.5 + 0.4", "0"}, {"UPDATE TIPOS SET s = 2.99", "2"},
    };
    for (const ValueCase& c : cases) {
        cn.Execute(QString::fromUtf8(c.sql));
        // A statement that sets s is recognised by " s =" and checked in the second column, the
        // others in the first.
        EXPECT_EQ(column(QStringLiteral("SELECT i, s FROM TIPOS"),
                         QString::fromUtf8(c.sql).contains(" s =") ? 1 : 0)
                      .value(0),
                  QString::fromUtf8(c.value))
            << c.sql;
    }
    cn.Execute(QStringLiteral("INSERT INTO TIPOS (i, s) VALUES (99.9, 3.5)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT i, s FROM TIPOS WHERE i = 99")), QStringList{"99|3"});
    // Cutting the decimals does not bring the value into range: 3000000000 is still above the int
    // limit of 2147483647.
    EXPECT_EQ(native(QStringLiteral("UPDATE TIPOS SET i = 3000000000.5")), 8115);
}

// The error depends on where the value comes from. For smallint, a whole constant gives 220, a
// computed int such as 7 * 10000 gives 8115, and text gives 244; text too large for an int gives
// 248.
TEST_P(BackendTest, IntegerColumnsRefuseWhatIsBeyondTheirRange) {
    // TIPOS.i is int 7, s smallint 3.
    const adotest::NativeCase cases[] = {
        {"UPDATE TIPOS SET s = 40000", 220},
        {"INSERT INTO TIPOS (s) VALUES (70000)", 220},
        {"UPDATE TIPOS SET s = -40000", 220},
        {"UPDATE TIPOS SET s = i * 10000", 8115},
        {"UPDATE TIPOS SET s = '40000'", 244},
        {"UPDATE TIPOS SET i = 3000000000", 8115},
        {"UPDATE TIPOS SET i = '3000000000'", 248},
        {"UPDATE TIPOS SET s = 32767", 0},
        {"UPDATE TIPOS SET s = i + 1", 0},
        {"UPDATE TIPOS SET i = 2147483647", 0},
        {"UPDATE TIPOS SET s = ''", 0},
    };
    // The order matters, because accepted updates change the row for the next case. `s = i + 1`
    // needs i still at 7, so the update that raises i to its maximum comes after it.
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // A single row shows that the refused INSERT added nothing; s is 0 because the last case
    // stored an empty string.
    EXPECT_EQ(rows(QStringLiteral("SELECT i, s FROM TIPOS")), QStringList{"2147483647|0"});
}

// The declared length cuts the text: style 120 in 19 characters has the seconds, in 16 it stops at
// the minutes, and in 10 only the date is left.
TEST_P(BackendTest, DatesConvertedToTextStayText) {
    // TIPOS.dt is 09/12/2026 18:30.
    const ValueCase cases[] = {
        {"CONVERT(varchar(19), dt, 120)", "2026-12-09 18:30:00"},
        {"CONVERT(varchar(16), dt, 120)", "2026-12-09 18:30"},
        {"CONVERT(varchar(10), dt, 120)", "2026-12-09"},
        {"CONVERT(varchar(10), dt, 103)", "09/12/2026"},
        {"CONVERT(char(8), dt, 112)", "20261209"},
        {"CONVERT(varchar(8), dt, 108)", "18:30:00"},
        {"CONVERT(varchar(8), dt, 3)", "09/12/26"},
        {"CONVERT(nvarchar(30), dt, 120)", "2026-12-09 18:30:00"},
    };
    for (const ValueCase& c : cases) {
        auto rs = cn.Execute(QStringLiteral("SELECT ") + QString::fromUtf8(c.sql) +
                             QStringLiteral(" AS x FROM TIPOS"));
        const vb::Variant v = rs->Fields(0).Value();
        // The type is checked as well as the text, since a value turned back into a date could
        // still display alike.
        EXPECT_TRUE(v.isString()) << c.sql;
        EXPECT_EQ(Show(v), QString::fromUtf8(c.value)) << c.sql;
    }
}

// Whether a result overflows depends on the type of its operands. i * 1000000000 is 7000000000 and
// passes the int limit, while s * 10000 is worked out as int, not smallint, and 30000 fits.
// Casting one operand to bigint makes the whole sum bigint, so it succeeds.
TEST_P(BackendTest, ArithmeticFaultsStopTheStatement) {
    const adotest::NativeCase cases[] = {
        {"SELECT i / 0 FROM TIPOS", 8134},
        {"SELECT m / 0 FROM TIPOS", 8134},
        {"SELECT 1 % 0", 8134},
        {"SELECT IMPORTE / (secuencia - 1) FROM MV_ASIENTOS", 8134},
        {"UPDATE TIPOS SET d = d / 0", 8134},
        {"SELECT 2147483647 + 1", 8115},
        {"SELECT i * 1000000000 FROM TIPOS", 8115},
        {"UPDATE TIPOS SET i = i * 1000000000", 8115},
        {"SELECT CAST(2147483647 AS bigint) + 1", 0},
        {"SELECT s * 10000 FROM TIPOS", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // The division by zero in the UPDATE must leave d with its earlier value.
    EXPECT_EQ(column(QStringLiteral("SELECT d FROM TIPOS")), QStringList{"1234,56"});
}
