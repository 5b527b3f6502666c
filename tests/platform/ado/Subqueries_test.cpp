// A subquery used as a value: its one row, NULL without rows, and the server's 512 when it meets a
// second row; subqueries that read sets (EXISTS, IN, derived tables) are left as they are.
// Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;

namespace {

// Both texts stay as UTF-8 literals and become QString only at the comparison, so an expected
// value must be written exactly as the rows helper prints it, with NULL spelled out for a null
// cell.
struct ValueCase {
    const char* sql;
    const char* value;  // rows as "a|b", joined by ";"
};

}  // namespace

// MV_ASIENTOS holds five lines: IDs 1, 3 and 5 on account '4', 2 and 4 on account '11'.
TEST_P(BackendTest, ScalarSubqueryMeetingSeveralRowsFails) {
    const adotest::NativeCase cases[] = {
        {"SELECT (SELECT ID FROM MV_ASIENTOS WHERE Cuenta = '4')", 512},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = (SELECT Cuenta FROM MV_ASIENTOS)", 512},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE (SELECT Cuenta FROM MV_ASIENTOS) <> CODIGO", 512},
        {"SELECT c.CODIGO, (SELECT a.ID FROM MV_ASIENTOS a WHERE a.Cuenta = c.CODIGO) FROM MA_CUENTAS c "
         "WHERE c.CODIGO = '4'",
         512},
        {"SELECT ISNULL((SELECT Detalle FROM MV_ASIENTOS WHERE TC = 'FA'), '')", 512},
        {"SELECT CASE WHEN (SELECT ID FROM MV_ASIENTOS WHERE secuencia = 2) > 1 THEN 1 END", 512},
        {"SELECT 1 + (SELECT ID AS n FROM MV_ASIENTOS)", 512},
        {"SELECT (SELECT COUNT(*) FROM MV_ASIENTOS GROUP BY Cuenta)", 512},
        {"SELECT (SELECT TOP 2 ID FROM MV_ASIENTOS ORDER BY ID)", 512},
        {"SELECT (SELECT 1 UNION SELECT 2)", 512},
        {"UPDATE TIPOS SET i = (SELECT ID FROM MV_ASIENTOS)", 512},
        {"INSERT INTO TIPOS (i) VALUES ((SELECT ID FROM MV_ASIENTOS))", 512},
        {"INSERT INTO TIPOS (i) SELECT (SELECT ID FROM MV_ASIENTOS)", 512},
        {"DELETE FROM TIPOS WHERE i = (SELECT secuencia FROM MV_ASIENTOS)", 512},
        {"IF (SELECT ID FROM MV_ASIENTOS WHERE TC = 'FA') > 0 SELECT 1", 512},
        // A subquery used as a value gives one column.
        {"SELECT (SELECT ID, Cuenta FROM MV_ASIENTOS WHERE ID = 1)", 116},
        {"SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO IN (SELECT Cuenta, ID FROM MV_ASIENTOS)", 116},
        // Subqueries that read sets, and those that give at most one row, never fail so.
        {"SELECT COUNT(*) FROM MA_CUENTAS WHERE EXISTS (SELECT ID FROM MV_ASIENTOS)", 0},
        {"SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO IN (SELECT Cuenta FROM MV_ASIENTOS)", 0},
        {"SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO NOT IN (SELECT Cuenta FROM MV_ASIENTOS)", 0},
        {"SELECT COUNT(*) FROM (SELECT ID FROM MV_ASIENTOS) x", 0},
        {"SELECT COUNT(*) FROM MA_CUENTAS c, (SELECT ID FROM MV_ASIENTOS) x", 0},
        {"SELECT COUNT(*) FROM MA_CUENTAS c JOIN (SELECT Cuenta FROM MV_ASIENTOS) x ON x.Cuenta = c.CODIGO",
         0},
        {"SELECT ID FROM MV_ASIENTOS UNION SELECT ID FROM MV_ASIENTOS", 0},
        {"SELECT (SELECT MAX(ID) FROM MV_ASIENTOS)", 0},
        {"SELECT (SELECT TOP 1 ID FROM MV_ASIENTOS ORDER BY ID DESC)", 0},
        // Its value keeps the type of its column.
        {"SELECT 'N' + (SELECT ID FROM MV_ASIENTOS WHERE ID = 2)", 245},
        {"SELECT CASE WHEN 1 = 1 THEN 'x' ELSE (SELECT ID FROM MV_ASIENTOS WHERE ID = 2) END", 245},
        {"UPDATE TIPOS SET i = (SELECT COUNT(*) FROM MV_ASIENTOS)", 0},
    };
    // The statements run in order on one connection, so a write that wrongly succeeded would stay
    // in TIPOS for the check below.
    for (const auto& c : cases) EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
    // One row holding 5 proves several things at once: the refused INSERTs added nothing, the
    // refused DELETE removed nothing, and the last UPDATE, the one write expected to succeed,
    // stored COUNT(*) over the five lines.
    EXPECT_EQ(rows(QStringLiteral("SELECT i FROM TIPOS")), QStringList{"5"});
}

// Here the subquery meets at most one row for each outer row, so it must yield that value, or NULL
// when its WHERE finds nothing, as with ID = 99.
TEST_P(BackendTest, ScalarSubqueryGivesItsOneRowOrNull) {
    const ValueCase cases[] = {
        {"SELECT (SELECT ID FROM MV_ASIENTOS WHERE ID = 2)", "2"},
        {"SELECT (SELECT ID FROM MV_ASIENTOS WHERE ID = 99)", "NULL"},
        {"SELECT (SELECT Cuenta AS c FROM MV_ASIENTOS WHERE ID = 1)", "4"},
        {"SELECT (SELECT c = Cuenta FROM MV_ASIENTOS WHERE ID = 1)", "4"},
        {"SELECT (SELECT [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE ID = 5)", "102"},
        {"SELECT (SELECT DISTINCT TC FROM MV_ASIENTOS WHERE Cuenta = '11')", "FA"},
        {"SELECT (SELECT 1 UNION SELECT 1)", "1"},
        {"SELECT (SELECT MAX(ID) FROM MV_ASIENTOS)", "5"},
        {"SELECT ISNULL((SELECT Detalle FROM MV_ASIENTOS WHERE TC = 'XX'), '-')", "-"},
        {"SELECT c.CODIGO, (SELECT a.ID FROM MV_ASIENTOS a WHERE a.Cuenta = c.CODIGO AND a.NUMERO = "
         "'00000026') "
         "FROM MA_CUENTAS c ORDER BY c.CODIGO",
         "1|NULL;11|4;4|3"},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = (SELECT Cuenta FROM MV_ASIENTOS WHERE ID = 2)", "11"},
        {"SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO IN (SELECT Cuenta FROM MV_ASIENTOS)", "2"},
    };
    // Joining the rows into one string makes an extra or lacking row show up as a plain difference
    // in the text.
    for (const ValueCase& c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)).join(u';'), QString::fromUtf8(c.value)) << c.sql;
    cn.Execute(
        QStringLiteral("UPDATE TIPOS SET v = (SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '4')"));
    // A subquery without rows must write NULL over the column rather than leave the old value or
    // skip the row.
    cn.Execute(QStringLiteral("UPDATE TIPOS SET i = (SELECT ID FROM MV_ASIENTOS WHERE ID = 99)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT i, v FROM TIPOS")), QStringList{"NULL|Ventas"});
}
