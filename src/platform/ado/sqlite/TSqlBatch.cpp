/*
 * Cuts T-SQL text into its statements, which need no semicolon between them. SplitBatch lexes the
 * text and StatementRanges walks the tokens once, counting parentheses, CASEs, BEGIN blocks and IF
 * phases. When a statement keyword turns up while another statement is open, Continues decides
 * from the previous token and the flags in Current whether it belongs to that one. The resulting
 * index ranges are mapped back to offsets in the original text.
 */
#include "TSqlInternal.h"

namespace vb::sqlite::tsql {

namespace {

bool IsStatementWord(const Token& t) {
    static const char* const words[] = {
        "SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "ALTER",  "DROP",     "EXEC",       "EXECUTE", "DECLARE",
        "PRINT",  "GRANT",  "REVOKE", "DENY",   "USE",    "TRUNCATE", "MERGE",  "WHILE",      "RETURN",  "RAISERROR",
        "THROW",  "WAITFOR", "GOTO",  "COMMIT", "ROLLBACK", "SAVE", "DBCC",     "OPEN",       "FETCH",   "CLOSE",
        "DEALLOCATE", "BREAK", "CONTINUE", "IF", "SET",   "BEGIN",  "WITH"};
    // All of them are reserved words but THROW.
    if (t.type != TokenType::Word || (!t.reserved && !t.is("THROW"))) return false;
    for (const char* w : words)
        if (t.is(w)) return true;
    return false;
}

// BEGIN before one of these is not counted as a plain block: BEGIN TRAN, for one, has no END to
// match it.
bool IsTransactionWord(const Token& t) {
    return t.is("TRAN") || t.is("TRANSACTION") || t.is("DISTRIBUTED") || t.is("TRY") || t.is("CATCH") ||
           t.is("DIALOG") || t.is("CONVERSATION");
}

// What the statement being read has seen so far, to tell its own keywords from the next one's.
struct Current {
    QString kind;  // its first keyword, upper case (the body's once inside an IF)
    // Each flag marks a part that is claimed once, so a second keyword of the same sort can start
    // a new statement.
    bool values = false, select = false, set = false, main = false;

    void start(const Token& t) {
        kind = t.type == TokenType::Word ? t.text.toUpper() : t.text;
        values = select = set = main = false;
    }
};

// Tells WITH x AS (...) or WITH x (a) AS (...) from a hint such as WITH (NOLOCK), where the
// parenthesis follows WITH directly.
bool IsCte(const std::vector<Token>& tk, size_t i, size_t e) {
    if (i + 2 >= e) return false;
    const Token& name = tk[i + 1];
    if (!(name.type == TokenType::Word || name.type == TokenType::Name)) return false;
    return tk[i + 2].is("AS") || tk[i + 2].type == TokenType::LParen;
}

// Whether the statement word at i belongs to the statement being read.
bool Continues(const std::vector<Token>& tk, size_t i, size_t e, Current& cur) {
    const Token& t = tk[i];
    const Token* prev = i > 0 ? &tk[i - 1] : nullptr;
    auto prevIs = [&](const char* w) { return prev && prev->is(w); };
    const QString& kind = cur.kind;
    const bool ddl = kind == QLatin1String("CREATE") || kind == QLatin1String("ALTER");
    if (t.is("SELECT")) {
        if (prevIs("UNION") || prevIs("ALL") || prevIs("EXCEPT") || prevIs("INTERSECT") || prevIs("AS")) return true;
        // INSERT t SELECT 1 SELECT 2 splits before the second SELECT; after VALUES even the first
        // one starts a statement.
        if (kind == QLatin1String("INSERT") && !cur.values && !cur.select) {
            cur.select = true;
            return true;
        }
        if (kind == QLatin1String("WITH") && !cur.main) {
            cur.main = true;
            return true;
        }
        return ddl || kind == QLatin1String("DECLARE") || kind == QLatin1String("(");
    }
    // These words are also clause parts: ON DELETE CASCADE, AFTER INSERT, UPDATE in a trigger, or
    // the actions of a MERGE.
    if (t.is("INSERT") || t.is("UPDATE") || t.is("DELETE")) {
        // (SET IDENTITY_INSERT t ON ends before the next statement)
        if ((prevIs("ON") && kind != QLatin1String("SET")) || prevIs("AFTER") || prevIs("OF") ||
            prevIs("FOR") || (prev && prev->type == TokenType::Comma))
            return true;
        if (kind == QLatin1String("WITH") && !cur.main) {
            cur.main = true;
            return true;
        }
        return kind == QLatin1String("MERGE");
    }
    if (t.is("SET")) {
        // UPDATE t SET a = 1 SET NOCOUNT ON is two statements: only the first SET is the UPDATE's.
        if (kind == QLatin1String("UPDATE") && !cur.set) {
            cur.set = true;
            return true;
        }
        return prevIs("DELETE") || prevIs("UPDATE") || ddl;
    }
    if (t.is("WITH")) return ddl || !IsCte(tk, i, e);
    if (t.is("DROP") && kind == QLatin1String("ALTER") && !cur.main) {
        cur.main = true;  // ALTER TABLE t DROP COLUMN c
        return true;
    }
    // DROP TABLE IF EXISTS t.
    if (t.is("IF")) return prevIs("TABLE") || prevIs("VIEW") || prevIs("INDEX");
    // OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY, as against a cursor's FETCH.
    if (t.is("FETCH")) return prevIs("ROW") || prevIs("ROWS");
    if (t.is("EXEC") || t.is("EXECUTE")) return kind == QLatin1String("INSERT") && !cur.values && !cur.select;
    if (t.is("OPEN") || t.is("CLOSE")) return ddl;
    return false;
}

}  // namespace

// Returns half-open, non-empty index pairs in text order. The order of the tests matters: each one
// skips tokens that the later ones would misread.
std::vector<std::pair<size_t, size_t>> StatementRanges(const std::vector<Token>& tk, size_t b, size_t e) {
    std::vector<std::pair<size_t, size_t>> ranges;
    constexpr size_t none = SIZE_MAX;
    size_t start = none;
    int depth = 0, cases = 0;
    int ifBlock = 0;    // BEGIN ... END nesting of an IF body
    int loose = 0;      // BEGIN ... END blocks outside any IF: only group statements
    bool tryBlock = false;  // BEGIN TRY ... END CATCH stays one statement (which fails as a whole)
    // Condition lasts until the next statement word, which becomes the branch; ELSE goes back to
    // it for the other branch.
    enum { NoIf, Condition, Body } ifPhase = NoIf;
    Current cur;
    // Does nothing when no statement is open. `loose` is kept, since such a block spans several
    // statements.
    auto close = [&](size_t at) {
        if (start != none && at > start) ranges.emplace_back(start, at);
        start = none;
        ifPhase = NoIf;
        ifBlock = 0;
        cases = 0;
    };
    auto open = [&](size_t at) {
        start = at;
        cur.start(tk[at]);
        if (tk[at].is("IF")) ifPhase = Condition;
    };
    for (size_t i = b; i < e; ++i) {
        const Token& t = tk[i];
        // Contents of parentheses are skipped, so a subquery's SELECT never splits its statement.
        if (t.type == TokenType::LParen) {
            if (start == none) open(i);
            ++depth;
            continue;
        }
        if (t.type == TokenType::RParen) {
            if (start == none) open(i);
            // At -1 the next "(" would only reach 0 and expose its contents to splitting.
            depth = std::max(0, depth - 1);
            continue;
        }
        if (depth > 0) continue;
        if (t.type == TokenType::Semicolon) {
            if (ifBlock == 0) close(i);
            continue;
        }
        if (t.is("GO") && t.lineBefore && (i + 1 == e || tk[i + 1].lineBefore || tk[i + 1].type == TokenType::Number)) {
            close(i);
            // The count of GO 5 is dropped, or it would open a statement.
            if (i + 1 < e && tk[i + 1].type == TokenType::Number && !tk[i + 1].lineBefore) ++i;
            continue;
        }
        if (t.is("CASE")) ++cases;
        // Must come before the block tests: in CASE WHEN a = 1 THEN 2 END END the first END is the
        // CASE's, the second the block's.
        if (t.is("END") && cases > 0) {
            --cases;
            continue;
        }
        if (tryBlock) {
            if (t.is("END") && i + 1 < e && tk[i + 1].is("CATCH")) {
                tryBlock = false;
                ++i;
            }
            continue;
        }
        if (t.is("BEGIN") && i + 1 < e && tk[i + 1].is("TRY") && ifBlock == 0) {
            if (start != none && ifPhase == Condition) {
                ifPhase = Body;
                cur.start(t);
            } else {
                close(i);
                open(i);
            }
            tryBlock = true;
            continue;
        }
        const bool block = t.is("BEGIN") && !(i + 1 < e && IsTransactionWord(tk[i + 1]));
        if (ifBlock > 0) {
            // Inside an IF's BEGIN ... END everything belongs to the IF.
            if (block) ++ifBlock;
            // With a nested block the count runs 1, 2, 1, 0; at 0 an ELSE may still follow.
            if (t.is("END") && --ifBlock == 0) ifPhase = Body;
            continue;
        }
        if (t.is("END") && loose > 0) {
            close(i);
            --loose;
            continue;
        }
        // Whatever token comes first opens a statement, keyword or not, except a bare BEGIN, which
        // is only counted.
        if (start == none) {
            if (block) {
                ++loose;
                continue;
            }
            open(i);
            continue;
        }
        if (t.is("VALUES")) cur.values = true;
        if (!IsStatementWord(t) && !t.is("ELSE")) continue;
        // IF @a = 1 SELECT 1 SELECT 2 gives two ranges: the first SELECT is the body, the second
        // closes the IF.
        if (ifPhase == Condition && !t.is("ELSE")) {
            // The IF's statement starts here.
            ifPhase = Body;
            cur.start(t);
            if (t.is("IF")) ifPhase = Condition;
            if (block) ifBlock = 1;
            continue;
        }
        if (t.is("ELSE")) {
            if (ifPhase == Body) ifPhase = Condition;
            continue;
        }
        if (Continues(tk, i, e, cur)) continue;
        close(i);
        if (block) {
            ++loose;
            continue;
        }
        open(i);
    }
    close(e);
    return ranges;
}

}  // namespace vb::sqlite::tsql

namespace vb::sqlite {

// Each text is cut from the batch unchanged: SELECT 1; SELECT 2 has ranges [0, 2) and [3, 5),
// without the semicolon. Since no range is empty, tokens[b - 1] exists.
QStringList SplitBatch(const QString& batch) {
    std::vector<tsql::Token> tokens;
    try {
        tokens = tsql::Lex(batch);
    } catch (const TranslateError&) {
        // Left whole: translating it reports the fault.
        return batch.trimmed().isEmpty() ? QStringList() : QStringList{batch};
    }
    QStringList out;
    for (const auto& [a, b] : tsql::StatementRanges(tokens, 0, tokens.size()))
        out << batch.mid(tokens[a].begin, tokens[b - 1].end - tokens[a].begin);
    return out;
}

}  // namespace vb::sqlite
