#pragma once

#include "Backend.h"
#include "OdbcDiagnostics.h"
#include "OdbcHandle.h"
#include "OdbcText.h"
#include "SchemaCache.h"
#include "SqlServerTypes.h"
#include "TSqlTranslator.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace vb::odbc {

// One connection through the driver manager. SQL Server (and Oracle, Jet) get the text as the
// program wrote it, batches whole; a driver that reports SQLite gets the embedded engine's
// translation, statement by statement, so it can stand in for a server.
class OdbcConnection : public ado::BackendConnection {
public:
    explicit OdbcConnection(const OdbcTarget& target);  // connects; throws BackendFailure
    ~OdbcConnection() override;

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

    void* nativeHandle() override { return dbc_.get(); }

    bool speaksSqlite() const { return dialect_ == Dialect::Sqlite; }

private:
    enum class Dialect { SqlServer, Sqlite, Other };
    struct Run;
    struct Param {
        Variant value;
        long adoType = ado::adVarWChar;
    };
    struct Result {
        std::vector<ado::ColumnInfo> columns;
        std::vector<sqlite::DeclaredType> kinds;
        std::vector<std::vector<Variant>> rows;
    };

    enum class Catalog { Tables, Columns, PrimaryKeys };
    StmtHandle newStatement();
    SQLRETURN execDirect(SQLHSTMT st, const QString& sql);
    SQLRETURN catalog(SQLHSTMT st, Catalog which, const QString& tableName);
    // Runs one text; result sets and counts go to `state`. False when the driver failed it.
    bool runText(const QString& sql, const QString& statement, Run& state);
    void runTranslated(const sqlite::Translated& t, const QString& statement, Run& state);
    void transaction(sqlite::Translated::Kind kind, Run* state);
    Result readResult(SQLHSTMT st, const QStringList& columnTypes = {});
    void typeColumns(Result& result);
    // A statement with parameters; the number of rows it changed. Throws BackendFailure.
    long runParams(const QString& sql, const std::vector<Param>& params,
                   std::optional<QString>* scalar = nullptr);
    std::vector<std::vector<QString>> queryTexts(const QString& sql);
    // One value of the current row as text (binary values byte by byte); nullopt for NULL.
    std::optional<QString> columnText(SQLHSTMT st, SQLUSMALLINT column, bool binary = false);

    std::vector<ado::ProviderError> errorsOf(SQLSMALLINT kind, SQLHANDLE handle, const QString& statement);
    [[noreturn]] void fail(SQLSMALLINT kind, SQLHANDLE handle, const QString& statement);

    // Schema knowledge.
    void refreshSchema();
    sqlite::TableSchema readTable(const QString& plainName);
    std::vector<QString> readTableNames();
    QStringList keyColumns(const QString& table);
    QStringList catalogColumns(const QString& table);
    QString updatableTable(const QString& sql, std::vector<ado::ColumnInfo>& columns);
    QString quoteName(const QString& name) const;
    static QString aliasedDeclaration(const sqlite::TableSchema& t, const QString& typeName, SQLULEN size);
    QString whereRow(const QString& table, const std::vector<ado::ColumnInfo>& columns,
                     const ado::RowRef& row, std::vector<Param>& params);
    std::optional<QString> identityColumn(const QString& table);
    // After an INSERT that succeeded on the SQLite road: @@IDENTITY and SCOPE_IDENTITY() from its rows.
    void noteInsert(bool identityTable);

    OdbcTarget target_;
    DbcHandle dbc_;
    Dialect dialect_ = Dialect::Other;
    bool utf8_ = false;  // texts cross the driver manager as UTF-8 (narrow functions)
    QString source_;
    QString database_;
    int level_ = 0;
    sqlite::IdentityInsertTables identityInsert_;  // SQLite road
    sqlite::IdentityValues identity_;              // SQLite road
    int timeoutSeconds_ = 30;
    std::shared_ptr<sqlite3> errorDb_;  // answers the error mapping's questions on the SQLite road
    QString schemaVersion_;
    sqlite::SchemaCache schema_{[this](const QString& name) { return readTable(name); },
                                [this] { return readTableNames(); }};
    QHash<QString, QStringList> keys_;
    QHash<QString, QStringList> catalog_;
};

}  // namespace vb::odbc
