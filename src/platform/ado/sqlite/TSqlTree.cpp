/*
 * Turns a run of T-SQL tokens into a tree of nodes and writes such a tree back as SQLite text.
 * BuildTree nests brackets and CASE blocks, so that later steps can treat a group as one node and
 * split lists on top-level commas, and Emit walks the result recursively. CollectTables reads the
 * flat tokens separately and fills a Scope, which declaredType then uses to find a column's
 * declared type. ConvertLiteral takes such a declared type and rewrites a constant to suit it.
 * Errors leave as a thrown TranslateError.
 */
#include "Dialect.h"
#include "TSqlInternal.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace vb::sqlite::tsql {

namespace {

// Sorted upper-case word lists, searched without allocating.
constexpr const char* kReserved[] = {
    "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTHORIZATION", "BACKUP", "BEGIN", "BETWEEN", "BREAK",
    "BROWSE", "BULK", "BY", "CASCADE", "CASE", "CHECK", "CHECKPOINT", "CLOSE", "CLUSTERED", "COALESCE",
    "COLLATE", "COLUMN", "COMMIT", "COMPUTE", "CONSTRAINT", "CONTAINS", "CONTAINSTABLE", "CONTINUE", "CONVERT",
    "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER",
    "CURSOR", "DATABASE", "DBCC", "DEALLOCATE", "DECLARE", "DEFAULT", "DELETE", "DENY", "DESC", "DISK",
    "DISTINCT", "DISTRIBUTED", "DOUBLE", "DROP", "DUMP", "ELSE", "END", "ERRLVL", "ESCAPE", "EXCEPT", "EXEC",
    "EXECUTE", "EXISTS", "EXIT", "EXTERNAL", "FETCH", "FILE", "FILLFACTOR", "FOR", "FOREIGN", "FREETEXT",
    "FREETEXTTABLE", "FROM", "FULL", "FUNCTION", "GOTO", "GRANT", "GROUP", "HAVING", "HOLDLOCK", "IDENTITY",
    "IDENTITYCOL", "IDENTITY_INSERT", "IF", "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO", "IS",
    "JOIN", "KEY", "KILL", "LEFT", "LIKE", "LINENO", "LOAD", "MERGE", "NATIONAL", "NOCHECK", "NONCLUSTERED",
    "NOT", "NULL", "NULLIF", "OF", "OFF", "OFFSETS", "ON", "OPEN", "OPENDATASOURCE", "OPENQUERY", "OPENROWSET",
    "OPENXML", "OPTION", "OR", "ORDER", "OUTER", "OVER", "PERCENT", "PIVOT", "PLAN", "PRECISION", "PRIMARY",
    "PRINT", "PROC", "PROCEDURE", "PUBLIC", "RAISERROR", "READ", "READTEXT", "RECONFIGURE", "REFERENCES",
    "REPLICATION", "RESTORE", "RESTRICT", "RETURN", "REVERT", "REVOKE", "RIGHT", "ROLLBACK", "ROWCOUNT",
    "ROWGUIDCOL", "RULE", "SAVE", "SCHEMA", "SECURITYAUDIT", "SELECT", "SESSION_USER", "SET", "SETUSER",
    "SHUTDOWN", "SOME", "STATISTICS", "SYSTEM_USER", "TABLE", "TABLESAMPLE", "TEXTSIZE", "THEN", "TO", "TOP",
    "TRAN", "TRANSACTION", "TRIGGER", "TRUNCATE", "TRY_CONVERT", "TSEQUAL", "UNION", "UNIQUE", "UNPIVOT",
    "UPDATE", "UPDATETEXT", "USE", "USER", "VALUES", "VARYING", "VIEW", "WAITFOR", "WHEN", "WHERE", "WHILE",
    "WITH", "WRITETEXT",
};
// SQLite keywords that T-SQL lets through as bare names: emitted in brackets.
constexpr const char* kSqliteOnly[] = {
    "ABORT", "ACTION", "AFTER", "ALWAYS", "ANALYZE", "ATTACH", "AUTOINCREMENT", "BEFORE", "CAST", "CONFLICT",
    "DEFERRABLE", "DEFERRED", "DETACH", "DO", "EACH", "EXCLUDE", "EXCLUSIVE", "EXPLAIN", "FAIL", "FILTER",
    "FIRST", "FOLLOWING", "GENERATED", "GLOB", "GROUPS", "IGNORE", "IMMEDIATE", "INDEXED", "INITIALLY",
    "INSTEAD", "ISNULL", "LAST", "LIMIT", "MATCH", "MATERIALIZED", "NATURAL", "NO", "NOTHING", "NOTNULL",
    "NULLS", "OFFSET", "OTHERS", "PARTITION", "PRAGMA", "PRECEDING", "QUERY", "RAISE", "RANGE", "RECURSIVE",
    "REGEXP", "REINDEX", "RELEASE", "RENAME", "REPLACE", "RETURNING", "ROW", "ROWS", "SAVEPOINT", "TEMP",
    "TEMPORARY", "TIES", "UNBOUNDED", "USING", "VACUUM", "VIRTUAL", "WINDOW", "WITHOUT",
};

// Binary search, so each list must stay in strcmp order: IDENTITYCOL comes before IDENTITY_INSERT
// because 'C' sorts below '_'. A word put in the wrong place compiles but may not be found, and
// can hide its neighbours too.
template <size_t N>
bool Contains(const char* const (&list)[N], const char* upper) {
    return std::binary_search(std::begin(list), std::end(list), upper,
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

// One recursive call handles one nesting level, and all levels advance the same i. A nested call
// returns with i on its closing token, not past it, and the caller steps over it. closer tells
// which token ends this level; Token stands for the top level, which ends only at end. For "a + (b
// * 2)" the top level holds a, + and one Paren node with the three kids b, * and 2.
Seq Build(const std::vector<Token>& tk, size_t& i, size_t end, int depth, Node::Kind closer) {
    // Each "(" or CASE costs one level of recursion here and again in EmitNode, so the limit keeps
    // a deep statement from exhausting the stack.
    if (depth > kMaxDepth) Fail(QStringLiteral("The statement is nested too deeply."), 191);
    Seq out;
    while (i < end) {
        const Token& t = tk[i];
        // Inside a Paren level this is the expected end. At the top level nothing was opened, and
        // inside a CASE the bracket would cut the block in two, so both are errors.
        if (t.type == TokenType::RParen) {
            if (closer == Node::Kind::Paren) return out;
            Fail(closer == Node::Kind::Case ? QStringLiteral("Incorrect syntax near ')': CASE without END.")
                                            : QStringLiteral("Incorrect syntax near ')'."));
        }
        // END closes a level only inside CASE. Anywhere else it stays an ordinary token, as in
        // BEGIN ... END.
        if (closer == Node::Kind::Case && t.is("END")) return out;
        if (t.type == TokenType::LParen || t.is("CASE")) {
            Node g;
            g.kind = t.type == TokenType::LParen ? Node::Kind::Paren : Node::Kind::Case;
            g.tok = t;
            ++i;
            g.kids = Build(tk, i, end, depth + 1, g.kind);
            // The nested call stops before end only when it met its closer, so reaching end means
            // that the group was never closed.
            if (i >= end)
                Fail(g.kind == Node::Kind::Paren ? QStringLiteral("Incorrect syntax: a '(' is not closed.")
                                                 : QStringLiteral("Incorrect syntax: CASE without END."));
            ++i;  // the ")" or END
            out.push_back(std::move(g));
            continue;
        }
        Node n;
        n.tok = t;
        out.push_back(std::move(n));
        ++i;
    }
    // The tokens ran out. That is normal at the top level; for a nested level the caller turns it
    // into an error.
    return out;
}

// EmitSeq and EmitNode call each other, so one has to be declared ahead.
void EmitNode(const Node& n, QString& out);

// Decides on the one blank between neighbours, since the spacing of the source is not kept. The
// tokens dbo . T , x come out as "dbo.T, x": nothing before a comma, dot or semicolon and nothing
// after a dot.
bool NeedsBlank(const Node& prev, const Node& cur) {
    if (cur.kind == Node::Kind::Token &&
        (cur.tok.type == TokenType::Comma || cur.tok.type == TokenType::Dot || cur.tok.type == TokenType::Semicolon))
        return false;
    if (prev.kind == Node::Kind::Token && prev.tok.type == TokenType::Dot) return false;
    // A function's bracket follows its name directly. With a suffix the text before the bracket is
    // no longer the bare name, so the blank stays.
    if (cur.kind == Node::Kind::Paren && prev.call && prev.suffix.isEmpty()) return false;
    return true;
}

// Verbatim affects only the direct children: a group nested deeper goes through EmitNode and
// follows its own flag.
void EmitSeq(const Seq& seq, size_t begin, size_t end, QString& out, bool verbatim) {
    for (size_t i = begin; i < end; ++i) {
        if (i > begin && NeedsBlank(seq[i - 1], seq[i])) out += u' ';
        // Verbatim words skip the bracketing of SQLite keywords. A replaced word must still go
        // through EmitNode, or its old text would be written in place of the new one.
        if (verbatim && seq[i].kind == Node::Kind::Token && seq[i].tok.type == TokenType::Word && !seq[i].replaced) {
            out += seq[i].tok.text;
            out += seq[i].suffix;
        } else {
            EmitNode(seq[i], out);
        }
    }
}

// The suffix is written after a node of whatever kind, which lets COLLATE follow a whole bracket
// or CASE as well as a single token.
void EmitNode(const Node& n, QString& out) {
    switch (n.kind) {
        case Node::Kind::Raw:
            out += n.raw;
            break;
        case Node::Kind::Paren:
            out += u'(';
            EmitSeq(n.kids, 0, n.kids.size(), out, n.verbatim);
            out += u')';
            break;
        case Node::Kind::Case:
            out += QLatin1String("CASE ");
            EmitSeq(n.kids, 0, n.kids.size(), out, false);
            out += QLatin1String(" END");
            break;
        case Node::Kind::Token: {
            const Token& t = n.tok;
            // A replaced token prints raw, while tok and its keyword flags stay readable for
            // checks such as IsClause.
            if (n.replaced) {
                out += n.raw;
                break;
            }
            switch (t.type) {
                case TokenType::Word:
                    // A column called Query is written as [Query]. As the name of a call, a word
                    // such as REPLACE stays bare.
                    if (!n.call && t.sqliteKeyword) {
                        out += u'[';
                        out += t.text;
                        out += u']';
                    } else {
                        out += t.text;
                    }
                    break;
                case TokenType::Name: {
                    QString name = t.text;
                    name.replace(QLatin1String("]"), QLatin1String("]]"));
                    out += u'[';
                    out += name;
                    out += u']';
                    break;
                }
                // The token holds the value without its quotes, so they are added here and inner
                // ones doubled: it's becomes 'it''s'. No N prefix is written for national text, as
                // SQLite has no such literal.
                case TokenType::String: {
                    QString value = t.text;
                    value.replace(QLatin1String("'"), QLatin1String("''"));
                    out += u'\'';
                    out += value;
                    out += u'\'';
                    break;
                }
                // Numbers, variables and operators are written as they were read.
                default:
                    out += t.text;
                    break;
            }
            break;
        }
    }
    out += n.suffix;
}

}  // namespace

// The text is emitted exactly as given, so values in it must already be quoted by the caller.
Node RawNode(const QString& text, VType type) {
    Node n;
    n.kind = Node::Kind::Raw;
    n.raw = text;
    n.vtype = type;
    return n;
}

// Setting replaced makes EmitNode print the text without brackets even when it is a SQLite
// keyword. It also means that PathEnd does not take the word for the start of a column name.
Node WordNode(const QString& text) {
    Node n;
    n.tok.type = TokenType::Word;
    n.tok.text = text;
    ClassifyWord(n.tok);
    n.raw = text;
    n.replaced = true;
    return n;
}

// Takes the plain value. EmitNode doubles the quotes, so text escaped beforehand would end up
// escaped twice.
Node StringNode(const QString& value) {
    Node n;
    n.tok.type = TokenType::String;
    n.tok.text = value;
    return n;
}

// Only the opening bracket is kept as a token; EmitNode writes both from the node's kind.
Node ParenNode(Seq kids) {
    Node n;
    n.kind = Node::Kind::Paren;
    n.tok.type = TokenType::LParen;
    n.tok.text = QStringLiteral("(");
    n.kids = std::move(kids);
    return n;
}

// A real comma token, so SplitCommas and NeedsBlank treat it like one from the source.
Node CommaNode() {
    Node n;
    n.tok.type = TokenType::Comma;
    n.tok.text = QStringLiteral(",");
    return n;
}

// Always throws. Callers count on it not returning: Build would otherwise run on and store a stray
// ")" as a plain node.
void Fail(const QString& message, int native) { throw TranslateError{message, native}; }

// The construct opens the message, so it should read as its subject: PIVOT gives "PIVOT is not
// supported by the embedded engine."
void Unsupported(const QString& construct) {
    throw TranslateError{construct + QStringLiteral(" is not supported by the embedded engine."), 102};
}

// The type test matters: a bracketed [Order] is a Name token and so is never taken for the
// keyword.
bool IsReserved(const Token& t) { return t.type == TokenType::Word && t.reserved; }

// Sets both keyword flags once, so later checks read a flag instead of searching the lists. The
// word is upper-cased into a buffer on the stack.
void ClassifyWord(Token& t) {
    char upper[32];
    const qsizetype n = t.text.size();
    // Cleared first, because a word that is too long or not plain ASCII returns early and must
    // count as an ordinary name.
    t.reserved = t.sqliteKeyword = false;
    // The buffer takes 31 characters and the closing zero. The listed keywords are all shorter, so
    // a longer word cannot be one.
    if (n >= qsizetype(sizeof upper)) return;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t.text[i].unicode();
        if (c >= 128) return;
        upper[i] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
    }
    upper[n] = 0;
    t.reserved = Contains(kReserved, upper);
    // A word reserved in T-SQL never gets this flag, so real clause words are not put in brackets.
    t.sqliteKeyword = !t.reserved && Contains(kSqliteOnly, upper);
}

// Reserved words that can also name a function. LEFT and RIGHT start joins too, so a true result
// does not prove a call; what follows the word decides.
bool IsCallableReserved(const Token& t) {
    return t.is("LEFT") || t.is("RIGHT") || t.is("COALESCE") || t.is("NULLIF") || t.is("CONVERT");
}

// Gives the type a column was declared with, or an empty string when there is no schema or no
// table has the column. Answers are cached in the scope, so tables and aliases must be complete
// before the first lookup. Keys keep the case as written, so Id and ID are cached separately.
QString Scope::declaredType(const QString& qualifier, const QString& column) const {
    if (!schema || !schema->column) return {};
    // Unqualified names (most of them) are looked up without building a key.
    QHash<QString, QString>& found = qualifier.isEmpty() ? plainCache : cache;
    const QString key = qualifier.isEmpty() ? column : qualifier + u'.' + column;
    const auto hit = found.constFind(key);
    if (hit != found.constEnd()) return *hit;
    QString result;
    auto lookup = [&](const QString& table) -> bool {
        if (const auto info = schema->column(table, column)) {
            result = info->declaredType;
            return true;
        }
        return false;
    };
    // With FROM Orders AS O, O.Id is looked up in Orders through the alias, and Orders.Id in the
    // table of that name. A plain Id, or one qualified with the alias of a derived table (stored
    // with an empty name), is tried against the tables of the scope.
    const auto alias = aliases.constFind(qualifier.toUpper());
    if (!qualifier.isEmpty() && alias != aliases.constEnd() && !alias->isEmpty()) {
        lookup(*alias);
    } else if (!qualifier.isEmpty() && alias == aliases.constEnd()) {
        lookup(qualifier);
    } else {
        // The first table that has the column wins, in the order in which CollectTables met them;
        // a second match is not reported.
        for (const QString& t : tables)
            if (lookup(t)) break;
    }
    // Misses are stored too, as empty strings, so an unknown name asks the schema only once.
    found.insert(key, result);
    return result;
}

// Sorts a declared type into the coarse groups that ConvertLiteral works with. Names outside the
// three lists give Unknown.
VType ClassifyDeclared(const QString& declared) {
    // The base name in lower case, without allocating: "varchar(30)" -> "varchar".
    char base[24];
    qsizetype n = 0, i = 0;
    while (i < declared.size() && declared[i] == u' ') ++i;
    // At most 23 characters are copied. The longest listed name, uniqueidentifier, has 16, so a
    // name cut short here cannot match by accident.
    for (; i < declared.size() && n < qsizetype(sizeof base) - 1; ++i) {
        const char16_t c = declared[i].unicode();
        if (c == u' ' || c == u'(' || c >= 128) break;
        base[n++] = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    base[n] = 0;
    // These lists are searched by Contains and must keep its order: datetime2 stands before
    // datetimeoffset because '2' sorts below 'o'. Note that time counts as text.
    static constexpr const char* text[] = {"char",    "character", "nchar", "ntext", "nvarchar", "sysname",
                                           "text",    "time",      "uniqueidentifier", "varchar", "xml"};
    static constexpr const char* date[] = {"date", "datetime", "datetime2", "datetimeoffset", "smalldatetime"};
    static constexpr const char* num[] = {"bigint", "bit",   "dec",        "decimal",  "double",  "float", "int",
                                          "integer", "money", "numeric",    "real",     "smallint", "smallmoney",
                                          "tinyint"};
    if (Contains(text, base)) return VType::Text;
    if (Contains(date, base)) return VType::Date;
    if (Contains(num, base)) return VType::Num;
    return VType::Unknown;
}

// Tests the start of the name only, so "integer" and "int identity" pass as well. bit does not
// count as an integer here.
bool IsIntegerDeclared(const QString& declared) {
    const QString d = declared.trimmed().toLower();
    return d.startsWith(QLatin1String("int")) || d.startsWith(QLatin1String("bigint")) ||
           d.startsWith(QLatin1String("smallint")) || d.startsWith(QLatin1String("tinyint"));
}

// Nodes hold copies of their tokens, so the tree does not depend on the token vector afterwards.
Seq BuildTree(const std::vector<Token>& tokens, size_t begin, size_t end) {
    size_t i = begin;
    return Build(tokens, i, end, 0, Node::Kind::Token);
}

// Works on the flat tokens, so tables of subqueries land in the same scope as those of the outer
// statement. "FROM Orders O JOIN dbo.Items AS I" gives the tables Orders and Items and the aliases
// O and I.
void CollectTables(const std::vector<Token>& tk, size_t begin, size_t end, Scope& scope) {
    // Must start on a "(". Returns the index after the matching ")", or end when the bracket is
    // never closed.
    auto skipGroup = [&](size_t j) {
        int depth = 0;
        for (; j < end; ++j) {
            if (tk[j].type == TokenType::LParen) ++depth;
            if (tk[j].type == TokenType::RParen && --depth == 0) return j + 1;
        }
        return end;
    };
    // Checks the bounds itself, so it may be asked about an index at end. Reserved words are
    // refused, which keeps ON or WHERE from being read as an alias.
    auto isNamePart = [&](size_t j) {
        return j < end && (tk[j].type == TokenType::Word || tk[j].type == TokenType::Name) && !IsReserved(tk[j]);
    };
    // The scan goes on from i + 1 and not from j. A derived table skipped below is therefore still
    // walked through, and its own FROM is found in turn.
    for (size_t i = begin; i < end; ++i) {
        const Token& t = tk[i];
        // Covers DELETE Orders, without FROM. In DELETE FROM Orders the FROM itself leads to the
        // name.
        const bool deleteTarget = t.is("DELETE") && i + 1 < end && !tk[i + 1].is("FROM") && !tk[i + 1].is("TOP");
        if (!(t.is("FROM") || t.is("JOIN") || t.is("UPDATE") || t.is("INTO") || deleteTarget)) continue;
        size_t j = i + 1;
        for (;;) {
            QString name;
            bool derived = false;
            if (j < end && tk[j].type == TokenType::LParen) {
                j = skipGroup(j);
                derived = true;
            } else {
                // Each part overwrites the one before, so only the last remains: dbo.Orders is
                // stored as Orders.
                while (isNamePart(j)) {
                    name = tk[j].text;
                    ++j;
                    if (j < end && tk[j].type == TokenType::Dot)
                        ++j;
                    else
                        break;
                }
                if (name.isEmpty()) break;
                if (!scope.tables.contains(name, Qt::CaseInsensitive)) scope.tables << name;
                // The first target found is kept. It is the name as written: in UPDATE O SET ...
                // FROM Orders O it is O, which the aliases then resolve to Orders.
                if ((t.is("UPDATE") || t.is("INTO") || deleteTarget || (t.is("FROM") && i > begin &&
                                                                         tk[i - 1].is("DELETE"))) &&
                    scope.target.isEmpty())
                    scope.target = name;
            }
            // Old-style hint "(NOLOCK)" or WITH (...) after the table.
            if (j < end && tk[j].is("WITH") && j + 1 < end && tk[j + 1].type == TokenType::LParen) j = skipGroup(j + 1);
            QString alias;
            // After AS the next token is taken whatever it is. Without AS only a word that is not
            // reserved can be an alias.
            if (j < end && tk[j].is("AS") && j + 1 < end) {
                alias = tk[j + 1].text;
                j += 2;
            } else if (isNamePart(j) && !tk[j].is("WITH")) {
                alias = tk[j].text;
                ++j;
            }
            // A derived table gets an empty name instead of no entry, so declaredType can tell its
            // alias from an unknown qualifier.
            if (!alias.isEmpty()) scope.aliases.insert(alias.toUpper(), derived ? QString() : name);
            if (j < end && tk[j].is("WITH") && j + 1 < end && tk[j + 1].type == TokenType::LParen) j = skipGroup(j + 1);
            // A comma right after a table brings another one, but only in FROM. A JOIN ends this
            // inner loop and is picked up by the outer scan.
            if (t.is("FROM") && j < end && tk[j].type == TokenType::Comma) {
                ++j;
                continue;
            }
            break;
        }
    }
}

QString Emit(const Seq& seq) { return Emit(seq, 0, seq.size()); }

QString Emit(const Seq& seq, size_t begin, size_t end) {
    QString out;
    // Eight characters a node is only a first guess that saves reallocations; the string still
    // grows when needed.
    out.reserve(int((end - begin) * 8));
    EmitSeq(seq, begin, end, out, false);
    return out;
}

// Returns half-open index ranges. Commas inside brackets belong to a Paren node and do not split,
// so "a, f(b, c)" has two parts. An empty range gives no parts, while "a," gives a second, empty
// one.
std::vector<std::pair<size_t, size_t>> SplitCommas(const Seq& seq, size_t begin, size_t end) {
    std::vector<std::pair<size_t, size_t>> parts;
    size_t start = begin;
    for (size_t i = begin; i < end; ++i)
        if (seq[i].isType(TokenType::Comma)) {
            parts.emplace_back(start, i);
            start = i + 1;
        }
    if (start < end || !parts.empty()) parts.emplace_back(start, end);
    return parts;
}

// s is the index of SELECT. In SELECT DISTINCT TOP (5) PERCENT a, the list starts at index 5,
// because "(5)" is a single node. When TOP is the last word the result lies beyond e, so compare
// it before indexing.
size_t SelectListStart(const Seq& seq, size_t s, size_t e) {
    size_t from = s + 1;
    if (from < e && (seq[from].isWord("ALL") || seq[from].isWord("DISTINCT"))) ++from;
    if (from < e && seq[from].isWord("TOP")) {
        from += 2;
        if (from < e && seq[from].isWord("PERCENT")) ++from;
        if (from + 1 < e && seq[from].isWord("WITH") && seq[from + 1].isWord("TIES")) from += 2;
    }
    return from;
}

// (Every clause word is reserved: the flag spares comparing the names.)
bool IsClause(const Node& n) {
    if (n.kind != Node::Kind::Token || !n.tok.reserved) return false;
    return n.isWord("FROM") || n.isWord("INTO") || n.isWord("WHERE") || n.isWord("GROUP") ||
           n.isWord("HAVING") || n.isWord("ORDER") || n.isWord("UNION") || n.isWord("EXCEPT") ||
           n.isWord("INTERSECT") || n.isWord("OPTION") || n.isWord("FOR");
}

// Returns the index after a dotted name, or i itself when none starts there. Callers test whether
// a range is just a column by comparing the result with the range's end: dbo.T.C at index 0 gives
// 5.
size_t PathEnd(const Seq& seq, size_t i) {
    size_t j = i;
    while (j < seq.size() && seq[j].isName() && !seq[j].replaced &&
           !(seq[j].tok.type == TokenType::Word && IsReserved(seq[j].tok))) {
        ++j;
        // The dot is taken only when a name follows it, so for T.* the path ends after T.
        if (j + 1 < seq.size() && seq[j].isType(TokenType::Dot) && seq[j + 1].isName())
            ++j;
        else
            break;
    }
    return j;
}

QStringList PathParts(const Seq& seq, size_t i, size_t end) {
    QStringList parts;
    for (size_t j = i; j < end; ++j)
        if (seq[j].isName()) parts << seq[j].tok.text;
    return parts;
}

// A text as a quoted literal.
QString Quote(const QString& s) {
    QString v = s;
    v.replace(QLatin1String("'"), QLatin1String("''"));
    return u'\'' + v + u'\'';
}

// A name in brackets, its own closing brackets doubled.
QString Bracket(const QString& name) {
    QString n = name;
    n.replace(QLatin1String("]"), QLatin1String("]]"));
    return u'[' + n + u']';
}

// Replaces whatever suffix the node had, so calling it twice does not add a second COLLATE.
void Collate(Node& node) { node.suffix = QStringLiteral(" COLLATE ") + QLatin1String(kSuiteCollation); }

namespace {

// Digits with an optional sign, point and (for float) exponent, as the server reads them.
bool IsNumberText(const QString& v, bool integer, bool exponent) {
    // "-12.5" passes unless integer is set. A lone sign or point fails, because at least one digit
    // is required.
    qsizetype i = 0;
    const qsizetype n = v.size();
    if (i < n && (v[i] == u'+' || v[i] == u'-')) ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        if (v[i].isDigit() && v[i].unicode() < 128) {
            digits = true;
        } else if (v[i] == u'.' && !point && !integer) {
            point = true;
        } else if ((v[i] == u'e' || v[i] == u'E') && exponent && digits) {
            // The exponent must have digits of its own and must end the text: "1e+5" passes, "1e"
            // and "1e+" do not.
            ++i;
            if (i < n && (v[i] == u'+' || v[i] == u'-')) ++i;
            if (i == n) return false;
            for (; i < n; ++i)
                if (!v[i].isDigit() || v[i].unicode() >= 128) return false;
            return true;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

namespace {

// Whether the whole number `digits` is in the range of the integer type `base`.
bool FitsInteger(const QString& digits, const QString& base) {
    // Text beyond 64 bits fails to parse and so fits nowhere. base must be in lower case; a name
    // not tested below gets the range of int. For example, 300 does not fit tinyint but fits
    // smallint.
    bool fits = false;
    const qint64 v = digits.toLongLong(&fits);
    if (!fits) return false;
    if (base == QLatin1String("tinyint")) return v >= 0 && v <= 255;
    if (base == QLatin1String("smallint")) return v >= -32768 && v <= 32767;
    if (base == QLatin1String("bigint")) return true;
    return v >= INT32_MIN && v <= INT32_MAX;
}

}  // namespace

// Accepts one number with an optional sign before it. The sign is left out of the range test, so
// -2147483648 is refused: its digits alone exceed the largest int.
bool IsIntConstant(const Seq& seq, size_t a, size_t b) {
    if (b - a == 2 && (seq[a].isOp("-") || seq[a].isOp("+"))) ++a;
    if (b - a != 1 || !seq[a].isType(TokenType::Number)) return false;
    const QString& digits = seq[a].tok.text;
    if (digits.contains(u'.') || digits.contains(u'e', Qt::CaseInsensitive) ||
        digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return false;
    bool fits = false;
    digits.toInt(&fits);
    return fits;
}

// Rewrites lit in place to suit the declared type and returns whether it changed. With assignment
// false, as in a comparison, numbers are left alone and only string literals are converted.
bool ConvertLiteral(Node& lit, const QString& declared, bool assignment) {
    const VType type = ClassifyDeclared(declared);
    if (lit.kind != Node::Kind::Token) return false;
    if (lit.tok.type == TokenType::Number) {
        // A number stored into a text column keeps the digits as written.
        if (assignment && type == VType::Text) {
            // Only the token's type changes, so 007 becomes '007' with its zeros.
            lit.tok.type = TokenType::String;
            return true;
        }
        // A decimal stored into an integer column loses its decimals (12.7 is 12, as CONVERT gives).
        const QString& digits = lit.tok.text;
        if (assignment && IsIntegerDeclared(declared) && digits.contains(u'.') &&
            !digits.contains(u'e', Qt::CaseInsensitive) &&
            !digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            // 12.7 becomes vq_convert('int',12,NULL,''). For .5 nothing stands before the point,
            // so 0 is put in.
            QString whole = digits.section(u'.', 0, 0);
            if (whole.isEmpty()) whole = QStringLiteral("0");
            lit = RawNode(QStringLiteral("vq_convert('") + declared.section(u' ', 0, 0).toLower() +
                              QStringLiteral("',") + whole + QStringLiteral(",NULL,'')"),
                          VType::Num);
            return true;
        }
        // A whole number beyond the column's integer type fails when the statement runs, as a
        // constant does on the server (SQLite would store it).
        if (assignment && IsIntegerDeclared(declared) && !digits.contains(u'.') &&
            !digits.contains(u'e', Qt::CaseInsensitive) &&
            !digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            const QString base = declared.trimmed().section(u' ', 0, 0).section(u'(', 0, 0).toLower();
            // A number in range stays as it is. 300 for a tinyint column becomes
            // vq_convert('tinyint',300,NULL,'constant').
            if (FitsInteger(digits, base)) return false;
            lit = RawNode(QStringLiteral("vq_convert('") + base + QStringLiteral("',") + digits +
                              QStringLiteral(",NULL,'constant')"),
                          VType::Num);
            return true;
        }
        return false;
    }
    if (lit.tok.type != TokenType::String) return false;
    const QString value = lit.tok.text;
    if (type == VType::Date) {
        const QByteArray utf8 = value.toUtf8();
        const auto parsed = dialect::ParseDateTime(std::string_view(utf8.constData(), size_t(utf8.size())));
        // The literal becomes a value of the column's type: a datetime keeps 1/300 s steps.
        const QByteArray base = declared.trimmed().section(u' ', 0, 0).section(u'(', 0, 0).toLatin1();
        // A date that parses but whose fraction does not suit the type stops the translation here.
        // Text that does not parse at all is instead left to vq_datetime when the statement runs.
        if (parsed && !dialect::FractionFits(std::string_view(utf8.constData(), size_t(utf8.size())),
                                             std::string_view(base.constData(), size_t(base.size()))))
            Fail(QStringLiteral("Conversion failed when converting date and/or time from character string."),
                 241);
        const auto fitted = parsed
                                ? std::optional(dialect::FitDate(
                                      *parsed, dialect::DateKindOf({base.constData(), size_t(base.size())})))
                                : std::nullopt;
        // A date that fits is written as a finished ISO literal. One whose fitted year went beyond
        // 9999 is handed to vq_datetime with its original text.
        lit = fitted && fitted->year <= 9999
                  ? RawNode(Quote(QString::fromStdString(dialect::FormatIso(*fitted))), VType::Date)
                  : RawNode(QStringLiteral("vq_datetime(") + Quote(value) + u')', VType::Date);
        return true;
    }
    if (type != VType::Num) return false;
    const QString d = declared.trimmed().toLower();
    const QString v = value.trimmed();
    // A leading plus is dropped and blanks around the text are ignored, so ' +5 ' against an int
    // column becomes 5.
    QString number = v.startsWith(u'+') ? v.mid(1) : v;
    const bool isDecimal = d.startsWith(QLatin1String("dec")) || d.startsWith(QLatin1String("numeric"));
    bool ok = false;
    if (v.isEmpty() && !isDecimal) {
        ok = true;  // the server reads '' as 0 for every numeric type but decimal
        number = QStringLiteral("0");
    } else if (IsIntegerDeclared(d)) {
        // Beyond the column's range vq_convert fails as the server does (244, 248).
        ok = IsNumberText(v, true, false) && FitsInteger(number, d.section(u' ', 0, 0).section(u'(', 0, 0));
    } else if (d.startsWith(QLatin1String("bit"))) {
        ok = IsNumberText(v, true, false);
        if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            ok = true;
            number = v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1")
                                                                                : QStringLiteral("0");
        }
    } else {
        // An exponent counts as a number only for float and real: '1e3' against a decimal column
        // goes to vq_convert.
        ok = IsNumberText(v, false, d.startsWith(QLatin1String("float")) || d.startsWith(QLatin1String("real")));
    }
    // Text that does not pass is no error yet: 'abc' against an int column becomes
    // vq_convert('int','abc',NULL,''), which deals with it when the statement runs.
    lit = ok ? RawNode(number, VType::Num)
             : RawNode(QStringLiteral("vq_convert(") + Quote(d) + u',' + Quote(value) + QStringLiteral(",NULL,'')"),
                       VType::Num);
    return true;
}

}  // namespace vb::sqlite::tsql
