#pragma once

#include "AdoConstants.h"
#include "Errors.h"
#include "Recordset.h"
#include "Variant.h"

#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

namespace vb::ado {

struct ConnectionCore;

// ADO's Connection. The connection text reads back exactly as it was given.
// Provider=SQLOLEDB with Server=sqlite or Server=sqlite:FOLDER opens the embedded engine.
class Connection : public VbObject {
public:
    Connection();
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString TypeName() const override { return QStringLiteral("Connection"); }

    // Error 3705 when already open. A failed open raises the provider's first error,
    // with every entry in Errors.
    void Open(const QString& connectionString = {}, const QString& user = {}, const QString& password = {},
              long options = -1);
    void Close();  // error 3704 when closed
    long State() const;

    QString ConnectionString() const { return connectionString_; }
    void SetConnectionString(const QString& text);  // error 3705 when open
    QString Provider() const;

    // Runs a statement or a batch (statements separated by line breaks). Statements that fail
    // are recorded in Errors and the batch goes on; then the first error is raised.
    std::shared_ptr<Recordset> Execute(const QString& commandText, long* recordsAffected = nullptr,
                                       long options = -1);

    long BeginTrans();  // the new nesting level
    void CommitTrans();
    void RollbackTrans();

    long ConnectionTimeout() const { return connectionTimeout_; }
    void SetConnectionTimeout(long seconds);  // error 3705 when open
    long CommandTimeout() const { return commandTimeout_; }
    void SetCommandTimeout(long seconds);
    long CursorLocation() const { return cursorLocation_; }
    void SetCursorLocation(long location);
    QString DefaultDatabase() const;
    void SetDefaultDatabase(const QString& name);  // switches database on the same server
    long IsolationLevel() const { return isolationLevel_; }
    void SetIsolationLevel(long level);

    ado::Errors& Errors();

    // adSchemaTables (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE) and
    // adSchemaColumns (..., COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE, ...); restrictions
    // are [catalog, schema, table(, column|type)], Empty meaning none.
    std::shared_ptr<Recordset> OpenSchema(long schema, const std::vector<Variant>& restrictions = {});

private:
    friend class Recordset;
    friend class FaultSeam;
    friend sqlite3* NativeSqliteHandle(Connection& connection);
    std::shared_ptr<ConnectionCore> core_;
    QString connectionString_;
    long connectionTimeout_ = 15;
    long commandTimeout_ = 30;
    long cursorLocation_ = adUseServer;
    long isolationLevel_ = adXactReadCommitted;
};

// The sqlite3 handle of an open embedded-engine connection (bulk loading); nullptr otherwise.
sqlite3* NativeSqliteHandle(Connection& connection);

}  // namespace vb::ado
