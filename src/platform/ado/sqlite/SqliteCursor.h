#pragma once

#include "Backend.h"
#include "SqlServerTypes.h"
#include "SqliteHandle.h"
#include "StatementPool.h"
#include "TSqlTranslator.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vb::sqlite {

// Reports an engine failure of a statement as the provider's errors (throws BackendFailure).
using FailureReporter = std::function<void(sqlite3* db, int code, const QString& statement)>;

class SqliteCursor;
class KeyPagingCache;

struct CursorShape {
    bool hasRowId = false;
    QStringList columnTypes;
    std::vector<int> deferredOf;
    std::vector<ado::ColumnInfo> columns;
    std::vector<DeclaredType> types;
    QString baseTable;
};

// The result sets still being read on one connection. Before the connection changes data it
// has them read their remaining rows, so a recordset keeps the rows it was opened on (as a
// client cursor does) and a rollback cannot abort it.
struct CursorRegistry {
    std::vector<SqliteCursor*> live;
    void detachAll();
};

// A result set read lazily from a prepared statement. The statement has been stepped once
// when the cursor is made, so a computed column whose type the statement does not tell takes it
// from the first row.
class SqliteCursor : public ado::BackendCursor {
public:
    // `firstStep` is the result of that first step (SQLITE_ROW or SQLITE_DONE). When
    // `rowIdColumn` is 0, column 0 holds the row identity and is not a field. `columnTypes`: the
    // declared type the statement gives each computed column ("" where it could not be told).
    // `deferred`: the columns the statement returns stored, whose conversion the cursor applies.
    SqliteCursor(DbHandle db, Statement stmt, int firstStep, QString engineSql, QString statement,
                 bool hasRowId, FailureReporter report, std::shared_ptr<CursorRegistry> registry,
                 const QStringList& columnTypes = {}, const std::vector<Translated::Deferred>& deferred = {},
                 std::shared_ptr<const CursorShape> shape = {});
    ~SqliteCursor() override;
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    const std::vector<ado::ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<Variant>& values, std::optional<std::int64_t>* rowId) override;
    bool fetchText(QString& text, std::vector<qsizetype>& ends) override;
    bool fetchRaw(std::vector<ado::RawValue>& row) override;
    long count() override;
    void rewind() override;
    QString baseTable() const override { return baseTable_; }
    // The connection's kept counts and keys, which count() reads and fills.
    void countWith(std::shared_ptr<KeyPagingCache> cache) { keyPaging_ = std::move(cache); }
    // When the cursor is done, its statement (prepared from `sql`) goes back to `pool`, with what
    // the cursor learnt of its columns (`shape` for the next cursor on it).
    void returnTo(const std::shared_ptr<StatementPool>& pool, QByteArray sql) {
        pool_ = pool;
        poolSql_ = std::move(sql);
        poolGeneration_ = pool->generation();
    }

    // Reads the remaining rows into memory and lets go of the statement.
    void detach();

    // Whether a conversion the cursor applies fails on the first row, as the statement would have
    // failed there: then the connection's last error is that failure.
    bool firstRowFails();

private:
    struct Buffered {
        std::vector<Variant> values;
        std::optional<std::int64_t> rowId;
    };
    bool step(std::vector<Variant>& values, std::optional<std::int64_t>* rowId);
    bool advance();  // makes the next row current; false at the end
    // Converts the current row's deferred columns; the failing one's index, or -1.
    int convertRow();
    // Runs the failing conversion in the engine, for its error; the step's result code.
    int engineConversion(std::size_t k);
    ConvertedCell converted(std::size_t k) const { return ConvertedCell{&converted_[k]}; }

    struct DeferredColumn {
        int column;  // of the statement
        Translated::Deferred spec;
        dialect::Conversion convert;
    };

    DbHandle db_;
    Statement stmt_;
    QString engineSql_;  // the statement SQLite runs, for counting
    QString statement_;  // the T-SQL text, for error reports
    FailureReporter report_;
    std::vector<ado::ColumnInfo> columns_;
    std::vector<DeclaredType> types_;
    int offset_ = 0;  // 1 when column 0 is the row identity
    QStringList columnTypes_;
    // The regional decimal separator amounts are written with, read once for the cursor.
    QChar separator_;
    std::u16string cells_;  // the row being written by fetchText
    bool pending_ = false;
    bool done_ = false;
    QString baseTable_;
    std::shared_ptr<CursorRegistry> registry_;
    long delivered_ = 0;  // rows handed out since the statement (re)started
    bool detached_ = false;
    std::vector<Buffered> buffer_;
    std::size_t next_ = 0;
    long total_ = 0;  // rows of the whole result once detached
    std::optional<ado::BackendFailure> failure_;
    std::vector<DeferredColumn> deferred_;
    std::vector<int> deferredOf_;                // per field: its index in deferred_, -1 when read as stored
    std::vector<dialect::Converted> converted_;  // of the current row, per deferred column
    Statement failedConversion_;  // the engine's run of a failing conversion, holding its error
    std::shared_ptr<KeyPagingCache> keyPaging_;
    std::weak_ptr<StatementPool> pool_;
    std::shared_ptr<const CursorShape> shape_;
    bool firstRowTyped_ = false;  // a column typed by the first row's value: no shape to keep
    QByteArray poolSql_;
    std::uint64_t poolGeneration_ = 0;
};

// A result already in memory (schema rowsets, result sets of a batch that went on running, a
// driver's result read whole as a client cursor reads it). `baseTable` is the one table its rows
// can be changed in ("" when none).
class MemoryCursor : public ado::BackendCursor {
public:
    MemoryCursor(std::vector<ado::ColumnInfo> columns, std::vector<std::vector<Variant>> rows,
                 QString baseTable = {})
        : columns_(std::move(columns)), rows_(std::move(rows)), baseTable_(std::move(baseTable)) {}

    const std::vector<ado::ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<Variant>& values, std::optional<std::int64_t>* rowId) override {
        if (next_ >= rows_.size()) return false;
        values = rows_[next_++];
        if (rowId) rowId->reset();
        return true;
    }
    long count() override { return long(rows_.size()); }
    void rewind() override { next_ = 0; }
    QString baseTable() const override { return baseTable_; }

    // Reads the rest of `cursor` into memory.
    static std::unique_ptr<MemoryCursor> Drain(ado::BackendCursor& cursor);

private:
    std::vector<ado::ColumnInfo> columns_;
    std::vector<std::vector<Variant>> rows_;
    QString baseTable_;
    std::size_t next_ = 0;
};

}  // namespace vb::sqlite
