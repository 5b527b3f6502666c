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
    // A word equal to `keyword` (upper-case ASCII), ignoring case.
    bool is(const char* keyword) const;
    bool isOp(const char* op) const { return type == TokenType::Operator && text == QLatin1String(op); }
};

// Splits T-SQL into tokens; comments and blanks are dropped. Throws TranslateError on an
// unterminated quote, bracket or comment.
std::vector<Token> Lex(const QString& text);

// Sets a Word's `reserved` and `sqliteKeyword`.
void ClassifyWord(Token& word);

}  // namespace vb::sqlite::tsql
