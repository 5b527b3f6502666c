/*
 * Exercises a connection from opening to its error collection, on databases in a temporary folder,
 * on the fixtures' data and, where FreeTDS is installed, on a network address that refuses.
 * ErrorOf yields the number thrown by a failing call; the server's own number and text are then
 * read from cn.Errors(). In several tests a second program, played by OtroPrograma or another
 * Connection, takes locks or changes data between steps, so the order of statements matters there.
 */
#include "Connection.h"
#include "EngineFixture.h"
#include "ErrorOf.h"
#include "OdbcBackend.h"
#include "OtroPrograma.h"
#include "SqliteBackend.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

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
    // Timeout and cursor location are set ahead of Open, because SetConnectionTimeout is refused
    // with ObjectOpen once the connection is up.
    cn.SetConnectionTimeout(3);
    cn.SetCursorLocation(adUseClient);
    cn.Open(text, QString(), QString(), -1);
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(cn.ConnectionString(), text);
    // The file was created as DEMO, but the name is reported as the connection text spells it.
    EXPECT_EQ(cn.DefaultDatabase(), QStringLiteral("demo"));
    EXPECT_EQ(ErrorOf([&] { cn.Open(text); }), errnum::ObjectOpen);
    EXPECT_EQ(ErrorOf([&] { cn.SetConnectionTimeout(5); }), errnum::ObjectOpen);
    cn.Close();
    EXPECT_EQ(cn.State(), adStateClosed);
    EXPECT_EQ(cn.ConnectionString(), text);
    EXPECT_EQ(ErrorOf([&] { cn.Close(); }), errnum::ObjectClosed);
    // On a closed connection the number depends on the call: Execute gives InvalidConnection,
    // while Close and BeginTrans give ObjectClosed.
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
    // A failed Open leaves the connection closed and still fills Errors, so callers can tell the
    // cause, 4060, from the general ProviderFailure.
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 4060);
    EXPECT_EQ(cn.Errors().Item(0).Description,
              QStringLiteral("Cannot open database \"NOHAY\" requested by the login. The login failed."));
    EXPECT_EQ(cn.Errors().Item(0).SQLState, QStringLiteral("42000"));
    // A name is a file of the folder, never a path.
    EXPECT_EQ(ErrorOf([&] { cn.Open(EngineText(folder.path(), QStringLiteral("../etc/passwd"))); }),
              errnum::ProviderFailure);
}

using adotest::OtroPrograma;

TEST(Connection, ADamagedOrLockedFileIsRefusedOnceAtOpenNamingTheDatabase) {
    vqtest::TempFolder folder;
    const QString file = vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("DEMO"));
    {
        // This connection lives in its own block so that it is gone before the file is copied. In
        // write-ahead mode recent pages may still be in the log beside the database, and the copy
        // takes the .db file alone.
        Connection cn;
        cn.Open(EngineText(folder.path(), QStringLiteral("DEMO")));
        cn.Execute(QStringLiteral("CREATE TABLE T (N int)"));
        for (int i = 0; i < 200; ++i)
            cn.Execute(QStringLiteral("INSERT INTO T VALUES (%1)").arg(i) + QString(40, u' '));
        cn.Execute(QStringLiteral("CREATE TABLE U (TEXTO varchar(4000))"));
        cn.Execute(QStringLiteral("INSERT INTO U VALUES (REPLICATE('x', 4000))"));
    }
    // The damage is done to a copy, because the intact original is needed again for the locking
    // part below.
    const QString copia = folder.file(QStringLiteral("COPIA.db"));
    ASSERT_TRUE(QFile::copy(file, copia));
    // Tries to open the named database and returns the number thrown with the error text. The text
    // is given only if exactly one error was recorded; with none or several it is empty, and the
    // comparisons below fail.
    auto refusal = [&](const QString& base) {
        Connection cn;
        const long n = ErrorOf([&] { cn.Open(EngineText(folder.path(), base)); });
        EXPECT_EQ(cn.State(), adStateClosed);
        return cn.Errors().Count() == 1 ? std::make_pair(n, cn.Errors().Item(0).Description)
                                        : std::make_pair(n, QString());
    };
    {
        QFile f(copia);
        // Cutting the file in half keeps its valid header, so the damage shows only when the size
        // or the later pages are checked against it.
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    const auto truncada = refusal(QStringLiteral("COPIA"));
    EXPECT_EQ(truncada.second,
              "Database 'COPIA' cannot be opened: its file is damaged or is not a database (" + copia + ").");
    {
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Here the header itself is wrong: the file is filled with 'x' and does not start as an
        // SQLite file does. The refusal must read the same as for the truncated one.
        f.write(QByteArray(8192, 'x'));
    }
    EXPECT_EQ(refusal(QStringLiteral("COPIA")).second, truncada.second);
    // An empty file is no new database: it is refused and stays empty.
    {
        QFile f(copia);
        ASSERT_TRUE(f.resize(0));
    }
    EXPECT_EQ(refusal(QStringLiteral("COPIA")).second, truncada.second);
    // SQLite takes a file of zero bytes for a new, empty database and could write to it, hence the
    // check that the size is still 0.
    EXPECT_EQ(QFileInfo(copia).size(), 0);

    // In rollback-journal mode a writer's lock keeps readers out: one wait, then one refusal.
    QFile::remove(copia);
    // QFile::copy does not overwrite an existing file, so the damaged copy has to be removed
    // first.
    ASSERT_TRUE(QFile::copy(file, copia));
    OtroPrograma otro(copia);
    // The journal mode is stored in the file, and in write-ahead mode an exclusive transaction
    // would not keep readers out. Going back to DELETE makes the lock block the opening
    // connection.
    ASSERT_EQ(otro.Exec("PRAGMA journal_mode = DELETE"), SQLITE_OK);
    ASSERT_EQ(otro.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    const auto bloqueada = refusal(QStringLiteral("COPIA"));
    EXPECT_EQ(bloqueada.first, errnum::ProviderFailure);
    EXPECT_EQ(
        bloqueada.second,
        "Database 'COPIA' cannot be read: another program holds it locked for writing (" + copia + ").");
    otro.Exec("ROLLBACK");
}

// Opens a database left in rollback-journal mode, then reads it while another program is in the
// middle of writing. The reader sees the last committed state at once, instead of waiting or
// failing.
TEST(Connection, ReadersNeverWaitForAWriter) {
    vqtest::TempFolder folder;
    const QString file = vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("DEMO"));
    OtroPrograma otro(file);
    ASSERT_EQ(otro.Exec("PRAGMA journal_mode = DELETE; CREATE TABLE T (N int); INSERT INTO T VALUES (1)"),
              SQLITE_OK);
    // A file in rollback-journal mode is switched to the write-ahead log when the engine opens it.
    Connection cn;
    cn.Open(EngineText(folder.path(), QStringLiteral("DEMO")));
    // The second row is inserted but not committed, so the count on cn stays 1 until COMMIT and is
    // 2 afterwards.
    ASSERT_EQ(otro.Exec("BEGIN EXCLUSIVE; INSERT INTO T VALUES (2)"), SQLITE_OK);
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM T"))->Fields(0).Value().toString(), "1");
    otro.Exec("COMMIT");
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM T"))->Fields(0).Value().toString(), "2");
}

// A lock is no lost link: the statement fails as a command does, naming the database, and the
// connection goes on.
TEST(Connection, AWriteAnotherProgramHoldsUpFailsNamingTheDatabase) {
    vqtest::TempFolder folder;
    const QString file = vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("DEMO"));
    Connection cn;
    cn.Open(EngineText(folder.path(), QStringLiteral("DEMO")));
    cn.Execute(QStringLiteral("CREATE TABLE T (ID int IDENTITY(1,1) NOT NULL PRIMARY KEY, N int)"));
    cn.Execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
    OtroPrograma otro(file);
    // BEGIN IMMEDIATE takes the write lock without writing anything, so readers go on but a second
    // writer has to wait.
    ASSERT_EQ(otro.Exec("BEGIN IMMEDIATE"), SQLITE_OK);

    cn.BeginTrans();
    EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("INSERT INTO T (N) VALUES (2)")); }),
              errnum::ErrorsInCommand);
    ASSERT_GE(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 1222);
    EXPECT_EQ(cn.Errors().Item(0).Description,
              "Lock request time out period exceeded: another program holds database 'DEMO' locked for "
              "writing (" +
                  file + ").");
    // The failed INSERT leaves the transaction open, so it still has to be ended here. The
    // connection stays open, and the count of 1 shows that nothing of the failed statement was
    // kept.
    cn.RollbackTrans();
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM T"))->Fields(0).Value().toString(), "1");

    // Once the other program is done, the same connection writes at once.
    ASSERT_EQ(otro.Exec("COMMIT"), SQLITE_OK);
    // The refused insert used up no identity value: the first row has ID 1, so this one gets ID 2
    // and is found under it below.
    cn.Execute(QStringLiteral("INSERT INTO T (N) VALUES (3)"));
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT N FROM T WHERE ID = 2"))->Fields(0).Value().toString(), "3");
}

TEST(Connection, FindsTheDatabaseFileWithoutRegardToCase) {
    vqtest::TempFolder folder;
    vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("Ks_Stats"));
    Connection cn;
    cn.Open(EngineText(folder.path(), QStringLiteral("KS_STATS")));
    EXPECT_EQ(cn.State(), adStateOpen);
    // Creating a database whose name differs from an existing one just in case makes no second
    // file; the path of the existing Ks_Stats.db comes back.
    EXPECT_EQ(vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("ks_stats")),
              QDir(folder.path()).filePath(QStringLiteral("Ks_Stats.db")));
}

TEST(Connection, ServerSqliteAloneMeansTheDefaultDataFolder) {
    vqtest::TempFolder folder;
    // The variable belongs to the whole process, so it is removed right after Open, before the
    // expectation, to keep it from reaching other tests.
    qputenv("VQ_DATA_DIR", folder.path().toUtf8());
    vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("DEMO"));
    Connection cn;
    cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=sqlite;Database=DEMO;UId=DEMO;Pwd=DEMO;"));
    qunsetenv("VQ_DATA_DIR");
    EXPECT_EQ(cn.State(), adStateOpen);
}

TEST(Connection, OtherServersGoToTheSqlServerDriverAndFailAsALostConnection) {
    // Without the driver, Open would fail for another reason and the native number checked below
    // would mean nothing, so the test is skipped.
    if (!vb::odbc::DriverInstalled(QStringLiteral("FreeTDS"))) GTEST_SKIP() << "FreeTDS is not installed";
    Connection cn;
    // Nothing listens on port 1 of this machine: the driver is refused at once.
    EXPECT_EQ(ErrorOf([&] { cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=127.0.0.1,1;Database=X;")); }),
              errnum::ProviderFailure);
    ASSERT_GE(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 11);
    EXPECT_EQ(cn.State(), adStateClosed);
}

// Switching databases changes the file behind the same connection. The new database has no
// MA_CUENTAS, which proves that statements go to the new file. A switch that fails, with 911,
// leaves the current database in place.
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
    // Starting from 99, a value that no statement here yields, shows that Execute really writes
    // the count.
    long n = 99;
    cn.Execute(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = 'x' WHERE Cuenta = '4'"), &n);
    EXPECT_EQ(n, 3);
    cn.Execute(QStringLiteral("DELETE MV_ASIENTOS WHERE Cuenta = '11'"), &n);
    EXPECT_EQ(n, 2);
    // An UPDATE that matches no row reports 0, which differs from the -1 given below for a
    // statement that returns rows.
    cn.Execute(QStringLiteral("UPDATE MV_ASIENTOS SET Detalle = 'x' WHERE Cuenta = 'none'"), &n);
    EXPECT_EQ(n, 0);
    auto rs = cn.Execute(QStringLiteral("SELECT * FROM MA_CUENTAS"), &n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(rs->State(), adStateOpen);
    // A statement that returns no rows still hands back a recordset object, but a closed one; its
    // state has to be checked before it is read.
    auto none = cn.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('9')"), &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(none->State(), adStateClosed);
}

TEST_P(BackendTest, TransactionsSpanSeveralExecuteCalls) {
    // BEGIN TRANSACTION and the INSERT travel in one text, separated by bare carriage returns, and
    // the transaction stays open after Execute returns, so a later call can end it.
    cn.Execute(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO MA_CUENTAS (CODIGO) VALUES ('5')\r"));
    cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '5'")), QStringList{"0"});

    cn.Execute(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO MA_CUENTAS (CODIGO) VALUES ('5')\r"));
    cn.Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '5'")), QStringList{"1"});

    // BeginTrans returns the nesting level, 1 for the outermost transaction. The rollback then
    // brings back the row that the DELETE removed, so the count is 1 again.
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute(QStringLiteral("DELETE FROM MA_CUENTAS WHERE CODIGO = '5'"));
    cn.RollbackTrans();
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '5'")), QStringList{"1"});
    // With no transaction open, CommitTrans fails with a number of its own, unlike the COMMIT sent
    // as text below.
    EXPECT_EQ(ErrorOf([&] { cn.CommitTrans(); }), -2147168242);

    // A COMMIT with nothing to commit is SQL Server's 3902, recorded in Errors.
    EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("COMMIT TRANSACTION")); }), errnum::ErrorsInCommand);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 3902);
}

TEST_P(BackendTest, ErrorsStayAfterASuccessfulStatementUntilCleared) {
    EXPECT_EQ(ErrorOf([&] { cn.Execute(QStringLiteral("SELECT NOHAY FROM MA_CUENTAS")); }),
              errnum::ErrorsInCommand);
    ASSERT_EQ(cn.Errors().Count(), 1);
    // A statement that succeeds does not empty the collection, so a filled Errors does not prove
    // that the latest statement failed.
    cn.Execute(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS"));
    ASSERT_EQ(cn.Errors().Count(), 1);
    const Error& e = cn.Errors().Item(0);
    EXPECT_EQ(e.NativeError, 207);
    EXPECT_EQ(e.Description, QStringLiteral("Invalid column name 'NOHAY'."));
    EXPECT_EQ(e.SQLState, QStringLiteral("42S22"));
    EXPECT_EQ(e.Source, QStringLiteral("Microsoft OLE DB Provider for SQL Server"));
    // Items count from 0, so with one error recorded, index 1 is already out of range.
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
    // names and types are filled in step, so the position of a name also finds its type. If the
    // name were absent, indexOf would give -1, which at() does not accept.
    EXPECT_EQ(types.at(names.indexOf(QStringLiteral("V_CUENTAS"))), QStringLiteral("VIEW"));
    EXPECT_EQ(types.at(names.indexOf(QStringLiteral("MA_CUENTAS"))), QStringLiteral("TABLE"));

    // The restrictions go by position: catalogue, schema, table, column. An empty Variant
    // restricts nothing. Case and trailing blanks are ignored, so 'prueba' finds PRUEBA and
    // 'ta_configuracion ' finds the table.
    const std::vector<vb::Variant> restrictions = {vb::Variant("prueba"), vb::Variant(),
                                                   vb::Variant("ta_configuracion "), vb::Variant()};
    auto cols = cn.OpenSchema(adSchemaColumns, restrictions);
    QStringList columns;
    while (!cols->Eof()) {
        columns << cols->Fields(QStringLiteral("COLUMN_NAME")).Value().toString();
        cols->MoveNext();
    }
    // The columns must come in the order of the table, not sorted by name.
    EXPECT_EQ(columns, (QStringList{"GRUPO", "CLAVE", "VALOR", "VALORAUX", "PoliticaNegocio"}));

    // Another catalogue has no columns here.
    auto other =
        cn.OpenSchema(adSchemaColumns, {vb::Variant("OTRA"), vb::Variant(), vb::Variant("TA_CONFIGURACION")});
    EXPECT_TRUE(other->Bof() && other->Eof());
}

// A handle opened afresh reports its data as unchanged whatever another program wrote: what was
// kept for reading a page from the end must not outlive the handle it was kept on.
TEST_F(EngineTest, ALastPageReadAgainAfterASwitchOfDatabaseSeesWhatAnotherProgramChanged) {
    vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("KS_WDJPRXZBMIQI"));
    Connection otro;
    otro.Open(text());
    otro.Execute(QStringLiteral("CREATE TABLE PG (ID int PRIMARY KEY, V int)"));
    for (int id = 1; id <= 22; ++id)
        otro.Execute(QStringLiteral("INSERT INTO PG (ID, V) VALUES (%1, %1)").arg(id));
    // Skips the first 20 rows by ID and takes the next 2: of 22 rows that leaves 21 and 22.
    const QString ultima = QStringLiteral(
        "SELECT * FROM (SELECT TOP 2 * FROM PG WHERE ID NOT IN (SELECT TOP 20 ID FROM PG ORDER BY ID) "
        "ORDER BY ID) AS Paginacion");
    // Going to the other database and back gives cn a fresh handle on PRUEBA.
    auto volver = [&] {
        cn.SetDefaultDatabase(QStringLiteral("KS_WDJPRXZBMIQI"));
        cn.SetDefaultDatabase(QStringLiteral("PRUEBA"));
    };
    volver();
    EXPECT_EQ(column(ultima), (QStringList{"21", "22"}));
    cn.SetDefaultDatabase(QStringLiteral("KS_WDJPRXZBMIQI"));
    // The row is deleted while cn is on the other database. The first 20 are then IDs 2 to 21, so
    // the page holds 22 alone; a result kept from the earlier handle would still give 21 and 22.
    otro.Execute(QStringLiteral("DELETE FROM PG WHERE ID = 1"));
    cn.SetDefaultDatabase(QStringLiteral("PRUEBA"));
    EXPECT_EQ(column(ultima), QStringList{"22"});
}
