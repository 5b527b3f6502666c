// @@IDENTITY and SCOPE_IDENTITY(): the last identity value inserted by the session and by the batch
// (one Execute). Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "Recordset.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vb::ado;
using adotest::BackendTest;

namespace {

const QString kBoth = QStringLiteral("\r\nSELECT @@IDENTITY, SCOPE_IDENTITY()");

}  // namespace

TEST_P(BackendTest, IdentityValuesFollowTheInsertsOfTheSessionAndTheBatch) {
    // Each batch ends with SELECT @@IDENTITY, SCOPE_IDENTITY(); the batches run in order.
    // MV_ASIENTOS holds IDs 1 to 5; CONTROL_ACCESO is empty; MA_CUENTAS and MV_DETALLE have no identity.
    const struct {
        const char* batch;
        const char* values;  // "@@IDENTITY|SCOPE_IDENTITY()"
    } cases[] = {
        {"INSERT INTO MA_CUENTAS (CODIGO) VALUES ('90')", "NULL|NULL"},
        {"INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC01')", "1|1"},
        // Another batch: the session's value stays, the batch has inserted nothing yet.
        {"", "1|NULL"},
        {"INSERT INTO MV_ASIENTOS (Cuenta, Fecha) VALUES ('4', '01/05/2024')", "6|6"},
        // Rows into a table without identity clear @@IDENTITY; the batch's identity insert stays.
        {"INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC02')\r\nINSERT INTO MA_CUENTAS (CODIGO) VALUES "
         "('91')",
         "NULL|2"},
        // A statement that inserts no row changes neither.
        {"INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC03')\r\nINSERT INTO MA_CUENTAS (CODIGO) SELECT "
         "CODIGO "
         "FROM MA_CUENTAS WHERE 1 = 0\r\nINSERT INTO CONTROL_ACCESO (Maquina) SELECT Maquina FROM "
         "CONTROL_ACCESO "
         "WHERE 1 = 0",
         "3|3"},
        // Several rows: the last value given.
        {"INSERT INTO CONTROL_ACCESO (Maquina) SELECT CODIGO FROM MA_CUENTAS", "8|8"},
        {"SET IDENTITY_INSERT CONTROL_ACCESO ON\r\nINSERT INTO CONTROL_ACCESO (ID, Maquina) VALUES (20, "
         "'PC04')\r\nSET IDENTITY_INSERT CONTROL_ACCESO OFF",
         "20|20"},
        {"UPDATE CONTROL_ACCESO SET Maquina = 'PC05' WHERE ID = 20\r\nDELETE FROM MA_CUENTAS WHERE CODIGO = "
         "'91'",
         "20|NULL"},
        // A rollback does not take the value back.
        {"BEGIN TRANSACTION\r\nINSERT INTO MV_ASIENTOS (Cuenta, Fecha) VALUES ('4', "
         "'02/05/2024')\r\nROLLBACK "
         "TRANSACTION",
         "7|7"},
        {"IF NOT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = '92') INSERT INTO CONTROL_ACCESO (Maquina) "
         "VALUES ('PC06')",
         "21|21"},
        // Statements of an IF block see the inserts before them.
        {"IF NOT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = '92') BEGIN\r\nINSERT INTO CONTROL_ACCESO "
         "(Maquina) VALUES ('PC07')\r\nINSERT INTO CONTROL_ACCESO (Maquina) SELECT CAST(SCOPE_IDENTITY() AS "
         "varchar(10)) + '|' + CAST(@@IDENTITY AS varchar(10))\r\nEND",
         "23|23"},
        // The batch's value as the next statement stores it.
        {"INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC08')\r\nINSERT INTO MV_DETALLE (ID, CODIGO, "
         "IMPORTE) "
         "VALUES (SCOPE_IDENTITY(), '4', 1)",
         "NULL|24"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.batch) + kBoth), QStringList{QString::fromUtf8(c.values)})
            << c.batch;
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, CODIGO FROM MV_DETALLE")), QStringList{"24|4"});
    EXPECT_EQ(rows(QStringLiteral("SELECT Maquina FROM CONTROL_ACCESO WHERE ID = 23")), QStringList{"22|22"});
}

TEST_P(BackendTest, FailedInsertsLeaveTheIdentityValues) {
    cn.Execute(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC01')"));
    const adotest::NativeCase failing[] = {
        {"INSERT INTO MV_ASIENTOS (Fecha) VALUES ('01/05/2024')", 515},
        {"INSERT INTO MV_DETALLE (ID, CODIGO, IMPORTE) VALUES (1, 'NOHAY', 1)", 547},
        {"INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1')", 2627},
        {"INSERT INTO CONTROL_ACCESO (Maquina) VALUES (REPLICATE('x', 51))", 8152},
    };
    for (const auto& c : failing) {
        EXPECT_EQ(native(QString::fromUtf8(c.sql)), c.native) << c.sql;
        EXPECT_EQ(rows(QStringLiteral("SELECT @@IDENTITY")), QStringList{"1"}) << c.sql;
    }
    // The failed rows used up their values: the next row says so.
    EXPECT_EQ(
        rows(QStringLiteral("INSERT INTO MV_ASIENTOS (Cuenta, Fecha) VALUES ('4', '02/05/2024')") + kBoth),
        QStringList{"7|7"});
}

TEST_P(BackendTest, RecordsetInsertsSetTheSessionIdentity) {
    // The recordset writes its row in a batch of its own: a later Execute sees it in @@IDENTITY only.
    cn.SetCursorLocation(adUseClient);
    const struct {
        const char* select;
        std::vector<std::pair<const char*, const char*>> fields;
        const char* values;
    } cases[] = {
        {"SELECT * FROM CONTROL_ACCESO", {{"Maquina", "PC01"}}, "1|NULL"},
        {"SELECT * FROM MV_ASIENTOS WHERE 1 = 0", {{"Cuenta", "4"}, {"Fecha", "03/05/2024"}}, "6|NULL"},
        {"SELECT * FROM AUX_ERR", {{"Proceso", "Consulta"}}, "NULL|NULL"},
    };
    for (const auto& c : cases) {
        Recordset rs;
        rs.Open(QString::fromUtf8(c.select), cn, adOpenDynamic, adLockOptimistic, -1);
        rs.AddNew();
        for (const auto& [name, value] : c.fields) rs.Fields(QString::fromUtf8(name)) = vb::Variant(value);
        rs.Update();
        rs.Close();
        EXPECT_EQ(rows(QStringLiteral("SELECT @@IDENTITY, SCOPE_IDENTITY()")), QStringList{c.values})
            << c.select;
    }
}
