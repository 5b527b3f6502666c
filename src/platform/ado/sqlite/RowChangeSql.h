#pragma once

#include "Backend.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vb::sqlite {

// Quotes a table or column name for the engine the statement goes to.
using NameQuoter = std::function<QString(const QString& name)>;

// INSERT of one row into `table` with a parameter for each of `columns`; DEFAULT VALUES when
// there are none.
QString InsertSql(const QString& table, const std::vector<ado::ColumnValue>& columns,
                  const NameQuoter& quote);

// What re-reads a row of `table`: the column each field comes from, NULL for a field of another
// table or a computed one.
QStringList RowFieldsSql(const QString& table, const std::vector<ado::ColumnInfo>& fields,
                         const NameQuoter& quote);

// False when the SELECT's own rows (not a subquery's) stand for no one row of a table: grouped,
// aggregated, distinct, united, joined or read from a derived table. Changing such a row through a
// recordset would hit an arbitrary row of the table, or none.
bool RowsStandForTableRows(const QString& select);

}  // namespace vb::sqlite
