#include "KeyPaging.h"

#include "DialectInternal.h"
#include "SqliteHandle.h"
#include "TSqlLexer.h"
#include "TSqlTranslator.h"

#include <sqlite3.h>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace vb::sqlite {

namespace {

// Index past a quoted text, bracketed name or parenthesised group that starts at `i`; -1 when it
// does not end.
qsizetype skipGroup(const QString& s, qsizetype i) {
    const QChar open = s[i];
    if (open == u'\'' || open == u'"' || open == u'[') {
        const QChar close = open == u'[' ? QChar(u']') : open;
        for (qsizetype j = i + 1; j < s.size(); ++j)
            if (s[j] == close) {
                if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
                    ++j;  // a doubled quote stays inside
                    continue;
                }
                return j + 1;
            }
        return -1;
    }
    int depth = 0;
    for (qsizetype j = i; j < s.size(); ++j) {
        const QChar c = s[j];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const qsizetype k = skipGroup(s, j);
            if (k < 0) return -1;
            j = k - 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return j + 1;
        }
    }
    return -1;
}

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'@' || c == u'#';
}

// Positions of a keyword (words separated by any blanks) outside quotes, brackets and parentheses.
QList<QPair<qsizetype, qsizetype>> topLevel(const QString& s, const QStringList& words) {
    QList<QPair<qsizetype, qsizetype>> found;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'(') {
            const qsizetype k = skipGroup(s, i);
            if (k < 0) return {};
            i = k;
            continue;
        }
        if (wordChar(c) && (i == 0 || !wordChar(s[i - 1]))) {
            qsizetype j = i;
            bool match = true;
            for (qsizetype w = 0; w < words.size() && match; ++w) {
                if (w > 0) {
                    const qsizetype b = j;
                    while (j < s.size() && s[j].isSpace()) ++j;
                    if (j == b) match = false;
                }
                const QString& word = words[w];
                if (match && s.mid(j, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
                    (j + word.size() == s.size() || !wordChar(s[j + word.size()])))
                    j += word.size();
                else
                    match = false;
            }
            if (match) {
                found.append({i, j});
                i = j;
                continue;
            }
            while (i < s.size() && wordChar(s[i])) ++i;
            continue;
        }
        ++i;
    }
    return found;
}

// Blanks outside quoted texts and names collapsed to one, none at either end.
QString normalized(const QString& s) {
    QString out;
    bool blank = false;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.isSpace()) {
            blank = true;
            ++i;
            continue;
        }
        if (blank && !out.isEmpty()) out += u' ';
        blank = false;
        if (c == u'\'' || c == u'"' || c == u'[') {
            const qsizetype k = skipGroup(s, i);
            const qsizetype end = k < 0 ? s.size() : k;
            out += s.mid(i, end - i);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The terms a condition joins by AND at its top level, blanks collapsed, in one order.
QStringList sortedTerms(const QString& condition) {
    QStringList out;
    qsizetype from = 0;
    for (const auto& [start, end] : topLevel(condition, {QStringLiteral("AND")})) {
        out << normalized(condition.mid(from, start - from));
        from = end;
    }
    out << normalized(condition.mid(from));
    std::sort(out.begin(), out.end());
    return out;
}

// The same condition: the same text, or, without OR and BETWEEN at its top level, the same terms
// joined by AND in another order (the grid puts a search filter first in one and last in the other).
bool sameCondition(const QString& a, const QString& b) {
    const QString na = normalized(a), nb = normalized(b);
    if (na == nb) return true;
    for (const QString& t : {na, nb})
        if (!topLevel(t, {QStringLiteral("OR")}).isEmpty() ||
            !topLevel(t, {QStringLiteral("BETWEEN")}).isEmpty())
            return false;
    return sortedTerms(na) == sortedTerms(nb);
}

QString bare(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 &&
        ((name.startsWith(u'[') && name.endsWith(u']')) || (name.startsWith(u'"') && name.endsWith(u'"'))))
        name = name.mid(1, name.size() - 2);
    return name;
}

// K is T's INTEGER PRIMARY KEY, or a NOT NULL column with a unique index of its own.
bool uniqueKey(sqlite3* db, const QString& table, const QString& key) {
    const QString t = bare(table), k = bare(key);
    auto rows = [&](const QString& sql, auto&& each) {
        sqlite3_stmt* raw = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK) return;
        Statement st(raw);
        while (sqlite3_step(raw) == SQLITE_ROW) each(raw);
    };
    auto textOf = [](sqlite3_stmt* s, int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
    };
    const QString quoted = QStringLiteral("'") + QString(t).replace(u'\'', QStringLiteral("''")) + u'\'';
    bool integerPk = false, notNull = false, found = false;
    int pkColumns = 0;
    rows(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(%1)").arg(quoted),
         [&](sqlite3_stmt* s) {
             if (sqlite3_column_int(s, 3) > 0) ++pkColumns;
             if (textOf(s, 0).compare(k, Qt::CaseInsensitive) != 0) return;
             found = true;
             notNull = sqlite3_column_int(s, 2) != 0;
             integerPk = sqlite3_column_int(s, 3) == 1 &&
                         textOf(s, 1).compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
         });
    if (!found) return false;
    if (integerPk && pkColumns == 1) return true;  // the row's identity: never Null, never repeated
    if (!notNull) return false;
    bool unique = false;
    rows(QStringLiteral("SELECT il.name FROM pragma_index_list(%1) il WHERE il.\"unique\" = 1 AND "
                        "(SELECT COUNT(*) FROM pragma_index_info(il.name)) = 1 AND "
                        "(SELECT name FROM pragma_index_info(il.name)) = '%2' COLLATE NOCASE")
             .arg(quoted, QString(k).replace(u'\'', QStringLiteral("''"))),
         [&](sqlite3_stmt*) { unique = true; });
    return unique;
}

// "c ORDER BY o LIMIT n" split at its top-level ORDER BY and LIMIT.
struct Tail {
    QString condition;
    QString order;
    QString limit;
};
std::optional<Tail> splitTail(const QString& s) {
    const auto orders = topLevel(s, {QStringLiteral("ORDER"), QStringLiteral("BY")});
    const auto limits = topLevel(s, {QStringLiteral("LIMIT")});
    if (orders.size() != 1 || limits.size() != 1 || limits[0].first < orders[0].second) return std::nullopt;
    Tail t;
    t.condition = s.left(orders[0].first);
    t.order = s.mid(orders[0].second, limits[0].first - orders[0].second);
    t.limit = s.mid(limits[0].second).trimmed();
    static const QRegularExpression number(QStringLiteral(R"(^\d+$)"));
    if (!number.match(t.limit).hasMatch()) return std::nullopt;
    return t;
}

// o orders by K among its terms, and names no column by its position.
bool orderNamesKey(const QString& order, const QString& key) {
    bool withKey = false;
    static const QRegularExpression term(QStringLiteral(R"(^(.*?)(\s+(ASC|DESC))?$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral(R"(^\d+$)"));
    qsizetype from = 0;
    QStringList terms;
    QString o = order;
    // Commas at the top level separate the terms.
    for (qsizetype i = 0; i < o.size(); ++i) {
        const QChar c = o[i];
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'(') {
            const qsizetype k = skipGroup(o, i);
            if (k < 0) return false;
            i = k - 1;
        } else if (c == u',') {
            terms << o.mid(from, i - from);
            from = i + 1;
        }
    }
    terms << o.mid(from);
    for (const QString& t : terms) {
        const QString e = term.match(normalized(t)).captured(1);
        if (e.isEmpty() || number.match(e).hasMatch()) return false;
        if (bare(e).compare(bare(key), Qt::CaseInsensitive) == 0) withKey = true;
    }
    return withKey;
}

// How SQLite reads `SELECT columns FROM T WHERE c ORDER BY o LIMIT ...` (the page's own LIMIT: it
// decides which index is walked): in order without sorting, and from an index alone.
struct Plan {
    bool ordered = false;
    bool covering = false;
};
Plan planOf(sqlite3* db, const QString& columns, const QString& table, const QString& condition,
            const QString& order, const QString& limit) {
    const QByteArray sql =
        (QStringLiteral("EXPLAIN QUERY PLAN SELECT ") + columns + QStringLiteral(" FROM ") + table +
         (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
         QStringLiteral(" ORDER BY ") + order + limit)
            .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) return {};
    Statement st(raw);
    Plan plan{true, false};
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const char* detail = reinterpret_cast<const char*>(sqlite3_column_text(raw, 3));
        if (std::strstr(detail, "TEMP B-TREE")) plan.ordered = false;
        if (std::strstr(detail, "COVERING INDEX")) plan.covering = true;
    }
    return plan;
}

// `text` without the qualifier `alias.` before its names.
QString unqualified(const QString& text, const QString& alias) {
    if (alias.isEmpty()) return text;
    QString out = text;
    for (const QString& q : {alias + u'.', u'[' + alias + QStringLiteral("].")}) {
        for (qsizetype i = out.indexOf(q, 0, Qt::CaseInsensitive); i >= 0;
             i = out.indexOf(q, i, Qt::CaseInsensitive)) {
            if (i > 0 && (wordChar(out[i - 1]) || out[i - 1] == u'.')) {
                ++i;
                continue;
            }
            out.remove(i, q.size());
        }
    }
    return out;
}

// The outer query over the page, "[AS] alias [WHERE c] [ORDER BY o]" to the end, without the
// condition when it is the page's own (every row of the page meets it) and without the order when it
// is the page's own (the page comes in it): the page's rows are then read once, in order, and only
// the columns shown are decoded.
QString outerWithoutRepeats(const QString& tail, const QString& condition, const QString& order) {
    static const QRegularExpression head(QStringLiteral(R"(^\s*(AS\s+)?(\[[^\]]+\]|\w+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto hm = head.match(tail);
    if (!hm.hasMatch()) return tail;
    const QString alias = bare(hm.captured(2));
    for (const char* word : {"WHERE", "ORDER", "LIMIT", "GROUP", "UNION", "JOIN"})
        if (alias.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return tail;
    const QString after = tail.mid(hm.capturedEnd());
    for (const QStringList& w : {QStringList{QStringLiteral("LIMIT")}, QStringList{QStringLiteral("GROUP")},
                                 QStringList{QStringLiteral("HAVING")}, QStringList{QStringLiteral("UNION")},
                                 QStringList{QStringLiteral("JOIN")}, QStringList{QStringLiteral("OFFSET")}})
        if (!topLevel(after, w).isEmpty()) return tail;
    const auto wheres = topLevel(after, {QStringLiteral("WHERE")});
    const auto orders = topLevel(after, {QStringLiteral("ORDER"), QStringLiteral("BY")});
    if (wheres.size() > 1 || orders.size() > 1) return tail;
    if (!wheres.isEmpty() && !orders.isEmpty() && orders[0].first < wheres[0].second) return tail;
    const qsizetype whereEnd = orders.isEmpty() ? after.size() : orders[0].first;
    if (!normalized(after.left(wheres.isEmpty() ? whereEnd : wheres[0].first)).isEmpty()) return tail;
    QString out = tail.left(hm.capturedEnd());
    if (!wheres.isEmpty()) {
        const QString c = after.mid(wheres[0].second, whereEnd - wheres[0].second);
        if (condition.isEmpty() || !sameCondition(unqualified(c, alias), condition))
            out += QStringLiteral(" WHERE ") + c;
    }
    if (!orders.isEmpty()) {
        const QString o = after.mid(orders[0].second);
        if (normalized(unqualified(o, alias)) != normalized(order)) out += QStringLiteral(" ORDER BY ") + o;
    }
    return out;
}

// The whole statement `SELECT list FROM page AS alias`, where the page is read in order from the
// table itself, as one plain read of the table: SQLite keeps a derived table with an OFFSET apart
// and copies every column of every row it yields, while the list shows only a few of them. Only a
// list that reads each row on its own qualifies (no DISTINCT, aggregate, window or subquery).
std::optional<QString> readDirectly(const QString& head, const QString& outer, const QString& source,
                                    const QString& where, const QString& order, const QString& limit,
                                    const QString& qualifier) {
    static const QRegularExpression select(
        QStringLiteral(R"(^\s*SELECT\s+(.*)\bFROM\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression alias(QStringLiteral(R"(^\s*(?:AS\s+)?(\[[^\]]+\]|\w+)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression perRow(
        QStringLiteral(
            R"(\b(DISTINCT|ALL|SELECT|OVER|COUNT|SUM|MIN|MAX|AVG|TOTAL|GROUP_CONCAT|STRING_AGG)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto sm = select.match(head);
    const auto am = alias.match(outer);
    if (!sm.hasMatch() || !am.hasMatch()) return std::nullopt;
    const QString list = sm.captured(1);
    if (topLevel(list, {QStringLiteral("FROM")}).size() != 0 || perRow.match(list).hasMatch())
        return std::nullopt;
    // Read directly, the order's names would mean the list's own columns first, and its numbers
    // their positions: only an order that means the same table columns either way qualifies.
    const QString unq = unqualified(list, bare(am.captured(1)));
    static const QRegularExpression named(
        QStringLiteral(R"(^(.*?)\s+AS\s+(\[[^\]]+\]|\w+)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList renamed;
    qsizetype from = 0;
    const auto items = [&] {
        QStringList out;
        for (qsizetype i = 0; i < unq.size(); ++i) {
            const QChar c = unq[i];
            if (c == u'\'' || c == u'"' || c == u'[' || c == u'(') {
                const qsizetype k = skipGroup(unq, i);
                if (k < 0) return QStringList();
                i = k - 1;
            } else if (c == u',') {
                out << unq.mid(from, i - from).trimmed();
                from = i + 1;
            }
        }
        out << unq.mid(from).trimmed();
        return out;
    }();
    if (items.isEmpty()) return std::nullopt;
    for (const QString& item : items)
        if (const auto nm = named.match(item);
            nm.hasMatch() && bare(nm.captured(1)).compare(bare(nm.captured(2)), Qt::CaseInsensitive) != 0)
            renamed << bare(nm.captured(2));
    // A name the list gives another value (the grid's dates shown as text under their own names) is
    // qualified with the table, which makes it the table's column again.
    static const QRegularExpression word(QStringLiteral(R"(\[[^\]]+\]|[\w$@#]+)"));
    QString ordered;
    qsizetype copied = 0;
    bool afterCollate = false;
    for (auto it = word.globalMatch(order); it.hasNext();) {
        const auto wm = it.next();
        const QString w = bare(wm.captured(0));
        if (std::all_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); })) return std::nullopt;
        const bool collation = afterCollate;
        afterCollate = w.compare(QStringLiteral("COLLATE"), Qt::CaseInsensitive) == 0;
        if (collation || !renamed.contains(w, Qt::CaseInsensitive)) continue;
        // Already qualified, or a function's name.
        if (wm.capturedStart() > 0 && order[wm.capturedStart() - 1] == u'.') continue;
        if (order.mid(wm.capturedEnd()).trimmed().startsWith(u'(')) continue;
        ordered += order.mid(copied, wm.capturedStart() - copied) + qualifier + u'.' + wm.captured(0);
        copied = wm.capturedEnd();
    }
    ordered += order.mid(copied);
    return QStringLiteral("SELECT ") + unq + QStringLiteral(" FROM ") + source + where +
           QStringLiteral(" ORDER BY ") + ordered + limit;
}

// The order with every term's direction turned; empty when a term fixes where Nulls go.
QString reversedOrder(const QString& order) {
    static const QRegularExpression term(QStringLiteral(R"(^(.*?)(\s+(ASC|DESC))?$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!topLevel(order, {QStringLiteral("NULLS")}).isEmpty()) return {};
    QStringList terms;
    qsizetype from = 0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QChar c = order[i];
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'(') {
            const qsizetype k = skipGroup(order, i);
            if (k < 0) return {};
            i = k - 1;
        } else if (c == u',') {
            terms << order.mid(from, i - from);
            from = i + 1;
        }
    }
    terms << order.mid(from);
    for (QString& t : terms) {
        const auto m = term.match(normalized(t));
        const bool desc = m.captured(3).compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
        t = m.captured(1) + (desc ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    return terms.join(QStringLiteral(", "));
}

// ---- LIKE against the text of an amount ----

using tsql::Token;
using tsql::TokenType;

// The text vq_convert writes for a number of a money or decimal type with no style is the
// fixed-point number ("-1234.50"), or "inf"/"-inf" for an infinite one: these are the only
// characters a pattern's literal can meet in it.
bool canBeInNumberText(char32_t c) {
    static const std::vector<std::pair<std::uint64_t, char32_t>> alphabet = [] {
        std::vector<std::pair<std::uint64_t, char32_t>> keys;
        for (const char a : std::string_view("0123456789.-infINF"))
            keys.emplace_back(dialect::KeyOf(dialect::WeightOf(char32_t(a))), char32_t(a));
        return keys;
    }();
    const std::uint64_t key = dialect::KeyOf(dialect::WeightOf(c));
    // As LIKE compares two characters: a character the order skips matches only itself.
    return std::any_of(alphabet.begin(), alphabet.end(),
                       [&](const auto& a) { return a.first == key && (key != 0 || a.second == c); });
}

// The pattern, read as LIKE reads it, holds a character to match that no number's text has: a
// literal, an escaped character or a one-character class. Wildcards and other classes prove
// nothing.
bool patternNeedsOtherText(const QString& pattern, char32_t escape) {
    const QList<uint> cps = pattern.toUcs4();
    const qsizetype n = cps.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        if (escape && c == escape && i + 1 < n) {
            if (!canBeInNumberText(cps[++i])) return true;
            continue;
        }
        if (c == '%' || c == '_') continue;
        if (c == '[') {
            qsizetype j = i + 1;
            const bool negate = j < n && cps[j] == '^';
            if (negate) ++j;
            qsizetype close = j;
            while (close < n && cps[close] != ']') ++close;
            if (close < n && close > j) {
                if (!negate && close == j + 1 && !canBeInNumberText(cps[j])) return true;
                i = close;
                continue;
            }
        }
        if (!canBeInNumberText(c)) return true;
    }
    return false;
}

// vq_convert's target is a text wide enough for any number (no error of length) and not padded.
bool wideText(const QString& type) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*n?(?:var)?char\s*\(\s*(max|\d+)\s*\)\s*$|^\s*n?text\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(type);
    if (!m.hasMatch()) return false;
    const QString length = m.captured(1);
    if (length.isEmpty()) return true;                                                      // text, ntext
    if (!type.trimmed().contains(QLatin1String("var"), Qt::CaseInsensitive)) return false;  // padded
    return length.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0 || length.toLongLong() >= 400;
}

bool fixedPointSource(const QString& type) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(money|smallmoney|(decimal|numeric)\s*(\(.*\))?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(type).hasMatch();
}

// The test that the value from tokens a..b (inclusive) is a stored number: "(x) < ''" (a number
// sorts before any text; Null gives Null, a text or blob false). For CASE ... END whose every result,
// ELSE included, is a number or one name, the names are tested instead: the value is then a number
// without the CASE's own conditions being evaluated.
QString numberTest(const QString& sql, const std::vector<Token>& t, size_t a, size_t b) {
    const QString whole =
        QStringLiteral("(") + sql.mid(t[a].begin, t[b].end - t[a].begin) + QStringLiteral(") < ''");
    if (b <= a || !t[a].is("CASE") || !t[b].is("END")) return whole;
    QStringList names;
    bool otherwise = false;
    int depth = 0;
    for (size_t k = a + 1; k < b; ++k) {
        if (t[k].type == TokenType::LParen || t[k].is("CASE")) ++depth;
        if (t[k].type == TokenType::RParen || t[k].is("END")) --depth;
        if (depth != 0 || !(t[k].is("THEN") || t[k].is("ELSE"))) continue;
        otherwise = otherwise || t[k].is("ELSE");
        // The result: up to the next WHEN, ELSE or the END.
        size_t e = k + 1;
        while (e < b && !t[e].is("WHEN") && !t[e].is("ELSE")) ++e;
        const size_t n = e - k - 1;
        const Token& r = t[k + 1];
        if (n == 1 && r.type == TokenType::Number) continue;
        if (n == 2 && r.isOp("-") && t[k + 2].type == TokenType::Number) continue;
        const bool name =
            (n == 1 && (r.type == TokenType::Name || (r.isWord() && !r.reserved))) ||
            (n == 3 && t[k + 2].type == TokenType::Dot && (r.isWord() || r.type == TokenType::Name) &&
             (t[k + 3].isWord() || t[k + 3].type == TokenType::Name));
        if (!name) return whole;
        const QString text =
            QStringLiteral("(") + sql.mid(r.begin, t[e - 1].end - r.begin) + QStringLiteral(") < ''");
        if (!names.contains(text)) names << text;
        k = e - 1;
    }
    if (!otherwise || depth != 0) return whole;
    return names.isEmpty() ? QStringLiteral("1") : names.join(QStringLiteral(" AND "));
}

// Index of the parenthesis closing the one at `open`; npos when none.
size_t closingParen(const std::vector<Token>& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].type == TokenType::LParen) ++depth;
        if (t[i].type == TokenType::RParen && --depth == 0) return i;
    }
    return std::string::npos;
}

// The token before `at` begins an operand that LIKE ends: nothing binding as tightly as LIKE
// (a comparison, IS, BETWEEN's bounds) takes the LIKE's value apart.
bool likeStandsAlone(const std::vector<Token>& t, size_t at, size_t after) {
    if (after < t.size()) {
        const Token& n = t[after];
        const bool closes =
            n.type == TokenType::RParen || n.type == TokenType::Comma || n.type == TokenType::Semicolon;
        bool word = false;
        for (const char* w : {"AND", "OR", "THEN", "ELSE", "END", "WHEN", "ORDER", "GROUP", "LIMIT", "HAVING",
                              "UNION", "EXCEPT", "INTERSECT"})
            word = word || n.is(w);
        if (!closes && !word) return false;
    }
    if (at == 0) return true;
    size_t p = at - 1;
    if (t[p].is("NOT")) {
        if (p == 0) return true;
        if (t[p - 1].is("IS")) return false;
        --p;
    }
    const Token& b = t[p];
    if (b.type == TokenType::LParen || b.type == TokenType::Comma) return true;
    for (const char* w : {"WHERE", "OR", "WHEN", "ON", "HAVING", "SELECT", "THEN", "ELSE", "NOT"})
        if (b.is(w)) return true;
    if (!b.is("AND")) return false;
    // An AND may close BETWEEN's bounds: look back at the same depth for the operator it belongs to.
    int depth = 0;
    for (size_t k = p; k-- > 0;) {
        if (t[k].type == TokenType::RParen) ++depth;
        if (t[k].type == TokenType::LParen && depth-- == 0) return true;
        if (depth != 0) continue;
        if (t[k].is("BETWEEN")) return false;
        for (const char* w : {"AND", "OR", "WHERE", "WHEN", "ON", "HAVING", "THEN", "ELSE", "CASE"})
            if (t[k].is(w)) return true;
    }
    return true;
}

long long pragmaValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return -1;
    Statement st(raw);
    return sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : -1;
}

}  // namespace

namespace {

// A condition as a key of the cache: blanks collapsed, no parentheses around the whole, and terms
// joined by AND in one order (the grid puts a search filter first in one statement and last in the
// other).
QString canonicalCondition(const QString& condition) {
    QString n = normalized(condition);
    while (n.startsWith(u'(') && skipGroup(n, 0) == n.size()) n = normalized(n.mid(1, n.size() - 2));
    if (!topLevel(n, {QStringLiteral("OR")}).isEmpty() || !topLevel(n, {QStringLiteral("BETWEEN")}).isEmpty())
        return n;
    return sortedTerms(n).join(QStringLiteral(" AND "));
}

QString cacheKey(const QString& source, const QString& condition) {
    return normalized(source) + QLatin1Char('\n') + canonicalCondition(condition);
}

// The condition answers the same while the data is the same: every function it calls is
// deterministic, and none reads the clock ('now' of the date functions, getdate).
bool steady(sqlite3* db, const QString& condition) {
    std::vector<tsql::Token> t;
    try {
        t = tsql::Lex(condition);
    } catch (const TranslateError&) {
        return false;
    }
    QStringList names;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (!t[i].isWord() || t[i + 1].type != tsql::TokenType::LParen) continue;
        const QString name = t[i].text.toLower();
        static const QStringList keywords = {"and",  "or",     "not",  "in",   "exists",  "where", "select",
                                             "from", "on",     "when", "then", "else",    "case",  "as",
                                             "cast", "values", "like", "is",   "between", "escape"};
        static const QStringList clock = {"date",     "time",      "datetime", "julianday",
                                          "strftime", "unixepoch", "timediff"};
        if (keywords.contains(name)) continue;
        if (clock.contains(name)) return false;
        names << name;
    }
    if (names.isEmpty()) return true;
    QStringList quoted;
    for (const QString& n : names) quoted << u'\'' + QString(n).replace(u'\'', QStringLiteral("''")) + u'\'';
    const QByteArray sql =
        (QStringLiteral("SELECT COUNT(*) FROM pragma_function_list WHERE lower(name) IN (%1) AND "
                        "(flags & %2) = 0")
             .arg(quoted.join(u','))
             .arg(SQLITE_DETERMINISTIC))
            .toUtf8();
    return pragmaValue(db, sql.constData()) == 0;
}

// The column that is T's integer primary key ("" when T has none).
QString integerKey(sqlite3* db, const QString& table) {
    const QString quoted = QStringLiteral("'") + bare(table).replace(u'\'', QStringLiteral("''")) + u'\'';
    const QByteArray sql =
        (QStringLiteral("SELECT name, type, pk FROM pragma_table_info(%1) WHERE pk > 0").arg(quoted))
            .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) return {};
    Statement st(raw);
    QString key;
    int columns = 0;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        ++columns;
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
        if (sqlite3_column_int(raw, 2) == 1 &&
            type.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0)
            key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    }
    return columns == 1 ? key : QString();
}

// Keys met while counting, given to the counting statement as a bound pointer. Past kKeysKept keys
// only the count goes on.
struct KeyCollector {
    std::vector<long long> keys;
    long long rows = 0;
    bool complete = true;
};
constexpr const char* kCollector = "vq_page_keys";
constexpr size_t kKeysKept = 1000000;

void collectKey(sqlite3_context*, int, sqlite3_value** argv) {
    auto* c = static_cast<KeyCollector*>(sqlite3_value_pointer(argv[1], kCollector));
    if (!c) return;
    ++c->rows;
    if (!c->complete) return;
    if (c->keys.size() >= kKeysKept || sqlite3_value_type(argv[0]) != SQLITE_INTEGER) {
        c->complete = false;
        c->keys = {};
        return;
    }
    c->keys.push_back(sqlite3_value_int64(argv[0]));
}

void collectEnd(sqlite3_context*) {}

// Counting reads the rows themselves: no index holds all the condition needs.
bool readsRows(sqlite3* db, const QString& source, const QString& condition) {
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM ") + source +
                            QStringLiteral(" WHERE ") + condition)
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) return false;
    Statement st(raw);
    bool rows = false;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const char* detail = reinterpret_cast<const char*>(sqlite3_column_text(raw, 3));
        if (std::strstr(detail, "COVERING INDEX")) return false;
        if (std::strncmp(detail, "SCAN", 4) == 0 || std::strncmp(detail, "SEARCH", 6) == 0) rows = true;
    }
    return rows;
}

// Counts `source WHERE condition`, keeping the keys of `key` (ascending) in `collector`; false
// when the statement could not run.
bool countKeeping(sqlite3* db, const QString& source, const QString& condition, const QString& key,
                  KeyCollector& collector) {
    const QByteArray sql = (QStringLiteral("SELECT vq_page_keys(") + key + QStringLiteral(", ?1) FROM ") +
                            source + QStringLiteral(" WHERE ") + condition)
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
        // Not known to this handle yet: registered once, where no statement of it runs.
        if (sqlite3_create_function_v2(db, kCollector, 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                                       collectKey, collectEnd, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
            return false;
    }
    Statement st(raw);
    sqlite3_bind_pointer(raw, 1, &collector, kCollector, nullptr);
    if (sqlite3_step(raw) != SQLITE_ROW) return false;
    if (collector.complete && !std::is_sorted(collector.keys.begin(), collector.keys.end()))
        std::sort(collector.keys.begin(), collector.keys.end());
    return true;
}

}  // namespace

KeyPagingCache::Version KeyPagingCache::version(sqlite3* db) const {
    return {pragmaValue(db, "PRAGMA data_version"), sqlite3_total_changes64(db),
            pragmaValue(db, "PRAGMA schema_version")};
}

const KeyPagingCache::Entry* KeyPagingCache::valid(sqlite3* db, const QString& key) const {
    const auto it = counts_.constFind(key);
    if (it == counts_.constEnd()) return nullptr;
    const Version v = version(db);
    if (it->dataVersion != v.data || it->changes != v.changes || it->schema != v.schema) return nullptr;
    return &*it;
}

long long KeyPagingCache::Count(sqlite3* db, const QString& table, const QString& condition) {
    const QString key = cacheKey(table, condition);
    if (const Entry* e = valid(db, key)) return e->rows;
    const Version v = version(db);
    const QByteArray sql = (QStringLiteral("SELECT COUNT(*) FROM ") + table +
                            (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition))
                               .toUtf8();
    const long long rows = pragmaValue(db, sql.constData());
    if (rows >= 0 && steady(db, condition))
        counts_.insert(key, Entry{rows, v.data, v.changes, v.schema, {}, {}});
    return rows;
}

std::optional<long long> KeyPagingCache::KeyAt(sqlite3* db, const QString& source, const QString& condition,
                                               const QString& key, const QString& order, long long offset) {
    const QString id = cacheKey(source, condition) + QLatin1Char('\n') + normalized(key) + QLatin1Char('\n') +
                       normalized(order) + QLatin1Char('\n') + QString::number(offset);
    const Version v = version(db);
    if (const KeyEntry* it = keysAt_.find(id); it && it->version.data == v.data &&
                                               it->version.changes == v.changes &&
                                               it->version.schema == v.schema)
        return it->key;
    // As the page's subquery it would be: so planned, SQLite walks the order's index and stops, where
    // on its own it may sort every row the condition's index gives.
    const QByteArray sql =
        (QStringLiteral("SELECT (SELECT ") + key + QStringLiteral(" FROM ") + source +
         (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
         QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT 1 OFFSET %1)").arg(offset))
            .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        return std::nullopt;
    Statement st(raw);
    if (sqlite3_step(raw) != SQLITE_ROW || sqlite3_column_type(raw, 0) != SQLITE_INTEGER) return std::nullopt;
    const long long found = sqlite3_column_int64(raw, 0);
    if (steady(db, condition)) {
        keysAt_.insert(id, KeyEntry{found, v});
    }
    return found;
}

std::optional<long long> KeyPagingCache::CountStatement(sqlite3* db, const QString& statement) {
    // SELECT list FROM T [[AS] alias] WHERE c [ORDER BY o], the list reading each row on its own.
    const auto froms = topLevel(statement, {QStringLiteral("FROM")});
    const auto wheres = topLevel(statement, {QStringLiteral("WHERE")});
    if (froms.size() != 1 || wheres.size() != 1 || wheres[0].first < froms[0].second) return std::nullopt;
    static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression perRow(
        QStringLiteral(R"(\b(DISTINCT|SELECT|OVER|COUNT|SUM|MIN|MAX|AVG|TOTAL|GROUP_CONCAT|STRING_AGG)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto sm = select.match(statement);
    if (!sm.hasMatch() ||
        perRow.match(statement.mid(sm.capturedEnd(), froms[0].first - sm.capturedEnd())).hasMatch())
        return std::nullopt;
    static const QRegularExpression table(
        QStringLiteral(R"(^\s*(\[[^\]]+\]|\w+)(?:\s+(?:AS\s+)?(\[[^\]]+\]|\w+))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto tm = table.match(statement.mid(froms[0].second, wheres[0].first - froms[0].second));
    if (!tm.hasMatch()) return std::nullopt;
    QString condition = statement.mid(wheres[0].second);
    for (const char* word : {"GROUP", "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW", "JOIN"})
        if (!topLevel(condition, {QLatin1String(word)}).isEmpty()) return std::nullopt;
    const auto orders = topLevel(condition, {QStringLiteral("ORDER"), QStringLiteral("BY")});
    if (orders.size() > 1) return std::nullopt;
    if (!orders.isEmpty()) condition = condition.left(orders[0].first);
    condition = normalized(condition);
    if (condition.isEmpty() || !steady(db, condition)) return std::nullopt;
    const QString alias = tm.captured(2);
    const QString source = alias.isEmpty() ? tm.captured(1) : tm.captured(1) + u' ' + alias;
    // Counted afresh each time the list is loaded; the pages that follow read what it kept.
    const QString key = cacheKey(source, condition);
    const Version v = version(db);
    Entry entry{0, v.data, v.changes, v.schema, {}, {}};
    const QString column = integerKey(db, tm.captured(1));
    KeyCollector collector;
    if (!column.isEmpty() && readsRows(db, source, condition) &&
        countKeeping(db, source, condition,
                     (alias.isEmpty() ? tm.captured(1) : alias) + QStringLiteral(".[") + column + u']',
                     collector)) {
        entry.rows = collector.rows;
        if (collector.complete) {
            // One list's keys at a time: the list the user pages through.
            for (Entry& other : counts_) {
                other.keys = {};
                other.keyColumn.clear();
            }
            entry.keyColumn = column;
            entry.keys = std::move(collector.keys);
        }
    } else {
        const QByteArray sql =
            (QStringLiteral("SELECT COUNT(*) FROM ") + source + QStringLiteral(" WHERE ") + condition)
                .toUtf8();
        entry.rows = pragmaValue(db, sql.constData());
        if (entry.rows < 0) return std::nullopt;
    }
    const long long rows = entry.rows;
    counts_.insert(key, std::move(entry));
    return rows;
}

const std::vector<long long>* KeyPagingCache::Keys(sqlite3* db, const QString& source,
                                                   const QString& condition, const QString& key) {
    const Entry* e = valid(db, cacheKey(source, condition));
    if (!e || e->keyColumn.isEmpty() || e->keyColumn.compare(bare(key), Qt::CaseInsensitive) != 0)
        return nullptr;
    return &e->keys;
}

QString WithoutImpossibleNumberLikes(const QString& sql) {
    if (!sql.contains(QLatin1String("vq_convert"), Qt::CaseInsensitive) ||
        !sql.contains(QLatin1String("LIKE"), Qt::CaseInsensitive))
        return sql;
    std::vector<Token> t;
    try {
        t = tsql::Lex(sql);
    } catch (const TranslateError&) {
        return sql;
    }
    QString out;
    qsizetype copied = 0;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (!t[i].is("VQ_CONVERT") || t[i + 1].type != TokenType::LParen) continue;
        // vq_convert('text type', x, NULL, 'money or decimal type') [NOT] LIKE 'pattern' [ESCAPE e]
        const size_t close = closingParen(t, i + 1);
        if (close == std::string::npos) break;
        std::vector<size_t> commas;
        int depth = 0;
        for (size_t k = i + 2; k < close; ++k) {
            if (t[k].type == TokenType::LParen) ++depth;
            if (t[k].type == TokenType::RParen) --depth;
            if (depth == 0 && t[k].type == TokenType::Comma) commas.push_back(k);
        }
        if (commas.size() != 3 || commas[0] != i + 3 || commas[2] != commas[1] + 2 || close != commas[2] + 2)
            continue;
        const Token& target = t[i + 2];
        const Token& style = t[commas[1] + 1];
        const Token& source = t[commas[2] + 1];
        if (target.type != TokenType::String || !wideText(target.text) || !style.is("NULL") ||
            source.type != TokenType::String || !fixedPointSource(source.text) || commas[1] == commas[0] + 1)
            continue;
        size_t k = close + 1;
        const bool negated = k < t.size() && t[k].is("NOT");
        if (negated) ++k;
        if (k + 1 >= t.size() || !t[k].is("LIKE") || t[k + 1].type != TokenType::String || t[k + 1].national)
            continue;
        const QString pattern = t[k + 1].text;
        k += 2;
        char32_t escape = 0;
        if (k < t.size() && t[k].is("ESCAPE")) {
            if (k + 1 >= t.size()) continue;
            const Token& e = t[k + 1];
            if (e.type == TokenType::Number) {
                bool whole = false;
                const qlonglong mark = e.text.toLongLong(&whole);
                if (!whole || mark < 0) continue;
                escape = char32_t(mark & 0xFFFFFFFF);
            } else if (e.type == TokenType::String && e.text.toUcs4().size() == 1) {
                escape = char32_t(e.text.toUcs4().front());
            } else {
                continue;  // an escape that may fail stays where it can fail
            }
            k += 2;
        }
        if (!likeStandsAlone(t, i, k) || !patternNeedsOtherText(pattern, escape)) continue;
        // A stored number never matches; any other value (a text, Null) is compared as before.
        const qsizetype from = t[i].begin, to = t[k - 1].end;
        out += sql.mid(copied, from - copied);
        // The test costs no function call; where it does not hold, the comparison as written decides.
        out += QStringLiteral("CASE WHEN ") + numberTest(sql, t, commas[0] + 1, commas[1] - 1) +
               QStringLiteral(" THEN ") + (negated ? u'1' : u'0') + QStringLiteral(" ELSE ") +
               sql.mid(from, to - from) + QStringLiteral(" END");
        copied = to;
        i = k - 1;
    }
    if (copied == 0) return sql;
    return out + sql.mid(copied);
}

QString RewriteKeyExclusionPaging(sqlite3* db, const QString& statement, KeyPagingCache* cache) {
    const QString sql = WithoutImpossibleNumberLikes(statement);
    if (!sql.contains(QLatin1String("NOT IN"), Qt::CaseInsensitive)) return sql;
    // The table may have an alias, which the statement's condition and order then name.
    static const QRegularExpression head(
        QStringLiteral(
            R"(\(\s*SELECT\s+\*\s+FROM\s+(\[[^\]]+\]|\w+)(?:\s+(?:AS\s+)?(?!WHERE\b)(\[[^\]]+\]|\w+))?)"
            R"(\s+WHERE\s+(\[[^\]]+\]|\w+)\s+NOT\s+IN\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inner(
        QStringLiteral(R"(^\s*SELECT\s+(\[[^\]]+\]|\w+)\s+FROM\s+(\[[^\]]+\]|\w+))"
                       R"((?:\s+(?:AS\s+)?(?!WHERE\b|ORDER\b)(\[[^\]]+\]|\w+))?(\s+WHERE\s|\s+ORDER\s))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression andWord(QStringLiteral(R"(^\s*AND\s)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    qsizetype from = 0;
    for (auto m = head.match(out, from); m.hasMatch(); m = head.match(out, from)) {
        from = m.capturedStart() + 1;
        const QString table = m.captured(1), alias = m.captured(2), key = m.captured(3);
        const QString source = alias.isEmpty() ? table : table + u' ' + alias;
        const qsizetype derivedEnd = skipGroup(out, m.capturedStart());
        const qsizetype listOpen = m.capturedEnd() - 1;
        const qsizetype listEnd = skipGroup(out, listOpen);
        if (derivedEnd < 0 || listEnd < 0 || listEnd >= derivedEnd) continue;
        // The key subquery: SELECT K FROM T [WHERE c] ORDER BY o LIMIT m.
        const QString sub = out.mid(listOpen + 1, listEnd - listOpen - 2);
        const auto im = inner.match(sub);
        if (!im.hasMatch() || bare(im.captured(1)).compare(bare(key), Qt::CaseInsensitive) != 0 ||
            bare(im.captured(2)).compare(bare(table), Qt::CaseInsensitive) != 0 ||
            bare(im.captured(3)).compare(bare(alias), Qt::CaseInsensitive) != 0)
            continue;
        const bool subWhere =
            im.captured(4).trimmed().compare(QStringLiteral("WHERE"), Qt::CaseInsensitive) == 0;
        const auto subTail = splitTail(subWhere ? sub.mid(im.capturedEnd()) : sub.mid(im.capturedStart(4)));
        // The page: [AND c] ORDER BY o LIMIT n, after the key list.
        QString rest = out.mid(listEnd, derivedEnd - 1 - listEnd);
        const auto am = andWord.match(rest);
        const bool restWhere = am.hasMatch();
        if (restWhere) rest = rest.mid(am.capturedEnd());
        const auto pageTail = splitTail(rest);
        if (!subTail || !pageTail) continue;
        if (subWhere != restWhere || (subWhere && !sameCondition(subTail->condition, pageTail->condition)))
            continue;
        if (!restWhere && !normalized(pageTail->condition).isEmpty()) continue;
        // K NOT IN (...) AND a OR b keeps the rows of b whatever their key: no page of c.
        if (!topLevel(pageTail->condition, {QStringLiteral("OR")}).isEmpty()) continue;
        if (normalized(subTail->order) != normalized(pageTail->order) ||
            !orderNamesKey(unqualified(pageTail->order, alias), key))
            continue;
        if (!uniqueKey(db, table, key)) continue;
        // Read by keys, the page's keys are chosen first from what the condition's index holds and
        // only the page's own rows are read whole; the page's LIMIT (the keys are no more) keeps the
        // derived table whole: merged into the outer query, the condition's index would be walked a
        // second time.
        const QString order = normalized(pageTail->order);
        const QString condition = restWhere ? normalized(pageTail->condition) : QString();
        const QString where = restWhere ? QStringLiteral(" WHERE ") + condition : QString();
        const QString limit =
            QStringLiteral(" LIMIT ") + pageTail->limit + QStringLiteral(" OFFSET ") + subTail->limit;
        // A page nearer the end than the start is the same rows counted from the end in the
        // reverse order: its keys are read that way, and its rows in the page's order.
        // The page is "(SELECT * FROM source pageWhere ORDER BY order pageLimit)".
        QString pageWhere, pageLimit;
        const long long n = pageTail->limit.toLongLong(), skip = subTail->limit.toLongLong();
        // The list's count kept its keys: in the key's order the page is its own keys, and the
        // condition is not evaluated again.
        static const QRegularExpression byKey(QStringLiteral(R"(^(\[[^\]]+\]|\w+)(?:\s+(ASC|DESC))?$)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto km = byKey.match(normalized(unqualified(order, alias)));
        if (cache && restWhere && km.hasMatch() &&
            bare(km.captured(1)).compare(bare(key), Qt::CaseInsensitive) == 0)
            if (const std::vector<long long>* keys = cache->Keys(db, source, condition, key)) {
                const bool descending =
                    km.captured(2).compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
                const long long total = static_cast<long long>(keys->size());
                QString list;
                for (long long i = skip; i < std::min(total, skip + n); ++i) {
                    if (i > skip) list += QStringLiteral(", ");
                    list += QString::number((*keys)[size_t(descending ? total - 1 - i : i)]);
                }
                pageWhere = QStringLiteral(" WHERE ") + key + QStringLiteral(" IN (") + list + u')';
                pageLimit = QStringLiteral(" LIMIT ") + pageTail->limit;
            }
        if (cache && pageWhere.isEmpty() && n > 0 && skip >= 8 * n) {
            const QString reverse = reversedOrder(order);
            const long long total = reverse.isEmpty() ? -1 : cache->Count(db, source, condition);
            if (total > skip && total - skip < skip) {
                const long long rows = std::min(n, total - skip);
                const bool ascendingKey =
                    km.hasMatch() && bare(km.captured(1)).compare(bare(key), Qt::CaseInsensitive) == 0 &&
                    km.captured(2).compare(QStringLiteral("DESC"), Qt::CaseInsensitive) != 0;
                if (ascendingKey &&
                    bare(integerKey(db, table)).compare(bare(key), Qt::CaseInsensitive) == 0) {
                    // In the table's own order the page is every row from its first key on: that key
                    // is found counting from the end (once while the data is the same: the page
                    // read again is read by its key), and the rows read on from it without a list.
                    const auto first = cache->KeyAt(db, source, condition, key, reverse, total - skip - 1);
                    pageWhere = QStringLiteral(" WHERE ") +
                                (restWhere ? u'(' + condition + QStringLiteral(") AND ") : QString()) + key +
                                (first ? QStringLiteral(" >= ") + QString::number(*first)
                                       : QStringLiteral(" >= (SELECT ") + key + QStringLiteral(" FROM ") +
                                             source + where + QStringLiteral(" ORDER BY ") + reverse +
                                             QStringLiteral(" LIMIT 1 OFFSET %1)").arg(total - skip - 1));
                } else
                    pageWhere = QStringLiteral(" WHERE ") + key + QStringLiteral(" IN (SELECT ") + key +
                                QStringLiteral(" FROM ") + source + where + QStringLiteral(" ORDER BY ") +
                                reverse +
                                QStringLiteral(" LIMIT %1 OFFSET %2)").arg(rows).arg(total - skip - rows);
                pageLimit = QStringLiteral(" LIMIT ") + pageTail->limit;
            }
        }
        // Where an index already gives the order, the rows are read in it and the LIMIT stops the
        // read, unless the rows to skip can be skipped in an index of the keys alone; otherwise only
        // the keys are sorted, and the page's own rows read by key.
        const auto rowsInOrder = [&] {
            if (!planOf(db, QStringLiteral("*"), source, condition, order, limit).ordered) return false;
            if (skip == 0) return true;
            const Plan keys = planOf(db, key, source, condition, order, limit);
            return !(keys.ordered && keys.covering);
        };
        if (pageWhere.isEmpty()) {
            if (rowsInOrder()) {
                pageWhere = where;
                pageLimit = limit;
            } else {
                pageWhere = QStringLiteral(" WHERE ") + key + QStringLiteral(" IN (SELECT ") + key +
                            QStringLiteral(" FROM ") + source + where + QStringLiteral(" ORDER BY ") + order +
                            limit + u')';
                pageLimit = QStringLiteral(" LIMIT ") + pageTail->limit;
            }
        }
        const QString page = QStringLiteral("(SELECT * FROM ") + source + pageWhere +
                             QStringLiteral(" ORDER BY ") + order + pageLimit + u')';
        // The outer query over the page: the whole statement when the page is its only source.
        static const QRegularExpression fromBefore(QStringLiteral(R"(\bFROM\s*$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
        const bool outerFrom = fromBefore.match(out.left(m.capturedStart())).hasMatch();
        const QString tail = out.mid(derivedEnd);
        const QString outer = outerFrom ? outerWithoutRepeats(tail, condition, order) : tail;
        if (outerFrom)
            if (const auto plain = readDirectly(out.left(m.capturedStart()), outer, source, pageWhere, order,
                                                pageLimit, alias.isEmpty() ? table : alias))
                return *plain;
        out = out.left(m.capturedStart()) + page + outer;
        from = m.capturedStart() + page.size();
    }
    return out;
}

}  // namespace vb::sqlite
