#include "LiteralTemplates.h"

#include "Dialect.h"
#include "TSqlLexer.h"

#include <iterator>
#include <string_view>

namespace vb::sqlite {

namespace {

constexpr qsizetype kLongestLiteral = 1000;
constexpr qsizetype kMostLiterals = 80;  // the stand-ins of a kind have room for as many

// Tries both orders because a text may be a date in only one of them: with 13 in front it can only
// be day first, with 13 in second place only month first.
bool dated(const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    const std::string_view s(utf8.constData(), size_t(utf8.size()));
    return dialect::ParseDateTime(s, dialect::DateOrder::Dmy).has_value() ||
           dialect::ParseDateTime(s, dialect::DateOrder::Mdy).has_value();
}

// A text literal's kind. 's': no conversion reads it as a number, a date or a bit; 'c' the same, of one
// character (an ESCAPE character is read). 'd', 'e', 'f': digits only, worth at most 255, at most
// 32767, more (nine digits at most): the integer types it fits when compared with or stored into a
// number. 0: kept in the shape.
char stringKind(const QString& v) {
    if (v.isEmpty() || v.size() > kLongestLiteral) return 0;
    bool digits = true, numeric = true;
    for (const QChar c : v) {
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        digits = digits && digit;
        numeric = numeric &&
                  (digit || u == u'+' || u == u'-' || u == u'.' || u == u'e' || u == u'E' || c.isSpace());
    }
    // Signs, points, exponents and blanks could make the text a number, so of such texts only a
    // plain run of 2 to 9 digits goes on; nine digits also fit an int. '12.5' and '7' give 0 here,
    // while '007' goes on and, unless it reads as a date, becomes 'd' with the value 7.
    if (numeric && (!digits || v.size() < 2 || v.size() > 9)) return 0;
    // A lone digit has already been turned away, so this takes ASCII letters only; a lone '%'
    // stays in the shape.
    if (v.size() == 1) return v[0].isLetter() && v[0].unicode() < 128 ? 'c' : 0;
    const QString t = v.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return 0;
    if (dated(v)) return 0;
    if (!digits) return 's';
    const int n = v.toInt();
    return n <= 255 ? 'd' : n <= 32767 ? 'e' : 'f';
}

// A number literal's kind: 'a' a whole number from 2 to 255, 'A' to 32767, 'B' above, nine digits
// at most. Below 1000 only as the right side of a comparison: elsewhere small numbers are ordinals,
// styles, lengths and counts, and stay in the shape, as 0 and 1 (bits) do everywhere.
char numberKind(const QString& digits, bool compared) {
    // The first-digit test drops 0 and anything with leading zeros, and the loop drops literals
    // with a point or an exponent, so what remains is a plain whole number that fits an int.
    if (digits.isEmpty() || digits.size() > 9 || digits[0] == u'0') return 0;
    for (const QChar c : digits)
        if (c.unicode() < u'0' || c.unicode() > u'9') return 0;
    const int n = digits.toInt();
    // After a comparison operator 500 becomes 'A'; anywhere else it gives 0 and stays in the key,
    // while 1000 is taken out in both places.
    if (n < 2 || (n < 1000 && !compared)) return 0;
    return n <= 255 ? 'a' : n <= 32767 ? 'A' : 'B';
}

// ShapeOfLiterals asks this of the token just before a number, so in `5 = x` the 5 does not count
// as compared.
bool comparison(const tsql::Token& t) {
    return t.isOp("=") || t.isOp("<>") || t.isOp("!=") || t.isOp("<") || t.isOp(">") || t.isOp("<=") ||
           t.isOp(">=");
}

// Character 1 followed by the kind. ShapeOfLiterals refuses texts that contain character 1, so a
// mark in a key cannot be confused with the statement's own text.
QString mark(char kind) {
    const QChar m[] = {QChar(1), QChar(kind)};
    return QString(m, 2);
}

QString quoted(const QString& v) {
    return u'\'' + v + u'\'';
}

// The `i`-th literal's stand-in: of its kind, another length than the value it stands for.
QString standIn(const LiteralShape::Literal& l, int i) {
    switch (l.kind) {
        case 's': {
            // Literal 0 gets 'vq0z', or 'vq0zz' when the real value also has four characters. The
            // different length exposes a result that depends on how long the value is.
            QString v = QStringLiteral("vq") + QString::number(i) + u'z';
            if (v.size() == l.length) v += u'z';
            return quoted(v);
        }
        case 'c': {
            // Another letter than the literal's, one for each literal.
            static constexpr char16_t kLetters[] = u"GHJKQVWXYZghjkqvwxyz";
            const qsizetype n = qsizetype(std::size(kLetters)) - 1;
            if (2 * i + 1 >= n) return QString();
            const qsizetype k = QChar(kLetters[2 * i]) == l.letter ? 2 * i + 1 : 2 * i;
            return quoted(QString(QChar(kLetters[k])));
        }
        case 'd':
            // The leading zero changes the length and not the value: a three-digit literal 0
            // becomes '0100', still worth 100 and so still of kind 'd'.
            return quoted((l.length == 3 ? QStringLiteral("0") : QString()) + QString::number(100 + i));
        case 'e':
            return quoted(QString::number(l.length == 5 ? 1000 + i : 10000 + i));
        case 'f':
            return quoted(QString::number(l.length == 9 ? 900000 + i : 900000000 + i));
        case 'a':
            // With at most 80 literals, 10 + i ends at 89 and keeps two digits, and 100 + i ends
            // at 179, within the 255 that kind 'a' allows.
            return QString::number(l.length == 3 ? 10 + i : 100 + i);
        case 'A':
            return QString::number(l.length == 5 ? 1000 + i : 20000 + i);
        default:
            return QString::number(l.length == 9 ? 900000 + i : 900000000 + i);
    }
}

// `text` with every literal of `shape` replaced by its stand-in; false when a stand-in is not of its
// literal's kind.
bool withStandIns(const QString& text, const LiteralShape& shape, QString* out, QStringList* standIns) {
    qsizetype pos = 0;
    for (std::size_t i = 0; i < shape.literals.size(); ++i) {
        const auto& l = shape.literals[i];
        const QString s = standIn(l, int(i));
        const char kind = s.startsWith(u'\'') ? stringKind(s.mid(1, s.size() - 2)) : numberKind(s, true);
        if (kind != l.kind) return false;
        *out += QStringView(text).mid(pos, l.begin - pos);
        *out += s;
        *standIns << s;
        pos = l.end;
    }
    *out += QStringView(text).mid(pos);
    return true;
}

// Cuts `out` around the stand-ins from `from` on, in order, as far as they are found: the pieces
// between them. Returns the index of the first stand-in not found.
qsizetype cut(const QString& out, const QStringList& standIns, qsizetype from, QStringList* pieces) {
    qsizetype pos = 0, k = from;
    for (; k < standIns.size(); ++k) {
        const qsizetype at = out.indexOf(standIns[k], pos);
        if (at < 0) break;
        *pieces << out.mid(pos, at - pos);
        pos = at + standIns[k].size();
    }
    *pieces << out.mid(pos);
    return k;
}

// `pieces` with the literals of `text` (from the `first`-th) between them.
QString fill(const QStringList& pieces, const QString& text, const LiteralShape& shape,
             std::size_t first = 0) {
    // There is one literal fewer than there are pieces. The literals are copied as written in
    // `text`, quotes included, so the size reserved is exact.
    qsizetype size = 0;
    for (const QString& p : pieces) size += p.size();
    for (std::size_t i = 0; i + 1 < std::size_t(pieces.size()); ++i)
        size += shape.literals[first + i].end - shape.literals[first + i].begin;
    QString out;
    out.reserve(size);
    out += pieces[0];
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const auto& l = shape.literals[first + std::size_t(i - 1)];
        out += QStringView(text).mid(l.begin, l.end - l.begin);
        out += pieces[i];
    }
    return out;
}

// Compares what a translation carries beside its sql. A difference here means a literal's value
// reached one of these fields, which filling in the sql could not reproduce; a translation with a
// body or an else body is refused outright.
bool sameExtras(const Translated& a, const Translated& b) {
    if (a.kind != b.kind || a.insert != b.insert || a.negate != b.negate || a.columnTypes != b.columnTypes ||
        a.table != b.table || a.column != b.column || a.procArgument != b.procArgument ||
        a.condition != b.condition || !a.body.empty() || !b.body.empty() || !a.elseBody.empty() ||
        !b.elseBody.empty() || a.deferred.size() != b.deferred.size())
        return false;
    for (std::size_t i = 0; i < a.deferred.size(); ++i) {
        const auto& x = a.deferred[i];
        const auto& y = b.deferred[i];
        if (x.column != y.column || x.target != y.target || x.style != y.style || x.source != y.source)
            return false;
    }
    return true;
}

}  // namespace

std::optional<LiteralShape> ShapeOfLiterals(const QString& text) {
    if (text.contains(QChar(1))) return std::nullopt;  // the marks could not be told from the text
    std::vector<tsql::Token> tokens;
    try {
        tokens = tsql::Lex(text);
    } catch (const TranslateError&) {
        return std::nullopt;
    }
    LiteralShape shape;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const tsql::Token& t = tokens[i];
        char kind = 0;
        qsizetype begin = t.begin;
        if (t.type == tsql::TokenType::String) {
            kind = stringKind(t.text);
            // Leaves the N in the key, so N'x' and 'x' have different shapes and the N is not lost
            // when the template is filled.
            if (t.national) ++begin;
        } else if (t.type == tsql::TokenType::Number) {
            kind = numberKind(t.text, i > 0 && comparison(tokens[i - 1]));
        }
        if (kind)
            shape.literals.push_back(
                {begin, t.end, t.text.size(), kind, t.text.isEmpty() ? QChar() : t.text[0]});
    }
    if (shape.literals.empty() || qsizetype(shape.literals.size()) > kMostLiterals) return std::nullopt;
    qsizetype pos = 0;
    // `A = 5 AND B = 'north'` gives the key `A = ` + mark a + ` AND B = ` + mark s; the same text
    // with 7 and 'south' gives the same key.
    for (const auto& l : shape.literals) {
        shape.key += QStringView(text).mid(pos, l.begin - pos);
        shape.key += mark(l.kind);
        pos = l.end;
    }
    shape.key += QStringView(text).mid(pos);
    return shape;
}

// Reads the first word within the first 16 characters, skipping anything before it that is not a
// letter, such as an opening parenthesis. A word cut off at that point does not match, and the
// statement is then translated afresh.
bool LiteralTemplates::Keeps(const Translated& t) {
    if (t.kind != Translated::Kind::Sql || t.insert != Translated::Insert::None) return false;
    const auto alpha = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const QString head = t.sql.left(16);
    qsizetype i = 0;
    while (i < head.size() && !alpha(head[i])) ++i;
    qsizetype j = i;
    while (j < head.size() && alpha(head[j])) ++j;
    return QStringView(head).mid(i, j - i).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
}

std::vector<ShapedStatement> LiteralTemplates::split(const QString& batch,
                                                     const std::optional<LiteralShape>& shape) {
    // Rebuilds the statements from the kept parts and this batch's literals. `k` runs on across
    // the parts, since the shape lists the literals in batch order, and each statement's literals
    // get new positions counted from its own start. A part without literals gets no shape.
    const auto filled = [&](const Split& s) {
        std::vector<ShapedStatement> out;
        std::size_t k = 0;
        for (const Part& part : s.parts) {
            ShapedStatement st;
            if (part.kinds.empty()) {
                st.text = part.pieces[0];
            } else {
                LiteralShape own;
                own.key = part.key;
                st.text = part.pieces[0];
                for (qsizetype i = 1; i < part.pieces.size(); ++i) {
                    const auto& l = shape->literals[k++];
                    LiteralShape::Literal at{st.text.size(), 0, l.length, l.kind, l.letter};
                    st.text += QStringView(batch).mid(l.begin, l.end - l.begin);
                    at.end = st.text.size();
                    own.literals.push_back(at);
                    st.text += part.pieces[i];
                }
                st.shape = std::move(own);
            }
            out.push_back(std::move(st));
        }
        return out;
    };
    // The batch's shape holds positions in the batch text, so it is passed on only when the sole
    // statement is that very text.
    const auto plain = [&](const QStringList& texts) {
        std::vector<ShapedStatement> out;
        for (const QString& t : texts)
            out.push_back({t, texts.size() == 1 && t == batch ? shape : std::nullopt});
        return out;
    };
    if (!shape) return plain(SplitBatch(batch));
    // A shape that failed its proof is found here too and goes straight to SplitBatch without a
    // second test.
    if (const Split* kept = splits_.find(shape->key))
        return kept->proven ? filled(*kept) : plain(SplitBatch(batch));

    const QStringList texts = SplitBatch(batch);
    Split s;
    QString other;
    QStringList standIns;
    if (withStandIns(batch, *shape, &other, &standIns)) {
        const QStringList otherTexts = SplitBatch(other);
        bool once = otherTexts.size() == texts.size();
        for (qsizetype k = 0; once && k < standIns.size(); ++k) {
            qsizetype n = 0;
            for (const QString& t : otherTexts) n += t.count(standIns[k]);
            once = n == 1;
        }
        qsizetype k = 0;
        for (qsizetype j = 0; once && j < otherTexts.size(); ++j) {
            Part part;
            const qsizetype next = cut(otherTexts[j], standIns, k, &part.pieces);
            part.key = part.pieces[0];
            for (qsizetype m = k; m < next; ++m) {
                part.kinds.push_back(shape->literals[std::size_t(m)].kind);
                part.key += mark(shape->literals[std::size_t(m)].kind) + part.pieces[m - k + 1];
            }
            k = next;
            s.parts.push_back(std::move(part));
        }
        if (once && k == standIns.size()) {
            const auto out = filled(s);
            s.proven = true;
            for (qsizetype j = 0; s.proven && j < texts.size(); ++j)
                s.proven = out[std::size_t(j)].text == texts[j];
        }
    }
    if (!s.proven) s.parts.clear();
    splits_.insert(shape->key, s);
    return s.proven ? filled(s) : plain(texts);
}

Translated LiteralTemplates::translate(const ShapedStatement& statement, const SchemaLookup& schema) {
    if (!statement.shape) return Translate(statement.text, schema);
    const LiteralShape& shape = *statement.shape;
    const Translation* kept = translations_.find(shape.key);
    if (kept && kept->proven) {
        Translated t = kept->translated;
        t.sql = fill(kept->pieces, statement.text, shape);
        return t;
    }
    // Runs before anything is stored, so a statement that throws leaves no entry behind. Shapes
    // already known to fail, and statements that Keeps refuses, return this result directly.
    Translated t = Translate(statement.text, schema);
    if (kept || !Keeps(t)) return t;

    Translation proof;
    QString other;
    QStringList standIns;
    if (withStandIns(statement.text, shape, &other, &standIns)) {
        std::optional<Translated> o;
        try {
            o = Translate(other, schema);
        } catch (const TranslateError&) {
        }
        bool once = o && Keeps(*o) && sameExtras(t, *o);
        for (qsizetype k = 0; once && k < standIns.size(); ++k) once = o->sql.count(standIns[k]) == 1;
        // The last check fills the pieces with the real literals and compares with the direct
        // translation, which catches sql that depends on a value in some other way.
        if (once && cut(o->sql, standIns, 0, &proof.pieces) == standIns.size() &&
            fill(proof.pieces, statement.text, shape) == t.sql) {
            proof.proven = true;
            proof.translated = t;
            // The pieces hold the sql from here on, and each later use fills it in again.
            proof.translated.sql.clear();
        }
    }
    if (!proof.proven) proof.pieces.clear();
    translations_.insert(shape.key, std::move(proof));
    return t;
}

}  // namespace vb::sqlite
