#pragma once

// The translator's working form: a tree of tokens (parenthesised groups and CASE ... END as
// nodes), rewritten in place by passes and emitted again as SQLite text.

#include "TSqlLexer.h"
#include "TSqlTranslator.h"

#include <QHash>
#include <vector>

namespace vb::sqlite::tsql {

// Deepest nesting of groups, subqueries and IF bodies the translator follows.
inline constexpr int kMaxDepth = 200;

enum class VType : std::uint8_t { Unknown, Text, Num, Date, Null };

struct Node {
    enum class Kind : std::uint8_t { Token, Paren, Case, Raw };
    Kind kind = Kind::Token;
    Token tok;                     // Token: the token; Paren: its "("; Case: its CASE
    std::vector<Node> kids;        // Paren and Case content
    QString raw;                   // Raw: the text; a Token with `replaced`: what is emitted instead
    QString suffix;                // emitted right after the node (" COLLATE VQ_CI_AS")
    VType vtype = VType::Unknown;  // value type of a call (on its name node) or of a group
    bool replaced = false;
    bool call = false;      // a function's name: its "(" follows without a blank
    bool verbatim = false;  // group emitted without bracketing keywords (window specifications)

    bool isWord(const char* keyword) const { return kind == Kind::Token && tok.is(keyword); }
    bool isType(TokenType t) const { return kind == Kind::Token && tok.type == t; }
    bool isOp(const char* op) const { return kind == Kind::Token && tok.isOp(op); }
    bool isParen() const { return kind == Kind::Paren; }
    bool isName() const {
        return kind == Kind::Token && (tok.type == TokenType::Word || tok.type == TokenType::Name);
    }
};
using Seq = std::vector<Node>;

Node RawNode(const QString& text, VType type = VType::Unknown);
Node WordNode(const QString& text);  // a keyword or name the translator adds
Node StringNode(const QString& value);
Node ParenNode(Seq kids);
Node CommaNode();

[[noreturn]] void Fail(const QString& message, int native = 102);
[[noreturn]] void Unsupported(const QString& construct);

// T-SQL's reserved words (never a bare name there).
bool IsReserved(const Token& t);
// Reserved words that are also functions (LEFT(...), CONVERT(...)).
bool IsCallableReserved(const Token& t);

// What the statement's tables tell about its columns.
struct Scope {
    const SchemaLookup* schema = nullptr;
    QStringList tables;
    QHash<QString, QString> aliases;  // upper-case alias -> table ("" for a derived table)
    QString target;                   // table an INSERT/UPDATE/DELETE writes
    mutable QHash<QString, QString> cache;
    mutable QHash<QString, QString> plainCache;  // unqualified columns, keyed by the name alone

    // Declared type of a column ("" when unknown), qualified by an alias or table name or not.
    QString declaredType(const QString& qualifier, const QString& column) const;
};

VType ClassifyDeclared(const QString& declared);
bool IsIntegerDeclared(const QString& declared);
// The engine makes an IDENTITY column its row id, declared "INTEGER" (every other integer column
// keeps the type as written, in lower case).
bool IsIdentityDeclared(const QString& declared);

Seq BuildTree(const std::vector<Token>& tokens, size_t begin, size_t end);
void CollectTables(const std::vector<Token>& tokens, size_t begin, size_t end, Scope& scope);
QString Quote(const QString& s);
QString Bracket(const QString& name);
QString Emit(const Seq& seq);
QString Emit(const Seq& seq, size_t begin, size_t end);

// Splits a group's content at its commas: [begin, end) ranges.
std::vector<std::pair<size_t, size_t>> SplitCommas(const Seq& seq, size_t begin, size_t end);
// Start of the select list of the SELECT at `s`, past ALL/DISTINCT and TOP n [PERCENT] [WITH TIES]
// (may pass `e` when the statement ends early).
size_t SelectListStart(const Seq& seq, size_t s, size_t e);
// A keyword that ends a select list: FROM, INTO, WHERE, GROUP, HAVING, ORDER, a set operator,
// OPTION or FOR.
bool IsClause(const Node& n);
// End of the name path ([dbo].t.c) starting at i, or i when there is none.
size_t PathEnd(const Seq& seq, size_t i);
// The parts of a path [i, end).
QStringList PathParts(const Seq& seq, size_t i, size_t end);

// Refuses, naming it, a construct the engine cannot run, before any check could take its words
// for a misplaced keyword.
void RefuseConstructs(const Seq& seq, int depth = 0);

// All passes over one sequence and its groups.
void Rewrite(Seq& seq, Scope& scope, int depth = 0, bool caseBody = false);
// The outer select list: expressions without a name get an empty one, as SQL Server reports them.
void NameOutputColumns(Seq& seq);
// The outer select list's CONVERTs of a column to display text or to an amount's decimals that the
// reader can apply to the stored value without changing a result: replaced by the bare column and
// returned. `columnTypes`: OutputTypes of the statement.
std::vector<Translated::Deferred> DeferConversions(Seq& seq, const QStringList& columnTypes);

// [a, b) is an int constant, signed or not (the server names its value when it overflows a
// narrower integer type: 220).
bool IsIntConstant(const Seq& seq, size_t a, size_t b);
// Literal rewritten for a column of the declared type: dates to ISO text, numbers to numbers.
// Returns false when the type asks for nothing. `assignment`: a value stored into the column.
bool ConvertLiteral(Node& literal, const QString& declared, bool assignment);
void Collate(Node& node);
// Replaces [a, b) of `seq` with vq_convert('type', value, NULL, 'source'), of value type `vtype`.
void ConvertRange(Seq& seq, size_t a, size_t b, const QString& type, const QString& source, VType vtype);

// Function calls (TSqlFunctions.cpp): renames and argument changes before the arguments are
// rewritten, types and argument tweaks after.
void CallsBefore(Seq& seq, Scope& scope);
void CallsAfter(Seq& seq, Scope& scope);
// The mark of @@IDENTITY (`batch` false) or SCOPE_IDENTITY(), filled in when the statement runs.
Node IdentityNode(bool batch);
VType TypeOf(const Seq& seq, size_t begin, size_t end, const Scope& scope);
QString DeclaredOf(const Seq& seq, size_t begin, size_t end, const Scope& scope);

// SQL Server's type of each column a query returns, as declared types ("money", "varchar(26)";
// "" where it cannot be told), worked out on the statement as written (TSqlTypes.cpp). Empty
// when the select list holds a star.
QStringList OutputTypes(const Seq& statement, const Scope& scope);
// The same for one expression.
QString ExpressionType(const Seq& seq, size_t begin, size_t end, const Scope& scope);
// The type of the values of the expressions [b, e) of `seq` meeting in one result (CASE branches,
// COALESCE, a UNION's column), by data type precedence; "" when one is unknown. `each` gets the
// type of each ("NULL" for a NULL).
QString MergedType(const Seq& seq, const std::vector<std::pair<size_t, size_t>>& ranges, const Scope& scope,
                   QStringList& each);
// What the server rejects before running a statement and SQLite would run: a column neither
// grouped nor aggregated (8120), ORDER BY in a subquery without TOP (1033), a keyword where a
// name belongs (156). Throws TranslateError (TSqlChecks.cpp).
void CheckServerRules(const Seq& statement, const Scope& scope);
// The same for a view's select; without a column list every column it returns needs a name of
// its own (4511, 4506).
void CheckViewRules(const Seq& select, const Scope& scope, const QString& view, bool listed);
// Decimals of the quotient left / right when it is money or decimal; -1 otherwise.
int QuotientScale(const Seq& left, const Seq& right, const Scope& scope);

// Statement kinds (TSqlDdl.cpp).
Translated TranslateCreate(const std::vector<Token>& tokens, const SchemaLookup& schema);
Translated TranslateAlter(const std::vector<Token>& tokens, const SchemaLookup& schema);
Translated TranslateDrop(const std::vector<Token>& tokens);

// Statement boundaries of a token list (TSqlBatch.cpp): [begin, end) ranges.
std::vector<std::pair<size_t, size_t>> StatementRanges(const std::vector<Token>& tokens, size_t begin,
                                                       size_t end);

Translated TranslateTokens(const std::vector<Token>& tokens, size_t begin, size_t end,
                           const SchemaLookup& schema, int depth);

}  // namespace vb::sqlite::tsql
