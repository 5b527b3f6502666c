/*
 * Rewrites a tree of T-SQL nodes, in place, into a statement that SQLite can run with the server's
 * results and errors. Each pass works on one nesting level, and the Rewrite function runs the
 * passes in a fixed order, with the groups and CASE bodies inside a level finished before the
 * passes that need their types. The expression passes share a small parser that returns end
 * positions, and type names that decide which conversions are added. Since nodes are inserted and
 * removed in the same vector, passes go from the last item to the first or correct their positions
 * by the change in size. Two further steps, for output names and for conversions that can wait,
 * work on a select as a whole.
 */
#include "Dialect.h"
#include "TSqlInternal.h"

#include <QSet>

#include <optional>
#include <utility>

namespace vb::sqlite::tsql {

namespace {

using Range = std::pair<size_t, size_t>;

// Takes bare words in any letter case. A bracketed [NOLOCK] is a Name token and therefore stays an
// ordinary name.
bool IsHintWord(const Node& n) {
    static const QSet<QString> hints = {QStringLiteral("NOLOCK"),
                                        QStringLiteral("NOEXPAND"),
                                        QStringLiteral("READUNCOMMITTED"),
                                        QStringLiteral("READCOMMITTED"),
                                        QStringLiteral("READCOMMITTEDLOCK"),
                                        QStringLiteral("REPEATABLEREAD"),
                                        QStringLiteral("SERIALIZABLE"),
                                        QStringLiteral("ROWLOCK"),
                                        QStringLiteral("PAGLOCK"),
                                        QStringLiteral("TABLOCK"),
                                        QStringLiteral("TABLOCKX"),
                                        QStringLiteral("UPDLOCK"),
                                        QStringLiteral("XLOCK"),
                                        QStringLiteral("HOLDLOCK"),
                                        QStringLiteral("READPAST"),
                                        QStringLiteral("NOWAIT"),
                                        QStringLiteral("FASTFIRSTROW"),
                                        QStringLiteral("FORCESEEK"),
                                        QStringLiteral("FORCESCAN"),
                                        QStringLiteral("KEEPIDENTITY"),
                                        QStringLiteral("KEEPDEFAULTS"),
                                        QStringLiteral("IGNORE_CONSTRAINTS"),
                                        QStringLiteral("IGNORE_TRIGGERS")};
    return n.kind == Node::Kind::Token && n.tok.type == TokenType::Word &&
           hints.contains(n.tok.text.toUpper());
}

// Table hints only change locking and plans, never results: "(NOLOCK)", "(NOLOCK, INDEX(ix))".
bool IsHintGroup(const Node& g) {
    // Each part between commas has to be a hint, so one foreign part makes the group something
    // else: (NOLOCK, 5) is not removed. INDEX counts with a group or an equals sign behind it. An
    // empty group is no hint group, which leaves the parentheses of a call without arguments
    // alone.
    if (!g.isParen() || g.kids.empty()) return false;
    for (const auto& [a, b] : SplitCommas(g.kids, 0, g.kids.size())) {
        if (b - a == 1 && IsHintWord(g.kids[a])) continue;
        if (b - a >= 2 && g.kids[a].isWord("INDEX") && (g.kids[a + 1].isParen() || g.kids[a + 1].isOp("=")))
            continue;
        return false;
    }
    return true;
}

bool IsCompound(const Node& n) {
    return n.isWord("UNION") || n.isWord("EXCEPT") || n.isWord("INTERSECT");
}

// The rowid stands in for the object id and the owner is the constant 1. The bracketed underscore
// is T-SQL pattern syntax for a literal underscore, so this text depends on the dialect's like()
// and would filter wrongly under SQLite's built-in LIKE.
const char* kSysObjects =
    "(SELECT name, rowid AS id, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'index' THEN 'K' "
    "WHEN 'trigger' THEN 'TR' END AS xtype, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN "
    "'index' "
    "THEN 'K' WHEN 'trigger' THEN 'TR' END AS type, 1 AS uid FROM sqlite_master WHERE name NOT LIKE "
    "'sqlite[_]%')";
const char* kInfoTables =
    "(SELECT 'main' AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, name AS TABLE_NAME, CASE type WHEN 'view' THEN "
    "'VIEW' ELSE 'BASE TABLE' END AS TABLE_TYPE FROM sqlite_master WHERE type IN ('table', 'view') AND name "
    "NOT "
    "LIKE 'sqlite[_]%')";
// SQLite numbers columns from 0, hence the + 1 for the position. The type is cut at its
// parenthesis: for VARCHAR(20) instr gives 8, substr takes 7 characters, and lower makes it
// varchar.
const char* kInfoColumns =
    "(SELECT 'main' AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, m.name AS TABLE_NAME, p.name AS COLUMN_NAME, "
    "p.cid + 1 "
    "AS ORDINAL_POSITION, p.dflt_value AS COLUMN_DEFAULT, CASE p.[notnull] WHEN 0 THEN 'YES' ELSE 'NO' END "
    "AS "
    "IS_NULLABLE, lower(CASE WHEN instr(p.type, '(') > 0 THEN substr(p.type, 1, instr(p.type, '(') - 1) ELSE "
    "p.type END) AS DATA_TYPE FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type IN "
    "('table', "
    "'view') AND m.name NOT LIKE 'sqlite[_]%')";

// The catalogue views scripts test for existence, answered from SQLite's own catalogue.
void ReplaceCatalog(Seq& seq, size_t i, size_t end, const char* select, const QString& name) {
    // After the erase, position i holds whatever followed the view's name, and that node tells
    // whether the script gave an alias. Without one the view's own name is added, so that columns
    // qualified with it still resolve against the derived table: "sysobjects WHERE" becomes
    // "(SELECT ...) AS sysobjects WHERE".
    seq.erase(seq.begin() + qsizetype(i), seq.begin() + qsizetype(end));
    Seq add{RawNode(QString::fromLatin1(select))};
    const bool aliased = i < seq.size() && (seq[i].isWord("AS") || seq[i].isType(TokenType::Name) ||
                                            (seq[i].isType(TokenType::Word) && !IsReserved(seq[i].tok)));
    if (!aliased) {
        add.push_back(WordNode(QStringLiteral("AS")));
        add.push_back(WordNode(name));
    }
    seq.insert(seq.begin() + qsizetype(i), add.begin(), add.end());
}

// Reserved words of constructs the engine cannot run.
const char* const unsupported[] = {
    "MERGE",         "PIVOT",         "UNPIVOT",        "CURSOR",       "WAITFOR",     "GOTO",
    "OPENQUERY",     "OPENROWSET",    "OPENDATASOURCE", "OPENXML",      "COMPUTE",     "TABLESAMPLE",
    "CONTAINSTABLE", "FREETEXTTABLE", "CONTAINS",       "FREETEXT",     "READTEXT",    "WRITETEXT",
    "UPDATETEXT",    "TRY_CONVERT",   "CURRENT_USER",   "SESSION_USER", "SYSTEM_USER", "USER"};

// Cleans one level before anything is parsed: drops hints and owner prefixes, replaces globals and
// catalogue views, and refuses what cannot run. Inner groups get their turn when Rewrite descends
// into them, so the two SELECT and INSERT flags describe this level alone.
void Prepare(Seq& seq) {
    bool sawSelect = false, sawInsert = false;
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        // The group must follow a name that is not a call, as in "FROM t (NOLOCK)". Stepping i
        // back makes the loop look at the node that moved into the erased place.
        if (n.isParen() && IsHintGroup(n) && i > 0 && seq[i - 1].isName() && !seq[i - 1].call) {
            seq.erase(seq.begin() + qsizetype(i--));
            continue;
        }
        if (n.kind != Node::Kind::Token || n.replaced) continue;
        const Token& t = n.tok;
        const bool next = i + 1 < seq.size();
        switch (t.type) {
            case TokenType::Variable:
                if (t.text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0)
                    n = IdentityNode(false);
                else if (t.text.compare(QLatin1String("@@ROWCOUNT"), Qt::CaseInsensitive) == 0)
                    n = RawNode(QStringLiteral("changes()"), VType::Num);
                else if (t.text.compare(QLatin1String("@@TRANCOUNT"), Qt::CaseInsensitive) == 0)
                    n = RawNode(QStringLiteral("vq_trancount()"), VType::Num);
                else if (t.text.startsWith(QLatin1String("@@")))
                    Unsupported(t.text);
                else
                    Fail(QStringLiteral("Must declare the scalar variable \"%1\".").arg(t.text), 137);
                continue;
            case TokenType::TempName:
                Unsupported(QStringLiteral("The temporary table ") + t.text);
            case TokenType::Operator: {
                // The operators that pass through here. "!<" and "!>" are let through because
                // Comparisons turns them into ">=" and "<="; anything the lexer could not place
                // also arrives as an operator and ends in the syntax error below.
                static const char* const ok[] = {"+",  "-",  "*",  "/",  "%",  "=", "<", ">", "<=",
                                                 ">=", "<>", "!=", "!<", "!>", "&", "|", "~"};
                bool known = false;
                for (const char* o : ok) known = known || t.text == QLatin1String(o);
                if (known) continue;
                if (t.text == QLatin1String("=*") || t.text == QLatin1String("*="))
                    Unsupported(QStringLiteral("The old outer join operator ") + t.text);
                if (t.text == QLatin1String("^")) Unsupported(QStringLiteral("The operator ^"));
                Fail(QStringLiteral("Incorrect syntax near '%1'.").arg(t.text));
            }
            case TokenType::Dot:
                if (next && seq[i + 1].isType(TokenType::Dot))
                    Unsupported(QStringLiteral("A database-qualified name (db..table)"));
                continue;
            case TokenType::Word:
            case TokenType::Name:
                break;
            default:
                continue;
        }
        // Most words are names: only reserved words and a few names matter here.
        if (t.type == TokenType::Word && !t.reserved && !t.is("DBO") && !t.is("SYS") &&
            !t.is("INFORMATION_SCHEMA") && !t.is("SYSOBJECTS") && !t.is("APPLY") && !t.is("OUTPUT"))
            continue;
        // A quoted name cannot be a keyword, so of these only dbo goes on, to have its prefix
        // removed.
        if (t.type == TokenType::Name && t.text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
            continue;
        const bool afterDot = i > 0 && seq[i - 1].isType(TokenType::Dot);
        const bool beforeDot = next && seq[i + 1].isType(TokenType::Dot);
        const bool dbo = t.text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
        if (beforeDot && !afterDot && dbo) {
            // Takes out the name and its dot, so dbo.t becomes t. At i = 0 the step back wraps
            // around, and the loop's increment brings it to 0 again, which unsigned arithmetic
            // allows.
            seq.erase(seq.begin() + qsizetype(i), seq.begin() + qsizetype(i + 2));
            --i;
            continue;
        }
        if (beforeDot && afterDot && dbo)
            Unsupported(QStringLiteral("A database-qualified name (db.dbo.table)"));
        if (beforeDot && !afterDot && (t.is("SYS") || t.is("INFORMATION_SCHEMA"))) {
            // The view's name is two nodes on, past the dot. Name, dot and view are then replaced
            // together, which is why the range ends at i + 3.
            const QString what = i + 2 < seq.size() ? seq[i + 2].tok.text.toUpper() : QString();
            if (t.is("SYS") && (what == QLatin1String("OBJECTS") || what == QLatin1String("TABLES")))
                ReplaceCatalog(seq, i, i + 3, kSysObjects, what.toLower());
            else if (t.is("INFORMATION_SCHEMA") && what == QLatin1String("TABLES"))
                ReplaceCatalog(seq, i, i + 3, kInfoTables, QStringLiteral("TABLES"));
            else if (t.is("INFORMATION_SCHEMA") && what == QLatin1String("COLUMNS"))
                ReplaceCatalog(seq, i, i + 3, kInfoColumns, QStringLiteral("COLUMNS"));
            else
                Unsupported(QStringLiteral("The catalogue view ") + t.text + u'.' + what);
            continue;
        }
        if (t.type == TokenType::Name) continue;
        if (t.is("SYSOBJECTS") && !afterDot && !beforeDot && !(next && seq[i + 1].isParen())) {
            ReplaceCatalog(seq, i, i + 1, kSysObjects, QStringLiteral("sysobjects"));
            continue;
        }
        // After a dot a reserved word is a column, as in t.user, and is left alone. Comparing the
        // first letter beforehand spares a full comparison with each entry of the table.
        if (!afterDot && !t.text.isEmpty()) {
            const char16_t c = t.text[0].unicode();
            const char first = char(c >= u'a' && c <= u'z' ? c - 32 : c);
            for (const char* w : unsupported)
                if (w[0] == first && t.is(w)) Unsupported(QString::fromLatin1(w));
        }
        if (t.is("APPLY") && i > 0 && (seq[i - 1].isWord("CROSS") || seq[i - 1].isWord("OUTER")))
            Unsupported(seq[i - 1].tok.text.toUpper() + QStringLiteral(" APPLY"));
        if (t.is("OUTPUT") && next && (seq[i + 1].isWord("INSERTED") || seq[i + 1].isWord("DELETED")))
            Unsupported(QStringLiteral("OUTPUT"));
        if (t.is("SELECT")) sawSelect = true;
        if (t.is("INSERT")) sawInsert = true;
        // In "INSERT INTO t SELECT ..." the INSERT has been seen, so its INTO is fine. An INTO
        // after a SELECT without INSERT would create a table and is refused.
        if (t.is("INTO") && sawSelect && !sawInsert) Unsupported(QStringLiteral("SELECT ... INTO"));
        if (t.is("FOR") && next && seq[i + 1].tok.type == TokenType::Word)
            Unsupported(QStringLiteral("FOR ") + seq[i + 1].tok.text.toUpper());
        if ((t.is("ANY") || t.is("SOME") || t.is("ALL")) && next && seq[i + 1].isParen())
            Unsupported(t.text.toUpper() + QStringLiteral(" (subquery)"));
        if (t.is("CURRENT_TIMESTAMP")) {
            n = RawNode(QStringLiteral("getdate()"), VType::Date);
            continue;
        }
        if (t.is("COLLATE") && next && seq[i + 1].isName()) {
            // Case-insensitive, accent-sensitive collations are the suite's; binary ones SQLite's own.
            Node& name = seq[i + 1];
            // The collation is chosen by the parts of its name: Latin1_General_CI_AS contains
            // _CI_AS and gets the suite's collation, a name ending in _BIN or _BIN2 becomes
            // BINARY, and any other is refused. The name node is marked replaced and then skipped,
            // so later passes do not take it for a column.
            const QString c = name.tok.text.toUpper();
            name.replaced = true;
            if (c.contains(QLatin1String("_CI_AS")))
                name.raw = QLatin1String(kSuiteCollation);
            else if (c.endsWith(QLatin1String("_BIN")) || c.endsWith(QLatin1String("_BIN2")))
                name.raw = QStringLiteral("BINARY");
            else
                Unsupported(QStringLiteral("The collation ") + name.tok.text);
            ++i;
            continue;
        }
        if (t.is("OPTION") && next && seq[i + 1].isParen()) {
            // Query hints: plans only.
            seq.erase(seq.begin() + qsizetype(i), seq.begin() + qsizetype(i + 2));
            --i;
            continue;
        }
        if (t.is("WITH") && next && seq[i + 1].isParen()) {
            // Requiring a group right after WITH keeps common table expressions out of this
            // branch, as those have a name there. A group that is not made up of hints is refused
            // with its own text in the message, not dropped.
            if (!IsHintGroup(seq[i + 1]))
                Unsupported(QStringLiteral("The table hint WITH ") + Emit(seq, i + 1, i + 2));
            seq.erase(seq.begin() + qsizetype(i), seq.begin() + qsizetype(i + 2));
            --i;
            continue;
        }
        if (t.is("OVER") && next && seq[i + 1].isParen()) seq[i + 1].verbatim = true;
    }
}

// ---- expressions ----

bool IsPrimaryStart(const Node& n) {
    // Decides where an operand may begin, and so where a chain must stop. Reserved words other
    // than NULL begin none, which is how parsing ends at FROM, AND or THEN without a list of them.
    // Calls are accepted before that test, since some callable names are reserved.
    switch (n.kind) {
        case Node::Kind::Raw:
        case Node::Kind::Paren:
        case Node::Kind::Case:
            return true;
        case Node::Kind::Token:
            break;
    }
    if (n.call) return true;
    if (n.replaced) return !(n.tok.type == TokenType::Word && n.tok.reserved);
    switch (n.tok.type) {
        case TokenType::String:
        case TokenType::Number:
        case TokenType::Name:
            return true;
        case TokenType::Word:
            return n.tok.is("NULL") || !IsReserved(n.tok);
        default:
            return false;
    }
}

// Returns the position after one operand, or i itself when there is none; the other parse
// functions keep the same rule. Signs are taken by recursion, and a sign with no operand behind it
// counts as nothing.
size_t ParsePrimary(const Seq& seq, size_t i) {
    const size_t n = seq.size();
    if (i >= n) return i;
    if (seq[i].isOp("-") || seq[i].isOp("+") || seq[i].isOp("~")) {
        const size_t j = ParsePrimary(seq, i + 1);
        return j > i + 1 ? j : i;
    }
    if (!IsPrimaryStart(seq[i])) return i;
    size_t j = i + 1;
    // A plain name takes its whole dotted path, so t.price is three nodes. A call takes the group
    // behind it, and OVER with its group and COLLATE with its name stay attached, so later passes
    // cannot cut between them.
    if (seq[i].kind == Node::Kind::Token && !seq[i].call && !seq[i].replaced && seq[i].isName()) {
        j = PathEnd(seq, i);
        if (j == i) j = i + 1;
    } else if (seq[i].call && j < n && seq[j].isParen()) {
        ++j;
    }
    if (j + 1 < n && seq[j].isWord("OVER") && seq[j + 1].isParen()) j += 2;
    if (j + 1 < n && seq[j].isWord("COLLATE") && seq[j + 1].isName()) j += 2;
    return j;
}

bool IsMultiplicative(const Node& n) {
    return n.isOp("*") || n.isOp("/") || n.isOp("%");
}
bool IsAdditive(const Node& n) {
    return n.isOp("+") || n.isOp("-") || n.isOp("||");
}

size_t ParseTerm(const Seq& seq, size_t i) {
    size_t j = ParsePrimary(seq, i);
    if (j == i) return i;
    // An operator without an operand behind it is left outside the term. That keeps a star that
    // stands for columns from being swallowed as a multiplication.
    while (j < seq.size() && IsMultiplicative(seq[j])) {
        const size_t k = ParsePrimary(seq, j + 1);
        if (k == j + 1) break;
        j = k;
    }
    return j;
}

// Splits a sum into its terms and the positions of the operators between them, so there is one
// more term than operators. For a + b * c - 2 the terms are [0,1), [2,5) and [6,7), the operators
// stand at 1 and 5, and the result is 7. Both vectors are cleared first, which lets callers reuse
// them.
size_t ParseChain(const Seq& seq, size_t i, std::vector<Range>& terms, std::vector<size_t>& ops) {
    terms.clear();
    ops.clear();
    size_t j = ParseTerm(seq, i);
    if (j == i) return i;
    terms.emplace_back(i, j);
    while (j < seq.size() && IsAdditive(seq[j])) {
        const size_t k = ParseTerm(seq, j + 1);
        if (k == j + 1) break;
        ops.push_back(j);
        terms.emplace_back(j + 1, k);
        j = k;
    }
    return j;
}

// Walks the chains of `seq` left to right; where `rewrite(i, j, terms, ops)` gives nodes, they take
// the place of the chain [i, j) and the walk goes on after them.
template <class Rewrite>
void RewriteChains(Seq& seq, Rewrite rewrite) {
    std::vector<Range> terms;
    std::vector<size_t> ops;
    size_t i = 0;
    while (i < seq.size()) {
        const size_t j = ParseChain(seq, i, terms, ops);
        if (j == i) {
            ++i;
            continue;
        }
        // The ranges passed on are positions in the sequence as it stands, so they are worthless
        // after the erase below and are computed anew for the next chain. Moving i past the new
        // nodes keeps a rewritten chain from being wrapped a second time.
        std::optional<Seq> with = rewrite(i, j, std::as_const(terms), std::as_const(ops));
        if (!with) {
            i = j;
            continue;
        }
        seq.erase(seq.begin() + qsizetype(i), seq.begin() + qsizetype(j));
        seq.insert(seq.begin() + qsizetype(i), with->begin(), with->end());
        i += with->size();
    }
}

// Expects [b, e) to be exactly one operand. A leading sign makes it a number whatever follows.
// Groups, CASE bodies and calls carry a type set on their node, and this is why Rewrite finishes
// inner groups before it looks at the chains around them.
VType PrimaryType(const Seq& seq, size_t b, size_t e, const Scope& scope) {
    const Node& n = seq[b];
    if (n.isOp("-") || n.isOp("+") || n.isOp("~")) return VType::Num;
    switch (n.kind) {
        case Node::Kind::Raw:
        case Node::Kind::Paren:
        case Node::Kind::Case:
            return n.vtype;
        case Node::Kind::Token:
            break;
    }
    if (n.call || n.replaced) return n.vtype;
    switch (n.tok.type) {
        case TokenType::String:
            return VType::Text;
        case TokenType::Number:
            return VType::Num;
        case TokenType::Word:
            if (n.tok.is("NULL")) return VType::Null;
            [[fallthrough]];
        case TokenType::Name:
            return ClassifyDeclared(DeclaredOf(seq, b, e, scope));
        default:
            return VType::Unknown;
    }
}

// Unknown means that the values must decide when the statement runs. A minus gives a number from
// two numbers and nothing certain otherwise; a plus gives a text from two texts or from a text and
// NULL. A text with a number stays Unknown here, as Chains handles that pair itself.
VType Combine(VType a, const Node& op, VType b) {
    if (op.isOp("||")) return VType::Text;
    if (op.isOp("-")) return a == VType::Num && b == VType::Num ? VType::Num : VType::Unknown;
    if (a == VType::Num && b == VType::Num) return VType::Num;
    if ((a == VType::Text && (b == VType::Text || b == VType::Null)) ||
        (a == VType::Null && b == VType::Text))
        return VType::Text;
    return VType::Unknown;
}

VType TermType(const Seq& seq, const Range& r, const Scope& scope) {
    // If one operand fills the whole range, its own type counts. A longer range must contain a
    // multiplicative operator, whose result is a number.
    if (ParsePrimary(seq, r.first) == r.second) return PrimaryType(seq, r.first, r.second, scope);
    return VType::Num;  // * / %
}

// A single node needs no parentheses. Anything longer gets them, because SQLite binds "||" tighter
// than "+" and "-" and would otherwise join only the nearest operand.
Seq Wrap(const Seq& seq, size_t b, size_t e) {
    if (e - b == 1) return Seq{seq[b]};
    return Seq{ParenNode(Seq(seq.begin() + qsizetype(b), seq.begin() + qsizetype(e)))};
}

// "+" between texts concatenates in T-SQL: "||" where both sides are known texts, vq_add where
// the types are only known when the statement runs, "+" between numbers.
void Chains(Seq& seq, const Scope& scope) {
    const auto concatenate = [&](size_t, size_t, const std::vector<Range>& terms,
                                 const std::vector<size_t>& ops) -> std::optional<Seq> {
        bool plus = false, minus = false;
        for (size_t op : ops) {
            plus = plus || seq[op].isOp("+");
            minus = minus || seq[op].isOp("-");
        }
        bool dated = false;
        // Types are looked up here only if there is a minus, since a subtraction needs rewriting
        // just when a date takes part. A chain such as qty - 1 is left as it is.
        for (size_t k = 0; minus && !dated && k < terms.size(); ++k)
            dated = TermType(seq, terms[k], scope) == VType::Date;
        if (!plus && !dated) return std::nullopt;
        // Folds the chain from left to right: acc holds the nodes for all terms so far and type
        // their combined type. With three text columns, a + b + c first gives a || b and then (a
        // || b) || c, which keeps T-SQL's order of evaluation.
        Seq acc(seq.begin() + qsizetype(terms[0].first), seq.begin() + qsizetype(terms[0].second));
        VType type = TermType(seq, terms[0], scope);
        for (size_t k = 0; k < ops.size(); ++k) {
            const Node& op = seq[ops[k]];
            const Range& r = terms[k + 1];
            const VType t = TermType(seq, r, scope);
            const VType joined = Combine(type, op, t);
            if (op.isOp("-") && (type == VType::Date || t == VType::Date)) {
                // SQLite would subtract the number from the year of the stored date.
                Seq args = std::move(acc);
                // The result is a date again, so d - 1 - 1 nests as vq_sub(vq_sub(d, 1), 1).
                args.push_back(CommaNode());
                args.insert(args.end(), seq.begin() + qsizetype(r.first), seq.begin() + qsizetype(r.second));
                Node fn = WordNode(QStringLiteral("vq_sub"));
                fn.call = true;
                fn.vtype = VType::Date;
                acc = Seq{fn, ParenNode(std::move(args))};
                type = VType::Date;
                continue;
            }
            if (op.isOp("+") &&
                ((type == VType::Text && t == VType::Num) || (type == VType::Num && t == VType::Text))) {
                // A text meets a number: the text converts to the number's type and fails as that
                // conversion does (245 for int, 235 for money, 8114 for decimal).
                const bool textFirst = type == VType::Text;
                // Names the type of the number side. On the left this is possible at the first
                // operator, where the accumulated side is still the first term; later no type name
                // is at hand for it, and the pair can go on to vq_add.
                const QString numberType = textFirst ? ExpressionType(seq, r.first, r.second, scope)
                                           : k == 0
                                               ? ExpressionType(seq, terms[0].first, terms[0].second, scope)
                                               : QString();
                if (ClassifyDeclared(numberType) == VType::Num) {
                    const Seq right(seq.begin() + qsizetype(r.first), seq.begin() + qsizetype(r.second));
                    const Seq& text = textFirst ? acc : right;
                    Node fn = WordNode(QStringLiteral("vq_convert"));
                    fn.call = true;
                    fn.vtype = VType::Num;
                    // A decimal keeps its precision and scale, since the conversion has to round
                    // to them; other types lose what stands in parentheses. So decimal(14,2) is
                    // passed whole and float(53) as float.
                    Seq args{StringNode(numberType.section(u'(', 0, 0) == QLatin1String("decimal")
                                            ? numberType
                                            : numberType.section(u'(', 0, 0)),
                             CommaNode()};
                    args.insert(args.end(), text.begin(), text.end());
                    args.push_back(CommaNode());
                    args.push_back(RawNode(QStringLiteral("NULL")));
                    args.push_back(CommaNode());
                    args.push_back(StringNode(QString()));
                    const Seq converted{fn, ParenNode(std::move(args))};
                    // The converted text takes the place it had, on the left or on the right. For
                    // '5' + qty with an int column this gives vq_convert('int', '5', NULL, '') +
                    // qty, and the running type becomes a number, so a further number is added
                    // with a plain plus.
                    Seq next = textFirst ? converted : Wrap(acc, 0, acc.size());
                    next.push_back(op);
                    if (textFirst)
                        next.insert(next.end(), right.begin(), right.end());
                    else
                        next.insert(next.end(), converted.begin(), converted.end());
                    acc = std::move(next);
                    type = VType::Num;
                    continue;
                }
            }
            if (!op.isOp("+") || (type == VType::Num && t == VType::Num)) {
                // Minus, an existing "||" and sums of numbers mean the same in SQLite, so operator
                // and term are copied over.
                acc.push_back(op);
                acc.insert(acc.end(), seq.begin() + qsizetype(r.first), seq.begin() + qsizetype(r.second));
            } else if (joined == VType::Text) {
                Seq next = Wrap(acc, 0, acc.size());
                Node concat = op;
                concat.tok.text = QStringLiteral("||");
                next.push_back(concat);
                const Seq right = Wrap(seq, r.first, r.second);
                next.insert(next.end(), right.begin(), right.end());
                acc = std::move(next);
            } else {
                // Neither a text nor a number is certain here, so both sides become arguments of
                // one call. The whole accumulated side goes in as the first argument, which needs
                // no parentheses.
                Seq args = std::move(acc);
                args.push_back(CommaNode());
                args.insert(args.end(), seq.begin() + qsizetype(r.first), seq.begin() + qsizetype(r.second));
                Node fn = WordNode(QStringLiteral("vq_add"));
                fn.call = true;
                acc = Seq{fn, ParenNode(std::move(args))};
            }
            type = joined;
        }
        if (!acc.empty() && acc[0].call && acc[0].raw == QLatin1String("vq_add")) acc[0].vtype = type;
        return acc;
    };
    RewriteChains(seq, concatenate);
}

// Whether one of the one-character operators `ops` stands at this level of `seq`.
bool HasOperator(const Seq& seq, const char16_t* ops) {
    // A cheap test that lets a pass skip levels without its operators. It does not look into
    // groups, as those are separate levels.
    for (const Node& n : seq) {
        if (n.kind != Node::Kind::Token || n.tok.type != TokenType::Operator || n.tok.text.size() != 1)
            continue;
        for (const char16_t* o = ops; *o; ++o)
            if (n.tok.text[0].unicode() == *o) return true;
    }
    return false;
}

// "/" and "%" go through vq_div and vq_mod: a zero divisor fails as on the server (8134), and the
// quotient of money or decimal keeps its type's decimals (a whole amount of money over 3 is no
// integer division).
void Divisions(Seq& seq, const Scope& scope) {
    if (!HasOperator(seq, u"/%")) return;
    size_t i = 0;
    while (i < seq.size()) {
        const size_t j = ParseTerm(seq, i);
        if (j == i) {
            ++i;
            continue;
        }
        bool divides = false;
        // From here p and k stand on operators: parsing the operand after one operator ends on the
        // next. A term with nothing but "*" is left untouched.
        size_t p = ParsePrimary(seq, i);
        for (size_t k = p; k < j; k = ParsePrimary(seq, k + 1))
            divides = divides || seq[k].isOp("/") || seq[k].isOp("%");
        if (!divides) {
            i = j;
            continue;
        }
        // Folds from left to right, so that everything before a division is its dividend: a * b /
        // c becomes vq_div(a * b, c, scale), and a / b * c becomes vq_div(a, b, scale) * c.
        Seq acc(seq.begin() + qsizetype(i), seq.begin() + qsizetype(p));
        while (p < j) {
            const Node op = seq[p];
            const size_t q = ParsePrimary(seq, p + 1);
            const Seq right(seq.begin() + qsizetype(p + 1), seq.begin() + qsizetype(q));
            if (op.isOp("/") || op.isOp("%")) {
                Seq args = acc;
                args.push_back(CommaNode());
                args.insert(args.end(), right.begin(), right.end());
                args.push_back(CommaNode());
                // The scale is worked out from the operands while both are still at hand as nodes,
                // and it travels as the third argument, because a SQLite value does not tell its
                // declared type.
                args.push_back(RawNode(QString::number(QuotientScale(acc, right, scope))));
                Node fn = WordNode(op.isOp("/") ? QStringLiteral("vq_div") : QStringLiteral("vq_mod"));
                fn.call = true;
                fn.vtype = VType::Num;
                acc = Seq{fn, ParenNode(std::move(args))};
            } else {
                acc.push_back(op);
                acc.insert(acc.end(), right.begin(), right.end());
            }
            p = q;
        }
        seq.erase(seq.begin() + qsizetype(i), seq.begin() + qsizetype(j));
        seq.insert(seq.begin() + qsizetype(i), acc.begin(), acc.end());
        i += acc.size();
    }
}

// Arithmetic on int that leaves the int range fails as on the server (8115); SQLite would go on
// in 64 bits.
void IntegerOverflow(Seq& seq, const Scope& scope) {
    // (SELECT * and t.* multiply nothing.)
    bool any = HasOperator(seq, u"+-");
    // A star that multiplies has an operand on both sides, so the first and last positions are not
    // examined. This is a quick test; the exact one follows for each chain.
    for (size_t k = 1; !any && k + 1 < seq.size(); ++k)
        any = seq[k].isOp("*") && !seq[k - 1].isType(TokenType::Dot) &&
              !seq[k + 1].isType(TokenType::Comma) &&
              !(seq[k + 1].kind == Node::Kind::Token && seq[k + 1].tok.reserved);
    if (!any) return;
    const auto checked = [&](size_t i, size_t j, const std::vector<Range>&,
                             const std::vector<size_t>& ops) -> std::optional<Seq> {
        // A chain counts when it has an additive operator, a star at its own level or a leading
        // minus. A minus before a number literal alone, as in -5, does not. Asking for the type is
        // the costly part and is done just for chains that pass.
        bool arithmetic = !ops.empty();
        for (size_t k = i; k < j && !arithmetic; ++k) arithmetic = seq[k].isOp("*");
        // The negation of the smallest int leaves the range too (a negative constant does not).
        arithmetic =
            arithmetic || (seq[i].isOp("-") && !(j - i == 2 && seq[i + 1].isType(TokenType::Number)));
        const QString type = arithmetic ? ExpressionType(seq, i, j, scope) : QString();
        if (type != QLatin1String("int") && type != QLatin1String("smallint") &&
            type != QLatin1String("tinyint"))
            return std::nullopt;
        // One check surrounds the whole chain, with its type name as the second argument: a + b *
        // 2 on int columns becomes vq_int(a + b * 2, 'int'). Chains typed bigint, decimal or float
        // are left alone above, as the int range does not apply to them.
        Seq args(seq.begin() + qsizetype(i), seq.begin() + qsizetype(j));
        args.push_back(CommaNode());
        args.push_back(StringNode(type));
        Node fn = WordNode(QStringLiteral("vq_int"));
        fn.call = true;
        fn.vtype = VType::Num;
        return Seq{fn, ParenNode(std::move(args))};
    };
    RewriteChains(seq, checked);
}

bool IsComparison(const Node& n) {
    return n.isOp("=") || n.isOp("<>") || n.isOp("!=") || n.isOp("<") || n.isOp(">") || n.isOp("<=") ||
           n.isOp(">=") || n.isOp("!<") || n.isOp("!>");
}

// Start of a column path that ends right before `end`, or SIZE_MAX.
size_t PathBefore(const Seq& seq, size_t end) {
    // Walks back over name, dot, name. For "o.price =" with end at 2 + 1 it starts on price and
    // steps two nodes to o. A dot that is still in front means the path began with something that
    // is no plain name, so nothing is reported instead of half a path.
    if (end == 0) return SIZE_MAX;
    size_t j = end - 1;
    auto plainName = [&](size_t k) {
        return seq[k].isName() && !seq[k].call && !seq[k].replaced &&
               !(seq[k].tok.type == TokenType::Word && IsReserved(seq[k].tok));
    };
    if (!plainName(j)) return SIZE_MAX;
    while (j >= 2 && seq[j - 1].isType(TokenType::Dot) && plainName(j - 2)) j -= 2;
    if (j > 0 && seq[j - 1].isType(TokenType::Dot)) return SIZE_MAX;
    return j;
}

// End of a plain column path starting at i (not a call), or i.
size_t PathAt(const Seq& seq, size_t i) {
    // A group right behind the path means that the last name is a function, not a column. Callers
    // compare the result with the end they expect, so returning i says that no column stands here.
    if (i >= seq.size() || seq[i].call || seq[i].replaced) return i;
    const size_t e = PathEnd(seq, i);
    if (e < seq.size() && seq[e].isParen()) return i;
    return e;
}

bool BindsTighter(const Node& n) {
    return IsMultiplicative(n) || IsAdditive(n);
}

// A literal compared with a column takes the column's type; otherwise it compares as the
// suite's collation does.
void TypeLiteral(Node& lit, const QString& declared) {
    // A literal that converts to the declared type needs no collation. A string that does not, or
    // that meets an operand of unknown type, is compared as text and gets one.
    if (!declared.isEmpty() && ConvertLiteral(lit, declared, false)) return;
    if (lit.isType(TokenType::String)) Collate(lit);
}

// Declared type of the operand that ends right before `end`: a column, or a call whose type is
// known (DATEADD(...) is a date, CONVERT(decimal(14,2), ...) a decimal).
QString DeclaredBefore(const Seq& seq, size_t end, const Scope& scope) {
    const size_t start = PathBefore(seq, end);
    if (start != SIZE_MAX) return DeclaredOf(seq, start, end, scope);
    if (end >= 2 && seq[end - 1].isParen() && seq[end - 2].call) return DeclaredOf(seq, end - 2, end, scope);
    return {};
}

QString DeclaredAfter(const Seq& seq, size_t begin, const Scope& scope) {
    const size_t e = PathAt(seq, begin);
    // The column must be the whole operand. In '5' = price * 2 the literal is compared with the
    // product, so the type of price says nothing about it.
    if (e > begin && (e >= seq.size() || !BindsTighter(seq[e]))) return DeclaredOf(seq, begin, e, scope);
    if (begin + 1 < seq.size() && seq[begin].call && seq[begin + 1].isParen() &&
        (begin + 2 >= seq.size() || !BindsTighter(seq[begin + 2])))
        return DeclaredOf(seq, begin, begin + 2, scope);
    return {};
}

// A text column compared with a number: SQL Server converts the text to the number's type (int
// has the higher precedence), so '   1' equals 1, and a row whose text is no number fails with 245.
void TextColumnAgainstNumber(Seq& seq, size_t b, size_t e, const Node& number, const Scope& scope) {
    if (b >= e || e > seq.size()) return;
    if (b > 0 && BindsTighter(seq[b - 1])) return;  // part of a larger expression
    if (PathAt(seq, b) != e) return;
    const QString declared = DeclaredOf(seq, b, e, scope);
    if (declared.isEmpty() || ClassifyDeclared(declared) != VType::Text) return;
    const QString digits = number.tok.text;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) return;
    // The target follows how the number is written. 12.5 and 1e3 give float, 100 gives int, and
    // 2147483648 no longer fits an int and gives bigint. Hexadecimal constants were turned away
    // above.
    bool fits = false;
    digits.toInt(&fits);
    const bool integral = !digits.contains(u'.') && !digits.contains(u'e', Qt::CaseInsensitive);
    const QString target = !integral ? QStringLiteral("float")
                           : fits    ? QStringLiteral("int")
                                     : QStringLiteral("bigint");
    // The declared type goes into a quoted literal inside raw text, so its quotes have to be
    // doubled. The column's text must be taken before its nodes are overwritten below.
    QString declaredText = declared;
    declaredText.replace(QLatin1String("'"), QLatin1String("''"));
    const QString column = Emit(seq, b, e);
    // The first node of the path takes the text of the whole call and the others become empty. No
    // node is added or removed, because Comparisons walks the sequence by fixed positions while it
    // calls this.
    seq[b].replaced = true;
    seq[b].raw = QStringLiteral("vq_convert('") + target + QStringLiteral("',") + column +
                 QStringLiteral(",NULL,'") + declaredText + QStringLiteral("')");
    seq[b].suffix.clear();
    for (size_t i = b + 1; i < e; ++i) {
        seq[i].replaced = true;
        seq[i].raw.clear();
        seq[i].suffix.clear();
    }
}

// char, varchar, nchar and nvarchar convert to numbers and dates; text and ntext never do.
bool ConvertibleText(const QString& type) {
    return type.startsWith(QLatin1String("char(")) || type.startsWith(QLatin1String("varchar(")) ||
           type.startsWith(QLatin1String("nchar(")) || type.startsWith(QLatin1String("nvarchar("));
}

// x IN (a, b), x BETWEEN a AND b and CASE x WHEN a ...: each value `items` of `list` is compared with x [a,
// b) of `seq` as x = a would be. A column against literals is typed with the other comparisons. When `list`
// is `seq`, the values follow x.
void AgainstValues(Seq& seq, size_t a, size_t b, Seq& list, const std::vector<Range>& items,
                   const Scope& scope) {
    // Either the values or x are converted, not both. If x is a number, each text value takes x's
    // type. If x is a text and the values merge to a number, x is converted once: code IN (1, 2)
    // compares vq_convert('int', code, NULL, '') with the list.
    if (items.empty()) return;
    QStringList each;
    const QString merged = MergedType(list, items, scope, each);
    const QString left = ExpressionType(seq, a, b, scope);
    const bool column = PathAt(seq, a) == b;
    if (ClassifyDeclared(left) == VType::Num) {
        // Goes from the last value to the first, because each conversion changes the number of
        // nodes and would shift the values after it.
        for (size_t k = items.size(); k-- > 0;) {
            const auto [x, y] = items[k];
            if (ConvertibleText(each[qsizetype(k)]) &&
                !(column && y - x == 1 && list[x].isType(TokenType::String)))
                ConvertRange(list, x, y, left, QString(), VType::Num);
        }
        return;
    }
    if (!ConvertibleText(left) || ClassifyDeclared(merged) != VType::Num) return;
    // With a text among the values no single conversion of x would suit them all, so x is left as
    // it is.
    for (const QString& t : each)
        if (ConvertibleText(t)) return;
    ConvertRange(seq, a, b, merged, QString(), VType::Num);
}

// A text compared with a number converts to the number's type ('5' > 10 is false, as 5 > 10),
// failing with 245 or 8114 where it is no number. A column against a literal is typed below.
void MixedComparisons(Seq& seq, const Scope& scope) {
    // Most levels have no comparison, and this saves them the parsing of each chain and the type
    // lookups.
    bool any = false;
    for (const Node& n : seq) any = any || IsComparison(n) || n.isWord("IN") || n.isWord("BETWEEN");
    if (!any) return;
    std::vector<Range> terms;
    std::vector<size_t> ops;
    // Recognises one literal node against a plain column path. Comparisons types these pairs
    // later, and it needs the bare column for that, so they must not be wrapped here.
    const auto literalAgainstColumn = [&](size_t a, size_t b, size_t c, size_t d) {
        return b - a == 1 && (seq[a].isType(TokenType::String) || seq[a].isType(TokenType::Number)) &&
               PathAt(seq, c) == d;
    };
    bool set = false;  // UPDATE's SET list: its "=" assigns
    size_t i = 0;
    while (i < seq.size()) {
        if (seq[i].isWord("SET")) set = true;
        if (seq[i].isWord("WHERE") || seq[i].isWord("FROM") || seq[i].isWord("OPTION")) set = false;
        const size_t j = ParseChain(seq, i, terms, ops);
        if (j == i) {
            ++i;
            continue;
        }
        // In "SET a = b + 1, c = '5'" the sign after a target assigns. The walk goes on after it,
        // so a comparison further inside the assigned value is still looked at.
        if (set && i > 0 && (seq[i - 1].isWord("SET") || seq[i - 1].isType(TokenType::Comma)) &&
            j < seq.size() && seq[j].isOp("=")) {
            i = j + 1;
            continue;
        }
        const size_t in = j < seq.size() && seq[j].isWord("NOT") ? j + 1 : j;
        if (in + 1 < seq.size() && seq[in].isWord("IN") && seq[in + 1].isParen()) {
            Seq& list = seq[in + 1].kids;
            if (!list.empty() && !list[0].isWord("SELECT"))
                AgainstValues(seq, i, j, list, SplitCommas(list, 0, list.size()), scope);
            i = in + 2;
            continue;
        }
        if (in < seq.size() && seq[in].isWord("BETWEEN")) {
            // The bounds are parsed as whole chains, so the AND between them is not mistaken for a
            // logical one. Without an AND the high end is set to low + 1, which fails the test
            // below. The two vectors are scratch space here.
            const size_t low = ParseChain(seq, in + 1, terms, ops);
            const size_t high = low + 1 < seq.size() && seq[low].isWord("AND")
                                    ? ParseChain(seq, low + 1, terms, ops)
                                    : low + 1;
            if (low > in + 1 && high > low + 1) {
                const std::vector<Range> bounds{{in + 1, low}, {low + 1, high}};
                const size_t before = seq.size();
                AgainstValues(seq, i, j, seq, bounds, scope);
                // Converting may lengthen or shorten the sequence. The difference is applied in
                // unsigned arithmetic, which comes out right for a smaller size too, and the walk
                // goes on after the upper bound.
                i = high + seq.size() - before;
            } else {
                i = in + 1;
            }
            continue;
        }
        if (j >= seq.size() || !IsComparison(seq[j])) {
            i = j;
            continue;
        }
        const size_t k = ParseChain(seq, j + 1, terms, ops);
        if (k == j + 1) {
            i = k;
            continue;
        }
        if (literalAgainstColumn(i, j, j + 1, k) || literalAgainstColumn(j + 1, k, i, j)) {
            i = k;
            continue;
        }
        const QString left = ExpressionType(seq, i, j, scope);
        const QString right = ExpressionType(seq, j + 1, k, scope);
        size_t next = k;
        if (ConvertibleText(left) && ClassifyDeclared(right) == VType::Num) {
            const size_t before = seq.size();
            ConvertRange(seq, i, j, right, QString(), VType::Num);
            // The left side became two nodes, so the end of the right side moved by the
            // difference. In the branch below the right side itself turns into a call and its
            // group at j + 1 and j + 2, hence j + 3.
            next = k + seq.size() - before;
        } else if (ConvertibleText(right) && ClassifyDeclared(left) == VType::Num) {
            ConvertRange(seq, j + 1, k, left, QString(), VType::Num);
            next = j + 3;
        }
        i = next;
    }
}

// Changes nodes without inserting or removing any, so n and the positions around k hold throughout
// the loop. It must follow MixedComparisons, which leaves it the pairs of a column and a literal.
void Comparisons(Seq& seq, const Scope& scope, bool caseBody) {
    const size_t n = seq.size();
    for (size_t k = 0; k < n; ++k) {
        Node& op = seq[k];
        if (IsComparison(op)) {
            if (op.isOp("!<")) op.tok.text = QStringLiteral(">=");
            if (op.isOp("!>")) op.tok.text = QStringLiteral("<=");
            // A literal counts when it is the whole operand. In name = 'a' + x the plus behind it
            // makes it part of a sum, and giving it the column's type would be wrong.
            const bool rightLit = k + 1 < n && seq[k + 1].isType(TokenType::String) &&
                                  (k + 2 >= n || !BindsTighter(seq[k + 2]));
            const bool leftLit =
                k > 0 && seq[k - 1].isType(TokenType::String) && (k < 2 || !BindsTighter(seq[k - 2]));
            if (rightLit) TypeLiteral(seq[k + 1], DeclaredBefore(seq, k, scope));
            if (leftLit) TypeLiteral(seq[k - 1], DeclaredAfter(seq, k + 1, scope));
            const bool rightNum = k + 1 < n && seq[k + 1].isType(TokenType::Number) &&
                                  (k + 2 >= n || !BindsTighter(seq[k + 2]));
            const bool leftNum =
                k > 0 && seq[k - 1].isType(TokenType::Number) && (k < 2 || !BindsTighter(seq[k - 2]));
            if (rightNum) {
                // The number is matched with the nearest plain column path on its left. If the
                // operand is a call or a group there is no path, and nothing is converted here.
                const size_t start = PathBefore(seq, k);
                if (start != SIZE_MAX) TextColumnAgainstNumber(seq, start, k, seq[k + 1], scope);
            }
            if (leftNum) {
                const size_t end = PathAt(seq, k + 1);
                if (end > k + 1 && (end >= n || !BindsTighter(seq[end])))
                    TextColumnAgainstNumber(seq, k + 1, end, seq[k - 1], scope);
            }
            continue;
        }
        const bool between = op.isWord("BETWEEN");
        const bool in = op.isWord("IN") && k + 1 < n && seq[k + 1].isParen();
        if (!between && !in) continue;
        // The operand ends before a NOT, so "x NOT IN (...)" looks up the type of x and not of the
        // keyword.
        const size_t operandEnd = (k > 0 && seq[k - 1].isWord("NOT")) ? k - 1 : k;
        const QString declared = DeclaredBefore(seq, operandEnd, scope);
        if (between) {
            if (k + 1 < n && seq[k + 1].isType(TokenType::String)) TypeLiteral(seq[k + 1], declared);
            // Finds the first AND after the low bound, which is the one that belongs to BETWEEN.
            // Stopping there leaves later logical ANDs alone. The search starts at k + 2, as the
            // low bound takes at least one node.
            for (size_t a = k + 2; a + 1 < n; ++a)
                if (seq[a].isWord("AND")) {
                    if (seq[a + 1].isType(TokenType::String)) TypeLiteral(seq[a + 1], declared);
                    break;
                }
        } else {
            Seq& list = seq[k + 1].kids;
            if (!list.empty() && list[0].isWord("SELECT")) continue;
            for (const auto& [a, b] : SplitCommas(list, 0, list.size()))
                if (b - a == 1 && list[a].isType(TokenType::String)) TypeLiteral(list[a], declared);
        }
    }
    if (caseBody && n > 0 && !seq[0].isWord("WHEN")) {
        // CASE x WHEN 'a' ...: each WHEN value is compared with x.
        size_t w = 0;
        while (w < n && !seq[w].isWord("WHEN")) ++w;
        // The type is known when x is a plain column that reaches exactly to the first WHEN. For
        // anything else the values are still collated as texts.
        const QString declared = PathAt(seq, 0) == w ? DeclaredOf(seq, 0, w, scope) : QString();
        for (; w + 1 < n; ++w)
            if (seq[w].isWord("WHEN") && seq[w + 1].isType(TokenType::String) &&
                (w + 2 == n || seq[w + 2].isWord("THEN")))
                TypeLiteral(seq[w + 1], declared);
    }
}

// End of the operand starting at i (terms joined by arithmetic operators) as written, before
// calls are marked: a word and the group after it are a call. i when there is none.
size_t OperandEnd(const Seq& seq, size_t i) {
    // Unlike ParsePrimary this cannot use the call flags, which are not set yet, so a name with a
    // group behind it is taken as a call. A reserved word counts as one only if it is callable.
    const size_t n = seq.size();
    size_t j = i, end = i;
    for (;;) {
        while (j < n && (seq[j].isOp("-") || seq[j].isOp("+") || seq[j].isOp("~"))) ++j;
        if (j >= n) return end;
        const Node& x = seq[j];
        const bool word = x.isName() && !x.replaced;
        const bool reserved = x.isType(TokenType::Word) && IsReserved(x.tok);
        if (x.kind != Node::Kind::Token || x.replaced || x.isType(TokenType::String) ||
            x.isType(TokenType::Number) || x.isType(TokenType::Variable) || x.isWord("NULL"))
            ++j;
        else if (word && j + 1 < n && seq[j + 1].isParen() && (!reserved || IsCallableReserved(x.tok)))
            j += 2;
        else if (word && !reserved)
            j = std::max(PathEnd(seq, j), j + 1);
        else
            return end;
        if (j + 1 < n && seq[j].isWord("COLLATE") && seq[j + 1].isName()) j += 2;
        // The end moves on after a complete operand, so an operator with nothing usable behind it
        // is not included: for "a + FROM" the result is the position after a.
        end = j;
        if (j < n && (IsMultiplicative(seq[j]) || IsAdditive(seq[j]) || seq[j].isOp("&") ||
                      seq[j].isOp("|") || seq[j].isOp("^")))
            ++j;
        else
            return end;
    }
}

// Start of the operand that ends right at `end`, or SIZE_MAX.
size_t OperandEndingAt(const Seq& seq, size_t end) {
    // Operands are read forwards, so this parses from the start of the level until one ends
    // exactly at the wanted position. If the parse jumps over that position there is no such
    // operand.
    for (size_t i = 0; i < end;) {
        const size_t j = OperandEnd(seq, i);
        if (j > i && j == end) return i;
        i = j > i ? j : i + 1;
    }
    return SIZE_MAX;
}

bool National(const QString& type) {
    return type.startsWith(u'n');
}

// A number matched with LIKE is matched as the text the server converts it to: money with two
// decimals, a decimal with its scale ('1210.50', not SQLite's '1210.5'). Integers read the same.
void NumberLikes(Seq& seq, const Scope& scope) {
    for (size_t k = 1; k + 1 < seq.size(); ++k) {
        if (!seq[k].isWord("LIKE")) continue;
        // The value is what stands before LIKE, or before NOT in "x NOT LIKE". Without a
        // recognisable operand the comparison stays as written.
        const size_t valueEnd = seq[k - 1].isWord("NOT") ? k - 1 : k;
        const size_t valueStart = OperandEndingAt(seq, valueEnd);
        if (valueStart == SIZE_MAX || valueStart >= valueEnd) continue;
        const QString type = ExpressionType(seq, valueStart, valueEnd, scope);
        const QString base = type.section(u'(', 0, 0).trimmed().toLower();
        static const QStringList shown = {QStringLiteral("money"),   QStringLiteral("smallmoney"),
                                          QStringLiteral("decimal"), QStringLiteral("numeric"),
                                          QStringLiteral("float"),   QStringLiteral("real")};
        if (!shown.contains(base)) continue;
        // The original type is passed as the source type, so that the conversion can show its
        // decimals: for a money column, 1210.5 has to read 1210.50 to match '%.50'.
        ConvertRange(seq, valueStart, valueEnd, QStringLiteral("varchar(8000)"), type, VType::Text);
        // The value became two nodes, so LIKE moved. A value of one node pushes it one place
        // right, a path of three such as o.price pulls it one place left. Setting k to its new
        // position lets the loop go on after it.
        k = k + 2 - (valueEnd - valueStart);
    }
}

// LIKE matches Unicode text (nchar, nvarchar, ntext, N'...' on either side or as the escape) with
// the value's trailing blanks counting; other text ignores them. The pattern's always count. The
// dialect's like() learns the kind from its escape argument. Runs on the statement as written,
// where the operands' types can be told.
void UnicodeLikes(Seq& seq, const Scope& scope) {
    for (size_t k = 1; k + 1 < seq.size(); ++k) {
        if (!seq[k].isWord("LIKE")) continue;
        const size_t valueEnd = seq[k - 1].isWord("NOT") ? k - 1 : k;
        const size_t valueStart = OperandEndingAt(seq, valueEnd);
        const size_t patternEnd = OperandEnd(seq, k + 1);
        // If either operand cannot be delimited the kind of text is not known, and the comparison
        // is left alone. The same holds below for an ESCAPE without an operand.
        if (valueStart == SIZE_MAX || patternEnd == k + 1) continue;
        const bool escaped = patternEnd + 1 < seq.size() && seq[patternEnd].isWord("ESCAPE");
        const size_t escapeEnd = escaped ? OperandEnd(seq, patternEnd + 1) : patternEnd;
        if (escaped && escapeEnd == patternEnd + 1) continue;
        const bool unicode = National(ExpressionType(seq, valueStart, valueEnd, scope)) ||
                             National(ExpressionType(seq, k + 1, patternEnd, scope)) ||
                             (escaped && National(ExpressionType(seq, patternEnd + 1, escapeEnd, scope)));
        if (!unicode) continue;
        // One number carries both facts: a fixed base says that the text is Unicode, and the code
        // point of the escape character is added to it. ESCAPE '!' becomes the base plus 33, and
        // the base alone stands for no escape character.
        const auto mark = [](char32_t escape) {
            return RawNode(QString::number(dialect::kUnicodeLike + std::int64_t(escape)), VType::Num);
        };
        if (!escaped) {
            const Seq add{WordNode(QStringLiteral("ESCAPE")), mark(0)};
            seq.insert(seq.begin() + qsizetype(patternEnd), add.begin(), add.end());
        } else if (escapeEnd == patternEnd + 2 && seq[patternEnd + 1].isType(TokenType::String)) {
            // One character as written; any other text keeps its 506 from like().
            const QList<uint> cps = seq[patternEnd + 1].tok.text.toUcs4();
            if (cps.size() == 1) seq[patternEnd + 1] = mark(char32_t(cps[0]));
        } else {
            // The escape is an expression whose value is not known yet, so vq_like_escape is put
            // around it to do the marking when the statement runs.
            Node escape = RawNode(QStringLiteral("vq_like_escape"));
            escape.call = true;
            const Seq add{escape, ParenNode(Seq(seq.begin() + qsizetype(patternEnd + 1),
                                                seq.begin() + qsizetype(escapeEnd)))};
            seq.erase(seq.begin() + qsizetype(patternEnd + 1), seq.begin() + qsizetype(escapeEnd));
            seq.insert(seq.begin() + qsizetype(patternEnd + 1), add.begin(), add.end());
        }
    }
}

// ---- SELECT clauses ----

size_t FindTop(const Seq& seq, size_t from, size_t to, const char* word) {
    // Looks at this level alone, so the clauses of a subquery are not found. A missing word gives
    // the end of the range, which callers compare with.
    for (size_t i = from; i < to; ++i)
        if (seq[i].isWord(word)) return i;
    return to;
}

// Terms of ORDER BY / GROUP BY that are expressions compare under the suite's collation too;
// plain columns carry their own (and keep their indexes usable).
void CollateTerms(Seq& seq, size_t from, size_t to, const Scope& scope, bool order) {
    // The terms are handled from the last to the first, as wrapping a term replaces several nodes
    // by one. The callers correct their own end positions by the change in size.
    auto parts = SplitCommas(seq, from, to);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        size_t a = it->first, b = it->second;
        if (order && b > a && (seq[b - 1].isWord("ASC") || seq[b - 1].isWord("DESC"))) --b;
        if (b <= a) continue;
        // A bare number is the position of a column in the select list. With a collation attached
        // it would turn into a constant expression and no longer sort by that column.
        if (b - a == 1 && seq[a].isType(TokenType::Number)) continue;
        if (PathAt(seq, a) == b) {
            // A column with a known type keeps what its table declares. One whose type cannot be
            // told, such as the alias of an expression, gets the collation on the last name of its
            // path.
            if (ClassifyDeclared(DeclaredOf(seq, a, b, scope)) != VType::Unknown) continue;
            Collate(seq[b - 1]);
            continue;
        }
        if (ParsePrimary(seq, a) == b && seq[b - 1].suffix.isEmpty()) {
            Collate(seq[b - 1]);
            continue;
        }
        // COLLATE binds tighter than the operators, so behind a + b it would apply to b alone. The
        // parentheses make it cover the whole term.
        Node wrapped = ParenNode(Seq(seq.begin() + qsizetype(a), seq.begin() + qsizetype(b)));
        Collate(wrapped);
        seq.erase(seq.begin() + qsizetype(a), seq.begin() + qsizetype(b));
        seq.insert(seq.begin() + qsizetype(a), std::move(wrapped));
    }
}

// What TOP asked for, taken out of the node sequence and kept until the LIMIT clause can be
// written. The count is SQL text and may be an expression, since TOP accepts one in parentheses.
struct Limit {
    QString count;  // empty: none
    bool percent = false;
    bool ties = false;  // WITH TIES
};

// Removes TOP from the select starting at s; `e` moves with the removed nodes.
Limit TakeTop(Seq& seq, size_t s, size_t& e) {
    Limit limit;
    // TOP stands after SELECT and an optional ALL or DISTINCT, which stays in place. For "SELECT
    // DISTINCT TOP (5) PERCENT a" three nodes go, and e shrinks by 3.
    size_t k = s + 1;
    if (k < e && (seq[k].isWord("ALL") || seq[k].isWord("DISTINCT"))) ++k;
    if (k >= e || !seq[k].isWord("TOP")) return limit;
    if (k + 1 >= e) Fail(QStringLiteral("Incorrect syntax near 'TOP'."));
    const Node& v = seq[k + 1];
    if (v.isType(TokenType::Number))
        limit.count = v.tok.text;
    else if (v.isParen() && !v.kids.empty())
        limit.count = Emit(v.kids);
    else
        Fail(QStringLiteral("Incorrect syntax near 'TOP'."));
    size_t end = k + 2;
    if (end < e && seq[end].isWord("PERCENT")) {
        limit.percent = true;
        ++end;
    }
    if (end + 1 < e && seq[end].isWord("WITH") && seq[end + 1].isWord("TIES")) {
        limit.ties = true;
        end += 2;
    }
    seq.erase(seq.begin() + qsizetype(k), seq.begin() + qsizetype(end));
    e -= end - k;
    return limit;
}

// ORDER BY ... OFFSET n ROWS [FETCH NEXT m ROWS ONLY]: removed, given back as a LIMIT clause.
QString TakeOffset(Seq& seq, size_t from, size_t& e) {
    const size_t o = FindTop(seq, from, e, "OFFSET");
    if (o == e) return {};
    auto value = [&](size_t i) {
        if (i >= e || !(seq[i].isType(TokenType::Number) || seq[i].isParen()))
            Fail(QStringLiteral("Incorrect syntax near 'OFFSET'."));
        return Emit(seq, i, i + 1);
    };
    const QString offset = value(o + 1);
    size_t end = o + 2;
    if (end < e && (seq[end].isWord("ROW") || seq[end].isWord("ROWS"))) ++end;
    // SQLite has no OFFSET without LIMIT, and a negative limit means no limit. So OFFSET 20 ROWS
    // gives "LIMIT -1 OFFSET 20", and with FETCH NEXT 10 ROWS ONLY it gives "LIMIT 10 OFFSET 20".
    QString fetch = QStringLiteral("-1");
    if (end < e && seq[end].isWord("FETCH")) {
        // The word after FETCH, NEXT or FIRST, is passed over without a check, so the count is two
        // nodes on.
        fetch = value(end + 2);
        end += 3;
        if (end < e && (seq[end].isWord("ROW") || seq[end].isWord("ROWS"))) ++end;
        if (end < e && seq[end].isWord("ONLY")) ++end;
    }
    seq.erase(seq.begin() + qsizetype(o), seq.begin() + qsizetype(end));
    e -= end - o;
    return QStringLiteral("LIMIT ") + fetch + QStringLiteral(" OFFSET ") + offset;
}

// TOP n WITH TIES: the rows ranked n or better by the ORDER BY terms [order + 2, end). The terms
// are ranked over the select's own FROM ... HAVING, a select-list alias or position standing for
// its expression.
QString TiesLimit(const Limit& limit, const Seq& seq, size_t s, size_t order, size_t end) {
    // The number of rows to keep is counted by a subquery. With TOP 2 and the scores 9, 8, 8, 7
    // the ranks are 1, 2, 2, 4; three rows have rank 2 or better, so the limit is 3 and the tied
    // row stays.
    if (order + 2 >= end)
        Fail(QStringLiteral(
                 "The TOP N WITH TIES clause is not allowed without a corresponding ORDER BY clause."),
             1062);
    // The rank would count the rows before DISTINCT takes the repeated ones out.
    if (s + 1 < order && seq[s + 1].isWord("DISTINCT"))
        Unsupported(QStringLiteral("SELECT DISTINCT TOP ... WITH TIES"));
    const size_t list = SelectListStart(seq, s, order);
    size_t listEnd = list;
    while (listEnd < order && !IsClause(seq[listEnd])) ++listEnd;
    std::vector<std::pair<QString, QString>> items;  // alias (upper case), expression
    // Records each item under its alias, in whichever form it was written: with AS, with an equals
    // sign, or as a name just behind the expression. The position in this vector is also the
    // item's number for ORDER BY 1, 2 and so on.
    for (const auto& [a, b] : SplitCommas(seq, list, listEnd)) {
        if (b - a >= 3 && seq[b - 2].isWord("AS") && seq[b - 1].isName())
            items.emplace_back(seq[b - 1].tok.text.toUpper(), Emit(seq, a, b - 2));
        else if (b - a >= 3 && seq[a].isName() && seq[a + 1].isOp("="))
            items.emplace_back(seq[a].tok.text.toUpper(), Emit(seq, a + 2, b));
        else if (b - a >= 2 && seq[b - 1].isName() && !seq[b - 2].isType(TokenType::Dot))
            items.emplace_back(seq[b - 1].tok.text.toUpper(), Emit(seq, a, b - 1));
        else
            items.emplace_back(QString(), Emit(seq, a, b));
    }
    QStringList keys;
    for (auto [a, b] : SplitCommas(seq, order + 2, end)) {
        QString direction;
        if (b > a + 1 && (seq[b - 1].isWord("ASC") || seq[b - 1].isWord("DESC")))
            direction = u' ' + seq[--b].tok.text.toUpper();
        QString key = Emit(seq, a, b);
        if (b == a + 1 && seq[a].isType(TokenType::Number)) {
            // Positions start at 1 and the vector at 0. A bare number inside a window's ORDER BY
            // would be a constant, so the item's expression has to take its place.
            const int position = seq[a].tok.text.toInt();
            if (position < 1 || position > int(items.size()))
                Fail(QStringLiteral(
                         "The ORDER BY position number %1 is out of range of the number of items in the "
                         "select list.")
                         .arg(seq[a].tok.text),
                     108);
            key = items[size_t(position - 1)].second;
        } else if (b == a + 1 && seq[a].isName()) {
            // The ranking subquery has no select list, so an alias is unknown there and its
            // expression is used. A column that is not an alias keeps its own text.
            const QString name = seq[a].tok.text.toUpper();
            for (const auto& [alias, expression] : items)
                if (alias == name && expression.compare(key, Qt::CaseInsensitive) != 0) key = expression;
        }
        keys << key + direction;
    }
    return QStringLiteral(
               "LIMIT (SELECT COUNT(*) FROM (SELECT RANK() OVER (ORDER BY %1) AS vq_rank %2) WHERE "
               "vq_rank <= (%3))")
        .arg(keys.join(QStringLiteral(", ")), Emit(seq, listEnd, order), limit.count);
}

QString LimitText(const Limit& limit, const Seq& seq, size_t s, size_t orderAt, size_t end) {
    if (limit.count.isEmpty()) return {};
    if (limit.ties) {
        if (limit.percent) Unsupported(QStringLiteral("TOP ... PERCENT WITH TIES"));
        return TiesLimit(limit, seq, s, orderAt, end);
    }
    if (!limit.percent) return QStringLiteral("LIMIT ") + limit.count;
    bool ok = false;
    // A count that is not a plain number gives ok = false and goes on to the SQL below, where it
    // is evaluated. From 100 percent on no limit is needed.
    const double p = limit.count.toDouble(&ok);
    if (ok && p >= 100) return {};
    // TOP p PERCENT rounds the row count up.
    return QStringLiteral(
               "LIMIT (SELECT CAST(n AS INTEGER) + (n > CAST(n AS INTEGER)) FROM (SELECT COUNT(*) * (%1) "
               "/ 100.0 AS n FROM (%2)))")
        .arg(limit.count, Emit(seq, s, orderAt));
}

// The clauses of one select [s, e): collations of ORDER BY/GROUP BY, TOP and OFFSET to LIMIT.
// Returns the LIMIT clause to append at `e`.
QString SelectClauses(Seq& seq, size_t s, size_t& e, const Scope& scope) {
    // TOP goes first, because removing it shifts everything behind it and the later searches need
    // settled positions. ORDER BY is treated before GROUP BY: it stands further back, so changing
    // it leaves the position of the group clause valid.
    const Limit limit = TakeTop(seq, s, e);
    size_t order = e;
    for (size_t i = s; i + 1 < e; ++i)
        if (seq[i].isWord("ORDER") && seq[i + 1].isWord("BY")) order = i;
    size_t group = e;
    for (size_t i = s; i + 1 < order; ++i)
        if (seq[i].isWord("GROUP") && seq[i + 1].isWord("BY")) group = i;
    QString offset;
    if (order < e) {
        // OFFSET has to leave before the terms are split, or its words would be read as part of
        // the last sort term. Afterwards e ends the sort terms exactly.
        offset = TakeOffset(seq, order, e);
        const size_t before = seq.size();
        CollateTerms(seq, order + 2, e, scope, true);
        e -= before - seq.size();
    }
    if (group < order) {
        const size_t having = FindTop(seq, group, order, "HAVING");
        const size_t before = seq.size();
        CollateTerms(seq, group + 2, having, scope, false);
        e -= before - seq.size();
        // Wrapped GROUP BY terms stand before ORDER BY, so both the end and the start of the sort
        // clause move by the nodes that went.
        order -= before - seq.size();
    }
    if (!offset.isEmpty() && !limit.count.isEmpty())
        Fail(QStringLiteral("A TOP can not be used in the same query or sub-query as a OFFSET."), 10741);
    return offset.isEmpty() ? LimitText(limit, seq, s, order, e) : offset;
}

void Limits(Seq& seq, const Scope& scope) {
    size_t s = FindTop(seq, 0, seq.size(), "SELECT");
    if (s == seq.size()) return;
    std::vector<size_t> cuts;
    for (size_t i = s; i < seq.size(); ++i)
        if (IsCompound(seq[i])) cuts.push_back(i);
    if (cuts.empty()) {
        // SelectClauses moves e along with the nodes it removes, so the LIMIT node goes in right
        // at the end of the select.
        size_t e = seq.size();
        const QString limit = SelectClauses(seq, s, e, scope);
        if (!limit.isEmpty()) seq.insert(seq.begin() + qsizetype(e), RawNode(limit));
        return;
    }
    // A compound: its ORDER BY and OFFSET belong to the whole; a member's TOP to the member alone.
    size_t e = seq.size();
    const size_t lastStart =
        cuts.back() + 1 + (cuts.back() + 1 < e && seq[cuts.back() + 1].isWord("ALL") ? 1 : 0);
    size_t order = e;
    for (size_t i = lastStart; i + 1 < e; ++i)
        if (seq[i].isWord("ORDER") && seq[i + 1].isWord("BY")) order = i;
    // The sort clause of the compound is settled first, while it is at the end of the sequence;
    // nothing before it moves, so the cuts collected above still hold. The members then end where
    // ORDER BY begins.
    if (order < e) {
        const QString offset = TakeOffset(seq, order, e);
        CollateTerms(seq, order + 2, e, scope, true);
        if (!offset.isEmpty()) seq.push_back(RawNode(offset));
    }
    std::vector<Range> members;
    size_t start = s;
    for (size_t c : cuts) {
        members.emplace_back(start, c);
        start = c + 1 + (c + 1 < seq.size() && seq[c + 1].isWord("ALL") ? 1 : 0);
    }
    members.emplace_back(start, order);
    // From the last member to the first, since wrapping one changes the positions behind it. A
    // member that does not begin with SELECT, such as a group, has been handled at its own level.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        size_t a = it->first, b = it->second;
        if (a >= b || !seq[a].isWord("SELECT")) continue;
        const Limit limit = TakeTop(seq, a, b);
        // The member's end is passed as the place of ORDER BY as well, because a member has none
        // of its own. WITH TIES in a member therefore ends in the 1062 error.
        const QString text = LimitText(limit, seq, a, b, b);
        if (text.isEmpty()) continue;
        // SQLite takes LIMIT on the whole compound and not on a member. So the member moves into a
        // subquery: SELECT TOP 5 a FROM t becomes SELECT * FROM (SELECT a FROM t LIMIT 5).
        Seq inner(seq.begin() + qsizetype(a), seq.begin() + qsizetype(b));
        inner.push_back(RawNode(text));
        seq.erase(seq.begin() + qsizetype(a), seq.begin() + qsizetype(b));
        const Seq wrapped{WordNode(QStringLiteral("SELECT")), WordNode(QStringLiteral("*")),
                          WordNode(QStringLiteral("FROM")), ParenNode(std::move(inner))};
        seq.insert(seq.begin() + qsizetype(a), wrapped.begin(), wrapped.end());
    }
}

// End of the select list that starts at `from` (first clause keyword at this level).
size_t ListEnd(const Seq& seq, size_t from) {
    // A raw LIMIT node ends the list too. A select without FROM may already have got one, and it
    // would otherwise be read as part of the last item.
    for (size_t i = from; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isWord("FROM") || n.isWord("INTO") || n.isWord("WHERE") || n.isWord("GROUP") ||
            n.isWord("HAVING") || n.isWord("ORDER") || IsCompound(n) || n.isWord("OPTION") ||
            n.isWord("FOR") || (n.kind == Node::Kind::Raw && n.raw.startsWith(QLatin1String("LIMIT "))))
            return i;
    }
    return seq.size();
}

size_t ListStart(const Seq& seq, size_t s) {
    return std::min(SelectListStart(seq, s, seq.size()), seq.size());
}

// SELECT name = expression: the alias form SQLite does not know.
void SelectAliases(Seq& seq) {
    // Covers each SELECT at this level, so all members of a compound are treated. It has to run
    // before the comparison passes, which would take the equals sign for a test.
    for (size_t s = 0; s < seq.size(); ++s) {
        if (!seq[s].isWord("SELECT")) continue;
        const size_t from = ListStart(seq, s);
        const size_t to = ListEnd(seq, from);
        auto parts = SplitCommas(seq, from, to);
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            const size_t a = it->first, b = it->second;
            if (b - a < 3 || !seq[a + 1].isOp("=")) continue;
            const Node& alias = seq[a];
            const bool nameLike = alias.isType(TokenType::Name) || alias.isType(TokenType::String) ||
                                  (alias.isType(TokenType::Word) && !IsReserved(alias.tok) && !alias.call);
            if (!nameLike) continue;
            // total = price * qty becomes price * qty AS total. Two nodes go and two come, so an
            // item keeps its length and the positions of the others stay valid.
            Seq item(seq.begin() + qsizetype(a + 2), seq.begin() + qsizetype(b));
            item.push_back(WordNode(QStringLiteral("AS")));
            item.push_back(alias);
            seq.erase(seq.begin() + qsizetype(a), seq.begin() + qsizetype(b));
            seq.insert(seq.begin() + qsizetype(a), item.begin(), item.end());
        }
    }
}

// ---- data type precedence ----

// Values meeting in one result (CASE branches, COALESCE, IIF, a UNION's column) take the type of
// highest precedence: a text among numbers or dates converts to it and fails as that conversion
// does (245 to int, 8114 to decimal and float, 235 to money, 241 to datetime). `ranges` ascend.
// Returns whether a range was converted.
bool ConvertToMerged(Seq& seq, const std::vector<Range>& ranges, const Scope& scope) {
    // Fewer than two values have nothing to agree on. A merged type other than a number or a date
    // needs no conversion, as texts among texts stay as they are.
    if (ranges.size() < 2) return false;
    QStringList each;
    const QString merged = MergedType(seq, ranges, scope, each);
    const VType target = ClassifyDeclared(merged);
    if (target != VType::Num && target != VType::Date) return false;
    bool any = false;
    // The last range is converted first, so the ranges before it keep their positions. This is why
    // they have to ascend.
    for (size_t k = ranges.size(); k-- > 0;) {
        if (!ConvertibleText(each[qsizetype(k)])) continue;
        ConvertRange(seq, ranges[k].first, ranges[k].second, merged, QString(), target);
        any = true;
    }
    return any;
}

// The results of a CASE body: after each THEN and the ELSE.
void CaseResults(Seq& seq, const Scope& scope) {
    if (!seq.empty() && !seq[0].isWord("WHEN")) {
        // CASE x WHEN a ...: x is compared with each value.
        size_t w = 0;
        while (w < seq.size() && !seq[w].isWord("WHEN")) ++w;
        std::vector<Range> values;
        for (size_t i = w; i < seq.size(); ++i) {
            if (!seq[i].isWord("WHEN")) continue;
            size_t j = i + 1;
            while (j < seq.size() && !seq[j].isWord("THEN")) ++j;
            if (j > i + 1) values.emplace_back(i + 1, j);
            i = j;
        }
        // The values are settled before the results are collected below, because converting them
        // moves the nodes behind them.
        if (w > 0 && w < seq.size()) AgainstValues(seq, 0, w, seq, values, scope);
    }
    std::vector<Range> results;
    // A result runs from after THEN or ELSE to the next WHEN or ELSE. In "WHEN a THEN 1 ELSE 'x'"
    // the results are 1 and 'x', and 'x' is converted to int. Setting i to j - 1 lets the loop's
    // increment land on the keyword that ended the result.
    for (size_t i = 0; i < seq.size(); ++i) {
        if (!seq[i].isWord("THEN") && !seq[i].isWord("ELSE")) continue;
        size_t j = i + 1;
        while (j < seq.size() && !seq[j].isWord("WHEN") && !seq[j].isWord("ELSE")) ++j;
        if (j > i + 1) results.emplace_back(i + 1, j);
        i = j - 1;
    }
    ConvertToMerged(seq, results, scope);
}

// COALESCE and IIF follow precedence as CASE does; ISNULL takes the type of its first argument,
// and NULLIF compares its second with the first as a number where the first is one.
void CallResults(Seq& seq, const Scope& scope) {
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        if (!seq[i].call || !seq[i + 1].isParen()) continue;
        const Token& name = seq[i].tok;
        const bool coalesce = name.is("COALESCE"), iif = name.is("IIF"), isnull = name.is("ISNULL"),
                   nullif = name.is("NULLIF");
        if (!coalesce && !iif && !isnull && !nullif) continue;
        Seq& kids = seq[i + 1].kids;
        auto parts = SplitCommas(kids, 0, kids.size());
        // The first argument of IIF is its condition and takes no part in the type of the result.
        if (iif && !parts.empty()) parts.erase(parts.begin());
        if (coalesce || iif) {
            ConvertToMerged(kids, parts, scope);
            continue;
        }
        if (parts.size() != 2) continue;
        QStringList each;
        MergedType(kids, parts, scope, each);
        // ISNULL(qty, '') with an int column converts the empty text to int, and a text against a
        // date goes the same way. If ISNULL has a text first and a number second, the number
        // becomes a text of the first one's type, with its own type passed along as the source.
        const VType first = ClassifyDeclared(each[0]);
        if ((first == VType::Num || first == VType::Date) && ConvertibleText(each[1]))
            ConvertRange(kids, parts[1].first, parts[1].second, each[0], QString(), first);
        else if (isnull && ConvertibleText(each[0]) && ClassifyDeclared(each[1]) == VType::Num)
            ConvertRange(kids, parts[1].first, parts[1].second, each[0], each[1], VType::Text);
        else if (nullif && ConvertibleText(each[0]) && ClassifyDeclared(each[1]) == VType::Num) {
            // The text converts to the number's type for the comparison only; the text is the result.
            const QString base = each[1].section(u'(', 0, 0).trimmed().toLower();
            // The type name goes in as a third argument, and the function name is exchanged for
            // vq_nullif. NULLIF(code, 0) with an int second argument becomes vq_nullif(code, 0,
            // 'int'). Decimal and numeric keep their precision and scale.
            kids.push_back(CommaNode());
            kids.push_back(StringNode(
                base == QLatin1String("decimal") || base == QLatin1String("numeric") ? each[1] : base));
            Node fn = WordNode(QStringLiteral("vq_nullif"));
            fn.call = true;
            fn.vtype = seq[i].vtype;
            seq[i] = fn;
        }
    }
}

// The select list items [a, b) of the select at `s`, without their aliases.
std::vector<Range> SelectItems(const Seq& seq, size_t s) {
    const size_t from = ListStart(seq, s);
    std::vector<Range> items = SplitCommas(seq, from, ListEnd(seq, from));
    for (auto& [a, b] : items) {
        // An item of one node cannot have an alias. For longer ones the last name is an alias
        // unless an operator, a dot or COLLATE stands before it: price p loses one node, price AS
        // p two, while a + b and t.a stay whole.
        if (b - a < 2) continue;
        const Node& last = seq[b - 1];
        const bool aliasLike =
            last.isType(TokenType::Name) || last.isType(TokenType::String) ||
            (last.isType(TokenType::Word) && !IsReserved(last.tok) && !last.call && !last.replaced);
        if (!aliasLike) continue;
        if (seq[b - 2].isWord("AS"))
            b -= 2;
        else if (!seq[b - 2].isType(TokenType::Operator) && !seq[b - 2].isType(TokenType::Dot) &&
                 !seq[b - 2].isWord("COLLATE"))
            b -= 1;
    }
    return items;
}

// A UNION (EXCEPT, INTERSECT) types each column by precedence across its members: a member's text
// converts to the others' number before rows are compared, so '1' and 1 are one row.
void CompoundColumns(Seq& seq, const Scope& scope) {
    // Collects where each member starts. If a member is a group and not a plain SELECT, the whole
    // pass gives up, because its columns are not at this level and could not be compared by
    // position.
    std::vector<size_t> starts;
    for (size_t i = 0; i < seq.size(); ++i) {
        if (!IsCompound(seq[i])) continue;
        size_t s = i + 1 + (i + 1 < seq.size() && seq[i + 1].isWord("ALL") ? 1 : 0);
        if (s >= seq.size() || !seq[s].isWord("SELECT")) return;
        if (starts.empty()) {
            size_t first = 0;
            while (first < i && !seq[first].isWord("SELECT")) ++first;
            if (first == i) return;
            starts.push_back(first);
        }
        starts.push_back(s);
    }
    if (starts.empty()) return;
    // Ends at the first column that some member does not have. Members with different numbers of
    // columns are therefore treated up to the shortest, and the mismatch itself is left to SQLite.
    for (size_t column = 0;; ++column) {
        // Positions move as members are converted: the lists are read again for each column.
        std::vector<Range> ranges;
        for (size_t& s : starts) {
            const std::vector<Range> items = SelectItems(seq, s);
            if (column >= items.size() || items[column].second <= items[column].first) return;
            ranges.push_back(items[column]);
        }
        const auto [a, b] = ranges[0];
        const bool plain =
            PathAt(seq, a) == b &&
            (b == seq.size() || seq[b].isType(TokenType::Comma) || IsClause(seq[b]) ||
             (seq[b].kind == Node::Kind::Raw && seq[b].raw.startsWith(QLatin1String("LIMIT "))));
        // Copied now, since the conversion below replaces the nodes of the item. The name is
        // needed after it to label the result.
        const Node named = seq[b - 1];
        const size_t before = seq.size();
        if (!ConvertToMerged(seq, ranges, scope)) continue;
        // A converted column of the first member keeps the column's name.
        if (plain && seq.size() != before && seq[a].call && seq[a].tok.text == QLatin1String("vq_convert")) {
            // SQLite names the result after the first member. SELECT code ... UNION SELECT 1 ...
            // would lose the name code to the text of the call, so AS [code] is added behind the
            // call's two nodes.
            Node alias = named;
            alias.tok.type = TokenType::Name;
            alias.suffix.clear();
            const Seq add{WordNode(QStringLiteral("AS")), alias};
            seq.insert(seq.begin() + qsizetype(a + 2), add.begin(), add.end());
        }
        // Members after a converted one start further on.
        size_t k = 0;
        // Finds the member starts again: a SELECT counts at the beginning, after a compound word
        // or after ALL. The first start may have nodes before it and is recognised by its old
        // position, which conversions behind it cannot move.
        for (size_t i = 0; i < seq.size() && k < starts.size(); ++i)
            if (seq[i].isWord("SELECT") &&
                (i == 0 || IsCompound(seq[i - 1]) || seq[i - 1].isWord("ALL") || (k == 0 && i == starts[0])))
                starts[k++] = i;
    }
}

// Whether the select `q` (already rewritten) gives at most one row whatever the data: TOP 1, no
// FROM, or an aggregate without GROUP BY.
bool AtMostOneRow(const Seq& q) {
    // The select has been rewritten, so its TOP is now a raw LIMIT node at the end. The blank in
    // the longer patterns keeps LIMIT 10 from being taken for LIMIT 1.
    if (!q.empty() && q.back().kind == Node::Kind::Raw &&
        (q.back().raw == QLatin1String("LIMIT 1") || q.back().raw == QLatin1String("LIMIT 0") ||
         q.back().raw.startsWith(QLatin1String("LIMIT 1 ")) ||
         q.back().raw.startsWith(QLatin1String("LIMIT 0 "))))
        return true;
    bool from = false;
    for (size_t i = 0; i < q.size(); ++i) {
        if (IsCompound(q[i])) return false;
        if (q[i].isWord("GROUP") && i + 1 < q.size() && q[i + 1].isWord("BY")) return false;
        from = from || q[i].isWord("FROM");
    }
    // Without FROM a select gives a single row. Compounds were excluded in the loop, as their
    // members add up to several.
    if (!from) return true;
    static const QSet<QString> aggregates = {
        QStringLiteral("COUNT"), QStringLiteral("COUNT_BIG"), QStringLiteral("SUM"),
        QStringLiteral("AVG"),   QStringLiteral("MIN"),       QStringLiteral("MAX"),
        QStringLiteral("STDEV"), QStringLiteral("STDEVP"),    QStringLiteral("VAR"),
        QStringLiteral("VARP"),  QStringLiteral("TOTAL")};
    // An aggregate anywhere in the select list (not in a subquery of its own) folds all rows into one.
    const auto aggregated = [&](const auto& self, const Seq& s, size_t b, size_t e) -> bool {
        for (size_t i = b; i < e; ++i) {
            const Node& n = s[i];
            // An aggregate with OVER is a window function and keeps all rows, so it does not
            // count.
            if (n.call && i + 1 < e && s[i + 1].isParen() && !(i + 2 < e && s[i + 2].isWord("OVER"))) {
                // A call that was replaced has its new name in the raw text. Sums and averages can
                // appear there under their vq_ names, which the prefix tests below catch.
                const QString name = (n.replaced ? n.raw : n.tok.text).toUpper();
                if (aggregates.contains(name) || name.startsWith(QLatin1String("VQ_SUM")) ||
                    name.startsWith(QLatin1String("VQ_AVG")))
                    return true;
            }
            if ((n.isParen() || n.kind == Node::Kind::Case) &&
                !(n.isParen() && !n.kids.empty() && n.kids[0].isWord("SELECT")) &&
                self(self, n.kids, 0, n.kids.size()))
                return true;
        }
        return false;
    };
    const size_t list = ListStart(q, 0);
    return aggregated(aggregated, q, list, ListEnd(q, list));
}

// A subquery used as a value gives its one row's value, NULL without rows, and fails with the
// server's 512 when it meets a second row (SQLite would take the first). Only subqueries that can
// meet several rows are wrapped, and they stop reading at the second.
void ScalarSubqueries(Seq& seq, int depth) {
    // Tells a comma between tables from a comma between values: after FROM or JOIN a group behind
    // a comma is a derived table, elsewhere it is a value. A later clause word ends that state.
    bool inFrom = false;
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        if (n.isWord("FROM") || n.isWord("JOIN") || n.isWord("APPLY")) inFrom = true;
        if (n.isWord("WHERE") || n.isWord("ON") || n.isWord("GROUP") || n.isWord("HAVING") ||
            n.isWord("ORDER") || n.isWord("SELECT") || n.isWord("SET") || IsCompound(n))
            inFrom = false;
        if (!n.isParen() || n.kids.empty() || !n.kids[0].isWord("SELECT")) continue;
        if (i == 0 && depth == 0) continue;  // the statement itself
        if (i > 0) {
            const Node& before = seq[i - 1];
            if (before.isWord("IN") || before.isWord("EXISTS") || before.isWord("FROM") ||
                before.isWord("JOIN") || before.isWord("APPLY") || before.isWord("ANY") ||
                before.isWord("SOME") || before.isWord("ALL") || before.isWord("AS") || IsCompound(before) ||
                (inFrom && before.isType(TokenType::Comma)))
                continue;
        }
        // A group followed by a compound word is a member of it, so it gives rows and not a value.
        if (i + 1 < seq.size() && IsCompound(seq[i + 1])) continue;
        Seq& q = n.kids;
        if (AtMostOneRow(q)) continue;
        const size_t from = ListStart(q, 0);
        const auto items = SplitCommas(q, from, ListEnd(q, from));
        if (items.size() != 1) continue;  // more columns: SQLite's own error stands
        const auto [a, b] = items[0];
        if (b <= a || q[b - 1].isOp("*")) continue;
        // The outer select refers to the inner column by name, so one must exist. An alias that is
        // there is used, and otherwise vq_value is added behind the expression.
        QString name;
        const Node& last = q[b - 1];
        const bool aliasLike =
            last.isType(TokenType::Name) || last.isType(TokenType::String) ||
            (last.isType(TokenType::Word) && !IsReserved(last.tok) && !last.call && !last.replaced);
        if (b - a >= 2 && aliasLike &&
            (q[b - 2].isWord("AS") || (!q[b - 2].isType(TokenType::Operator) &&
                                       !q[b - 2].isType(TokenType::Dot) && !q[b - 2].isWord("COLLATE")))) {
            name = last.tok.text;
            if (last.isType(TokenType::Name) || last.isType(TokenType::String)) {
                // The alias is written out as a Name token, so that a name with blanks or one
                // given as a string arrives quoted as an identifier.
                Node plain = last;
                plain.tok.type = TokenType::Name;
                plain.suffix.clear();
                plain.replaced = false;
                name = Emit(Seq{plain});
            }
        } else {
            name = QStringLiteral("vq_value");
            const Seq alias{WordNode(QStringLiteral("AS")), WordNode(name)};
            q.insert(q.begin() + qsizetype(b), alias.begin(), alias.end());
        }
        // Two rows are enough to tell that there is more than one. A select with its own LIMIT
        // keeps it, since a second one would be a syntax error.
        if (q.back().kind != Node::Kind::Raw || !q.back().raw.startsWith(QLatin1String("LIMIT ")))
            q.push_back(RawNode(QStringLiteral("LIMIT 2")));
        // A price subquery ends as (SELECT vq_single(count(*), min(vq_value)) FROM (SELECT price
        // AS vq_value FROM t LIMIT 2)). The count exposes a second row, and min picks the value of
        // the only one. The type is saved first, because the node is rebuilt and the chains around
        // it still need it.
        const VType type = n.vtype;
        Node inner = ParenNode(std::move(q));
        n = ParenNode(Seq{WordNode(QStringLiteral("SELECT")),
                          RawNode(QStringLiteral("vq_single(count(*), min(") + name + QStringLiteral("))")),
                          WordNode(QStringLiteral("FROM")), std::move(inner)});
        n.vtype = type;
    }
}

}  // namespace

// [a, b) of `seq` as vq_convert('type', value, NULL, 'source').
void ConvertRange(Seq& seq, size_t a, size_t b, const QString& type, const QString& source, VType vtype) {
    // Leaves exactly two nodes, the call and its group, so the sequence changes by 2 - (b - a).
    // Callers depend on this when they correct their positions. The arguments are copied before
    // the erase, which would destroy them.
    Seq args{StringNode(type), CommaNode()};
    args.insert(args.end(), seq.begin() + qsizetype(a), seq.begin() + qsizetype(b));
    args.push_back(CommaNode());
    args.push_back(RawNode(QStringLiteral("NULL")));
    args.push_back(CommaNode());
    args.push_back(StringNode(source));
    Node fn = WordNode(QStringLiteral("vq_convert"));
    fn.call = true;
    fn.vtype = vtype;
    seq.erase(seq.begin() + qsizetype(a), seq.begin() + qsizetype(b));
    const Seq call{fn, ParenNode(std::move(args))};
    seq.insert(seq.begin() + qsizetype(a), call.begin(), call.end());
}

void RefuseConstructs(const Seq& seq, int depth) {
    // The limit on depth is tested before descending, so that deeply nested input ends in an error
    // and not in an exhausted stack. Rewrite has the same guard for its own recursion.
    if (depth > kMaxDepth) Fail(QStringLiteral("The statement is nested too deeply."), 191);
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isParen() || n.kind == Node::Kind::Case) RefuseConstructs(n.kids, depth + 1);
        if (n.kind != Node::Kind::Token || !IsReserved(n.tok) || (i > 0 && seq[i - 1].isType(TokenType::Dot)))
            continue;
        for (const char* w : unsupported)
            if (n.tok.is(w)) Unsupported(QString::fromLatin1(w));
        const bool next = i + 1 < seq.size();
        if (n.isWord("WITH") && next && (seq[i + 1].isWord("ROLLUP") || seq[i + 1].isWord("CUBE")))
            Unsupported(QStringLiteral("GROUP BY ... WITH ") + seq[i + 1].tok.text.toUpper());
        if (n.isWord("BY") && i > 0 && seq[i - 1].isWord("GROUP")) {
            // Looks through the GROUP BY terms up to the next clause. The word alone is not enough
            // to refuse: ROLLUP and CUBE need a group behind them and GROUPING needs SETS, so
            // columns with such names pass.
            for (size_t k = i + 1; k + 1 < seq.size() && !IsClause(seq[k]); ++k)
                if ((seq[k].isWord("ROLLUP") || seq[k].isWord("CUBE")) && seq[k + 1].isParen())
                    Unsupported(QStringLiteral("GROUP BY ") + seq[k].tok.text.toUpper() +
                                QStringLiteral(" (...)"));
                else if (seq[k].isWord("GROUPING") && seq[k + 1].isWord("SETS"))
                    Unsupported(QStringLiteral("GROUPING SETS"));
        }
    }
}

QString DeclaredOf(const Seq& seq, size_t b, size_t e, const Scope& scope) {
    if (b >= e) return {};
    // A rewritten node no longer shows a column, but one known to be a date can still be named as
    // datetime. For the rest the empty text says that no type is known.
    if (e - b == 1 && (seq[b].call || seq[b].replaced || seq[b].kind != Node::Kind::Token))
        return seq[b].vtype == VType::Date ? QStringLiteral("datetime") : QString();
    if (e - b == 2 && seq[b].call) {
        // CONVERT/CAST tell their type: a decimal(14,2) keeps its two decimals when shown as text.
        const Seq& args = seq[b + 1].kids;
        // The first argument of vq_convert is its target type, so an expression converted earlier
        // can report it with precision and scale.
        if (seq[b].raw == QLatin1String("vq_convert") && !args.empty() && args[0].isType(TokenType::String))
            return args[0].tok.text;
        return seq[b].vtype == VType::Date ? QStringLiteral("datetime") : QString();
    }
    if (PathAt(seq, b) != e) return {};
    // One part is a column to be looked up without a qualifier, two are a table or alias and its
    // column. Longer paths give no type.
    const QStringList parts = PathParts(seq, b, e);
    if (parts.size() == 1) return scope.declaredType(QString(), parts[0]);
    if (parts.size() == 2) return scope.declaredType(parts[0], parts[1]);
    return {};
}

VType TypeOf(const Seq& seq, size_t b, size_t e, const Scope& scope) {
    if (b >= e) return VType::Unknown;
    // The range has to be one operand or one chain to its very end. For a = b parsing stops at the
    // equals sign, and the type stays Unknown instead of being that of a.
    if (ParsePrimary(seq, b) == e) return PrimaryType(seq, b, e, scope);
    std::vector<Range> terms;
    std::vector<size_t> ops;
    if (ParseChain(seq, b, terms, ops) != e) return VType::Unknown;
    VType type = TermType(seq, terms[0], scope);
    for (size_t k = 0; k < ops.size(); ++k)
        type = Combine(type, seq[ops[k]], TermType(seq, terms[k + 1], scope));
    return type;
}

void Rewrite(Seq& seq, Scope& scope, int depth, bool caseBody) {
    if (depth > kMaxDepth) Fail(QStringLiteral("The statement is nested too deeply."), 191);
    Prepare(seq);
    // Both LIKE passes read the operands as written, before any call is marked or replaced.
    // Numbers are turned into varchar first, so the second pass already finds them as texts.
    NumberLikes(seq, scope);
    UnicodeLikes(seq, scope);
    CallsBefore(seq, scope);
    for (size_t k = 0; k < seq.size(); ++k) {
        Node& n = seq[k];
        if (n.kind != Node::Kind::Paren && n.kind != Node::Kind::Case) continue;
        // Inner levels are finished first. The group's type, set right after, is what the chains
        // and comparisons of this level rely on, and the LIMIT that an inner select received is
        // what ScalarSubqueries looks for.
        Rewrite(n.kids, scope, depth + 1, n.kind == Node::Kind::Case);
        if (n.kind != Node::Kind::Paren) continue;
        n.vtype = TypeOf(n.kids, 0, n.kids.size(), scope);
        // A subquery used as a value has its column's type: an int subquery adds as an int (and
        // overflows as one), not through the run-time choice between texts and numbers.
        if (n.vtype == VType::Unknown && !n.kids.empty() && n.kids[0].isWord("SELECT"))
            n.vtype = ClassifyDeclared(ExpressionType(seq, k, k + 1, scope));
    }
    ScalarSubqueries(seq, depth);
    CallsAfter(seq, scope);
    SelectAliases(seq);
    // Divisions come before Chains, so that a quotient is a call with a known numeric type when
    // the sums are judged. IntegerOverflow follows both, as only then is it settled which plus
    // signs add numbers.
    Divisions(seq, scope);
    Chains(seq, scope);
    IntegerOverflow(seq, scope);
    // Runs before Comparisons, so that whole operands are converted first and the pairs of column
    // and literal remain. CASE bodies and calls then bring their results to one type.
    MixedComparisons(seq, scope);
    Comparisons(seq, scope, caseBody);
    if (caseBody) CaseResults(seq, scope);
    CallResults(seq, scope);
    CompoundColumns(seq, scope);
    // Comes last, because TOP with PERCENT or TIES copies parts of the select as text into its
    // LIMIT clause, and that copy must hold the finished form of the expressions.
    Limits(seq, scope);
}

void NameOutputColumns(Seq& seq) {
    if (seq.empty() || !seq[0].isWord("SELECT")) return;
    const size_t from = ListStart(seq, 0);
    const size_t to = ListEnd(seq, from);
    auto parts = SplitCommas(seq, from, to);
    // From the last item to the first, since each added name shifts the items behind it.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        const size_t a = it->first, b = it->second;
        if (b <= a) continue;
        if (seq[b - 1].isOp("*")) continue;  // * and t.*
        if (PathAt(seq, a) == b) {
            // A column is named as the statement writes it, not as the table declares it.
            Node alias = seq[b - 1];
            alias.tok.type = TokenType::Name;
            alias.suffix.clear();
            const Seq add{WordNode(QStringLiteral("AS")), alias};
            seq.insert(seq.begin() + qsizetype(b), add.begin(), add.end());
            continue;
        }
        const Node& last = seq[b - 1];
        const bool named =
            b - a >= 2 &&
            (last.isType(TokenType::Name) || last.isType(TokenType::String) ||
             (last.isType(TokenType::Word) && !IsReserved(last.tok) && !last.call && !last.replaced)) &&
            !seq[b - 2].isType(TokenType::Operator) && !seq[b - 2].isType(TokenType::Dot) &&
            !seq[b - 2].isWord("COLLATE");
        if (named) continue;
        // An expression without an alias has no column name on the server, while SQLite would show
        // the text of the rewritten expression. The empty quoted name keeps that text from
        // reaching the caller.
        const Seq add{WordNode(QStringLiteral("AS")), RawNode(QStringLiteral("\"\""))};
        seq.insert(seq.begin() + qsizetype(b), add.begin(), add.end());
    }
}

}  // namespace vb::sqlite::tsql

namespace vb::sqlite::tsql {

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether [b, e) of `seq`, groups included, names `name` unqualified (not after a dot).
bool Mentions(const Seq& seq, size_t b, size_t e, const QString& name) {
    // A name after a dot belongs to a table and cannot mean a result column, so o.day does not
    // count as a mention of day. Groups are searched as well.
    for (size_t i = b; i < e; ++i) {
        const Node& n = seq[i];
        if (n.isName() && SameName(n.tok.text, name) && !(i > 0 && seq[i - 1].isType(TokenType::Dot)))
            return true;
        if (!n.kids.empty() && Mentions(n.kids, 0, n.kids.size(), name)) return true;
    }
    return false;
}

// Whether [b, e) holds OVER (...) naming `name`.
bool WindowMentions(const Seq& seq, size_t b, size_t e, const QString& name) {
    for (size_t i = b; i < e; ++i) {
        const Node& n = seq[i];
        if (n.isWord("OVER") && i + 1 < e && seq[i + 1].isParen() &&
            Mentions(seq[i + 1].kids, 0, seq[i + 1].kids.size(), name))
            return true;
        if (!n.kids.empty() && WindowMentions(n.kids, 0, n.kids.size(), name)) return true;
    }
    return false;
}

bool DisplayTextType(const QString& base) {
    static const QStringList names{QStringLiteral("char"), QStringLiteral("varchar"), QStringLiteral("nchar"),
                                   QStringLiteral("nvarchar")};
    return names.contains(base);
}

}  // namespace

std::vector<Translated::Deferred> DeferConversions(Seq& seq, const QStringList& columnTypes) {
    // Takes conversions for display out of the select list and returns what is needed to do them
    // later: the item's index, target type, style and source type. The item itself is left as the
    // bare column under its old alias. Each test that fails keeps the conversion in the statement.
    std::vector<Translated::Deferred> out;
    if (seq.empty() || !seq[0].isWord("SELECT")) return out;
    // The rows must not depend on the converted values: no DISTINCT, grouping or set operation.
    if (seq.size() > 1 && seq[1].isWord("DISTINCT")) return out;
    for (const Node& n : seq)
        if (n.isWord("GROUP") || n.isWord("HAVING") || IsCompound(n)) return out;
    const size_t from = ListStart(seq, 0);
    const size_t to = ListEnd(seq, from);
    // The last ORDER at this level is the one that sorts the result, and its terms end before a
    // LIMIT node. When there is none, order stays at the end of the sequence and the sorting tests
    // are skipped.
    size_t order = seq.size();
    for (size_t i = to; i < seq.size(); ++i)
        if (seq[i].isWord("ORDER")) order = i;
    size_t orderEnd = seq.size();
    for (size_t i = order; i < seq.size(); ++i)
        if (seq[i].kind == Node::Kind::Raw && seq[i].raw.startsWith(QLatin1String("LIMIT "))) orderEnd = i;
    const auto items = SplitCommas(seq, from, to);
    if (qsizetype(items.size()) != columnTypes.size()) return out;  // a star, or types not told
    std::vector<std::pair<size_t, Seq>> replacements;
    for (size_t k = 0; k < items.size(); ++k) {
        // The item has three nodes or, with AS, four: vq_convert, its group and the alias. For
        // vq_convert('varchar(10)', o.day, 103, 'datetime') AS day the column is the second
        // argument and the style is 103.
        const auto [a, b] = items[k];
        // vq_convert('type', column, style, 'declared') [AS] alias
        if (b < a + 3 || b > a + 4 || !seq[a].call || !seq[a + 1].isParen() || !seq[b - 1].isName() ||
            (b == a + 4 && !seq[a + 2].isWord("AS")))
            continue;
        if (seq[a].tok.text != QLatin1String("vq_convert") && seq[a].raw != QLatin1String("vq_convert"))
            continue;
        if (columnTypes[qsizetype(k)].isEmpty()) continue;
        const Seq& kids = seq[a + 1].kids;
        const auto args = SplitCommas(kids, 0, kids.size());
        if (args.size() != 4) continue;
        const auto [ta, tb] = args[0];
        const auto [ca, cb] = args[1];
        const auto [sa, sb] = args[2];
        const auto [da, db] = args[3];
        if (tb != ta + 1 || !kids[ta].isType(TokenType::String) || db != da + 1 ||
            !kids[da].isType(TokenType::String) || sb != sa + 1 || PathAt(kids, ca) != cb || cb == ca)
            continue;
        // An empty optional stands for a NULL style. A style that is neither a whole number nor
        // NULL cannot be known here, so the conversion stays in the statement.
        std::optional<int> style;
        if (kids[sa].isType(TokenType::Number)) {
            bool ok = false;
            style = kids[sa].tok.text.toInt(&ok);
            if (!ok) continue;
        } else if (!(kids[sa].kind == Node::Kind::Raw && kids[sa].raw == QLatin1String("NULL")) &&
                   !kids[sa].isWord("NULL")) {
            continue;
        }
        const QString target = kids[ta].tok.text.toLower();
        const QString source = kids[da].tok.text.toLower();
        const QString targetBase = target.section(u'(', 0, 0).trimmed();
        const QString sourceBase = source.section(u'(', 0, 0).trimmed();
        // Dates shown as text and amounts cut to their decimals: what the lists display.
        const bool dateText = DisplayTextType(targetBase) &&
                              QStringList{QStringLiteral("datetime"), QStringLiteral("smalldatetime"),
                                          QStringLiteral("date"), QStringLiteral("datetime2")}
                                  .contains(sourceBase);
        const bool amount =
            QStringList{QStringLiteral("decimal"), QStringLiteral("numeric")}.contains(targetBase) &&
            QStringList{QStringLiteral("money"), QStringLiteral("smallmoney"), QStringLiteral("decimal"),
                        QStringLiteral("numeric")}
                .contains(sourceBase);
        if (!dateText && !amount) continue;
        // SQL Server sorts by the converted value when the order (or a window) names the result
        // column, by its name or its position.
        const QString alias = seq[b - 1].tok.text;
        if (order < seq.size()) {
            if (Mentions(seq, order, orderEnd, alias)) continue;
            bool byPosition = false;
            // ORDER BY 2 sorts by the second item, which has index 1 here, hence the + 1 in the
            // comparison.
            for (const auto& [oa, ob] : SplitCommas(seq, order + 2, orderEnd))
                if (ob > oa && seq[oa].isType(TokenType::Number) && seq[oa].tok.text.toInt() == int(k) + 1)
                    byPosition = true;
            if (byPosition) continue;
        }
        if (WindowMentions(seq, 0, seq.size(), alias)) continue;
        // Elsewhere the name means the table's column when it is the converted column's own name.
        const QStringList column = PathParts(kids, ca, cb);
        // If the alias differs from the column's name, a mention elsewhere could mean the alias,
        // and the conversion is kept. If they are equal, such a mention reads the table's column,
        // which stays the same with or without the conversion.
        if (!SameName(column.last(), alias) &&
            (Mentions(seq, 0, a, alias) || Mentions(seq, b, seq.size(), alias)))
            continue;
        // Recorded while the sequence is still untouched. The replacements are put off until all
        // items are examined, because the positions from the split above have to hold until then.
        out.push_back({int(k), target, style, source});
        replacements.emplace_back(a, Seq(kids.begin() + qsizetype(ca), kids.begin() + qsizetype(cb)));
    }
    // From the last, so that the earlier positions hold.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        const size_t a = it->first;
        // The call and its group, two nodes, make way for the column path. The alias behind them
        // stays and keeps the name of the result column.
        seq.erase(seq.begin() + qsizetype(a), seq.begin() + qsizetype(a) + 2);
        seq.insert(seq.begin() + qsizetype(a), it->second.begin(), it->second.end());
    }
    return out;
}

}  // namespace vb::sqlite::tsql
