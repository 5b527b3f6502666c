// IDENTITY columns and the engine's failures as SQL Server reports them: a server number and text
// for every failure, never the engine's own. Backend-neutral.
#include "Connection.h"
#include "EngineFixture.h"
#include "VbError.h"

#include <gtest/gtest.h>

using namespace vb::ado;
using adotest::BackendTest;

namespace {

// Native errors and descriptions in Errors after `sql` (empty when it succeeds).
std::vector<std::pair<long, QString>> FailuresOf(Connection& cn, const QString& sql) {
    // Unlike EngineTest::native, this keeps all the entries, so a test can check the later ones
    // and their texts. An exception that leaves Errors empty also gives an empty list, which
    // callers must not take for success.
    std::vector<std::pair<long, QString>> out;
    try {
        cn.Execute(sql);
    } catch (const vb::VbError&) {
        for (int i = 0; i < cn.Errors().Count(); ++i)
            out.emplace_back(cn.Errors()[i].NativeError, cn.Errors()[i].Description);
    }
    return out;
}

}  // namespace

// Follows the counter of CONTROL_ACCESO: the first row draws 1, an explicit 5 is stored, and the
// next drawn value is 6, not 2, because the explicit value moves the counter up.
TEST_P(BackendTest, IdentityColumnsAsOnTheServer) {
    // Without a column list the server fills the identity and takes the other columns in order.
    cn.Execute(
        QStringLiteral("INSERT INTO CONTROL_ACCESO VALUES ('PC01', 'ANA', 'F', 'T', 'I', 'Ana', NULL)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Maquina, NombreUsuario FROM CONTROL_ACCESO")),
              QStringList{"1|PC01|Ana"});
    // Both statements supply an identity value while IDENTITY_INSERT is off. The number depends on
    // the form: 544 when the column list names ID, 8101 when there is no column list.
    const adotest::NativeCase refused[] = {
        {"INSERT INTO CONTROL_ACCESO (ID, Maquina) VALUES (5, 'PC02')", 544},
        {"INSERT INTO CONTROL_ACCESO VALUES (5, 'PC02', 'ANA', 'F', 'T', 'I', 'Ana', NULL)", 8101},
    };
    for (const auto& c : refused) {
        const auto failures = FailuresOf(cn, QString::fromUtf8(c.sql));
        // ASSERT leaves the test here, so front() is not called on an empty list.
        ASSERT_FALSE(failures.empty()) << c.sql;
        EXPECT_EQ(failures.front().first, c.native) << c.sql;
    }
    // The option must be off again before the next insert, which gives no ID. The table is named
    // with dbo. in one SET and without it in the other, and both must mean the same table.
    cn.Execute(QStringLiteral(
        "SET IDENTITY_INSERT dbo.CONTROL_ACCESO ON\r\nINSERT INTO CONTROL_ACCESO (ID, Maquina) "
        "VALUES (5, 'PC02')\r\nSET IDENTITY_INSERT CONTROL_ACCESO OFF"));
    cn.Execute(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC03')"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Maquina FROM CONTROL_ACCESO WHERE ID > 1 ORDER BY ID")),
              (QStringList{"5|PC02", "6|PC03"}));
    // Both functions return numeric(38,0) whatever the type of the identity column, which is int
    // here.
    auto rs = cn.Execute(QStringLiteral("SELECT @@IDENTITY AS a, SCOPE_IDENTITY() AS b"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rs->Fields(i).Type(), adNumeric);
        EXPECT_EQ(rs->Fields(i).Precision(), 38);
        EXPECT_EQ(rs->Fields(i).NumericScale(), 0);
    }
    // SCOPE_IDENTITY() is the batch's own: this one inserted nothing.
    EXPECT_EQ(adotest::Show(rs->Fields(0).Value()), "6");
    EXPECT_EQ(adotest::Show(rs->Fields(1).Value()), "NULL");
}

// Each case miscounts columns: 213 is a value missing without a column list, 109 more columns than
// values, 110 more values than columns, 205 a UNION of unequal width, 108 an ORDER BY position
// past the select list.
TEST_P(BackendTest, EveryFailureCarriesAServerNumber) {
    const adotest::NativeCase cases[] = {
        {"INSERT INTO MA_CUENTAS VALUES ('9')", 213},
        {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9')", 109},
        {"INSERT INTO MA_CUENTAS (CODIGO) VALUES ('9', 'x')", 110},
        {"SELECT CODIGO FROM MA_CUENTAS UNION SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", 205},
        {"SELECT CODIGO FROM MA_CUENTAS ORDER BY 3", 108},
    };
    for (const auto& c : cases) {
        const auto failures = FailuresOf(cn, QString::fromUtf8(c.sql));
        ASSERT_FALSE(failures.empty()) << c.sql;
        EXPECT_EQ(failures.front().first, c.native) << c.sql << ": " << failures.front().second.toStdString();
        // The later entries are checked as well, since an engine text could hide behind a correct
        // first entry.
        for (const auto& [native, text] : failures) {
            EXPECT_NE(native, 0) << c.sql;
            EXPECT_FALSE(text.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)) << c.sql;
        }
    }
}

// PC01 draws 1; PC02 and PC03 draw 2 and 3 and are rolled back, so PC04 gets 4. MV_ASIENTOS starts
// at 5 rows, loses 6 to the rollback and stores 7.
TEST_P(BackendTest, RolledBackInsertsConsumeTheirIdentity) {
    cn.Execute(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC01')"));
    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC02')"));
    cn.Execute(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC03')"));
    cn.RollbackTrans();
    // Here the transaction begins and ends inside the batch, while the one above goes through
    // BeginTrans and RollbackTrans; both must leave the counter advanced.
    cn.Execute(
        QStringLiteral("BEGIN TRANSACTION\r\nINSERT INTO MV_ASIENTOS (Cuenta, Fecha) VALUES ('4', "
                       "'01/05/2024')\r\nROLLBACK TRANSACTION"));
    cn.Execute(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC04')"));
    cn.Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Cuenta, Fecha) VALUES ('4', '02/05/2024')"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Maquina FROM CONTROL_ACCESO ORDER BY ID")),
              (QStringList{"1|PC01", "4|PC04"}));
    EXPECT_EQ(column(QStringLiteral("SELECT MAX(ID) FROM MV_ASIENTOS")), QStringList{"7"});
}

// In MV_ASIENTOS the missing Cuenta uses up 6 and the text of 16 characters for varchar(15) uses
// up 7; the unknown column Nada uses up nothing, so the good row gets 8. In CONTROL_ACCESO the
// text of 51 characters for varchar(50) uses up 1, and the good row gets 2.
TEST_P(BackendTest, RefusedRowsUseUpTheirIdentity) {
    // A row the table refuses had drawn its value; a statement the server cannot compile had not.
    const adotest::NativeCase refused[] = {
        {"INSERT INTO MV_ASIENTOS (Fecha) VALUES ('01/05/2024')", 515},
        {"INSERT INTO [dbo].[mv_asientos] (Cuenta, Fecha) VALUES ('1234567890123456', '01/05/2024')", 8152},
        {"INSERT INTO MV_ASIENTOS (Nada) VALUES (1)", 207},
        {"INSERT INTO CONTROL_ACCESO (Maquina) VALUES "
         "('123456789012345678901234567890123456789012345678901')",
         8152},
    };
    for (const auto& c : refused) {
        const auto failures = FailuresOf(cn, QString::fromUtf8(c.sql));
        ASSERT_FALSE(failures.empty()) << c.sql;
        EXPECT_EQ(failures.front().first, c.native) << c.sql;
    }
    cn.Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Cuenta, Fecha) VALUES ('4', '02/05/2024')"));
    cn.Execute(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina) VALUES ('PC01')"));
    EXPECT_EQ(column(QStringLiteral("SELECT MAX(ID) FROM MV_ASIENTOS")), QStringList{"8"});
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Maquina FROM CONTROL_ACCESO")), QStringList{"2|PC01"});
}
