#pragma once

#include "DemoDatabase.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QString>
#include <memory>
#include <vector>

namespace vqtest {

// The demo databases (`movimientos` journal lines) built in a new folder: the template a suite's
// tests copy.
std::unique_ptr<TempFolder> CarpetaDemo(qint64 movimientos = vq::demo::Options{}.movimientos);

// The small demo database, built once per test program.
class DemoDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static QString Folder();
    // Read-only raw handle on the main database (the dialect registered, for the collation).
    static sqlite3* Raw();
    static qint64 Scalar(const char* sql);
    static std::vector<QString> Column(const char* sql);

private:
    static std::unique_ptr<TempFolder> folder_;
    static sqlite3* raw_;
};

// A raw read-only connection with the suite's dialect; closed on destruction.
class RawDb {
public:
    explicit RawDb(const QString& file);
    ~RawDb();
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Hash of every row of every table, in rowid order, and of the schema.
QByteArray ContentHash(const QString& file);

}  // namespace vqtest
