/*
 * Translates T-SQL function calls in a token tree into calls the SQLite engine can run, in two
 * passes over one level of nodes. CallsBefore finds a name followed by parentheses, checks it
 * against the function table, puts in the engine's name and reshapes the arguments. CallsAfter
 * uses the types of the arguments to finish what is still open: result types, the last argument of
 * vq_convert, and wrappers that enforce a number's range. CallsBefore must run first, since
 * CallsAfter acts on nodes marked as calls and looks them up again by the T-SQL name kept in their
 * token.
 */
#include "TSqlInternal.h"

#include <QSet>

namespace vb::sqlite::tsql {

namespace {

// How the type of a call's result is found. Text, Num and Date are set at once by CallsBefore;
// Arg0 and Arg1 copy the type of the first or second argument and wait for CallsAfter. Keep leaves
// the type to the function's own special case, as CONVERT and CAST take it from their target type.
enum class Result { Keep, Text, Num, Date, Arg0, Arg1 };
// Functions that need more than a new name. DatePart, Trim and ScopeIdentity are dealt with in
// CallsBefore, the cases from DataLength to Checked in CallsAfter. Convert and Cast take part in
// both: the first pass lays out the arguments, the second fills in the source type.
enum class Special {
    None,
    Convert,
    Cast,
    DatePart,
    DataLength,
    NullIf,
    MinMax,
    Avg,
    Sum,
    Checked,
    ScopeIdentity,
    Trim
};

// One row of the function table. The name must be in upper case, because Find looks it up that
// way.
struct Function {
    const char* name;
    // Both bounds are inclusive and count the parts between top-level commas. CAST(x AS
    // decimal(14,2)) therefore has one argument: its only comma sits inside the inner parentheses.
    int minArgs, maxArgs;
    const char* engine;  // the engine's name; nullptr keeps the name as written
    Result result;
    Special special = Special::None;
};

// Every T-SQL function the translator lets through; any other name fails as the server's 195.
constexpr Function kFunctions[] = {
    {"ISNULL", 2, 2, "ifnull", Result::Arg0},
    {"COALESCE", 2, 255, nullptr, Result::Arg0},
    {"NULLIF", 2, 2, nullptr, Result::Arg0, Special::NullIf},
    {"IIF", 3, 3, "iif", Result::Arg1},
    {"LEN", 1, 1, "len", Result::Num},
    {"DATALENGTH", 1, 1, "datalength", Result::Num, Special::DataLength},
    {"LEFT", 2, 2, "vq_left", Result::Text},
    {"RIGHT", 2, 2, "vq_right", Result::Text},
    {"SUBSTRING", 3, 3, "substring", Result::Text},
    {"CHARINDEX", 2, 3, "charindex", Result::Num},
    {"PATINDEX", 2, 2, "patindex", Result::Num},
    {"STUFF", 4, 4, "stuff", Result::Text},
    {"LTRIM", 1, 1, "ltrim", Result::Text},
    {"RTRIM", 1, 1, "rtrim", Result::Text},
    {"TRIM", 1, 1, "trim", Result::Text, Special::Trim},
    {"UPPER", 1, 1, "upper", Result::Text},
    {"LOWER", 1, 1, "lower", Result::Text},
    {"REPLACE", 3, 3, "replace", Result::Text},
    {"SPACE", 1, 1, "space", Result::Text},
    {"REPLICATE", 2, 2, "replicate", Result::Text},
    {"REVERSE", 1, 1, "reverse", Result::Text},
    {"STR", 1, 3, "str", Result::Text},
    {"CONCAT", 2, 254, "concat", Result::Text},
    {"CHAR", 1, 1, "vq_char", Result::Text},
    {"NCHAR", 1, 1, "char", Result::Text},
    {"ASCII", 1, 1, "ascii", Result::Num},
    {"UNICODE", 1, 1, "unicode", Result::Num},
    {"ISNUMERIC", 1, 1, "isnumeric", Result::Num},
    {"ISDATE", 1, 1, "isdate", Result::Num},
    {"ABS", 1, 1, "abs", Result::Arg0, Special::Checked},
    {"SIGN", 1, 1, "sign", Result::Arg0},
    {"ROUND", 2, 3, "round", Result::Arg0, Special::Checked},
    {"FLOOR", 1, 1, "floor", Result::Arg0},
    {"CEILING", 1, 1, "ceiling", Result::Arg0},
    {"POWER", 2, 2, "power", Result::Arg0},
    {"SQRT", 1, 1, "sqrt", Result::Num},
    {"COUNT", 1, 1, "count", Result::Num},
    {"COUNT_BIG", 1, 1, "count", Result::Num},
    {"SUM", 1, 1, "sum", Result::Arg0, Special::Sum},
    {"AVG", 1, 1, "avg", Result::Arg0, Special::Avg},
    {"MIN", 1, 1, "min", Result::Arg0, Special::MinMax},
    {"MAX", 1, 1, "max", Result::Arg0, Special::MinMax},
    {"GETDATE", 0, 0, "getdate", Result::Date},
    {"SYSDATETIME", 0, 0, "vq_sysdatetime", Result::Date},
    {"DATEADD", 3, 3, "dateadd", Result::Date, Special::DatePart},
    {"DATEDIFF", 3, 3, "datediff", Result::Num, Special::DatePart},
    {"DATEPART", 2, 2, "datepart", Result::Num, Special::DatePart},
    {"YEAR", 1, 1, "year", Result::Num},
    {"MONTH", 1, 1, "month", Result::Num},
    {"DAY", 1, 1, "day", Result::Num},
    {"CONVERT", 2, 3, "vq_convert", Result::Keep, Special::Convert},
    {"CAST", 1, 1, "vq_convert", Result::Keep, Special::Cast},
    {"SCOPE_IDENTITY", 0, 0, nullptr, Result::Num, Special::ScopeIdentity},
    {"IDENT_CURRENT", 1, 1, nullptr, Result::Num},
    {"ROW_NUMBER", 0, 0, nullptr, Result::Num},
    {"RANK", 0, 0, nullptr, Result::Num},
    {"DENSE_RANK", 0, 0, nullptr, Result::Num},
    {"NTILE", 1, 1, nullptr, Result::Num},
};

// SQL Server's built-in functions the engine has no form for: refused by name, not taken for
// unknown names.
bool ServerFunction(const QString& name) {
    // Built once, on the first call. The list is split at single blanks, so each line of the
    // literal but the last must end with one; without it, the last name of a line and the first of
    // the next would fuse into one word and neither would be found.
    static const QSet<QString> names = [] {
        const QString list = QStringLiteral(
            "FORMAT TRY_CAST TRY_PARSE PARSE CHOOSE NEWID NEWSEQUENTIALID LAG LEAD FIRST_VALUE "
            "LAST_VALUE PERCENT_RANK CUME_DIST PERCENTILE_CONT PERCENTILE_DISC DATENAME EOMONTH "
            "DATEFROMPARTS DATETIMEFROMPARTS SMALLDATETIMEFROMPARTS TIMEFROMPARTS DATETIME2FROMPARTS "
            "DATEDIFF_BIG DATETRUNC SWITCHOFFSET TODATETIMEOFFSET SYSDATETIMEOFFSET SYSUTCDATETIME "
            "GETUTCDATE ISJSON JSON_VALUE JSON_QUERY JSON_MODIFY STRING_AGG STRING_SPLIT STRING_ESCAPE "
            "TRANSLATE CONCAT_WS SOUNDEX DIFFERENCE QUOTENAME FORMATMESSAGE STDEV STDEVP VAR VARP "
            "CHECKSUM CHECKSUM_AGG BINARY_CHECKSUM HASHBYTES COMPRESS DECOMPRESS LOG LOG10 EXP PI SIN "
            "COS TAN ASIN ACOS ATAN ATN2 COT DEGREES RADIANS RAND SQUARE GROUPING GROUPING_ID "
            "APPROX_COUNT_DISTINCT OBJECT_ID OBJECT_NAME DB_NAME DB_ID USER_NAME SUSER_SNAME HOST_NAME "
            "APP_NAME COL_LENGTH COL_NAME COLUMNPROPERTY OBJECTPROPERTY SERVERPROPERTY "
            "DATABASEPROPERTYEX ERROR_MESSAGE ERROR_NUMBER ERROR_LINE ERROR_SEVERITY ERROR_STATE "
            "ERROR_PROCEDURE XACT_STATE IDENT_SEED IDENT_INCR SESSION_CONTEXT CONTEXT_INFO "
            "CURSOR_STATUS");
        const QStringList words = list.split(u' ');
        return QSet<QString>(words.begin(), words.end());
    }();
    return names.contains(name.toUpper());
}

// Looks a name up without regard to case; nullptr means the table has no such function. The
// pointers lead into the constant table and stay valid for the life of the program. Should two
// rows share a name, the later one would win.
const Function* Find(const QString& name) {
    static const QHash<QString, const Function*> byName = [] {
        QHash<QString, const Function*> h;
        for (const Function& f : kFunctions) h.insert(QString::fromLatin1(f.name), &f);
        return h;
    }();
    return byName.value(name.toUpper(), nullptr);
}

// The date parts accepted as the first argument of DATEADD, DATEDIFF and DATEPART. All are in
// lower case, so the caller must lower the word before asking. A short form is passed on as it was
// written: the engine's dateadd gets 'yy', not 'year'.
const QSet<QString>& DateParts() {
    static const QSet<QString> parts = {
        QStringLiteral("year"),      QStringLiteral("yy"), QStringLiteral("yyyy"),
        QStringLiteral("quarter"),   QStringLiteral("qq"), QStringLiteral("q"),
        QStringLiteral("month"),     QStringLiteral("mm"), QStringLiteral("m"),
        QStringLiteral("dayofyear"), QStringLiteral("dy"), QStringLiteral("y"),
        QStringLiteral("day"),       QStringLiteral("dd"), QStringLiteral("d"),
        QStringLiteral("week"),      QStringLiteral("wk"), QStringLiteral("ww"),
        QStringLiteral("weekday"),   QStringLiteral("dw"), QStringLiteral("w"),
        QStringLiteral("hour"),      QStringLiteral("hh"), QStringLiteral("minute"),
        QStringLiteral("mi"),        QStringLiteral("n"),  QStringLiteral("second"),
        QStringLiteral("ss"),        QStringLiteral("s"),  QStringLiteral("millisecond"),
        QStringLiteral("ms")};
    return parts;
}

VType ResultType(const QString& type) {
    const VType v = ClassifyDeclared(type);
    return v == VType::Unknown ? VType::Unknown : v;
}

// The target type of CONVERT/CAST as text ("decimal(14,2)", "nvarchar(max)"), checked.
QString TypeText(const Seq& seq, size_t a, size_t b, const QString& function) {
    // Spellings are compared in lower case and without their length or precision. A type of two
    // words, such as double precision, has to be listed with exactly one blank, the way the loop
    // below joins the words.
    static const QSet<QString> known = {QStringLiteral("char"),          QStringLiteral("varchar"),
                                        QStringLiteral("nchar"),         QStringLiteral("nvarchar"),
                                        QStringLiteral("text"),          QStringLiteral("ntext"),
                                        QStringLiteral("int"),           QStringLiteral("integer"),
                                        QStringLiteral("bigint"),        QStringLiteral("smallint"),
                                        QStringLiteral("tinyint"),       QStringLiteral("bit"),
                                        QStringLiteral("decimal"),       QStringLiteral("numeric"),
                                        QStringLiteral("dec"),           QStringLiteral("money"),
                                        QStringLiteral("smallmoney"),    QStringLiteral("float"),
                                        QStringLiteral("real"),          QStringLiteral("datetime"),
                                        QStringLiteral("smalldatetime"), QStringLiteral("datetime2"),
                                        QStringLiteral("date"),          QStringLiteral("time"),
                                        QStringLiteral("sysname"),       QStringLiteral("double precision")};
    QString base;
    size_t i = a;
    while (i < b && seq[i].isName()) {
        if (!base.isEmpty()) base += u' ';
        base += seq[i].tok.text.toLower();
        ++i;
    }
    QString args;
    if (i < b && seq[i].isParen()) {
        // Rebuilds the text between the parentheses from its tokens, which drops blanks: "decimal(
        // 14 , 2 )" becomes decimal(14,2). Anything but numbers, commas and MAX is refused, so an
        // expression cannot end up inside the type's text.
        for (const Node& k : seq[i].kids) {
            if (k.isType(TokenType::Number) || k.isType(TokenType::Comma) || k.isWord("MAX"))
                args += k.tok.text.toLower();
            else
                Fail(QStringLiteral("Incorrect syntax near '%1' in %2.").arg(Emit(seq[i].kids), function));
        }
        ++i;
    }
    // The whole range must be used up. A word or operator left after the type, or no type name at
    // all, as in CAST(x AS), is a syntax error; only a well-formed but unlisted name is reported
    // as unsupported.
    if (base.isEmpty() || i != b) Fail(QStringLiteral("Incorrect syntax in the type of %1.").arg(function));
    if (!known.contains(base)) Unsupported(QStringLiteral("%1 to the type %2").arg(function, base));
    return args.isEmpty() ? base : base + u'(' + args + u')';
}

// vq_convert('type', value, style, 'declared type of the value'): the last one is filled in once
// the value's own type is known.
Seq ConvertArgs(const QString& type, const Seq& kids, size_t ea, size_t eb, const Seq* style) {
    // The result has four arguments whatever the source was. CAST(x AS decimal(14,2)) becomes
    // vq_convert('decimal(14,2)', x, NULL, ''), and CallsAfter relies on this layout when it takes
    // the value from the second part and writes to the last node.
    Seq out{StringNode(type), CommaNode()};
    out.insert(out.end(), kids.begin() + qsizetype(ea), kids.begin() + qsizetype(eb));
    out.push_back(CommaNode());
    if (style)
        out.insert(out.end(), style->begin(), style->end());
    else
        out.push_back(RawNode(QStringLiteral("NULL")));
    out.push_back(CommaNode());
    // This has to stay the last node: CallsAfter and the ISNULL case reach it as the back of the
    // list and put the declared type into it.
    out.push_back(StringNode(QString()));
    return out;
}

bool IsPlainTextType(const QString& type) {
    // The length is cut off first, so nvarchar(50) and nvarchar(max) both count as text. An empty
    // type gives false.
    const QString base = type.section(u'(', 0, 0).trimmed().toLower();
    static const QSet<QString> text{QStringLiteral("char"),     QStringLiteral("character"),
                                    QStringLiteral("nchar"),    QStringLiteral("varchar"),
                                    QStringLiteral("nvarchar"), QStringLiteral("text"),
                                    QStringLiteral("ntext"),    QStringLiteral("sysname")};
    return text.contains(base);
}

// vq_convert('nvarchar(max)' or 'varchar(max)', a text value, no style): the value unchanged.
bool IdentityText(const Seq& kids, const std::vector<std::pair<size_t, size_t>>& parts,
                  const QString& declared) {
    if (parts.size() < 4 || !IsPlainTextType(declared)) return false;
    const auto [ta, tb] = parts[0];
    const auto [sa, sb] = parts[2];
    // The target must be a single string constant and the style the raw NULL that ConvertArgs
    // writes when no style was given. With a style, the call is left as it is.
    if (tb - ta != 1 || !kids[ta].isType(TokenType::String) || sb - sa != 1 ||
        kids[sa].raw != QLatin1String("NULL"))
        return false;
    // Only the unbounded targets qualify. A bounded one such as nvarchar(10) may have to shorten
    // the value, so dropping that call could change what LIKE compares.
    const QString target = kids[ta].tok.text.toLower().remove(u' ');
    return target == QLatin1String("nvarchar(max)") || target == QLatin1String("varchar(max)");
}

// The call at i is the whole left operand of [NOT] LIKE.
bool OperandOfLike(const Seq& seq, size_t i) {
    // The call takes two nodes, its name at i and its parentheses at i + 1, so LIKE is looked for
    // from i + 2 on.
    const size_t n = seq.size();
    const bool like = (i + 2 < n && seq[i + 2].isWord("LIKE")) ||
                      (i + 3 < n && seq[i + 2].isWord("NOT") && seq[i + 3].isWord("LIKE"));
    if (!like) return false;
    if (i == 0) return true;
    // The word in front must be one that starts a condition. In a + CAST(b AS nvarchar(max)) LIKE
    // 'x%' the node before is an operator, so the call is only part of the operand and the test
    // fails. A call at the very start of its level has already passed.
    const Node& p = seq[i - 1];
    return p.isWord("WHERE") || p.isWord("AND") || p.isWord("OR") || p.isWord("NOT") || p.isWord("ON") ||
           p.isWord("WHEN") || p.isWord("HAVING");
}

// After these words a name with parentheses is a table, index or other object with its column
// list, not a call: INSERT INTO t (a, b) must not be looked up as a function t.
bool TableNameBefore(const Node& p) {
    return p.isWord("INTO") || p.isWord("INSERT") || p.isWord("TABLE") || p.isWord("VIEW") ||
           p.isWord("REFERENCES") || p.isWord("INDEX") || p.isWord("KEY") || p.isWord("UPDATE") ||
           p.isWord("WITH");
}

// The integer type of a typed expression ("" when it is none): a bit counts as none.
QString IntegerType(const QString& type) {
    if (type == QLatin1String("int") || type == QLatin1String("smallint") ||
        type == QLatin1String("tinyint") || type == QLatin1String("bigint"))
        return type;
    return {};
}

// The argument of an aggregate without its DISTINCT or ALL.
std::pair<size_t, size_t> AggregateArgument(const Seq& kids, std::pair<size_t, size_t> part) {
    // The keyword is skipped only if something follows it, so the range never becomes empty here.
    // For AVG(DISTINCT qty) the result covers qty alone, which is what the type lookup needs; the
    // arguments themselves are not changed.
    if (part.second - part.first > 1 &&
        (kids[part.first].isWord("DISTINCT") || kids[part.first].isWord("ALL")))
        ++part.first;
    return part;
}

// vq_int(call, 'type'): the call's integer result, failing beyond the type's range.
Seq RangeChecked(Seq call, const QString& type) {
    // Returns exactly two nodes, the name and its parentheses, just as the call it wraps had. A
    // caller can therefore overwrite the old pair in place without moving the index of its loop.
    Node fn = WordNode(QStringLiteral("vq_int"));
    fn.call = true;
    fn.vtype = VType::Num;
    call.push_back(CommaNode());
    call.push_back(StringNode(type));
    return Seq{fn, ParenNode(std::move(call))};
}

// The aggregate at i is a window function (an OVER clause follows its arguments).
bool Windowed(const Seq& seq, size_t i) {
    // Callers leave such an aggregate unwrapped, since OVER must follow the aggregate itself:
    // around sum(x) OVER (...), a wrapper would take in sum(x) alone and leave the OVER clause
    // behind vq_int(...).
    return i + 2 < seq.size() && seq[i + 2].isWord("OVER");
}

// IDENT_CURRENT('table'): the last identity value handed out for the table, by any connection;
// the seed while none was; NULL for a table without identity or no table.
Node IdentCurrent(const Seq& kids, const Scope& scope) {
    if (kids.size() != 1 || !kids[0].isType(TokenType::String))
        Unsupported(QStringLiteral("IDENT_CURRENT of a name that is not a constant"));
    // Only the last part of a dotted name is used and its brackets are removed: '[dbo].[Orders]'
    // gives Orders.
    QString table = kids[0].tok.text.section(u'.', -1);
    if (table.startsWith(u'[') && table.endsWith(u']')) table = table.mid(1, table.size() - 2);
    // Answering NULL here also keeps the query below from naming sqlite_sequence without need;
    // SQLite creates that table only along with the first AUTOINCREMENT table.
    if (!scope.schema || IdentityColumn(*scope.schema, table).isEmpty())
        return RawNode(QStringLiteral("NULL"), VType::Num);
    return RawNode(
        QStringLiteral("(SELECT CASE WHEN s.seq IS NULL OR s.seq < m.seed THEN m.seed ELSE s.seq END "
                       "FROM (SELECT name, coalesce(CAST(substr(sql, nullif(instr(sql, '/*seed '), 0) + 7) "
                       "AS INTEGER), 1) AS seed FROM sqlite_master WHERE type = 'table' AND name = %1 "
                       "COLLATE NOCASE) m LEFT JOIN sqlite_sequence s ON s.name = m.name)")
            .arg(Quote(table)),
        VType::Num);
}

}  // namespace

// The node holds a mark instead of an expression, one of two depending on batch. SCOPE_IDENTITY()
// asks for the batch mark.
Node IdentityNode(bool batch) {
    return RawNode(QLatin1String(batch ? kScopeIdentityMark : kIdentityMark), VType::Num);
}

// The first pass: recognises, checks and renames the calls on this level. It works before the
// arguments' types are needed, except for DATEADD, and changes the sequence in place. A call that
// becomes a single node loses its parentheses from the sequence, so the size is read anew on each
// turn.
void CallsBefore(Seq& seq, Scope& scope) {
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        Node& w = seq[i];
        // A node already replaced or marked as a call is passed over, so going over the same
        // sequence again does not translate it twice.
        if (w.kind != Node::Kind::Token || w.tok.type != TokenType::Word || w.replaced || w.call) continue;
        if (!seq[i + 1].isParen()) continue;
        const Token& t = w.tok;
        // A reserved word before parentheses is mostly syntax, as in IN (...), and is left alone.
        // Those that are also function names go on to the lookup. OVER is named separately because
        // its parentheses hold a window, not arguments.
        if ((IsReserved(t) && !IsCallableReserved(t)) || t.is("OVER")) continue;
        if (i > 0) {
            const Node& p = seq[i - 1];
            if (p.isType(TokenType::Dot))
                Unsupported(QStringLiteral("The function call ") +
                            (i >= 2 ? seq[i - 2].tok.text + u'.' : QString()) + t.text);
            // This must come before the lookup, or a table's name in front of its column list
            // would fail as an unknown function.
            if (TableNameBefore(p)) continue;
            if (p.isWord("FROM") || p.isWord("JOIN"))
                Unsupported(QStringLiteral("The table-valued function ") + t.text);
            if (p.isWord("AS")) Unsupported(QStringLiteral("A column list after the alias ") + t.text);
        }
        const Function* f = Find(t.text);
        // The order matters: a function the server does have is reported as unsupported, and only
        // a name in neither list gets error 195. Fail must not return here, because f is used
        // right after.
        if (!f && ServerFunction(t.text)) Unsupported(QStringLiteral("The function ") + t.text.toUpper());
        if (!f) Fail(QStringLiteral("'%1' is not a recognized built-in function name.").arg(t.text), 195);
        Seq& kids = seq[i + 1].kids;
        const auto parts = SplitCommas(kids, 0, kids.size());
        const int argc = int(parts.size());
        if (argc < f->minArgs || argc > f->maxArgs)
            Fail(QStringLiteral("The %1 function requires %2 argument(s).")
                     .arg(QString::fromLatin1(f->name))
                     .arg(f->minArgs == f->maxArgs
                              ? QString::number(f->minArgs)
                              : QStringLiteral("%1 to %2").arg(f->minArgs).arg(f->maxArgs)),
                 174);
        // Handled before the node is marked as a call: the name becomes one finished subquery and
        // the parentheses are removed, so CallsAfter has nothing left to do for it.
        if (t.is("IDENT_CURRENT")) {
            w = IdentCurrent(kids, scope);
            seq.erase(seq.begin() + qsizetype(i + 1));
            continue;
        }
        w.call = true;
        if (f->engine) {
            // Only the raw text changes. The token keeps the T-SQL name, which CallsAfter needs
            // for its own lookup and for telling ISNULL or ROUND apart.
            w.replaced = true;
            w.raw = QString::fromLatin1(f->engine);
        }
        switch (f->result) {
            case Result::Text:
                w.vtype = VType::Text;
                break;
            case Result::Num:
                w.vtype = VType::Num;
                break;
            case Result::Date:
                w.vtype = VType::Date;
                break;
            default:
                break;
        }
        switch (f->special) {
            case Special::Convert: {
                const QString type =
                    TypeText(kids, parts[0].first, parts[0].second, QStringLiteral("CONVERT"));
                Seq style;
                if (argc == 3)
                    style.assign(kids.begin() + qsizetype(parts[2].first),
                                 kids.begin() + qsizetype(parts[2].second));
                // The new list is built in full from the old one before it is assigned, so the
                // ranges in parts are still valid while they are read. They no longer fit kids
                // afterwards.
                kids = ConvertArgs(type, kids, parts[1].first, parts[1].second, argc == 3 ? &style : nullptr);
                w.vtype = ResultType(type);
                break;
            }
            case Special::Cast: {
                // The last AS on this level wins, as the type comes at the end. The size of the
                // list stands for "not found"; an AS in first place means there is no value to
                // convert, which is an error as well.
                size_t as = kids.size();
                for (size_t k = 0; k < kids.size(); ++k)
                    if (kids[k].isWord("AS")) as = k;
                if (as == kids.size() || as == 0) Fail(QStringLiteral("Incorrect syntax near 'CAST'."));
                const QString type = TypeText(kids, as + 1, kids.size(), QStringLiteral("CAST"));
                kids = ConvertArgs(type, kids, 0, as, nullptr);
                w.vtype = ResultType(type);
                break;
            }
            case Special::DatePart: {
                const auto [a, b] = parts[0];
                // Anything other than a single name leaves the part empty, and the empty text is
                // not in the set, so DATEADD(1 + 1, ...) fails with 155 just as a misspelled part
                // does.
                const QString part =
                    (b - a == 1 && kids[a].isName()) ? kids[a].tok.text.toLower() : QString();
                if (!DateParts().contains(part))
                    Fail(QStringLiteral("'%1' is not a recognized %2 option.")
                             .arg(Emit(kids, a, b), t.text.toLower()),
                         155);
                // The bare word becomes a string constant, because the engine would otherwise take
                // day for a column. One node replaces one node, so the ranges in parts still fit
                // for the date argument below.
                kids[a] = StringNode(part);
                if (t.is("DATEADD")) {
                    // The result has the date's own type: smalldatetime to the minute, date without
                    // time, datetime2 exact; datetime (the dialect's default) in 1/300 s steps.
                    const auto [da, db] = parts[2];
                    const QString type = ExpressionType(kids, da, db, scope).section(u'(', 0, 0);
                    if (type == QLatin1String("smalldatetime") || type == QLatin1String("date") ||
                        type == QLatin1String("datetime2")) {
                        // The type goes along as a fourth argument, without its precision: for a
                        // datetime2(3) column the call ends in , 'datetime2'). For other types
                        // nothing is added.
                        kids.push_back(CommaNode());
                        kids.push_back(StringNode(type));
                    }
                }
                break;
            }
            case Special::Trim:
                for (const Node& k : kids)
                    if (k.isWord("FROM")) Unsupported(QStringLiteral("TRIM(... FROM ...)"));
                break;
            case Special::ScopeIdentity:
                // The node is overwritten before the parentheses behind it are erased, which
                // leaves a single node at i. The type set above is replaced along with it.
                w = IdentityNode(true);
                seq.erase(seq.begin() + qsizetype(i + 1));
                break;
            default:
                break;
        }
    }
}

// The second pass: once the arguments can be typed, it sets the result types that depend on them
// and adds what the engine cannot find out by itself, such as declared types and range checks. It
// expects the argument layout that CallsBefore made. Wrappers with names of their own, such as
// vq_int and vq_convert, are not in the table and are skipped by the lookup.
void CallsAfter(Seq& seq, Scope& scope) {
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        if (!seq[i].call || !seq[i + 1].isParen()) continue;
        const Function* f = Find(seq[i].tok.text);
        if (!f) continue;
        Seq& kids = seq[i + 1].kids;
        const auto parts = SplitCommas(kids, 0, kids.size());
        if (f->result == Result::Arg0 && !parts.empty())
            seq[i].vtype = TypeOf(kids, parts[0].first, parts[0].second, scope);
        if (f->result == Result::Arg1 && parts.size() > 1)
            seq[i].vtype = TypeOf(kids, parts[1].first, parts[1].second, scope);
        if (f->special == Special::None && f->result == Result::Arg0 && parts.size() == 2 &&
            seq[i].tok.is("ISNULL")) {
            // The replacement takes the type of the checked column: ISNULL(char(1), 'XYZ') is 'X', and
            // ISNULL(datetime, '') is 1 January 1900, not a text.
            const QString declared = DeclaredOf(kids, parts[0].first, parts[0].second, scope);
            const QString base = declared.section(u'(', 0, 0).trimmed().toLower();
            if ((declared.contains(u'(') &&
                 (base == QLatin1String("char") || base == QLatin1String("varchar") ||
                  base == QLatin1String("nchar") || base == QLatin1String("nvarchar"))) ||
                base == QLatin1String("datetime") || base == QLatin1String("smalldatetime")) {
                const auto [a, b] = parts[1];
                // The value is copied out before its nodes are erased from kids. For a column c of
                // char(1), ISNULL(c, 'XYZ') ends up as ifnull(c, vq_convert('char(1)', 'XYZ',
                // NULL, ...)).
                Seq value(kids.begin() + qsizetype(a), kids.begin() + qsizetype(b));
                Node convert = WordNode(QStringLiteral("vq_convert"));
                convert.call = true;
                convert.replaced = true;
                convert.raw = QStringLiteral("vq_convert");
                convert.vtype = VType::Text;
                Seq wrapped{convert,
                            ParenNode(ConvertArgs(declared.toLower(), value, 0, value.size(), nullptr))};
                // The last argument is filled in right here, since the new node's token says
                // vq_convert and the Convert case, found by the T-SQL name, does not apply to it.
                wrapped[1].kids.back().tok.text = DeclaredOf(value, 0, value.size(), scope);
                kids.erase(kids.begin() + qsizetype(a), kids.begin() + qsizetype(b));
                kids.insert(kids.begin() + qsizetype(a), wrapped.begin(), wrapped.end());
            }
        }
        switch (f->special) {
            case Special::Convert:
            case Special::Cast:
                if (parts.size() >= 4) {
                    const auto [a, b] = parts[1];
                    // The source type is looked for in steps, each taken only while the text is
                    // still empty: the declared type, then a date result, an integer constant, a
                    // computed number and last a string constant. If none fits, the argument stays
                    // empty.
                    QString declared = DeclaredOf(kids, a, b, scope);
                    if (declared.isEmpty() && TypeOf(kids, a, b, scope) == VType::Date)
                        declared = QStringLiteral("datetime");
                    // An int constant beyond a narrower integer type names its value (220).
                    if (declared.isEmpty() && IsIntConstant(kids, a, b))
                        declared = QStringLiteral("constant");
                    // A computed number shows as its type does: float in six digits, decimal
                    // and money with their decimals.
                    if (declared.isEmpty() && (b - a > 1 || kids[a].kind != Node::Kind::Token)) {
                        const QString type = ExpressionType(kids, a, b, scope);
                        if (ClassifyDeclared(type) == VType::Num) declared = type;
                    }
                    if (declared.isEmpty() && b - a == 1 && kids[a].isType(TokenType::String))
                        declared =
                            kids[a].tok.national ? QStringLiteral("nvarchar") : QStringLiteral("varchar");
                    kids.back().tok.text = declared;
                    // A search compares every cell of a column: a text column "converted" to an
                    // unbounded text is itself, and a call per cell only slows the scan.
                    if (IdentityText(kids, parts, declared) && OperandOfLike(seq, i)) {
                        // The value has to be copied first, as kids belongs to the parentheses
                        // that the next line erases.
                        const Seq value(kids.begin() + qsizetype(a), kids.begin() + qsizetype(b));
                        seq.erase(seq.begin() + qsizetype(i), seq.begin() + qsizetype(i + 2));
                        seq.insert(seq.begin() + qsizetype(i), value.begin(), value.end());
                        // Sets i on the last node of the inserted value, so the loop goes on
                        // behind it. A value of one node leaves i as it is, and the next node
                        // looked at is LIKE or NOT.
                        i += value.size() - 1;
                        continue;
                    }
                }
                break;
            case Special::DataLength: {
                QString declared = DeclaredOf(kids, parts[0].first, parts[0].second, scope);
                // N'...' is nvarchar: two bytes a character.
                if (declared.isEmpty() && parts[0].second - parts[0].first == 1 &&
                    kids[parts[0].first].isType(TokenType::String) && kids[parts[0].first].tok.national)
                    declared = QStringLiteral("nvarchar");
                if (!declared.isEmpty()) {
                    // The declared type becomes a second argument, so that the engine can tell a
                    // type with two bytes a character from one with a single byte. Without a known
                    // type, the call keeps its one argument.
                    kids.push_back(CommaNode());
                    kids.push_back(StringNode(declared));
                }
                break;
            }
            case Special::NullIf:
                // A constant has no collation of its own in SQLite, so it is given one here for
                // the comparison inside nullif. Arguments other than a lone string constant are
                // not touched.
                for (const auto& [a, b] : parts)
                    if (b - a == 1 && kids[a].isType(TokenType::String)) Collate(kids[a]);
                break;
            case Special::MinMax: {
                const auto [a, b] = parts[0];
                const VType type = TypeOf(kids, a, b, scope);
                const bool column = DeclaredOf(kids, a, b, scope).size() > 0;
                // Numbers and dates need no collation, and a column is left with its own. What
                // remains is an expression of text or of unknown type; an empty argument is passed
                // over.
                if (column || type == VType::Num || type == VType::Date || b <= a) break;
                // COLLATE binds tighter than the other operators in SQLite. Behind a single node
                // or a call's parentheses it covers the whole argument; behind a longer expression
                // it would apply to the last operand alone, hence the extra parentheses in the
                // other branch.
                if (b - a == 1 || (b - a == 2 && kids[a].call)) {
                    Collate(kids[b - 1]);
                } else {
                    Node wrapped = ParenNode(Seq(kids.begin() + qsizetype(a), kids.begin() + qsizetype(b)));
                    Collate(wrapped);
                    kids = Seq{std::move(wrapped)};
                }
                break;
            }
            case Special::Avg: {
                // AVG of an integer is an integer on the server, its decimals cut, and its sum is
                // an integer of the same range.
                if (Windowed(seq, i)) break;
                const auto [a, b] = AggregateArgument(kids, parts[0]);
                const QString argument = ExpressionType(kids, a, b, scope);
                const QString type = IntegerType(argument);
                const QString base = argument.section(u'(', 0, 0);
                if (base == QLatin1String("decimal") || base == QLatin1String("money") ||
                    base == QLatin1String("smallmoney")) {
                    // AVG of a decimal keeps at least six decimals, of money four: no more.
                    const int scale = base == QLatin1String("decimal")
                                          ? std::max(6, argument.section(u',', 1).chopped(1).toInt())
                                          : 4;
                    Node round = WordNode(QStringLiteral("round"));
                    round.call = true;
                    round.vtype = VType::Num;
                    // The original call is copied into the new parentheses before its two places
                    // are overwritten: avg(x) becomes round(avg(x), 6).
                    Seq inner{seq[i], seq[i + 1], CommaNode(), RawNode(QString::number(scale))};
                    seq[i] = round;
                    seq[i + 1] = ParenNode(std::move(inner));
                    break;
                }
                if (type.isEmpty()) break;
                // Both copies keep the call's flags and differ from AVG only in the raw text.
                Node sum = seq[i];
                sum.raw = QStringLiteral("sum");
                Node count = seq[i];
                count.raw = QStringLiteral("count");
                // The same arguments serve for sum and count, DISTINCT included, so both see the
                // same values, and both leave out NULL. A sum of 7 over 2 values gives 7 / 2 = 3,
                // as SQLite divides integers without a remainder.
                const Node args = seq[i + 1];
                // (SQLite's own sum fails beyond bigint's range.)
                Seq quotient = type == QLatin1String("bigint")
                                   ? Seq{sum, args}
                                   : RangeChecked(Seq{sum, args}, QStringLiteral("int"));
                quotient.push_back(RawNode(QStringLiteral("/")));
                quotient.push_back(count);
                quotient.push_back(args);
                // The quotient is put in parentheses so that operators around the call cannot
                // split it: 10 - AVG(x) * 2 must multiply the finished average. One node now
                // stands for two, so the old parentheses behind it are erased.
                seq[i] = ParenNode(std::move(quotient));
                seq[i].vtype = VType::Num;
                seq.erase(seq.begin() + qsizetype(i + 1));
                break;
            }
            case Special::Sum: {
                // SUM of int, smallint or tinyint is an int, and fails beyond int's range.
                if (Windowed(seq, i)) break;
                const auto [a, b] = AggregateArgument(kids, parts[0]);
                const QString type = IntegerType(ExpressionType(kids, a, b, scope));
                if (type.isEmpty() || type == QLatin1String("bigint")) break;
                // Both nodes are copied into the wrapper before being overwritten: sum(qty)
                // becomes vq_int(sum(qty), 'int').
                const Seq checked = RangeChecked(Seq{seq[i], seq[i + 1]}, QStringLiteral("int"));
                seq[i] = checked[0];
                seq[i + 1] = checked[1];
                break;
            }
            case Special::Checked: {
                // ABS keeps the type of its argument, ROUND too but for int of the smaller integers
                // and money of smallmoney: a result beyond its range (ABS of the smallest int, ROUND
                // carried past the precision) fails as on the server.
                if (parts.empty()) break;
                const auto [a, b] = AggregateArgument(kids, parts[0]);
                const bool round = seq[i].tok.is("ROUND");
                const QString type = ExpressionType(kids, a, b, scope);
                QString base = type.section(u'(', 0, 0);
                if (round && base == QLatin1String("smallmoney")) base = QStringLiteral("money");
                Seq checked;
                // ABS of a smallint is checked as smallint: -32768 would give 32768, one above the
                // limit of 32767. ROUND of the same column is checked against int. A bigint is not
                // wrapped.
                if (!IntegerType(type).isEmpty() && type != QLatin1String("bigint")) {
                    checked = RangeChecked(Seq{seq[i], seq[i + 1]}, round ? QStringLiteral("int") : type);
                } else if (round && (base == QLatin1String("decimal") || base == QLatin1String("money"))) {
                    // For decimal(5,2) this gives 5 and 2, and the call becomes vq_number(round(x,
                    // n), 'decimal', 5, 2); rounding 999.99 to 0 decimals gives 1000, which no
                    // longer fits. Money has no parentheses, so nothing is cut off and both
                    // numbers come out as 0.
                    const QStringList ps =
                        type.section(u'(', 1).chopped(type.contains(u'(') ? 1 : 0).split(u',');
                    Node fn = WordNode(QStringLiteral("vq_number"));
                    fn.call = true;
                    fn.vtype = VType::Num;
                    Seq inner{seq[i],      seq[i + 1],
                              CommaNode(), StringNode(base),
                              CommaNode(), RawNode(QString::number(ps.value(0).toInt())),
                              CommaNode(), RawNode(QString::number(ps.value(1).toInt()))};
                    checked = Seq{fn, ParenNode(std::move(inner))};
                } else {
                    break;
                }
                // Either wrapper is again a name and its parentheses, so it takes the two places
                // of the old call and the sequence keeps its length.
                seq[i] = checked[0];
                seq[i + 1] = checked[1];
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace vb::sqlite::tsql
