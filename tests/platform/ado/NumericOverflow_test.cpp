// Numbers that do not fit where they go fail with the server's overflow errors; those that fit
// are stored as the column's type stores them. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "ErrorOf.h"
#include "Recordset.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::Show;

namespace {

// One row of every number type with a range.
const char* const kNumeros =
    "CREATE TABLE NUMEROS (d52 decimal(5,2) NULL, n40 numeric(4,0) NULL, dec decimal NULL, m money NULL, "
    "sm smallmoney NULL, i int NULL, si smallint NULL, ti tinyint NULL, bi bigint NULL)";

// One write and what the column must hold afterwards.
struct StoredCase {
    const char* sql;
    // Pasted into a SELECT, so it may be an expression. The bigint cases use a CAST to varchar,
    // which brings back all 19 digits as text.
    const char* column;  // what is read back
    const char* value;   // as Show gives it (decimal comma); "" when the statement must fail
    long native;
};

}  // namespace

// The cases run in order on one row, and later ones use what earlier ones stored. For example, d52
// is 3.33 when it is multiplied by 1000, and m is 1.2346 when it is divided by 3, giving 0.4115.
// Moving a case can change the result of those after it.
TEST_P(BackendTest, NumberColumnsStoreWhatFitsAndRefuseTheRest) {
    cn.Execute(QString::fromUtf8(kNumeros));
    // Exactly one row, with no Null in it: the updates have no WHERE, and expressions such as i *
    // 1000 and si - 10 need a number to work on.
    cn.Execute(QStringLiteral(
        "INSERT INTO NUMEROS (d52, n40, dec, m, sm, i, si, ti, bi) VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1)"));
    // The check comes after rounding to the column's scale: 999.995 becomes 1000.00 and is
    // refused, while 999.994 becomes 999.99 and fits. Decimal columns round halves away from zero
    // (12.5 gives 13, 2.5 gives 3); integer columns cut, so 32767.9 still fits smallint as 32767.
    const StoredCase cases[] = {
        // decimal(5,2) holds 999.99 at most; more decimals are rounded to two.
        {"UPDATE NUMEROS SET d52 = 1234.5", "d52", "", 8115},
        {"UPDATE NUMEROS SET d52 = 999.995", "d52", "", 8115},
        {"UPDATE NUMEROS SET d52 = -1000", "d52", "", 8115},
        {"UPDATE NUMEROS SET d52 = 999.994", "d52", "999,99", 0},
        {"UPDATE NUMEROS SET d52 = -999.99", "d52", "-999,99", 0},
        {"UPDATE NUMEROS SET d52 = 1.235", "d52", "1,24", 0},
        {"UPDATE NUMEROS SET d52 = 10.0 / 3", "d52", "3,33", 0},
        {"UPDATE NUMEROS SET d52 = d52 * 1000", "d52", "", 8115},
        {"UPDATE NUMEROS SET d52 = i * 1000", "d52", "", 8115},
        {"UPDATE NUMEROS SET d52 = i * 999", "d52", "999", 0},
        {"UPDATE NUMEROS SET n40 = 10000", "n40", "", 8115},
        {"UPDATE NUMEROS SET n40 = 9999.4", "n40", "9999", 0},
        {"UPDATE NUMEROS SET n40 = 12.5", "n40", "13", 0},
        // decimal without precision is decimal(18,0).
        {"UPDATE NUMEROS SET dec = 1000000000000000000", "dec", "", 8115},
        {"UPDATE NUMEROS SET dec = 2.5", "dec", "3", 0},
        // money: four decimals, up to 922,337,203,685,477.5807; smallmoney up to 214,748.3647.
        {"UPDATE NUMEROS SET m = 922337203685478", "m", "", 8115},
        {"UPDATE NUMEROS SET m = 1.23456", "m", "1,2346", 0},
        {"UPDATE NUMEROS SET m = m / 3", "m", "0,4115", 0},
        {"UPDATE NUMEROS SET sm = 214749", "sm", "", 8115},
        {"UPDATE NUMEROS SET sm = -214748.3647", "sm", "-214748,3647", 0},
        // Integer columns: decimals cut, the range of the type kept.
        {"UPDATE NUMEROS SET i = 2147483647 * 1.0 + 1", "i", "", 8115},
        {"UPDATE NUMEROS SET i = -2147483648", "i", "-2147483648", 0},
        {"UPDATE NUMEROS SET ti = -1", "ti", "", 220},  // a constant: the server names its value
        {"UPDATE NUMEROS SET ti = si - 10", "ti", "", 8115},
        {"UPDATE NUMEROS SET ti = 255", "ti", "255", 0},
        {"UPDATE NUMEROS SET si = 32767.9", "si", "32767", 0},
        {"UPDATE NUMEROS SET bi = 9223372036854775807", "CAST(bi AS varchar(20))", "9223372036854775807", 0},
        {"UPDATE NUMEROS SET bi = 9223372036854775808", "CAST(bi AS varchar(20))", "", 8115},
    };
    for (const StoredCase& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const QString name = QString::fromUtf8(c.column);
        // Read before the statement runs, because a refused case is compared with this value and
        // not with a fixed one.
        const QString before =
            column(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM NUMEROS")).value(0);
        EXPECT_EQ(native(sql), c.native) << c.sql;
        const QString after =
            column(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM NUMEROS")).value(0);
        // A refused value leaves the row as it was.
        EXPECT_EQ(after, c.native ? before : QString::fromUtf8(c.value)) << c.sql;
    }
}

// Covers VALUES, several rows at once, INSERT ... SELECT and a column added later. Of the inserts
// into NUMEROS only the last two succeed, and the row check further down proves that the refused
// ones left nothing behind.
TEST_P(BackendTest, EveryWriteIsCheckedAgainstTheColumnType) {
    cn.Execute(QString::fromUtf8(kNumeros));
    const adotest::NativeCase cases[] = {
        {"INSERT INTO NUMEROS (d52) VALUES (1234.5)", 8115},
        {"INSERT INTO NUMEROS (d52) SELECT 5000", 8115},
        {"INSERT INTO NUMEROS (d52) SELECT d * 1 FROM TIPOS", 8115},  // 1234.56
        {"INSERT INTO NUMEROS (m) SELECT 1e16", 8115},
        {"INSERT INTO NUMEROS (i) SELECT CAST(3000000000 AS bigint)", 8115},
        {"INSERT INTO NUMEROS (si) SELECT i * 10000 FROM TIPOS", 8115},  // 70000
        {"INSERT INTO NUMEROS (ti) SELECT s * 100 FROM TIPOS", 8115},    // 300
        {"INSERT INTO NUMEROS (ti, d52) VALUES (1, 0.5), (2, 999.999)", 8115},
        {"INSERT INTO NUMEROS (d52, m, i) SELECT d / 10, m, i FROM TIPOS", 0},
        {"INSERT INTO NUMEROS (d52, si, ti) VALUES (-5.555, 2.5, 200)", 0},
    };
    // In the insert of two rows the first one fits, but 999.999 rounds to 1000.00 and refuses the
    // statement, so the row with ti = 1 must not remain either.
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // Pairs of statement and message. The message names the source type: 1234.5 is a numeric
    // constant, 5000 an int, and the float 1e16 is reported just as "expression".
    const QStringList messages[] = {
        {"INSERT INTO NUMEROS (d52) VALUES (1234.5)",
         "Arithmetic overflow error converting numeric to data type numeric."},
        {"INSERT INTO NUMEROS (d52) VALUES (5000)",
         "Arithmetic overflow error converting int to data type numeric."},
        {"INSERT INTO NUMEROS (m) SELECT 1e16",
         "Arithmetic overflow error converting expression to data type money."},
    };
    for (const QStringList& m : messages) {
        EXPECT_EQ(native(m[0]), 8115) << m[0].toStdString();
        // Stops the test before Errors is indexed when it is empty.
        ASSERT_GT(cn.Errors().Count(), 0);
        EXPECT_EQ(cn.Errors()[0].Description, m[1]);
    }
    // A statement that fails writes none of its rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT d52, m, i, si, ti FROM NUMEROS ORDER BY d52")),
              (QStringList{"-5,56|NULL|NULL|2|200", "123,46|12,3456|7|NULL|NULL"}));
    // A column added later is checked as well, and the others still are.
    cn.Execute(QStringLiteral("ALTER TABLE NUMEROS ADD extra decimal(3,1) NULL"));
    // decimal(3,1) ends at 99.9, so 100 does not fit, while 99.94 rounds to 99.9.
    EXPECT_EQ(native(QStringLiteral("UPDATE NUMEROS SET extra = 100")), 8115);
    EXPECT_EQ(native(QStringLiteral("UPDATE NUMEROS SET d52 = 1000")), 8115);
    EXPECT_EQ(native(QStringLiteral("UPDATE NUMEROS SET extra = 99.94")), 0);
    // The update touched both rows, and DISTINCT reduces them to one value, which also shows that
    // they are equal.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT extra FROM NUMEROS")), QStringList{"99,9"});
    // The program's own rows go in as they are.
    EXPECT_EQ(native(QStringLiteral("INSERT INTO MV_ASIENTOS (Cuenta, Fecha, TC, [DEBE-HABER], IMPORTE, "
                                    "Mes_Operativo, [NUMERO ASIENTO], secuencia) VALUES ('4', '01/05/2024', "
                                    "'FA', 'D', 1234567.89, 5, 103, 1)")),
              0);
    EXPECT_EQ(column(QStringLiteral("SELECT IMPORTE FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 103")),
              QStringList{"1234567,89"});
}

// The same limits apply when a row is written through Recordset.Update instead of an SQL
// statement. Each refused Update is followed by CancelUpdate, which drops the pending change
// before the next edit begins.
TEST_P(BackendTest, RecordsetChangesAreCheckedAgainstTheColumnType) {
    cn.Execute(QString::fromUtf8(kNumeros));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM NUMEROS"), cn, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("d52")) = vb::Variant(1234.5);
    EXPECT_NE(vqtest::ErrorOf([&] { rs.Update(); }), 0);
    ASSERT_GT(cn.Errors().Count(), 0);
    EXPECT_EQ(cn.Errors()[0].NativeError, 8115);
    rs.CancelUpdate();
    rs.AddNew();
    rs.Fields(QStringLiteral("d52")) = vb::Variant(12.345);
    // d52 is fine here and only ti is out of range (300 against 255). One bad field must refuse
    // the whole row, as the single row read back below confirms.
    rs.Fields(QStringLiteral("ti")) = vb::Variant(300);
    EXPECT_NE(vqtest::ErrorOf([&] { rs.Update(); }), 0);
    EXPECT_EQ(cn.Errors()[0].NativeError, 8115);
    rs.CancelUpdate();
    rs.AddNew();
    // Within range but with too many decimals: 12.345 is stored as 12.35 and 0.12346 as 0.1235.
    rs.Fields(QStringLiteral("d52")) = vb::Variant(12.345);
    rs.Fields(QStringLiteral("m")) = vb::Variant(0.12346);
    rs.Update();
    rs.Close();
    EXPECT_EQ(rows(QStringLiteral("SELECT d52, m FROM NUMEROS")), QStringList{"12,35|0,1235"});
    rs.Open(QStringLiteral("SELECT * FROM NUMEROS"), cn, adOpenDynamic, adLockOptimistic);
    // No AddNew this time: the assignment edits the current row, the only one in the table. After
    // the refusal that row must still hold 12.35.
    rs.Fields(QStringLiteral("d52")) = vb::Variant(-1000.0);
    EXPECT_NE(vqtest::ErrorOf([&] { rs.Update(); }), 0);
    EXPECT_EQ(cn.Errors()[0].NativeError, 8115);
    rs.CancelUpdate();
    rs.Close();
    EXPECT_EQ(rows(QStringLiteral("SELECT d52, m FROM NUMEROS")), QStringList{"12,35|0,1235"});
}

// Two equal rows at the upper limit of their types make a sum overflow at once: 2 * 2147483647 is
// 4294967294. AVG(i) fails too, although the average itself would fit, because the sum behind it
// is kept in int.
TEST_P(BackendTest, ResultsBeyondTheirTypeFail) {
    cn.Execute(QString::fromUtf8(kNumeros));
    cn.Execute(QStringLiteral(
        "INSERT INTO NUMEROS (d52, m, i, si, ti, bi) VALUES (999.99, 1, 2147483647, 32767, 255, "
        "9223372036854775807), (999.99, 1, 2147483647, 32767, 255, 9223372036854775807)"));
    const adotest::NativeCase cases[] = {
        // SUM and AVG of int add up in int; of bigint in bigint.
        {"SELECT SUM(i) FROM NUMEROS", 8115},
        {"SELECT AVG(i) FROM NUMEROS", 8115},
        {"SELECT SUM(i + 0) FROM NUMEROS GROUP BY ti", 8115},
        {"SELECT SUM(bi) FROM NUMEROS", 8115},
        {"SELECT AVG(bi) FROM NUMEROS", 8115},
        {"SELECT SUM(CAST(i AS bigint)) FROM NUMEROS", 0},
        {"SELECT SUM(si), SUM(ti), AVG(si) FROM NUMEROS", 0},
        {"SELECT SUM(i) FROM NUMEROS WHERE 1 = 0", 0},
        // ABS keeps its argument's type.
        {"SELECT ABS(CAST(-2147483648 AS int))", 8115},
        {"SELECT ABS(CAST(-32768 AS smallint))", 8115},
        {"SELECT ABS(-bi - 1) FROM NUMEROS", 8115},
        {"SELECT ABS(-2147483647)", 0},
        {"SELECT ABS(CAST(-32768 AS int))", 0},
        // ROUND keeps the precision of a decimal, and int of the integers.
        {"SELECT ROUND(748.58, -3)", 8115},
        {"SELECT ROUND(d52, 0) FROM NUMEROS", 8115},
        {"SELECT ROUND(d52, 1) FROM NUMEROS", 8115},
        {"SELECT ROUND(2147483647, -1)", 8115},
        {"SELECT ROUND(748.58, -2), ROUND(748.58, -4), ROUND(d52, 2) FROM NUMEROS", 0},
        {"SELECT ROUND(CAST(748.58 AS decimal(6,2)), -3)", 0},
        {"SELECT ROUND(si, -1), ROUND(CAST(214748.3647 AS smallmoney), -1) FROM NUMEROS", 0},
        // An int constant converted to a narrower integer type names its value.
        {"SELECT CAST(300 AS tinyint)", 220},
        {"SELECT CONVERT(smallint, 70000)", 220},
        {"SELECT CAST(-1 AS tinyint)", 220},
        {"SELECT CAST(3000000000 AS int)", 8115},
        {"SELECT CAST(255 AS tinyint), CAST(-32768 AS smallint), CONVERT(int, -2147483648)", 0},
    };
    // Some limits behind the cases: 748.58 is decimal(5,2), so rounding it to 1000 does not fit,
    // but decimal(6,2) has room. ROUND(d52, 0) turns 999.99 into 1000. -bi - 1 is the lowest
    // bigint, whose absolute value is one above the highest. A SUM over no rows adds nothing and
    // cannot overflow.
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // Sums may leave the column's own range when the result type is wider: 2 * 32767 is 65534, 2 *
    // 255 is 510 and 2 * 999.99 is 1999.98.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT SUM(si), SUM(ti), AVG(si), SUM(d52), MAX(ROUND(d52, 2)) FROM NUMEROS")),
        QStringList{"65534|510|32767|1999,98|999,99"});
    // Rounding 748.58 to hundreds gives 700. With -4 the unit is 10000 and the result 0, so it
    // fits where -3, giving 1000, did not.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT ROUND(748.58, -2), ROUND(748.58, -4), ROUND(CAST(748.58 AS decimal(6,2)), "
                  "-3), ABS(-2147483647)")),
              QStringList{"700|0|1000|2147483647"});
    // ROUND of smallint is int, of smallmoney money: no overflow there.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT TOP 1 ROUND(si, -1), ROUND(CAST(214748.3647 AS smallmoney), -1) FROM NUMEROS")),
              QStringList{"32770|214750"});
    const QStringList messages[] = {
        {"SELECT CAST(300 AS tinyint)", "Arithmetic overflow error for data type tinyint, value = 300."},
        {"SELECT SUM(i) FROM NUMEROS", "Arithmetic overflow error converting expression to data type int."},
        {"SELECT SUM(bi) FROM NUMEROS",
         "Arithmetic overflow error converting expression to data type bigint."},
    };
    // native() is called for the entry it leaves in Errors; its number was already checked in the
    // list above.
    for (const QStringList& m : messages) {
        native(m[0]);
        ASSERT_GT(cn.Errors().Count(), 0) << m[0].toStdString();
        EXPECT_EQ(cn.Errors()[0].Description, m[1]);
    }
}

// The operands come from the fixture: i is 7, LEN(v) is 5, CHARINDEX('b', c) is 2 and MV_ASIENTOS
// has 5 rows. The edge is met exactly: 7 * 306783379 is 2147483653 and fails, 7 * 306783378 is
// 2147483646 and passes, and 7 + 2147483640 gives the highest int itself.
TEST_P(BackendTest, IntArithmeticBeyondIntFails) {
    // TIPOS.i is int 7.
    const adotest::NativeCase cases[] = {
        {"SELECT -CAST(-2147483648 AS int)", 8115},
        {"SELECT i * 306783379 FROM TIPOS", 8115},
        {"SELECT (i + 1) * 1000000000 FROM TIPOS", 8115},
        {"SELECT i - (-2147483647) FROM TIPOS", 8115},
        {"SELECT i FROM TIPOS WHERE i * 1000000000 > 0", 8115},
        {"SELECT SUM(i * 1000000000) FROM TIPOS", 8115},
        {"SELECT CASE WHEN i > 0 THEN i * 1000000000 END FROM TIPOS", 8115},
        {"SELECT ISNULL(i, 0) * 1000000000 FROM TIPOS", 8115},
        // Whatever the int operand is: a subquery, a function typed int.
        {"SELECT (SELECT i FROM TIPOS) + 2147483647", 8115},
        {"SELECT 2147483647 + (SELECT TOP 1 ID FROM MV_ASIENTOS ORDER BY ID)", 8115},
        {"SELECT (SELECT MAX(i) FROM TIPOS) * 306783379", 8115},
        {"SELECT (SELECT COUNT(*) FROM MV_ASIENTOS) * 1000000000", 8115},
        {"SELECT i FROM TIPOS WHERE (SELECT MIN(secuencia) FROM MV_ASIENTOS) + 2147483647 > 0", 8115},
        {"SELECT LEN(v) + 2147483647 FROM TIPOS", 8115},
        {"SELECT CHARINDEX('b', c) + 2147483647 FROM TIPOS", 8115},
        {"SELECT DATEDIFF(day, '19000101', dt) * 1000000 FROM TIPOS", 8115},
        {"SELECT ABS(i) * 1000000000 FROM TIPOS", 8115},
        {"SELECT (SELECT i FROM TIPOS) + 2147483640, (SELECT COUNT(*) FROM MV_ASIENTOS) * 1000", 0},
        {"SELECT (SELECT CAST(i AS bigint) FROM TIPOS) + 2147483647", 0},
        {"SELECT LEN(v) * 1000, DATEDIFF(day, '19000101', dt) + 1 FROM TIPOS", 0},
        // In range, or not int: no error. A constant beyond int is a decimal.
        {"SELECT i * 306783378, -i, -(-2147483647) FROM TIPOS", 0},
        {"SELECT -2147483648 - 1, ABS(-2147483648)", 0},
        {"SELECT CAST(i AS bigint) * 1000000000 FROM TIPOS", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // The constant 2147483648 is too large for int, so it is a decimal before the minus applies.
    // That is why subtracting 1 and ABS work here, while negating CAST(-2147483648 AS int) fails.
    EXPECT_EQ(rows(QStringLiteral("SELECT i * 306783378, -i, -2147483648 - 1, ABS(-2147483648) FROM TIPOS")),
              QStringList{"2147483646|-7|-2147483649|2147483648"});
}

// The error depends on the target type: 245 for the integer types and bit, 8114 for decimal and
// float, 235 for money. The later parts need the earlier ones to have changed nothing, since the
// bit cases still count on i being 7 and f being 2.5.
TEST_P(BackendTest, TextsWrittenToNumberColumnsConvertOrFail) {
    cn.Execute(QString::fromUtf8(kNumeros));
    cn.Execute(QStringLiteral("CREATE TABLE TEXTOS (v varchar(20) NULL, f float NULL)"));
    // TEXTOS must keep a single row: it serves as a scalar subquery and as the source of UPDATE
    // ... FROM, where a second row would make the value ambiguous.
    cn.Execute(QStringLiteral("INSERT INTO TEXTOS (v) VALUES ('Ñandú')"));
    cn.Execute(QStringLiteral("INSERT INTO NUMEROS (d52, m, i, ti) VALUES (1, 1, 1, 1)"));
    // TIPOS.v holds 'Ñandú': no number type takes it; the row keeps what it had.
    const adotest::NativeCase refused[] = {
        {"UPDATE TIPOS SET i = v", 245},
        {"UPDATE TIPOS SET s = v", 245},
        {"UPDATE TIPOS SET b = v", 245},
        {"UPDATE TIPOS SET d = v", 8114},
        {"UPDATE TIPOS SET f = v", 8114},
        {"UPDATE TIPOS SET m = v", 235},
        {"UPDATE TIPOS SET i = nv", 245},
        {"UPDATE TIPOS SET i = v + 'x'", 245},
        {"UPDATE NUMEROS SET ti = (SELECT v FROM TEXTOS)", 245},
        {"INSERT INTO NUMEROS (i) SELECT v FROM TIPOS", 245},
        {"INSERT INTO NUMEROS (d52) SELECT v FROM TIPOS", 8114},
        {"INSERT INTO NUMEROS (sm) SELECT v FROM TIPOS", 235},
        {"INSERT INTO NUMEROS (bi) VALUES ((SELECT v FROM TIPOS))", 245},
        {"INSERT INTO TEXTOS (f) SELECT v FROM TIPOS", 8114},
    };
    for (const auto& c : refused) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // The whole row is compared, so a refused update that had written 0 or Null would show. A bit
    // of 1 reads as "Verdadero" through Show.
    EXPECT_EQ(rows(QStringLiteral("SELECT i, s, b, f, m, d FROM TIPOS")),
              QStringList{"7|3|Verdadero|2,5|12,3456|1234,56"});
    // Still the one row inserted above: the refused inserts added none.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM NUMEROS")), QStringList{"1"});
    // The messages tell varchar from nvarchar in the source, and only the integer targets quote
    // the text that failed.
    const QStringList messages[] = {
        {"UPDATE TIPOS SET i = v",
         "Conversion failed when converting the varchar value 'Ñandú' to data type int."},
        {"UPDATE TIPOS SET d = v", "Error converting data type varchar to numeric."},
        {"UPDATE TIPOS SET f = v", "Error converting data type varchar to float."},
        {"UPDATE TIPOS SET m = v",
         "Cannot convert a char value to money. The char value has incorrect syntax."},
        {"UPDATE TIPOS SET i = nv",
         "Conversion failed when converting the nvarchar value 'café' to data type int."},
        {"UPDATE TIPOS SET d = nv", "Error converting data type nvarchar to numeric."},
        {"SELECT CONVERT(float, N'x')", "Error converting data type nvarchar to float."},
    };
    for (const QStringList& m : messages) {
        native(m[0]);
        ASSERT_GT(cn.Errors().Count(), 0) << m[0].toStdString();
        EXPECT_EQ(cn.Errors()[0].Description, m[1]);
    }
    // A text that converts is stored as the column's number; one that does not fit overflows.
    struct Stored {
        // Written to TEXTOS.v before `sql` runs.
        const char* text;
        const char* sql;
        // Column read back, from NUMEROS or TEXTOS depending on which table `sql` updates.
        const char* read;
        const char* value;  // "" when it fails
        long native;
    };
    // Text follows stricter rules than numbers: '12.5' for an int column is refused with 245, not
    // cut to 12, though blanks around '12' do no harm. '300' for tinyint gives 244, where a
    // constant out of range gives 220 and an expression 8115. '1234.5' does convert, and only then
    // overflows decimal(5,2).
    const Stored stored[] = {
        {"12", "UPDATE NUMEROS SET i = v FROM TEXTOS", "i", "12", 0},
        {" 12 ", "UPDATE NUMEROS SET i = v FROM TEXTOS", "i", "12", 0},
        {"12.5", "UPDATE NUMEROS SET i = v FROM TEXTOS", "i", "", 245},
        {"300", "UPDATE NUMEROS SET ti = v FROM TEXTOS", "ti", "", 244},
        {"12.345", "UPDATE NUMEROS SET d52 = v FROM TEXTOS", "d52", "12,35", 0},
        {"1234.5", "UPDATE NUMEROS SET d52 = v FROM TEXTOS", "d52", "", 8115},
        {"12.34567", "UPDATE NUMEROS SET m = v FROM TEXTOS", "m", "12,3457", 0},
        {"2.5", "UPDATE TEXTOS SET f = v", "f", "2,5", 0},
    };
    for (const Stored& c : stored) {
        cn.Execute(QStringLiteral("UPDATE TEXTOS SET v = '%1'").arg(QString::fromUtf8(c.text)));
        // The table is found by looking for "NUMEROS" in the statement; a new case that mentions
        // it only as a source would be read from the wrong table.
        const QString read =
            QStringLiteral("SELECT %1 FROM %2")
                .arg(QString::fromUtf8(c.read), QString::fromUtf8(c.sql).contains(QLatin1String("NUMEROS"))
                                                    ? QStringLiteral("NUMEROS")
                                                    : QStringLiteral("TEXTOS"));
        const QString before = column(read).value(0);
        // The text is already in TEXTOS by now and `before` has been read, so any difference seen
        // below comes from this statement.
        EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.text << " " << c.sql;
        EXPECT_EQ(column(read).value(0), c.native ? before : QString::fromUtf8(c.value)) << c.text;
        // The stored number is a number: it adds as one.
        if (!c.native) {
            // Each table has one row, so the cross join gives one too, and the column names read
            // here exist in only one of the two tables, so they need no prefix.
            EXPECT_EQ(
                native(QStringLiteral("SELECT %1 + 1 FROM NUMEROS, TEXTOS").arg(QString::fromUtf8(c.read))),
                0);
        }
    }
    // A bit stores 1 for any number but 0, however the number comes.
    const struct {
        // Bit neither cuts nor checks a range: 0.5 becomes 1, not 0, and 5 and -1 become 1. i - 7
        // is 0 because i is 7, and f * 2 is 5. Null stays Null.
        const char* sql;
        const char* stored;
    } bits[] = {
        {"UPDATE TIPOS SET b = 5", "1"},       {"UPDATE TIPOS SET b = 0", "0"},
        {"UPDATE TIPOS SET b = -1", "1"},      {"UPDATE TIPOS SET b = 0.5", "1"},
        {"UPDATE TIPOS SET b = i", "1"},       {"UPDATE TIPOS SET b = i - 7", "0"},
        {"UPDATE TIPOS SET b = '3'", "1"},     {"UPDATE TIPOS SET b = f * 2", "1"},
        {"UPDATE TIPOS SET b = NULL", "NULL"},
    };
    for (const auto& c : bits) {
        EXPECT_EQ(native(QString::fromUtf8(c.sql)), 0) << c.sql;
        // CONVERT(int, b) makes the bit read as 0 or 1 instead of the word Show gives for a
        // Boolean.
        EXPECT_EQ(column(QStringLiteral("SELECT CONVERT(int, b) FROM TIPOS")), QStringList{c.stored})
            << c.sql;
    }
    // The recordset's road: a text that converts is stored as the number; one that does not is
    // refused before it reaches the row.
    Recordset rs;
    // NUMEROS has a single row, which is current after Open, so the assignments below edit it in
    // place.
    rs.Open(QStringLiteral("SELECT * FROM NUMEROS"), cn, adOpenDynamic, adLockOptimistic);
    rs.Fields(QStringLiteral("i")) = vb::Variant(QStringLiteral("Ñandú"));
    EXPECT_NE(vqtest::ErrorOf([&] { rs.Update(); }), 0);
    // Without this the refused text would still be pending in the field when the next values are
    // set.
    rs.CancelUpdate();
    rs.Fields(QStringLiteral("i")) = vb::Variant(QStringLiteral("42"));
    rs.Fields(QStringLiteral("d52")) = vb::Variant(QStringLiteral("12"));
    rs.Update();
    rs.Close();
    // i + 1 gives 43 only if the text "42" was stored as a number.
    EXPECT_EQ(rows(QStringLiteral("SELECT i + 1, d52 FROM NUMEROS")), QStringList{"43|12"});
}
