// What the server refuses is refused here too, with its number; small conversions and IF ... ELSE
// as the server answers them. Backend-neutral unless noted.
#include "Connection.h"
#include "EngineFixture.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::EngineTest;

// A case with 0 must be accepted; the others must end with the given error number. Accepted
// statements sit beside refused ones that differ by little, so a rule that grows too wide fails
// here just as a lost one does.
TEST_P(BackendTest, StatementsTheServerRefusesAreRefused) {
    // A derived table may sort if it has TOP, and OVER (ORDER BY ...) does not count as such a
    // sort. With DISTINCT the sort must rest on something selected: YEAR(Fecha) does not cover
    // Fecha, while Cuenta AS C still covers Cuenta, and upper( Cuenta ) matches UPPER(Cuenta)
    // despite case and blanks. '31/02/2024' has the form of a date but names no real day (242),
    // while 'mañana' lacks even the form (241). 40000 is above the smallint limit of 32767 (244),
    // 3000000000 above the int limit of 2147483647 (248).
    const adotest::NativeCase cases[] = {
        {"SELECT Cuenta, COUNT(*) FROM MV_ASIENTOS", 8120},
        {"SELECT Cuenta, TC, COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta", 8120},
        {"SELECT a.Cuenta, SUM(a.IMPORTE) FROM MV_ASIENTOS a GROUP BY a.Cuenta", 0},
        {"SELECT YEAR(Fecha), COUNT(*) FROM MV_ASIENTOS GROUP BY YEAR(Fecha)", 0},
        {"SELECT COUNT(*), MAX(Fecha) FROM MV_ASIENTOS", 0},
        {"SELECT * FROM (SELECT Cuenta FROM MV_ASIENTOS ORDER BY Cuenta) AS x", 1033},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN (SELECT Cuenta FROM MV_ASIENTOS ORDER BY Cuenta)",
         1033},
        {"SELECT * FROM (SELECT TOP 2 Cuenta FROM MV_ASIENTOS ORDER BY Cuenta) AS x", 0},
        {"SELECT ROW_NUMBER() OVER (ORDER BY Fecha) AS n FROM MV_ASIENTOS", 0},
        {"SELECT KEY FROM MA_CUENTAS", 156},
        {"SELECT CODIGO AS KEY FROM MA_CUENTAS", 156},
        {"SELECT CODIGO FROM TABLE", 156},
        {"SELECT CONVERT(datetime, '31/02/2024')", 242},
        {"SELECT DATEADD(day, 1, '30/02/2024')", 242},
        {"SELECT CONVERT(datetime, 'mañana')", 241},
        {"SELECT DISTINCT Cuenta FROM MV_ASIENTOS ORDER BY Fecha", 145},
        {"SELECT DISTINCT YEAR(Fecha) FROM MV_ASIENTOS ORDER BY Fecha", 145},
        {"SELECT DISTINCT Cuenta AS C FROM MV_ASIENTOS ORDER BY Cuenta DESC", 0},
        {"SELECT DISTINCT a.Cuenta, TC FROM MV_ASIENTOS a ORDER BY 2, Cuenta", 0},
        {"SELECT DISTINCT UPPER(Cuenta) FROM MV_ASIENTOS ORDER BY upper( Cuenta )", 0},
        {"SELECT DISTINCT * FROM MA_CUENTAS ORDER BY DESCRIPCION", 0},
        {"SELECT COUNT(*) FROM (SELECT * FROM MV_ASIENTOS)", 102},
        {"SELECT COUNT(*) FROM (SELECT * FROM MV_ASIENTOS) WHERE 1 = 1", 102},
        {"SELECT COUNT(*) FROM MA_CUENTAS c JOIN (SELECT Cuenta FROM MV_ASIENTOS) ON 1 = 1", 102},
        {"SELECT COUNT(*) FROM (SELECT * FROM MV_ASIENTOS) X", 0},
        // A text meeting a number converts to the number's type, failing as that conversion does.
        {"SELECT 'Total: ' + IMPORTE FROM MV_ASIENTOS", 235},
        {"SELECT MAX(IMPORTE) + '|' FROM MV_ASIENTOS", 235},
        {"SELECT 'N' + Mes_Operativo FROM MV_ASIENTOS", 245},
        {"SELECT d + 'x' FROM TIPOS", 8114},
        {"SELECT f + 'z' FROM TIPOS", 8114},
        {"SELECT CAST('' AS decimal(10,2))", 8114},
        {"SELECT CAST('40000' AS smallint)", 244},
        {"SELECT ID FROM MV_ASIENTOS WHERE Mes_Operativo = '3000000000'", 248},
        {"SELECT ISNULL(Vencimiento, 'mañana') FROM MV_ASIENTOS WHERE ID = 2", 241},
    };
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
}

TEST_P(BackendTest, SmallConversionsAsTheServer) {
    // Fecha of ID 1 is 1 March 2024, so less 1 it falls on 29 February, a leap day, and less 0.5
    // at noon of that day. Vencimiento lies 30 days after it, and 30 days from 1 January 1900 is
    // 31 January. f * 1000000 is 2500000, seven digits, so six significant ones force the exponent
    // form. '10' + IMPORTE and Cuenta + 1 add as numbers: were they joined as text, the results
    // would not be 20 and 5.
    const struct {
        const char* sql;
        const char* value;
    } cases[] = {
        {"SELECT DATALENGTH(N'abc')", "6"},
        {"SELECT DATALENGTH('abc')", "3"},
        {"SELECT '' + 1", "1"},
        {"SELECT ' ' + 1", "1"},
        // Under DATEFORMAT dmy a datetime reads yyyy-mm-dd as year, day, month; other forms do not.
        {"SELECT CONVERT(datetime, '2024-03-05')", "2024-05-03 00:00:00"},
        {"SELECT CAST('2024-03-05 10:30' AS datetime)", "2024-05-03 10:30:00"},
        {"SELECT CONVERT(datetime, '2024-03-05T10:30:00')", "2024-03-05 10:30:00"},
        {"SELECT CONVERT(datetime, '20240305')", "2024-03-05 00:00:00"},
        {"SELECT CONVERT(datetime, '05/03/2024')", "2024-03-05 00:00:00"},
        {"SELECT @@TRANCOUNT", "0"},
        // An empty or blank text is 0 for the integer, money and float types (decimal refuses it).
        {"SELECT CAST('' AS int)", "0"},
        {"SELECT CONVERT(smallint, ' ')", "0"},
        {"SELECT CAST('' AS money)", "0"},
        {"SELECT CAST('' AS float)", "0"},
        // A date less a number moves back by days; less a date, it is the distance from 1 January 1900.
        {"SELECT Fecha - 1 FROM MV_ASIENTOS WHERE ID = 1", "2024-02-29 00:00:00"},
        {"SELECT Fecha - 0.5 FROM MV_ASIENTOS WHERE ID = 1", "2024-02-29 12:00:00"},
        {"SELECT Fecha - 1 + 2 FROM MV_ASIENTOS WHERE ID = 1", "2024-03-02 00:00:00"},
        {"SELECT Vencimiento - Fecha FROM MV_ASIENTOS WHERE ID = 1", "1900-01-31 00:00:00"},
        // ISNULL gives the replacement the checked date column's type.
        {"SELECT ISNULL(Vencimiento, '') FROM MV_ASIENTOS WHERE ID = 2", "1900-01-01 00:00:00"},
        {"SELECT ISNULL(Vencimiento, 0) FROM MV_ASIENTOS WHERE ID = 2", "1900-01-01 00:00:00"},
        {"SELECT ISNULL(Vencimiento, '15/03/2024') FROM MV_ASIENTOS WHERE ID = 2", "2024-03-15 00:00:00"},
        // A computed float shows six significant digits, money two decimals, as style 0 does.
        {"SELECT CONVERT(varchar(20), f / 3) FROM TIPOS", "0.833333"},
        {"SELECT CONVERT(varchar(20), f * 1000000) FROM TIPOS", "2.5e+006"},
        {"SELECT CONVERT(varchar(20), m * 2) FROM TIPOS", "24.69"},
        {"SELECT '10' + IMPORTE FROM MV_ASIENTOS WHERE ID = 5", "20"},
        {"SELECT Cuenta + 1 FROM MV_ASIENTOS WHERE ID = 1", "5"},
    };
    // value(0) of an empty list is an empty string, so a statement that returns no row fails the
    // comparison instead of reading out of range.
    for (const auto& c : cases)
        EXPECT_EQ(column(QString::fromUtf8(c.sql)).value(0), QString::fromUtf8(c.value)) << c.sql;
}

// The three statements build on one another and are judged together by the final rows, so their
// order matters.
TEST_P(BackendTest, IfElseRunsOneBranch) {
    // No account 'X' exists, so the ELSE branch adds 'B'. Had the first branch run, 'A' would
    // still be there at the end.
    cn.Execute(
        QStringLiteral("IF EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = 'X') INSERT INTO MA_CUENTAS "
                       "(CODIGO, DESCRIPCION) VALUES "
                       "('A', 'si') ELSE INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('B', 'no')"));
    // With 'B' there are four accounts, so the block runs. Its two updates are parted by a line
    // break alone, without a semicolon, and both must take effect. The ELSE update has no WHERE:
    // if it ran as well, account 11 would read 'pocas'.
    cn.Execute(
        QStringLiteral("IF (SELECT COUNT(*) FROM MA_CUENTAS) > 2\r\nBEGIN\r\nUPDATE MA_CUENTAS SET "
                       "DESCRIPCION = 'muchas' WHERE "
                       "CODIGO = '1'\r\nUPDATE MA_CUENTAS SET DESCRIPCION = 'muchas' WHERE CODIGO = "
                       "'4'\r\nEND\r\nELSE\r\nUPDATE "
                       "MA_CUENTAS SET DESCRIPCION = 'pocas'"));
    // 'B' exists and 1 = 0 is false, so control passes through both conditions to the last ELSE,
    // which removes just 'B'. Either of the earlier branches would empty the table.
    cn.Execute(QStringLiteral(
        "IF NOT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = 'B') DELETE MA_CUENTAS ELSE IF "
        "1 = 0 DELETE MA_CUENTAS ELSE DELETE MA_CUENTAS WHERE CODIGO = 'B'"));
    // Accounts 1 and 4 prove that the whole block ran, the untouched text of 11 that its ELSE did
    // not.
    EXPECT_EQ(rows(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO")),
              (QStringList{"1|muchas", "11|Caja y Bancos", "4|muchas"}));
}

// Tied to the EngineTest fixture through TEST_F, so unlike the tests above it is not repeated for
// each backend parameter.
TEST_F(EngineTest, TranCountCountsNestedTransactions) {
    EXPECT_EQ(column(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"0"});
    cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    // A second BEGIN inside an open transaction is no error; it raises the count to 2.
    cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_EQ(column(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"2"});
    // The inner COMMIT takes one off the count and leaves the outer transaction open. It also runs
    // as the branch of an IF without ELSE, whose condition reads the count itself.
    cn.Execute(QStringLiteral("IF @@TRANCOUNT > 0 COMMIT TRANSACTION"));
    EXPECT_EQ(column(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"1"});
    cn.Execute(QStringLiteral("IF @@TRANCOUNT > 0 COMMIT TRANSACTION"));
    // Back at 0, the test leaves no transaction open behind it.
    EXPECT_EQ(column(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"0"});
}
