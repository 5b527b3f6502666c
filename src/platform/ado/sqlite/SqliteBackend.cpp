/*
 * Turns a server text and a database name into a SQLite file and a connection on it. Opening
 * resolves the folder, searches it for the file and hands both to a SqliteConnection, which keeps
 * the folder for later changes of database. Creation uses the same search, so a name already
 * present in any case is reused. A failed search gives an empty path, and its callers decide what
 * that means.
 */
#include "SqliteBackend.h"

#include "App.h"
#include "SqlServerErrors.h"
#include "SqliteConnection.h"
#include "SqliteHandle.h"

#include <QDir>
#include <QFileInfo>

namespace vb::sqlite {

namespace {

QString applicationFolder() {
    return App().Path;
}

// A database name names a file of the folder, never a path.
bool plainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
}

}  // namespace

QString DataFolder(const QString& server) {
    const QString s = server.trimmed();
    // Seven is the length of "sqlite:": "sqlite:shop" gives "shop", while "sqlite" or "sqlite:"
    // leaves nothing and takes the default folder.
    const QString folder = s.size() > 7 ? s.mid(7).trimmed() : QString();
    if (folder.isEmpty()) {
        const QString env = qEnvironmentVariable("VQ_DATA_DIR");
        return env.isEmpty() ? applicationFolder() + QStringLiteral("/data") : env;
    }
    QString f = folder;
    f.replace(u'\\', u'/');
    // With the application in /opt/app, "..\shop" has become "../shop" by now and gives /opt/shop.
    return QDir::isAbsolutePath(f) ? QDir::cleanPath(f) : QDir::cleanPath(applicationFolder() + u'/' + f);
}

QString FindDatabaseFile(const QString& folder, const QString& name) {
    const QString n = name.trimmed();
    if (!plainFileName(n)) return {};
    const QDir dir(folder);
    for (const QString& candidate : {n + QStringLiteral(".db"), n})
        if (QFileInfo(dir.filePath(candidate)).isFile()) return dir.filePath(candidate);
    // Windows finds names without regard to case.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    // The suffix is the outer loop, so for "shop" a SHOP.DB wins over a bare Shop, whatever order
    // the folder lists them in.
    for (const QString& candidate : {n + QStringLiteral(".db"), n})
        for (const QString& f : files)
            if (f.compare(candidate, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return {};
}

QString CreateDatabase(const QString& folder, const QString& name) {
    const QString existing = FindDatabaseFile(folder, name);
    if (!existing.isEmpty()) return existing;
    // The search returns an empty path for an unsuitable name as well as for a missing file, so
    // the name is tested before a path is built from it.
    if (!plainFileName(name.trimmed())) throw ado::BackendFailure{{CannotOpenDatabase(name)}};
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name.trimmed() + QStringLiteral(".db"));
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Adopted before the result is tested: SQLite usually hands back a handle even when opening
    // fails, and it must still be closed.
    DbHandle db = AdoptDb(raw);
    if (rc != SQLITE_OK)
        throw ado::BackendFailure{{ServerError(
            5123, QStringLiteral(
                      "CREATE FILE encountered operating system error while attempting to open or create "
                      "the physical file '%1'.")
                      .arg(path))}};
    // Creates the file on disk now, not at the first write.
    sqlite3_exec(raw,
                 "PRAGMA user_version = 0; CREATE TABLE IF NOT EXISTS __vq_probe(x); DROP TABLE __vq_probe;",
                 nullptr, nullptr, nullptr);
    return path;
}

std::unique_ptr<ado::BackendConnection> OpenBackend(const ado::OpenParams& params) {
    const QString folder = DataFolder(params.server);
    const QString database = params.database.trimmed();
    if (database.isEmpty()) {
        // The login's default database: "master" when the folder has one, else an empty one.
        const QString master = FindDatabaseFile(folder, QStringLiteral("master"));
        // Without a master file the path is empty, and the connection then opens an in-memory
        // database.
        return std::make_unique<SqliteConnection>(folder, QStringLiteral("master"), master);
    }
    const QString file = FindDatabaseFile(folder, database);
    if (file.isEmpty()) throw ado::BackendFailure{{CannotOpenDatabase(database)}};
    return std::make_unique<SqliteConnection>(folder, database, file);
}

}  // namespace vb::sqlite
