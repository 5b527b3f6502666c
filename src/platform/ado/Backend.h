#pragma once

// The interface a database engine implements for the ADO layer. Header-only: the engines
// (embedded SQLite, ODBC) include it without linking the ADO layer.

#include "AdoConstants.h"
#include "Variant.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vb::ado {

// One entry of Connection.Errors, as the provider reports it.
struct ProviderError {
    long number = 0;  // HRESULT as ADO reports it (errnum::ErrorsInCommand, ...)
    QString description;
    QString source;
    QString sqlState;
    long nativeError = 0;
};

// Thrown by a backend when the call itself fails. `errors` go to Connection.Errors in
// order; the first one is what the caller sees raised.
struct BackendFailure {
    std::vector<ProviderError> errors;
};

// What a result column reports through Field.
struct ColumnInfo {
    QString name;
    long type = adVarWChar;  // ADO type code
    long definedSize = 0;
    int precision = 255;
    int numericScale = 255;
    // Where the column comes from, for updatable recordsets ("" for computed columns).
    QString baseTable;
    QString baseColumn;
};

// A value as the engine holds it, for a reader that passes it on without making a Variant (the
// spreadsheet export): a number, a date as its serial, or UTF-8 text that stays valid until the
// next fetch (a fixed-length text without its padding). Anything else comes as its Variant.
struct RawValue {
    enum class Kind : std::uint8_t { Null, Number, Date, Text, Other };
    Kind kind = Kind::Null;
    double number = 0;  // Number; Date: days since 30/12/1899
    const char* text = nullptr;
    int size = 0;  // bytes of `text`
    Variant other;

    void set(Variant v) {
        if (v.isNull() || v.isEmpty()) {
            kind = Kind::Null;
        } else if (v.isDate()) {
            kind = Kind::Date;
            number = v.toOADate();
        } else if (v.isNumeric() && v.type() != Variant::Type::Boolean) {
            kind = Kind::Number;
            number = v.toDouble();
        } else {
            kind = Kind::Other;
            other = std::move(v);
        }
    }
};

// A result set being read row by row.
class BackendCursor {
public:
    virtual ~BackendCursor() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Reads the next row into `values` (one per column). `rowId` receives the row's identity
    // when the cursor was opened updatable. False at the end.
    virtual bool fetch(std::vector<Variant>& values, std::optional<std::int64_t>* rowId) = 0;
    // Reads the next row as display text, the way a bound grid shows it: each value's text (Null
    // as nothing) appended to `text` and its end pushed to `ends`. False at the end. Engines that
    // can skip the Variant of each value override it.
    virtual bool fetchText(QString& text, std::vector<qsizetype>& ends) {
        std::vector<Variant> values;
        if (!fetch(values, nullptr)) return false;
        AppendText(values, text, ends);
        return true;
    }
    // A row's values as display text: each value's text (Null and Empty as nothing) appended to
    // `text`, its end pushed to `ends`.
    static void AppendText(const std::vector<Variant>& values, QString& text, std::vector<qsizetype>& ends) {
        for (const Variant& v : values) {
            if (!v.isNull() && !v.isEmpty()) text += v.toString();
            ends.push_back(text.size());
        }
    }
    // Reads the next row as the engine holds its values (see RawValue). False at the end. Engines
    // that can hand out their texts without a Variant override it.
    virtual bool fetchRaw(std::vector<RawValue>& row) {
        std::vector<Variant> values;
        if (!fetch(values, nullptr)) return false;
        row.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) row[i].set(std::move(values[i]));
        return true;
    }
    // Exact number of rows of the whole result, without reading their values.
    virtual long count() = 0;
    // Goes back before the first row (the statement runs again).
    virtual void rewind() = 0;
    // The one table a single-table SELECT reads ("" when it is not updatable).
    virtual QString baseTable() const = 0;
};

// Outcome of running a statement or batch that did not fail as a whole.
struct ExecResult {
    long recordsAffected = -1;              // -1 when nothing was inserted, updated or deleted
    std::unique_ptr<BackendCursor> cursor;  // first result set, when a statement returned rows
    std::vector<ProviderError> errors;      // entries of statements that failed inside a batch
};

// A row to be changed, as the recordset knows it.
struct RowRef {
    std::optional<std::int64_t> rowId;
    std::vector<Variant> original;  // values as read, one per column
};

struct ColumnValue {
    QString column;
    Variant value;
};

// Parsed connection text handed to the engine.
struct OpenParams {
    QString provider;
    QString server;
    QString database;
    QString user;
    QString password;
    int connectTimeout = 15;
    // Every item of the connection text (key as written, value trimmed and unquoted), in order.
    std::vector<std::pair<QString, QString>> items;
};

// An open connection of one engine.
class BackendConnection {
public:
    virtual ~BackendConnection() = default;

    // Runs a statement or a batch. Statements of a batch that fail are recorded in
    // ExecResult::errors and the batch goes on. Throws BackendFailure when nothing ran.
    // `updatable`: the caller wants to change rows of the result (AddNew, Update, Delete).
    virtual ExecResult execute(const QString& sql, bool updatable) = 0;

    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollbackTrans() = 0;
    virtual int transactionLevel() const = 0;

    virtual QString database() const = 0;
    virtual void setDatabase(const QString& name) = 0;
    virtual void setCommandTimeout(int seconds) = 0;

    // Schema rowsets: adSchemaTables (20) and adSchemaColumns (4).
    virtual std::unique_ptr<BackendCursor> openSchema(long schema,
                                                      const std::vector<Variant>& restrictions) = 0;

    // Row changes of an updatable recordset; throw BackendFailure.
    virtual std::optional<std::int64_t> insertRow(const QString& table,
                                                  const std::vector<ColumnInfo>& columns,
                                                  const std::vector<ColumnValue>& values) = 0;
    virtual void updateRow(const QString& table, const std::vector<ColumnInfo>& columns, const RowRef& row,
                           const std::vector<ColumnValue>& values) = 0;
    virtual void deleteRow(const QString& table, const std::vector<ColumnInfo>& columns,
                           const RowRef& row) = 0;
    // Re-reads one row by its identity (after an insert, to get defaults and identities).
    virtual std::optional<std::vector<Variant>> readRow(const QString& table,
                                                        const std::vector<ColumnInfo>& columns,
                                                        std::int64_t rowId) = 0;

    // The engine's own handle (sqlite3*, SQLHDBC...), for bulk loading.
    virtual void* nativeHandle() = 0;
};

}  // namespace vb::ado
