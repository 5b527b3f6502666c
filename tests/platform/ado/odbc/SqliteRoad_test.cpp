/*
 * Opens a SQLite database through an ODBC data source name and runs SQL Server's dialect on it.
 * The test writes its own odbc.ini in a temporary folder and points ODBCINI to it before opening,
 * since the text "DSN=VqPrueba;" names neither driver nor file. It then creates, fills and queries
 * a table with accented text. It is skipped when the SQLite3 driver is not installed.
 */
#include "Connection.h"
#include "OdbcBackend.h"
#include "SqliteBackend.h"
#include "TempFolder.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace vb::ado;

// A data source name that leads to SQLite gets the same treatment as a driver named in the text:
// the engine's translation, and texts with accents kept whole both ways.
TEST(OdbcSqliteRoad, ADataSourceNameLeadingToSqliteSpeaksTheSuitesSql) {
    if (!vb::odbc::DriverInstalled(QStringLiteral("SQLite3")))
        GTEST_SKIP() << "libsqliteodbc is not installed";
    vqtest::TempFolder folder;
    const QString file = vb::sqlite::CreateDatabase(folder.path(), QStringLiteral("PRUEBA"));
    QFile ini(folder.file(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section name must equal the DSN used in the open below. LoadExt names the extension
    // library for the driver to load.
    ini.write(QStringLiteral("[VqPrueba]\nDriver=SQLite3\nDatabase=%1\nLoadExt=%2\n")
                  .arg(file, QStringLiteral(VQ_SQLITE_EXT_PATH))
                  .toUtf8());
    // Closing writes out the buffered text, which has to be on disk before the driver manager
    // reads it.
    ini.close();
    const QByteArray previous = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.fileName().toUtf8());
    Connection cn;
    cn.Open(QStringLiteral("DSN=VqPrueba;"));
    cn.Execute(
        QStringLiteral("CREATE TABLE MA_CUENTAS (CODIGO varchar(15) NOT NULL PRIMARY KEY, "
                       "DESCRIPCION varchar(60) NULL)"));
    cn.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Ñandú y café')"));
    // TOP, "+" between texts, LEN and WITH(NOLOCK) are not SQLite's own, so the query runs only if
    // it is translated. The filter differs from the stored text in case and trailing blanks yet
    // must match, and LEN of "1" with two blanks added is 1.
    auto rs = cn.Execute(
        QStringLiteral("SELECT TOP 1 DESCRIPCION + '!' AS D, LEN(CODIGO + '  ') AS N FROM MA_CUENTAS "
                       "WITH(NOLOCK) WHERE DESCRIPCION = 'ÑANDÚ Y CAFÉ  '"));
    // Put back before the checks, because a failing ASSERT would return from the test with the
    // variable still changed.
    if (previous.isEmpty())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", previous);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("D")).Value().toString(), QStringLiteral("Ñandú y café!"));
    EXPECT_EQ(rs->Fields(QStringLiteral("N")).Value().toString(), QStringLiteral("1"));
}
