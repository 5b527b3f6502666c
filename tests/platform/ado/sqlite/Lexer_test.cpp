#include "TSqlLexer.h"
#include "TSqlTranslator.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

using vb::sqlite::TranslateError;
using vb::sqlite::tsql::Lex;
using vb::sqlite::tsql::TokenType;

namespace {

// Each token as kind:text, where the kind is s (string), n (name), o (operator) or - (the rest).
QStringList Tokens(const QString& sql) {
    QStringList out;
    for (const auto& t : Lex(sql)) {
        const char kind = t.type == TokenType::String     ? 's'
                          : t.type == TokenType::Name     ? 'n'
                          : t.type == TokenType::Operator ? 'o'
                                                          : '-';
        out << QString(QLatin1Char(kind)) + u':' + t.text + (t.national ? QStringLiteral("(N)") : QString());
    }
    return out;
}

}  // namespace

// Quoted texts and names give their value, a doubled mark read as one wherever it falls; operators of
// two characters are one token.
TEST(Lexer, QuotedTextsNamesAndOperators) {
    const struct {
        const char* sql;
        QStringList tokens;
    } casos[] = {
        {"'abc'", {"s:abc"}},
        {"''", {"s:"}},
        {"''''", {"s:'"}},
        {"'''a'", {"s:'a"}},
        {"'a''b''''c'", {"s:a'b''c"}},
        {"'a'''", {"s:a'"}},
        {"N'ñandú' 'x'", {"s:ñandú(N)", "s:x"}},
        {"[a]]b] [c]", {"n:a]b", "n:c"}},
        {"[]]]", {"n:]"}},
        {"\"d\"\"q\" \"\"", {"n:d\"q", "n:"}},
        {"[O'Brien] 'it''s'", {"n:O'Brien", "s:it's"}},
        {"a<=b<>c!=d=e", {"-:a", "o:<=", "-:b", "o:<>", "-:c", "o:!=", "-:d", "o:=", "-:e"}},
        {"x=*y::z<", {"-:x", "o:=*", "-:y", "o:::", "-:z", "o:<"}},
    };
    for (const auto& c : casos) EXPECT_EQ(Tokens(QString::fromUtf8(c.sql)), c.tokens) << c.sql;
}

// A text or name left open is refused with what was read of it, doubled marks read as one.
TEST(Lexer, AnOpenQuoteIsRefusedWithWhatWasRead) {
    const struct {
        const char* sql;
        const char* message;
    } casos[] = {
        {"SELECT 'it''s open", "Unclosed quotation mark after the character string 'it's open'."},
        {"SELECT '", "Unclosed quotation mark after the character string ''."},
        {"SELECT [a]]b", "Unclosed quotation mark after the name 'a]b'."},
        {"SELECT \"x", "Unclosed quotation mark after the name 'x'."},
    };
    for (const auto& c : casos) {
        try {
            Lex(QString::fromUtf8(c.sql));
            ADD_FAILURE() << c.sql << " was read";
        } catch (const TranslateError& e) {
            EXPECT_EQ(e.native, 105) << c.sql;
            EXPECT_EQ(e.message, QString::fromUtf8(c.message)) << c.sql;
        }
    }
}
