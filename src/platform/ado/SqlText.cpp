/*
 * Searches, cuts and splits SQL text while leaving literals, quoted names and comments alone. Scan
 * walks the statement once and reports its stretches; Depths turns the code stretches into one
 * number per character, and the search functions test candidate matches against that table. The
 * table is indexed by positions in the text it was built from, so it must not be used with an
 * edited string.
 */
#include "SqlText.h"

#include <vector>

namespace vb::ado::sqltext {

namespace {

// Per character: -1 inside a literal, a quoted name or a comment, else the parenthesis depth.
std::vector<int> Depths(const QString& sql) {
    // Starting at -1 means the stretches that are not code need no writing. For f(a) the entries
    // become 0, 0, 1, 0.
    std::vector<int> d(size_t(sql.size()), -1);
    int depth = 0;
    Scan(sql, [&](Piece kind, int begin, int end) {
        if (kind != Piece::Code) return;
        for (int i = begin; i < end; ++i) {
            const QChar c = sql.at(i);
            // A parenthesis belongs to the level outside it.
            if (c == QLatin1Char(')') && depth > 0) --depth;
            d[size_t(i)] = depth;
            if (c == QLatin1Char('(')) ++depth;
        }
    });
    return d;
}

// One character outside code rejects the whole match, so a text that begins in code and runs into
// a literal is not found. Callers pass positions from indexOf, which keeps at + length inside the
// table.
bool InCode(const std::vector<int>& d, int at, int length, bool topLevel) {
    for (int k = at; k < at + length; ++k) {
        const int v = d[size_t(k)];
        if (v < 0 || (topLevel && v > 0)) return false;
    }
    return true;
}

// An empty `what` would match everywhere and keep Replace from advancing, so it counts as absent.
// A rejected candidate moves the search on by one character, so overlapping matches are tried too.
int Find(const QString& sql, const std::vector<int>& d, const QString& what, int from, bool topLevel) {
    if (what.isEmpty()) return -1;
    for (int i = sql.indexOf(what, qMax(0, from), Qt::CaseInsensitive); i >= 0;
         i = sql.indexOf(what, i + 1, Qt::CaseInsensitive))
        if (InCode(d, i, int(what.size()), topLevel)) return i;
    return -1;
}

bool NameCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
           c == QLatin1Char('$');
}

}  // namespace

void Scan(const QString& sql, const std::function<void(Piece, int, int)>& piece) {
    const int n = int(sql.size());
    int code = 0;  // where the code before the next quoted stretch began
    const auto quoted = [&](Piece kind, int begin, int end) {
        if (begin > code) piece(Piece::Code, code, begin);
        piece(kind, begin, end);
        code = end;
    };
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            int j = i + 1;
            for (; j < n; ++j) {
                if (sql.at(j) != close) continue;
                // A doubled closing character stands for itself inside the quotes.
                if (j + 1 < n && sql.at(j + 1) == close) {
                    // In 'it''s' the pair after "it" is stepped over and the literal ends at the
                    // last quote.
                    ++j;
                    continue;
                }
                ++j;
                break;
            }
            quoted(c == u'\'' ? Piece::Literal : Piece::Name, i, j);
            i = j;
        } else if (c == u'-' && next == u'-') {
            int j = i + 2;
            while (j < n && sql.at(j) != u'\n' && sql.at(j) != u'\r') ++j;
            quoted(Piece::Comment, i, j);
            i = j;
        } else if (c == u'/' && next == u'*') {
            int depth = 0;
            int j = i;
            do {
                if (j + 1 < n && sql.at(j) == u'/' && sql.at(j + 1) == u'*') {
                    ++depth;
                    j += 2;
                } else if (j + 1 < n && sql.at(j) == u'*' && sql.at(j + 1) == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            } while (depth > 0 && j < n);
            quoted(Piece::Comment, i, j);
            i = j;
        } else {
            ++i;
        }
    }
    if (n > code) piece(Piece::Code, code, n);
}

int IndexOfWord(const QString& sql, const QString& word, int from, bool topLevel) {
    const std::vector<int> d = Depths(sql);
    for (int i = Find(sql, d, word, from, topLevel); i >= 0; i = Find(sql, d, word, i + 1, topLevel)) {
        const int end = i + int(word.size());
        if ((i == 0 || !NameCharacter(sql.at(i - 1))) && (end >= sql.size() || !NameCharacter(sql.at(end))))
            return i;
    }
    return -1;
}

int IndexOf(const QString& sql, const QString& what, int from, bool topLevel) {
    return Find(sql, Depths(sql), what, from, topLevel);
}

QString Replace(const QString& sql, const QString& what, const QString& with) {
    const std::vector<int> d = Depths(sql);
    QString out;
    int copied = 0;
    // Positions refer to the untouched input and the search resumes behind the replaced text, so
    // `with` is not searched and the depths stay valid.
    for (int i = Find(sql, d, what, 0, false); i >= 0; i = Find(sql, d, what, copied, false)) {
        out += QStringView(sql).mid(copied, i - copied);
        out += with;
        copied = i + int(what.size());
    }
    out += QStringView(sql).mid(copied);
    return out;
}

QString RemoveFirst(const QString& sql, const QString& what) {
    const int i = IndexOf(sql, what);
    return i < 0 ? sql : sql.left(i) + sql.mid(i + what.size());
}

int MatchingParenthesis(const QString& sql, int open) {
    const std::vector<int> d = Depths(sql);
    if (open < 0 || open >= sql.size() || sql.at(open) != QLatin1Char('(') || d[size_t(open)] < 0) return -1;
    // In "(a(b)c)" the depths are 0, 1, 1, 2, 1, 1, 0: the inner ")" has 1 and is passed over, the
    // last has 0 like the opening one.
    for (int i = open + 1; i < sql.size(); ++i)
        if (sql.at(i) == QLatin1Char(')') && d[size_t(i)] == d[size_t(open)]) return i;
    return -1;
}

QStringList SplitTopLevel(const QString& sql, QChar separator) {
    const std::vector<int> d = Depths(sql);
    QStringList parts;
    int start = 0;
    for (int i = 0; i < sql.size(); ++i) {
        if (sql.at(i) == separator && d[size_t(i)] == 0) {
            parts << sql.mid(start, i - start);
            start = i + 1;
        }
    }
    // The last piece is added even when empty: "a," gives "a" and "", and an empty text gives one
    // empty piece.
    parts << sql.mid(start);
    return parts;
}

}  // namespace vb::ado::sqltext
