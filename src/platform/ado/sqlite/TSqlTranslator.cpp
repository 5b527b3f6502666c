/*
 * Turns one T-SQL statement into SQL text for SQLite, or into a result that describes an IF, a
 * transaction step, a setting or nothing to do. Translate lexes the text and checks that it holds
 * one statement; TranslateTokens then picks a handler by the first word. Queries and data changes
 * go through Dml, which builds a node tree, edits it in place and emits it as text, so the order
 * of its steps matters. IF splits into a condition and branches that go back through
 * TranslateTokens one level deeper. Errors leave through Fail and Unsupported, which do not return
 * to the caller.
 */
#include "TSqlTranslator.h"

#include "TSqlInternal.h"

#include <algorithm>

namespace vb::sqlite {

namespace tsql {

namespace {

using Tokens = std::vector<Token>;

// Callers may pass an index one past the last token, as when a statement stops too early; the
// message then quotes an empty text.
QString Near(const Tokens& tk, size_t i) {
    return QStringLiteral("Incorrect syntax near '%1'.").arg(i < tk.size() ? tk[i].text : QString());
}

// Copies the half-open range [b, e), for the CREATE, ALTER and DROP translators, which take a
// token list of their own and no bounds.
Tokens Slice(const Tokens& tk, size_t b, size_t e) {
    return Tokens(tk.begin() + qsizetype(b), tk.begin() + qsizetype(e));
}

// `open` must be the index of a '('. In the tokens ( a ( b ) ) counted from 0, the depth goes 1,
// 1, 2, 2, 1, 0 and the result is 5.
size_t Matching(const Tokens& tk, size_t open, size_t e) {
    int depth = 0;
    for (size_t i = open; i < e; ++i) {
        if (tk[i].type == TokenType::LParen) ++depth;
        if (tk[i].type == TokenType::RParen && --depth == 0) return i;
    }
    // Fail does not return, so no value is needed after it.
    Fail(QStringLiteral("Incorrect syntax: a '(' is not closed."));
}

Translated Kind(Translated::Kind kind) {
    Translated t;
    t.kind = kind;
    return t;
}

// An expression stored into an integer column converts as the server converts it: decimals are
// cut, money is rounded (the engine would keep 12.7 in the column and read it back as 13).
void IntegerTarget(Seq& seq, size_t a, size_t b, const QString& declared, const Scope& scope) {
    // A single node is left out here, because the callers hand it to ConvertLiteral instead.
    if (b - a < 2 || !IsIntegerDeclared(declared)) return;
    const QString type = ExpressionType(seq, a, b, scope);
    // Keeps the bare type name: "smallint NOT NULL" is cut at the space and "INT(4)" at the
    // parenthesis, giving "smallint" and "int".
    const QString base = declared.trimmed().section(u' ', 0, 0).section(u'(', 0, 0).toLower();
    // An int expression into a smallint or tinyint column is range checked too (8115).
    const bool narrower = (base == QLatin1String("smallint") || base == QLatin1String("tinyint")) &&
                          type != base && type != QLatin1String("tinyint") && type != QLatin1String("bit");
    // Nothing to convert when the type is unknown, when it is not a number, or when it is an
    // integer that the column need not range check. An int going into a smallint column passes
    // this test and is converted; a tinyint going into one returns here.
    if (type.isEmpty() || (IsIntegerDeclared(type) && !narrower) || ClassifyDeclared(type) != VType::Num)
        return;
    // An integer made of constants is passed on as "constant" in place of its type name.
    ConvertRange(seq, a, b, base, IsIntConstant(seq, a, b) ? QStringLiteral("constant") : type, VType::Num);
}

// A text expression stored into a number column converts as the server converts it (245, 8114,
// 235 when it does not), before SQLite's column affinity turns '12.5' into a number an int column
// would cut. A literal is converted when the statement is read; what is left a text the column's
// write trigger converts.
bool TextTarget(Seq& seq, size_t a, size_t b, const QString& declared, const Scope& scope) {
    // The result tells the caller whether the range was converted. On true the numeric path must
    // be skipped, since the expression already has the column's type.
    if (b <= a || ClassifyDeclared(declared) != VType::Num) return false;
    if (b - a == 1 && seq[a].isType(TokenType::String)) return false;
    const QString type = ExpressionType(seq, a, b, scope);
    // The length is cut off before the lookup, so "varchar(20)" is found as "varchar".
    const QString base = type.section(u'(', 0, 0).trimmed().toLower();
    static const QStringList texts = {QStringLiteral("char"),  QStringLiteral("varchar"),
                                      QStringLiteral("nchar"), QStringLiteral("nvarchar"),
                                      QStringLiteral("text"),  QStringLiteral("ntext")};
    if (!texts.contains(base)) return false;
    // Unlike in IntegerTarget, a length or precision written without spaces stays in the target
    // type, so "decimal(10,2)" is passed on whole.
    ConvertRange(seq, a, b, declared.trimmed().section(u' ', 0, 0).toLower(), type, VType::Num);
    return true;
}

// INSERT into a table with an IDENTITY column: without a column list the server fills the
// identity itself and takes the other columns in order; a value given for it is refused.
void IdentityInsert(Seq& top, const SchemaLookup& schema) {
    // The target starts at node 2, after INSERT and INTO. Dml puts in a missing INTO before it
    // calls this.
    size_t i = 2;
    const size_t pathEnd = PathEnd(top, i);
    const QStringList target = PathParts(top, i, pathEnd);
    if (target.isEmpty() || !schema.columns || !schema.column) return;
    const QString table = target.last();
    const QStringList columns = schema.columns(table);
    const QString identity = IdentityColumn(schema, table);
    if (identity.isEmpty()) return;
    i = pathEnd;
    // A table hint takes two nodes, the word WITH and one node for the whole parenthesis.
    if (i + 1 < top.size() && top[i].isWord("WITH") && top[i + 1].isParen()) i += 2;
    const bool explicitAllowed = schema.identityInsert && schema.identityInsert(table);
    if (i < top.size() && top[i].isParen()) {
        // With a column list, the identity column may be named only while IDENTITY_INSERT is on
        // for this table. The names are compared without regard to case.
        for (const auto& [a, b] : SplitCommas(top[i].kids, 0, top[i].kids.size()))
            if (!explicitAllowed && b - a == 1 &&
                top[i].kids[a].tok.text.compare(identity, Qt::CaseInsensitive) == 0)
                Fail(QStringLiteral("Cannot insert explicit value for identity column in table '%1' when "
                                    "IDENTITY_INSERT is set to OFF.")
                         .arg(table),
                     544);
        // A statement with its own column list already says which value goes where, so no list is
        // added.
        return;
    }
    if (i >= top.size() || !top[i].isWord("VALUES")) return;
    // As many values as columns means that one of them is meant for the identity. In a table (Id,
    // Name, City) with identity Id, three values are refused and two go on to get a column list.
    // The setting is not consulted, since the server wants a column list even when it is ON.
    if (i + 1 < top.size() && top[i + 1].isParen() &&
        SplitCommas(top[i + 1].kids, 0, top[i + 1].kids.size()).size() == size_t(columns.size()))
        Fail(QStringLiteral(
                 "An explicit value for the identity column in table '%1' can only be specified when a "
                 "column list is used and IDENTITY_INSERT is ON.")
                 .arg(table),
             8101);
    // For the table (Id, Name, City) this builds (Name, City), in the table's own order, so that
    // each value lands in the column the server would choose.
    Seq list;
    for (const QString& c : columns) {
        if (c.compare(identity, Qt::CaseInsensitive) == 0) continue;
        if (!list.empty()) list.push_back(CommaNode());
        Node name = WordNode(c);
        name.tok.type = TokenType::Name;
        list.push_back(name);
    }
    // The list goes in just before VALUES. TypeInsertValues runs next and reads it like a list
    // written in the statement; without it the values would be paired with the columns from the
    // identity on, one place off.
    top.insert(top.begin() + qsizetype(i), ParenNode(std::move(list)));
}

// The DEFAULT keyword given for a column: the column's default, NULL when it has none. False
// when the node is no DEFAULT or the column is unknown (the engine then reports the column).
bool ColumnDefault(Node& node, const SchemaLookup* schema, const QString& table, const QString& column) {
    // A null schema pointer or a missing column callback leaves the node as it is.
    if (!node.isWord("DEFAULT") || !schema || !schema->column) return false;
    const auto info = schema->column(table, column);
    if (!info) return false;
    // The parentheses let a default that is an expression stand as one value in the row or
    // assignment.
    node = RawNode(info->defaultValue.isEmpty() ? QStringLiteral("NULL") : u'(' + info->defaultValue + u')');
    return true;
}

// Literals stored into columns take the columns' types (INSERT ... VALUES, UPDATE ... SET).
void TypeInsertValues(Seq& top, const Scope& scope, const SchemaLookup& schema) {
    // INSERT INTO target [(columns)] VALUES (...), (...)
    size_t i = 2;
    const size_t pathEnd = PathEnd(top, i);
    const QStringList target = PathParts(top, i, pathEnd);
    if (target.isEmpty()) return;
    const QString table = target.last();
    i = pathEnd;
    if (i + 1 < top.size() && top[i].isWord("WITH") && top[i + 1].isParen()) i += 2;
    // Holds one name for each value position, either from the statement's list or from the table's
    // column order.
    QStringList columns;
    if (i < top.size() && top[i].isParen()) {
        // A list item that is not a single node gives an empty name, which keeps the later
        // positions aligned; the loops below skip it.
        for (const auto& [a, b] : SplitCommas(top[i].kids, 0, top[i].kids.size()))
            columns << (b - a == 1 ? top[i].kids[a].tok.text : QString());
        ++i;
    } else if (schema.columns) {
        // Without the callback the list stays empty, and the loops below then have nothing to
        // convert.
        columns = schema.columns(table);
    }
    if (i < top.size() && (top[i].isWord("EXEC") || top[i].isWord("EXECUTE")))
        Unsupported(QStringLiteral("INSERT ... EXEC"));
    if (i < top.size() && top[i].isWord("SELECT")) {
        // INSERT ... SELECT: the select list's texts bound for number columns.
        size_t end = i + 1;
        // Only nodes at the statement's own level are looked at. A FROM inside a subquery is
        // within a parenthesis node and does not end the select list.
        while (end < top.size() && !top[end].isWord("FROM") && !top[end].isWord("WHERE") &&
               !top[end].isWord("UNION") && !top[end].isWord("GROUP") && !top[end].isWord("ORDER"))
            ++end;
        size_t first = i + 1;
        if (first < end && (top[first].isWord("DISTINCT") || top[first].isWord("ALL"))) ++first;
        if (first < end && top[first].isWord("TOP")) return;
        const auto parts = SplitCommas(top, first, end);
        // Goes from the last item to the first, because a conversion can change the number of
        // nodes and would shift the positions in `parts` that lie to its right. The smaller of the
        // two counts keeps both lists in bounds when they differ.
        for (size_t c = std::min(parts.size(), size_t(columns.size())); c-- > 0;) {
            auto [a, b] = parts[c];
            // Leaves the alias out of the conversion: of the five nodes in Price + 1 AS p, only
            // the first three are converted.
            if (b - a > 2 && top[b - 2].isWord("AS")) b -= 2;
            if (columns[qsizetype(c)].isEmpty()) continue;
            const QString declared = scope.declaredType(table, columns[qsizetype(c)]);
            if (!declared.isEmpty()) TextTarget(top, a, b, declared, scope);
        }
        return;
    }
    if (i >= top.size() || !top[i].isWord("VALUES")) return;
    // Walks over the rows; the commas between them are not parentheses and are skipped.
    for (++i; i < top.size(); ++i) {
        if (!top[i].isParen()) continue;
        Seq& row = top[i].kids;
        const auto parts = SplitCommas(row, 0, row.size());
        // Right to left for the same reason as in the select list above: the ranges were taken
        // before the row changes.
        for (size_t c = std::min(parts.size(), size_t(columns.size())); c-- > 0;) {
            const auto [a, b] = parts[c];
            if (b <= a || columns[qsizetype(c)].isEmpty()) continue;
            // DEFAULT is tried first, because it stands for the column's own default and must not
            // be typed as if it were a value.
            if (b - a == 1 && ColumnDefault(row[a], &schema, table, columns[qsizetype(c)])) continue;
            const QString declared = scope.declaredType(table, columns[qsizetype(c)]);
            if (declared.isEmpty()) continue;
            // The text conversion comes before the numeric one and excludes it. What remains is a
            // single node for ConvertLiteral or a longer expression that may need cutting to an
            // integer.
            if (TextTarget(row, a, b, declared, scope)) continue;
            if (b - a == 1)
                ConvertLiteral(row[a], declared, true);
            else
                IntegerTarget(row, a, b, declared, scope);
        }
    }
}

// The table an UPDATE or DELETE writes: its target may be an alias given in the FROM clause.
QString TargetTable(const Scope& scope) {
    // Aliases are looked up in upper case. In UPDATE o SET ... FROM Orders o the target "o" gives
    // "Orders"; a target that is no alias, or has an empty entry, is returned as written.
    const auto alias = scope.aliases.constFind(scope.target.toUpper());
    return alias != scope.aliases.cend() && !alias->isEmpty() ? *alias : scope.target;
}

size_t FindWord(const Seq& seq, size_t from, const char* word) {
    while (from < seq.size() && !seq[from].isWord(word)) ++from;
    // When the word is absent this is seq.size(), which the callers use directly as the end of a
    // range. Words inside parentheses are not found.
    return from;
}

// Whether the FROM clause starting at `from` (the FROM keyword) names `name` as a table or an alias.
bool NamesTarget(const Seq& seq, size_t from, const QString& name) {
    auto same = [&](const QString& s) { return s.compare(name, Qt::CaseInsensitive) == 0; };
    // `from` must be the index of the FROM keyword, because the loop looks at the node before each
    // position. The scan ends where the joins end, at WHERE or OPTION.
    for (size_t i = from + 1; i < seq.size() && !seq[i].isWord("WHERE") && !seq[i].isWord("OPTION"); ++i) {
        // A table can begin only right after FROM, JOIN or a comma; names elsewhere, as in an ON
        // condition, are no tables.
        if (!(seq[i - 1].isWord("FROM") || seq[i - 1].isWord("JOIN") || seq[i - 1].isType(TokenType::Comma)))
            continue;
        size_t p = PathEnd(seq, i);
        // Only the last part of the path counts, so dbo.Orders matches the target Orders.
        if (p > i && same(PathParts(seq, i, p).last())) return true;
        // A derived table has no path; its parenthesis is stepped over so that its alias can be
        // compared below.
        if (p == i && seq[i].isParen()) p = i + 1;
        if (p < seq.size() && seq[p].isWord("AS")) ++p;
        if (p < seq.size() && seq[p].isName() && same(seq[p].tok.text)) return true;
    }
    return false;
}

// Moves the nodes out and leaves emptied ones behind in the source. The callers must read what
// they need from a range before they move it, or not touch it afterwards.
Seq Nodes(Seq::iterator a, Seq::iterator b) {
    return Seq(std::make_move_iterator(a), std::make_move_iterator(b));
}

// UPDATE target SET ... FROM <joins holding the target> [WHERE ...]: SQLite's UPDATE ... FROM
// must not name the target again, so the joins go into a derived table that carries the target's
// row id and the new values. A row matched more than once takes one of them, as the server does.
void UpdateFrom(Seq& top, const Scope& scope) {
    // UPDATE o SET Total = d.Amount FROM Orders o JOIN d ON ... becomes UPDATE Orders SET Total =
    // vq_u.vq_1 FROM (SELECT o.rowid AS vq_row, d.Amount AS vq_1 FROM Orders o JOIN d ON ...) AS
    // vq_u WHERE Orders.rowid = vq_u.vq_row.
    const size_t set = FindWord(top, 0, "SET");
    const size_t from = FindWord(top, set, "FROM");
    if (from >= top.size()) return;
    const size_t option = FindWord(top, from, "OPTION");
    // Without the target among the joins, the statement means in SQLite what it means on the server.
    if (!NamesTarget(top, from, scope.target)) return;
    // The row id is qualified with the target as the statement names it, alias or table, since
    // that is the name known among the joins.
    Seq select{WordNode(QStringLiteral("SELECT")),
               RawNode(Bracket(scope.target) + QStringLiteral(".rowid AS vq_row"))};
    Seq assignments;
    int n = 0;
    for (const auto& [a, b] : SplitCommas(top, set + 1, from)) {
        const size_t p = PathEnd(top, a);
        // Each item needs a column path, an '=' and at least one node of value; p + 1 >= b means
        // that nothing follows the '='.
        if (p == a || p + 1 >= b || !top[p].isOp("=")) Fail(QStringLiteral("Incorrect syntax near 'SET'."));
        // Numbered names keep the new values apart inside the derived table, even when two
        // expressions would give the same column name.
        const QString value = QStringLiteral("vq_%1").arg(++n);
        select.push_back(CommaNode());
        Seq expr = Nodes(top.begin() + qsizetype(p + 1), top.begin() + qsizetype(b));
        select.insert(select.end(), std::make_move_iterator(expr.begin()),
                      std::make_move_iterator(expr.end()));
        select.push_back(RawNode(QStringLiteral(" AS ") + value));
        if (!assignments.empty()) assignments.push_back(CommaNode());
        // Reads the nodes before the '=', which are still intact; only those after it have been
        // moved into the select.
        assignments.push_back(
            RawNode(Bracket(PathParts(top, a, p).last()) + QStringLiteral(" = vq_u.") + value));
    }
    // The range includes the WHERE clause, so the rows are filtered inside the derived table,
    // where the joined tables' names are known.
    Seq rest = Nodes(top.begin() + qsizetype(from), top.begin() + qsizetype(option));
    select.insert(select.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    // OPTION belongs to the whole statement and stays outside the derived table.
    Seq tail = Nodes(top.begin() + qsizetype(option), top.end());
    // Outside the derived table the alias means nothing, so the real table name is used there.
    const QString table = TargetTable(scope);
    Seq out{top[0], RawNode(Bracket(table)), WordNode(QStringLiteral("SET"))};
    out.insert(out.end(), assignments.begin(), assignments.end());
    out.push_back(WordNode(QStringLiteral("FROM")));
    out.push_back(ParenNode(std::move(select)));
    out.push_back(
        RawNode(QStringLiteral("AS vq_u WHERE ") + Bracket(table) + QStringLiteral(".rowid = vq_u.vq_row")));
    out.insert(out.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    top = std::move(out);
}

// DELETE [FROM] target FROM <joins> [WHERE ...]: the rows of the target the joins reach.
void DeleteFrom(Seq& top, const Scope& scope) {
    // The search starts at node 2 because node 1 is the FROM before the target, which Dml adds
    // when it is missing. A second FROM is the one that brings joins; without it the statement
    // stays as it is.
    const size_t from = FindWord(top, 2, "FROM");
    if (from >= top.size()) return;
    const size_t option = FindWord(top, from, "OPTION");
    Seq select{WordNode(QStringLiteral("SELECT")), RawNode(Bracket(scope.target) + QStringLiteral(".rowid"))};
    Seq rest = Nodes(top.begin() + qsizetype(from), top.begin() + qsizetype(option));
    // The server also takes a FROM that does not name the target, joined to it by the WHERE.
    if (!NamesTarget(rest, 0, scope.target)) {
        // Both nodes go in at position 1, so the second insert lands before the first: FROM X
        // becomes FROM target, X.
        rest.insert(rest.begin() + 1, CommaNode());
        rest.insert(rest.begin() + 1, RawNode(Bracket(scope.target)));
    }
    select.insert(select.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    Seq tail = Nodes(top.begin() + qsizetype(option), top.end());
    // DELETE FROM o FROM Orders o JOIN X ON ... becomes DELETE FROM Orders WHERE rowid IN (SELECT
    // o.rowid FROM Orders o JOIN X ON ...). IN also takes care of a row that the joins reach
    // several times: it is deleted once.
    Seq out{top[0],
            top[1],
            RawNode(Bracket(TargetTable(scope))),
            WordNode(QStringLiteral("WHERE")),
            RawNode(QStringLiteral("rowid")),
            WordNode(QStringLiteral("IN")),
            ParenNode(std::move(select))};
    out.insert(out.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    top = std::move(out);
}

// SET T.c = ... (the target named, as the server allows): SQLite takes the column alone.
void UnqualifySetTargets(Seq& top) {
    const size_t set = FindWord(top, 0, "SET");
    size_t end = set + 1;
    while (end < top.size() && !top[end].isWord("WHERE") && !top[end].isWord("FROM") &&
           !top[end].isWord("OPTION"))
        ++end;
    const auto items = SplitCommas(top, set + 1, end);
    // The last item goes first, so that erasing nodes does not move the items still to be handled.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const size_t a = it->first;
        const size_t p = PathEnd(top, a);
        // In T.c = 1 the path ends at p = a + 3; erasing up to p - 1 removes T and the dot and
        // leaves c. A path of one node has nothing to remove.
        if (p > a + 1 && p < top.size() && top[p].isOp("="))
            top.erase(top.begin() + qsizetype(a), top.begin() + qsizetype(p - 1));
    }
}

// Must run while the targets still carry their qualifiers, which is why Dml calls
// UnqualifySetTargets only later.
void TypeUpdateSet(Seq& top, const Scope& scope) {
    size_t set = 0;
    while (set < top.size() && !top[set].isWord("SET")) ++set;
    size_t end = set + 1;
    while (end < top.size() && !top[end].isWord("WHERE") && !top[end].isWord("FROM") &&
           !top[end].isWord("OPTION"))
        ++end;
    const QString table = TargetTable(scope);
    const auto items = SplitCommas(top, set + 1, end);
    // Right to left, since converting a value can change the node count and shift the items after
    // it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const auto [a, b] = *it;
        const size_t p = PathEnd(top, a);
        // An item without a column path, an '=' or a value is passed over here and left to the
        // later steps.
        if (p == a || p + 2 > b || !top[p].isOp("=")) continue;
        const QStringList parts = PathParts(top, a, p);
        if (p + 2 == b && ColumnDefault(top[p + 1], scope.schema, table, parts.last())) continue;
        // In T.c the type of c is looked up under T; a bare c is looked up in the table being
        // written.
        const QString declared = scope.declaredType(parts.size() == 2 ? parts[0] : table, parts.last());
        if (declared.isEmpty() || TextTarget(top, p + 1, b, declared, scope)) continue;
        if (p + 2 == b)
            ConvertLiteral(top[p + 1], declared, true);
        else
            IntegerTarget(top, p + 1, b, declared, scope);
    }
}

// The steps depend on their order: defaults and conversions first, then the server's rules, then
// the new shape for UPDATE and DELETE, and last the general rewrite and the text. A statement that
// opens with WITH or a parenthesis takes only the steps shared by all.
Translated Dml(const Tokens& tk, size_t b, size_t e, const SchemaLookup& schema) {
    Scope scope;
    scope.schema = &schema;
    CollectTables(tk, b, e, scope);
    Seq top = BuildTree(tk, b, e);
    Translated t;
    t.table = TargetTable(scope);
    const Token& first = tk[b];
    if (first.is("INSERT") || first.is("UPDATE") || first.is("DELETE")) {
        if (top.size() > 1 && top[1].isWord("TOP"))
            Unsupported(first.text.toUpper() + QStringLiteral(" TOP"));
        if (first.is("INSERT")) {
            // INTO may be omitted in T-SQL. It is put in so that the target is at node 2, where
            // the next two calls expect it.
            if (top.size() < 2 || !top[1].isWord("INTO"))
                top.insert(top.begin() + 1, WordNode(QStringLiteral("INTO")));
            // Comes before TypeInsertValues, which needs the column list that this may add to pair
            // values with columns.
            IdentityInsert(top, schema);
            TypeInsertValues(top, scope, schema);
            // Records whether the table has an identity column, going by the schema and not by the
            // values given.
            t.insert = IdentityColumn(schema, t.table).isEmpty() ? Translated::Insert::IntoPlain
                                                                 : Translated::Insert::IntoIdentity;
        } else if (first.is("DELETE")) {
            if (top.size() < 2 || !top[1].isWord("FROM"))
                top.insert(top.begin() + 1, WordNode(QStringLiteral("FROM")));
        } else {
            TypeUpdateSet(top, scope);
        }
    }
    // Both checks run before UPDATE and DELETE change shape, while joins and targets still stand
    // as the statement wrote them.
    RefuseConstructs(top);
    CheckServerRules(top, scope);
    if (first.is("UPDATE")) {
        // UpdateFrom comes second and builds its derived table from the SET list that this call
        // has cleaned.
        UnqualifySetTargets(top);
        UpdateFrom(top, scope);
    }
    if (first.is("DELETE")) DeleteFrom(top, scope);
    // The types are taken before Rewrite changes the tree that they are read from.
    if (first.is("SELECT")) t.columnTypes = OutputTypes(top, scope);
    Rewrite(top, scope);
    NameOutputColumns(top);
    if (first.is("SELECT") && schema.deferConversions) t.deferred = DeferConversions(top, t.columnTypes);
    t.sql = Emit(top);
    return t;
}

// Start of the statement guarded by IF <condition>: the first word at the condition's own level
// that begins a statement.
size_t ConditionEnd(const Tokens& tk, size_t k, size_t e) {
    static const char* const starts[] = {"SELECT",   "INSERT", "UPDATE", "DELETE",  "BEGIN", "COMMIT",
                                         "ROLLBACK", "SET",    "EXEC",   "EXECUTE", "PRINT", "CREATE",
                                         "ALTER",    "DROP",   "IF",     "RETURN"};
    // Words inside parentheses or a CASE do not count, so the SELECT in EXISTS (SELECT ...) does
    // not end the condition.
    int parens = 0, cases = 0;
    for (size_t i = k; i < e; ++i) {
        if (tk[i].type == TokenType::LParen) ++parens;
        if (tk[i].type == TokenType::RParen) --parens;
        if (parens > 0) continue;
        if (tk[i].is("CASE")) ++cases;
        if (tk[i].is("END") && cases > 0) --cases;
        // The first token always belongs to the condition. For a > 0 DELETE ... starting at index
        // 5, the result is 8.
        if (cases > 0 || i == k) continue;
        for (const char* w : starts)
            if (tk[i].is(w)) return i;
    }
    return e;
}

// The statements of an IF branch [b, e): one statement, or a BEGIN ... END block.
std::vector<Translated> Branch(const Tokens& tk, size_t b, size_t e, const SchemaLookup& schema, int depth) {
    std::vector<Translated> out;
    // BEGIN TRAN and BEGIN TRANSACTION are statements and open no block, so they keep their BEGIN.
    if (tk[b].is("BEGIN") && !(b + 1 < e && (tk[b + 1].is("TRAN") || tk[b + 1].is("TRANSACTION")))) {
        // Drops the two words around the block. For a block, BranchEnd gives the index just after
        // its END, so the last token of the range is that END.
        ++b;
        --e;  // the block's END
    }
    // Each statement goes one level deeper, which lets the depth check in TranslateTokens stop IFs
    // nested too far.
    for (const auto& [a, z] : StatementRanges(tk, b, e))
        out.push_back(TranslateTokens(tk, a, z, schema, depth + 1));
    return out;
}

// End of an IF branch starting at b: its BEGIN ... END block, or its statement up to a top-level
// ELSE; e when it runs to the end.
size_t BranchEnd(const Tokens& tk, size_t b, size_t e) {
    // CASE and BEGIN share the word END, and CASE and IF share ELSE, so each needs a count of its
    // own to tell which one a word closes.
    int blocks = 0, cases = 0, parens = 0, ifs = 0;
    const bool block =
        tk[b].is("BEGIN") && !(b + 1 < e && (tk[b + 1].is("TRAN") || tk[b + 1].is("TRANSACTION")));
    for (size_t i = b; i < e; ++i) {
        if (tk[i].type == TokenType::LParen) ++parens;
        if (tk[i].type == TokenType::RParen) --parens;
        if (parens > 0) continue;
        if (tk[i].is("CASE")) ++cases;
        if (tk[i].is("BEGIN") && !(i + 1 < e && (tk[i + 1].is("TRAN") || tk[i + 1].is("TRANSACTION"))))
            ++blocks;
        if (tk[i].is("IF")) ++ifs;
        // An open CASE takes the END first. Otherwise it closes a block, and the branch ends there
        // only if it began with that block; a block inside an inner IF lets the scan go on.
        if (tk[i].is("END")) {
            if (cases > 0)
                --cases;
            else if (--blocks == 0 && block)
                return i + 1;
        }
        // In IF a PRINT 1 ELSE PRINT 2 ELSE PRINT 3, as the body of an outer IF, the first ELSE
        // belongs to the inner IF and the second ends the branch.
        if (tk[i].is("ELSE") && cases == 0 && blocks == 0) {
            if (ifs > 0)
                --ifs;  // the ELSE of an inner IF
            else
                return i;
        }
    }
    if (block) Fail(QStringLiteral("Incorrect syntax: BEGIN without END."));
    return e;
}

Translated IfExists(const Tokens& tk, size_t b, size_t e, const SchemaLookup& schema, int depth) {
    size_t k = b + 1;
    Translated t = Kind(Translated::Kind::IfExists);
    // Index of the first token of the guarded statement, set by both ways of reading the
    // condition.
    size_t body = 0;
    const bool exists =
        (k < e && tk[k].is("EXISTS")) || (k + 1 < e && tk[k].is("NOT") && tk[k + 1].is("EXISTS"));
    // Where the '(' after EXISTS should be: one token on, or two when NOT comes first.
    const size_t open = k < e && tk[k].is("NOT") ? k + 2 : k + 1;
    // This form applies only when [NOT] EXISTS (...) is the whole condition. With EXISTS (...) AND
    // x = 1 the condition ends later than the closing parenthesis, and the general form below
    // takes it.
    if (exists && open < e && tk[open].type == TokenType::LParen &&
        ConditionEnd(tk, k, e) == Matching(tk, open, e) + 1) {
        if (tk[k].is("NOT")) {
            // The stored condition is only the inner query, so the NOT has to be kept in this
            // flag.
            t.negate = true;
            ++k;
        }
        ++k;
        if (k >= e || tk[k].type != TokenType::LParen) Fail(Near(tk, k));
        const size_t close = Matching(tk, k, e);
        // Empty parentheses, or contents that start with neither SELECT nor WITH, are a syntax
        // error.
        if (close == k + 1 || !(tk[k + 1].is("SELECT") || tk[k + 1].is("WITH"))) Fail(Near(tk, k + 1));
        t.condition = TranslateTokens(tk, k + 1, close, schema, depth + 1).sql;
        body = close + 1;
    } else {
        // Any other condition: the guarded statement runs when SELECT 1 WHERE <condition> returns a row.
        body = ConditionEnd(tk, k, e);
        if (body == k) Fail(Near(tk, k));
        // IF (SELECT COUNT(*) FROM T) > 0 gives SELECT 1 WHERE (SELECT COUNT(*) FROM T) > 0. It
        // goes through the normal translation, so its expressions are rewritten like those of a
        // query. A NOT stays inside the text, and `negate` remains unset.
        Tokens select = Lex(QStringLiteral("SELECT 1 WHERE"));
        select.insert(select.end(), tk.begin() + qsizetype(k), tk.begin() + qsizetype(body));
        t.condition = TranslateTokens(select, 0, select.size(), schema, depth + 1).sql;
    }
    if (body >= e) Fail(QStringLiteral("Incorrect syntax near ')': IF has no statement."));
    const size_t bodyEnd = BranchEnd(tk, body, e);
    t.body = Branch(tk, body, bodyEnd, schema, depth);
    // Without BEGIN, an IF guards one statement; a second one is refused, and the message quotes
    // its first token.
    if (t.body.size() > 1 && !tk[body].is("BEGIN"))
        Fail(Near(tk, StatementRanges(tk, body, bodyEnd)[1].first));
    // The branch stopped early, so an ELSE with something after it must follow. Other text after a
    // block's END is a syntax error.
    if (bodyEnd < e) {
        if (!tk[bodyEnd].is("ELSE") || bodyEnd + 1 >= e) Fail(Near(tk, bodyEnd));
        const size_t elseEnd = BranchEnd(tk, bodyEnd + 1, e);
        // The ELSE branch must use up the rest of the tokens; a second ELSE or text after its
        // block is refused.
        if (elseEnd != e) Fail(Near(tk, elseEnd));
        t.elseBody = Branch(tk, bodyEnd + 1, e, schema, depth);
    }
    return t;
}

// SET options: those that keep the suite's semantics do nothing here; the others would change
// what statements mean, and fail.
Translated SetOption(const Tokens& tk, size_t b, size_t e) {
    if (b + 1 >= e) Fail(Near(tk, b));
    // Handled apart from the other options because it has an effect: the result carries the table
    // and the new state.
    if (tk[b + 1].is("IDENTITY_INSERT")) {
        // SET IDENTITY_INSERT [dbo.]table ON|OFF
        size_t k = b + 2;
        QString table;
        while (k < e && (tk[k].type == TokenType::Word || tk[k].type == TokenType::Name) && !tk[k].is("ON") &&
               !tk[k].is("OFF")) {
            // Each part overwrites the one before, so dbo.Orders leaves "Orders".
            table = tk[k].text;
            ++k;
            if (k < e && tk[k].type == TokenType::Dot) ++k;
        }
        // Exactly one token, ON or OFF, must remain after the table name.
        if (table.isEmpty() || k + 1 != e || !(tk[k].is("ON") || tk[k].is("OFF"))) Fail(Near(tk, k));
        Translated t = Kind(Translated::Kind::IdentityInsert);
        t.table = table;
        // `negate` is true for OFF and false for ON.
        t.negate = tk[k].is("OFF");
        return t;
    }
    if (tk[b + 1].type == TokenType::Variable)
        Fail(QStringLiteral("Must declare the scalar variable \"%1\".").arg(tk[b + 1].text), 137);
    // SET A, B ON names several options at once.
    QStringList options{tk[b + 1].text.toUpper()};
    size_t k = b + 2;
    // SET ANSI_NULLS, ANSI_PADDING ON gives two options that share the value "ON".
    while (k + 1 < e && tk[k].type == TokenType::Comma && tk[k + 1].type == TokenType::Word) {
        options << tk[k + 1].text.toUpper();
        k += 2;
    }
    // All that follows the option names is joined in upper case with single spaces, so the
    // comparisons below are plain text matches.
    QStringList rest;
    for (size_t i = k; i < e; ++i) rest << tk[i].text.toUpper();
    const QString value = rest.join(u' ');
    // Accepted with whatever value they are given. TRANSACTION stands for SET TRANSACTION
    // ISOLATION LEVEL, whose other words end up in the value.
    static const QStringList any = {QStringLiteral("NOCOUNT"),
                                    QStringLiteral("ARITHABORT"),
                                    QStringLiteral("ARITHIGNORE"),
                                    QStringLiteral("LOCK_TIMEOUT"),
                                    QStringLiteral("DEADLOCK_PRIORITY"),
                                    QStringLiteral("TRANSACTION"),
                                    QStringLiteral("IDENTITY_INSERT"),
                                    QStringLiteral("TEXTSIZE"),
                                    QStringLiteral("ANSI_NULL_DFLT_ON"),
                                    QStringLiteral("ANSI_NULL_DFLT_OFF"),
                                    QStringLiteral("CURSOR_CLOSE_ON_COMMIT"),
                                    QStringLiteral("QUERY_GOVERNOR_COST_LIMIT"),
                                    QStringLiteral("STATISTICS")};
    // Accepted only when switched ON; OFF would change how NULLs, quotes or padding are treated.
    static const QStringList on = {
        QStringLiteral("ANSI_NULLS"),    QStringLiteral("ANSI_PADDING"),
        QStringLiteral("ANSI_WARNINGS"), QStringLiteral("QUOTED_IDENTIFIER"),
        QStringLiteral("ANSI_DEFAULTS"), QStringLiteral("CONCAT_NULL_YIELDS_NULL")};
    // Accepted only when OFF.
    static const QStringList off = {QStringLiteral("NUMERIC_ROUNDABORT"),
                                    QStringLiteral("XACT_ABORT"),
                                    QStringLiteral("IMPLICIT_TRANSACTIONS"),
                                    QStringLiteral("NOEXEC"),
                                    QStringLiteral("FMTONLY"),
                                    QStringLiteral("PARSEONLY")};
    // Each option named must be allowed with the shared value; one that is not refuses the whole
    // SET.
    for (const QString& o : options) {
        const bool ok = any.contains(o) || (on.contains(o) && value == QLatin1String("ON")) ||
                        (off.contains(o) && value == QLatin1String("OFF")) ||
                        (o == QLatin1String("DATEFORMAT") && value == QLatin1String("DMY")) ||
                        (o == QLatin1String("DATEFIRST") && value == QLatin1String("1")) ||
                        (o == QLatin1String("ROWCOUNT") && value == QLatin1String("0")) ||
                        (o == QLatin1String("LANGUAGE") &&
                         (value.contains(QLatin1String("SPANISH")) || value.contains(QLatin1String("ESPA"))));
        if (!ok) Unsupported(QStringLiteral("SET ") + options.join(QStringLiteral(", ")) + u' ' + value);
    }
    return Kind(Translated::Kind::NoOp);
}

Translated Exec(const Tokens& tk, size_t b, size_t e) {
    size_t k = b + 1;
    if (k >= e) Fail(Near(tk, b));
    // EXEC followed by a parenthesis, a string or a variable names no procedure directly and is
    // refused.
    if (tk[k].type != TokenType::Word && tk[k].type != TokenType::Name)
        Unsupported(QStringLiteral("EXEC of a dynamic statement"));
    QStringList parts;
    while (k < e && (tk[k].type == TokenType::Word || tk[k].type == TokenType::Name)) {
        parts << tk[k].text;
        ++k;
        if (k < e && tk[k].type == TokenType::Dot)
            ++k;
        else
            break;
    }
    // Only the owner dbo is dropped; another owner leaves two parts and is refused by the next
    // check.
    if (parts.size() == 2 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() != 1 || parts[0].compare(QLatin1String("sp1_getCfg"), Qt::CaseInsensitive) != 0)
        Unsupported(QStringLiteral("EXEC of the procedure ") + parts.join(u'.'));
    // One argument: 'key' or @Campo = 'key'.
    if (k + 2 < e && tk[k].type == TokenType::Variable && tk[k + 1].isOp("=")) k += 2;
    // What remains must be exactly one text literal; a missing, second or non-text argument gives
    // error 201.
    if (k + 1 != e || tk[k].type != TokenType::String)
        Fail(QStringLiteral("Procedure or function 'sp1_getCfg' expects one text parameter."), 201);
    Translated t = Kind(Translated::Kind::ExecGetCfg);
    t.procArgument = tk[k].text;
    return t;
}

Translated Transaction(const Tokens& tk, size_t b, size_t e, Translated::Kind kind) {
    size_t k = b + 1;
    // COMMIT and ROLLBACK may stand alone or take WORK, but a BEGIN needs TRAN or TRANSACTION.
    if (k < e && (tk[k].is("TRAN") || tk[k].is("TRANSACTION") ||
                  (kind != Translated::Kind::Begin && tk[k].is("WORK"))))
        ++k;
    else if (kind == Translated::Kind::Begin)
        Fail(Near(tk, k));
    // A transaction name is accepted and dropped; the result does not carry it.
    if (k < e && (tk[k].type == TokenType::Word || tk[k].type == TokenType::Name) && !IsReserved(tk[k]))
        ++k;  // name
    if (k != e) Fail(Near(tk, k));
    return Kind(kind);
}

}  // namespace

Translated TranslateTokens(const Tokens& tk, size_t b, size_t e, const SchemaLookup& schema, int depth) {
    // Translation of IF conditions and branches comes back here with a higher depth, so this
    // bounds the recursion.
    if (depth > kMaxDepth) Fail(QStringLiteral("The statement is nested too deeply."), 191);
    while (b < e && tk[b].type == TokenType::Semicolon) ++b;
    while (e > b && tk[e - 1].type == TokenType::Semicolon) --e;
    // An empty range, or one with nothing but semicolons, is a valid statement that does nothing.
    if (b >= e) return Kind(Translated::Kind::NoOp);
    const Token& first = tk[b];
    // A query may begin with a parenthesis, as in (SELECT ...) UNION ...
    if (first.type == TokenType::LParen) return Dml(tk, b, e, schema);
    if (first.type != TokenType::Word) Fail(Near(tk, b));
    if (first.is("SELECT") || first.is("INSERT") || first.is("UPDATE") || first.is("DELETE"))
        return Dml(tk, b, e, schema);
    if (first.is("WITH")) {
        // A common table expression before its statement.
        return Dml(tk, b, e, schema);
    }
    if (first.is("CREATE")) return TranslateCreate(Slice(tk, b, e), schema);
    if (first.is("ALTER")) return TranslateAlter(Slice(tk, b, e), schema);
    if (first.is("DROP")) return TranslateDrop(Slice(tk, b, e));
    if (first.is("IF")) return IfExists(tk, b, e, schema, depth);
    if (first.is("SET")) return SetOption(tk, b, e);
    if (first.is("EXEC") || first.is("EXECUTE")) return Exec(tk, b, e);
    // PRINT output is dropped: the statement is accepted and nothing is run for it.
    if (first.is("PRINT") || first.is("GO")) return Kind(Translated::Kind::NoOp);
    if (first.is("COMMIT")) return Transaction(tk, b, e, Translated::Kind::Commit);
    if (first.is("ROLLBACK")) return Transaction(tk, b, e, Translated::Kind::Rollback);
    // The blocks of an IF lose their BEGIN and END in Branch before they get here, so a BEGIN
    // without TRAN is a block standing on its own.
    if (first.is("BEGIN")) {
        if (b + 1 < e && (tk[b + 1].is("TRY") || tk[b + 1].is("CATCH")))
            Unsupported(QStringLiteral("TRY ... CATCH"));
        if (b + 1 < e && tk[b + 1].is("DISTRIBUTED"))
            Unsupported(QStringLiteral("BEGIN DISTRIBUTED TRANSACTION"));
        if (b + 1 < e && (tk[b + 1].is("TRAN") || tk[b + 1].is("TRANSACTION")))
            return Transaction(tk, b, e, Translated::Kind::Begin);
        Unsupported(QStringLiteral("A BEGIN ... END block"));
    }
    if (first.is("SAVE")) Unsupported(QStringLiteral("SAVE TRANSACTION"));
    // T-SQL statements that are recognized but not translated. They are reported by name as
    // unsupported, while an unknown word falls through to the syntax error below.
    static const char* const statements[] = {
        "DECLARE",   "MERGE",      "WHILE",    "RETURN",      "RAISERROR", "THROW",      "WAITFOR",
        "GOTO",      "GRANT",      "REVOKE",   "DENY",        "USE",       "TRUNCATE",   "DBCC",
        "BACKUP",    "RESTORE",    "OPEN",     "FETCH",       "CLOSE",     "DEALLOCATE", "BULK",
        "KILL",      "BREAK",      "CONTINUE", "RECONFIGURE", "SHUTDOWN",  "CHECKPOINT", "READTEXT",
        "WRITETEXT", "UPDATETEXT", "REVERT",   "SETUSER",     "ENABLE",    "DISABLE"};
    for (const char* s : statements)
        if (first.is(s)) Unsupported(QString::fromLatin1(s));
    Fail(Near(tk, b));
}

}  // namespace tsql

// The match is exact, including case: "INT" or "integer" is not an identity. Tables must keep the
// spelling "INTEGER" for their identity column and declare other integer columns differently.
bool tsql::IsIdentityDeclared(const QString& declared) {
    return declared == QLatin1String("INTEGER");
}

Translated Translate(const QString& statement, const SchemaLookup& schema) {
    const std::vector<tsql::Token> tokens = tsql::Lex(statement);
    const auto ranges = tsql::StatementRanges(tokens, 0, tokens.size());
    // Text without a statement goes through the empty range and comes back as a NoOp.
    if (ranges.empty()) return tsql::TranslateTokens(tokens, 0, 0, schema, 0);
    if (ranges.size() > 1) {
        // A construct the engine cannot run is the better message.
        tsql::TranslateTokens(tokens, ranges[0].first, ranges[0].second, schema, 0);
        tsql::Fail(QStringLiteral("The text holds %1 statements; the batch must be split first.")
                       .arg(ranges.size()));
    }
    return tsql::TranslateTokens(tokens, ranges[0].first, ranges[0].second, schema, 0);
}

// Returns the first column, in table order, that is declared as an identity. Without both
// callbacks, or without such a column, the result is empty, which callers read as "no identity".
QString IdentityColumn(const SchemaLookup& schema, const QString& table) {
    if (!schema.columns || !schema.column) return {};
    for (const QString& c : schema.columns(table)) {
        const auto info = schema.column(table, c);
        // A column that the lookup does not know is skipped.
        if (info && tsql::IsIdentityDeclared(info->declaredType)) return c;
    }
    return {};
}

QString GetCfgSql(const QString& key) {
    QString literal = key;
    // A quote in the key is doubled so that it does not end the literal: a'b becomes 'a''b'.
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    // The aliases fix the names of the result columns, whatever the case of the table's own.
    return QStringLiteral(
               "SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = '") +
           literal + QLatin1Char('\'');
}

}  // namespace vb::sqlite
