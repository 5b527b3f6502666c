// The type SQL Server gives each column of a result, worked out from the statement (data type
// precedence, the result rules of CASE, ISNULL, arithmetic, aggregates and text functions), so a
// computed column's type never depends on the values of its first row.

#include "TSqlInternal.h"

#include <algorithm>
#include <cstdint>

namespace vb::sqlite::tsql {

namespace {

// In ascending data type precedence.
enum class B : std::uint8_t {
    // Unknown means that no type could be worked out, and it usually makes the whole result
    // unknown. Null is a bare NULL, which gives way to the type it meets. The order below is used
    // directly: Merge and Arithmetic compare values with >=, and the tests in T are ranges, so a
    // new entry must go where its precedence and its group both hold.
    Unknown,
    Null,
    Binary,
    VarBinary,
    Char,
    VarChar,
    NChar,
    NVarChar,
    Guid,
    Image,
    Text,
    NText,
    // Numbers run from here to Float. Bit is the lowest, and arithmetic on it gives int.
    Bit,
    TinyInt,
    SmallInt,
    Int,
    BigInt,
    SmallMoney,
    Money,
    Decimal,
    Real,
    Float,
    // Everything from here to the end counts as a date in T::date().
    Date,
    SmallDateTime,
    DateTime,
    DateTime2,
};

// Below every real length, so it has to be tested before lengths are added or compared: std::min
// would prefer it to 4000, and adding 10 to it would give 9.
constexpr int kMax = -1;  // (max) length

// One type with its size. A default-made value is Unknown, which is what a failed hash lookup with
// value() returns.
struct T {
    B b = B::Unknown;
    int len = 0;  // characters of a text, bytes of a binary; kMax
    // Precision and scale, used for decimals. An Int made from a constant also keeps its digit
    // count in p, while an int column has 0 there.
    int p = 0, s = 0;

    bool known() const { return b != B::Unknown; }
    // Leaves out Text and NText, which have no length; textResult treats those two separately.
    // national() does include NText.
    bool text() const { return b >= B::Char && b <= B::NVarChar; }
    bool national() const { return b == B::NChar || b == B::NVarChar || b == B::NText; }
    bool number() const { return b >= B::Bit && b <= B::Float; }
    bool integer() const { return b >= B::Bit && b <= B::BigInt; }
    bool date() const { return b >= B::Date; }
};

T Of(B b, int len = 0, int p = 0, int s = 0) {
    return T{b, len, p, s};
}

T Unknown() {
    return {};
}

// Forces the values into a legal range: precision 1 to 38, scale 0 to the precision. The order
// matters, because the scale is limited by the precision already corrected. It cuts without
// weighing scale against whole digits; Fit does that.
T Decimal(int p, int s) {
    p = std::clamp(p, 1, 38);
    return Of(B::Decimal, 0, p, std::clamp(s, 0, p));
}

// Precision and scale an exact number takes when it meets a decimal.
std::pair<int, int> Exact(const T& t) {
    // An int column counts as ten digits, but the constant 12 as two, which keeps results such as
    // 12 * Price narrow.
    switch (t.b) {
        case B::Bit:
            return {1, 0};
        case B::TinyInt:
            return {3, 0};
        case B::SmallInt:
            return {5, 0};
        case B::Int:
            return {t.p > 0 ? t.p : 10, 0};  // a constant takes the precision of its digits
        case B::BigInt:
            return {19, 0};
        case B::SmallMoney:
            return {10, 4};
        case B::Money:
            return {19, 4};
        default:
            // Decimals carry their own values. Other kinds land here too, with zeros, and Merge
            // drops the figures when one side is not a number.
            return {t.p, t.s};
    }
}

// A result precision beyond 38 gives up scale, keeping at least six decimals where it can.
T Fit(int p, int s) {
    // For precision 41 and scale 20 there are 21 whole digits, which leaves 17 decimals:
    // decimal(38,17). For 50 and 10 the 40 whole digits leave no room, but six decimals are kept
    // all the same: decimal(38,6).
    if (p > 38) {
        const int whole = p - s;
        s = std::min(s, std::max(38 - whole, std::min(s, 6)));
        p = 38;
    }
    return Decimal(p, s);
}

T ParseText(const QString& declared);

// Declared types repeat (a schema has few): parsed once per thread.
T Parse(const QString& declared) {
    // The cache is keyed by the exact text, so two spellings of one type are parsed separately.
    // Being per thread, it needs no lock.
    if (declared.isEmpty()) return Unknown();
    thread_local QHash<QString, T> parsed;
    const auto hit = parsed.constFind(declared);
    if (hit != parsed.constEnd()) return *hit;
    const T t = ParseText(declared);
    // Stops growing at 512 entries. Further types are still parsed correctly, only each time anew.
    if (parsed.size() < 512) parsed.insert(declared, t);
    return t;
}

T ParseText(const QString& declared) {
    // "Decimal(10, 2)" is split into the base name decimal and the arguments 10 and 2. Case and
    // blanks around the parts do not matter.
    QString d = declared.trimmed().toLower();
    int len = 0, p = 0, s = 0;
    bool max = false, hasArgs = false;
    const qsizetype open = d.indexOf(u'(');
    QString base = (open < 0 ? d : d.left(open)).trimmed();
    if (open >= 0) {
        const qsizetype close = d.indexOf(u')', open);
        const QStringList args = d.mid(open + 1, (close < 0 ? d.size() : close) - open - 1).split(u',');
        hasArgs = true;
        max = args[0].trimmed() == QLatin1String("max");
        // The first argument is a length for text and binary types and a precision for decimals,
        // so it is stored as both and the base name decides below. "max" reads as 0, hence the
        // separate flag.
        len = p = args[0].trimmed().toInt();
        if (args.size() > 1) s = args[1].trimmed().toInt();
    }
    // Keeps the first word only: "double precision" is read as double and "int identity" as int.
    if (const qsizetype blank = base.indexOf(u' '); blank > 0) base = base.left(blank);
    // A text or binary type declared without a length holds one character or byte. CONVERT and
    // CAST have another default, which call() adds to the text before it gets here.
    const int length = max ? kMax : (hasArgs && len > 0 ? len : 1);
    if (base == QLatin1String("int") || base == QLatin1String("integer")) return Of(B::Int);
    if (base == QLatin1String("smallint")) return Of(B::SmallInt);
    if (base == QLatin1String("tinyint")) return Of(B::TinyInt);
    if (base == QLatin1String("bigint")) return Of(B::BigInt);
    if (base == QLatin1String("bit")) return Of(B::Bit);
    if (base == QLatin1String("money")) return Of(B::Money);
    if (base == QLatin1String("smallmoney")) return Of(B::SmallMoney);
    // A bare decimal is decimal(18,0), and decimal(10) is decimal(10,0).
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric") || base == QLatin1String("dec"))
        return Decimal(hasArgs && p > 0 ? p : 18, hasArgs ? s : 0);
    if (base == QLatin1String("float") || base == QLatin1String("double")) return Of(B::Float);
    if (base == QLatin1String("real")) return Of(B::Real);
    if (base == QLatin1String("datetime")) return Of(B::DateTime);
    if (base == QLatin1String("datetime2")) return Of(B::DateTime2);
    if (base == QLatin1String("smalldatetime")) return Of(B::SmallDateTime);
    if (base == QLatin1String("date")) return Of(B::Date);
    if (base == QLatin1String("char") || base == QLatin1String("character")) return Of(B::Char, length);
    if (base == QLatin1String("varchar")) return Of(B::VarChar, length);
    if (base == QLatin1String("nchar")) return Of(B::NChar, length);
    if (base == QLatin1String("nvarchar")) return Of(B::NVarChar, length);
    if (base == QLatin1String("sysname")) return Of(B::NVarChar, 128);
    if (base == QLatin1String("text")) return Of(B::Text);
    if (base == QLatin1String("ntext")) return Of(B::NText);
    if (base == QLatin1String("uniqueidentifier")) return Of(B::Guid);
    if (base == QLatin1String("binary")) return Of(B::Binary, length);
    if (base == QLatin1String("varbinary")) return Of(B::VarBinary, length);
    if (base == QLatin1String("image")) return Of(B::Image);
    // Types not listed, such as time and xml, stay Unknown, which Print turns into an empty
    // string.
    return Unknown();
}

QString Length(int len) {
    return len == kMax ? QStringLiteral("max") : QString::number(len);
}

QString PrintText(const T& t);

// Results repeat from statement to statement: made once per thread.
QString Print(const T& t) {
    // An empty string is the way an unknown type reaches callers outside.
    if (t.b == B::Unknown) return {};
    thread_local QHash<quint64, QString> printed;
    // Packs the type into one number: the kind in the top byte, the length in bits 16 to 47, and
    // precision and scale in a byte each. kMax becomes 32 set bits through quint32 and so does not
    // spill into the kind. A new field in T that changes the printed text must also enter the key,
    // or wrong cached text is returned.
    const quint64 key = (quint64(t.b) << 56) | (quint64(quint32(t.len)) << 16) | (quint64(t.p & 0xff) << 8) |
                        quint64(t.s & 0xff);
    const auto hit = printed.constFind(key);
    if (hit != printed.constEnd()) return *hit;
    const QString text = PrintText(t);
    if (printed.size() < 512) printed.insert(key, text);
    return text;
}

// The names follow T-SQL spelling, so Parse can read them back. The digit count an Int constant
// carries is not printed.
QString PrintText(const T& t) {
    switch (t.b) {
        case B::Unknown:
            return {};
        case B::Null:
            return QStringLiteral("int");  // a column of NULLs only is an int
        case B::Binary:
            return QStringLiteral("binary(") + Length(t.len) + u')';
        case B::VarBinary:
            return QStringLiteral("varbinary(") + Length(t.len) + u')';
        case B::Char:
            return QStringLiteral("char(") + Length(t.len) + u')';
        case B::VarChar:
            return QStringLiteral("varchar(") + Length(t.len) + u')';
        case B::NChar:
            return QStringLiteral("nchar(") + Length(t.len) + u')';
        case B::NVarChar:
            return QStringLiteral("nvarchar(") + Length(t.len) + u')';
        case B::Guid:
            return QStringLiteral("uniqueidentifier");
        case B::Image:
            return QStringLiteral("image");
        case B::Text:
            return QStringLiteral("text");
        case B::NText:
            return QStringLiteral("ntext");
        case B::Bit:
            return QStringLiteral("bit");
        case B::TinyInt:
            return QStringLiteral("tinyint");
        case B::SmallInt:
            return QStringLiteral("smallint");
        case B::Int:
            return QStringLiteral("int");
        case B::BigInt:
            return QStringLiteral("bigint");
        case B::SmallMoney:
            return QStringLiteral("smallmoney");
        case B::Money:
            return QStringLiteral("money");
        case B::Decimal:
            return QStringLiteral("decimal(%1,%2)").arg(t.p).arg(t.s);
        case B::Real:
            return QStringLiteral("real");
        case B::Float:
            return QStringLiteral("float");
        case B::Date:
            return QStringLiteral("date");
        case B::SmallDateTime:
            return QStringLiteral("smalldatetime");
        case B::DateTime:
            return QStringLiteral("datetime");
        case B::DateTime2:
            return QStringLiteral("datetime2");
    }
    return {};
}

// varchar(5000) joined to varchar(5000) stops at 8000. National text stops at 4000 characters.
int AddLengths(int a, int b, bool national) {
    if (a == kMax || b == kMax) return kMax;
    return std::min(a + b, national ? 4000 : 8000);
}

// The variable-length text of the same kind (what text functions return).
T Varying(const T& t, int len) {
    // char(10) becomes varchar(10), and national kinds become nvarchar. Lengths above the limit
    // are cut to it, so callers can pass 8000 for either kind.
    if (t.national()) return Of(B::NVarChar, len == kMax ? kMax : std::min(len, 4000));
    return Of(B::VarChar, len == kMax ? kMax : std::min(len, 8000));
}

// The type of values of two types meeting in one result (CASE branches, COALESCE, UNION).
T Merge(const T& a, const T& c) {
    // A NULL takes the other side's type, even an unknown one. This makes Null the neutral start
    // for callers that merge a list, and it is why these tests come before the one for unknown
    // types.
    if (a.b == B::Null) return c;
    if (c.b == B::Null) return a;
    if (!a.known() || !c.known()) return Unknown();
    const T& hi = a.b >= c.b ? a : c;
    // varchar(10) with nvarchar(5) gives nvarchar(10): the kind comes from the higher type, the
    // length from the longer one.
    if (a.text() && c.text()) {
        T r = hi;
        r.len = (a.len == kMax || c.len == kMax) ? kMax : std::max(a.len, c.len);
        return r;
    }
    if (hi.b == B::Decimal) {
        const auto [p1, s1] = Exact(a);
        const auto [p2, s2] = Exact(c);
        // When one side is not a number, for instance a text, the decimal keeps its own size,
        // since a text has no precision to add.
        if (!a.number() || !c.number()) return hi;
        // Keeps the larger count of decimals and the larger count of whole digits. decimal(10,2)
        // with an int column has 2 decimals and 10 whole digits, which gives decimal(12,2).
        const int s = std::max(s1, s2);
        return Fit(s + std::max(p1 - s1, p2 - s2), s);
    }
    return hi;
}

enum class Op { Add, Sub, Mul, Div, Mod, Bits };

// The order of the cases matters: NULL first, then unknown types, then joined texts, before the
// rules for dates and numbers can see a text. The result is symmetric in kind, but the sizes for
// division depend on which side is which.
T Arithmetic(const T& a, Op op, const T& c) {
    if (a.b == B::Null && c.b == B::Null) return Of(B::Null);
    if (a.b == B::Null) return c;
    if (c.b == B::Null) return a;
    if (!a.known() || !c.known()) return Unknown();
    // A plus between two texts joins them: varchar(10) + nvarchar(5) is nvarchar(15).
    if (op == Op::Add && a.text() && c.text()) {
        T r = a.b >= c.b ? a : c;
        r.len = AddLengths(a.len, c.len, r.national());
        return r;
    }
    // Bit operators take the higher of the two types with no change of size.
    if (op == Op::Bits) return a.b >= c.b ? a : c;
    // A date plus or minus something is typed datetime, whichever date type goes in. Other
    // operators have no meaning for dates.
    if (a.date() || c.date()) {
        if (op == Op::Add || op == Op::Sub) return Of(B::DateTime);
        return Unknown();
    }
    // A text meets a number: the text is converted to the number's type.
    if (a.text() && c.number()) return c.b == B::Bit ? Of(B::Int) : c;
    // Beside a bit the text counts as int, just as bit arithmetic itself does.
    if (c.text() && a.number()) return a.b == B::Bit ? Of(B::Int) : a;
    if (!a.number() || !c.number()) return Unknown();
    const T& hi = a.b >= c.b ? a : c;
    if (hi.b == B::Bit) return Of(B::Int);
    // Integers, money, real and float win by precedence alone; only decimals need the size rules
    // below.
    if (hi.b != B::Decimal) return hi;
    const auto [p1, s1] = Exact(a);
    const auto [p2, s2] = Exact(c);
    switch (op) {
        case Op::Add:
        case Op::Sub: {
            // Beyond 38 digits the scale gives way to the whole part.
            const int s = std::max(s1, s2);
            // decimal(10,2) + decimal(8,4) has 8 whole digits and 4 decimals, plus one digit for
            // the carry: decimal(13,4).
            const int whole = std::max(p1 - s1, p2 - s2);
            if (s + whole + 1 > 38) return Decimal(38, std::max(0, std::min(s, 38 - whole)));
            return Decimal(s + whole + 1, s);
        }
        case Op::Mul:
            // decimal(10,2) * decimal(5,3) gives decimal(16,5).
            return Fit(p1 + p2 + 1, s1 + s2);
        case Op::Div: {
            // At least six decimals are kept. decimal(10,2) / decimal(5,0) gets scale 2 + 5 + 1 =
            // 8 and precision 8 + 0 + 8 = 16. For the constants 1.0 / 3 the scale would be 3, so
            // it is raised to 6: decimal(7,6).
            const int s = std::max(6, s1 + p2 + 1);
            return Fit(p1 - s1 + s2 + s, s);
        }
        default: {
            // A remainder has no more whole digits than the smaller side: decimal(10,2) %
            // decimal(5,0) gives decimal(7,2).
            const int s = std::max(s1, s2);
            return Fit(std::min(p1 - s1, p2 - s2) + s, s);
        }
    }
}

// The hexadecimal test has to come before the one for an exponent, since 0x1E contains an e. Two
// digits make a byte and an odd count is rounded up, so 0xABC is varbinary(2).
T NumberLiteral(const QString& text) {
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return Of(B::VarBinary, std::max<int>(1, int(text.size() - 1) / 2));
    if (text.contains(u'e', Qt::CaseInsensitive)) return Of(B::Float);
    const qsizetype dot = text.indexOf(u'.');
    // A whole number is an int when it fits, otherwise a decimal of its digit count: 3000000000 is
    // decimal(10,0). Leading zeros do not count, so 007 is an int with one digit.
    if (dot < 0) {
        bool fits = false;
        text.toInt(&fits);
        QString digits = text;
        while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
        if (fits) return Of(B::Int, 0, int(digits.size()));
        return Decimal(int(digits.size()), 0);
    }
    QString whole = text.left(dot);
    while (!whole.isEmpty() && whole.startsWith(u'0')) whole.remove(0, 1);
    // Zeros before the point are not counted, those after it are: 0012.50 is decimal(4,2) and 0.5
    // is decimal(1,1).
    const int scale = int(text.size() - dot - 1);
    return Decimal(std::max<int>(1, int(whole.size()) + scale), scale);
}

// Works out types by walking the tree of one statement. It keeps a reference to the scope, which
// must outlive it, and gathers the columns of derived tables on the way. The functions at the end
// each make their own, so names from one statement cannot reach the next.
class Typer {
public:
    explicit Typer(const Scope& scope) : scope_(scope) {}

    // Types the nodes in [b, e). It searches for the operator that is applied last, types both
    // sides recursively and combines them with Arithmetic. 1 + 2 * 3 is split at the plus before
    // the star is looked at. What holds no binary operator goes to primary().
    T expression(const Seq& seq, size_t b, size_t e, int depth = 0) {
        if (b >= e || depth > kMaxDepth) return Unknown();
        // The last binary + or - at this level splits the expression; then * / %.
        for (int level = 0; level < 3; ++level) {
            // Searching from the right makes operators of one level group to the left: a - b - c
            // is split at the second minus. k stays above b, so an operator that opens the range
            // is left to primary() as a sign.
            for (size_t k = e - 1; k > b; --k) {
                const Node& n = seq[k];
                if (n.kind != Node::Kind::Token || n.tok.type != TokenType::Operator) continue;
                Op op;
                if (level == 0 && (n.isOp("&") || n.isOp("|") || n.isOp("^")))
                    op = Op::Bits;
                else if (level == 1 && (n.isOp("+") || n.isOp("||")))  // || once rewritten
                    op = Op::Add;
                else if (level == 1 && n.isOp("-"))
                    op = Op::Sub;
                else if (level == 2 && (n.isOp("*") || n.isOp("/") || n.isOp("%")))
                    op = n.isOp("*") ? Op::Mul : n.isOp("/") ? Op::Div : Op::Mod;
                else
                    continue;
                // In a * -b the minus follows an operator, so it is passed over and the split
                // happens at the star.
                if (!operandEnds(seq[k - 1])) continue;  // a sign, not an operator
                return Arithmetic(expression(seq, b, k, depth + 1), op, expression(seq, k + 1, e, depth + 1));
            }
        }
        return primary(seq, b, e, depth);
    }

    // Types of the select list of the select starting at `s`; empty when a column is a star. A
    // plain column is left unknown when `columns` is false: the engine reports its declared type.
    std::vector<T> selectList(const Seq& seq, size_t s, size_t end, int depth, bool columns = true) {
        const size_t from = SelectListStart(seq, s, end);
        // The list ends at the first clause word. A FROM inside a subquery is hidden in its Paren
        // node and does not end it.
        size_t to = from;
        while (to < end && !IsClause(seq[to])) ++to;
        std::vector<T> out;
        for (auto [a, b] : SplitCommas(seq, from, std::min(to, seq.size()))) {
            // One column that cannot be told apart would shift the others, so the whole list is
            // given up.
            if (b <= a) return {};
            // Also catches T.*, as the star is its last node. The star of COUNT(*) sits inside
            // brackets and is not seen here.
            if (seq[b - 1].isOp("*")) return {};
            // The name given to a column is cut off first, in the order "name = x", "x AS name",
            // "x name". Otherwise it would be read as part of the expression and make it unknown.
            if (b - a >= 3 && seq[a + 1].isOp("=") && (seq[a].isName() || seq[a].isType(TokenType::String))) {
                a += 2;  // name = expression
            } else if (b - a >= 2 && seq[b - 2].isWord("AS")) {
                b -= 2;
            } else if (b - a >= 2 && aliasAt(seq, b - 1)) {
                b -= 1;
            }
            if (!columns && seq[a].isName() && PathEnd(seq, a) == b)
                out.push_back(derivedColumn(seq, a, b));  // Unknown: the engine reports the declared type
            else
                out.push_back(expression(seq, a, b, depth + 1));
        }
        return out;
    }

    // A whole query: its members' columns merged, as UNION types them.
    std::vector<T> query(const Seq& seq, int depth) {
        // An empty result means that the columns could not be worked out, and callers must not
        // read it as a query without columns.
        if (seq.empty() || !seq[0].isWord("SELECT") || depth > kMaxDepth) return {};
        std::vector<T> types;
        size_t start = 0;
        bool compound = false;
        // Has to be known before the first member is typed: in a compound the plain columns must
        // be typed as well, as they are merged with those of the other members.
        for (const Node& n : seq)
            compound = compound ||
                       (n.tok.reserved && (n.isWord("UNION") || n.isWord("EXCEPT") || n.isWord("INTERSECT")));
        // Runs one step past the last node, so the final member is cut off and handled like those
        // before it.
        for (size_t i = 0; i <= seq.size(); ++i) {
            const bool cut = i == seq.size() ||
                             (seq[i].tok.reserved && (seq[i].isWord("UNION") || seq[i].isWord("EXCEPT") ||
                                                      seq[i].isWord("INTERSECT")));
            if (!cut) continue;
            if (start < seq.size() && seq[start].isWord("SELECT")) {
                // Must come before selectList, which looks up the columns recorded here.
                derivedTables(seq, start, i, depth);
                // A nested query needs the types of its plain columns too, because the outer query
                // asks for them.
                std::vector<T> member = selectList(seq, start, i, depth, compound || depth > 0);
                if (member.empty()) return {};
                if (types.empty())
                    types = std::move(member);
                else if (member.size() != types.size())
                    return {};
                else
                    for (size_t c = 0; c < types.size(); ++c) types[c] = Merge(types[c], member[c]);
            } else if (start < seq.size() && seq[start].isParen()) {
                // A member written in brackets is not taken apart; the whole query stays untyped.
                return {};
            }
            start = i + 1;
            if (start < seq.size() && seq[start].isWord("ALL")) ++start;
        }
        return types;
    }

private:
    // Columns of the derived tables met so far, by NAME and ALIAS.NAME (upper case): a computed
    // column keeps its type through "(SELECT ... ) AS P", whatever the rows hold.
    QHash<QString, T> derived_;

    // The derived table column a plain name [a, b) stands for (Unknown when it is none).
    T derivedColumn(const Seq& seq, size_t a, size_t b) const {
        // Most statements have no derived table, and this spares them building the path.
        if (derived_.isEmpty()) return Unknown();
        const QStringList parts = PathParts(seq, a, b);
        // Keys have at most the form ALIAS.NAME, so a longer path can only mean a real table.
        if (parts.size() > 2) return Unknown();
        // A column declared in a real table wins over a derived one of the same name. Unknown then
        // leaves the type to the engine.
        if (!scope_.declaredType(parts.size() == 2 ? parts[0] : QString(), parts.last()).isEmpty())
            return Unknown();
        return derived_.value(parts.join(u'.').toUpper());
    }

    // Looks through the FROM part of one member for "(SELECT ...) AS P", types the inner query and
    // stores its columns for later lookups.
    void derivedTables(const Seq& seq, size_t s, size_t end, int depth) {
        size_t k = s + 1;
        while (k < end && !seq[k].isWord("FROM")) ++k;
        for (++k; k < end; ++k) {
            const Node& n = seq[k];
            // Stops before the other clauses, so subqueries in WHERE are not mistaken for tables.
            if (n.isWord("WHERE") || n.isWord("GROUP") || n.isWord("HAVING") || n.isWord("ORDER")) break;
            if (!n.isParen() || n.kids.empty() || !n.kids[0].isWord("SELECT")) continue;
            size_t a = k + 1;
            if (a < end && seq[a].isWord("AS")) ++a;
            // Only a bracket followed by a single, undotted name counts, which also passes over
            // subqueries used in a join condition.
            if (a >= end || !seq[a].isName() || PathEnd(seq, a) != a + 1) continue;
            // SELECT * (the grid's page): its columns are the tables' own.
            const Seq& inner = n.kids;
            const size_t list = SelectListStart(inner, 0, inner.size());
            if (list < inner.size() && inner[list].isOp("*") &&
                (list + 1 == inner.size() || IsClause(inner[list + 1])))
                continue;
            // The inner query records its own derived tables first, so types pass outwards through
            // several levels.
            const std::vector<T> types = query(inner, depth + 1);
            if (types.empty()) continue;
            const QString alias = PathParts(seq, a, a + 1).value(0).toUpper();
            const QStringList names = outputNames(inner);
            // Names and types are worked out separately and paired by position; the double limit
            // guards against lists of different length.
            for (qsizetype c = 0; c < names.size() && size_t(c) < types.size(); ++c) {
                if (names[c].isEmpty() || !types[size_t(c)].known()) continue;
                // A later derived table with the same column replaces the plain name, while the
                // entry with the alias stays distinct. P.Total and Q.Total can thus differ, and a
                // bare Total means the last one.
                derived_.insert(names[c], types[size_t(c)]);
                derived_.insert(alias + u'.' + names[c], types[size_t(c)]);
            }
        }
    }

    // Upper-case names of the first select list of `seq` ("" where a column has none).
    static QStringList outputNames(const Seq& seq) {
        // Stopping at the first clause word also stops at UNION, so a compound takes its names
        // from its first member.
        size_t end = 0;
        while (end < seq.size() && !IsClause(seq[end])) ++end;
        QStringList out;
        for (auto [a, b] : SplitCommas(seq, SelectListStart(seq, 0, seq.size()), end)) {
            QString name;
            if (b - a >= 3 && seq[a + 1].isOp("=") && seq[a].isName())
                name = PathParts(seq, a, a + 1).value(0);
            else if (b - a >= 2 && (seq[b - 2].isWord("AS") || aliasAt(seq, b - 1)))
                name = seq[b - 1].isName() ? PathParts(seq, b - 1, b).value(0) : seq[b - 1].tok.text;
            else if (b > a && seq[a].isName() && PathEnd(seq, a) == b)
                name = PathParts(seq, a, b).last();
            // Unnamed columns are added as well, to keep the positions in step with the types.
            out << name.toUpper();
        }
        return out;
    }

    // Tells whether node k is an alias without AS. In "Price Total" it is; in "a + b", "T.C" or
    // "Name COLLATE x" the last name belongs to the expression. The caller makes sure that k - 1
    // is still part of the same column.
    static bool aliasAt(const Seq& seq, size_t k) {
        const Node& last = seq[k];
        if (k == 0) return false;
        const Node& before = seq[k - 1];
        const bool nameLike = last.isType(TokenType::Name) || last.isType(TokenType::String) ||
                              (last.isType(TokenType::Word) && !IsReserved(last.tok));
        return nameLike && !before.isType(TokenType::Operator) && !before.isType(TokenType::Dot) &&
               !before.isWord("COLLATE");
    }

    // Tells whether an operand can end with this node. A plus or minus after it is then an
    // operator, otherwise a sign.
    static bool operandEnds(const Node& n) {
        switch (n.kind) {
            case Node::Kind::Paren:
            case Node::Kind::Case:
            case Node::Kind::Raw:
                return true;
            case Node::Kind::Token:
                break;
        }
        switch (n.tok.type) {
            case TokenType::String:
            case TokenType::Number:
            case TokenType::Name:
            case TokenType::Variable:
                return true;
            case TokenType::Word:
                // NULL and CURRENT_TIMESTAMP are reserved but stand for values. After other
                // reserved words a minus must be a sign.
                return n.tok.is("NULL") || n.tok.is("CURRENT_TIMESTAMP") || !IsReserved(n.tok);
            default:
                return false;
        }
    }

    // The ranges index paren.kids, not the sequence around it. Empty brackets give no arguments.
    std::vector<std::pair<size_t, size_t>> args(const Node& paren) {
        return SplitCommas(paren.kids, 0, paren.kids.size());
    }

    // k counts from 0. A missing argument is Unknown, so calls with too few arguments need no
    // check of their own.
    T arg(const Node& paren, size_t k, int depth) {
        const auto parts = args(paren);
        if (k >= parts.size()) return Unknown();
        size_t a = parts[k].first;
        // An aggregate's DISTINCT or ALL does not change the type of its argument.
        if (k == 0 && parts[k].second - a > 1 &&
            (paren.kids[a].isWord("DISTINCT") || paren.kids[a].isWord("ALL")))
            ++a;
        return expression(paren.kids, a, parts[k].second, depth + 1);
    }

    // Types what is left when no binary operator splits the range: a signed value, a single node,
    // a call or a column name. Each form is matched by the exact number of nodes, and leftovers
    // make the result Unknown.
    T primary(const Seq& seq, size_t b, size_t e, int depth) {
        const Node& n = seq[b];
        if (e - b >= 2 && (n.isOp("-") || n.isOp("+"))) {
            const T t = expression(seq, b + 1, e, depth + 1);
            return t.text() ? Unknown() : t;
        }
        if (e - b >= 2 && n.isOp("~")) return expression(seq, b + 1, e, depth + 1);
        // x COLLATE name: the type of x.
        if (e - b >= 3 && seq[e - 2].isWord("COLLATE")) return primary(seq, b, e - 2, depth);
        if (n.kind == Node::Kind::Case && e - b == 1) return caseOf(n.kids, depth);
        if (n.kind == Node::Kind::Paren && e - b == 1) {
            // A subquery used as a value has the type of its one column; with more columns or none
            // it is Unknown.
            if (!n.kids.empty() && n.kids[0].isWord("SELECT")) {
                // A subquery checked for a second row: SELECT vq_single(...) FROM (the subquery).
                const bool checked = n.kids.size() == 4 && n.kids[1].kind == Node::Kind::Raw &&
                                     n.kids[1].raw.startsWith(QLatin1String("vq_single(")) &&
                                     n.kids[3].isParen();
                // The check wraps the query in four nodes: SELECT, the raw call, FROM and the
                // bracket. The real query is in the fourth.
                const std::vector<T> inner = query(checked ? n.kids[3].kids : n.kids, depth + 1);
                return inner.size() == 1 ? inner[0] : Unknown();
            }
            return expression(n.kids, 0, n.kids.size(), depth + 1);
        }
        // Raw nodes hold finished SQLite text with nothing left to take apart.
        if (n.kind != Node::Kind::Token) return Unknown();
        if (e - b == 1) {
            switch (n.tok.type) {
                case TokenType::Number:
                    return NumberLiteral(n.tok.text);
                case TokenType::String: {
                    // 'abc' is varchar(3) and N'abc' is nvarchar(3). The length is at least 1, as
                    // a type of length 0 does not exist.
                    const int len = std::max<int>(1, int(n.tok.text.size()));
                    return n.tok.national ? Of(B::NVarChar, std::min(len, 4000))
                                          : Of(B::VarChar, std::min(len, 8000));
                }
                case TokenType::Variable: {
                    const QString v = n.tok.text.toUpper();
                    if (v == QLatin1String("@@IDENTITY")) return Decimal(38, 0);
                    if (v == QLatin1String("@@ROWCOUNT") || v == QLatin1String("@@TRANCOUNT") ||
                        v == QLatin1String("@@ERROR"))
                        return Of(B::Int);
                    // The type of other variables is not known at this point.
                    return Unknown();
                }
                case TokenType::Word:
                    if (n.tok.is("NULL")) return Of(B::Null);
                    if (n.tok.is("CURRENT_TIMESTAMP")) return Of(B::DateTime);
                    break;
                default:
                    break;
            }
        }
        if (n.isName() && e - b == 2 && seq[b + 1].isParen())
            return call(n.tok.text.toUpper(), seq[b + 1], depth);
        if (n.isName() && PathEnd(seq, b) == e) {
            const QStringList parts = PathParts(seq, b, e);
            if (parts.size() <= 2) {
                const QString declared =
                    scope_.declaredType(parts.size() == 2 ? parts[0] : QString(), parts.last());
                // Declared types come first; columns of derived tables are asked only when the
                // schema has no answer.
                if (!declared.isEmpty() || derived_.isEmpty()) return Parse(declared);
                return derived_.value(parts.join(u'.').toUpper());
            }
        }
        return Unknown();
    }

    // Merges the types of the results and ignores the conditions. CASE WHEN x THEN 1 ELSE 2.5 END
    // merges an int of one digit with decimal(2,1) and gives decimal(2,1). A CASE inside it is a
    // node of its own, so its WHEN and ELSE do not interfere.
    T caseOf(const Seq& kids, int depth) {
        // Results follow THEN and ELSE; each runs to the next WHEN, ELSE or the end.
        T result = Of(B::Null);
        bool any = false;
        for (size_t i = 0; i < kids.size(); ++i) {
            if (!kids[i].isWord("THEN") && !kids[i].isWord("ELSE")) continue;
            size_t j = i + 1;
            while (j < kids.size() && !kids[j].isWord("WHEN") && !kids[j].isWord("ELSE")) ++j;
            result = any ? Merge(result, expression(kids, i + 1, j, depth + 1))
                         : expression(kids, i + 1, j, depth + 1);
            any = true;
            // One unknown branch leaves the whole type open, so the rest need not be read.
            if (!result.known()) return Unknown();
            // Steps back by one because the loop adds one: the next round starts on the WHEN or
            // ELSE found at j.
            i = j - 1;
        }
        return any ? result : Unknown();
    }

    // The type of a text function that follows its first argument. The default of -2 means "keep
    // the argument's length"; -1 is not free for that, because kMax uses it.
    T textResult(const Node& paren, int depth, int len = -2) {
        const T t = arg(paren, 0, depth);
        if (t.b == B::Null) return Of(B::VarChar, 1);
        if (!t.text()) {
            // text and ntext have no length of their own and become varchar(max) and
            // nvarchar(max).
            if (t.b == B::Text || t.b == B::NText) return Varying(t, kMax);
            // A number or a date is turned into text of a length not worked out here, so the
            // widest varchar is taken.
            return t.known() ? Of(B::VarChar, 8000) : Unknown();
        }
        return Varying(t, len == -2 ? t.len : len);
    }

    // Gives the result type of a function. f must be in upper case. A function not listed returns
    // Unknown, so leaving one out loses a type but never invents one.
    T call(const QString& f, const Node& paren, int depth) {
        const auto parts = args(paren);
        const Seq& kids = paren.kids;
        // The value of an argument that is a plain whole number, or -1 for anything else,
        // including a signed number, which takes two nodes.
        auto literal = [&](size_t k) -> int {
            if (k >= parts.size() || parts[k].second - parts[k].first != 1) return -1;
            const Node& v = kids[parts[k].first];
            bool ok = false;
            const int n = v.isType(TokenType::Number) ? v.tok.text.toInt(&ok) : -1;
            return ok && n >= 0 ? n : -1;
        };
        if (f == QLatin1String("CONVERT") || f == QLatin1String("CAST")) {
            // Once rewritten, vq_convert('type', value, style, 'declared')
            if (!parts.empty() && parts[0].second - parts[0].first == 1 &&
                kids[parts[0].first].isType(TokenType::String))
                return Parse(kids[parts[0].first].tok.text);
            size_t a = 0, z = 0;
            // CONVERT has the type as its first argument. CAST has it after AS, and the last AS at
            // this level is taken; one inside a nested CAST is hidden in brackets.
            if (f == QLatin1String("CONVERT")) {
                if (parts.empty()) return Unknown();
                a = parts[0].first;
                z = parts[0].second;
            } else {
                for (size_t k = 0; k < kids.size(); ++k)
                    if (kids[k].isWord("AS")) a = k + 1;
                z = kids.size();
                if (a == 0) return Unknown();
            }
            QString type;
            // Puts the type back together as text for Parse: the word decimal and its bracket
            // become "decimal(10, 2)". Words are joined by blanks, brackets are not.
            for (size_t k = a; k < z; ++k) {
                if (kids[k].isParen())
                    type += u'(' + Emit(kids[k].kids) + u')';
                else {
                    if (!type.isEmpty()) type += u' ';
                    type += kids[k].tok.text;
                }
            }
            // Without a length a text type of CONVERT and CAST holds 30 characters.
            if (!type.contains(u'(')) {
                const QString lower = type.trimmed().toLower();
                if (lower == QLatin1String("varchar") || lower == QLatin1String("char") ||
                    lower == QLatin1String("nvarchar") || lower == QLatin1String("nchar"))
                    type += QStringLiteral("(30)");
            }
            if (type.compare(QLatin1String("double precision"), Qt::CaseInsensitive) == 0)
                type = QStringLiteral("float");
            return Parse(type);
        }
        if (f == QLatin1String("ISNULL") || f == QLatin1String("NULLIF") || f == QLatin1String("ABS") ||
            f == QLatin1String("ROUND") || f == QLatin1String("MIN") || f == QLatin1String("MAX")) {
            // These return the type of their first argument. ISNULL differs from COALESCE in that
            // the second argument counts only when the first is a bare NULL.
            T t = arg(paren, 0, depth);
            if (t.b == B::Null && f == QLatin1String("ISNULL")) t = arg(paren, 1, depth);
            // ROUND gives int for the smaller integers and money for smallmoney.
            if (f == QLatin1String("ROUND") && (t.b == B::TinyInt || t.b == B::SmallInt)) return Of(B::Int);
            if (f == QLatin1String("ROUND") && t.b == B::SmallMoney) return Of(B::Money);
            return t;
        }
        if (f == QLatin1String("SIGN") || f == QLatin1String("FLOOR") || f == QLatin1String("CEILING") ||
            f == QLatin1String("POWER")) {
            T t = arg(paren, 0, depth);
            // FLOOR of decimal(10,2) is decimal(10,0). POWER can outgrow its argument and gets the
            // full 38 digits on the next line; SIGN keeps the type as it is.
            if (t.b == B::Decimal && f != QLatin1String("SIGN")) t = Decimal(t.p, 0);
            if (t.b == B::Decimal && f == QLatin1String("POWER")) t = Decimal(38, 0);
            return t.number() ? t : Unknown();
        }
        if (f == QLatin1String("COALESCE") || f == QLatin1String("IIF")) {
            T t = Of(B::Null);
            // IIF starts at 1, because its first argument is the condition and has no part in the
            // result.
            for (size_t k = f == QLatin1String("IIF") ? 1 : 0; k < parts.size(); ++k)
                t = Merge(t, expression(kids, parts[k].first, parts[k].second, depth + 1));
            return t;
        }
        if (f == QLatin1String("SUM")) {
            const T t = arg(paren, 0, depth);
            // Small integers are summed as int. A decimal keeps its scale but gets the full
            // precision, so the sum of decimal(10,2) is decimal(38,2).
            if (t.b == B::TinyInt || t.b == B::SmallInt || t.b == B::Int || t.b == B::Bit) return Of(B::Int);
            if (t.b == B::SmallMoney) return Of(B::Money);
            if (t.b == B::Decimal) return Decimal(38, t.s);
            if (t.b == B::Real) return Of(B::Float);
            return t.number() ? t : Unknown();
        }
        if (f == QLatin1String("AVG")) {
            const T t = arg(paren, 0, depth);
            if (t.b == B::TinyInt || t.b == B::SmallInt || t.b == B::Int || t.b == B::Bit) return Of(B::Int);
            if (t.b == B::SmallMoney) return Of(B::Money);
            // An average keeps at least six decimals: decimal(10,2) gives decimal(38,6).
            if (t.b == B::Decimal) return Decimal(38, std::max(t.s, 6));
            if (t.b == B::Real) return Of(B::Float);
            return t.number() ? t : Unknown();
        }
        // These return int whatever their arguments are, so the arguments are not typed.
        if (f == QLatin1String("COUNT") || f == QLatin1String("LEN") || f == QLatin1String("DATALENGTH") ||
            f == QLatin1String("CHARINDEX") || f == QLatin1String("ASCII") || f == QLatin1String("UNICODE") ||
            f == QLatin1String("ISNUMERIC") || f == QLatin1String("ISDATE") ||
            f == QLatin1String("DATEDIFF") || f == QLatin1String("DATEPART") || f == QLatin1String("YEAR") ||
            f == QLatin1String("MONTH") || f == QLatin1String("DAY"))
            return Of(B::Int);
        if (f == QLatin1String("PATINDEX")) return Of(B::Int);
        if (f == QLatin1String("IDENT_CURRENT")) return Decimal(38, 0);
        if (f == QLatin1String("COUNT_BIG") || f == QLatin1String("ROW_NUMBER") ||
            f == QLatin1String("RANK") || f == QLatin1String("DENSE_RANK") || f == QLatin1String("NTILE"))
            return Of(B::BigInt);
        if (f == QLatin1String("SQRT")) return Of(B::Float);
        if (f == QLatin1String("VQ_INT") || f == QLatin1String("VQ_NUMBER")) return arg(paren, 0, depth);
        // Typed by the same rules as the operators / and %, so both ways of writing a division
        // agree.
        if (f == QLatin1String("VQ_DIV") || f == QLatin1String("VQ_MOD"))
            return Arithmetic(arg(paren, 0, depth), f == QLatin1String("VQ_DIV") ? Op::Div : Op::Mod,
                              arg(paren, 1, depth));
        if (f == QLatin1String("SCOPE_IDENTITY")) return Decimal(38, 0);
        if (f == QLatin1String("GETDATE")) return Of(B::DateTime);
        if (f == QLatin1String("SYSDATETIME")) return Of(B::DateTime2);
        if (f == QLatin1String("DATEADD")) {
            // The date is the third argument. A date type is kept; a text or an unknown argument
            // gives datetime.
            const T t = arg(paren, 2, depth);
            return t.date() ? t : Of(B::DateTime);
        }
        if (f == QLatin1String("LEFT") || f == QLatin1String("RIGHT")) {
            const T t = arg(paren, 0, depth);
            // A constant length narrows the result only when it is shorter than the text: LEFT of
            // varchar(50) with 3 is varchar(3), but LEFT of varchar(2) with 5 stays varchar(2). A
            // length of 0 counts as 1.
            const int n = literal(1);
            return textResult(paren, depth,
                              n >= 0 && t.text() && (t.len == kMax || n < t.len) ? std::max(n, 1) : -2);
        }
        if (f == QLatin1String("SUBSTRING")) {
            const T t = arg(paren, 0, depth);
            // The length is the third argument. The start position is not used, so the type does
            // not depend on it.
            const int n = literal(2);
            return textResult(paren, depth,
                              n >= 0 && t.text() && (t.len == kMax || n < t.len) ? std::max(n, 1) : -2);
        }
        if (f == QLatin1String("LTRIM") || f == QLatin1String("RTRIM") || f == QLatin1String("TRIM") ||
            f == QLatin1String("UPPER") || f == QLatin1String("LOWER") || f == QLatin1String("REVERSE"))
            return textResult(paren, depth);
        if (f == QLatin1String("REPLACE") || f == QLatin1String("STUFF")) {
            const T t = arg(paren, 0, depth);
            // The result can be longer than the input, so the limit of the kind is used; Varying
            // cuts 8000 to 4000 for national text.
            return t.text() ? Varying(t, t.len == kMax ? kMax : 8000) : Unknown();
        }
        if (f == QLatin1String("SPACE") || f == QLatin1String("REPLICATE") || f == QLatin1String("CONCAT")) {
            // Only REPLICATE takes its kind from its argument. The other two are typed
            // varchar(8000).
            const T t = f == QLatin1String("REPLICATE") ? arg(paren, 0, depth) : Of(B::VarChar);
            return Varying(t, t.len == kMax ? kMax : 8000);
        }
        if (f == QLatin1String("CHAR")) return Of(B::Char, 1);
        if (f == QLatin1String("NCHAR")) return Of(B::NChar, 1);
        if (f == QLatin1String("STR")) {
            const int n = literal(1);
            // STR without a length gives char(10); STR(x, 6) gives char(6).
            return Of(B::Char, parts.size() > 1 ? std::max(n, 1) : 10);
        }
        return Unknown();
    }

    const Scope& scope_;
};

}  // namespace

// Returns one type per output column, in order, with an empty string where the type is left to the
// engine. The list itself is empty when the columns could not be worked out, for example with a
// star, so check its size before matching it to a result.
QStringList OutputTypes(const Seq& statement, const Scope& scope) {
    Typer typer(scope);
    const std::vector<T> types = typer.query(statement, 0);
    QStringList out;
    out.reserve(qsizetype(types.size()));
    for (const T& t : types) out << Print(t);
    return out;
}

// Returns the number of decimals a division must have, or -1 when no fixed scale applies, as for
// int or float. decimal(10,2) divided by an int column gives 2 + 10 + 1 = 13.
int QuotientScale(const Seq& left, const Seq& right, const Scope& scope) {
    Typer typer(scope);
    const T a = typer.expression(left, 0, left.size());
    // A left side that is not a number settles it, so the right side need not be typed.
    if (!a.number()) return -1;
    const T q = Arithmetic(a, Op::Div, typer.expression(right, 0, right.size()));
    if (q.b == B::Money || q.b == B::SmallMoney) return 4;
    if (q.b == B::Decimal) return q.s;
    return -1;
}

// The type of the nodes in [begin, end) as text, empty when unknown. Columns of derived tables in
// an outer query are not known here, since no query is walked first.
QString ExpressionType(const Seq& seq, size_t begin, size_t end, const Scope& scope) {
    Typer typer(scope);
    return Print(typer.expression(seq, begin, end));
}

// Types each range, merges them and returns the common type. each is cleared and gets one entry
// per range, in the same order.
QString MergedType(const Seq& seq, const std::vector<std::pair<size_t, size_t>>& ranges, const Scope& scope,
                   QStringList& each) {
    Typer typer(scope);
    T merged = Of(B::Null);
    each.clear();
    for (const auto& [b, e] : ranges) {
        const T t = typer.expression(seq, b, e);
        // A bare NULL is marked as such, so the caller can tell it from an unknown type, which is
        // an empty string. Print alone would call it int.
        each << (t.b == B::Null ? QStringLiteral("NULL") : Print(t));
        merged = Merge(merged, t);
    }
    // With NULLs only, or no ranges, there is no common type, and the result is empty instead of
    // the int that Print would give.
    return merged.b == B::Null ? QString() : Print(merged);
}

}  // namespace vb::sqlite::tsql
