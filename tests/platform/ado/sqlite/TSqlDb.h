#pragma once

#include "TSqlTranslator.h"

#include <QString>
#include <QStringList>
#include <ostream>
#include <sqlite3.h>

// Readable values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l) *os << " \"" << s.toStdString() << '"';
    *os << " }";
}

// An in-memory engine that speaks the suite's T-SQL through the translator, for tests.
class TSqlDb {
public:
    // dialect=false opens a bare connection (the loadable extension's tests register it themselves).
    explicit TSqlDb(bool dialect = true);
    ~TSqlDb();
    TSqlDb(const TSqlDb&) = delete;
    TSqlDb& operator=(const TSqlDb&) = delete;

    sqlite3* handle() const { return db_; }
    vb::sqlite::SchemaLookup schema() const;

    // Runs every statement of a T-SQL batch; the first failure throws std::runtime_error with the
    // engine's message or the translator's.
    void run(const QString& batch);
    // Rows of the last statement that returned any, each as "a|b|c" (NULL for null).
    QStringList rows(const QString& batch);
    QString value(const QString& batch);
    // The message of the failure the batch ends in ("" when it succeeds).
    QString error(const QString& batch);
    // Column names of a SELECT.
    QStringList columns(const QString& select);
    // What the engine runs for one statement.
    QString sqliteText(const QString& statement) const;
    // Key of the last exec sp1_getCfg.
    QString lastCfgKey;

    // Plain SQLite (no translation).
    QStringList raw(const QString& sql) const;
    QString rawError(const QString& sql) const;

private:
    QStringList runSql(const QString& sql, QStringList* names = nullptr) const;
    QStringList runTranslated(const vb::sqlite::Translated& t, QStringList* names);

    sqlite3* db_ = nullptr;
    vb::sqlite::IdentityValues identity_;
};
