#pragma once

#include "SqlServerTypes.h"
#include "Variant.h"

#include <sql.h>

#include <QString>
#include <optional>

namespace vb::odbc {

// The type a driver reports for a column, written as SQL Server declares it ("decimal(14,2)",
// "money", "nvarchar(max)"), so the embedded engine's reading of declarations gives ADO's codes.
QString DeclaredFromSql(SQLSMALLINT sqlType, const QString& typeName, SQLULEN size, SQLSMALLINT digits);

bool IsBinary(SQLSMALLINT sqlType);
bool IsLong(long adoType);  // text, ntext, image: SQL Server cannot compare them

// How SQLite stored a computed column's values, from the type name its driver gives the column.
enum class Storage { Integer, Float, Text, Blob };
Storage StorageOf(const QString& typeName);

// A value the driver gave as text (ODBC's canonical forms: "2024-03-01 18:30:00.000", "12.5")
// as a column of `type` holds it.
Variant ReadValue(const QString& text, const sqlite::DeclaredType& type, Storage storage);
// The type of a computed column from its first value, as the embedded engine reports it.
sqlite::DeclaredType ComputedType(const std::optional<QString>& first, Storage storage);

// A field's value converted for a column of `adoType`, as VB converts (regional settings).
// Raises VbError when it does not convert.
Variant ToColumnType(const Variant& v, long adoType);
// A currency amount as exact decimal text ("-12.3400").
QString CurrencyText(Currency c);
// The SQL type a NULL parameter is sent as for a column of `adoType`.
SQLSMALLINT NullType(long adoType);

}  // namespace vb::odbc
