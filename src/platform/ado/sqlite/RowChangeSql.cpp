#include "RowChangeSql.h"

namespace vb::sqlite {

QString InsertSql(const QString& table, const std::vector<ado::ColumnValue>& columns,
                  const NameQuoter& quote) {
    QString sql = QStringLiteral("INSERT INTO ") + quote(table);
    if (columns.empty()) return sql + QLatin1String(" DEFAULT VALUES");
    QStringList names, marks;
    for (const ado::ColumnValue& v : columns) {
        names << quote(v.column);
        marks << QStringLiteral("?");
    }
    return sql + QLatin1String(" (") + names.join(u',') + QLatin1String(") VALUES (") + marks.join(u',') +
           QLatin1Char(')');
}

QStringList RowFieldsSql(const QString& table, const std::vector<ado::ColumnInfo>& fields,
                         const NameQuoter& quote) {
    QStringList exprs;
    for (const ado::ColumnInfo& c : fields)
        exprs << (c.baseColumn.isEmpty() || c.baseTable.compare(table, Qt::CaseInsensitive) != 0
                      ? QStringLiteral("NULL")
                      : quote(c.baseColumn));
    return exprs;
}

}  // namespace vb::sqlite
