#include "TSqlTranslator.h"

#include "TSqlInternal.h"

namespace vb::sqlite {

namespace tsql {

namespace {

using Tokens = std::vector<Token>;

QString Near(const Tokens& tk, size_t i) {
    return QStringLiteral("Incorrect syntax near '%1'.").arg(i < tk.size() ? tk[i].text : QString());
}

Tokens Slice(const Tokens& tk, size_t b, size_t e) {
    return Tokens(tk.begin() + qsizetype(b), tk.begin() + qsizetype(e));
}

size_t Matching(const Tokens& tk, size_t open, size_t e) {
    int depth = 0;
    for (size_t i = open; i < e; ++i) {
        if (tk[i].type == TokenType::LParen) ++depth;
        if (tk[i].type == TokenType::RParen && --depth == 0) return i;
    }
    Fail(QStringLiteral("Incorrect syntax: a '(' is not closed."));
}

Translated Kind(Translated::Kind kind) {
    Translated t;
    t.kind = kind;
    return t;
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
    QStringList columns;
    if (i < top.size() && top[i].isParen()) {
        for (const auto& [a, b] : SplitCommas(top[i].kids, 0, top[i].kids.size()))
            columns << (b - a == 1 ? top[i].kids[a].tok.text : QString());
        ++i;
    } else if (schema.columns) {
        columns = schema.columns(table);
    }
    if (i < top.size() && (top[i].isWord("EXEC") || top[i].isWord("EXECUTE")))
        Unsupported(QStringLiteral("INSERT ... EXEC"));
    if (i >= top.size() || !top[i].isWord("VALUES")) return;
    for (++i; i < top.size(); ++i) {
        if (!top[i].isParen()) continue;
        Seq& row = top[i].kids;
        const auto parts = SplitCommas(row, 0, row.size());
        for (size_t c = 0; c < parts.size() && c < size_t(columns.size()); ++c) {
            const auto [a, b] = parts[c];
            if (b - a != 1 || columns[qsizetype(c)].isEmpty()) continue;
            const QString declared = scope.declaredType(table, columns[qsizetype(c)]);
            if (!declared.isEmpty()) ConvertLiteral(row[a], declared, true);
        }
    }
}

void TypeUpdateSet(Seq& top, const Scope& scope) {
    size_t set = 0;
    while (set < top.size() && !top[set].isWord("SET")) ++set;
    size_t end = set + 1;
    while (end < top.size() && !top[end].isWord("WHERE") && !top[end].isWord("FROM") &&
           !top[end].isWord("OPTION"))
        ++end;
    if (end < top.size() && top[end].isWord("FROM")) Unsupported(QStringLiteral("UPDATE ... FROM"));
    const QString& table = scope.target;
    for (const auto& [a, b] : SplitCommas(top, set + 1, end)) {
        const size_t p = PathEnd(top, a);
        if (p == a || p + 2 != b || !top[p].isOp("=")) continue;
        const QStringList parts = PathParts(top, a, p);
        const QString declared = scope.declaredType(parts.size() == 2 ? parts[0] : table, parts.last());
        if (!declared.isEmpty()) ConvertLiteral(top[p + 1], declared, true);
    }
}

Translated Dml(const Tokens& tk, size_t b, size_t e, const SchemaLookup& schema) {
    Scope scope;
    scope.schema = &schema;
    CollectTables(tk, b, e, scope);
    Seq top = BuildTree(tk, b, e);
    Translated t;
    t.table = scope.target;
    const Token& first = tk[b];
    if (first.is("INSERT") || first.is("UPDATE") || first.is("DELETE")) {
        if (top.size() > 1 && top[1].isWord("TOP"))
            Unsupported(first.text.toUpper() + QStringLiteral(" TOP"));
        if (first.is("INSERT")) {
            if (top.size() < 2 || !top[1].isWord("INTO"))
                top.insert(top.begin() + 1, WordNode(QStringLiteral("INTO")));
            TypeInsertValues(top, scope, schema);
        } else if (first.is("DELETE")) {
            if (top.size() < 2 || !top[1].isWord("FROM"))
                top.insert(top.begin() + 1, WordNode(QStringLiteral("FROM")));
            for (size_t i = 2; i < top.size(); ++i)
                if (top[i].isWord("FROM")) Unsupported(QStringLiteral("DELETE ... FROM (a join)"));
        } else {
            TypeUpdateSet(top, scope);
        }
    }
    Rewrite(top, scope);
    NameOutputColumns(top);
    t.sql = Emit(top);
    return t;
}

Translated IfExists(const Tokens& tk, size_t b, size_t e, const SchemaLookup& schema, int depth) {
    size_t k = b + 1;
    Translated t = Kind(Translated::Kind::IfExists);
    if (k < e && tk[k].is("NOT")) {
        t.negate = true;
        ++k;
    }
    if (k >= e || !tk[k].is("EXISTS"))
        Unsupported(QStringLiteral("IF with a condition other than [NOT] EXISTS"));
    ++k;
    if (k >= e || tk[k].type != TokenType::LParen) Fail(Near(tk, k));
    const size_t close = Matching(tk, k, e);
    if (close == k + 1 || !(tk[k + 1].is("SELECT") || tk[k + 1].is("WITH"))) Fail(Near(tk, k + 1));
    const Translated condition = TranslateTokens(tk, k + 1, close, schema, depth + 1);
    t.condition = condition.sql;
    size_t body = close + 1;
    if (body >= e) Fail(QStringLiteral("Incorrect syntax near ')': IF has no statement."));
    size_t bodyEnd = e;
    if (tk[body].is("BEGIN") &&
        !(body + 1 < e && (tk[body + 1].is("TRAN") || tk[body + 1].is("TRANSACTION")))) {
        // BEGIN ... END: find its END (CASE ... END and inner blocks nest).
        int blocks = 0, cases = 0, parens = 0;
        size_t end = e;
        for (size_t i = body; i < e && end == e; ++i) {
            if (tk[i].type == TokenType::LParen) ++parens;
            if (tk[i].type == TokenType::RParen) --parens;
            if (parens > 0) continue;
            if (tk[i].is("CASE")) ++cases;
            if (tk[i].is("BEGIN") && !(i + 1 < e && (tk[i + 1].is("TRAN") || tk[i + 1].is("TRANSACTION"))))
                ++blocks;
            if (tk[i].is("END")) {
                if (cases > 0)
                    --cases;
                else if (--blocks == 0)
                    end = i;
            }
        }
        if (end == e) Fail(QStringLiteral("Incorrect syntax: BEGIN without END."));
        if (end + 1 < e) {
            if (tk[end + 1].is("ELSE")) Unsupported(QStringLiteral("IF ... ELSE"));
            Fail(Near(tk, end + 1));
        }
        body += 1;
        bodyEnd = end;
    }
    const auto ranges = StatementRanges(tk, body, bodyEnd);
    for (const auto& [a, z] : ranges) {
        for (size_t i = a; i < z; ++i)
            if (tk[i].is("ELSE")) Unsupported(QStringLiteral("IF ... ELSE"));
        t.body.push_back(TranslateTokens(tk, a, z, schema, depth + 1));
    }
    if (bodyEnd == e && ranges.size() > 1) Fail(Near(tk, ranges[1].first));
    return t;
}

// SET options: those that keep the suite's semantics do nothing here; the others would change
// what statements mean, and fail.
Translated SetOption(const Tokens& tk, size_t b, size_t e) {
    if (b + 1 >= e) Fail(Near(tk, b));
    if (tk[b + 1].type == TokenType::Variable)
        Fail(QStringLiteral("Must declare the scalar variable \"%1\".").arg(tk[b + 1].text), 137);
    // SET A, B ON names several options at once.
    QStringList options{tk[b + 1].text.toUpper()};
    size_t k = b + 2;
    while (k + 1 < e && tk[k].type == TokenType::Comma && tk[k + 1].type == TokenType::Word) {
        options << tk[k + 1].text.toUpper();
        k += 2;
    }
    QStringList rest;
    for (size_t i = k; i < e; ++i) rest << tk[i].text.toUpper();
    const QString value = rest.join(u' ');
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
    static const QStringList on = {
        QStringLiteral("ANSI_NULLS"),    QStringLiteral("ANSI_PADDING"),
        QStringLiteral("ANSI_WARNINGS"), QStringLiteral("QUOTED_IDENTIFIER"),
        QStringLiteral("ANSI_DEFAULTS"), QStringLiteral("CONCAT_NULL_YIELDS_NULL")};
    static const QStringList off = {QStringLiteral("NUMERIC_ROUNDABORT"),
                                    QStringLiteral("XACT_ABORT"),
                                    QStringLiteral("IMPLICIT_TRANSACTIONS"),
                                    QStringLiteral("NOEXEC"),
                                    QStringLiteral("FMTONLY"),
                                    QStringLiteral("PARSEONLY")};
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
    if (parts.size() == 2 && parts[0].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.size() != 1 || parts[0].compare(QLatin1String("sp1_getCfg"), Qt::CaseInsensitive) != 0)
        Unsupported(QStringLiteral("EXEC of the procedure ") + parts.join(u'.'));
    // One argument: 'key' or @Campo = 'key'.
    if (k + 2 < e && tk[k].type == TokenType::Variable && tk[k + 1].isOp("=")) k += 2;
    if (k + 1 != e || tk[k].type != TokenType::String)
        Fail(QStringLiteral("Procedure or function 'sp1_getCfg' expects one text parameter."), 201);
    Translated t = Kind(Translated::Kind::ExecGetCfg);
    t.procArgument = tk[k].text;
    return t;
}

Translated Transaction(const Tokens& tk, size_t b, size_t e, Translated::Kind kind) {
    size_t k = b + 1;
    if (k < e && (tk[k].is("TRAN") || tk[k].is("TRANSACTION") ||
                  (kind != Translated::Kind::Begin && tk[k].is("WORK"))))
        ++k;
    else if (kind == Translated::Kind::Begin)
        Fail(Near(tk, k));
    if (k < e && (tk[k].type == TokenType::Word || tk[k].type == TokenType::Name) && !IsReserved(tk[k]))
        ++k;  // name
    if (k != e) Fail(Near(tk, k));
    return Kind(kind);
}

}  // namespace

Translated TranslateTokens(const Tokens& tk, size_t b, size_t e, const SchemaLookup& schema, int depth) {
    if (depth > kMaxDepth) Fail(QStringLiteral("The statement is nested too deeply."), 191);
    while (b < e && tk[b].type == TokenType::Semicolon) ++b;
    while (e > b && tk[e - 1].type == TokenType::Semicolon) --e;
    if (b >= e) return Kind(Translated::Kind::NoOp);
    const Token& first = tk[b];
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
    if (first.is("PRINT") || first.is("GO")) return Kind(Translated::Kind::NoOp);
    if (first.is("COMMIT")) return Transaction(tk, b, e, Translated::Kind::Commit);
    if (first.is("ROLLBACK")) return Transaction(tk, b, e, Translated::Kind::Rollback);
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

Translated Translate(const QString& statement, const SchemaLookup& schema) {
    const std::vector<tsql::Token> tokens = tsql::Lex(statement);
    const auto ranges = tsql::StatementRanges(tokens, 0, tokens.size());
    if (ranges.empty()) return tsql::TranslateTokens(tokens, 0, 0, schema, 0);
    if (ranges.size() > 1) {
        // A construct the engine cannot run is the better message.
        tsql::TranslateTokens(tokens, ranges[0].first, ranges[0].second, schema, 0);
        tsql::Fail(QStringLiteral("The text holds %1 statements; the batch must be split first.")
                       .arg(ranges.size()));
    }
    return tsql::TranslateTokens(tokens, ranges[0].first, ranges[0].second, schema, 0);
}

QString GetCfgSql(const QString& key) {
    QString literal = key;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral(
               "SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = '") +
           literal + QLatin1Char('\'');
}

}  // namespace vb::sqlite
