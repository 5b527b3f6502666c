#include "Connection.h"
#include "EngineFixture.h"
#include "ErrorOf.h"
#include "OdbcBackend.h"
#include "SqliteBackend.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace vb::ado;
using adotest::BackendTest;
using adotest::EngineTest;
using adotest::EngineText;

using vqtest::ErrorOf;

TEST(Connection, OpensAndClosesWithStateAndKeepsItsTextVerbatim) {
    vqtest::TempFolder folder;
    vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("DEMO"));
    Connection cn;
    const QString text =
        QStringLiteral(
            "PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =demo;UId=demo;Pwd=demo;Connect Timeout=5;")
            .arg(folder.path());
    EXPECT_EQ(cn.State(), adStateClosed);
    cn.SetConnectionTimeout(3);
    cn.SetCursorLocation(adUseClient);
    cn.Open(text, QString(), QString(), -1);
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(cn.ConnectionString(), text);
    EXPECT_EQ(cn.DefaultDatabase(), QStringLiteral("demo"));
    EXPECT_EQ(ErrorOf([&] { cn.Open(text); }), errnum::ObjectOpen);
    EXPECT_EQ(ErrorOf([&] { cn.SetConnectionTimeout(5); }), errnum::ObjectOpen);
    cn.Close();
    EXPECT_EQ(cn.State(), adStateClosed);
    EXPECT_EQ(cn.ConnectionString(), text);
    EXPECT_EQ(ErrorOf([&] { cn.Close(); }), errnum::ObjectClosed);
    EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("SELECT 1")); }), errnum::InvalidConnection);
    EXPECT_EQ(ErrorOf([&] { cn.BeginTrans(); }), errnum::ObjectClosed);
    // Open with no text reuses the one given before.
    cn.Open();
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("  ")); }), -2147217908);
}

TEST(Connection, MissingDatabaseFailsAsALoginFailureAndFillsErrors) {
    vqtest::TempFolder folder;
    Connection cn;
    const long n = ErrorOf([&] { cn.Open(EngineText(folder.path(), QStringLiteral("NOHAY"))); });
    EXPECT_EQ(n, errnum::ProviderFailure);
    EXPECT_EQ(cn.State(), adStateClosed);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 4060);
    EXPECT_EQ(cn.Errors().Item(0).Description,
              QStringLiteral("Cannot open database \"NOHAY\" requested by the login. The login failed."));
    EXPECT_EQ(cn.Errors().Item(0).SQLState, QStringLiteral("42000"));
    // A name is a file of the folder, never a path.
    EXPECT_EQ(ErrorOf([&] { cn.Open(EngineText(folder.path(), QStringLiteral("../etc/passwd"))); }),
              errnum::ProviderFailure);
}

TEST(Connection, FindsTheDatabaseFileWithoutRegardToCase) {
    vqtest::TempFolder folder;
    vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("Ks_Stats"));
    Connection cn;
    cn.Open(EngineText(folder.path(), QStringLiteral("KS_STATS")));
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("ks_stats")),
              QDir(folder.path()).filePath(QStringLiteral("Ks_Stats.db")));
}

TEST(Connection, ServerSqliteAloneMeansTheDefaultDataFolder) {
    vqtest::TempFolder folder;
    qputenv("VQ_DATA_DIR", folder.path().toUtf8());
    vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("DEMO"));
    Connection cn;
    cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=sqlite;Database=DEMO;UId=DEMO;Pwd=DEMO;"));
    qunsetenv("VQ_DATA_DIR");
    EXPECT_EQ(cn.State(), adStateOpen);
}

TEST(Connection, OtherServersGoToTheSqlServerDriverAndFailAsALostConnection) {
    if (!vb::odbc::DriverInstalled(QStringLiteral("FreeTDS"))) GTEST_SKIP() << "FreeTDS is not installed";
    Connection cn;
    // Nothing listens on port 1 of this machine: the driver is refused at once.
    EXPECT_EQ(ErrorOf([&] { cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=127.0.0.1,1;Database=X;")); }),
              errnum::ProviderFailure);
    ASSERT_GE(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 11);
    EXPECT_EQ(cn.State(), adStateClosed);
}

TEST_F(EngineTest, DefaultDatabaseSwitchesToAnotherFileOfTheSameFolder) {
    vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("KS_WDJPRXZBMIQI"));
    cn.SetDefaultDatabase(QStringLiteral("PRUEBA"));  // the same database: nothing changes
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), QStringList{"3"});
    cn.SetDefaultDatabase(QStringLiteral("KS_WDJPRXZBMIQI"));
    EXPECT_EQ(cn.DefaultDatabase(), QStringLiteral("KS_WDJPRXZBMIQI"));
    EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("SELECT * FROM MA_CUENTAS")); }), errnum::NoSuchTable);
    EXPECT_EQ(ErrorOf([&] { cn.SetDefaultDatabase(QStringLiteral("NOHAY")); }), errnum::ProviderFailure);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 911);
    EXPECT_EQ(cn.DefaultDatabase(), QStringLiteral("KS_WDJPRXZBMIQI"));
}

TEST_P(BackendTest, ExecuteReportsRecordsAffected) {
    long n = 99;
    cn.Execute(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = 'x' WHERE Cuenta = '4'"), &n);
    EXPECT_EQ(n, 3);
    cn.Execute(QStringLiteral("DELETE MV_ASIENTOS WHERE Cuenta = '11'"), &n);
    EXPECT_EQ(n, 2);
    cn.Execute(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = 'x' WHERE Cuenta = 'none'"), &n);
    EXPECT_EQ(n, 0);
    auto rs = cn.Execute(QStringLiteral("SELECT * FROM MA_CUENTAS"), &n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(rs->State(), adStateOpen);
    auto none = cn.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('9')"), &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(none->State(), adStateClosed);
}

TEST_P(BackendTest, TransactionsSpanSeveralExecuteCalls) {
    cn.Execute(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO MA_CUENTAS (CODIGO) VALUES ('5')\r"));
    cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '5'")), QStringList{"0"});

    cn.Execute(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO MA_CUENTAS (CODIGO) VALUES ('5')\r"));
    cn.Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '5'")), QStringList{"1"});

    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute(QStringLiteral("DELETE FROM MA_CUENTAS WHERE CODIGO = '5'"));
    cn.RollbackTrans();
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '5'")), QStringList{"1"});
    EXPECT_EQ(ErrorOf([&] { cn.CommitTrans(); }), -2147168242);

    // A COMMIT with nothing to commit is SQL Server's 3902, recorded in Errors.
    EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("COMMIT TRANSACTION")); }), errnum::ErrorsInCommand);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 3902);
}

TEST_P(BackendTest, ErrorsStayAfterASuccessfulStatementUntilCleared) {
    EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("SELECT NOHAY FROM MA_CUENTAS")); }),
              errnum::ErrorsInCommand);
    ASSERT_EQ(cn.Errors().Count(), 1);
    cn.Execute(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS"));
    ASSERT_EQ(cn.Errors().Count(), 1);
    const Error& e = cn.Errors().Item(0);
    EXPECT_EQ(e.NativeError, 207);
    EXPECT_EQ(e.Description, QStringLiteral("Invalid column name 'NOHAY'."));
    EXPECT_EQ(e.SQLState, QStringLiteral("42S22"));
    EXPECT_EQ(e.Source, QStringLiteral("Microsoft OLE DB Provider for SQL Server"));
    EXPECT_EQ(ErrorOf([&] { cn.Errors().Item(1); }), errnum::ItemNotFound);
    cn.Errors().Clear();
    EXPECT_EQ(cn.Errors().Count(), 0);
}

TEST_P(BackendTest, OpenSchemaListsTablesAndViewsAndColumnsOfATable) {
    auto tables = cn.OpenSchema(adSchemaTables);
    QStringList names, types;
    while (!tables->Eof()) {
        names << tables->Fields(QStringLiteral("TABLE_NAME")).Value().toString();
        types << tables->Fields(QStringLiteral("TABLE_TYPE")).Value().toString();
        tables->MoveNext();
    }
    EXPECT_TRUE(names.contains(QStringLiteral("TA_CONFIGURACION")));
    EXPECT_EQ(types.at(names.indexOf(QStringLiteral("V_CUENTAS"))), QStringLiteral("VIEW"));
    EXPECT_EQ(types.at(names.indexOf(QStringLiteral("MA_CUENTAS"))), QStringLiteral("TABLE"));

    const std::vector<vb::Variant> restrictions = {vb::Variant("prueba"), vb::Variant(),
                                                   vb::Variant("ta_configuracion "), vb::Variant()};
    auto cols = cn.OpenSchema(adSchemaColumns, restrictions);
    QStringList columns;
    while (!cols->Eof()) {
        columns << cols->Fields(QStringLiteral("COLUMN_NAME")).Value().toString();
        cols->MoveNext();
    }
    EXPECT_EQ(columns, (QStringList{"GRUPO", "CLAVE", "VALOR", "VALORAUX", "PoliticaNegocio"}));

    // Another catalogue has no columns here.
    auto other =
        cn.OpenSchema(adSchemaColumns, {vb::Variant("OTRA"), vb::Variant(), vb::Variant("TA_CONFIGURACION")});
    EXPECT_TRUE(other->Bof() && other->Eof());
}
