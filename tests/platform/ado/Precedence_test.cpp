// Values of several types meeting in one result (CASE, IIF, COALESCE, ISNULL, UNION) or in a
// comparison take the type of highest precedence: a text converts to the number or date it meets,
// or fails as that conversion does. Backend-neutral.
#include "AdoConstants.h"
#include "Connection.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::Show;

// TIPOS holds one row: i 7, f 2.5, m 12.3456, d 1234.56, dt 09/12/2026 18:30, v 'Ñandú'.
TEST_P(BackendTest, TextMeetingANumberOrDateConvertsOrFails) {
    // The number beside each statement is what native() has to return for it, and 0 marks one that
    // must run. The expected error follows the type the text has to become: 245 for an integer,
    // 8114 for a decimal or float, 235 for money and 241 for a datetime. Branches that are not
    // chosen still set the type, so COALESCE(NULL, 'x', 1) fails although 'x' is found before the
    // 1. ISNULL differs by taking the type of its first argument: ISNULL(v, 0) passes, while an
    // int NULL replaced by 'x' fails.
    const adotest::NativeCase cases[] = {
        {"SELECT CASE WHEN 1 = 1 THEN 'abc' ELSE 1 END", 245},
        {"SELECT CASE WHEN i = 7 THEN v ELSE i END FROM TIPOS", 245},
        {"SELECT CASE i WHEN 7 THEN 'siete' ELSE 0 END FROM TIPOS", 245},
        {"SELECT CASE WHEN i = 0 THEN 1 WHEN i = 7 THEN 'x' END FROM TIPOS", 245},
        {"SELECT CASE WHEN i = 7 THEN 'a' + v ELSE 1 END FROM TIPOS", 245},
        {"SELECT CASE WHEN 1 = 1 THEN 'x' ELSE d END FROM TIPOS", 8114},
        {"SELECT CASE WHEN 1 = 1 THEN 'x' ELSE f END FROM TIPOS", 8114},
        {"SELECT CASE WHEN 1 = 1 THEN 'x' ELSE m END FROM TIPOS", 235},
        {"SELECT CASE WHEN 1 = 1 THEN 'mañana' ELSE dt END FROM TIPOS", 241},
        {"SELECT IIF(i = 7, 'siete', 0) FROM TIPOS", 245},
        {"SELECT COALESCE(v, i) FROM TIPOS", 245},
        {"SELECT COALESCE(NULL, 'x', 1)", 245},
        {"SELECT ISNULL(CAST(NULL AS int), 'x')", 245},
        {"SELECT ISNULL(CAST(NULL AS decimal(5,2)), 'x')", 8114},
        {"SELECT NULLIF(i, 'x') FROM TIPOS", 245},
        {"SELECT NULLIF(v, 1) FROM TIPOS", 245},
        {"SELECT NULLIF('x', 7)", 245},
        {"SELECT NULLIF(v, 1.5) FROM TIPOS", 8114},
        {"SELECT NULLIF(v, f) FROM TIPOS", 8114},
        {"SELECT NULLIF(v, m) FROM TIPOS", 235},
        {"SELECT COUNT(*) FROM TIPOS WHERE NULLIF(c, i) IS NULL", 245},
        {"SELECT 'a' UNION SELECT 1", 245},
        {"SELECT 1 UNION ALL SELECT 'x' ORDER BY 1", 245},
        {"SELECT v FROM TIPOS UNION ALL SELECT i FROM TIPOS", 245},
        {"SELECT d FROM TIPOS UNION SELECT 'x'", 8114},
        {"SELECT 1 WHERE 'abc' = 1", 245},
        {"SELECT COUNT(*) FROM TIPOS WHERE v = i", 245},
        {"SELECT COUNT(*) FROM TIPOS WHERE UPPER(v) > 0", 245},
        {"SELECT COUNT(*) FROM TIPOS WHERE i + 1 <> v", 245},
        {"SELECT COUNT(*) FROM TIPOS WHERE v IN (1, 2)", 245},
        {"SELECT COUNT(*) FROM TIPOS WHERE i IN (1, 'x')", 245},
        {"SELECT COUNT(*) FROM TIPOS WHERE i + 0 NOT IN ('x')", 245},
        {"SELECT COUNT(*) FROM TIPOS WHERE v BETWEEN 1 AND 10", 245},
        {"SELECT COUNT(*) FROM TIPOS WHERE i NOT BETWEEN 'a' AND 10", 245},
        {"SELECT CASE v WHEN 1 THEN 'uno' END FROM TIPOS", 245},
        {"SELECT CASE i WHEN 'x' THEN 'uno' END FROM TIPOS", 245},
        // Texts among texts, NULLs, numbers among numbers, and branches never taken stay as they are.
        {"SELECT CASE WHEN 1 = 0 THEN 'abc' ELSE 1 END", 0},
        {"SELECT CASE WHEN 1 = 1 THEN 'abc' ELSE v END FROM TIPOS", 0},
        {"SELECT CASE WHEN 1 = 1 THEN NULL ELSE 'abc' END", 0},
        {"SELECT CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END AS DEBE FROM MV_ASIENTOS", 0},
        {"SELECT COALESCE(v, 'x'), ISNULL(v, 0), IIF(i = 7, v, 'y') FROM TIPOS", 0},
        {"SELECT 'a' UNION SELECT 'b' UNION ALL SELECT NULL", 0},
        {"SELECT Cuenta FROM MV_ASIENTOS WHERE Cuenta = '4' UNION SELECT CODIGO FROM MA_CUENTAS", 0},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = LTRIM(' 4')", 0},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta IN ('4', '11') AND ID IN (1, 2)", 0},
    };
    // The statements hold accented text such as 'mañana', so they must be decoded as UTF-8.
    // Streaming the SQL names the failing row of the table.
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
}

// The "=" of SET assigns: the column is never converted, its new value is.
TEST_P(BackendTest, AssignmentsAreNoComparisons) {
    // The order matters, because the second statement looks for what the first one stored. With i
    // at 7, v becomes 8, and then WHERE v = 8 finds the row by converting the text '8' to a
    // number. Were SET v = i + 1 handled as a comparison, 'Ñandú' would have to become a number
    // and the update would fail.
    const adotest::NativeCase cases[] = {
        {"UPDATE TIPOS SET v = i + 1, c = 'x' WHERE v = 'Ñandú'", 0},
        {"UPDATE TIPOS SET i = LTRIM(' 12') WHERE v = 8", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // Reading the row back proves that both updates hit it: i is 12 with the blank trimmed, v is 7
    // + 1 as text, and c is padded with blanks to its ten characters.
    EXPECT_EQ(rows(QStringLiteral("SELECT i, v, c FROM TIPOS")), QStringList{"12|8|x         "});
}

// The type comes from all the branches together and not from the one chosen: IIF(1 = 1, '3',
// 2.5e0) yields the text branch, yet the column is a double.
TEST_P(BackendTest, MixedResultsTakeTheTypeOfHighestPrecedence) {
    // Several rows give another answer if compared as text. '5' > 10 is 0 because 5 is less than
    // 10, though '5' sorts after '10' as text, and the UNION of Cuenta with 4 comes out as 4;11
    // where text order would put 11 first. NULLIF(' 8', 7) compares as a number but returns the
    // original text, blank included. '31/03/2024' is read day first.
    const struct {
        const char* sql;
        const char* value;  // rows joined by ";"
        long type;          // Field.Type of the first column
    } cases[] = {
        {"SELECT CASE WHEN 1 = 1 THEN '12' ELSE 1 END", "12", adInteger},
        {"SELECT CASE WHEN i = 7 THEN ' 7 ' ELSE 1.5 END FROM TIPOS", "7", adNumeric},
        {"SELECT CASE WHEN i = 7 THEN '2.5' ELSE m END FROM TIPOS", "2,5", adCurrency},
        {"SELECT CASE WHEN i = 7 THEN '31/03/2024' ELSE dt END FROM TIPOS", "2024-03-31 00:00:00",
         adDBTimeStamp},
        {"SELECT IIF(1 = 1, '3', 2.5e0)", "3", adDouble},
        {"SELECT COALESCE(NULL, '4', 1)", "4", adInteger},
        {"SELECT ISNULL(CAST(NULL AS int), '5')", "5", adInteger},
        {"SELECT ISNULL(CAST(NULL AS varchar(10)), 5)", "5", adVarChar},
        {"SELECT NULLIF(i, '7') FROM TIPOS", "NULL", adInteger},
        {"SELECT NULLIF(' 8', 7)", " 8", adVarChar},
        {"SELECT '1' UNION SELECT 1", "1", adInteger},
        {"SELECT Cuenta FROM MV_ASIENTOS UNION SELECT 4 ORDER BY 1", "4;11", adInteger},
        {"SELECT 'x' AS a, 2 UNION ALL SELECT 'y', '3'", "x|2;y|3", adVarChar},
        {"SELECT CASE WHEN '5' > 10 THEN 1 ELSE 0 END", "0", adInteger},
        {"SELECT CASE WHEN '5' BETWEEN 1 AND 10 THEN 1 ELSE 0 END", "1", adInteger},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta BETWEEN 5 AND 20 AND ID BETWEEN 1 AND 5", "2",
         adInteger},
        {"SELECT CASE WHEN 9 < '10' THEN 1 ELSE 0 END", "1", adInteger},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE LTRIM(Cuenta) = 11", "2", adInteger},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta IN (11, 12)", "2", adInteger},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE Mes_Operativo IN ('4', ' 3 ')", "5", adInteger},
        {"SELECT CASE Cuenta WHEN 11 THEN 'once' ELSE 'otra' END FROM MV_ASIENTOS WHERE ID = 2", "once",
         adVarChar},
        {"SELECT CASE LTRIM(' 11') WHEN 11.0 THEN 1 END", "1", adInteger},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(rows(sql).join(u';'), QString::fromUtf8(c.value)) << c.sql;
        // The statement runs a second time because rows() gives only the shown text, and the type
        // has to be read from a field.
        auto rs = cn.Execute(sql);
        EXPECT_EQ(rs->Fields(0).Type(), c.type) << c.sql;
        // A field could announce adInteger and still hand out the text '12', so the value itself
        // is checked as well. The test against adVarChar is enough while it is the only text type
        // in the table; a row expecting another text type would need this condition widened.
        EXPECT_EQ(rs->Fields(0).Value().isString(), c.type == adVarChar) << c.sql;
    }
    // NULLIF compares a text with a number as that number, and keeps the text when they differ.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NULLIF('07', 7), NULLIF(' 7 ', 7.0), NULLIF('2.5', f), NULLIF('12.3456', "
                            "m), NULLIF('7.00', 7.0), NULLIF('08', i) FROM TIPOS")),
        QStringList{"NULL|NULL|NULL|NULL|NULL|08"});
    // The column name comes from the first SELECT of the UNION, even though its type is settled by
    // both sides.
    auto rs = cn.Execute(QStringLiteral("SELECT Cuenta FROM MV_ASIENTOS UNION SELECT 4"));
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("Cuenta"));
}
