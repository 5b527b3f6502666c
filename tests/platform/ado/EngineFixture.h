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

// A fresh folder with the database PRUEBA holding the fixture, open in `cn`.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    QString text(const QString& name = QStringLiteral("PRUEBA")) const {
        return EngineText(folder.path(), name);
    }
    // First column of every row, as text ("NULL" for Null).
    QStringList column(const QString& sql, int index = 0);
    // Every row as "a|b|c".
    QStringList rows(const QString& sql);

    vqtest::TempFolder folder;
    vb::ado::Connection cn;
};

// A value as a test reads it: Null as "NULL", dates as ISO text, numbers and texts as CStr.
QString Show(const vb::Variant& v);

}  // namespace adotest
