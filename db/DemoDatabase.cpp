#include "DemoDatabase.h"

#include "Connection.h"
#include "JournalWriter.h"
#include "MasterDataWriter.h"
#include "SchemaScript.h"
#include "SessionData.h"
#include "SqliteBackend.h"
#include "SqliteWriter.h"
#include "VbError.h"

#include <sqlite3.h>
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

namespace vq::demo {

QString TextoDeConexion(const QString& folder, const QString& database) {
    return QStringLiteral("Provider=SQLOLEDB;Server=sqlite:%1;Database=%2;UId=%2;Pwd=%2;")
        .arg(QDir(folder).absolutePath(), database);
}

namespace {

// Runs one schema statement through the engine, so the declared SQL Server types, the
// collation of text columns and the length checks are the engine's own.
void EjecutarEsquema(vb::ado::Connection& cn, const QStringList& sentencias, const QString& base) {
    for (const QString& sentencia : sentencias) {
        try {
            cn.Execute(sentencia);
        } catch (const vb::VbError& e) {
            throw DemoError(
                QStringLiteral("%1: el motor rechazó «%2»: %3").arg(base, sentencia, e.Description));
        }
    }
}

// Indexes only the embedded engine can hold: on an expression (a computed column's index, on a
// real server). An account's description is read with its code trimmed (LTRIM(RTRIM(CODIGO)) = ...),
// in the engine's comparison of texts: without this index every read of one scans the chart.
const char* const kIndicesDelMotor =
    "CREATE INDEX IX_MA_CUENTAS_CODIGO_RECORTADO ON MA_CUENTAS (ltrim(rtrim(CODIGO)) COLLATE VQ_CI_AS)";

// Creates `base` in `carpeta`, runs its schema, loads the rows through the raw handle in one
// transaction with the journal off, then builds the indexes (`propios`: SQLite's own statements).
template <typename Carga>
void Construir(const QString& carpeta, const QString& base, const QString& script, Carga carga,
               const char* propios = nullptr) {
    try {
        vb::sqlite::CreateDatabase(carpeta, base);
    } catch (const vb::ado::BackendFailure& f) {
        throw DemoError(f.errors.empty() ? base : f.errors.front().description);
    }
    const ScriptDeEsquema esquema = DividirScript(script);
    vb::ado::Connection cn;
    try {
        cn.Open(TextoDeConexion(carpeta, base));
    } catch (const vb::VbError& e) {
        throw DemoError(QStringLiteral("No se pudo abrir %1: %2").arg(base, e.Description));
    }
    cn.SetCommandTimeout(0);
    EjecutarEsquema(cn, esquema.objetos, base);

    sqlite3* db = vb::ado::NativeSqliteHandle(cn);
    if (!db) throw DemoError(QStringLiteral("%1 no es una base del motor embebido").arg(base));
    EjecutarSql(db,
                "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144;"
                "PRAGMA temp_store = MEMORY");
    EjecutarSql(db, "BEGIN");
    try {
        carga(db);
        EjecutarSql(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    EjecutarEsquema(cn, esquema.indices, base);
    if (propios) EjecutarSql(db, propios);
    EjecutarSql(db, "PRAGMA analysis_limit = 1000; ANALYZE");
    // A condition without an account (every account's lines in a date range, searched in their detail)
    // reads the date index: skipping through the account index account by account costs twice as much.
    EjecutarSql(
        db, "UPDATE sqlite_stat1 SET stat = stat || ' noskipscan' WHERE idx = 'IX_MV_ASIENTOS_CUENTA_FECHA'");
    cn.Close();
}

}  // namespace

void BuildDemoDatabases(const Options& options) {
    if (options.folder.trimmed().isEmpty()) throw DemoError(QStringLiteral("Falta la carpeta de destino"));
    if (options.movimientos < 2)
        throw DemoError(QStringLiteral("La cantidad de movimientos debe ser al menos 2 (se pidió %1)")
                            .arg(options.movimientos));
    const QString destino = QDir(options.folder).absolutePath();
    if (!QDir().mkpath(destino))
        throw DemoError(QStringLiteral("No se pudo crear la carpeta %1").arg(destino));

    // Built beside the destination and moved in at the end, so a failure leaves earlier copies intact.
    QTemporaryDir temporal(destino + QStringLiteral("/.demo-XXXXXX"));
    if (!temporal.isValid()) throw DemoError(QStringLiteral("No se pudo escribir en %1").arg(destino));

    const QString principal = QString::fromLatin1(kBaseDemo);
    const QString estadisticas = QString::fromLatin1(kBaseEstadisticas);
    Construir(
        temporal.path(), principal, EsquemaPrincipal(),
        [&](sqlite3* db) {
            Prng rng(options.seed);
            const MasterData data = GenerateMasterData(rng);
            EscribirMaestros(db, data, rng);
            EscribirSesion(db);
            EscribirAsientos(db, data, rng, options.movimientos);
        },
        kIndicesDelMotor);
    Construir(temporal.path(), estadisticas, EsquemaEstadisticas(),
              [](sqlite3* db) { EscribirEstadisticas(db); });

    for (const QString& base : {principal, estadisticas}) {
        const std::filesystem::path desde =
            (temporal.path() + u'/' + base + QStringLiteral(".db")).toStdString();
        const std::filesystem::path hasta = (destino + u'/' + base + QStringLiteral(".db")).toStdString();
        std::error_code error;
        std::filesystem::rename(desde, hasta, error);
        if (error) {
            throw DemoError(QStringLiteral("No se pudo mover %1 a %2: %3")
                                .arg(QString::fromStdString(desde.string()),
                                     QString::fromStdString(hasta.string()),
                                     QString::fromStdString(error.message())));
        }
    }
}

}  // namespace vq::demo
