#pragma once

#include "Connection.h"
#include "TempFolder.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace adotest {

// Connection text of the embedded engine for database `name` in `folder`.
QString EngineText(const QString& folder, const QString& name);

// The small fixture database, written in SQL Server's DDL and run through Execute.
const QStringList& FixtureSchema();
const QStringList& FixtureRows();

// A road to the database the backend-neutral tests run on.
struct Backend {
    const char* name;
    // Connection text of database `name` (a file of the embedded engine) in `folder`.
    QString (*text)(const QString& folder, const QString& name);
    // Why the road cannot be taken on this machine ("" when it can).
    QString (*missing)();
};
inline void PrintTo(const Backend* b, std::ostream* os) {
    *os << b->name;
}
const Backend& EmbeddedBackend();
// The SQLite ODBC driver with the engine's extension loaded: the ODBC backend on the same files.
const Backend& OdbcSqliteBackend();
// Connection text of the SQLite ODBC driver for the database file `file`.
QString OdbcSqliteText(const QString& file);

// A fresh folder with the database PRUEBA holding the fixture, open in `cn` (embedded engine).
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    virtual const Backend& backend() const { return EmbeddedBackend(); }
    QString text(const QString& name = QStringLiteral("PRUEBA")) const {
        return backend().text(folder.path(), name);
    }
    // First column of every row, as text ("NULL" for Null).
    QStringList column(const QString& sql, int index = 0);
    // Every row as "a|b|c".
    QStringList rows(const QString& sql);
    // Native error of the first entry of Errors after `sql` (0 when it succeeds).
    long native(const QString& sql);

    vqtest::TempFolder folder;
    vb::ado::Connection cn;
};

// The same fixture on each backend: tests written with TEST_P(BackendTest, ...) run on both.
class BackendTest : public EngineTest, public ::testing::WithParamInterface<const Backend*> {
protected:
    const Backend& backend() const override { return *GetParam(); }
};

// Test names of the backends ("Embedded", "OdbcSqlite").
std::string BackendName(const ::testing::TestParamInfo<const Backend*>& info);

// A statement and the native error it must end with (0: it succeeds).
struct NativeCase {
    const char* sql;
    long native;
};

// A value as a test reads it: Null as "NULL", dates as ISO text, numbers and texts as CStr.
QString Show(const vb::Variant& v);

}  // namespace adotest
