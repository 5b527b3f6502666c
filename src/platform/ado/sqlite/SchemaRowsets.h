#pragma once

#include "Backend.h"
#include "SqlServerTypes.h"

#include <QString>
#include <optional>
#include <vector>

namespace vb::sqlite {

// Restriction `i` of a schema rowset; false when there is none (Empty, Null or "").
bool SchemaRestriction(const std::vector<Variant>& restrictions, std::size_t i, QString* value);

// adSchemaTables: the columns and one row.
std::vector<ado::ColumnInfo> TablesRowsetColumns();
std::vector<Variant> TablesRowsetRow(const QString& catalog, const QString& owner, const QString& table,
                                     const QString& type);

// adSchemaColumns: the columns and one row; the type's code, length, precision and scale are
// given as ADO reports them for `type`.
std::vector<ado::ColumnInfo> ColumnsRowsetColumns();
std::vector<Variant> ColumnsRowsetRow(const QString& catalog, const QString& owner, const QString& table,
                                      const QString& column, int ordinal,
                                      const std::optional<QString>& defaultValue, bool nullable,
                                      const DeclaredType& type);

}  // namespace vb::sqlite
