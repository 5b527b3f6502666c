// Types of computed columns as SQL Server gives them: data type precedence and the result rules of
// CASE, ISNULL/COALESCE, arithmetic, aggregates and text functions, whatever the rows hold.
// Backend-neutral: both roads translate the same way.
#include "Connection.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;

namespace {

// One row of the table: an expression, the ADO type its column must have and, where given, its
// size, precision and scale. The last three default to -1, which skips the check, so a row that
// gives precision and scale has to write -1 for the size first, as in {"i * 1.5", adNumeric, -1,
// 13, 1}.
struct TypeCase {
    const char* expression;
    long type;
    long size = -1;  // DefinedSize, where the case checks it
    int precision = -1, scale = -1;
};

}  // namespace

TEST_P(BackendTest, ComputedColumnsTakeTheServersTypes) {
    // TIPOS holds one row: i 7, m 12.3456, d 1234.56, f 2.5, c char(10), v varchar(30), nv nvarchar(40).
    const TypeCase cases[] = {
        {"CASE WHEN i = 7 THEN m ELSE 0 END", adCurrency},
        {"CASE WHEN i = 0 THEN m ELSE 0 END", adCurrency},  // the row holds the int 0
        {"CASE WHEN i = 7 THEN 0 ELSE m END", adCurrency},
        {"CASE WHEN i = 7 THEN NULL ELSE m END", adCurrency},
        {"CASE i WHEN 7 THEN 'siete' ELSE 'otro número' END", adVarChar, 11},
        {"ISNULL(m, 0)", adCurrency},
        {"ISNULL(i, 2.5)", adInteger},  // the first argument's type
        {"COALESCE(NULL, i, 2.5)", adNumeric},
        {"m * 2", adCurrency},
        {"m / 3", adCurrency},
        {"m + '10'", adCurrency},
        {"i + m", adCurrency},
        {"i / 2", adInteger},
        {"i * 1.5", adNumeric, -1, 13, 1},
        {"d + 1", adNumeric, -1, 15, 2},
        {"d * m", adNumeric, -1, 34, 6},
        {"f * 2", adDouble},
        {"-m", adCurrency},
        {"(i + 1) * 2", adInteger},
        {"SUM(m)", adCurrency},
        {"AVG(m)", adCurrency},
        {"SUM(i)", adInteger},
        {"AVG(i)", adInteger},
        {"MAX(d)", adNumeric, -1, 14, 2},
        {"SUM(d)", adNumeric, -1, 38, 2},
        {"COUNT(*)", adInteger},
        {"c + v", adVarChar, 40},
        {"nv + 'x'", adVarWChar, 41},
        {"'abc'", adVarChar, 3},
        {"N'abc'", adVarWChar, 3},
        {"LEFT(v, 3)", adVarChar, 3},
        {"UPPER(c)", adVarChar, 10},
        {"LTRIM(nv)", adVarWChar, 40},
        {"CONVERT(varchar(10), dt, 103)", adVarChar, 10},
        {"CONVERT(nvarchar, dt, 103)", adVarWChar, 30},
        {"CONVERT(char(6), i)", adChar, 6},
        {"CAST(NULL AS money)", adCurrency},
        {"CAST(i AS decimal(9,3))", adNumeric, -1, 9, 3},
        {"LEN(v)", adInteger},
        {"GETDATE()", adDBTimeStamp},
        {"DATEADD(day, 1, dt)", adDBTimeStamp},
        {"DATEDIFF(day, dt, '01/01/2027')", adInteger},
        {"1.50", adNumeric, -1, 3, 2},
        {"NULL", adInteger},
        {"(SELECT MAX(IMPORTE) FROM MV_ASIENTOS)", adCurrency},
    };
    for (const TypeCase& c : cases) {
        // The expression is decoded as UTF-8 because sizes count characters, not bytes: 'otro
        // número' is 12 bytes in this source but must give a size of 11.
        const QString sql =
            QStringLiteral("SELECT ") + QString::fromUtf8(c.expression) + QStringLiteral(" AS x FROM TIPOS");
        auto rs = cn.Execute(sql);
        Field& f = rs->Fields(0);
        EXPECT_EQ(f.Type(), c.type) << c.expression;
        // EXPECT rather than ASSERT, here and below, so one wrong expression is reported by its
        // text and the remaining ones still run.
        if (c.size >= 0) {
            EXPECT_EQ(f.DefinedSize(), c.size) << c.expression;
        }
        if (c.precision >= 0) {
            EXPECT_EQ(f.Precision(), c.precision) << c.expression;
        }
        if (c.scale >= 0) {
            EXPECT_EQ(f.NumericScale(), c.scale) << c.expression;
        }
    }
}

TEST_P(BackendTest, MovementListAmountsAreMoneyOnEveryAccount) {
    // '1' has no movements, '11' only debits, '4' credits first: the types never follow the rows.
    for (const char* cuenta : {"1", "11", "4"}) {
        auto rs = cn.Execute(
            QStringLiteral("SELECT Cuenta,Fecha,TC,SUCURSAL as Suc,NUMERO as Nro,LETRA as Let,CASE WHEN "
                           "[DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE,CASE WHEN [DEBE-HABER]='H' THEN "
                           "IMPORTE ELSE 0 END AS HABER,[DEBE-HABER],Importe,Detalle,Vencimiento,"
                           "NroComprobanteBancario FROM MV_ASIENTOS  WHERE  CUENTA ='%1'")
                .arg(QString::fromLatin1(cuenta)));
        // The types are asked before Eof is looked at, so account '1' tests them on an empty
        // result.
        EXPECT_EQ(rs->Fields(QStringLiteral("DEBE")).Type(), adCurrency) << cuenta;
        EXPECT_EQ(rs->Fields(QStringLiteral("HABER")).Type(), adCurrency) << cuenta;
        EXPECT_EQ(rs->Fields(QStringLiteral("Importe")).Type(), adCurrency) << cuenta;
        // Only a value needs a current row. On account '4' the first DEBE comes from ELSE 0, and
        // that zero must still arrive as Currency, not as an integer.
        if (!rs->Eof()) {
            const vb::Variant debe = rs->Fields(QStringLiteral("DEBE")).Value();
            EXPECT_EQ(debe.type(), vb::Variant::Type::Currency) << cuenta;
        }
    }
}

// A union column has one type for all its branches, whichever comes first. The int literal 0 gives
// way to money, and varchar(2) against varchar(30) gives the longer length, 30.
TEST_P(BackendTest, UnionColumnsTakeTheHigherType) {
    auto rs = cn.Execute(QStringLiteral("SELECT 0 AS x FROM TIPOS UNION ALL SELECT m FROM TIPOS"));
    EXPECT_EQ(rs->Fields(0).Type(), adCurrency);
    rs = cn.Execute(QStringLiteral("SELECT 'ab' AS x UNION SELECT v FROM TIPOS"));
    EXPECT_EQ(rs->Fields(0).Type(), adVarChar);
    EXPECT_EQ(rs->Fields(0).DefinedSize(), 30);
}

// An outer query must see the types worked out inside the derived table, through each way of
// naming a column: AS DEBE, HABER = ..., and a bare Comp after the expression. Comp joins two char
// columns and stays char(12). Adding the varchar '|' turns it into varchar, of size 12+1 = 13.
TEST_P(BackendTest, DerivedTableColumnsKeepTheirTypes) {
    // The first movement is a credit: DEBE holds the int 0 there, a money amount further down.
    const QString movements = QStringLiteral(
        " FROM (SELECT CASE WHEN [DEBE-HABER]='D' THEN IMPORTE ELSE 0 END AS DEBE, HABER = CASE WHEN "
        "[DEBE-HABER]='H' THEN IMPORTE ELSE 0 END, SUCURSAL + NUMERO Comp, Fecha FROM MV_ASIENTOS) AS P");
    const struct {
        // A QString, because most entries are joined with the movements text at run time and the
        // table has to own the result.
        QString sql;
        long type;
        long size = -1;
    } cases[] = {
        {"SELECT DEBE" + movements, adCurrency},
        {"SELECT P.HABER" + movements, adCurrency},
        {"SELECT DEBE + 1 AS x" + movements, adCurrency},
        {"SELECT Comp" + movements, adChar, 12},
        {"SELECT Comp + '|' AS x" + movements, adVarChar, 13},
        {"SELECT Fecha" + movements, adDBTimeStamp},
        {"SELECT x + '|' AS y FROM (SELECT c AS x FROM TIPOS) AS T", adVarChar, 11},
    };
    for (const auto& c : cases) {
        auto rs = cn.Execute(c.sql);
        Field& f = rs->Fields(0);
        EXPECT_EQ(f.Type(), c.type) << c.sql.toStdString();
        if (c.size >= 0) {
            EXPECT_EQ(f.DefinedSize(), c.size) << c.sql.toStdString();
        }
    }
}
