/*
 * Builds SQL text for changing and re-reading a table row, and judges whether a SELECT's rows can
 * be changed that way at all. Names go through the caller's quoter, and values stay out of the
 * text as parameters.
 */
#include "RowChangeSql.h"

#include <QRegularExpression>

namespace vb::sqlite {

// The question marks follow the order of `columns`, so the values must be bound in that order.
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

// Gives one expression per field, in field order; NULL holds the place of a field that cannot be
// re-read, so positions still match.
QStringList RowFieldsSql(const QString& table, const std::vector<ado::ColumnInfo>& fields,
                         const NameQuoter& quote) {
    QStringList exprs;
    for (const ado::ColumnInfo& c : fields)
        exprs << (c.baseColumn.isEmpty() || c.baseTable.compare(table, Qt::CaseInsensitive) != 0
                      ? QStringLiteral("NULL")
                      : quote(c.baseColumn));
    return exprs;
}

namespace {

// The statement's text outside parentheses and quotes: what its own SELECT says, not a subquery's.
QString topLevel(const QString& text) {
    QString out;
    int depth = 0;
    QChar quote;
    for (QChar ch : text) {
        if (!quote.isNull()) {
            // A doubled quote closes and reopens at once, which leaves the result the same.
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"' || ch == u'[') {
            quote = ch == u'[' ? QChar(u']') : ch;
            out += u' ';
        } else if (ch == u'(') {
            // Keeps the outermost opening parenthesis, which the patterns for aggregates and
            // derived tables need: `SELECT COUNT(*) FROM T` becomes `SELECT COUNT( FROM T`.
            if (depth++ == 0) out += u'(';
        } else if (ch == u')') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            out += ch;
        }
    }
    return out;
}

}  // namespace

bool RowsStandForTableRows(const QString& select) {
    static const QRegularExpression several(
        QStringLiteral(R"re(\b(?:GROUP\s+BY|HAVING|DISTINCT|UNION|INTERSECT|EXCEPT|JOIN)\b|\bFROM\s*\(|)re"
                       R"re(\b(?:COUNT|SUM|MIN|MAX|AVG|TOTAL|GROUP_CONCAT|COUNT_BIG|STDEV|VAR)\s*\()re"),
        QRegularExpression::CaseInsensitiveOption);
    return !several.match(topLevel(select)).hasMatch();
}

}  // namespace vb::sqlite
