/*
 * Gives the shell tests a database they may change and a desktop that starts nothing. Set-up
 * copies the two demo files and opens the program's main object on the copy, while ScalarText and
 * ExecRaw reach the same file through separate SQLite handles, so what they see does not depend on
 * the program's classes.
 */
#include "ShellTesting.h"

#include "DB_Dll.h"
#include "TSqlTranslator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QFile>

namespace vqtest {

// The lambda keeps `this`, so the object must stay where it was built.
FakeLauncher::FakeLauncher(qint64 answer)
    : answer_(answer), scope_([this](const vb::LaunchRequest& request) {
          requests_.push_back(request);
          return answer_;
      }) {}

ScopedSearchPath::ScopedSearchPath(const QString& folder) : saved_(qgetenv("PATH")) {
    qputenv("PATH", folder.toLocal8Bit());
}

ScopedSearchPath::~ScopedSearchPath() {
    qputenv("PATH", saved_);
}

void CreateProgram(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void DemoShellTest::SetUp() {
    // Both files are needed: the statistics database is looked up beside the main one.
    for (const char* name : {"DEMO.db", "KS_WDJPRXZBMIQI.db"})
        ASSERT_TRUE(QFile::copy(QDir(Folder()).filePath(QString::fromLatin1(name)),
                                copy_.file(QString::fromLatin1(name))));
    DB_Dll& db = *DbPrincipal;
    db.gServidor = QStringLiteral("sqlite:") + copy_.path();
    db.gDBName = QStringLiteral("DEMO");
    db.gUsuario = QStringLiteral("DEMO");
    db.gUserPassWord = QStringLiteral("DEMO");
    db.gEsAdmin = true;
    db.OpenServerADODB(false, 3, {}, false, false);
    ASSERT_TRUE(db.gOpenFlag);
}

void DemoShellTest::TearDown() {
    DbPrincipal.Release();
}

QString DemoShellTest::ScalarText(const QString& sql) const {
    RawDb db(copy_.file(QStringLiteral("DEMO.db")));
    sqlite3_stmt* stmt = nullptr;
    // A failed prepare leaves the statement null, which the test below tolerates.
    EXPECT_EQ(sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK)
        << sql.toStdString();
    QString value;
    // No row and NULL both give an empty text.
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
}

void DemoShellTest::ExecRaw(const QString& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(copy_.file(QStringLiteral("DEMO.db")).toUtf8().constData(), &db), SQLITE_OK);
    // A plain handle lacks the SQL Server functions until they are registered on it.
    vb::sqlite::RegisterSqlServerDialect(db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // Accepts null, the case when nothing failed.
    sqlite3_free(error);
    sqlite3_close(db);
}

}  // namespace vqtest
