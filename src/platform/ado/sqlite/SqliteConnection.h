#pragma once

#include "Backend.h"
#include "KeyPaging.h"
#include "LiteralTemplates.h"
#include "SchemaCache.h"
#include "SqlServerTypes.h"
#include "SqliteCursor.h"
#include "SqliteHandle.h"
#include "StatementPool.h"
#include "TSqlTranslator.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

namespace vb::sqlite {

// One connection of the embedded engine: a SQLite file speaking the suite's T-SQL.
class SqliteConnection : public ado::BackendConnection {
public:
    // `file` empty opens an in-memory database (a server's master database stand-in).
    SqliteConnection(QString folder, QString database, const QString& file);
    ~SqliteConnection() override;

    ado::ExecResult execute(const QString& sql, bool updatable) override;

    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    int transactionLevel() const override { return level_; }

    QString database() const override { return database_; }
    void setDatabase(const QString& name) override;
    void setCommandTimeout(int seconds) override { timeoutSeconds_ = seconds; }

    std::unique_ptr<ado::BackendCursor> openSchema(long schema,
                                                   const std::vector<Variant>& restrictions) override;

    std::optional<std::int64_t> insertRow(const QString& table, const std::vector<ado::ColumnInfo>& columns,
                                          const std::vector<ado::ColumnValue>& values) override;
    void updateRow(const QString& table, const std::vector<ado::ColumnInfo>& columns, const ado::RowRef& row,
                   const std::vector<ado::ColumnValue>& values) override;
    void deleteRow(const QString& table, const std::vector<ado::ColumnInfo>& columns,
                   const ado::RowRef& row) override;
    std::optional<std::vector<Variant>> readRow(const QString& table,
                                                const std::vector<ado::ColumnInfo>& columns,
                                                std::int64_t rowId) override;

    void* nativeHandle() override { return db_.get(); }

private:
    struct Run;

    void open(const QString& file);
    void run(const Translated& t, const QString& statement, Run& state, bool last);
    void runSql(const QString& sql, const QString& statement, Run& state, bool last);
    void transaction(Translated::Kind kind, Run* state);
    void record(Run& state, int code, const QString& statement);
    [[noreturn]] void fail(int code, const QString& statement);
    void syncLevel();
    // Row changes: a prepared statement, its values bound as their columns store them, and a
    // step that must finish it.
    Statement prepare(const QString& sql);
    void bindValues(sqlite3_stmt* st, const QString& table, const std::vector<ado::ColumnValue>& values);
    void stepChange(sqlite3_stmt* st, const QString& sql);

    // Declared types by table, refreshed when the schema changes.
    void refreshSchema();
    void forgetRolledBack();
    void forgetSchema();
    TableSchema readTable(const QString& plainName);
    std::vector<QString> readTableNames();
    ValueKind kindOf(const QString& table, const QString& column);

    void armTimeout();
    void disarmTimeout() { deadline_ = {}; }
    static int progress(void* self);
    // Waits for another program's lock, one lock time-out at a time.
    static int busy(void* self, int count);
    // A handle this object no longer serves keeps plain waiting and no callbacks into it.
    static void release(sqlite3* db);

    QString folder_;
    QString database_;
    DbHandle db_;
    std::shared_ptr<CursorRegistry> cursors_;
    int level_ = 0;
    IdentityInsertTables identityInsert_;
    IdentityValues identity_;
    // The counts the grid's paging reads pages from the end with, while the database is unchanged.
    std::shared_ptr<KeyPagingCache> keyPaging_ = std::make_shared<KeyPagingCache>();
    int timeoutSeconds_ = 30;
    std::chrono::steady_clock::time_point deadline_{};
    std::chrono::steady_clock::time_point lockWaitStart_{};
    std::chrono::steady_clock::time_point lockWaitOverUntil_{};  // a wait ran out: none until then
    int schemaVersion_ = -1;
    Statement schemaVersionQuery_;  // PRAGMA schema_version, asked before every batch
    // What a statement read again costs nothing to make again: its statements, its translation
    // (SELECTs, until the schema changes), its prepared statement (until the schema changes).
    // How many statements' batch splits and translations a connection keeps.
    static constexpr qsizetype kKeptStatements = 256;
    vb::KeptCache<QString, QStringList> batches_{kKeptStatements};  // a batch's statements
    vb::KeptCache<QString, Translated> translations_{kKeptStatements};
    LiteralTemplates literals_;  // the same for texts that differ only in their literals
    std::shared_ptr<StatementPool> pool_;
    SchemaCache schema_{[this](const QString& name) { return readTable(name); },
                        [this] { return readTableNames(); }};
};

}  // namespace vb::sqlite
