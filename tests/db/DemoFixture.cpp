/*
 * Builds the demo databases in a temporary folder and gives tests direct SQLite access to the main
 * one. Folder and handle are static, created once per suite and shared by its tests, and the
 * handle is read-only so that no test can alter what the next one reads through it. ContentHash
 * reduces a database to a digest of its schema and rows.
 */
#include "DemoFixture.h"

#include "TSqlTranslator.h"

#include <QCryptographicHash>

namespace vqtest {

// The caller owns the folder and has to keep it for as long as a database in it is open.
std::unique_ptr<TempFolder> CarpetaDemo(qint64 movimientos) {
    auto carpeta = std::make_unique<TempFolder>();
    vq::demo::Options opciones;
    opciones.folder = carpeta->path();
    opciones.movimientos = movimientos;
    vq::demo::BuildDemoDatabases(opciones);
    return carpeta;
}

std::unique_ptr<TempFolder> DemoDatabaseTest::folder_;
sqlite3* DemoDatabaseTest::raw_ = nullptr;

void DemoDatabaseTest::SetUpTestSuite() {
    folder_ = CarpetaDemo();
    const QByteArray path = folder_->file(QStringLiteral("DEMO.db")).toUtf8();
    ASSERT_EQ(sqlite3_open_v2(path.constData(), &raw_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Needed before any query that uses the SQL Server collation or functions.
    vb::sqlite::RegisterSqlServerDialect(raw_);
}

void DemoDatabaseTest::TearDownTestSuite() {
    // The handle closes before the folder goes, since Windows does not delete open files. Derived
    // suites must release their own connections first.
    sqlite3_close(raw_);
    raw_ = nullptr;
    folder_.reset();
}

QString DemoDatabaseTest::Folder() {
    return folder_->path();
}
sqlite3* DemoDatabaseTest::Raw() {
    return raw_;
}

qint64 DemoDatabaseTest::Scalar(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw_, sql, -1, &stmt, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(raw_);
    // Stays -1 when there is no row, so an empty result differs from a count of 0.
    qint64 value = -1;
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

std::vector<QString> DemoDatabaseTest::Column(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw_, sql, -1, &stmt, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(raw_);
    std::vector<QString> values;
    // Reads the first column only; a NULL becomes a null QString.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        values.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return values;
}

RawDb::RawDb(const QString& file) {
    sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    vb::sqlite::RegisterSqlServerDialect(db_);
}

RawDb::~RawDb() {
    sqlite3_close(db_);
}

QByteArray ContentHash(const QString& file) {
    RawDb db(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT type, name, sql FROM sqlite_master ORDER BY name", -1, &tables,
                       nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const QByteArray type = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        const QByteArray name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 1));
        hash.addData(name);
        // Automatic indexes have no SQL text.
        if (const unsigned char* sql = sqlite3_column_text(tables, 2))
            hash.addData(reinterpret_cast<const char*>(sql));
        // Views and indexes count by definition alone.
        if (type != "table" || name.startsWith("sqlite_")) continue;
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db.get(), "SELECT * FROM [" + name + "] ORDER BY rowid", -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                // The type goes in before the value, so integer 1 ("11|") differs from text '1'
                // ("31|"). It is read first because sqlite3_column_text may convert the value.
                const int type = sqlite3_column_type(rows, c);
                hash.addData(QByteArray::number(type));
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)),
                                            sqlite3_column_bytes(rows, c)));
                hash.addData("|");
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    return hash.result().toHex();
}

}  // namespace vqtest
