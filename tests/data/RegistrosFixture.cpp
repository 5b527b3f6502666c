/*
 * Gives each test a private copy of a demo SQLite database and opens DbPrincipal on it. The
 * template is built once per suite and only copied afterwards, so changes made by one test don't
 * reach the next. Filas and Cuenta read the copy through a connection of their own, apart from the
 * one under test.
 */
#include "RegistrosFixture.h"

#include "DB_Dll.h"
#include "DemoDatabase.h"
#include "DemoFixture.h"
#include "SessionValues.h"
#include "TSqlTranslator.h"

#include <sqlite3.h>
#include <QFile>

namespace vqtest {

std::unique_ptr<TempFolder> BaseDemoEscritura::plantilla_;

void BaseDemoEscritura::SetUpTestSuite() {
    plantilla_ = CarpetaDemo(200);
}

void BaseDemoEscritura::TearDownTestSuite() {
    plantilla_.reset();
}

void BaseDemoEscritura::SetUp() {
    // If the copy fails, the assertion leaves SetUp and the test body is skipped, but TearDown
    // still runs.
    ASSERT_TRUE(
        QFile::copy(plantilla_->file(QStringLiteral("DEMO.db")), carpeta.file(QStringLiteral("DEMO.db"))));
    UsuarioActual = QStringLiteral("ADMIN");
    ParametroAdicional.clear();
    DbPrincipal->gServidor = QStringLiteral("sqlite:") + carpeta.path();
    DbPrincipal->gDBName = QStringLiteral("DEMO");
    DbPrincipal->gEsAdmin = true;
    DbPrincipal->gOpenFlag = true;
    DbPrincipal->gConnString = vq::demo::TextoDeConexion(carpeta.path(), QStringLiteral("DEMO"));
    // Comes last because it needs the connection string set just above.
    DbPrincipal->Cnn().Open(DbPrincipal->gConnString);
}

void BaseDemoEscritura::TearDown() {
    // Runs while carpeta still exists, since fixture members are destroyed only after TearDown.
    LiberarBasesDeDatos();
    UsuarioActual.clear();
    ParametroAdicional.clear();
}

std::vector<QStringList> BaseDemoEscritura::Filas(const QString& sql) const {
    sqlite3* db = nullptr;
    // Read-only and separate, so it sees just what the tested code has committed.
    sqlite3_open_v2(carpeta.file(QStringLiteral("DEMO.db")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    // SQLite keeps added functions per connection, so this handle needs its own registration
    // before preparing a query.
    vb::sqlite::RegisterSqlServerDialect(db);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK)
        << sql.toStdString() << ": " << sqlite3_errmsg(db);
    std::vector<QStringList> filas;
    // After a failed prepare stmt is null: the loop is skipped and the result is empty.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList fila;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* texto = sqlite3_column_text(stmt, i);
            fila << (texto ? QString::fromUtf8(reinterpret_cast<const char*>(texto))
                           : QStringLiteral("<NULL>"));
        }
        filas.push_back(fila);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return filas;
}

qint64 BaseDemoEscritura::Cuenta(const QString& tabla) const {
    const auto filas = Filas(QStringLiteral("SELECT COUNT(*) FROM ") + tabla);
    // COUNT(*) yields a row even for an empty table, so -1 means the query itself failed.
    return filas.empty() ? -1 : filas.front().front().toLongLong();
}

}  // namespace vqtest
