/*
 * Turns T-SQL text into a flat list of tokens in one pass from left to right, with a single
 * position that each branch moves past what it has read. The order of the branches matters: blanks
 * and comments go first, then literals and quoted names, numbers, words, and at last punctuation
 * and operators. A flag carries line breaks over to the next token. Text that is left open ends
 * the pass with a TranslateError; a character that fits no branch becomes an operator token, for
 * later stages to judge.
 */
#include "TSqlLexer.h"

#include "TSqlTranslator.h"

namespace vb::sqlite::tsql {

namespace {

bool IsWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'@' || c == u'#'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

[[noreturn]] void Fail(int native, const QString& message) { throw TranslateError{message, native}; }

// The text from i up to the closing mark, a doubled mark read as one; i ends past the closing mark.
// Most texts double none: they are taken whole.
QString Quoted(const QString& s, qsizetype& i, QChar close, bool literal) {
    // Expects i just past the opening mark. For it''s' the first round adds "it" and one quote and
    // moves past both marks; the second adds "s" and stops at the single one. An empty literal
    // closes at once and gives an empty text.
    const qsizetype n = s.size();
    QString value;
    for (;;) {
        const qsizetype at = s.indexOf(close, i);
        if (at < 0) {
            value += QStringView(s).mid(i);
            const QString shown = value.left(60);
            Fail(105,
                 literal
                     ? QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(shown)
                     : QStringLiteral("Unclosed quotation mark after the name '%1'.").arg(shown));
        }
        // A non-empty value means that a doubled mark was met before, so the rest has to be
        // appended below instead of taken whole.
        if (value.isEmpty() && (at + 1 >= n || s[at + 1] != close)) {
            value = s.mid(i, at - i);
            i = at + 1;
            return value;
        }
        value += QStringView(s).mid(i, at - i);
        if (at + 1 < n && s[at + 1] == close) {
            value += close;
            i = at + 2;
            continue;
        }
        i = at + 1;
        return value;
    }
}

}  // namespace

std::vector<Token> Lex(const QString& s) {
    std::vector<Token> out;
    out.reserve(size_t(s.size() / 4) + 4);
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool line = true;
    // Hands the pending line-break flag to the new token and clears it. The returned pointer holds
    // until the next push, since the vector may move its tokens, so callers use it at once.
    auto push = [&](TokenType type, qsizetype begin, qsizetype end, QString text) {
        Token t;
        t.type = type;
        t.text = std::move(text);
        t.begin = int(begin);
        t.end = int(end);
        t.lineBefore = line;
        line = false;
        out.push_back(std::move(t));
        return &out.back();
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\n' || c == u'\r') {
            line = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            // Comments nest in T-SQL.
            int depth = 0;
            // Kept for the message, because i has reached the end of the text by the time an open
            // comment is noticed. The loop's first round meets the opening mark, which raises the
            // depth to 1.
            const qsizetype start = i;
            do {
                if (i + 1 < n && s[i] == u'/' && s[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (i + 1 < n && s[i] == u'*' && s[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else {
                    if (s[i] == u'\n' || s[i] == u'\r') line = true;
                    ++i;
                }
            } while (depth > 0 && i < n);
            if (depth > 0) Fail(113, QStringLiteral("Missing end comment mark '*/' (at offset %1).").arg(start));
            continue;
        }
        const qsizetype begin = i;
        // Must be tested before words, as N is a letter too. The N counts as a prefix only with
        // the quote right behind it, and the token's begin includes it.
        const bool national = (c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'';
        if (c == u'\'' || national) {
            if (national) ++i;
            ++i;
            // Read first: it moves i past the closing mark, where the token ends.
            QString texto = Quoted(s, i, u'\'', true);
            push(TokenType::String, begin, i, std::move(texto))->national = national;
            continue;
        }
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            ++i;
            QString nombre = Quoted(s, i, close, false);
            push(TokenType::Name, begin, i, std::move(nombre));
            continue;
        }
        if (IsDigit(c) || (c == u'.' && i + 1 < n && IsDigit(s[i + 1]))) {
            if (c == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
                i += 2;
                while (i < n && s[i].isLetterOrNumber()) ++i;
            } else {
                while (i < n && IsDigit(s[i])) ++i;
                if (i < n && s[i] == u'.') {
                    ++i;
                    while (i < n && IsDigit(s[i])) ++i;
                }
                // The exponent belongs to the number only when a digit follows its optional sign.
                // 1e+3 is read whole, while 1e+x gives the number 1, the word e, the operator +
                // and the word x.
                if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                    qsizetype j = i + 1;
                    if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
                    if (j < n && IsDigit(s[j])) {
                        i = j;
                        while (i < n && IsDigit(s[i])) ++i;
                    }
                }
            }
            push(TokenType::Number, begin, i, s.mid(begin, i - begin));
            continue;
        }
        if (IsWordStart(c)) {
            while (i < n && IsWordChar(s[i])) ++i;
            // The flags are set here, on the stored token, so the rewriter can test them without
            // looking the word up again.
            ClassifyWord(*push(TokenType::Word, begin, i, s.mid(begin, i - begin)));
            continue;
        }
        if (c == u'@' || c == u'#') {
            ++i;
            while (i < n && (IsWordChar(s[i]) || s[i] == u'@' || s[i] == u'#')) ++i;
            push(c == u'@' ? TokenType::Variable : TokenType::TempName, begin, i, s.mid(begin, i - begin));
            continue;
        }
        switch (c.unicode()) {
            case u'(':
                push(TokenType::LParen, begin, ++i, QStringLiteral("("));
                continue;
            case u')':
                push(TokenType::RParen, begin, ++i, QStringLiteral(")"));
                continue;
            case u',':
                push(TokenType::Comma, begin, ++i, QStringLiteral(","));
                continue;
            case u'.':
                push(TokenType::Dot, begin, ++i, QStringLiteral("."));
                continue;
            case u';':
                push(TokenType::Semicolon, begin, ++i, QStringLiteral(";"));
                continue;
            default:
                break;
        }
        // Operators: two-character forms first.
        static const char* const pairs[] = {"<=", ">=", "<>", "!=", "!<", "!>", "+=", "-=", "*=", "/=", "%=",
                                            "&=", "|=", "^=", "=*", "::"};
        // A pair needs a character after this one. Trying pairs first keeps <= from being split
        // into < and =.
        if (i + 1 < n) {
            bool matched = false;
            for (const char* p : pairs)
                if (c == QLatin1Char(p[0]) && s[i + 1] == QLatin1Char(p[1])) {
                    matched = true;
                    break;
                }
            if (matched) {
                i += 2;
                push(TokenType::Operator, begin, i, s.mid(begin, 2));
                continue;
            }
        }
        ++i;
        push(TokenType::Operator, begin, i, QString(c));
    }
    return out;
}

}  // namespace vb::sqlite::tsql
