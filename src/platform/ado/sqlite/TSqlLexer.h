#pragma once

#include <QString>
#include <vector>

namespace vb::sqlite::tsql {

enum class TokenType {
    Word,       // identifier or keyword as written
    Name,       // [bracketed] or "quoted" identifier: `text` holds the name itself
    String,     // 'literal' (N'literal' sets `national`): `text` holds the value
    Number,     // 12, 12.5, .5, 1e3, 0x1F
    Variable,   // @name, @@name
    TempName,   // #name, ##name
    Operator,   // + - * / % = < > <= >= <> != !< !> & | ^ ~ and anything unexpected
    LParen,
    RParen,
    Comma,
    Dot,
    Semicolon,
};

struct Token {
    TokenType type = TokenType::Word;
    QString text;
    int begin = 0, end = 0;  // offsets in the source text
    bool national = false;
    bool lineBefore = false;  // a line break (or the start of the text) comes before it
    bool reserved = false;    // Word: a T-SQL reserved word
    bool sqliteKeyword = false;  // Word: a keyword of SQLite only (emitted in brackets as a name)

    bool isWord() const { return type == TokenType::Word; }
    // A word equal to `keyword` (upper-case ASCII), ignoring case. Inline: the translator asks it
    // of nearly every token several times.
    bool is(const char* keyword) const {
        if (type != TokenType::Word) return false;
        const qsizetype n = text.size();
        const QChar* chars = text.constData();
        qsizetype i = 0;
        for (; i < n && keyword[i]; ++i) {
            const char16_t c = chars[i].unicode();
            const char16_t u = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
            if (u != char16_t(static_cast<unsigned char>(keyword[i]))) return false;
        }
        return i == n && !keyword[i];
    }
    bool isOp(const char* op) const { return type == TokenType::Operator && text == QLatin1String(op); }
};

// Splits T-SQL into tokens; comments and blanks are dropped. Throws TranslateError on an
// unterminated quote, bracket or comment.
std::vector<Token> Lex(const QString& text);

// Sets a Word's `reserved` and `sqliteKeyword`.
void ClassifyWord(Token& word);

}  // namespace vb::sqlite::tsql
