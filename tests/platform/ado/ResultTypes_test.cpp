// The type of arithmetic and aggregate results, value and declared type alike, as the server
// works them out (data type precedence; precision and scale of decimal results). Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "Recordset.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::Show;

namespace {

struct TypedCase {
    const char* sql;
    const char* value;     // as Show gives it (decimal comma)
    long type;             // ADO type code
    int precision, scale;  // of a decimal (adNumeric) result; otherwise not compared
};

// The first column of each case's statement: its value and the type the recordset reports.
template <size_t N>
void ExpectTyped(Connection& cn, const TypedCase (&cases)[N]) {
    for (const TypedCase& c : cases) {
        auto rs = cn.Execute(QString::fromUtf8(c.sql));
        const Field& field = rs->Fields(0);
        EXPECT_EQ(Show(field.Value()), QString::fromUtf8(c.value)) << c.sql;
        EXPECT_EQ(field.Type(), c.type) << c.sql;
        if (c.type != adNumeric) continue;
        EXPECT_EQ(field.Precision(), c.precision) << c.sql;
        EXPECT_EQ(field.NumericScale(), c.scale) << c.sql;
    }
}

}  // namespace

TEST_P(BackendTest, ArithmeticResultsTakeTheServersTypes) {
    // TIPOS: i int 7, s smallint 3, f float 2.5, m money 12.3456, d decimal(14,2) 1234.56.
    const TypedCase cases[] = {
        // An int constant meeting a decimal counts the digits it has.
        {"SELECT 1.0 / 3", "0,333333", adNumeric, 7, 6},
        {"SELECT 2.0 / 3", "0,666667", adNumeric, 7, 6},
        {"SELECT 10 / 4.0", "2,5", adNumeric, 9, 6},
        {"SELECT 1.0 / 3 * 3", "0,999999", adNumeric, 9, 6},
        {"SELECT 1.5 + 2.25", "3,75", adNumeric, 4, 2},
        {"SELECT 1.5 - 2.25", "-0,75", adNumeric, 4, 2},
        {"SELECT 1.5 * 2.25", "3,375", adNumeric, 6, 3},
        {"SELECT 1.0 * 3", "3", adNumeric, 4, 1},
        // An int column counts as decimal(10,0).
        {"SELECT i / 2.0 FROM TIPOS", "3,5", adNumeric, 17, 6},
        {"SELECT d * i FROM TIPOS", "8641,92", adNumeric, 25, 2},
        {"SELECT d * 2 FROM TIPOS", "2469,12", adNumeric, 16, 2},
        {"SELECT d + m FROM TIPOS", "1246,9056", adNumeric, 20, 4},
        {"SELECT CAST(1 AS decimal(10,2)) / CAST(3 AS decimal(10,2))", "0,3333333333333", adNumeric, 23, 13},
        // Beyond 38 digits the scale gives way: to six decimals in a quotient, to the whole part in a sum.
        {"SELECT CAST(1 AS decimal(38,10)) / CAST(3 AS decimal(38,10))", "0,333333", adNumeric, 38, 6},
        {"SELECT CAST(1 AS decimal(38,10)) + CAST(3 AS decimal(38,10))", "4", adNumeric, 38, 10},
        {"SELECT CAST(1 AS decimal(30,10)) + CAST(3 AS decimal(38,0))", "4", adNumeric, 38, 0},
        // int with int is int: the quotient is cut toward zero.
        {"SELECT 7 / 2", "3", adInteger, 0, 0},
        {"SELECT -7 / 2", "-3", adInteger, 0, 0},
        {"SELECT i / 2 FROM TIPOS", "3", adInteger, 0, 0},
        {"SELECT s * 2 FROM TIPOS", "6", adInteger, 0, 0},
        // money with an int stays money; with a float it is float.
        {"SELECT m * 2 FROM TIPOS", "24,6912", adCurrency, 0, 0},
        {"SELECT m / 3 FROM TIPOS", "4,1152", adCurrency, 0, 0},
        {"SELECT i * f FROM TIPOS", "17,5", adDouble, 0, 0},
    };
    ExpectTyped(cn, cases);
}

TEST_P(BackendTest, AggregatesTakeTheServersTypes) {
    // MV_ASIENTOS.secuencia (int) holds 1, 2, 1, 2, 1; IMPORTE (money) adds up to 2630.98.
    const TypedCase cases[] = {
        // SUM of int is int, of decimal(p,s) decimal(38,s), of money money.
        {"SELECT SUM(secuencia) FROM MV_ASIENTOS", "7", adInteger, 0, 0},
        {"SELECT SUM(CAST(secuencia AS smallint)) FROM MV_ASIENTOS", "7", adInteger, 0, 0},
        {"SELECT SUM(CAST(secuencia AS decimal(5,2))) FROM MV_ASIENTOS", "7", adNumeric, 38, 2},
        {"SELECT SUM(IMPORTE) FROM MV_ASIENTOS", "2630,98", adCurrency, 0, 0},
        {"SELECT SUM(CAST(IMPORTE AS smallmoney)) FROM MV_ASIENTOS", "2630,98", adCurrency, 0, 0},
        {"SELECT SUM(f) FROM TIPOS", "2,5", adDouble, 0, 0},
        // AVG of int is int, cut toward zero; of decimal at least six decimals; of money four.
        {"SELECT AVG(secuencia) FROM MV_ASIENTOS", "1", adInteger, 0, 0},
        {"SELECT AVG(-secuencia) FROM MV_ASIENTOS", "-1", adInteger, 0, 0},
        {"SELECT AVG(secuencia * 3) FROM MV_ASIENTOS", "4", adInteger, 0, 0},
        {"SELECT AVG(DISTINCT secuencia) FROM MV_ASIENTOS", "1", adInteger, 0, 0},
        {"SELECT AVG(secuencia * 1.0) FROM MV_ASIENTOS", "1,4", adNumeric, 38, 6},
        {"SELECT AVG(x) FROM (SELECT CAST(1 AS decimal(5,2)) AS x UNION ALL SELECT 1 UNION ALL SELECT 2) t",
         "1,333333", adNumeric, 38, 6},
        {"SELECT AVG(x) FROM (SELECT CAST(1 AS decimal(9,8)) AS x UNION ALL SELECT 1 UNION ALL SELECT 2) t",
         "1,33333333", adNumeric, 38, 8},
        {"SELECT AVG(IMPORTE) FROM MV_ASIENTOS WHERE [DEBE-HABER] = 'D'", "440,1633", adCurrency, 0, 0},
        {"SELECT AVG(f) FROM TIPOS", "2,5", adDouble, 0, 0},
        {"SELECT AVG(secuencia) FROM MV_ASIENTOS WHERE 1 = 0", "NULL", adInteger, 0, 0},
    };
    ExpectTyped(cn, cases);
    // Grouped, each group is averaged on its own.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT TC, SUM(secuencia), AVG(secuencia) FROM MV_ASIENTOS GROUP BY TC ORDER BY TC")),
              (QStringList{"FA|6|1", "NC|1|1"}));
}

TEST_P(BackendTest, ChoicesTakeTheirBranchesTypeWhenWrittenAsText) {
    // TIPOS: i int 7, f float 2.5, m money 12.3456, d decimal(14,2) 1234.56. MV_ASIENTOS.IMPORTE is
    // money: 1210.5 on the first entry's 'D' line.
    const QStringList cases[] = {
        // money to text keeps two decimals, a decimal its scale, whatever branch holds it.
        {"SELECT CONVERT(varchar(20), CASE WHEN i > 0 THEN m END) FROM TIPOS", "12.35"},
        {"SELECT CONVERT(varchar(20), CASE WHEN i > 0 THEN m ELSE 0 END) FROM TIPOS", "12.35"},
        {"SELECT CONVERT(varchar(20), CASE WHEN i < 0 THEN 0 ELSE d END) FROM TIPOS", "1234.56"},
        {"SELECT CAST(CASE i WHEN 7 THEN d * 10 END AS nvarchar(30)) FROM TIPOS", "12345.60"},
        {"SELECT CONVERT(varchar(20), IIF(i > 0, m, NULL)) FROM TIPOS", "12.35"},
        {"SELECT CONVERT(varchar(20), COALESCE(NULL, m)) FROM TIPOS", "12.35"},
        {"SELECT CONVERT(varchar(20), ISNULL(m, 0)) FROM TIPOS", "12.35"},
        {"SELECT CONVERT(varchar(20), ISNULL(d, 0)) FROM TIPOS", "1234.56"},
        {"SELECT CONVERT(varchar(20), CASE WHEN i > 0 THEN m ELSE d END) FROM TIPOS", "12.3456"},
        {"SELECT CONVERT(varchar(20), CASE WHEN i > 0 THEN d ELSE 1.5 END) FROM TIPOS", "1234.56"},
        {"SELECT 'x' + CONVERT(varchar(20), CASE WHEN i > 0 THEN m END) FROM TIPOS", "x12.35"},
        {"SELECT CONVERT(varchar(20), CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END) FROM MV_ASIENTOS "
         "WHERE [NUMERO ASIENTO] = 100 AND secuencia = 2",
         "1210.50"},
        // Not money nor decimal: written as before.
        {"SELECT CONVERT(varchar(20), CASE WHEN i > 0 THEN i ELSE 0 END) FROM TIPOS", "7"},
        {"SELECT CONVERT(varchar(20), CASE WHEN i > 0 THEN f END) FROM TIPOS", "2.5"},
    };
    for (const QStringList& c : cases) EXPECT_EQ(column(c[0]), QStringList{c[1]}) << c[0].toStdString();
    // A search over the amount as text finds it as the user reads it on the server.
    const QStringList found[] = {
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE CONVERT(varchar(20), CASE WHEN [DEBE-HABER] = 'D' THEN "
         "IMPORTE ELSE 0 END) LIKE '%1210.50%'",
         "1"},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END LIKE "
         "'%1210.50%'",
         "1"},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE CASE WHEN [DEBE-HABER] = 'H' THEN IMPORTE ELSE 0 END LIKE "
         "'%99.99%'",
         "1"},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE IMPORTE LIKE '%.50'", "2"},
        {"SELECT COUNT(*) FROM MV_ASIENTOS WHERE IMPORTE NOT LIKE '%.50'", "3"},
        {"SELECT COUNT(*) FROM TIPOS WHERE d LIKE '1234.56' AND m LIKE '12.35' AND i LIKE '7'", "1"},
        {"SELECT COUNT(*) FROM TIPOS WHERE d * 10 LIKE '12345.60'", "1"},
    };
    for (const QStringList& c : found) EXPECT_EQ(column(c[0]), QStringList{c[1]}) << c[0].toStdString();
}
