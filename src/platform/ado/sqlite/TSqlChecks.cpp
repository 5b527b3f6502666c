// Rules SQL Server checks before it runs a statement and SQLite does not: what the server
// rejects is rejected here too, with the server's number, so nothing passes here that fails there.

#include "TSqlInternal.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vb::sqlite::tsql {

namespace {

// The table a column path belongs to: its qualifier, else the first of the statement's tables
// that has the column ("" when none does).
QString OwnerOf(const QStringList& parts, const Scope& scope) {
    if (parts.size() > 1) return parts[parts.size() - 2];
    if (scope.schema && scope.schema->column)
        for (const QString& t : scope.tables)
            if (scope.schema->column(t, parts.last())) return t;
    return {};
}

bool IsAggregate(const Seq& seq, size_t i) {
    const Node& n = seq[i];
    if (!n.isName() || i + 1 >= seq.size() || !seq[i + 1].isParen()) return false;
    if (i + 2 < seq.size() && seq[i + 2].isWord("OVER")) return false;  // a window function
    return n.tok.is("COUNT") || n.tok.is("COUNT_BIG") || n.tok.is("SUM") || n.tok.is("AVG") ||
           n.tok.is("MIN") || n.tok.is("MAX");
}

bool HasAggregate(const Seq& seq, size_t b, size_t e) {
    for (size_t i = b; i < e; ++i) {
        if (IsAggregate(seq, i)) return true;
        if (seq[i].kind == Node::Kind::Case && HasAggregate(seq[i].kids, 0, seq[i].kids.size())) return true;
        if (seq[i].isParen() && !(seq[i].kids.size() > 0 && seq[i].kids[0].isWord("SELECT")) &&
            HasAggregate(seq[i].kids, 0, seq[i].kids.size()))
            return true;
    }
    return false;
}

[[noreturn]] void Keyword(const Node& n) {
    Fail(QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(n.tok.text.toUpper()), 156);
}

// A reserved word where a column or an alias belongs.
void CheckName(const Seq& seq, size_t i) {
    const Node& n = seq[i];
    if (n.kind != Node::Kind::Token || n.tok.type != TokenType::Word || !IsReserved(n.tok)) return;
    if (n.tok.is("NULL") || n.tok.is("CURRENT_TIMESTAMP") || n.tok.is("NOT") || n.tok.is("EXISTS")) return;
    if (i + 1 < seq.size() && seq[i + 1].isParen() && IsCallableReserved(n.tok)) return;
    Keyword(n);
}

QString Squeezed(const Seq& seq, size_t a, size_t b) {
    QString t = Emit(seq, a, b).toUpper();
    t.remove(u' ');
    return t;
}

// SELECT DISTINCT orders only by what it lists (145): an ordinal, a listed expression, its alias
// or its column. The list [from, to), the ORDER BY somewhere in [to, e).
void CheckDistinctOrder(const Seq& seq, size_t from, size_t to, size_t e) {
    size_t order = e;
    for (size_t i = to; i + 1 < e; ++i)
        if (seq[i].tok.reserved && seq[i].isWord("ORDER") && seq[i + 1].isWord("BY")) order = i;
    if (order == e) return;
    QStringList listed, names;
    for (auto [a, b] : SplitCommas(seq, from, to)) {
        if (b <= a || seq[b - 1].isOp("*")) return;
        if (b - a >= 3 && seq[a + 1].isOp("=") && seq[a].isName()) {
            names << PathParts(seq, a, a + 1).value(0).toUpper();
            a += 2;
        } else if (b - a >= 2 && seq[b - 2].isWord("AS")) {
            names
                << (seq[b - 1].isName() ? PathParts(seq, b - 1, b).value(0) : seq[b - 1].tok.text).toUpper();
            b -= 2;
        } else if (b - a >= 2 && seq[b - 1].isName() && PathEnd(seq, a) != b && PathEnd(seq, b - 1) == b &&
                   !seq[b - 2].isType(TokenType::Dot) && !seq[b - 2].isType(TokenType::Operator)) {
            names << PathParts(seq, b - 1, b).value(0).toUpper();
            b -= 1;
        }
        if (PathEnd(seq, a) == b) names << PathParts(seq, a, b).last().toUpper();
        listed << Squeezed(seq, a, b);
    }
    size_t end = order + 2;
    while (end < e && !seq[end].isWord("OPTION") && !seq[end].isWord("OFFSET") && !seq[end].isWord("FOR"))
        ++end;
    for (auto [a, b] : SplitCommas(seq, order + 2, end)) {
        if (b > a && (seq[b - 1].isWord("ASC") || seq[b - 1].isWord("DESC"))) --b;
        if (b <= a || (b - a == 1 && seq[a].isType(TokenType::Number))) continue;
        if (listed.contains(Squeezed(seq, a, b))) continue;
        if (PathEnd(seq, a) == b && names.contains(PathParts(seq, a, b).last().toUpper())) continue;
        Fail(QStringLiteral("ORDER BY items must appear in the select list if SELECT DISTINCT is specified."),
             145);
    }
}

// One item of a select list: its expression [a, b) and the name its column takes ("" when none).
struct ListItem {
    size_t a, b;
    QString name;
    bool alias = false;  // named by AS, "name =" or a trailing name
    bool star = false;
};

std::vector<ListItem> SelectItems(const Seq& seq, size_t from, size_t to) {
    std::vector<ListItem> items;
    for (auto [a, b] : SplitCommas(seq, from, to)) {
        ListItem it{a, b, {}};
        if (b <= a) continue;
        auto nameOf = [&](size_t k) {
            return seq[k].isName() ? PathParts(seq, k, k + 1).value(0) : seq[k].tok.text;
        };
        if (seq[b - 1].isOp("*")) {
            it.star = true;
        } else if (b - a >= 3 && seq[a + 1].isOp("=") && seq[a].isName()) {
            it = {a + 2, b, nameOf(a), true};
        } else if (b - a >= 2 && seq[b - 2].isWord("AS")) {
            it = {a, b - 2, nameOf(b - 1), true};
        } else if (b - a >= 2 && (seq[b - 1].isName() || seq[b - 1].isType(TokenType::String)) &&
                   PathEnd(seq, a) != b &&
                   (seq[b - 1].isType(TokenType::String) || PathEnd(seq, b - 1) == b) &&
                   !seq[b - 2].isType(TokenType::Dot) && !seq[b - 2].isType(TokenType::Operator) &&
                   !(seq[b - 1].isName() && IsReserved(seq[b - 1].tok))) {
            it = {a, b - 1, nameOf(b - 1), true};
        } else if (PathEnd(seq, a) == b) {
            it.name = PathParts(seq, a, b).last();
        }
        items.push_back(it);
    }
    return items;
}

// The columns the query `q` returns need names, each its own: the number (from 1) of the first
// without one, or the first name given twice. Nothing when it cannot be told (a star).
struct Naming {
    size_t unnamed = 0;
    QString repeated;
};

Naming ColumnNaming(const Seq& q) {
    if (q.empty() || !q[0].isWord("SELECT")) return {};
    const size_t from = SelectListStart(q, 0, q.size());
    size_t to = from;
    while (to < q.size() && !IsClause(q[to])) ++to;
    size_t n = 0;
    QSet<QString> seen;
    const std::vector<ListItem> items = SelectItems(q, from, to);
    for (const ListItem& it : items)
        if (it.star) return {};
    for (const ListItem& it : items) {
        ++n;
        if (it.name.isEmpty()) return {n, {}};
        if (seen.contains(it.name.toUpper())) return {0, it.name};
        seen.insert(it.name.toUpper());
    }
    return {};
}

void CheckDerivedNames(const Seq& q, const QString& source) {
    const Naming naming = ColumnNaming(q);
    if (naming.unnamed)
        Fail(QStringLiteral("No column name was specified for column %1 of '%2'.")
                 .arg(naming.unnamed)
                 .arg(source),
             8155);
    if (!naming.repeated.isEmpty())
        Fail(QStringLiteral("The column '%1' was specified multiple times for '%2'.")
                 .arg(naming.repeated, source),
             8156);
}

bool IsQuery(const Node& n) {
    return n.isParen() && !n.kids.empty() && (n.kids[0].isWord("SELECT") || n.kids[0].isWord("WITH"));
}

// End of the clause that starts at b: the next clause word of the SELECT [.., e).
size_t ClauseEnd(const Seq& seq, size_t b, size_t e) {
    while (b < e && !(seq[b].tok.reserved &&
                      (seq[b].isWord("HAVING") || seq[b].isWord("ORDER") || seq[b].isWord("UNION") ||
                       seq[b].isWord("EXCEPT") || seq[b].isWord("INTERSECT") || seq[b].isWord("OPTION") ||
                       seq[b].isWord("FOR") || seq[b].isWord("WHERE") ||
                       (seq[b].isWord("GROUP") && b + 1 < e && seq[b + 1].isWord("BY")))))
        ++b;
    return b;
}

// The columns the FROM clause of a SELECT offers ([to, e): past its select list), upper case;
// false when a source's columns cannot be told (a common table expression, a star in a derived table).
bool SourceColumns(const Seq& seq, size_t to, size_t e, const Scope& scope, QSet<QString>& out) {
    size_t k = to;
    while (k < e && !(seq[k].tok.reserved && seq[k].isWord("FROM"))) ++k;
    if (k == e) return true;
    if (!scope.schema || !scope.schema->tableExists || !scope.schema->columns) return false;
    const size_t end = ClauseEnd(seq, k + 1, e);
    bool source = true;  // the next node names a source
    for (++k; k < end; ++k) {
        const Node& n = seq[k];
        if (n.isType(TokenType::Comma) || n.isWord("JOIN") || n.isWord("APPLY")) {
            source = true;
            continue;
        }
        if (!source) continue;
        source = false;
        if (n.isParen()) {
            if (!IsQuery(n) || !n.kids[0].isWord("SELECT")) return false;
            const Seq& q = n.kids;
            size_t qto = SelectListStart(q, 0, q.size());
            while (qto < q.size() && !IsClause(q[qto])) ++qto;
            for (const ListItem& it : SelectItems(q, SelectListStart(q, 0, q.size()), qto)) {
                if (it.star) return false;
                out.insert(it.name.toUpper());
            }
            continue;
        }
        const size_t p = PathEnd(seq, k);
        if (p == k || (p < end && seq[p].isParen())) return false;
        const QString table = PathParts(seq, k, p).last();
        if (!scope.schema->tableExists(table)) return false;
        for (const QString& c : scope.schema->columns(table)) out.insert(c.toUpper());
        k = p - 1;
    }
    return true;
}

// Plain names [b, e) outside subqueries: `found` is called with each; true stops the walk.
template <typename F>
bool AnyName(const Seq& seq, size_t b, size_t e, const F& found, int depth = 0) {
    if (depth > kMaxDepth) return false;
    for (size_t i = b; i < e; ++i) {
        const Node& n = seq[i];
        if (n.isParen() || n.kind == Node::Kind::Case) {
            if (!IsQuery(n) && AnyName(n.kids, 0, n.kids.size(), found, depth + 1)) return true;
            continue;
        }
        const size_t p = PathEnd(seq, i);
        if (p == i) continue;
        if (p == i + 1 && !(p < seq.size() && seq[p].isParen()) &&
            !(i > 0 && seq[i - 1].isType(TokenType::Dot)) && found(seq[i]))
            return true;
        i = p - 1;
    }
    return false;
}

// A select-list alias is no column where the query filters rows, groups or filters groups (207), unless a
// source has a column of that name. [b, e): the clause; [to, end): the SELECT past its list.
void CheckAliasUse(const Seq& seq, size_t b, size_t e, const std::vector<ListItem>& items, size_t to,
                   size_t end, const Scope& scope) {
    QSet<QString> aliases;
    for (const ListItem& it : items)
        if (it.alias) aliases.insert(it.name.toUpper());
    if (aliases.isEmpty()) return;
    bool asked = false, known = false;
    QSet<QString> columns;
    AnyName(seq, b, e, [&](const Node& n) {
        const QString name = n.tok.text;
        if (!aliases.contains(name.toUpper())) return false;
        if (!asked) {
            asked = true;
            known = SourceColumns(seq, to, end, scope, columns);
        }
        if (!known || columns.contains(name.toUpper())) return false;
        // Nor is an outer query's column.
        if (scope.schema && scope.schema->column)
            for (const QString& t : scope.tables)
                if (scope.schema->column(t, name)) return false;
        Fail(QStringLiteral("Invalid column name '%1'.").arg(name), 207);
    });
}

// An expression's text for comparing with the GROUP BY's: upper case, without blanks or qualifiers.
QString Normalized(const Seq& seq, size_t a, size_t b) {
    static const QRegularExpression qualifier(QStringLiteral(R"re(\b[A-Z_][A-Z_0-9@#$]*\.)re"));
    return Squeezed(seq, a, b).remove(qualifier);
}

// The first column of [b, e) that a grouped query cannot show: outside aggregates and subqueries,
// neither grouped nor part of a grouped expression. Named as the server names it ("" when none).
QString UngroupedColumn(const Seq& seq, size_t b, size_t e, const QStringList& grouped,
                        const QStringList& groupedExpressions, const Scope& scope, int depth = 0) {
    if (depth > kMaxDepth || groupedExpressions.contains(Normalized(seq, b, e))) return {};
    for (size_t i = b; i < e; ++i) {
        const Node& n = seq[i];
        if (IsAggregate(seq, i) || n.isWord("OVER")) {
            ++i;  // its arguments, or the window's
            continue;
        }
        if (n.isParen() || n.kind == Node::Kind::Case) {
            if (IsQuery(n)) continue;
            for (const auto& [a, z] : SplitCommas(n.kids, 0, n.kids.size()))
                if (QString c = UngroupedColumn(n.kids, a, z, grouped, groupedExpressions, scope, depth + 1);
                    !c.isEmpty())
                    return c;
            continue;
        }
        const size_t p = PathEnd(seq, i);
        if (p == i) continue;
        const size_t at = i;
        i = p - 1;
        if ((p < seq.size() && seq[p].isParen()) || (at > 0 && seq[at - 1].isType(TokenType::Dot))) continue;
        const QStringList parts = PathParts(seq, at, p);
        if (grouped.contains(parts.last().toUpper())) continue;
        const QString table = OwnerOf(parts, scope);
        if (!table.isEmpty()) return table + u'.' + parts.last();  // a name no table has is no column here
    }
    return {};
}

// One SELECT [s, e) of a statement or subquery.
void CheckSelect(const Seq& seq, size_t s, size_t e, const Scope& scope) {
    const size_t from = SelectListStart(seq, s, e);
    size_t to = from;
    while (to < e && !IsClause(seq[to])) ++to;
    size_t group = e;
    for (size_t i = to; i + 1 < e; ++i)
        if (seq[i].tok.reserved && seq[i].isWord("GROUP") && seq[i + 1].isWord("BY")) group = i;
    size_t having = e;
    for (size_t i = to; i < e; ++i)
        if (seq[i].tok.reserved && seq[i].isWord("HAVING")) having = i;
    QStringList grouped, groupedExpressions;
    if (group < e) {
        size_t end = group + 2;
        while (end < e && !seq[end].isWord("HAVING") && !seq[end].isWord("ORDER") &&
               !seq[end].isWord("UNION") && !seq[end].isWord("EXCEPT") && !seq[end].isWord("INTERSECT") &&
               !seq[end].isWord("OPTION"))
            ++end;
        for (const auto& [a, b] : SplitCommas(seq, group + 2, end)) {
            if (b > a && PathEnd(seq, a) == b) grouped << PathParts(seq, a, b).last().toUpper();
            if (b > a) groupedExpressions << Normalized(seq, a, b);
            // A constant groups nothing (the engine would read a number as a column's position).
            if (b == a + 1 && (seq[a].isType(TokenType::Number) || seq[a].isType(TokenType::String)))
                Fail(
                    QStringLiteral("Each GROUP BY expression must contain at least one column that is not an "
                                   "outer reference."),
                    164);
        }
    }
    for (auto [a, b] : SplitCommas(seq, from, to)) {
        if (b <= a) continue;
        CheckName(seq, a);
        if (b - a >= 2 && seq[b - 2].isWord("AS")) CheckName(seq, b - 1);
    }
    // The items' expressions without their names, however given (AS, "name =", a trailing name).
    const std::vector<ListItem> listed = SelectItems(seq, from, to);
    bool aggregates = false;
    for (const ListItem& it : listed) aggregates = aggregates || HasAggregate(seq, it.a, it.b);
    const size_t fromEnd = ClauseEnd(seq, to, e);
    const size_t where = fromEnd < e && seq[fromEnd].isWord("WHERE") ? fromEnd : e;
    {
        if (where < e) CheckAliasUse(seq, where + 1, ClauseEnd(seq, where + 1, e), listed, to, e, scope);
        // and where it joins
        for (size_t on = to; on < fromEnd; ++on) {
            if (!(seq[on].tok.reserved && seq[on].isWord("ON"))) continue;
            size_t end = on + 1;
            while (end < fromEnd && !seq[end].isType(TokenType::Comma) &&
                   !(seq[end].tok.reserved &&
                     (seq[end].isWord("JOIN") || seq[end].isWord("INNER") || seq[end].isWord("LEFT") ||
                      seq[end].isWord("RIGHT") || seq[end].isWord("FULL") || seq[end].isWord("CROSS"))))
                ++end;
            CheckAliasUse(seq, on + 1, end, listed, to, e, scope);
        }
        if (group < e) CheckAliasUse(seq, group + 2, ClauseEnd(seq, group + 2, e), listed, to, e, scope);
        if (having < e) CheckAliasUse(seq, having + 1, ClauseEnd(seq, having + 1, e), listed, to, e, scope);
    }
    if (s + 1 < e && seq[s + 1].isWord("DISTINCT") &&
        !(s > 0 && (seq[s - 1].isWord("UNION") || seq[s - 1].isWord("ALL") || seq[s - 1].isWord("EXCEPT") ||
                    seq[s - 1].isWord("INTERSECT"))))
        CheckDistinctOrder(seq, from, to, e);
    if (group == e && having == e && !aggregates) return;
    // Every plain column of the list is grouped or inside an aggregate.
    for (const ListItem& it : listed) {
        if (it.b <= it.a || seq[it.b - 1].isOp("*") || PathEnd(seq, it.a) != it.b) continue;
        const QStringList parts = PathParts(seq, it.a, it.b);
        if (parts.isEmpty() || grouped.contains(parts.last().toUpper())) continue;
        const QString table = OwnerOf(parts, scope);
        Fail(QStringLiteral(
                 "Column '%1' is invalid in the select list because it is not contained in either an "
                 "aggregate function or the GROUP BY clause.")
                 .arg(table.isEmpty() ? parts.last() : table + u'.' + parts.last()),
             8120);
    }
    const auto ungrouped = [&](size_t a, size_t b) {
        return UngroupedColumn(seq, a, b, grouped, groupedExpressions, scope);
    };
    for (const ListItem& it : listed)
        if (it.b > it.a && !seq[it.b - 1].isOp("*") && PathEnd(seq, it.a) != it.b)
            if (const QString c = ungrouped(it.a, it.b); !c.isEmpty())
                Fail(QStringLiteral(
                         "Column '%1' is invalid in the select list because it is not contained in either "
                         "an aggregate function or the GROUP BY clause.")
                         .arg(c),
                     8120);
    if (having < e)
        if (const QString c = ungrouped(having + 1, ClauseEnd(seq, having + 1, e)); !c.isEmpty())
            Fail(QStringLiteral(
                     "Column '%1' is invalid in the HAVING clause because it is not contained in either an "
                     "aggregate function or the GROUP BY clause.")
                     .arg(c),
                 8121);
    // ORDER BY may also name what the list shows; a UNION's orders its result instead.
    if (s > 0 && (seq[s - 1].isWord("UNION") || seq[s - 1].isWord("ALL") || seq[s - 1].isWord("EXCEPT") ||
                  seq[s - 1].isWord("INTERSECT")))
        return;
    size_t order = e;
    for (size_t i = to; i + 1 < e; ++i)
        if (seq[i].tok.reserved && seq[i].isWord("ORDER") && seq[i + 1].isWord("BY")) order = i;
    if (order == e) return;
    size_t end = order + 2;
    while (end < e && !seq[end].isWord("OPTION") && !seq[end].isWord("OFFSET") && !seq[end].isWord("FOR"))
        ++end;
    QSet<QString> shown;
    for (const ListItem& it : listed) {
        if (!it.name.isEmpty()) shown.insert(it.name.toUpper());
        if (it.b > it.a) shown.insert(Normalized(seq, it.a, it.b));
    }
    for (auto [a, b] : SplitCommas(seq, order + 2, end)) {
        if (b > a && (seq[b - 1].isWord("ASC") || seq[b - 1].isWord("DESC"))) --b;
        if (b <= a || (b - a == 1 && seq[a].isType(TokenType::Number))) continue;
        if ((b - a == 1 && seq[a].isName() && shown.contains(seq[a].tok.text.toUpper())) ||
            shown.contains(Normalized(seq, a, b)))
            continue;
        if (const QString c = ungrouped(a, b); !c.isEmpty())
            Fail(QStringLiteral(
                     "Column \"%1\" is invalid in the ORDER BY clause because it is not contained in "
                     "either an aggregate function or the GROUP BY clause.")
                     .arg(c),
                 8127);
    }
}

void CheckQuery(const Seq& seq, const Scope& scope, bool derived, int depth) {
    if (depth > kMaxDepth) return;
    bool top = false, offset = false;
    size_t order = seq.size();
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isParen() || n.kind == Node::Kind::Case) {
            const bool query = !n.kids.empty() && (n.kids[0].isWord("SELECT") || n.kids[0].isWord("WITH"));
            // A derived table needs its name.
            if (query && i > 0 && (seq[i - 1].isWord("FROM") || seq[i - 1].isWord("JOIN")) &&
                !(i + 1 < seq.size() &&
                  (seq[i + 1].isWord("AS") || (seq[i + 1].isName() && !IsReserved(seq[i + 1].tok)))))
                Fail(QStringLiteral("Incorrect syntax near ')'."), 102);
            // Its columns need names, unless the alias lists them.
            if (query && i > 0 && (seq[i - 1].isWord("FROM") || seq[i - 1].isWord("JOIN"))) {
                const size_t alias = seq[i + 1].isWord("AS") ? i + 2 : i + 1;
                if (alias < seq.size() && !(alias + 1 < seq.size() && seq[alias + 1].isParen()))
                    CheckDerivedNames(n.kids, PathParts(seq, alias, alias + 1).value(0, seq[alias].tok.text));
            }
            // So do a common table expression's, unless it lists them.
            if (query && i >= 3 && seq[i - 1].isWord("AS") && seq[i - 2].isName() &&
                (seq[i - 3].isWord("WITH") || seq[i - 3].isType(TokenType::Comma)))
                CheckDerivedNames(n.kids, PathParts(seq, i - 2, i - 1).value(0));
            CheckQuery(n.kids, scope, query, depth + 1);
            continue;
        }
        if (n.kind != Node::Kind::Token || n.tok.type != TokenType::Word) continue;
        if (!n.tok.reserved) {
            offset = offset || n.tok.is("OFFSET");
            continue;
        }
        if (n.isWord("TOP")) top = true;
        if (n.isWord("ORDER") && i + 1 < seq.size() && seq[i + 1].isWord("BY")) order = i;
        if (n.isWord("FOR") && i + 1 < seq.size() && seq[i + 1].isWord("XML")) top = true;
        if (n.isWord("SELECT")) {
            size_t e = i + 1;
            while (e < seq.size() &&
                   !(seq[e].tok.reserved &&
                     (seq[e].isWord("UNION") || seq[e].isWord("EXCEPT") || seq[e].isWord("INTERSECT"))))
                ++e;
            CheckSelect(seq, i, e, scope);
        }
        if ((n.isWord("FROM") || n.isWord("JOIN")) && i + 1 < seq.size()) CheckName(seq, i + 1);
    }
    if (derived && order < seq.size() && !top && !offset)
        Fail(QStringLiteral(
                 "The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, "
                 "and common table expressions, unless TOP, OFFSET or FOR XML is also specified."),
             1033);
}

// The names a statement's sources can be referred to by: an alias, or the table's own name where
// it has none (upper case). `sources` gets the positions of the source names, which are no references.
void CollectBound(const Seq& seq, QSet<QString>& bound, std::vector<const Node*>& sources, int depth) {
    if (depth > kMaxDepth) return;
    bool inFrom = false, source = false;
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isParen() || n.kind == Node::Kind::Case) CollectBound(n.kids, bound, sources, depth + 1);
        if (n.tok.reserved && n.kind == Node::Kind::Token) {
            if (n.isWord("FROM") || n.isWord("UPDATE") || n.isWord("INTO") || n.isWord("DELETE")) {
                inFrom = n.isWord("FROM");
                source = true;
                continue;
            }
            if (n.isWord("JOIN")) {
                source = true;
                continue;
            }
            if (IsClause(n) || n.isWord("SET") || n.isWord("VALUES") || n.isWord("SELECT")) inFrom = false;
        }
        if (inFrom && (n.isType(TokenType::Comma) || n.isWord("APPLY"))) {
            source = true;
            continue;
        }
        if (!source) continue;
        source = false;
        size_t k = i + 1;
        QString name;
        if (!n.isParen()) {
            k = PathEnd(seq, i);
            if (k == i) continue;
            name = PathParts(seq, i, k).last();
            for (size_t j = i; j < k; ++j) sources.push_back(&seq[j]);
            i = k - 1;
        }
        while (k < seq.size() && (seq[k].isParen() || seq[k].isWord("WITH"))) ++k;  // hints, arguments
        if (k + 1 < seq.size() && seq[k].isWord("AS")) ++k;
        if (k < seq.size() && seq[k].isName() && !IsReserved(seq[k].tok)) {
            bound.insert(seq[k].tok.text.toUpper());
            sources.push_back(&seq[k]);
        } else if (!name.isEmpty()) {
            bound.insert(name.toUpper());
        }
    }
}

// A qualified column whose qualifier names no source of the statement: a table that has an alias is
// known only by it (4104; 107 for "table.*").
void CheckQualifiers(const Seq& seq, const QSet<QString>& bound, const std::vector<const Node*>& sources,
                     int depth) {
    if (depth > kMaxDepth) return;
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isParen() || n.kind == Node::Kind::Case) {
            CheckQualifiers(n.kids, bound, sources, depth + 1);
            continue;
        }
        const size_t p = PathEnd(seq, i);
        if (p == i) continue;
        const size_t at = i;
        i = p - 1;
        if (std::find(sources.begin(), sources.end(), &seq[at]) != sources.end()) continue;
        if (p < seq.size() && seq[p].isParen()) continue;  // a function
        const QStringList parts = PathParts(seq, at, p);
        if (p + 1 < seq.size() && seq[p].isType(TokenType::Dot) && seq[p + 1].isOp("*")) {
            if (!bound.contains(parts.last().toUpper()))
                Fail(QStringLiteral(
                         "The column prefix '%1' does not match with a table name or alias name used in "
                         "the query.")
                         .arg(parts.join(u'.')),
                     107);
            continue;
        }
        if (parts.size() < 2 || parts.size() > 3 || bound.contains(parts[parts.size() - 2].toUpper()))
            continue;
        Fail(QStringLiteral("The multi-part identifier \"%1\" could not be bound.").arg(parts.join(u'.')),
             4104);
    }
}

bool HasSubquery(const Seq& seq, int depth) {
    if (depth > kMaxDepth) return false;
    for (const Node& n : seq)
        if ((n.isParen() || n.kind == Node::Kind::Case) &&
            ((!n.kids.empty() && n.kids[0].isWord("SELECT")) || HasSubquery(n.kids, depth + 1)))
            return true;
    return false;
}

bool IsNullConstant(const Seq& seq, size_t a, size_t b) {
    return b == a + 1 && seq[a].isWord("NULL");
}

// Words that may start a list item although reserved: values, and what a column list of a table holds.
bool StartsItem(const Seq& seq, size_t i) {
    const Node& n = seq[i];
    if (n.kind != Node::Kind::Token || n.tok.type != TokenType::Word || !IsReserved(n.tok)) return true;
    if (i + 1 < seq.size() && seq[i + 1].isParen() && (IsCallableReserved(n.tok) || n.tok.is("TRY_CONVERT")))
        return true;
    static const char* const values[] = {
        "NULL",         "NOT",          "EXISTS",      "DEFAULT", "CURRENT_TIMESTAMP",
        "CURRENT_USER", "SESSION_USER", "SYSTEM_USER", "USER",    "CURRENT_DATE",
        "CURRENT_TIME", "IDENTITY",     "PRIMARY",     "FOREIGN", "CONSTRAINT",
        "UNIQUE",       "CHECK",        "INDEX"};
    for (const char* w : values)
        if (n.tok.is(w)) return true;
    return false;
}

// Shapes the server's parser refuses in any clause: an empty item in a comma list, an empty IN or
// VALUES list, and expressions whose every value is the bare NULL constant (their type is unknown).
// `hints`: the list of table hints or query options (HOLDLOCK is a keyword there).
void CheckShapes(const Seq& seq, bool group, int depth, bool hints = false) {
    if (depth > kMaxDepth) return;
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isType(TokenType::Comma)) {
            if (i == 0 || (i + 1 < seq.size() && seq[i + 1].isType(TokenType::Comma)))
                Fail(QStringLiteral("Incorrect syntax near ','."));
            if (i + 1 == seq.size())
                Fail(group ? QStringLiteral("Incorrect syntax near ')'.")
                           : QStringLiteral("Incorrect syntax near ','."));
            if (!hints && !StartsItem(seq, i + 1)) Keyword(seq[i + 1]);
            continue;
        }
        if (n.isParen()) {
            if (n.kids.empty() && i > 0 && (seq[i - 1].isWord("IN") || seq[i - 1].isWord("VALUES")))
                Fail(QStringLiteral("Incorrect syntax near ')'."));
            if (i > 0 && IsAggregate(seq, i - 1) &&
                (HasAggregate(n.kids, 0, n.kids.size()) || HasSubquery(n.kids, depth)))
                Fail(QStringLiteral("Cannot perform an aggregate function on an expression containing an "
                                    "aggregate or a subquery."),
                     130);
            if (i > 0 && seq[i - 1].isWord("COALESCE")) {
                bool allNull = true;
                for (const auto& [a, b] : SplitCommas(n.kids, 0, n.kids.size()))
                    allNull = allNull && IsNullConstant(n.kids, a, b);
                if (allNull && !n.kids.empty())
                    Fail(QStringLiteral(
                             "At least one of the arguments to COALESCE must be an expression that is "
                             "not the NULL constant."),
                         4127);
            }
            if (i > 0 && seq[i - 1].isWord("NULLIF")) {
                const auto args = SplitCommas(n.kids, 0, n.kids.size());
                if (!args.empty() && IsNullConstant(n.kids, args[0].first, args[0].second))
                    Fail(
                        QStringLiteral("The type of the first argument to NULLIF cannot be the NULL constant "
                                       "because the type of the first argument has to be known."),
                        4151);
            }
            CheckShapes(n.kids, true, depth + 1,
                        i > 0 && (seq[i - 1].isWord("WITH") || seq[i - 1].isWord("OPTION")));
            continue;
        }
        if (n.kind == Node::Kind::Case) {
            // Each result runs from THEN or ELSE to the next WHEN or ELSE; no ELSE is an ELSE NULL.
            bool allNull = true;
            for (size_t k = 0; k < n.kids.size() && allNull; ++k) {
                if (!n.kids[k].isWord("THEN") && !n.kids[k].isWord("ELSE")) continue;
                size_t e = k + 1;
                while (e < n.kids.size() && !n.kids[e].isWord("WHEN") && !n.kids[e].isWord("ELSE")) ++e;
                allNull = IsNullConstant(n.kids, k + 1, e);
            }
            if (allNull)
                Fail(QStringLiteral(
                         "At least one of the result expressions in a CASE specification must be an "
                         "expression other than the NULL constant."),
                     8133);
            CheckShapes(n.kids, false, depth + 1);
        }
    }
}

}  // namespace

void CheckServerRules(const Seq& statement, const Scope& scope) {
    CheckShapes(statement, false, 0);
    QSet<QString> bound{QStringLiteral("INSERTED"), QStringLiteral("DELETED")};  // OUTPUT's rows
    std::vector<const Node*> sources;
    CollectBound(statement, bound, sources, 0);
    CheckQualifiers(statement, bound, sources, 0);
    CheckQuery(statement, scope, false, 0);
}

void CheckViewRules(const Seq& select, const Scope& scope, const QString& view, bool listed) {
    CheckServerRules(select, scope);
    if (listed) return;
    const Naming naming = ColumnNaming(select);
    if (naming.unnamed)
        Fail(QStringLiteral(
                 "Create View or Function failed because no column name was specified for column %1.")
                 .arg(naming.unnamed),
             4511);
    if (!naming.repeated.isEmpty())
        Fail(QStringLiteral(
                 "Column names in each view or function must be unique. Column name '%1' in view or "
                 "function '%2' is specified more than once.")
                 .arg(naming.repeated, view),
             4506);
}

}  // namespace vb::sqlite::tsql
