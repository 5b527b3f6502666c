#pragma once

#include "Backend.h"
#include "Dialect.h"
#include "Variant.h"

#include <sqlite3.h>
#include <QString>
#include <cmath>
#include <cstdint>
#include <optional>

namespace vb::sqlite {

// How values of a column are read and written.
enum class ValueKind {
    Text,
    FixedText,
    Long,
    Integer,
    BigInt,
    Bit,
    Money,
    Decimal,
    Double,
    Single,
    Date,
    Binary,
    Computed
};

// A declared SQL Server type ("varchar(30)", "money", "decimal(14,2)") as ADO reports it.
struct DeclaredType {
    ValueKind kind = ValueKind::Computed;
    long adoType = ado::adVarWChar;
    long definedSize = 0;
    int precision = 255;
    int scale = 255;
};

// Reads a declared type; an empty text gives a computed column.
DeclaredType ParseDeclaredType(const QString& declared);
DeclaredType ParseDeclaredType(const char* declared);

// Type of a computed column from the first value the engine returns for it.
DeclaredType ComputedType(sqlite3_stmt* stmt, int column);
// The same from what is known of that value: its storage class (SQLITE_INTEGER, SQLITE_FLOAT,
// SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL), the integer, whether a text is an ISO date, and the
// length of a text in characters or of a blob in bytes.
DeclaredType ComputedTypeOf(int storage, std::int64_t integer = 0, bool isoDate = false, long size = 0);

// A column of the statement's current row, read through its value: one call into the statement
// per cell instead of one per question asked of it (the connection has no mutex to take).
struct StmtCell {
    sqlite3_value* value;
    StmtCell(sqlite3_stmt* stmt, int column) : value(sqlite3_column_value(stmt, column)) {}
    int type() const { return sqlite3_value_type(value); }
    std::int64_t int64() const { return sqlite3_value_int64(value); }
    double real() const { return sqlite3_value_double(value); }
    const char* text() const { return reinterpret_cast<const char*>(sqlite3_value_text(value)); }
    int bytes() const { return sqlite3_value_bytes(value); }
    const void* blob() const { return sqlite3_value_blob(value); }
};

// A column's value as the reader converted it (a CONVERT of the select list left to the reader):
// read as SQLite would read the same value returned by the statement. Never of kind Input.
struct ConvertedCell {
    const dialect::Converted* value;
    int type() const;
    std::int64_t int64() const;
    double real() const;
    const char* text() const;
    int bytes() const;
    const void* blob() const { return text(); }
};

// The column's value in the current row, converted as its declared type says (char(n) and
// nchar(n) come back blank-padded to n, as SQL Server stores them).
template <class Cell>
Variant ReadValueOf(const Cell& cell, const DeclaredType& type);
inline Variant ReadValue(sqlite3_stmt* stmt, int column, const DeclaredType& type) {
    return ReadValueOf(StmtCell(stmt, column), type);
}

// A stored double as the decimal it stands for (15 significant digits), rounded to `scale` as
// SQL Server stores it (-1: not rounded).
Variant StoredDecimal(double v, int scale);
// A stored integer: Long when it fits, Decimal beyond.
Variant StoredInteger(std::int64_t v);

// Binds a value as the engine stores it for a column of `kind` (dates as ISO text).
// Returns false when the value cannot be stored in that kind (the message says why).
bool BindValue(sqlite3_stmt* stmt, int index, const Variant& value, ValueKind kind, QString* message);

// ISO text of the engine ("yyyy-MM-dd HH:mm:ss", milliseconds only when present).
QByteArray IsoText(const Variant& date);
// Parses the engine's ISO date text; nullopt when it is not one.
std::optional<double> ParseIsoDate(const char* text, int size);

}  // namespace vb::sqlite
